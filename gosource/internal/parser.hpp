// The parser's state, shared by the files that implement it: parser.cpp reads tokens, comments
// and declarations, parse_types.cpp reads type expressions, fields and parameter lists,
// parse_expressions.cpp expressions and parse_statements.cpp function bodies.
//
// Invariant: the first error sticks. Once `error_` is set the current token is `Tok::Eof`, so
// every loop ends and no further tree is built; the caller discards the partial file.
//
// Expressions and statements build no tree: each parse returns a summary (`Expr`, `Stmt`) of
// what the checks around it need, the way Go's parser inspects the nodes it has just built.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "errors/errors.hpp"
#include "gosource/ast.hpp"
#include "gosource/lexer.hpp"

namespace gosource::detail {

// What an expression is, as far as the checks after it go: the syntax node Go would build.
enum class ExprKind : std::uint8_t {
  Ident,
  BasicLit,
  FuncLit,
  CompositeLit,
  Paren,
  Selector,
  Index,  // also an instantiation, x[A, B]
  Slice,
  TypeAssert,
  TypeSwitchGuard,  // x.(type)
  Call,
  Star,
  Unary,
  Binary,
  KeyValue,
  ArrayType,          // also a slice type
  EllipsisArrayType,  // [...]T, only valid before a composite literal's braces
  StructType,
  MapType,
  ChanType,
  FuncType,
  InterfaceType,
};

struct Expr {
  ExprKind kind = ExprKind::Ident;
  ExprKind bare = ExprKind::Ident;  // the kind inside any parentheses
  Position pos;
  Position barePos;
  Position detail;  // of the "..." of an `EllipsisArrayType`
};

enum class StmtKind : std::uint8_t { Expr, Assign, Define, Labeled, Send, IncDec, Range, Other };

// A simple statement, with what if, for and switch headers check of it.
struct Stmt {
  StmtKind kind = StmtKind::Other;
  Position pos;
  Expr x;               // the expression of an expression statement
  Position tokPos;      // of the assignment operator
  std::size_t lhs = 0;  // left-hand side expressions of an assignment
  Position lastLhs;
  bool typeSwitchGuard = false;  // `x.(type)` alone or as the single right-hand side
};

// A failure found by a check that Go's parser makes after it has parsed on: it counts only if
// the parse in between succeeded or failed on another line (Go keeps one error per line and
// reports the first by position).
struct LateFailure {
  Position pos;
  std::string message;
};

class Parser {
 public:
  // `stackBudget` bounds the bytes of stack the parse may use below its caller's frame.
  Parser(File& file, std::string_view filename, std::string_view source, std::size_t stackBudget);

  [[nodiscard]] errors::Error parseFile();
  // Whether the parse stopped because the stack budget ran out, not at a fault of the source.
  bool ranOutOfStack() const { return ranOutOfStack_; }

 private:
  // Everything `restore` needs to undo a speculative parse.
  struct Snapshot {
    Lexer lexer;
    Token token;
    Token previous;
    std::uint32_t previousEnd;
    const CommentGroup* leadComment;
    const CommentGroup* lineComment;
    std::size_t commentGroups;
    errors::Error error;
    std::uint32_t errorLine;
    int scopeDepth;
    std::optional<LateFailure> scopeFailure;
  };

