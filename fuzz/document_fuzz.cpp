// Arbitrary manuals through the manual-page and markdown writers: the input cut at NUL bytes,
// the first piece the program's name, the second its summary, every further piece one block
// (its first byte choosing the kind, the rest its text and paragraphs). Checks that no text can
// make a request or a heading of its own: every roff line that starts a request is one the
// writer makes, and there are exactly as many markdown headings as heading blocks; and that
// both outputs hold no control character but the line end, the manual page only ASCII.
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/split_input.hpp"
#include "quarn/help/document.hpp"

namespace {

using quarn::detail::Block;

bool isRequest(std::string_view line) {
  for (std::string_view macro :
       {".TH \"", ".SH \"", ".SS \"", ".B \"", ".TP", ".IP", ".PP", ".br"}) {
    if (line.starts_with(macro)) return true;
  }
  return false;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pieces = splitAtNul(data, size);
  if (pieces.size() < 2) return 0;
  quarn::detail::Document doc{.name = pieces[0], .summary = pieces[1]};
  std::size_t headings = 1;  // the title
  for (std::size_t i = 2; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    auto kind = static_cast<Block::Kind>(static_cast<unsigned char>(pieces[i][0]) % 6);
    std::string text = pieces[i].substr(1);
    if (kind == Block::Kind::Section || kind == Block::Kind::Subsection ||
        kind == Block::Kind::Heading) {
      ++headings;
    }
    doc.blocks.push_back(Block{kind, text, {text, text}});
  }

  std::ostringstream man;
  check(quarn::detail::writeMan(man, doc).ok());
  std::istringstream manLines(man.str());
  for (std::string line; std::getline(manLines, line);) {
    if (line.starts_with('.') || line.starts_with('\'')) check(isRequest(line));
    for (char c : line) check(c >= 0x20 && c < 0x7f);
  }

  std::ostringstream markdown;
  check(quarn::detail::writeMarkdown(markdown, doc, static_cast<int>(size % 8)).ok());
  std::istringstream markdownLines(markdown.str());
  std::size_t seen = 0;
  for (std::string line; std::getline(markdownLines, line);) {
    if (line.starts_with('#')) ++seen;
    for (char c : line) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  }
  check(seen == headings);
  return 0;
}
