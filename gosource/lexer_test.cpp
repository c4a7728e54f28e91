/*
 * Checks the Go lexer against small source fragments with known results, mostly through tables of
 * cases. A helper drives a fresh lexer to its end and flattens the tokens into words, so expected
 * streams can be written as plain lists of strings, and it hands back the sticky error beside
 * them. Tests that need token positions, or behaviour after a failure, call the lexer directly
 * instead. Since a failed scan ends with the same end token as a finished one, the literal and
 * semicolon tables check the error text as well as the words.
 */
#include "gosource/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gosource {
namespace {

// Tokens of `source` as "KIND text" words, the inserted semicolons shown as ";\n".
std::vector<std::string> lex(std::string_view source, std::string* error = nullptr) {
  // The name given here is the prefix of the expected messages in the error table, so changing it
  // breaks those cases.
  Lexer lexer("x.go", source);
  std::vector<std::string> out;
  // Eof stops the loop both at the end of the source and after an error, so a failing source
  // yields just the words before the failure.
  for (Token token = lexer.next(); token.kind != Tok::Eof; token = lexer.next()) {
    std::string word(tokenName(token.kind));
    // A semicolon written in the source has the text ";", and any other text marks an inserted
    // one. The escape is kept as a backslash and an n, which keeps a failure report on one line.
    if (token.kind == Tok::Semicolon) {
      word = std::string(token.text == ";" ? ";" : ";\\n");
    } else if (token.text != word) {
      // Operators and keywords have a text equal to their kind's name and stay a single word, such
      // as "+=". Others show both parts: x becomes "IDENT x". Appending copies the text, so the
      // words don't depend on the source buffer.
      word.append(" ").append(token.text);
    }
    out.push_back(word);
  }
  // Written even on success, where the message is expected to be empty.
  if (error) *error = lexer.error().message();
  return out;
}

using Words = std::vector<std::string>;

// Each source is one whole literal or identifier with no line end, so the right answer is exactly
// one token plus the semicolon inserted at the end of input. A literal cut short, say 1 and .5,
// would give more words.
TEST(Lexer, LiteralForms) {
  struct Case {
    std::string_view source;
    std::string kind;
  };
  const Case cases[] = {
      {"0", "INT"},
      {"42", "INT"},
      {"1_000_000", "INT"},
      {"0b1011", "INT"},
      {"0B_1", "INT"},
      {"0o17", "INT"},
      {"0O_7", "INT"},
      {"017", "INT"},
      {"0x_dead_BEEF", "INT"},
      {"0XAB", "INT"},
      {"1.5", "FLOAT"},
      {"1.", "FLOAT"},
      {".25", "FLOAT"},
      {"1e10", "FLOAT"},
      {"6.02E+23", "FLOAT"},
      {"1_0.2_5e-1_0", "FLOAT"},
      {"09.5", "FLOAT"},
      {"0x1p-2", "FLOAT"},
      {"0x1.8P+3", "FLOAT"},
      {"0x.8p0", "FLOAT"},
      {"0x_1.fp1", "FLOAT"},
      {"2i", "IMAG"},
      {"0x1p2i", "IMAG"},
      {"1.5e3i", "IMAG"},
      {"0b11i", "IMAG"},
      {"'a'", "CHAR"},
      {"'\\n'", "CHAR"},
      {"'\\''", "CHAR"},
      {"'\\x7f'", "CHAR"},
      {"'\\377'", "CHAR"},
      {"'\\u00e9'", "CHAR"},
      {"'\\U0010FFFF'", "CHAR"},
      {"'é'", "CHAR"},
      {"\"\"", "STRING"},
      {"\"a\\tb\\\"c\\\\\"", "STRING"},
      {"\"日本\"", "STRING"},
      {"\"\\u65e5\\x00\\000\"", "STRING"},
      {"`raw \\n`", "STRING"},
      {"`two\nlines`", "STRING"},
      {"ident", "IDENT"},
      {"_x9", "IDENT"},
      {"héllo", "IDENT"},
      {"日本語", "IDENT"},
      {"x٣", "IDENT"},
  };
  for (const auto& c : cases) {
    std::string error;
    Words words = lex(c.source, &error);
    EXPECT_EQ(error, "") << c.source;
    // An assertion rather than an expectation, because the next checks index both words. A wrong
    // count therefore ends the whole test and the remaining cases don't run.
    ASSERT_EQ(words.size(), 2u) << c.source;
    // The token text must be the source verbatim: 1_000_000 keeps its underscores and escapes stay
    // undecoded.
    EXPECT_EQ(words[0], c.kind + " " + std::string(c.source)) << c.source;
    EXPECT_EQ(words[1], ";\\n") << c.source;
  }
}

TEST(Lexer, OperatorsAndKeywords) {
  // Both lists are single lines whose last token, ":" here and var below, calls for no semicolon,
  // so none is inserted although ++, ) and return occur inside them.
  EXPECT_EQ(lex("+ - * / % & | ^ << >> &^ += -= *= /= %= &= |= ^= <<= >>= &^= && || <- ++ -- == "
                "< > = ! ~ != <= >= := ... ( [ { , . ) ] } ; :"),
            (Words{"+",  "-",   "*",  "/",  "%",  "&",  "|",  "^",   "<<",  ">>",  "&^", "+=",
                   "-=", "*=",  "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&^=", "&&", "||",
                   "<-", "++",  "--", "==", "<",  ">",  "=",  "!",   "~",   "!=",  "<=", ">=",
                   ":=", "...", "(",  "[",  "{",  ",",  ".",  ")",   "]",   "}",   ";",  ":"}));
  EXPECT_EQ(lex("break case chan const continue default defer else fallthrough for func go goto "
                "if import interface map package range return select struct switch type var"),
            (Words{"break",  "case",        "chan", "const",   "continue", "default", "defer",
                   "else",   "fallthrough", "for",  "func",    "go",       "goto",    "if",
                   "import", "interface",   "map",  "package", "range",    "return",  "select",
                   "struct", "switch",      "type", "var"}));
}

// A semicolon due at a line end comes before a trailing comment, not after it. With two comments
// before the newline it precedes the first, so the lexer has to look past both. A block comment
// spanning lines counts as a line end, while one followed by more code on its line does not.
TEST(Lexer, SemicolonInsertion) {
  struct Case {
    std::string_view source;
    Words words;
  };
  const Case cases[] = {
      {"x\ny", {"IDENT x", ";\\n", "IDENT y", ";\\n"}},
      {"x +\ny", {"IDENT x", "+", "IDENT y", ";\\n"}},
      {"f(\n)\n", {"IDENT f", "(", ")", ";\\n"}},
      {"return\n", {"return", ";\\n"}},
      {"break\ncontinue\nfallthrough\n",
       {"break", ";\\n", "continue", ";\\n", "fallthrough", ";\\n"}},
      {"i++\nj--\n", {"IDENT i", "++", ";\\n", "IDENT j", "--", ";\\n"}},
      {"a[1]\n}\n", {"IDENT a", "[", "INT 1", "]", ";\\n", "}", ";\\n"}},
      {"'c'\n\"s\"\n`r`\n1.5\n2i\n",
       {"CHAR 'c'", ";\\n", "STRING \"s\"", ";\\n", "STRING `r`", ";\\n", "FLOAT 1.5", ";\\n",
        "IMAG 2i", ";\\n"}},
      {"func\n", {"func"}},
      {"x // c\n", {"IDENT x", ";\\n", "COMMENT // c"}},
      {"x /* c */\n", {"IDENT x", ";\\n", "COMMENT /* c */"}},
      {"x /* a\nb */ y", {"IDENT x", ";\\n", "COMMENT /* a\nb */", "IDENT y", ";\\n"}},
      {"x /* c */ y", {"IDENT x", "COMMENT /* c */", "IDENT y", ";\\n"}},
      {"x /* a */ /* b */\n", {"IDENT x", ";\\n", "COMMENT /* a */", "COMMENT /* b */"}},
      {"x;y", {"IDENT x", ";", "IDENT y", ";\\n"}},
      {"x", {"IDENT x", ";\\n"}},
      {"\xEF\xBB\xBFpackage p", {"package", "IDENT p", ";\\n"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(lex(c.source, &error), c.words) << c.source;
    // An error after the last expected token would leave the words matching, so the message is
    // checked too.
    EXPECT_EQ(error, "") << c.source;
  }
}

TEST(Lexer, Positions) {
  // Columns count bytes from 1, and the skipped byte-order mark still takes three: package starts
  // at column 4, p at 4 + 7 + 1 = 12, and the semicolon sits on the newline at 13. At the end of
  // input the inserted semicolon and Eof share column 7.
  Lexer lexer("a.go", "\xEF\xBB\xBFpackage p\n\n  // c\nvar  x");
  const struct {
    Tok kind;
    unsigned line, column;
  } expected[] = {{Tok::Package, 1, 4},   {Tok::Ident, 1, 12}, {Tok::Semicolon, 1, 13},
                  {Tok::Comment, 3, 3},   {Tok::Var, 4, 1},    {Tok::Ident, 4, 6},
                  {Tok::Semicolon, 4, 7}, {Tok::Eof, 4, 7}};
  for (const auto& e : expected) {
    Token token = lexer.next();
    EXPECT_EQ(token.kind, e.kind) << tokenName(e.kind);
    EXPECT_EQ(token.pos.file, "a.go");
    EXPECT_EQ(token.pos.line, e.line) << tokenName(e.kind);
    EXPECT_EQ(token.pos.column, e.column) << tokenName(e.kind);
  }
}

// An unterminated literal or comment is reported at its start, but a bad digit or escape at the
// character concerned. In "\x4g" the quote is column 1 and the g column 5.
TEST(Lexer, Errors) {
  struct Case {
    std::string_view source;
    std::string_view error;
  };
  using namespace std::string_view_literals;
  // Sources containing a NUL need the sv suffix: built from a plain pointer, the view would end at
  // the first NUL and the case would test a shorter source.
  const Case cases[] = {
      {"x\n\"abc", "x.go:2:1: string literal not terminated"},
      {"\"a\nb\"", "x.go:1:1: string literal not terminated"},
      {"`abc", "x.go:1:1: raw string literal not terminated"},
      {"'a", "x.go:1:1: rune literal not terminated"},
      {"'ab'", "x.go:1:1: illegal rune literal"},
      {"''", "x.go:1:1: illegal rune literal"},
      {"/* abc", "x.go:1:1: comment not terminated"},
      {"x = \"\\q\"", "x.go:1:7: unknown escape sequence"},
      {"\"\\x4g\"", "x.go:1:5: illegal character U+0067 'g' in escape sequence"},
      {"'\\400'", "x.go:1:3: escape sequence is invalid Unicode code point"},
      {"\"\\uD800\"", "x.go:1:3: escape sequence is invalid Unicode code point"},
      {"\"\\U00110000\"", "x.go:1:3: escape sequence is invalid Unicode code point"},
      {"\"\\", "x.go:1:3: escape sequence not terminated"},
      {"089", "x.go:1:2: invalid digit '8' in octal literal"},
      {"0b12", "x.go:1:4: invalid digit '2' in binary literal"},
      {"0o8", "x.go:1:3: invalid digit '8' in octal literal"},
      {"0x", "x.go:1:3: hexadecimal literal has no digits"},
      {"0b.1", "x.go:1:3: invalid radix point in binary literal"},
      {"0x1.5", "x.go:1:6: hexadecimal mantissa requires a 'p' exponent"},
      {"0x1e2p", "x.go:1:7: exponent has no digits"},
      {"1e+", "x.go:1:4: exponent has no digits"},
      {"0b1e2", "x.go:1:4: 'e' exponent requires decimal mantissa"},
      {"1p2", "x.go:1:2: 'p' exponent requires hexadecimal mantissa"},
      {"1__0", "x.go:1:3: '_' must separate successive digits"},
      {"1_", "x.go:1:2: '_' must separate successive digits"},
      {"0x_", "x.go:1:4: hexadecimal literal has no digits"},
      {"0_x", "x.go:1:2: '_' must separate successive digits"},
      {"x\0y"sv, "x.go:1:2: illegal character NUL"},
      {"\"a\0\""sv, "x.go:1:3: illegal character NUL"},
      {"// \0"sv, "x.go:1:4: illegal character NUL"},
      {"x \xff", "x.go:1:3: illegal UTF-8 encoding"},
      {"\"\xc3\"", "x.go:1:2: illegal UTF-8 encoding"},
      {"x \xEF\xBB\xBF", "x.go:1:3: illegal byte order mark"},
      {"x @", "x.go:1:3: illegal character U+0040 '@'"},
      {"x \x01", "x.go:1:3: illegal character U+0001"},
      {"x €", "x.go:1:3: illegal character U+20AC '€'"},
      {"٣x", "x.go:1:1: illegal character U+0663 '٣'"},
      {"\"\\u12\xff\"", "x.go:1:6: illegal UTF-8 encoding"},
      {"\"\\u12é\"", "x.go:1:6: illegal character U+00E9 'é' in escape sequence"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The words are dropped, as some cases yield tokens before they fail and only the message
    // matters here.
    lex(c.source, &error);
    EXPECT_EQ(error, c.error) << c.source;
  }
}

TEST(Lexer, FirstErrorSticks) {
  Lexer lexer("x.go", "a @ b");
  EXPECT_EQ(lexer.next().kind, Tok::Ident);
  // The @ ends the stream at once: a is on the same line, so no semicolon comes first, and b is
  // never returned. The second call shows that scanning doesn't resume behind the bad character.
  EXPECT_EQ(lexer.next().kind, Tok::Eof);
  EXPECT_EQ(lexer.next().kind, Tok::Eof);
  EXPECT_EQ(lexer.error().message(), "x.go:1:3: illegal character U+0040 '@'");
}

}  // namespace
}  // namespace gosource
