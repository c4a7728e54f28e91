#include "gosource/parser.hpp"

#include <algorithm>
#include <limits>

#include "gosource/internal/large_stack.hpp"
#include "gosource/internal/parser.hpp"

namespace gosource {
namespace detail {
namespace {

bool isLiteral(Tok kind) { return kind >= Tok::Ident && kind <= Tok::String; }

// Whether an import path literal names a path Go accepts: not empty, and without blanks,
// control characters or the punctuation that Go reserves. Literals with escapes are accepted
// as they are.
bool isValidImportPath(std::string_view literal) {
  std::string_view path = literal.substr(1, literal.size() - 2);
  if (path.empty()) return false;
  if (literal[0] == '"' && path.find('\\') != std::string_view::npos) return true;
  constexpr std::string_view reserved = "!\"#$%&'()*,:;<=>?[\\]^`{|} ";
  return std::none_of(path.begin(), path.end(), [&](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
           reserved.find(c) != std::string_view::npos;
  });
}

}  // namespace

std::string quotedToken(Tok kind) {
  std::string out(1, '\'');
  out += tokenName(kind);
  out += '\'';
  return out;
}

Parser::Parser(File& file, std::string_view filename, std::string_view source,
               std::size_t stackBudget)
    : file_(file),
      text_(source),
      lexer_(filename, source),
      stackTop_(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))),
      stackBudget_(stackBudget) {}

void Parser::fail(Position pos, std::string message) {
  if (error_) return;
  error_ = errors::New(pos.String() + ": " + message);
  errorLine_ = pos.line;
  token_ = Token{Tok::Eof, {}, pos};
}

void Parser::failLate(std::optional<LateFailure> late) {
  if (!late) return;
  if (error_ && errorLine_ == late->pos.line) return;
  error_ = {};
  fail(late->pos, std::move(late->message));
}

// "expected X, found Y" at the current token, as Go words it.
void Parser::failExpected(std::string_view what) { failExpectedAt(token_.pos, what); }

// Names the current token only when the fault is at it.
void Parser::failExpectedAt(Position pos, std::string_view what) {
  std::string message = "expected " + std::string(what);
  if (pos.offset != token_.pos.offset) {
    // the fault lies before the current token
  } else if (atNewline()) {
    message += ", found newline";
  } else if (isLiteral(token_.kind)) {
    message += ", found " + std::string(token_.text);
  } else {
    message += ", found '" + std::string(tokenName(token_.kind)) + "'";
  }
  fail(pos, std::move(message));
}

void Parser::advance() {
  if (error_) return;
  token_ = lexer_.next();
  if (token_.kind == Tok::Eof && lexer_.error()) {
    error_ = lexer_.error();
    errorLine_ = lexer_.errorPosition().line;
  }
}

// Reads a comment group: comments each starting at most `maxGap` lines after the previous one
// ended. Returns the group, stored in the file, and sets `endLine` to its last line.
const CommentGroup* Parser::consumeCommentGroup(std::int64_t maxGap, std::int64_t& endLine) {
  CommentGroup& group = file_.comments.emplace_back();
  endLine = token_.pos.line;
  while (token_.kind == Tok::Comment && token_.pos.line <= endLine + maxGap) {
    endLine = token_.pos.line;
    if (token_.text[1] == '*') {
      endLine += std::count(token_.text.begin(), token_.text.end(), '\n');
    }
    group.list.push_back(Comment{token_.pos, token_.text});
    advance();
  }
  return &group;
}

// Moves to the next token that is not a comment. Comments on the line of the previous token
// become the line comment; the group ending on the line just before the new token becomes its
// lead comment.
void Parser::next() {
  leadComment_ = nullptr;
  lineComment_ = nullptr;
  std::uint32_t previousLine = token_.pos.line;
  if (token_.kind != Tok::Semicolon || token_.text == ";") {
    previousEnd_ = token_.pos.offset + static_cast<std::uint32_t>(token_.text.size());
    previous_ = token_;
  }
  advance();
  if (token_.kind != Tok::Comment) return;

  const CommentGroup* comment = nullptr;
  std::int64_t endLine = 0;
  if (token_.pos.line == previousLine) {
    comment = consumeCommentGroup(0, endLine);
    if (token_.pos.line != endLine || token_.kind == Tok::Eof) lineComment_ = comment;
  }
  endLine = -1;
  while (token_.kind == Tok::Comment) comment = consumeCommentGroup(1, endLine);
  if (endLine + 1 == token_.pos.line) leadComment_ = comment;
}

