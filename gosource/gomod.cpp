/*
 * Turns go.mod text into a ModFile and works out the directory that holds a required module.
 * Parsing has two stages: Lexer::lines cuts the whole input into numbered lines of tokens, then
 * ParseGoMod walks them, unfolds blocks and hands the directives one by one to Parser::directive,
 * which collects the results in a single ModFile until take moves it out. The first fault ends the
 * parse with an error carrying file and line. RequiredModuleDir later applies the collected
 * replacements to a requirement, and falls back on the escaped name from ModuleCacheDir.
 */
#include "gosource/gomod.hpp"

#include <optional>

#include "gosource/path.hpp"

namespace gosource {
namespace detail {
namespace {

// Parentheses have kinds of their own because ParseGoMod recognises blocks by them. The other
// punctuation shares kPunct, which is enough for allWords to reject it.
enum class TokenKind { kWord, kLParen, kRParen, kPunct };

// Quotes are gone from the text, so a quoted "(" has the same text as a real parenthesis. Test the
// kind, not the text, to tell them apart.
struct Token {
  TokenKind kind;
  std::string text;  // the word with quotes removed, or the punctuation character
};

// Blank and comment-only lines are kept with an empty token list, and ParseGoMod skips them.
struct Line {
  int number = 0;
  std::vector<Token> tokens;
  std::string comment;  // the trailing "//" comment, markers included
};

// These characters end a bare word even without a space, so "require(" gives two tokens. "=>" is
// not among them: it is an ordinary word and needs space around it, as "a=>b" stays one word.
bool isPunct(char c) {
  return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',';
}
// The newline is left out because it ends a Line. The carriage return is included, so CRLF files
// read like LF ones.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Good for one call of lines(), which moves pos_ and line_ through to the end. The tokens own
// their text, so the result does not depend on the input view.
class Lexer {
 public:
  Lexer(std::string_view filename, std::string_view data) : filename_(filename), data_(data) {}

  // Splits the input into lines of tokens; a raw string may span several lines and counts as
  // part of the line it starts on.
  errors::Result<std::vector<Line>> lines() {
    std::vector<Line> out;
    Line line{line_, {}, {}};
    while (pos_ < data_.size()) {
      char c = data_[pos_];
      if (c == '\n') {
        out.push_back(std::move(line));
        ++pos_;
        line = Line{++line_, {}, {}};
      } else if (isSpace(c)) {
        ++pos_;
      } else if (data_.substr(pos_, 2) == "//") {
        size_t end = data_.find('\n', pos_);
        if (end == std::string_view::npos) end = data_.size();
        line.comment = std::string(data_.substr(pos_, end - pos_));
        // Stops in front of the newline, so the next round still sees it and closes the Line.
        pos_ = end;
      } else if (data_.substr(pos_, 2) == "/*") {
        return fail("mod files must use // comments, not /* */ comments");
      } else if (c == '"' || c == '`') {
        auto text = quoted();
        if (!text.ok()) return text.error();
        line.tokens.push_back({TokenKind::kWord, std::move(*text)});
      } else if (isPunct(c)) {
        TokenKind kind = c == '('   ? TokenKind::kLParen
                         : c == ')' ? TokenKind::kRParen
                                    : TokenKind::kPunct;
        line.tokens.push_back({kind, std::string(1, c)});
        ++pos_;
      } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        return fail("unexpected input character");
      } else {
        // The branches above have dealt with whatever would stop this loop on its first character,
        // so it consumes at least one byte and the outer loop moves on. A "//" inside a word ends
        // it and starts a comment. The cast to unsigned keeps bytes from 0x80 up, as in UTF-8
        // text, from counting as control characters where char is signed.
        size_t start = pos_;
        while (pos_ < data_.size() && !isSpace(data_[pos_]) && data_[pos_] != '\n' &&
               !isPunct(data_[pos_]) && data_[pos_] != '"' && data_[pos_] != '`' &&
               data_.substr(pos_, 2) != "//" && static_cast<unsigned char>(data_[pos_]) >= 0x20) {
          ++pos_;
        }
        line.tokens.push_back({TokenKind::kWord, std::string(data_.substr(start, pos_ - start))});
      }
    }
    // The last line is added even without a final newline, so the result has at least one element.
    // ParseGoMod relies on that when it calls back().
    out.push_back(std::move(line));
    return out;
  }

 private:
  // Reports the line reached so far, which for an unterminated raw string can lie after the line
  // where it began.
  errors::Error fail(std::string_view what) const {
    return errors::New(std::string(filename_) + ":" + std::to_string(line_) + ": " +
                       std::string(what));
  }

