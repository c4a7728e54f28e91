/*
 * Decodes UTF-8 from a byte reader or from text in memory into a character store. `readAll`
 * alternates between copying whole ASCII runs and decoding single characters, both taken from the
 * front of `window_`. When the window runs out, `readInto` reads straight into the store if it
 * can; otherwise `fill` tops up `buffer_`. A read failure is only remembered, and comes out once
 * the window is empty.
 */
#include "iniparser/reader.hpp"

#include <algorithm>
#include <cstring>

#include "iniparser/bytes.hpp"
#include "iniparser/tree.hpp"

namespace quarn::ini::detail {

namespace {

constexpr std::size_t maxSequence = 4;
constexpr decoded invalid{replacementCharacter, 1};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool isNonASCII(char b) { return static_cast<unsigned char>(b) >= 0x80; }

// How many bytes at the front of `b` are ASCII.
std::size_t asciiPrefix(std::string_view b) {
#if defined(__SSE2__)
  // Nearly every input is ASCII throughout: four blocks are tested at once.
  std::size_t at = 0;
  for (; at + 4 * sizeof(bytes::block) <= b.size(); at += 4 * sizeof(bytes::block)) {
    const auto* p = reinterpret_cast<const bytes::block*>(b.data() + at);
    const bytes::block any =
        _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                     _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    // The mask holds the top bit of every byte, set just for non-ASCII ones. `at` stays at the
    // start of these 64 bytes, and the search below finds the exact place.
    if (_mm_movemask_epi8(any) != 0) break;
  }
  return bytes::find(
      b, at, [](bytes::block v) { return v; }, isNonASCII);
#else
  return static_cast<std::size_t>(std::find_if(b.begin(), b.end(), isNonASCII) - b.begin());
#endif
}

}  // namespace

decoded decodeRune(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return {lead, 1};
  // The range of the second byte narrows for the leads whose shortest forms would be overlong,
  // a surrogate or beyond U+10FFFF.
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t c = 0;
  // C0 and C1 are left out: they could only start overlong forms of characters below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return invalid;
  }
  // The size is tested first, so that `at(1)` stays inside `bytes`.
  if (bytes.size() < size || at(1) < low || at(1) > high) return invalid;
  for (std::size_t i = 1; i < size; ++i) {
    if (!isContinuation(at(i))) return invalid;
    // For E2 82 AC, `c` goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (at(i) & 0x3F);
  }
  return {c, size};
}

decodedText runeReader::readAll() {
  decodedText out;
  out.tokens = std::make_shared<tokenList>();
  // An input has at most one character per byte; more than a tree can hold is never kept.
  const std::size_t expected = source_ ? source_->SizeHint() : window_.size();
  out.tokens->reserve(std::min(expected, maxCharacters + 1));
  for (;;) {
    if (window_.empty() && readInto(*out.tokens)) continue;
    const std::size_t run = asciiPrefix(window_);
    out.tokens->appendASCII(window_.substr(0, run));
    window_.remove_prefix(run);
    char32_t c;
    if (!readRune(c, out.err)) return out;
    if (c == replacementCharacter) {
      out.invalid = true;
      return out;
    }
    out.tokens->push_back(c);
  }
}

bool runeReader::readInto(tokenList& tokens) {
  if (!source_ || sourceDone_ || !tokens.isNarrow() || tokens.room() < bufferSize) return false;
  bool read = false;
  tokens.fillRoom([&](std::span<char> room) -> std::size_t {
    auto n = source_->Read(room);
    if (!n.ok() || *n == 0) {
      if (!n.ok()) sourceErr_ = n.error();
      sourceDone_ = true;
      return 0;
    }
    read = true;
    const auto got = room.first(*n);
    const std::size_t ascii = asciiPrefix(std::string_view(got.data(), got.size()));
    // What follows the ASCII prefix is copied out, as it lies in room the store does not count as
    // filled and may write over.
    spill_.assign(got.begin() + static_cast<std::ptrdiff_t>(ascii), got.end());
    return ascii;
  });
  window_ = spill_;
  return read;
}

bool runeReader::readRune(char32_t& c, errors::Error& err) {
  // A sequence may be cut at the end of the window, such as E2 82 with AC still unread, so more is
  // read before decoding. Text in memory has `sourceDone_` set from the start and never gets to
  // `fill`, which needs a source.
  if (window_.size() < maxSequence && !sourceDone_) fill();
  if (window_.empty()) {
    err = sourceErr_;
    return false;
  }
  const auto d = decodeRune(window_);
  window_.remove_prefix(d.size);
  c = d.c;
  return true;
}

void runeReader::fill() {
  const std::size_t kept = window_.size();
  // The window may already lie in `buffer_`, so the two ranges can overlap.
  if (kept > 0) std::memmove(buffer_.data(), window_.data(), kept);
  std::size_t filled = kept;
  // A reader may return a single byte at a time, hence the loop.
  while (filled < maxSequence && !sourceDone_) {
    auto n = source_->Read(std::span<char>(buffer_).subspan(filled));
    if (!n.ok()) {
      sourceErr_ = n.error();
      sourceDone_ = true;
    } else if (*n == 0) {
      sourceDone_ = true;
    } else {
      filled += *n;
    }
  }
  window_ = std::string_view(buffer_.data(), filled);
}

}  // namespace quarn::ini::detail