// Whether a comma follows a list element; a missing one before anything but `follow` is a fault.
bool Parser::atComma(std::string_view context, Tok follow) {
  if (token_.kind == Tok::Comma) return true;
  if (token_.kind != follow) {
    fail(token_.pos, std::string("missing ','") + (atNewline() ? " before newline" : "") + " in " +
                         std::string(context));
  }
  return false;
}

// `expect`, naming the comma that is likely missing before a line end.
bool Parser::expectClosing(Tok kind, std::string_view context) {
  if (token_.kind != kind && atNewline()) {
    fail(token_.pos, "missing ',' before newline in " + std::string(context));
  }
  return expect(kind);
}

bool Parser::expect(Tok kind) {
  if (token_.kind != kind) {
    failExpected(quotedToken(kind));
    return false;
  }
  next();
  return true;
}

Ident Parser::parseIdent() {
  Ident ident{"_", token_.pos};
  if (token_.kind == Tok::Ident) {
    ident.name = token_.text;
    next();
  } else {
    failExpected("'IDENT'");
  }
  return ident;
}

std::vector<Ident> Parser::parseIdentList() {
  std::vector<Ident> list{parseIdent()};
  while (token_.kind == Tok::Comma) {
    next();
    list.push_back(parseIdent());
  }
  return list;
}

// A semicolon ends every spec and declaration; it may be left out before a closing ')' or '}'.
void Parser::expectSemicolon() {
  if (token_.kind == Tok::RParen || token_.kind == Tok::RBrace) return;
  if (token_.kind == Tok::Semicolon) {
    next();
  } else {
    failExpected("';'");
  }
}

// Go's parser does not count the nesting of composite literal values written without their
// type ({{...}}); it takes them as deep as its stack grows. This parser takes them as deep as its
// stack budget allows.
bool Parser::roomOnStack() {
  if (!ok()) return false;
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (stackTop_ - here <= stackBudget_) return true;
  ranOutOfStack_ = true;
  fail(token_.pos, "exceeded max nesting depth");
  return false;
}

// Counts one level of nesting where Go's parser counts one, with Go's limit. The stack is
// checked too: a parse that runs out of its budget stops so that it can be run again on a
// larger stack.
bool Parser::enter() {
  if (!roomOnStack()) return false;
  if (depth_ >= kMaxNesting) {
    nestingExceeded_ = true;
    fail(token_.pos, "exceeded max nesting depth");
    return false;
  }
  ++depth_;
  return true;
}

Parser::Snapshot Parser::snapshot() const {
  return Snapshot{lexer_,
                  token_,
                  previous_,
                  previousEnd_,
                  leadComment_,
                  lineComment_,
                  file_.comments.size(),
                  error_,
                  errorLine_,
                  scopeDepth_,
                  scopeFailure_};
}

void Parser::restore(Snapshot saved) {
  lexer_ = std::move(saved.lexer);
  token_ = saved.token;
  previous_ = saved.previous;
  previousEnd_ = saved.previousEnd;
  leadComment_ = saved.leadComment;
  lineComment_ = saved.lineComment;
  while (file_.comments.size() > saved.commentGroups) file_.comments.pop_back();
  error_ = std::move(saved.error);
  errorLine_ = saved.errorLine;
  scopeDepth_ = saved.scopeDepth;
  scopeFailure_ = std::move(saved.scopeFailure);
}

void Parser::openScope(Position pos) {
  if (++scopeDepth_ > kMaxScopeDepth && !scopeFailure_) {
    scopeFailure_ = LateFailure{pos, "exceeded max scope depth during object resolution"};
  }
}

