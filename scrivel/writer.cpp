#include "scrivel/writer.hpp"

#include <algorithm>
#include <cerrno>
#include <streambuf>

namespace scrivel {

void Writer::line(long depth) {
  // A line end and up to 16 tabs in one piece, then tabs in pieces of 16.
  static constexpr std::string_view kLine = "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  constexpr long kTabs = static_cast<long>(kLine.size()) - 1;
  long tabs = std::clamp(depth, 0L, kTabs);
  write(kLine.substr(0, static_cast<std::size_t>(tabs) + 1));
  for (long left = depth - tabs; left > 0; left -= tabs) {
    tabs = std::min(left, kTabs);
    write(kLine.substr(1, static_cast<std::size_t>(tabs)));
  }
}

void Writer::flush() {
  if (out_ == nullptr || !error_.ok() || buffer_.empty()) return;
  std::streambuf* sink = out_->good() ? out_->rdbuf() : nullptr;
  auto offered = static_cast<std::streamsize>(buffer_.size());
  std::streamsize taken = 0;
  // A stream buffer reports failure only by taking fewer bytes; errno tells why when the
  // system refused them.
  errno = 0;
  if (sink != nullptr) {
    try {
      taken = sink->sputn(buffer_.data(), offered);
    } catch (...) {
      // A stream buffer that throws has failed like one that refused the bytes.
      taken = 0;
    }
  }
  buffer_.clear();
  if (taken > 0) written_ += static_cast<std::size_t>(taken);
  if (taken < offered) {
    int code = errno;
    try {
      out_->setstate(std::ios::badbit);
    } catch (...) {
      // The stream asked for an exception on failure; the error value already reports it.
    }
    error_ = code != 0 ? errors::FromErrno(code, "write") : errors::New("write failed");
  }
}

}  // namespace scrivel
