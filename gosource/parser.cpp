#include "gosource/parser.hpp"

#include <algorithm>
#include <limits>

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

Parser::Parser(File& file, std::string_view filename, std::string_view source)
    : file_(file), text_(source), lexer_(filename, source) {}

void Parser::fail(Position pos, std::string message) {
  if (error_) return;
  error_ = errors::New(pos.String() + ": " + message);
  token_ = Token{Tok::Eof, {}, pos};
}

// "expected X, found Y" at the current token, as Go words it.
void Parser::failExpected(std::string_view what) {
  std::string message = "expected " + std::string(what);
  if (token_.kind == Tok::Semicolon && token_.text == "\n") {
    message += ", found newline";
  } else if (isLiteral(token_.kind)) {
    message += ", found " + std::string(token_.text);
  } else {
    message += ", found '" + std::string(tokenName(token_.kind)) + "'";
  }
  fail(token_.pos, std::move(message));
}

void Parser::advance() {
  if (error_) return;
  token_ = lexer_.next();
  if (token_.kind == Tok::Eof && lexer_.error()) error_ = lexer_.error();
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

bool Parser::enter() {
  if (++depth_ > kMaxNesting) {
    fail(token_.pos, "exceeded max nesting depth");
    return false;
  }
  return true;
}

Parser::Snapshot Parser::snapshot() const {
  return Snapshot{lexer_, token_, previousEnd_, leadComment_, lineComment_, file_.comments.size(),
                  error_};
}

void Parser::restore(Snapshot saved) {
  lexer_ = std::move(saved.lexer);
  token_ = saved.token;
  previousEnd_ = saved.previousEnd;
  leadComment_ = saved.leadComment;
  lineComment_ = saved.lineComment;
  while (file_.comments.size() > saved.commentGroups) file_.comments.pop_back();
  error_ = std::move(saved.error);
}

errors::Error Parser::parseFile() {
  next();
  file_.doc = leadComment_;
  expect(Tok::Package);
  file_.packageName = parseIdent();
  if (ok() && file_.packageName.name == "_") {
    fail(file_.packageName.pos, "invalid package name _");
  }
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
  return error_;
}

GenDecl Parser::parseGenDecl(DeclKind kind) {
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
    spec.values = skipExpressionList();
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
  decl.doc = leadComment_;
  next();
  if (token_.kind == Tok::LParen) {
    decl.method = true;
    next();
    decl.receiver = parseParameters(Tok::RParen, false);
  }
  decl.name = parseIdent();
  if (ok() && token_.kind == Tok::LBrack) {
    next();
    decl.typeParams = parseParameters(Tok::RBrack, true);
    if (ok() && decl.typeParams.empty()) fail(decl.name.pos, "empty type parameter list");
  }
  decl.type = parseFuncSignature(decl.pos);
  if (ok() && token_.kind == Tok::LBrace) {
    decl.hasBody = true;
    skipBody();
  }
  expectSemicolon();
  return decl;
}

// Skips tokens up to one of `stops` outside any brackets and returns the source text skipped;
// brackets must balance on the way.
std::string_view Parser::skipBalanced(std::initializer_list<Tok> stops) {
  std::uint32_t begin = token_.pos.offset;
  std::uint32_t end = begin;
  brackets_.clear();
  auto expectedClosing = [&] {
    return brackets_.empty() ? std::string("expression") : quotedToken(brackets_.back());
  };
  while (ok()) {
    Tok kind = token_.kind;
    if (brackets_.empty() && std::find(stops.begin(), stops.end(), kind) != stops.end()) break;
    switch (kind) {
      case Tok::LParen:
        brackets_.push_back(Tok::RParen);
        break;
      case Tok::LBrack:
        brackets_.push_back(Tok::RBrack);
        break;
      case Tok::LBrace: {
        // Composite literal contents hold no stop: skipped without their tokens.
        const std::size_t outside = brackets_.size();
        brackets_.push_back(Tok::RBrace);
        token_ = lexer_.skipBracketed(brackets_, Lexer::Brackets::All);
        if (lexer_.error()) {
          error_ = lexer_.error();
          return {};
        }
        if (brackets_.size() > outside) {
          failExpected(expectedClosing());
          return {};
        }
        break;
      }
      case Tok::RParen:
      case Tok::RBrack:
      case Tok::RBrace:
        if (brackets_.empty() || brackets_.back() != kind) {
          failExpected(expectedClosing());
          return {};
        }
        brackets_.pop_back();
        break;
      case Tok::Eof:
        failExpected(expectedClosing());
        return {};
      default:
        break;
    }
    next();
    end = previousEnd_;
  }
  return span(text_, begin, end);
}

// Initialiser expressions: kept as text, split at the commas outside brackets.
std::vector<std::string_view> Parser::skipExpressionList() {
  std::vector<std::string_view> values;
  while (ok()) {
    Position pos = token_.pos;
    std::string_view value = skipBalanced({Tok::Comma, Tok::Semicolon, Tok::RParen, Tok::RBrace});
    if (ok() && value.empty()) {
      fail(pos, "expected expression");
      break;
    }
    values.push_back(value);
    if (token_.kind != Tok::Comma) break;
    next();
  }
  return values;
}

// A function body: from '{' to its matching '}', statements not parsed.
void Parser::skipBody() {
  brackets_.assign(1, Tok::RBrace);
  token_ = lexer_.skipBracketed(brackets_, Lexer::Brackets::Braces);
  if (token_.kind == Tok::Eof) {
    if (lexer_.error()) {
      error_ = lexer_.error();
    } else {
      failExpected("'}'");
    }
    return;
  }
  next();
}

}  // namespace detail

errors::Result<File> parseFile(std::string filename, std::string source) {
  if (source.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return errors::New(filename + ": file too large");
  }
  File file;
  file.source =
      std::make_unique<const File::Source>(File::Source{std::move(filename), std::move(source)});
  detail::Parser parser(file, file.source->name, file.source->text);
  if (auto err = parser.parseFile()) return err;
  return file;
}

}  // namespace gosource
