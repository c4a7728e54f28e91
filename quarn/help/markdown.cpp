// The manual as a markdown document.
#include <algorithm>

#include "quarn/help/document.hpp"
#include "scrivel/writer.hpp"

namespace quarn::detail {

namespace {

using Kind = Block::Kind;

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Inline text: the characters that mark emphasis, code, links, raw markup, entities, tables and
// headings escaped, and the leading ones that would start a list, a quote or a heading
// underline. Control characters become blanks.
std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (std::string_view("\\`*_[]<>&|~#").find(c) != std::string_view::npos) out += '\\';
    out += isControl(c) ? ' ' : c;
  }
  if (!out.empty() && std::string_view("+-=").find(out.front()) != std::string_view::npos) {
    out.insert(0, "\\");
  }
  std::size_t digits = out.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos && (out[digits] == '.' || out[digits] == ')')) {
    out.insert(digits, "\\");
  }
  return out;
}

// A code span whose fence is longer than any run of backquotes inside it.
std::string codeSpan(std::string_view s) {
  std::size_t longest = 0, run = 0;
  std::string text;
  for (char c : s) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
    text += isControl(c) ? ' ' : c;
  }
  std::string fence(longest + 1, '`');
  bool pad = !text.empty() && (text.front() == '`' || text.back() == '`' || text.front() == ' ');
  return pad ? fence + " " + text + " " + fence : fence + text + fence;
}

class MarkdownWriter {
 public:
  MarkdownWriter(std::ostream& out, int level) : w_(out), top_(std::clamp(level, 1, 6)) {}

  errors::Error write(const Document& doc) {
    heading(0, doc.name);
    if (!doc.summary.empty()) {
      w_.write("\n");
      w_.write(escape(doc.summary));
      w_.write("\n");
    }
    if (!doc.version.empty()) {
      w_.write("\n");
      w_.write(escape("Version " + doc.version + "."));
      w_.write("\n");
    }
    Kind previous = Kind::Section;
    for (const Block& block : doc.blocks) {
      // Usage lines in a row make one code block, terms in a row one list.
      bool continues =
          block.kind == previous && (block.kind == Kind::Usage || block.kind == Kind::Term);
      if (!continues) w_.write("\n");
      writeBlock(block);
      previous = block.kind;
    }
    w_.flush();
    return w_.error();
  }

 private:
  void writeBlock(const Block& block) {
    switch (block.kind) {
      case Kind::Section:
        heading(1, block.text);
        break;
      case Kind::Subsection:
        heading(2, block.text);
        break;
      case Kind::Heading:
        heading(3, block.text);
        break;
      case Kind::Usage: {
        std::string text = block.text;
        std::replace_if(text.begin(), text.end(), isControl, ' ');
        w_.write("    ");
        w_.write(text);
        w_.write("\n");
        break;
      }
      case Kind::Paragraph:
        w_.write(escape(block.text));
        w_.write("\n");
        break;
      case Kind::Term:
        w_.write("- ");
        w_.write(codeSpan(block.text));
        for (std::size_t i = 0; i < block.paragraphs.size(); ++i) {
          w_.write(i == 0 ? ": " : "\n  ");
          w_.write(escape(block.paragraphs[i]));
          w_.write(i + 1 < block.paragraphs.size() ? "\n" : "");
        }
        w_.write("\n");
        break;
    }
  }

  void heading(int depth, std::string_view text) {
    w_.write(std::string(static_cast<std::size_t>(std::min(top_ + depth, 6)), '#'));
    w_.write(" ");
    w_.write(escape(text));
    w_.write("\n");
  }

  scrivel::Writer w_;
  int top_;
};

}  // namespace

errors::Error writeMarkdown(std::ostream& out, const Document& doc, int level) {
  return MarkdownWriter(out, level).write(doc);
}

}  // namespace quarn::detail
