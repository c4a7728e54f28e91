// The output sink of one print call: buffers text and hands it to a std::ostream in large
// pieces, counting the bytes the stream accepted.
//
// The first error sticks: once the stream has taken fewer bytes than it was offered, the writer
// marks the stream bad, keeps that error ("write: <reason>" when the system gave one, else
// "write failed") and ignores every later write and flush, so a caller checks once at the end. A writer made without a stream collects its text in memory instead
// (`text()`), which never fails.
//
// Text still buffered when the writer is destroyed is dropped: call `flush()` first.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/errors.hpp"

namespace scrivel {

class Writer {
 public:
  Writer() = default;  // collects into memory
  explicit Writer(std::ostream& out) : out_(&out) { buffer_.reserve(kChunk); }

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void write(std::string_view text) {
    if (!error_.ok()) return;
    buffer_.append(text);
    if (out_ != nullptr && buffer_.size() >= kChunk) flush();
  }
  void write(char c) {
    if (!error_.ok()) return;
    buffer_.push_back(c);
    if (out_ != nullptr && buffer_.size() >= kChunk) flush();
  }
  // A line end, then `depth` tabs (none when depth is 0 or less).
  void line(long depth);

  // Hands the buffered text to the stream.
  void flush();

  // Bytes the stream accepted so far (in memory: bytes collected).
  std::size_t written() const { return out_ != nullptr ? written_ : buffer_.size(); }
  const errors::Error& error() const { return error_; }
  bool failed() const { return !error_.ok(); }

  // The collected text of an in-memory writer.
  const std::string& text() const { return buffer_; }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  std::ostream* out_ = nullptr;
  std::string buffer_;
  std::size_t written_ = 0;
  errors::Error error_;
};

}  // namespace scrivel
