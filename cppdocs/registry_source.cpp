#include "cppdocs/registry_source.hpp"

#include "scrivel/writer.hpp"

namespace cppdocs {

std::string cppStringLiteral(std::string_view text, std::string_view indent) {
  static constexpr char digits[] = "01234567";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        if (i + 1 < text.size()) {
          out += "\"\n";
          out += indent;
          out += "\"";
        }
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          out += static_cast<char>(byte);
        } else {
          out += '\\';
          out += digits[byte >> 6];
          out += digits[(byte >> 3) & 7];
          out += digits[byte & 7];
        }
    }
  }
  out += '"';
  return out;
}

errors::Error writeRegistrySource(std::ostream& out, std::string_view origin,
                                  const std::map<std::string, std::string>& entries) {
  scrivel::Writer w(out);
  // The origin is a file list from the build; a line end in it would end the comment.
  std::string heading(origin);
  for (char& c : heading) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  w.write("// Code generated from the doc comments of ");
  w.write(heading);
  w.write(". DO NOT EDIT.\n#include \"lorekeep/lorekeep.hpp\"\n\nnamespace {\n");
  if (!entries.empty()) {
    w.write("\nconst lorekeep::Registration docs{\n");
    for (const auto& [key, value] : entries) {
      w.write("    {");
      w.write(cppStringLiteral(key));
      w.write(",\n     ");
      w.write(cppStringLiteral(value, "     "));
      w.write("},\n");
    }
    w.write("};\n");
  }
  w.write("\n}  // namespace\n");
  w.flush();
  return w.error();
}

}  // namespace cppdocs