  // Reads a double-quoted string with the simple escapes a module path can need, or a raw
  // string, and returns its value.
  errors::Result<std::string> quoted() {
    char quote = data_[pos_++];
    std::string value;
    while (pos_ < data_.size() && data_[pos_] != quote) {
      char c = data_[pos_++];
      // Checked before line_ is advanced, so the error names the line the string is on. Past this
      // point a newline can come only from a raw string.
      if (quote == '"' && c == '\n') return fail("unterminated quoted string");
      if (c == '\n') ++line_;
      if (quote == '"' && c == '\\') {
        // A backslash as the last byte leaves the loop and ends in the unterminated error below.
        if (pos_ >= data_.size()) break;
        switch (char e = data_[pos_++]) {
          case '"':
          case '\\':
            value += e;
            break;
          case 'n':
            value += '\n';
            break;
          case 't':
            value += '\t';
            break;
          default:
            return fail("invalid quoted string");
        }
        // The escape has been stored, so the raw backslash must not be appended. Taking both
        // characters here also keeps an escaped quote from closing the string.
        continue;
      }
      value += c;
    }
    if (pos_ >= data_.size()) return fail("unterminated quoted string");
    ++pos_;
    return value;
  }

  std::string_view filename_;
  std::string_view data_;
  size_t pos_ = 0;
  int line_ = 1;
};

// With noLeadingZero, "0" passes and "01" does not. Empty text fails in both modes, and the
// callers use that to reject missing parts such as the one in "1..3".
bool isDigits(std::string_view s, bool noLeadingZero) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !noLeadingZero || s.size() == 1 || s[0] != '0';
}

// A canonical semantic version as module requirements need it: vMAJOR.MINOR.PATCH with an
// optional pre-release and no build suffix other than "+incompatible".
bool isCanonicalVersion(std::string_view v) {
  if (v.size() < 2 || v[0] != 'v') return false;
  v.remove_prefix(1);
  // The suffix is cut off before the search for a dash, so "v2.0.0-rc.1+incompatible" leaves
  // "rc.1" as the pre-release.
  if (auto plus = v.find('+'); plus != std::string_view::npos) {
    if (v.substr(plus) != "+incompatible") return false;
    v = v.substr(0, plus);
  }
  std::string_view pre;
  // The first dash splits the version, so the pre-release may contain further dashes:
  // "0.0.0-2019-abc" gives "2019-abc".
  if (auto dash = v.find('-'); dash != std::string_view::npos) {
    pre = v.substr(dash + 1);
    v = v.substr(0, dash);
    if (pre.empty()) return false;
    for (char c : pre) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                c == '-' || c == '.';
      if (!ok) return false;
    }
  }
  for (int part = 0; part < 3; ++part) {
    size_t dot = v.find('.');
    if ((part < 2) != (dot != std::string_view::npos)) return false;
    if (!isDigits(v.substr(0, dot), true)) return false;
    v = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
  }
  return true;
}

// 1.N, 1.N.P or 1.NrcK, as go directives are written.
bool isGoVersion(std::string_view v) {
  // For "1.21rc2" the major part is "1", the digits after the dot are "21", and "rc2" is left to
  // split into letters and a number. A major version of 0 is refused.
  size_t dot = v.find('.');
  if (dot == std::string_view::npos || !isDigits(v.substr(0, dot), true) || v[0] == '0') {
    return false;
  }
  v.remove_prefix(dot + 1);
  size_t end = 0;
  while (end < v.size() && v[end] >= '0' && v[end] <= '9') ++end;
  if (!isDigits(v.substr(0, end), true)) return false;
  v.remove_prefix(end);
  if (v.empty()) return true;
  // After a patch dot nothing but digits may follow, so "1.21.3" passes and "1.21.3rc1" does not.
  if (v[0] == '.') return isDigits(v.substr(1), true);
  size_t letters = 0;
  while (letters < v.size() && v[letters] >= 'a' && v[letters] <= 'z') ++letters;
  // Accepts other lower-case words besides "rc", such as "beta1", but the number is required:
  // "1.21rc" fails because isDigits refuses empty text.
  return letters > 0 && isDigits(v.substr(letters), false);
}

// The comment must be at least the two characters of its "//" marker; the caller rules out the
// empty one. "// indirect; reason" counts, "// indirectly" does not. Trimming the end also removes
// the carriage return of a CRLF file.
bool isIndirect(std::string_view comment) {
  comment.remove_prefix(2);
  while (!comment.empty() && isSpace(comment.front())) comment.remove_prefix(1);
  while (!comment.empty() && isSpace(comment.back())) comment.remove_suffix(1);
  return comment == "indirect" || comment.starts_with("indirect;");
}

