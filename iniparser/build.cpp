// The build phase: sequence and choice builders walking the memo from the start of the input
// and making the tree.
#include <algorithm>

#include "iniparser/context.hpp"

namespace quarn::ini::detail {

namespace {

void appendNodes(std::vector<builtNode>& out, std::deque<builtNode>& nodes) {
  out.reserve(out.size() + nodes.size());
  for (; !nodes.empty(); nodes.pop_front()) out.push_back(std::move(nodes.front()));
}

// Takes the pair (from, id, end) and those of the generalizations out of the memo, so that a
// recursive visit at the same offset finds the next shorter match; an empty match cannot get
// shorter and is guarded by pending markers instead. False when it is already being built.
bool enter(context& c, int id, const std::vector<int>& generalizations, offset_t from,
           offset_t end) {
  if (end > from) {
    c.memo.dropMatchTo(from, id, end);
    for (int g : generalizations) c.memo.dropMatchTo(from, g, end);
    return true;
  }
  if (c.memo.pending(from, id)) return false;
  c.memo.markPending(from, id);
  for (int g : generalizations) c.memo.markPending(from, g);
  return true;
}

void leave(context& c, int id, const std::vector<int>& generalizations, offset_t from,
           offset_t end) {
  if (end > from) return;
  c.memo.unmarkPending(from, id);
  for (int g : generalizations) c.memo.unmarkPending(from, g);
}

}  // namespace

bool charBuilder::build(context&, std::vector<builtNode>&) const { return false; }

sequenceBuilder::sequenceBuilder(const definition& d, bool allChars, bool nodeless)
    : builder(d.id, d.nodeName, d.flags),
      generalizations_(d.generalizations),
      allChars_(allChars),
      nodeless_(nodeless) {
  for (const auto& i : d.items) ranges_.push_back(i.range);
}

bool sequenceBuilder::build(context& c, std::vector<builtNode>& out) const {
  ++c.steps;
  const offset_t from = c.offset;
  const auto end = c.memo.longestMatch(from, id);
  if (!end) return false;
  const bool isAlias = commit & alias;
  if (allChars_ || nodeless_) {
    c.offset = *end;
    if (!isAlias) out.push_back(c.makeNode(name, from, *end, {}));
    return true;
  }
  if (!enter(c, id, generalizations_, from, *end)) return false;

  std::vector<builtNode> children;
  std::vector<builtNode>& dst = isAlias ? out : children;
  std::size_t item = 0;
  int count = 0;
  if (auto done = c.takePrebuilt(from, id)) {
    appendNodes(dst, done->nodes);
    c.offset = done->to;
    item = done->item;
    count = done->count;
  }
  buildItems(c, item, count, dst);
  leave(c, id, generalizations_, from, *end);
  if (!isAlias) out.push_back(c.makeNode(name, from, *end, std::move(children)));
  return true;
}

void sequenceBuilder::buildItems(context& c, std::size_t i, int count,
                                 std::vector<builtNode>& out) const {
  while (i < items_.size()) {
    const offset_t before = c.offset;
    const std::size_t mark = out.size();
    if (!items_[i]->build(c, out)) {
      ++i, count = 0;
      continue;
    }
    if (c.offset > before) {
      ++count;
      if (ranges_[i].max > 0 && count >= ranges_[i].max) ++i, count = 0;
      continue;
    }
    // An empty match stands for as many matches as the minimum still requires.
    const int copies = std::max(ranges_[i].min - count, 0);
    if (copies == 0) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(mark), out.end());
    } else {
      const std::size_t n = out.size() - mark;
      out.reserve(mark + n * static_cast<std::size_t>(copies));
      for (int k = 1; k < copies; ++k) {
        for (std::size_t j = 0; j < n; ++j) out.push_back(out[mark + j]);
      }
    }
    ++i, count = 0;
  }
}

choiceBuilder::choiceBuilder(const definition& d, bool nodeless)
    : builder(d.id, d.nodeName, d.flags),
      generalizations_(d.generalizations),
      nodeless_(nodeless) {}

bool choiceBuilder::build(context& c, std::vector<builtNode>& out) const {
  ++c.steps;
  const offset_t from = c.offset;
  const auto end = c.memo.longestMatch(from, id);
  if (!end) return false;
  if (nodeless_) {
    c.offset = *end;
    return true;
  }
  if (!enter(c, id, generalizations_, from, *end)) return false;
  // Of the options that reached the end, the first declared wins.
  const auto option = std::find_if(options_.begin(), options_.end(), [&](const builder* o) {
    return c.memo.hasMatchTo(from, o->id, *end);
  });
  const bool isAlias = commit & alias;
  std::vector<builtNode> children;
  if (option != options_.end()) (*option)->build(c, isAlias ? out : children);
  leave(c, id, generalizations_, from, *end);
  if (!isAlias) out.push_back(c.makeNode(name, from, *end, std::move(children)));
  return true;
}

}  // namespace quarn::ini::detail
