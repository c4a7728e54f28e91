// Compiling a definition table, the context operations and the two phases of parseInput.
#include "iniparser/engine.hpp"

#include <algorithm>
#include <map>
#include <string_view>

#include "iniparser/context.hpp"
#include "iniparser/tree.hpp"

namespace quarn::ini::detail {

definition characters(int id, std::u32string_view chars, std::vector<charRange> ranges) {
  return {.kind = definitionKind::character, .id = id, .chars = chars, .ranges = std::move(ranges)};
}

definition charactersExcept(int id, std::u32string_view chars) {
  return {.kind = definitionKind::character, .id = id, .negated = true, .chars = chars};
}

namespace {

// A sequence or a choice: the two differ only in how their items are matched.
definition composite(definitionKind kind, int id, std::string_view parseName,
                     std::string_view nodeName, unsigned flags, std::vector<item> items,
                     std::vector<int> generalizations) {
  return {.kind = kind,
          .id = id,
          .parseName = parseName,
          .nodeName = nodeName,
          .flags = flags,
          .items = std::move(items),
          .generalizations = std::move(generalizations)};
}

}  // namespace

definition sequence(int id, std::string_view parseName, std::string_view nodeName, unsigned flags,
                    std::vector<item> items, std::vector<int> generalizations) {
  return composite(definitionKind::sequence, id, parseName, nodeName, flags, std::move(items),
                   std::move(generalizations));
}

definition choice(int id, std::string_view parseName, std::string_view nodeName, unsigned flags,
                  std::vector<int> options, std::vector<int> generalizations) {
  std::vector<item> items;
  for (int o : options) items.push_back({o});
  return composite(definitionKind::choice, id, parseName, nodeName, flags, std::move(items),
                   std::move(generalizations));
}

namespace {

tree makeTree(const builtNode& root, std::shared_ptr<const tokenList> tokens) {
  // Level by level, so that the children of every node are placed side by side in the one
  // block: node i of `order` goes to index i - 1, the root being the tree itself.
  std::vector<const builtNode*> order{&root};
  std::vector<kindSpec> kinds;
  std::map<std::string_view, std::size_t> kindOf;
  // `order` grows while it is walked, so its size is read again on each turn. It holds pointers
  // into `root`, which must not change until the tree is made.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (kindOf.try_emplace(order[i]->name, kinds.size()).second) kinds.push_back({order[i]->name});
    for (const auto& child : order[i]->children) order.push_back(&child);
  }
  treeMaker t(std::move(tokens), kinds, 1);
  nodeBlock& nodes = t.block(0);
  nodes.reserve(order.size() - 1);
  // Index in the block of the first child of the node in hand. For a root with children A and B,
  // where A has three children, the root gets 0 with count 2, A gets 2 with count 3 and B gets 5,
  // which matches the order in which the nodes are appended.
  std::size_t firstChild = 0;
  node rootNode;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const builtNode& n = *order[i];
    node made = t.make(kindOf[n.name], static_cast<std::size_t>(n.from),
                       static_cast<std::size_t>(n.to), firstChild, n.children.size());
    firstChild += n.children.size();
    if (i == 0) {
      rootNode = made;
    } else {
      nodes.push_back(made);
    }
  }
  return t.finish(rootNode);
}

// Definitions out of which no node can come: aliases made only of such definitions. Computed
// as a fixpoint so that recursive definitions are settled too.
std::vector<bool> nodelessDefinitions(const std::vector<const definition*>& byID) {
  std::vector<bool> nodeless(byID.size());
  for (std::size_t id = 0; id < byID.size(); ++id) {
    // Start from the guess that an alias is nodeless and then only take it back; aliases that
    // refer to nothing but each other and characters thus keep the guess. Identifiers missing from
    // the table stay false, which also keeps the loop below from following their null pointers.
    nodeless[id] =
        byID[id] && (byID[id]->kind == definitionKind::character || (byID[id]->flags & alias) != 0);
  }
  // Each repeated pass has turned at least one entry from true to false, so the loop ends. One
  // pass may not be enough, as an alias can refer to a higher identifier that is cleared only
  // later in the pass.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t id = 0; id < byID.size(); ++id) {
      if (!nodeless[id] || byID[id]->kind == definitionKind::character) continue;
      const auto& items = byID[id]->items;
      if (std::all_of(items.begin(), items.end(), [&](const item& i) { return nodeless[i.id]; }))
        continue;
      nodeless[id] = false;
      changed = true;
    }
  }
  return nodeless;
}

}  // namespace