// True for an empty list, so callers check the number of arguments as well.
bool allWords(const std::vector<Token>& args) {
  for (const Token& t : args) {
    if (t.kind != TokenKind::kWord) return false;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view filename) : filename_(filename) {}

  // Handles single lines and lines inside blocks alike. An empty Error means success. Results add
  // up in file_ from call to call, which is how repeated module and go directives are noticed.
  errors::Error directive(std::string_view verb, const std::vector<Token>& args, const Line& line) {
    auto usage = [&](std::string_view text) { return fail(line, "usage: " + std::string(text)); };
    if (verb == "module") {
      if (args.size() != 1 || !allWords(args)) return usage("module module/path");
      if (!file_.module.empty()) return fail(line, "repeated module statement");
      // An empty file_.module stands for "not seen yet" in the check above, so a quoted empty path
      // must not be stored.
      if (args[0].text.empty()) return usage("module module/path");
      file_.module = args[0].text;
    } else if (verb == "go") {
      if (args.size() != 1 || !allWords(args)) return usage("go 1.23");
      if (!file_.go.empty()) return fail(line, "repeated go statement");
      if (!isGoVersion(args[0].text)) {
        return fail(line, "invalid go version '" + args[0].text + "': must match format 1.23");
      }
      file_.go = args[0].text;
    } else if (verb == "toolchain") {
      if (args.size() != 1 || !allWords(args)) return usage("toolchain name");
    } else if (verb == "godebug") {
      if (args.size() != 1 || !allWords(args) || args[0].text.find('=') == std::string::npos) {
        return usage("godebug key=value");
      }
    } else if (verb == "require" || verb == "exclude") {
      if (args.size() != 2 || !allWords(args)) {
        return usage(std::string(verb) + " module/path v1.2.3");
      }
      if (!isCanonicalVersion(args[1].text)) {
        return fail(line, std::string(verb) + " " + args[0].text + ": invalid module version \"" +
                              args[1].text + "\": must be of the form v1.2.3");
      }
      // An exclude goes through the same checks as a require but leaves nothing behind in file_.
      if (verb == "require") {
        bool indirect = !line.comment.empty() && isIndirect(line.comment);
        file_.require.push_back({args[0].text, args[1].text, indirect});
      }
    } else if (verb == "replace") {
      return replace(args, line);
    } else if (verb == "retract") {
      // Arguments are not limited to words here, because a retracted range such as [v1.0.0,
      // v1.1.0] contains punctuation.
      if (args.empty()) return usage("retract version");
    } else {
      return fail(line, "unknown directive: " + std::string(verb));
    }
    return {};
  }

  errors::Error fail(const Line& line, std::string what) const {
    return errors::New(std::string(filename_) + ":" + std::to_string(line.number) + ": " +
                       std::move(what));
  }

  // Moves the result out of the parser, so it has to be the last call.
  ModFile take() { return std::move(file_); }

 private:
  // old [version] => new [version]; a new side without version is a local directory.
  errors::Error replace(const std::vector<Token>& args, const Line& line) {
    size_t arrow = 0;
    while (arrow < args.size() && args[arrow].text != "=>") ++arrow;
    // For "a v1.0.0 => ../b" the arrow is at index 2, giving before = 2 and after = 1. Without an
    // arrow nothing more is subtracted: after becomes 0 instead of wrapping round as an unsigned
    // value.
    size_t before = arrow, after = args.size() - arrow - (arrow < args.size() ? 1 : 0);
    if (!allWords(args) || arrow == args.size() || before < 1 || before > 2 || after < 1 ||
        after > 2) {
      return fail(line, "usage: replace module/path [v1.2.3] => other/module v1.4");
    }
    Replacement replacement{args[0].text, before == 2 ? args[1].text : "", args[arrow + 1].text,
                            after == 2 ? args[arrow + 2].text : ""};
    // RequiredModuleDir treats a replacement with an empty new version as a path, so a bare module
    // path must be stopped here.
    if (after == 1 && !isDirectoryPath(replacement.newPath)) {
      return fail(line,
                  "replacement module without version must be directory path (rooted or starting "
                  "with ./ or ../)");
    }
    file_.replace.push_back(std::move(replacement));
    return {};
  }

  // A path like "lib/x" could equally be a module path, so it does not count. "." and ".." need
  // their own tests because the prefixes include the slash.
  static bool isDirectoryPath(std::string_view path) {
    return path.starts_with("./") || path.starts_with("../") || path.starts_with("/") ||
           path == "." || path == "..";
  }

  std::string_view filename_;
  ModFile file_;
};

}  // namespace
}  // namespace detail

