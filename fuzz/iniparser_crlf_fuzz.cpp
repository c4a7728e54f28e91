// A configuration and the same configuration with CR LF line ends give the same entries: the
// same outcome, the same error line, and the same keys, values and comments. A backslash takes
// the character after it, so newlines after a backslash keep their LF form; inside quoted text
// and comments the carriage return is kept, so texts are compared with CR LF read as LF.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iniparser/iniparser.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string withCRLF(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || (text[i - 1] != '\r' && text[i - 1] != '\\'))) out += '\r';
    out += text[i];
  }
  return out;
}

std::string asLF(std::string text) {
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The line of a syntax error, or the whole message for other errors.
std::string errorLine(const std::string& message) {
  if (!message.starts_with("<input>:")) return message;
  return message.substr(0, message.find(':', 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view lf(reinterpret_cast<const char*>(data), size);
  const std::string crlf = withCRLF(lf);
  auto a = quarn::ini::parse(lf);
  auto b = quarn::ini::parse(crlf);
  check(a.ok() == b.ok());
  if (!a.ok()) {
    check(errorLine(a.error().message()) == errorLine(b.error().message()));
    return 0;
  }
  check(a->Nodes.size() == b->Nodes.size());
  for (std::size_t i = 0; i < a->Nodes.size(); ++i) {
    const auto& x = a->Nodes[i].Nodes;
    const auto& y = b->Nodes[i].Nodes;
    check(x.size() == y.size());
    for (std::size_t j = 0; j < x.size(); ++j) {
      check(x[j].Name == y[j].Name && asLF(x[j].Text()) == asLF(y[j].Text()));
    }
  }
  return 0;
}