  // The scopes that Go's parser opens while it resolves identifiers after parsing: it gives up
  // on nesting deeper than kMaxScopeDepth, and so does this parser, where the scope opens.
  void openScope(Position pos);
  void closeScope() { --scopeDepth_; }
  class Scope {
   public:
    Scope(Parser& parser, Position pos) : parser_(parser) { parser.openScope(pos); }
    ~Scope() { parser_.closeScope(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Parser& parser_;
  };

  // Tokens and comments (parser.cpp).
  void next();
  void advance();
  const CommentGroup* consumeCommentGroup(std::int64_t maxGap, std::int64_t& endLine);
  bool ok() const { return error_.ok(); }
  void fail(Position pos, std::string message);
  void failExpected(std::string_view what);
  void failExpectedAt(Position pos, std::string_view what);
  void failLate(std::optional<LateFailure> late);
  bool atNewline() const { return token_.kind == Tok::Semicolon && token_.text == "\n"; }
  bool expect(Tok kind);
  bool atComma(std::string_view context, Tok follow);
  bool expectClosing(Tok kind, std::string_view context);
  Ident parseIdent();
  std::vector<Ident> parseIdentList();
  void expectSemicolon();
  bool roomOnStack();
  bool enter();
  void leave() { --depth_; }
  void leave(int levels) { depth_ -= levels; }
  Snapshot snapshot() const;
  void restore(Snapshot saved);

  // Declarations (parser.cpp).
  GenDecl parseGenDecl(DeclKind kind);
  ImportSpec parseImportSpec(const CommentGroup* doc);
  ValueSpec parseValueSpec(const CommentGroup* doc, DeclKind kind, bool first);
  TypeSpec parseTypeSpec(const CommentGroup* doc);
  FuncDecl parseFuncDecl();
  std::vector<std::string_view> parseInitialisers();

  // Expressions (parse_expressions.cpp).
  Expr parseExpr();
  Expr parseRhs();
  Expr parseRhsOrType();
  Expr parseBinaryExpr(int precedence);
  Expr parseUnaryExpr();
  Expr parsePrimaryExpr();
  Expr parseOperand();
  Expr parseTypeOperand();
  Expr parseFuncTypeOrLit();
  Expr parseIndexOrSlice(Expr x);
  Expr parseCall(Expr x);
  Expr parseLiteralValue(Expr type);
  Expr parseElement();
  Expr parseValue();
  std::optional<LateFailure> checkExpr(const Expr& x);
  void checkExprOrType(const Expr& x);
  struct ExprList {
    std::size_t count = 0;
    Expr first;
    Expr last;
    std::optional<Position> firstNonIdent;
  };
  ExprList parseList(bool rhs);
  std::string_view spanFrom(std::uint32_t begin) const;

  // Statements (parse_statements.cpp).
  void parseBody();  // of a function: its block opens no scope of its own
  void parseBlockStmt();
  void parseStmtList();
  void parseStmt();
  enum class SimpleMode : std::uint8_t { Basic, LabelOk, RangeOk };
  Stmt parseSimpleStmt(SimpleMode mode);
  std::optional<LateFailure> makeExpr(const std::optional<Stmt>& s, std::string_view want);
  void parseCallStmt(std::string_view callType);
  void parseReturnStmt();
  void parseBranchStmt();
  void parseIfStmt();
  void parseIfHeader();
  void parseSwitchStmt();
  void parseCaseClause(bool typeSwitch);
  void parseSelectStmt();
  void parseCommClause();
  void parseForStmt();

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
  bool speculationPays(std::uint32_t offset) const;

  File& file_;
  std::string_view text_;
  Lexer lexer_;
  Token token_;
  std::uint32_t previousEnd_ = 0;  // source offset just past the last token consumed
  const CommentGroup* leadComment_ = nullptr;
  const CommentGroup* lineComment_ = nullptr;
  Token previous_;  // the last token consumed that was written in the source
  int depth_ = 0;
  int exprLev_ = 0;     // < 0 in control clauses, where '{' opens the block; > 0 inside brackets
  bool inRhs_ = false;  // where '=' reads as a mistyped '=='
  std::uintptr_t stackTop_ = 0;
  std::size_t stackBudget_ = 0;
  bool ranOutOfStack_ = false;
  bool nestingExceeded_ = false;
  errors::Error error_;
  std::uint32_t errorLine_ = 0;
  int scopeDepth_ = 1;       // the package scope
  int typeParamScopes_ = 0;  // opened by the type specs of the declaration being read
  std::optional<LateFailure> scopeFailure_;
  // Offsets where reading a type first did not work out; kept across `restore`.
  std::unordered_set<std::uint32_t> failedSpeculations_;
};

// "'x'" for the token x, as messages quote tokens.
std::string quotedToken(Tok kind);

// The position just past `token`.
Position endOf(const Token& token);

// The source text from `begin` to `end`, both offsets into `source`.
inline std::string_view span(std::string_view source, std::uint32_t begin, std::uint32_t end) {
  return source.substr(begin, end > begin ? end - begin : 0);
}

}  // namespace gosource::detail
