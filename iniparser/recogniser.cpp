// The direct recogniser of the configuration grammar. Each function below follows one
// definition of the table (named in its comment) with the engine's rules: items repeat greedily
// and are never given back, and a choice takes its longest option. Every choice of this grammar
// has options that begin with different characters, except the line, which is handled where it
// is parsed. Positions are character offsets; `npos` is a failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "iniparser/classes.hpp"
#include "iniparser/grammar.hpp"
#include "iniparser/tree.hpp"

namespace quarn::ini::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct span {
  std::size_t from = 0, to = 0;  // empty when absent: no node of this grammar is empty
};

struct entry {
  std::size_t from, to;
  span comment, key, value;
};

// `Text` is the view of a character store: std::string_view or std::u32string_view.
template <class Text>
class recogniser {
 public:
  explicit recogniser(Text s) : s_(s) {}

  // "doc": blanks, lines with blanks between them, blanks, and the end of the input. Calls
  // `f` for every entry in order; false when the input is not a configuration, which
  // `rejected` then tells about.
  template <class F>
  bool document(F&& f, rejection& rejected) {
    for (std::size_t at = blanks(0); at < s_.size(); at = blanks(at)) {
      const std::size_t item = at;
      at = line(at, f);
      if (at == npos) {
        rejected.restart = restart_;
        if (trailing_) return false;
        // Where no entry, comment line or newline begins, a key does not either: at a double
        // quote that is a quoted text which never closes.
        if (s_[item] == '"') rejected.openQuote = item;
        rejected.belowComment = commentAbove_;
        rejected.commentLines = commentLines_;
        return false;
      }
    }
    return true;
  }

 private:
  // The character at `at`, or the NUL that follows the last one (tokenList): scans stop on it
  // without testing the end, as it is no blank and none of the characters they look for.
  // REQUIRES: at <= s_.size().
  auto c(std::size_t at) const { return s_.data()[at]; }

  bool is(std::size_t at, typename Text::value_type ch) const { return c(at) == ch; }

  std::size_t blanks(std::size_t at) const {
    while (blank(c(at))) ++at;
    return at;
  }

  // A line (62, or the first one) up to its newline: nothing, or choice 61, an entry or a
  // comment line, then blanks. At "#" both an entry (with an attached comment) and a comment
  // line may match; the entry holds the comment line and more, so it is the longer whenever it
  // matches.
  //
  // Each line also moves the restart point of an error (see rejection): a line start after a
  // line that is no comment line, for no match made before it reaches past it, or the start of
  // the last comment line of a block, which reaches as far as the whole block does.
  template <class F>
  std::size_t line(std::size_t at, F& f) {
    if (c(at) == '\n') return newline(at);
    entry e{};
    std::size_t lastCommentLine = lineStart_;
    if (keyVal(at, e, lastCommentLine)) {
      if (e.comment.to) restart_ = lastCommentLine;
      afterComment_ = commentAbove_ = false;
      f(e);
      // The newline that usually ends the line is taken here, as the next line would take it.
      if (is(e.to, '\n')) return newline(e.to);
      // Something after the entry on its line: no entry, comment line or newline begins there
      // (the engine names the trailing comment line that the entry could have had), and
      // nothing before it reaches past the line, from the last line of its comment on.
      if (textAfter(e.to)) {
        trailing_ = true;
        return npos;
      }
      return e.to;
    }
    if (c(at) != '#') return npos;
    restart_ = lineStart_;
    commentLines_ = commentAbove_ ? commentLines_ + 1 : 1;
    afterComment_ = true;
    commentAbove_ = false;
    const std::size_t end = commentLine(at);
    return is(end, '\n') ? newline(end) : end;
  }

  // Whether more than blanks stands from `at` to the end of its line.
  bool textAfter(std::size_t at) const {
    if (at >= s_.size()) return false;
    const std::size_t end = blanks(at);
    return end < s_.size() && !is(end, '\n');
  }

  // The newline at `at`, alone on what is left of its line.
  std::size_t newline(std::size_t at) {
    if (!afterComment_) restart_ = at + 1;
    commentAbove_ = afterComment_;
    afterComment_ = false;
    lineStart_ = at + 1;
    return at + 1;
  }

