// The parsers and builders that a grammar is compiled into, and the context they run on: the
// input read so far, the memo and the state of the failure report. Private to the engine.
#pragma once

#include <bitset>
#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "iniparser/engine.hpp"
#include "iniparser/iniparser.hpp"
#include "iniparser/memo.hpp"
#include "iniparser/reader.hpp"

namespace quarn::ini::detail {

class context;

// A node as the build phase makes it, children first; the tree is made of these at the end.
struct builtNode {
  std::string_view name;
  offset_t from;
  offset_t to;
  std::vector<builtNode> children;
};

class parser {
 public:
  parser(int id, std::string_view name, unsigned commit) : id(id), name(name), commit(commit) {}
  virtual ~parser() = default;
  // From the context's offset: on a match the offset is the match's end and matchLast is set.
  virtual void parse(context& c) const = 0;

  const int id;
  const std::string_view name;
  const unsigned commit;
};

class builder {
 public:
  builder(int id, std::string_view name, unsigned commit) : id(id), name(name), commit(commit) {}
  virtual ~builder() = default;
  // From the context's offset: appends the nodes built to `out` and moves the offset past
  // them; false when nothing is recorded to build.
  virtual bool build(context& c, std::vector<builtNode>& out) const = 0;

  const int id;
  const std::string_view name;
  const unsigned commit;
};

class charParser final : public parser {
 public:
  explicit charParser(const definition& d);
  void parse(context& c) const override;
  bool matches(char32_t c) const;

 private:
  bool not_;
  std::bitset<128> ascii_;  // the answer for ASCII characters, before negation
  std::u32string chars_;
  std::vector<charRange> ranges_;
};

class sequenceParser final : public parser {
 public:
  sequenceParser(const definition& d, bool allChars);
  void setItems(std::vector<const parser*> items) { items_ = std::move(items); }
  void parse(context& c) const override;

 private:
  // Whether the sequence can no longer fail once item i has matched `count` + 1 times.
  bool settledAfter(std::size_t i, int count) const;

  std::vector<const parser*> items_;
  std::vector<repetition> ranges_;
  std::vector<int> generalizations_;
  std::vector<bool> restOptional_;  // per item: every later item may match zero times
  bool allChars_;
};

class choiceParser final : public parser {
 public:
  explicit choiceParser(const definition& d);
  void setOptions(std::vector<const parser*> options) { options_ = std::move(options); }
  void parse(context& c) const override;

 private:
  std::vector<const parser*> options_;
};

class charBuilder final : public builder {
 public:
  using builder::builder;
  bool build(context& c, std::vector<builtNode>& out) const override;
};

class sequenceBuilder final : public builder {
 public:
  sequenceBuilder(const definition& d, bool allChars, bool nodeless);
  void setItems(std::vector<const builder*> items) { items_ = std::move(items); }
  bool build(context& c, std::vector<builtNode>& out) const override;
  // Continues building items from the context's offset, at item `i` already matched `count`
  // times, appending to `out`.
  void buildItems(context& c, std::size_t i, int count, std::vector<builtNode>& out) const;

 private:
  std::vector<const builder*> items_;
  std::vector<repetition> ranges_;
  std::vector<int> generalizations_;
  bool allChars_;
  bool nodeless_;  // no node can come out of it: the walk is skipped
};

class choiceBuilder final : public builder {
 public:
  choiceBuilder(const definition& d, bool nodeless);
  void setOptions(std::vector<const builder*> options) { options_ = std::move(options); }
  bool build(context& c, std::vector<builtNode>& out) const override;

 private:
  std::vector<const builder*> options_;
  std::vector<int> generalizations_;
  bool nodeless_;
};

// The nodes built at once for the leading items of a sequence (see context::commit).
struct prebuilt {
  offset_t from;
  int id;
  offset_t to;       // the items up to here are built
  std::size_t item;  // the item the build goes on with
  int count;         // how often that item has matched so far
  // A deque grows without copying and is emptied front first into the final list, so the
  // nodes of a large document are never held twice.
  std::deque<builtNode> nodes;
};

class context {
 public:
  context(const decodedText& input, const std::vector<std::unique_ptr<builder>>& builders,
          const std::vector<const parser*>& keywords, int maxID);

