// The parse phase: character, sequence and choice parsers filling the memo.
#include <algorithm>

#include "iniparser/context.hpp"

namespace quarn::ini::detail {

charParser::charParser(const definition& d)
    : parser(d.id, d.parseName, d.flags), not_(d.negated), chars_(d.chars), ranges_(d.ranges) {
  for (char32_t c = 0; c < 128; ++c) {
    const bool listed = chars_.find(c) != std::u32string::npos;
    ascii_[c] = listed || std::any_of(ranges_.begin(), ranges_.end(), [c](const charRange& r) {
                  return c >= r.low && c <= r.high;
                });
  }
}

bool charParser::matches(char32_t c) const {
  if (c < 128) return ascii_[c] != not_;
  const bool listed = chars_.find(c) != std::u32string::npos ||
                      std::any_of(ranges_.begin(), ranges_.end(),
                                  [c](const charRange& r) { return c >= r.low && c <= r.high; });
  return listed != not_;
}

void charParser::parse(context& c) const {
  ++c.steps;
  char32_t t;
  if (c.token(t) && matches(t)) {
    c.success(c.offset + 1);
    return;
  }
  if (c.offset > c.failOffset) {
    c.failOffset = c.offset;
    c.failingParser = nullptr;
  }
  c.fail(c.offset);
}

sequenceParser::sequenceParser(const definition& d, bool allChars)
    : parser(d.id, d.parseName, d.flags), generalizations_(d.generalizations), allChars_(allChars) {
  for (const auto& i : d.items) ranges_.push_back(i.range);
  restOptional_.resize(ranges_.size());
  bool optionalAfter = true;
  for (std::size_t i = ranges_.size(); i-- > 0;) {
    restOptional_[i] = optionalAfter;
    optionalAfter = optionalAfter && ranges_[i].min <= 0;
  }
}

bool sequenceParser::settledAfter(std::size_t i, int count) const {
  return !allChars_ && !(commit & noKeyword) && count + 1 >= ranges_[i].min && restOptional_[i];
}

void sequenceParser::parse(context& c) const {
  ++c.steps;
  const offset_t from = c.offset;
  if (!allChars_) {
    if (c.memo.pending(from, id)) {
      ++c.recursions;
      c.fail(from);
      return;
    }
    c.memo.markPending(from, id);
  }
  const bool settled = c.settled;
  offset_t to = from;
  // A failed item: the memo may still know a match from an earlier pass of a growing choice.
  const auto failHere = [&](bool lookUp) {
    c.settled = settled;
    c.offset = from;
    if (lookUp && c.fromResults(*this)) {
      if (to > c.failOffset) c.clearFailure();
    } else {
      c.nameFailure(*this);
      c.fail(from);
    }
    if (!allChars_) c.memo.unmarkPending(from, id);
  };

  // Where a sequence fails to match, the sequence around it may be parsed again from a later
  // offset and reach the same items at the same offsets: a block of comment lines that no entry
  // follows is walked again from each of its lines. How the items went from a free repetition
  // on is kept, so that such a walk stops where it meets the earlier one. Once input is consumed
  // nothing below it is pending, and in a settled parse nothing is walked twice.
  const bool keepTails = !allChars_ && !settled && c.offsetLimit < 0;
  const std::size_t marks = c.tailMarks.size();
  bool matched = true;
  std::size_t i = 0;
  int count = 0;
  while (i < items_.size()) {
    const repetition& range = ranges_[i];
    if (keepTails && to > from && range.max < 0 && count >= range.min) {
      if (const sequenceTail* t = c.memo.tail(to, id, i, c.currentFailure())) {
        ++c.steps;
        matched = t->matched;
        to = t->end;
        c.setFailure(t->after);
        c.consumed = std::max(c.consumed, t->consumed);
        break;
      }
      c.tailMarks.push_back({to, id, i, c.currentFailure(), c.history()});
    }
    const bool final = settled && settledAfter(i, count);
    c.settled = final;
    items_[i]->parse(c);
    if (!c.matchLast) {
      if (count < range.min) {
        matched = false;
        break;
      }
      ++i, count = 0;
      continue;
    }
    if (c.offset <= to) {  // an empty match is never repeated
      ++i, count = 0;
      continue;
    }
    const offset_t at = to;
    to = c.offset;
    ++count;
    const int itemID = items_[i]->id;
    if (range.max > 0 && count >= range.max) ++i, count = 0;
    if (final) c.commit(*this, itemID, from, at, to, i, count);
  }
  c.recordTails(marks, matched, to);
  if (!matched) return failHere(true);
  c.settled = settled;

  if ((commit & noKeyword) && c.isKeyword(from, to)) return failHere(false);
  for (int g : generalizations_) {
    if (c.memo.pending(from, g)) c.memo.setMatch(from, g, to);
  }
  if (to > c.failOffset) c.clearFailure();
  c.memo.setMatch(from, id, to);
  c.success(to);
  if (!allChars_) c.memo.unmarkPending(from, id);
}

choiceParser::choiceParser(const definition& d) : parser(d.id, d.parseName, d.flags) {}

void choiceParser::parse(context& c) const {
  ++c.steps;
  const offset_t from = c.offset;
  if (c.fromResults(*this)) {
    if (c.memo.pending(from, id)) ++c.recursions;
    return;
  }
  if (c.memo.pending(from, id)) {
    ++c.recursions;
    c.fail(from);
    return;
  }
  ++c.choiceParses;
  c.memo.markPending(from, id);

  const offset_t initialFailOffset = c.failOffset;
  const parser* initialFailing = c.failingParser;
  offset_t bestFailOffset = initialFailOffset;
  const parser* bestFailing = nullptr;
  offset_t to = from;
  bool matched = false;
  const bool settled = c.settled;
  c.settled = false;  // another option or pass may parse the same input again
  for (bool longer = true; longer;) {
    longer = false;
    const auto recursions = c.recursions;
    for (const parser* option : options_) {
      option->parse(c);
      if (!c.matchLast) {
        if (c.failOffset > bestFailOffset) {
          bestFailOffset = c.failOffset;
          bestFailing = c.failingParser;
        }
      } else if (!matched || c.offset > to) {
        matched = true;
        to = c.offset;
        c.memo.setMatch(from, id, to);
        longer = true;
      }
      c.offset = from;
    }
    // A pass in which nothing came back to a definition being parsed at its own offset
    // depends on no earlier pass, so another pass would see exactly the same.
    if (c.recursions == recursions) break;
  }
  c.settled = settled;

  if (!matched) {
    if (bestFailOffset > initialFailOffset) {
      c.failOffset = bestFailOffset;
      c.failingParser = bestFailing;
      if (!bestFailing) c.nameFailure(*this);
    }
    c.memo.setNoMatch(from, id);
    c.fail(from);
    c.memo.unmarkPending(from, id);
    return;
  }
  if ((commit & noKeyword) && c.isKeyword(from, to)) {
    c.nameFailure(*this);
    c.fail(from);
    c.memo.unmarkPending(from, id);
    return;
  }
  if (bestFailOffset > to) {
    c.failOffset = bestFailOffset;
    c.failingParser = bestFailing;
  } else if (to > initialFailOffset) {
    c.clearFailure();
  } else {
    c.failOffset = initialFailOffset;
    c.failingParser = initialFailing;
  }
  c.success(to);
  c.memo.unmarkPending(from, id);
}

}  // namespace quarn::ini::detail