errors::Error Parser::parseFile() {
  next();
  file_.doc = leadComment_;
  expect(Tok::Package);
  file_.packageName = parseIdent();
  expectSemicolon();
  while (ok() && token_.kind == Tok::Import)
    file_.decls.emplace_back(parseGenDecl(DeclKind::Import));
  while (ok() && token_.kind != Tok::Eof) {
    switch (token_.kind) {
      case Tok::Const:
        file_.decls.emplace_back(parseGenDecl(DeclKind::Const));
        break;
      case Tok::Var:
        file_.decls.emplace_back(parseGenDecl(DeclKind::Var));
        break;
      case Tok::Type:
        file_.decls.emplace_back(parseGenDecl(DeclKind::Type));
        break;
      case Tok::Func:
        file_.decls.emplace_back(parseFuncDecl());
        break;
      default:
        failExpected("declaration");
    }
  }
  // Go resolves identifiers even in a file with syntax errors, unless its parse gave up on
  // nesting.
  if (scopeFailure_ && !nestingExceeded_) {
    error_ = {};
    fail(scopeFailure_->pos, std::move(scopeFailure_->message));
  }
  return error_;
}

GenDecl Parser::parseGenDecl(DeclKind kind) {
  int outerScopes = typeParamScopes_;
  typeParamScopes_ = 0;
  GenDecl decl;
  decl.kind = kind;
  decl.pos = token_.pos;
  decl.doc = leadComment_;
  next();
  auto parseSpec = [&](const CommentGroup* doc, bool first) {
    switch (kind) {
      case DeclKind::Import:
        decl.imports.push_back(parseImportSpec(doc));
        break;
      case DeclKind::Const:
      case DeclKind::Var:
        decl.values.push_back(parseValueSpec(doc, kind, first));
        break;
      case DeclKind::Type:
        decl.types.push_back(parseTypeSpec(doc));
        break;
    }
  };
  if (token_.kind == Tok::LParen) {
    decl.grouped = true;
    next();
    for (bool first = true; ok() && token_.kind != Tok::RParen && token_.kind != Tok::Eof;
         first = false) {
      parseSpec(leadComment_, first);
    }
    expect(Tok::RParen);
    expectSemicolon();
  } else {
    parseSpec(nullptr, true);
  }
  scopeDepth_ -= typeParamScopes_;
  typeParamScopes_ = outerScopes;
  return decl;
}

ImportSpec Parser::parseImportSpec(const CommentGroup* doc) {
  ImportSpec spec;
  spec.doc = doc;
  if (token_.kind == Tok::Period) {
    spec.name = Ident{token_.text, token_.pos};
    next();
  } else if (token_.kind == Tok::Ident) {
    spec.name = parseIdent();
  }
  if (token_.kind == Tok::String) {
    if (!isValidImportPath(token_.text)) {
      fail(token_.pos, "invalid import path: " + std::string(token_.text));
    }
    spec.path = token_.text;
    next();
  } else {
    expect(Tok::String);
  }
  expectSemicolon();
  spec.comment = lineComment_;
  return spec;
}

ValueSpec Parser::parseValueSpec(const CommentGroup* doc, DeclKind kind, bool first) {
  ValueSpec spec;
  spec.doc = doc;
  Position pos = token_.pos;
  spec.names = parseIdentList();
  if (ok() && startsType()) spec.type = std::make_unique<Type>(parseType());
  if (ok() && token_.kind == Tok::Assign) {
    next();
    spec.values = parseInitialisers();
  }
  if (ok() && kind == DeclKind::Var && !spec.type && spec.values.empty()) {
    fail(pos, "missing variable type or initialization");
  }
  if (ok() && kind == DeclKind::Const && spec.values.empty() && (first || spec.type)) {
    fail(pos, "missing constant value");
  }
  expectSemicolon();
  spec.comment = lineComment_;
  return spec;
}