  // "key-val": optionally a comment, blanks and a newline, then blanks, a key, blanks,
  // optionally "=" with blanks and an optional value, blanks, an optional comment line.
  // REQUIRES: no blank at `at`.
  // `lastCommentLine` becomes the start of the line holding the end of the comment, when the
  // comment spans lines.
  bool keyVal(std::size_t at, entry& e, std::size_t& lastCommentLine) {
    e.from = at;
    if (s_[at] == '#') {
      // Every line of a comment block ends the block at the same place, so a block that is no
      // entry's comment is none for any of its lines: remembered to keep the scan linear.
      if (at < failedBlockEnd_) return false;
      const std::size_t end = comment(at, lastCommentLine);
      const std::size_t nl = blanks(end);
      if (!is(nl, '\n')) {
        failedBlockEnd_ = end;
        return false;
      }
      e.comment = {at, end};
      at = blanks(nl + 1);
    }
    const std::size_t keyEnd = key(at);
    if (keyEnd == npos) {
      if (e.comment.to) failedBlockEnd_ = e.comment.to;
      return false;
    }
    e.key = {at, keyEnd};
    at = blanks(keyEnd);
    if (is(at, '=')) {
      at = blanks(at + 1);
      const std::size_t valueEnd = value(at);
      if (valueEnd != npos) {
        e.value = {at, valueEnd};
        at = valueEnd;
      }
    }
    at = blanks(at);
    if (is(at, '#')) at = commentLine(at);
    e.to = at;
    return true;
  }

  // "comment-line": "#", then characters up to the newline, the blanks at its end left out.
  std::size_t commentLine(std::size_t at) const {
    return withoutBlanks(at + 1, std::min(s_.find('\n', at + 1), s_.size()));
  }

  // "comment": comment lines, each after blanks, a newline and blanks. `lastLine` becomes the
  // start of the line of the last one, when there are several.
  std::size_t comment(std::size_t at, std::size_t& lastLine) const {
    std::size_t end = commentLine(at);
    for (;;) {
      const std::size_t nl = blanks(end);
      if (!is(nl, '\n')) return end;
      const std::size_t next = blanks(nl + 1);
      if (!is(next, '#')) return end;
      lastLine = nl + 1;
      end = commentLine(next);
    }
  }

  // "key": a word or a quoted text; a word is word characters and backslash escapes.
  std::size_t key(std::size_t at) const {
    if (c(at) == '"') return quoted(at);
    if (!wordStart(c(at))) return npos;
    for (at = wordEnd(at + 1); isEscape(at); at = wordEnd(at + 2)) {
    }
    return at;
  }

  // "value": a quoted text, or value-chars runs (value characters and backslash escapes) with
  // blanks between them. Up to a value end, every character is a value character or a blank,
  // so the runs end at the last character that is no blank.
  std::size_t value(std::size_t at) const {
    if (is(at, '"')) return quoted(at);
    std::size_t end = at;
    for (std::size_t from = at;; end = from = from + 2) {
      from = valueEndFrom(from);
      end = std::max(end, withoutBlanks(end, from));
      if (!isEscape(from)) break;
    }
    return end == at ? npos : end;
  }

  // "quoted": a double quote, characters and backslash escapes, a double quote.
  // REQUIRES: a double quote at `at`.
  std::size_t quoted(std::size_t at) const {
    for (at = quotedEndFrom(at + 1); isEscape(at); at = quotedEndFrom(at + 2)) {
    }
    return is(at, '"') ? at + 1 : npos;
  }

  // Whether a backslash at `at` escapes a character.
  bool isEscape(std::size_t at) const { return c(at) == '\\' && at + 1 < s_.size(); }

  // [from, to) without the blanks at its end.
  std::size_t withoutBlanks(std::size_t from, std::size_t to) const {
    while (to > from && blank(s_[to - 1])) --to;
    return to;
  }

