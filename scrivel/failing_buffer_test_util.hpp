// A stream buffer that accepts a set number of bytes and refuses everything after, for the tests
// of writers on which the first error must stop all further output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

namespace scrivel::testing {

class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t limit) : limit_(limit) {}

  std::string accepted;  // what was taken before the limit
  int refusals = 0;      // writes that were cut short

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    auto room = static_cast<std::streamsize>(limit_ - accepted.size());
    auto taken = std::min(n, room);
    accepted.append(s, static_cast<std::size_t>(taken));
    if (taken < n) ++refusals;
    return taken;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t limit_;
};

}  // namespace scrivel::testing
