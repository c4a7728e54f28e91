// The manual as a roff manual page.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "quarn/help/document.hpp"
#include "quarn/utf8.hpp"
#include "scrivel/writer.hpp"

namespace quarn::detail {

namespace {

using Kind = Block::Kind;

// Text for a text line or, with `argument`, for a quoted macro argument: backslashes,
// hyphens (so option names can be copied from the page), quotes in arguments and every
// non-ASCII character escaped, control characters made blanks, and a leading dot or apostrophe
// (which would start a request) guarded.
std::string escape(std::string_view s, bool argument) {
  std::string out;
  while (!s.empty()) {
    utf8::Char c = utf8::decodeFront(s);
    s.remove_prefix(c.size);
    std::int32_t cp = c.codePoint;
    if (cp == '\\') {
      out += "\\e";
    } else if (cp == '-') {
      out += "\\-";
    } else if (cp == '"' && argument) {
      out += "\\(dq";
    } else if (cp >= 0x20 && cp < 0x7f) {
      out += static_cast<char>(cp);
    } else if (cp < 0xa0 && cp >= 0) {
      out += ' ';  // C0 and C1 controls, DEL
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\[u%04X]", cp < 0 ? 0xFFFD : cp);
      out += buffer;
    }
  }
  if (!argument && (out.starts_with('.') || out.starts_with('\''))) out.insert(0, "\\&");
  return out;
}

// The date of the page: SOURCE_DATE_EPOCH (seconds) when it is a number, else now; in UTC.
std::string today() {
  std::time_t when = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    long long seconds = 0;
    auto [end, ec] = std::from_chars(epoch, epoch + std::strlen(epoch), seconds);
    if (ec == std::errc() && *end == '\0') when = static_cast<std::time_t>(seconds);
  }
  std::tm parts{};
  char text[32] = "";
  if (gmtime_r(&when, &parts) == nullptr) return "";
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

class ManWriter {
 public:
  explicit ManWriter(std::ostream& out) : w_(out) {}

  errors::Error write(const Document& doc) {
    w_.write(".TH \"" + escape(upper(doc.name), true) + "\" \"1\"");
    if (!doc.version.empty()) {
      w_.write(" \"" + escape(today(), true) + "\" \"" +
               escape(doc.name + " " + doc.version, true) + "\"");
    }
    w_.write("\n.SH \"NAME\"\n");
    line(doc.summary.empty() ? doc.name : doc.name + " - " + doc.summary);
    for (const Block& block : doc.blocks) {
      writeBlock(block);
      previous_ = block.kind;
    }
    w_.flush();
    return w_.error();
  }

 private:
  void writeBlock(const Block& block) {
    switch (block.kind) {
      case Kind::Section:
        macro(".SH", upper(block.text));
        break;
      case Kind::Subsection:
        macro(".SS", block.text);
        break;
      case Kind::Heading:
        paragraphBreak();
        macro(".B", block.text);
        break;
      case Kind::Usage:
        if (previous_ == Kind::Usage) {
          w_.write(".br\n");
        } else {
          paragraphBreak();
        }
        line(block.text);
        break;
      case Kind::Paragraph:
        paragraphBreak();
        line(block.text);
        break;
      case Kind::Term:
        w_.write(".TP\n");
        macro(".B", block.text);
        for (std::size_t i = 0; i < block.paragraphs.size(); ++i) {
          if (i > 0) w_.write(".IP\n");
          line(block.paragraphs[i]);
        }
        break;
    }
  }

  // A heading already starts a paragraph.
  void paragraphBreak() {
    if (previous_ != Kind::Section && previous_ != Kind::Subsection) w_.write(".PP\n");
  }

  void macro(std::string_view name, std::string_view argument) {
    w_.write(name);
    w_.write(" \"");
    w_.write(escape(argument, true));
    w_.write("\"\n");
  }

  void line(std::string_view text) {
    w_.write(escape(text, false));
    w_.write("\n");
  }

  scrivel::Writer w_;
  Kind previous_ = Kind::Section;
};

}  // namespace

errors::Error writeMan(std::ostream& out, const Document& doc) { return ManWriter(out).write(doc); }

}  // namespace quarn::detail
