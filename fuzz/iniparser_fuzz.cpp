// Arbitrary bytes through the configuration grammar. Checks what the parser promises: a tree or
// an error; a syntax error names a line and a column within the input and a definition of the
// grammar; "invalid unicode character" only for input that holds U+FFFD or an invalid byte
// sequence. A tree is a "doc" spanning the whole input whose text is the input itself, with
// "key-val" children in order, each an optional comment, a key and an optional value, in order
// and inside the entry.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "iniparser/iniparser.hpp"
#include "iniparser/reader.hpp"

namespace {

using quarn::ini::node;

void check(bool ok) {
  if (!ok) std::abort();
}

bool hasInvalidCharacter(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto d = quarn::ini::detail::decodeRune(bytes);
    if (d.c == quarn::ini::detail::replacementCharacter) return true;
    bytes.remove_prefix(d.size);
  }
  return false;
}

void checkSyntaxError(const std::string& message, std::string_view input) {
  static const std::set<std::string> definitions = {
      "",    "comment-line", "comment", "quoted",  "word",
      "key", "value-chars",  "value",   "key-val", "doc"};
  const std::string_view prefix = "<input>:";
  check(message.starts_with(prefix));
  char* end = nullptr;
  const long line = std::strtol(message.c_str() + prefix.size(), &end, 10);
  check(*end == ':');
  const long column = std::strtol(end + 1, &end, 10);
  const std::string_view rest = ":parse failed, parsing: ";
  check(std::string_view(end).starts_with(rest));
  check(definitions.count(std::string(end + rest.size())) == 1);
  long lines = 1;
  for (char c : input) lines += c == '\n';
  check(line >= 1 && line <= lines && column >= 1 &&
        static_cast<std::size_t>(column) <= input.size() + 1);
}

void checkEntry(const node& entry) {
  check(entry.Name == "key-val" && !entry.Nodes.empty() && entry.Nodes.size() <= 3);
  std::size_t at = entry.From, keys = 0;
  for (std::size_t i = 0; i < entry.Nodes.size(); ++i) {
    const node& n = entry.Nodes[i];
    check(n.Nodes.empty() && n.From >= at && n.To > n.From && n.To <= entry.To);
    at = n.To;
    if (n.Name == "comment") {
      check(i == 0 && n.Text().front() == '#');
    } else if (n.Name == "key") {
      ++keys;
      const char first = n.Text().front();
      check(first == '"' || first == '_' || ((first | 0x20) >= 'a' && (first | 0x20) <= 'z'));
    } else {
      check(n.Name == "value" && i + 1 == entry.Nodes.size());
    }
  }
  check(keys == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto doc = quarn::ini::parse(input);
  if (!doc.ok()) {
    const auto& message = doc.error().message();
    if (message == "invalid unicode character") {
      check(hasInvalidCharacter(input));
    } else {
      checkSyntaxError(message, input);
    }
    return 0;
  }
  check(!hasInvalidCharacter(input));
  check(doc->Name == "doc" && doc->From == 0 && doc->To == doc->Tokens().size());
  check(doc->Text() == input);
  std::size_t at = 0;
  for (const node& entry : doc->Nodes) {
    check(entry.From >= at);
    at = entry.To;
    checkEntry(entry);
  }
  return 0;
}