  // The first position from `at` on that holds a value end, a quoted end or no word character,
  // or the end.
  std::size_t valueEndFrom(std::size_t at) const {
#if defined(__SSE2__)
    if constexpr (narrow) return bytes::valueEndFrom(s_, at);
#endif
    return findIn(at, valueEnd);
  }
  std::size_t quotedEndFrom(std::size_t at) const {
#if defined(__SSE2__)
    if constexpr (narrow) return bytes::quotedEndFrom(s_, at);
#endif
    return findIn(at, quotedEnd);
  }
  std::size_t wordEnd(std::size_t at) const {
#if defined(__SSE2__)
    if constexpr (narrow) return bytes::wordEnd(s_, at);
#endif
    while (at < s_.size() && wordChar(s_[at])) ++at;
    return at;
  }
  std::size_t findIn(std::size_t at, const charClass& k) const {
    while (at < s_.size() && !k(s_[at])) ++at;
    return at;
  }

  static constexpr bool narrow = std::is_same_v<Text, std::string_view>;

  Text s_;
  std::size_t failedBlockEnd_ = 0;
  std::size_t lineStart_ = 0;  // of the line being recognised
  std::size_t restart_ = 0;
  bool afterComment_ = false;     // the last item of the line is a comment line
  bool commentAbove_ = false;     // nothing but blanks on this line yet, below a comment line
  bool trailing_ = false;         // rejected for what follows an entry on its line
  std::size_t commentLines_ = 0;  // of the block of comment lines last read
};

template <class Text>
std::optional<tree> recognise(const std::shared_ptr<const tokenList>& input, Text s,
                              rejection& rejected) {
  // The entries go side by side into one block and their children into another, each written
  // once as it is recognised.
  enum : std::size_t { docKind, entryKind, commentKind, keyKind, valueKind };
  static constexpr kindSpec kinds[] = {
      {docName, 0}, {entryName, 1}, {commentName}, {keyName}, {valueName}};
  treeMaker t(input, kinds, 2);
  nodeBlock& entries = t.block(0);
  nodeBlock& children = t.block(1);
  entries.reserve(s.size() / 24);  // about what an entry of a typical file takes
  children.reserve(s.size() / 12);
  // Nodes are made in a local batch and moved to their blocks a batch at a time: written
  // straight to a block, each store would make the block's end be read again.
  constexpr std::size_t batch = 256;
  // An entry has one to three children: there are never more entries than children.
  node madeEntries[batch + 2], madeChildren[batch + 2];
  std::size_t entryCount = 0, childCount = 0, childrenBefore = 0;
  const auto flush = [&] {
    entries.insert(entries.end(), madeEntries, madeEntries + entryCount);
    children.insert(children.end(), madeChildren, madeChildren + childCount);
    childrenBefore += childCount;
    entryCount = childCount = 0;
  };
  const nodeName entryN = t.name(entryKind), commentN = t.name(commentKind), keyN = t.name(keyKind),
                 valueN = t.name(valueKind);
  const bool recognised = recogniser<Text>(s).document(
      [&](const entry& e) {
        const std::size_t first = childCount;
        if (e.comment.to) {
          madeChildren[childCount++] = treeMaker::make(commentN, e.comment.from, e.comment.to);
        }
        madeChildren[childCount++] = treeMaker::make(keyN, e.key.from, e.key.to);
        if (e.value.to) {
          madeChildren[childCount++] = treeMaker::make(valueN, e.value.from, e.value.to);
        }
        madeEntries[entryCount++] =
            treeMaker::make(entryN, e.from, e.to, childrenBefore + first, childCount - first);
        if (childCount >= batch) flush();
      },
      rejected);
  flush();
  if (!recognised) return std::nullopt;
  return t.finish(t.make(docKind, 0, s.size(), 0, entries.size()));
}

}  // namespace

std::optional<tree> recognise(const std::shared_ptr<const tokenList>& input, rejection* rejected) {
  rejection ignored;
  rejection& r = rejected ? *rejected : ignored;
  r = {};
  if (input->size() > maxCharacters) return std::nullopt;
  if (input->isNarrow()) return recognise(input, input->narrow(), r);
  return recognise(input, input->wide(), r);
}

}  // namespace quarn::ini::detail
