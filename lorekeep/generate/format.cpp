/*
 * Turns a documentation map into the text of a Go source file. The package name is checked first,
 * then the header, one Register call per entry in map order and the closing brace go through a
 * Writer that remembers its first failure, so a single check at the end covers every write. Keys,
 * values, the import path and names in error messages share the same quoting routine.
 */
#include "lorekeep/generate/format.hpp"

#include "unicode/unicode.hpp"

namespace lorekeep::generate {
namespace {

// Go's notion of printable: letters, marks, numbers, punctuation, symbols and the ASCII space.
bool isPrint(std::int32_t r) { return r == ' ' || unicode::isGraphic(unicode::category(r)); }

// A byte that stands for itself in a quoted literal.
bool isPlainAscii(unsigned char c) { return c >= ' ' && c < 0x7f && c != '"' && c != '\\'; }

// Emits exactly `digits` hex digits, highest first and padded with zeros: 0x7f with two digits
// gives 7 at shift 4, then f at shift 0. Bits above that width are dropped, so the caller must
// choose a width that fits.
void hex(std::string& out, std::string_view prefix, unsigned long value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xf];
}

// Writes to the stream until the first failure, which sticks.
class Writer {
 public:
  explicit Writer(std::ostream& w) : w_(w) {}

  // After a failure further calls leave the stream alone, which lets format write in sequence
  // without checking each step. A stream that had already failed on entry is reported by the first
  // write.
  void write(std::string_view text) {
    if (err_) return;
    w_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!w_) err_ = errors::New("failed to write registry source");
  }

  errors::Error error() const { return err_; }

 private:
  // Held by reference, so the stream has to outlive the Writer.
  std::ostream& w_;
  errors::Error err_;
};

// Appends `text` quoted as quoteGo describes; the registry writer reuses one buffer this way.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    // Documentation is mostly printable ASCII, copied in runs rather than byte by byte.
    size_t plain = i;
    while (plain < text.size() && isPlainAscii(bytes[plain])) ++plain;
    out.append(text.substr(i, plain - i));
    // Ends the loop when the run reached the end of the text; reading bytes[i] below would
    // otherwise go past it.
    if (plain == text.size()) break;
    i = plain;
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      // Advanced before the switch, because each case uses `continue` to return to the outer loop
      // at the next byte.
      ++i;
      switch (c) {
        case '"':
          out += "\\\"";
          continue;
        case '\\':
          out += "\\\\";
          continue;
        case '\a':
          out += "\\a";
          continue;
        case '\b':
          out += "\\b";
          continue;
        case '\f':
          out += "\\f";
          continue;
        case '\n':
          out += "\\n";
          continue;
        case '\r':
          out += "\\r";
          continue;
        case '\t':
          out += "\\t";
          continue;
        case '\v':
          out += "\\v";
          continue;
        default:  // the other controls and DEL; plain bytes went with their run
          hex(out, "\\x", c, 2);
          continue;
      }
    }
    // Only bytes from 0x80 up get here. A length of 0 means no valid sequence starts at this byte,
    // so just this one is escaped and decoding resumes at the next; 0xff becomes \xff and the text
    // after it is still read normally.
    auto [r, n] = unicode::decode(text.substr(i));
    if (n == 0) {
      hex(out, "\\x", c, 2);
      ++i;
      continue;
    }
    if (isPrint(r)) {
      out.append(text.substr(i, n));
    } else if (r < 0x10000) {
      hex(out, "\\u", static_cast<unsigned long>(r), 4);
    } else {
      hex(out, "\\U", static_cast<unsigned long>(r), 8);
    }
    i += n;
  }
  out += '"';
}

bool isLetter(std::int32_t r) { return r == '_' || unicode::isLetter(unicode::category(r)); }

// Accepts a letter or underscore first and decimal digits after that, so "a1" passes and "1a"
// fails. Invalid UTF-8 is refused, and so is the empty name, for which the loop never runs.
bool isIdentifier(std::string_view name) {
  for (size_t i = 0; i < name.size();) {
    auto [r, n] = unicode::decode(name.substr(i));
    if (n == 0) return false;
    if (!isLetter(r) && (i == 0 || unicode::category(r) != unicode::Category::Nd)) return false;
    i += n;
  }
  return !name.empty();
}

bool isKeyword(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "break",  "case",        "chan", "const",   "continue", "default", "defer",
      "else",   "fallthrough", "for",  "func",    "go",       "goto",    "if",
      "import", "interface",   "map",  "package", "range",    "return",  "select",
      "struct", "switch",      "type", "var"};
  for (std::string_view keyword : kKeywords) {
    if (name == keyword) return true;
  }
  return false;
}

}  // namespace

// Keywords and "_" both pass the identifier test, so they need checks of their own. An empty Error
// means the name is accepted.
errors::Error checkPackageName(std::string_view name) {
  const std::string quoted = quoteGo(name);
  if (!isIdentifier(name)) return errors::New("package name " + quoted + " is not a Go identifier");
  if (isKeyword(name)) return errors::New("package name " + quoted + " is a Go keyword");
  if (name == "_") return errors::New("package name \"_\" is the blank identifier");
  return {};
}

std::string quoteGo(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendQuoted(out, text);
  return out;
}

errors::Error format(std::ostream& w, std::string_view packageName, const DocMap& docs) {
  // Comes before the first write, so a refused name leaves the stream untouched.
  if (auto err = checkPackageName(packageName)) return err;
  Writer out(w);
  out.write(kGeneratedLine);
  out.write("\n\npackage ");
  out.write(packageName);
  out.write("\n\nimport ");
  out.write(quoteGo(LOREKEEP_MODULE_PATH));
  out.write("\n\nfunc init() {\n");
  // One buffer serves all entries, and each goes out as a single write. Key "a.B" with value "x"
  // gives a tab, then lorekeep.Register("a.B", "x") and a line break.
  std::string line;
  for (const auto& [key, value] : docs) {
    line = "\tlorekeep.Register(";
    appendQuoted(line, key);
    line += ", ";
    appendQuoted(line, value);
    line += ")\n";
    out.write(line);
  }
  out.write("}\n");
  return out.error();
}

}  // namespace lorekeep::generate
