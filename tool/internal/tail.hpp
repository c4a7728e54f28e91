// A child's output kept to be shown when it fails: only its end, since a go command may print
// without bound and what went wrong comes last.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace quarn::tools::detail {

class TailBuffer : public std::streambuf {
 public:
  explicit TailBuffer(std::size_t limit) : limit_(limit) {}

  // The last `limit` bytes written, after a line "[N bytes cut]" when more came before them.
  std::string text() const;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int_type overflow(int_type c) override;

 private:
  void append(const char* s, std::size_t n);

  std::size_t limit_;
  std::string kept_;  // at most twice the limit, so dropping the front happens rarely
  std::size_t cut_ = 0;
};

// An output stream over a `TailBuffer`.
class TailStream : public std::ostream {
 public:
  explicit TailStream(std::size_t limit = 1 << 20) : std::ostream(&buffer_), buffer_(limit) {}
  std::string text() const { return buffer_.text(); }

 private:
  TailBuffer buffer_;
};

}  // namespace quarn::tools::detail
