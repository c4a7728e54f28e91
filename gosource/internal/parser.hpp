// The parser's state, shared by the files that implement it: parser.cpp reads tokens, comments
// and declarations, parse_types.cpp reads type expressions, fields and parameter lists.
//
// Invariant: the first error sticks. Once `error_` is set the current token is `Tok::Eof`, so
// every loop ends and no further tree is built; the caller discards the partial file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"
#include "gosource/lexer.hpp"

namespace gosource::detail {

class Parser {
 public:
  Parser(File& file, std::string_view filename, std::string_view source);

  [[nodiscard]] errors::Error parseFile();

 private:
  // Everything `restore` needs to undo a speculative parse.
  struct Snapshot {
    Lexer lexer;
    Token token;
    std::uint32_t previousEnd;
    const CommentGroup* leadComment;
    const CommentGroup* lineComment;
    std::size_t commentGroups;
    errors::Error error;
  };

  // Tokens and comments (parser.cpp).
  void next();
  void advance();
  const CommentGroup* consumeCommentGroup(std::int64_t maxGap, std::int64_t& endLine);
  bool ok() const { return error_.ok(); }
  void fail(Position pos, std::string message);
  void failExpected(std::string_view what);
  bool expect(Tok kind);
  Ident parseIdent();
  std::vector<Ident> parseIdentList();
  void expectSemicolon();
  bool enter();
  void leave() { --depth_; }
  Snapshot snapshot() const;
  void restore(Snapshot saved);

  // Declarations (parser.cpp).
  GenDecl parseGenDecl(DeclKind kind);
  ImportSpec parseImportSpec(const CommentGroup* doc);
  ValueSpec parseValueSpec(const CommentGroup* doc, DeclKind kind, bool first);
  TypeSpec parseTypeSpec(const CommentGroup* doc);
  FuncDecl parseFuncDecl();
  std::vector<std::string_view> skipExpressionList();
  std::string_view skipBalanced(std::initializer_list<Tok> stops);
  void skipBody();

  // Types, fields and parameters (parse_types.cpp).
  bool startsType() const;
  Type parseType();
  Type parseTypeName();
  Type parseInstance(Type base);
  Type parseArrayOrSlice();
  Type parseStruct();
  Type parseInterface();
  Type parseFuncSignature(Position pos);
  Type parseMap();
  Type parseChan();
  Type parseTypeElement(Type first);
  Type parseTerm();
  Field parseStructField();
  Field parseInterfaceElement();
  std::vector<Field> parseParameters(Tok closing, bool typeParameters,
                                     bool* trailingComma = nullptr);
  std::vector<Field> parseResults();
  bool parseArrayFieldOrInstance(Ident name, Type& type);
  bool tryTypeParameters(std::vector<Field>& params);

  File& file_;
  std::string_view text_;
  Lexer lexer_;
  Token token_;
  std::uint32_t previousEnd_ = 0;  // source offset just past the last token consumed
  const CommentGroup* leadComment_ = nullptr;
  const CommentGroup* lineComment_ = nullptr;
  int depth_ = 0;
  std::vector<Tok> brackets_;  // closing brackets expected while skipping, innermost last
  errors::Error error_;
};

// "'x'" for the token x, as messages quote tokens.
std::string quotedToken(Tok kind);

// The source text from `begin` to `end`, both offsets into `source`.
inline std::string_view span(std::string_view source, std::uint32_t begin, std::uint32_t end) {
  return source.substr(begin, end > begin ? end - begin : 0);
}

}  // namespace gosource::detail