errors::Result<ModFile> ParseGoMod(std::string_view filename, std::string_view data) {
  using detail::TokenKind;
  // The whole file is split before a directive is looked at, so a bad character near the end is
  // reported ahead of a wrong directive near the top.
  auto lines = detail::Lexer(filename, data).lines();
  if (!lines.ok()) return lines.error();
  detail::Parser parser(filename);
  const auto& all = *lines;
  for (size_t i = 0; i < all.size(); ++i) {
    const detail::Line& line = all[i];
    const auto& tokens = line.tokens;
    if (tokens.empty()) continue;
    if (tokens[0].kind != TokenKind::kWord)
      return parser.fail(line, "unexpected " + tokens[0].text);
    const std::string& verb = tokens[0].text;
    bool opens = tokens.size() >= 2 && tokens[1].kind == TokenKind::kLParen;
    // An empty block on one line, as in "require ()", has nothing to parse. Passed on as
    // arguments, its parentheses would give a usage error.
    if (opens && tokens.size() == 3 && tokens[2].kind == TokenKind::kRParen) continue;
    if (opens && tokens.size() == 2) {
      // A block: every line up to the closing parenthesis is one more directive of this verb.
      for (++i;; ++i) {
        // i has passed the last line without meeting a closing parenthesis, so the error is placed
        // on the last line of the file.
        if (i == all.size()) return parser.fail(all.back(), "unexpected EOF in block");
        const detail::Line& inner = all[i];
        if (inner.tokens.empty()) continue;
        // The parenthesis must be the line's sole token. Leaving i on this line is right, since
        // the outer loop's ++i then steps past it.
        if (inner.tokens.size() == 1 && inner.tokens[0].kind == TokenKind::kRParen) break;
        // The inner line is passed along so that error positions and an "// indirect" comment come
        // from the entry itself and not from the line that opens the block.
        if (auto err = parser.directive(verb, inner.tokens, inner)) return err;
      }
      continue;
    }
    std::vector<detail::Token> args(tokens.begin() + 1, tokens.end());
    if (auto err = parser.directive(verb, args, line)) return err;
  }
  return parser.take();
}

std::string ModuleKey(std::string_view path, std::string_view version) {
  std::string key(path);
  if (!version.empty()) {
    key += '@';
    key += version;
  }
  return key;
}

namespace {

// "BurntSushi" becomes "!burnt!sushi". A "!" already in the text is refused because "!a" would
// then have the same result as "A".
errors::Result<std::string> escape(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '!') {
      return errors::New("malformed " + std::string(what) + " \"" + std::string(text) +
                         "\": invalid char '!'");
    }
    if (c >= 'A' && c <= 'Z') {
      out += '!';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

errors::Result<std::string> ModuleCacheDir(std::string_view path, std::string_view version) {
  // Path and version are escaped separately so that an error says which of the two was at fault.
  auto escapedPath = escape(path, "module path");
  if (!escapedPath.ok()) return escapedPath;
  auto escapedVersion = escape(version, "module version");
  if (!escapedVersion.ok()) return escapedVersion;
  return ModuleKey(*escapedPath, *escapedVersion);
}

errors::Result<std::string> RequiredModuleDir(const ModFile& file, std::string_view modDir,
                                              std::string_view modCache, const Requirement& req) {
  // An exact version match wins and ends the search, while an entry without a version is
  // remembered as a fallback as the search goes on. With "m => ../a" and "m v1.2.0 => ../b",
  // version v1.2.0 gets ../b and v1.3.0 gets ../a. Among several entries without a version, the
  // last one counts.
  const Replacement* found = nullptr;
  for (const Replacement& r : file.replace) {
    if (r.oldPath != req.path) continue;
    if (r.oldVersion == req.version) {
      found = &r;
      break;
    }
    if (r.oldVersion.empty()) found = &r;
  }
  std::string path = req.path, version = req.version;
  if (found) {
    // A directory replacement is returned as a plain path, without cache escaping and without
    // modCache.
    if (found->newVersion.empty()) {
      return found->newPath.starts_with('/') ? CleanPath(found->newPath)
                                             : JoinPath(modDir, found->newPath);
    }
    // The new pair goes straight to the cache lookup and is not matched against file.replace
    // again, so replacements do not chain.
    path = found->newPath;
    version = found->newVersion;
  }
  auto cacheDir = ModuleCacheDir(path, version);
  if (!cacheDir.ok()) return cacheDir;
  return JoinPath(modCache, *cacheDir);
}

}  // namespace gosource