grammar::grammar(const std::vector<definition>& table, int rootID,
                 const std::vector<int>& keywordIDs) {
  int maxID = 0;
  for (const auto& d : table) maxID = std::max(maxID, d.id);
  std::vector<const definition*> byID(maxID + 1);
  for (const auto& d : table) byID[d.id] = &d;
  const auto nodeless = nodelessDefinitions(byID);
  const auto isChar = [&](const item& i) { return byID[i.id]->kind == definitionKind::character; };

  parsers_.resize(maxID + 1);
  builders_.resize(maxID + 1);
  // Parsers and builders refer to their items by address: all are made before any is linked.
  for (const auto& d : table) {
    const bool allChars = std::all_of(d.items.begin(), d.items.end(), isChar);
    switch (d.kind) {
      case definitionKind::character:
        parsers_[d.id] = std::make_unique<charParser>(d);
        builders_[d.id] = std::make_unique<charBuilder>(d.id, d.nodeName, d.flags);
        break;
      case definitionKind::sequence:
        parsers_[d.id] = std::make_unique<sequenceParser>(d, allChars);
        builders_[d.id] = std::make_unique<sequenceBuilder>(d, allChars, nodeless[d.id]);
        break;
      case definitionKind::choice:
        parsers_[d.id] = std::make_unique<choiceParser>(d);
        builders_[d.id] = std::make_unique<choiceBuilder>(d, nodeless[d.id]);
        break;
    }
  }
  for (const auto& d : table) {
    std::vector<const parser*> items;
    std::vector<const builder*> itemBuilders;
    for (const auto& i : d.items) {
      items.push_back(parsers_[i.id].get());
      itemBuilders.push_back(builders_[i.id].get());
    }
    if (d.kind == definitionKind::sequence) {
      static_cast<sequenceParser&>(*parsers_[d.id]).setItems(std::move(items));
      static_cast<sequenceBuilder&>(*builders_[d.id]).setItems(std::move(itemBuilders));
    } else if (d.kind == definitionKind::choice) {
      static_cast<choiceParser&>(*parsers_[d.id]).setOptions(std::move(items));
      static_cast<choiceBuilder&>(*builders_[d.id]).setOptions(std::move(itemBuilders));
    }
  }
  for (int k : keywordIDs) keywords_.push_back(parsers_[k].get());
  rootParser_ = parsers_[rootID].get();
  rootBuilder_ = builders_[rootID].get();
}

grammar::~grammar() = default;

errors::Error endError(const decodedText& input) {
  if (input.invalid) return errors::New("invalid unicode character");
  return input.err;
}

void placeError(parseError& e, const tokenList& tokens, std::size_t offset) {
  const auto place = [&](auto text) {
    // `offset` may equal the length, which places an error just after the last character, but must
    // not exceed it, since `substr` throws then.
    const auto before = text.substr(0, offset);
    const auto newline = static_cast<typename decltype(text)::value_type>('\n');
    e.Offset = offset;
    e.Line = static_cast<std::size_t>(std::count(before.begin(), before.end(), newline));
    const std::size_t lastNewline = before.rfind(newline);
    e.Column = lastNewline == decltype(text)::npos ? offset : offset - lastNewline - 1;
  };
  tokens.isNarrow() ? place(tokens.narrow()) : place(tokens.wide());
}

errors::Result<tree> grammar::parseInput(runeReader& r) const { return parseInput(r.readAll()); }

errors::Result<tree> grammar::parseInput(const decodedText& input, std::size_t* steps) const {
  context c(input, builders_, keywords_, maxID());
  auto result = run(c);
  if (steps) *steps = c.steps;
  return result;
}

errors::Error grammar::errorFrom(const decodedText& input, std::size_t from) const {
  context c(input, builders_, keywords_, maxID());
  const auto start = static_cast<offset_t>(std::min(from, input.tokens->size()));
  // The characters before `from` count as read and matched, as they are when the parse from
  // the start reaches it.
  c.offset = c.readOffset = c.consumed = start;
  return parsePhase(c, start).error;
}

grammar::parsed grammar::parsePhase(context& c, offset_t from) const {
  rootParser_->parse(c);
  // An input that broke off can make definitions fail merely for want of characters, so its error
  // comes before the parse outcome.
  if (c.readErr) return {c.readErr};

  const auto whole = c.memo.longestResult(from, rootParser_->id);
  // A match of the root is not enough. With a document of lines and the input "ab\ncd\nef1gh\n"
  // the root can match up to offset 6, yet characters beyond it have been read and led nowhere, so
  // this is reported as a failure.
  if (!whole.known || !whole.matched || whole.end < c.readOffset) {
    return {errors::New(c.errorFor(c.failingParser ? c.failingParser : rootParser_).Error())};
  }
  // Nothing was read past the match, so one more read tells a leftover character, which is an
  // error, from the end. That read may itself meet a broken input, hence the second check of
  // `readErr`.
  if (c.read()) return {errors::New(c.errorFor(rootParser_).Error())};
  if (c.readErr) return {c.readErr};
  return {{}, whole.end};
}

errors::Result<tree> grammar::run(context& c) const {
  const parsed whole = parsePhase(c, 0);
  if (whole.error) return whole.error;

  // The build phase walks the input again from the start over the matches left in the memo.
  // Pending markers from the parse would look like recursion to it, so they go first.
  c.offset = 0;
  c.memo.resetPending();
  std::vector<builtNode> built;
  rootBuilder_->build(c, built);
  // A root that is an alias and has no nodes below it builds nothing; the caller still gets a
  // tree, a nameless node over the whole match.
  if (built.empty()) return makeTree({{}, 0, whole.end, {}}, c.tokens);
  return makeTree(built.front(), c.tokens);
}

