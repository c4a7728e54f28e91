/*
 * Keeps the end of what is written to a stream buffer and counts the bytes dropped. Both write
 * paths go through one append, and the text opens with a note once anything is cut.
 */
#include "tool/internal/tail.hpp"

namespace quarn::tools::detail {

void TailBuffer::append(const char* s, std::size_t n) {
  kept_.append(s, n);
  // Trimming waits for twice the limit, so not every write shifts the string: with limit 4, a
  // ninth byte drops five and leaves four.
  if (kept_.size() > 2 * limit_) {
    std::size_t drop = kept_.size() - limit_;
    kept_.erase(0, drop);
    cut_ += drop;
  }
}

std::streamsize TailBuffer::xsputn(const char* s, std::streamsize n) {
  append(s, static_cast<std::size_t>(n));
  return n;
}

TailBuffer::int_type TailBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  append(&ch, 1);
  return c;
}

std::string TailBuffer::text() const {
  // The buffer may hold up to twice the limit, so the surplus is cut here and counted too.
  std::size_t extra = kept_.size() > limit_ ? kept_.size() - limit_ : 0;
  std::size_t cut = cut_ + extra;
  std::string tail = kept_.substr(extra);
  if (cut == 0) return tail;
  return "[" + std::to_string(cut) + " bytes cut]\n" + tail;
}

}  // namespace quarn::tools::detail