  // The character at `offset`, read if need be; false where there is none.
  bool token(char32_t& c) {
    if (offset == offsetLimit) return false;
    if (offset == readOffset && !read()) return false;
    // An invalid character counts as read but is not kept: the parse ends in its error.
    if (static_cast<std::size_t>(offset) >= tokens->size()) return false;
    c = (*tokens)[static_cast<std::size_t>(offset)];
    return true;
  }
  // Takes the next character of the input, or meets what ended it: the parse sees the input as
  // read lazily, so that an error behind the point where it stops is never reported.
  bool read();
  void success(offset_t to) {
    offset = to;
    matchLast = true;
    if (to > consumed) consumed = to;
  }
  void fail(offset_t at) {
    offset = at;
    matchLast = false;
  }
  // Decides p's result at `offset` from the memo, if it knows one.
  bool fromResults(const parser& p);
  bool isKeyword(offset_t from, offset_t to);
  // Names `p` in the parse error if nothing inner was named.
  void nameFailure(const parser& p);
  void clearFailure() {
    failOffset = -1;
    failingParser = nullptr;
  }
  failure currentFailure() const { return {failOffset, failingParser}; }
  void setFailure(failure f) {
    failOffset = f.offset;
    failingParser = f.definition;
  }
  // Parses whose outcome depends on what was parsed before them: choices parsed rather than
  // answered from the memo, and visits cut by a pending marker. A stretch of parsing during
  // which this stays the same does exactly the same when it runs again from the same offset
  // with the same failure report, for all it sees of the memo are choices decided already.
  std::size_t history() const { return recursions + choiceParses; }

  // Where the sequence `id`, parsed from an offset before `at`, was about to repeat item `item`
  // freely at `at`, with the failure report `before` and `history()` at `historyBefore`.
  struct tailMark {
    offset_t at;
    int id;
    std::size_t item;
    failure before;
    std::size_t historyBefore;
  };
  // Records, for the marks from `first` on, how their sequence went on from them where that
  // did not depend on history, and drops the marks.
  void recordTails(std::size_t first, bool matched, offset_t end);

  // Called by the sequence `s` parsed from `from` when its item `itemID` has just matched
  // [at, to) and that match is final: nothing will parse below `to` again. Builds the match at
  // once, keeps the nodes for the sequence's builder (whose walk goes on at item `nextItem`
  // matched `nextCount` times) and drops the memo of [at, to), so that the memo holds little
  // more than the entry being parsed.
  void commit(const parser& s, int itemID, offset_t from, offset_t at, offset_t to,
              std::size_t nextItem, int nextCount);
  // The nodes built at once for the sequence `id` at `from`, taken out; null if none.
  std::unique_ptr<prebuilt> takePrebuilt(offset_t from, int id);
  static builtNode makeNode(std::string_view name, offset_t from, offset_t to,
                            std::vector<builtNode> children) {
    return {name, from, to, std::move(children)};
  }
  // The parse error naming `p` (or nothing when null) at the furthest failure.
  parseError errorFor(const parser* p);

  const decodedText& input;
  const std::vector<std::unique_ptr<builder>>& builders;
  const std::vector<const parser*>& keywords;
  offset_t offset = 0;
  offset_t readOffset = 0;
  offset_t consumed = 0;
  offset_t offsetLimit = -1;
  offset_t failOffset = -1;
  const parser* failingParser = nullptr;
  errors::Error readErr;
  bool eof = false;
  results memo;
  std::shared_ptr<const tokenList> tokens;
  bool matchLast = false;
  // Whether the current parse call's match, if it matches, is final for every call around it.
  bool settled = true;
  // Counts visits of a definition at an offset where it is being parsed already (cut by the
  // pending marker, or answered from the memo by an earlier pass of a growing choice).
  std::size_t recursions = 0;
  std::size_t choiceParses = 0;
  // Parser and builder calls and tails taken from the memo: the work of the parse.
  std::size_t steps = 0;
  std::vector<tailMark> tailMarks;  // a stack: each sequence pops the marks it pushed
  std::vector<std::unique_ptr<prebuilt>> prebuilts;
  std::vector<builtNode> committed;  // scratch list of commit
};

}  // namespace quarn::ini::detail
