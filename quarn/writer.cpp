#include "quarn/writer.hpp"

#include <cerrno>

namespace quarn::detail {

void Writer::write(std::string_view text) {
  if (!ok()) return;
  // A stream reports failure only through its state; errno tells why when the system refused.
  errno = 0;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out_) return;
  int code = errno;
  error_ = code != 0 ? errors::FromErrno(code, "write") : errors::New("write failed");
}

}  // namespace quarn::detail
