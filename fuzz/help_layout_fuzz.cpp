// Arbitrary documentation models through the help layout. The input is cut at NUL bytes; each
// piece feeds the next text of the model (names, descriptions of any length and line structure,
// short forms), its first byte also choosing flags and counts. The layout must write the whole
// help to a working stream without error, start with the command path, keep every option name,
// and report, not crash on, a stream that fails.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/split_input.hpp"
#include "quarn/help/formathelp.hpp"

namespace {

using namespace quarn::detail;

class Pieces {
 public:
  explicit Pieces(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  bool more() const { return next_ < pieces_.size(); }
  std::string text() { return more() ? pieces_[next_++] : std::string(); }
  // A small number from the next piece's first byte.
  unsigned number(unsigned below) {
    return more() && !pieces_[next_].empty()
               ? static_cast<unsigned char>(pieces_[next_].front()) % below
               : 0;
  }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
};

ArgumentSet arguments(Pieces& in) {
  ArgumentSet a;
  unsigned flags = in.number(64);
  a.count = static_cast<int>(in.number(4));
  for (int i = 0; i < a.count; ++i) a.names.push_back(in.text());
  a.variadic = flags & 1;
  a.usesStdin = flags & 2;
  a.usesStdout = flags & 4;
  a.minPositional = (flags & 8) ? 1 : 0;
  a.maxPositional = (flags & 16) ? 2 : 0;
  return a;
}

Doc document(Pieces& in) {
  Doc doc;
  doc.name = in.text();
  doc.fullCommand = in.text();
  unsigned flags = in.number(128);
  doc.hasImplementation = flags & 1;
  doc.isHelp = flags & 2;
  doc.isDefault = flags & 4;
  doc.hasHelpSubcommand = flags & 8;
  doc.hasHelpOption = flags & 16;
  doc.description = in.text();
  doc.arguments = arguments(in);
  doc.synopsis = {doc.fullCommand, (flags & 32) != 0, doc.arguments, (flags & 64) != 0};
  for (unsigned n = in.number(8); n > 0 && in.more(); --n) {
    DocOption option;
    unsigned kind = in.number(4);
    option.name = in.text();
    option.description = in.text();
    if (kind & 1) option.shortNames.push_back(in.text());
    option.isBool = kind & 2;
    option.acceptsMultiple = in.number(2) == 1;
    doc.options.push_back(std::move(option));
  }
  for (unsigned n = in.number(4); n > 0 && in.more(); --n) {
    Doc sub;
    sub.name = in.text();
    sub.description = in.text();
    sub.isHelp = in.number(2) == 1;
    sub.isDefault = in.number(2) == 1;
    doc.subcommands.push_back(std::move(sub));
  }
  for (unsigned n = in.number(4); n > 0; --n) {
    DocConfig config;
    config.fromOption = in.number(2) == 1;
    config.optional = in.number(2) == 1;
    if (!config.fromOption) config.fn = in.text();
    doc.configFiles.push_back(std::move(config));
  }
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Pieces in(splitAtNul(data, size));
  const Doc doc = document(in);

  std::ostringstream out;
  if (formatHelp(out, doc)) std::abort();
  const std::string help = out.str();
  if (!help.starts_with(doc.fullCommand + "\n")) std::abort();
  for (const auto& option : doc.options) {
    if (help.find(option.name) == std::string::npos) std::abort();
  }

  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  if (!formatHelp(failed, doc)) std::abort();
  return 0;
}