TypeSpec Parser::parseTypeSpec(const CommentGroup* doc) {
  TypeSpec spec;
  spec.doc = doc;
  spec.name = parseIdent();
  if (ok() && token_.kind == Tok::LBrack && tryTypeParameters(spec.typeParams)) {
    openScope(spec.name.pos);
    ++typeParamScopes_;
    if (token_.kind == Tok::Assign) {  // left to the type checker to refuse
      spec.alias = true;
      next();
    }
    spec.type = parseType();
  } else {
    if (token_.kind == Tok::Assign) {
      spec.alias = true;
      next();
    }
    spec.type = parseType();
  }
  expectSemicolon();
  spec.comment = lineComment_;
  return spec;
}

FuncDecl Parser::parseFuncDecl() {
  FuncDecl decl;
  decl.pos = token_.pos;
  Scope scope(*this, decl.pos);
  decl.doc = leadComment_;
  next();
  if (token_.kind == Tok::LParen) {
    decl.method = true;
    next();
    decl.receiver = parseParameters(Tok::RParen, false);
  }
  decl.name = parseIdent();
  if (ok() && token_.kind == Tok::LBrack) {
    Position opening = token_.pos;
    next();
    Position closing = token_.pos;
    decl.typeParams = parseParameters(Tok::RBrack, true);
    if (ok() && decl.typeParams.empty()) fail(closing, "empty type parameter list");
    if (ok() && decl.method) fail(opening, "method must have no type parameters");
  }
  decl.type = parseFuncSignature(decl.pos);
  if (ok() && token_.kind == Tok::LBrace) {
    decl.hasBody = true;
    parseBody();
    expectSemicolon();
  } else if (ok() && token_.kind == Tok::Semicolon) {
    next();
    if (token_.kind == Tok::LBrace) fail(token_.pos, "unexpected semicolon or newline before {");
  } else {
    expectSemicolon();
  }
  return decl;
}

// Initialiser expressions, kept as source text.
std::vector<std::string_view> Parser::parseInitialisers() {
  std::vector<std::string_view> values;
  bool old = inRhs_;
  inRhs_ = true;
  while (ok()) {
    std::uint32_t begin = token_.pos.offset;
    failLate(checkExpr(parseExpr()));
    values.push_back(spanFrom(begin));
    if (token_.kind != Tok::Comma) break;
    next();
  }
  inRhs_ = old;
  return values;
}

Position endOf(const Token& token) {
  Position end = token.pos;
  end.offset += static_cast<std::uint32_t>(token.text.size());
  std::size_t newline = token.text.rfind('\n');
  if (newline == std::string_view::npos) {
    end.column += static_cast<std::uint32_t>(token.text.size());
  } else {
    end.line += static_cast<std::uint32_t>(std::count(token.text.begin(), token.text.end(), '\n'));
    end.column = static_cast<std::uint32_t>(token.text.size() - newline);
  }
  return end;
}

}  // namespace detail

namespace {

// What a parse may use of its caller's stack: little enough for any thread's stack.
constexpr std::size_t kCallerStackBudget = std::size_t{256} << 10;
// A stack with room for the deepest nesting accepted, whatever the frames cost per level
// (sanitizers make them several times larger); reserved, not touched, until used.
constexpr std::size_t kLargeStack = std::size_t{2} << 30;
constexpr std::size_t kStackMargin = std::size_t{1} << 20;

errors::Error parseInto(File& file, std::size_t stackBudget, bool& ranOutOfStack) {
  detail::Parser parser(file, file.source->name, file.source->text, stackBudget);
  errors::Error err = parser.parseFile();
  ranOutOfStack = parser.ranOutOfStack();
  return err;
}

}  // namespace

errors::Result<File> parseFile(std::string filename, std::string source) {
  if (source.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return errors::New(filename + ": file too large");
  }
  File file;
  file.source =
      std::make_unique<const File::Source>(File::Source{std::move(filename), std::move(source)});
  bool ranOutOfStack = false;
  errors::Error err = parseInto(file, kCallerStackBudget, ranOutOfStack);
  if (ranOutOfStack) {
    File deep;
    deep.source = std::move(file.source);
    file = File{};
    if (auto started = detail::runOnLargeStack(kLargeStack, [&] {
          err = parseInto(deep, kLargeStack - kStackMargin, ranOutOfStack);
        })) {
      return started;
    }
    file = std::move(deep);
  }
  if (err) return err;
  return file;
}

}  // namespace gosource