context::context(const decodedText& input, const std::vector<std::unique_ptr<builder>>& builders,
                 const std::vector<const parser*>& keywords, int maxID)
    : input(input), builders(builders), keywords(keywords), memo(maxID), tokens(input.tokens) {}

bool context::read() {
  if (eof || readErr) return false;
  if (static_cast<std::size_t>(readOffset) < tokens->size()) {
    ++readOffset;
    return true;
  }
  readErr = endError(input);
  if (input.invalid) ++readOffset;  // the invalid character counts as read
  eof = !readErr;
  return false;
}

// Replays an outcome already in the memo as if `p` had just run at `offset`. False means that
// nothing is known and the caller has to parse.
bool context::fromResults(const parser& p) {
  const auto r = memo.longestResult(offset, p.id);
  if (!r.known) return false;
  if (r.matched) {
    success(r.end);
  } else {
    fail(offset);
  }
  return true;
}

// Parses the keywords in turn from `from`. Only `offsetLimit` is put back afterwards; `offset`
// stays where the last keyword tried left it.
bool context::isKeyword(offset_t from, offset_t to) {
  const auto limit = offsetLimit;
  offsetLimit = to;
  bool found = false;
  for (const parser* k : keywords) {
    offset = from;
    k->parse(*this);
    // The keyword must span the whole match: with keyword "if", the word "iff" from 0 to 3 is
    // kept, as the keyword ends at 2.
    if (matchLast && offset == to) {
      found = true;
      break;
    }
  }
  offsetLimit = limit;
  return found;
}

// The first definition to qualify stays, so when callers report from the inside outwards the
// innermost one is named.
void context::nameFailure(const parser& p) {
  if (failingParser) return;
  if ((p.commit & userDefined) && !(p.commit & (whitespace | failPass))) failingParser = &p;
}

void context::commit(const parser& s, int itemID, offset_t from, offset_t at, offset_t to,
                     std::size_t nextItem, int nextCount) {
  prebuilt* record = nullptr;
  for (auto& p : prebuilts) {
    if (p->from == from && p->id == s.id) record = p.get();
  }
  if (!record) {
    // The nodes must cover the sequence from its start: an earlier item left in the memo is
    // built with all the rest in the build phase.
    if (at != from) return;
    // A match built at once already has nothing left in the memo to drop; building it again
    // here would only copy its nodes.
    for (const auto& p : prebuilts) {
      if (p->from == at && p->to == to) return;
    }
    prebuilts.push_back(std::make_unique<prebuilt>(prebuilt{from, s.id, from, 0, 0, {}}));
    record = prebuilts.back().get();
  }
  // Items are joined only without a gap: a record that reaches 5 takes a match from 5 to 9, but
  // not one that starts at 7, as the nodes between would be missing.
  if (record->to != at) return;

  // Building moves `offset` and uses pending markers of its own, so the parse's are set aside and
  // restored; otherwise parsing would go on from the wrong place.
  const auto resume = offset;
  auto parsePending = memo.takePending();
  offset = at;
  builders[static_cast<std::size_t>(itemID)]->build(*this, committed);
  for (auto& n : committed) record->nodes.push_back(std::move(n));
  committed.clear();
  memo.restorePending(std::move(parsePending));
  offset = resume;
  // Only after the build, which reads these matches. The range excludes `to`, where the next item
  // begins.
  memo.discard(at, to);
  record->to = to;
  record->item = nextItem;
  record->count = nextCount;
}

// Hands the record over and removes it, so it is used at most once; null when none was made for
// this start and definition.
std::unique_ptr<prebuilt> context::takePrebuilt(offset_t from, int id) {
  for (auto p = prebuilts.begin(); p != prebuilts.end(); ++p) {
    if ((*p)->from == from && (*p)->id == id) {
      auto taken = std::move(*p);
      prebuilts.erase(p);
      return taken;
    }
  }
  return nullptr;
}

void context::recordTails(std::size_t first, bool matched, offset_t end) {
  for (std::size_t m = first; m < tailMarks.size(); ++m) {
    const tailMark& mark = tailMarks[m];
    // An outcome reached under a different history than the mark's is not kept, but its mark is
    // removed below all the same; marks before `first` stay for their owners.
    if (mark.historyBefore != history()) continue;
    memo.setTail(mark.at, mark.id, mark.item, mark.before,
                 {matched, end, currentFailure(), consumed});
  }
  tailMarks.resize(first);
}

parseError context::errorFor(const parser* p) {
  parseError e;
  e.Input = "<input>";
  if (p) {
    // "doc:x" is reported as "doc", while ":x" stays whole, since cutting it would leave no name.
    const auto colon = p->name.find(':');
    e.Definition = std::string(
        colon == 0 || colon == std::string_view::npos ? p->name : p->name.substr(0, colon));
  }
  if (!failingParser || failOffset < 0) failOffset = consumed;
  placeError(e, *tokens, static_cast<std::size_t>(std::min<offset_t>(failOffset, tokens->size())));
  return e;
}

}  // namespace quarn::ini::detail
