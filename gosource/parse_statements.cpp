// Function bodies: blocks and every kind of statement, checked as Go's parser checks them.
#include "gosource/internal/parser.hpp"

namespace gosource::detail {
namespace {

// Includes ':=' along with '=' and the compound forms; parseSimpleStmt tells them apart by the
// token.
bool isAssignment(Tok kind) {
  switch (kind) {
    case Tok::Define:
    case Tok::Assign:
    case Tok::AddAssign:
    case Tok::SubAssign:
    case Tok::MulAssign:
    case Tok::QuoAssign:
    case Tok::RemAssign:
    case Tok::AndAssign:
    case Tok::OrAssign:
    case Tok::XorAssign:
    case Tok::ShlAssign:
    case Tok::ShrAssign:
    case Tok::AndNotAssign:
      return true;
    default:
      return false;
  }
}

// The tokens that may begin an expression statement, an assignment, a send or a label. '~' is not
// among them although parseUnaryExpr takes it, so parseStmt refuses it.
bool startsSimpleStmt(Tok kind) {
  switch (kind) {
    case Tok::Ident:
    case Tok::Int:
    case Tok::Float:
    case Tok::Imag:
    case Tok::Char:
    case Tok::String:
    case Tok::Func:
    case Tok::LParen:
    case Tok::LBrack:
    case Tok::Struct:
    case Tok::Map:
    case Tok::Chan:
    case Tok::Interface:
    case Tok::Add:
    case Tok::Sub:
    case Tok::Mul:
    case Tok::And:
    case Tok::Xor:
    case Tok::Arrow:
    case Tok::Not:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Opens no scope itself: a caller that already holds one, such as a function literal with its
// parameters, shares it with the body.
void Parser::parseBody() {
  if (!expect(Tok::LBrace)) return;
  parseStmtList();
  expect(Tok::RBrace);
}

void Parser::parseBlockStmt() {
  Scope scope(*this, token_.pos);
  parseBody();
}

// Also stops at case and default, which is how a clause's body ends where the next clause begins.
// In a plain block such a token then fails parseBody's expect of '}'.
void Parser::parseStmtList() {
  while (ok() && token_.kind != Tok::Case && token_.kind != Tok::Default &&
         token_.kind != Tok::RBrace && token_.kind != Tok::Eof) {
    parseStmt();
  }
}

void Parser::parseStmt() {
  // Every return to the caller past this point goes through leave at the end, so the cases break
  // instead of returning.
  if (!enter()) return;
  switch (token_.kind) {
    case Tok::Const:
      parseGenDecl(DeclKind::Const);
      break;
    case Tok::Type:
      parseGenDecl(DeclKind::Type);
      break;
    case Tok::Var:
      parseGenDecl(DeclKind::Var);
      break;
    case Tok::Go:
      parseCallStmt("go");
      break;
    case Tok::Defer:
      parseCallStmt("defer");
      break;
    case Tok::Return:
      parseReturnStmt();
      break;
    case Tok::Break:
    case Tok::Continue:
    case Tok::Goto:
    case Tok::Fallthrough:
      parseBranchStmt();
      break;
    case Tok::LBrace:
      parseBlockStmt();
      expectSemicolon();
      break;
    case Tok::If:
      parseIfStmt();
      break;
    case Tok::Switch:
      parseSwitchStmt();
      break;
    case Tok::Select:
      parseSelectStmt();
      break;
    case Tok::For:
      parseForStmt();
      break;
    case Tok::Semicolon:
      next();
      break;
    // parseStmtList stops before '}', so this is reached through a label that ends a block, as in
    // { L: }. The brace is left for parseBody.
    case Tok::RBrace:
      break;  // a semicolon may be left out before '}'
    default:
      if (startsSimpleStmt(token_.kind)) {
        // A labeled statement has read the statement after its label already.
        if (parseSimpleStmt(SimpleMode::LabelOk).kind != StmtKind::Labeled) expectSemicolon();
      } else {
        failExpected("statement");
      }
  }
  leave();
}

// Parses an expression list first and lets the next token decide what it was the start of. The
// semicolon is left to the caller, because control clauses end the statement with '{' instead.
// `mode` tells whether a label or a range clause is acceptable here.
Stmt Parser::parseSimpleStmt(SimpleMode mode) {
  Stmt s;
  s.pos = token_.pos;
  ExprList lhs = parseList(false);
  if (!ok()) return s;
  if (isAssignment(token_.kind)) {
    Tok op = token_.kind;
    s.kind = op == Tok::Define ? StmtKind::Define : StmtKind::Assign;
    s.tokPos = token_.pos;
    s.lhs = lhs.count;
    s.lastLhs = lhs.last.pos;
    std::optional<LateFailure> late;
    // Found before the right side is parsed, reported after it. For a, b.c := f() the position is
    // that of b.c.
    if (op == Tok::Define && lhs.firstNonIdent) {
      late = LateFailure{*lhs.firstNonIdent, "expected identifier on left side of :="};
    }
    next();
    // Only '=' and ':=' can introduce a range clause; after '+=' the word range goes to parseList,
    // which has no operand for it.
    if (mode == SimpleMode::RangeOk && token_.kind == Tok::Range &&
        (op == Tok::Define || op == Tok::Assign)) {
      next();
      parseRhs();
      s.kind = StmtKind::Range;
    } else {
      ExprList rhs = parseList(true);
      // Marks v := x.(type) and v = x.(type) with one expression on each side; the switch parser
      // rejects the '=' form.
      s.typeSwitchGuard =
          lhs.count == 1 && rhs.count == 1 && rhs.first.kind == ExprKind::TypeSwitchGuard;
    }
    failLate(std::move(late));
    return s;
  }
  // Only assignments, handled above, may have several expressions on the left.
  if (lhs.count > 1) {
    failExpectedAt(lhs.first.pos, "1 expression");
    return s;
  }
  switch (token_.kind) {
    case Tok::Colon: {
      Position colon = token_.pos;
      next();
      // The label must be a plain name. Its statement is parsed right here, semicolon included, so
      // L: x++ is complete on return.
      if (mode == SimpleMode::LabelOk && lhs.first.kind == ExprKind::Ident) {
        s.kind = StmtKind::Labeled;
        parseStmt();
      } else {
        fail(colon, "illegal label declaration");
      }
      break;
    }
    case Tok::Arrow:
      next();
      parseRhs();
      s.kind = StmtKind::Send;
      break;
    case Tok::Inc:
    case Tok::Dec:
      next();
      s.kind = StmtKind::IncDec;
      break;
    default:
      s.kind = StmtKind::Expr;
      // x is filled in for expression statements only, so read it after checking the kind, as
      // makeExpr does.
      s.x = lhs.first;
      s.typeSwitchGuard = lhs.first.kind == ExprKind::TypeSwitchGuard;
  }
  return s;
}

// The condition or tag of a control clause, which must be an expression.
std::optional<LateFailure> Parser::makeExpr(const std::optional<Stmt>& s, std::string_view want) {
  // A clause without a condition, such as `for {`, has nothing to check. For `if x := f() {` the
  // statement is a Define, which yields "expected boolean expression, found assignment" and the
  // hint about parentheses.
  if (!s) return std::nullopt;
  if (s->kind == StmtKind::Expr) return checkExpr(s->x);
  std::string found = s->kind == StmtKind::Assign || s->kind == StmtKind::Define
                          ? "assignment"
                          : "simple statement";
  return LateFailure{s->pos, "expected " + std::string(want) + ", found " + found +
                                 " (missing parentheses around composite literal?)"};
}

void Parser::parseCallStmt(std::string_view callType) {
  next();                        // go or defer
  Expr call = parseRhsOrType();  // a conversion may start with a type: (T)(x)
  // Looks at kind and not bare, so `go (f())` is refused: the call is inside a Paren. The position
  // is the end of the last token read, where the call's arguments are missing.
  if (ok() && call.kind != ExprKind::Call) {
    fail(endOf(previous_), "function must be invoked in " + std::string(callType) + " statement");
  }
  expectSemicolon();
}

void Parser::parseReturnStmt() {
  next();
  // A bare return ends at a semicolon or directly at the closing brace, as in { return }.
  if (token_.kind != Tok::Semicolon && token_.kind != Tok::RBrace) parseList(true);
  expectSemicolon();
}

void Parser::parseBranchStmt() {
  Tok kind = token_.kind;
  next();
  // break, continue and goto may be followed by a label; after fallthrough a name is left unread
  // and fails the semicolon check.
  if (kind != Tok::Fallthrough && token_.kind == Tok::Ident) next();
  expectSemicolon();
}

void Parser::parseIfStmt() {
  // Counted as a level because else-if chains recurse directly into this method without passing
  // parseStmt.
  if (!enter()) return;
  // Lives until the end of the whole statement, so a variable from the header is in scope in every
  // later else branch too, whose scopes nest inside this one.
  Scope scope(*this, token_.pos);
  next();  // if
  parseIfHeader();
  parseBlockStmt();
  if (token_.kind == Tok::Else) {
    next();
    if (token_.kind == Tok::If) {
      // The nested if reads the closing semicolon itself, which is why only the block branch below
      // asks for one.
      parseIfStmt();
    } else if (token_.kind == Tok::LBrace) {
      parseBlockStmt();
      expectSemicolon();
    } else {
      failExpected("if statement or block");
    }
  } else {
    expectSemicolon();
  }
  leave();
}

// Reads `cond` or `init; cond`, leaving the '{' unread. A first statement counts as the init only
// once a semicolon follows; if '{' comes next, it was the condition.
void Parser::parseIfHeader() {
  if (token_.kind == Tok::LBrace) {
    fail(token_.pos, "missing condition in if statement");
    return;
  }
  int outer = exprLev_;
  // Makes parsePrimaryExpr take a '{' after a name as the start of the block; the old value is
  // restored at the end, since this if may sit inside a function literal within another
  // expression.
  exprLev_ = -1;
  std::optional<Stmt> init;
  if (token_.kind != Tok::Semicolon) {
    if (token_.kind == Tok::Var) {
      next();
      fail(token_.pos, "var declaration not allowed in 'IF' initializer");
      return;
    }
    init = parseSimpleStmt(SimpleMode::Basic);
  }
  std::optional<Stmt> cond;
  Token semi;
  bool haveSemi = false;
  if (token_.kind != Tok::LBrace) {
    if (token_.kind == Tok::Semicolon) {
      semi = token_;
      haveSemi = true;
      next();
    } else {
      expect(Tok::Semicolon);
    }
    if (token_.kind != Tok::LBrace) cond = parseSimpleStmt(SimpleMode::Basic);
  } else {
    cond = init;
  }
  if (cond) {
    failLate(makeExpr(cond, "boolean expression"));
  } else if (haveSemi) {
    // A semicolon whose text is a newline was inserted at a line end. With `if x` and the '{' on
    // the next line, x has become the init statement, so the message names the newline rather than
    // a missing condition.
    fail(semi.pos, semi.text == "\n" ? "unexpected newline, expecting { after if clause"
                                     : "missing condition in if statement");
  }
  exprLev_ = outer;
}

void Parser::parseSwitchStmt() {
  Position pos = token_.pos;
  next();  // switch
  std::optional<Stmt> tag;
  bool init = false;
  if (token_.kind != Tok::LBrace) {
    int outer = exprLev_;
    exprLev_ = -1;
    if (token_.kind != Tok::Semicolon) tag = parseSimpleStmt(SimpleMode::Basic);
    if (token_.kind == Tok::Semicolon) {
      next();
      // What was read as the tag turns out to be the init statement. `switch x := f(); x {` leaves
      // init true and the tag x, while `switch ; x {` leaves init false.
      init = tag.has_value();
      tag.reset();
      if (token_.kind != Tok::LBrace) tag = parseSimpleStmt(SimpleMode::Basic);
    }
    exprLev_ = outer;
  }
  bool typeSwitch = false;
  // A guard assigned with '=' is reported but still treated as a type switch, so its cases are
  // parsed as types.
  if (tag && tag->typeSwitchGuard) {
    if (tag->kind == StmtKind::Assign) {
      fail(tag->tokPos, "expected ':=', found '='");
    }
    typeSwitch = tag->kind == StmtKind::Expr || tag->kind == StmtKind::Assign ||
                 tag->kind == StmtKind::Define;
  }
  std::optional<LateFailure> late;
  // Run while token_ is still at the brace, since checkExpr compares against it; the result is
  // reported after the body.
  if (!typeSwitch) late = makeExpr(tag, "switch expression");
  // An expression switch opens its scope, and one more for a tag after an init statement; a
  // type switch one for its init statement and one for its guard.
  std::optional<Scope> outerScope, innerScope;
  if (!typeSwitch || init) outerScope.emplace(*this, pos);
  // A type switch implies that tag holds a value, so the dereference is sound in both cases.
  if (typeSwitch || (init && tag)) innerScope.emplace(*this, tag->pos);
  expect(Tok::LBrace);
  while (ok() && (token_.kind == Tok::Case || token_.kind == Tok::Default)) {
    parseCaseClause(typeSwitch);
  }
  expect(Tok::RBrace);
  expectSemicolon();
  failLate(std::move(late));
}

// The list after case holds types in a type switch and expressions otherwise, and the two need
// different parsers: a type such as []int is no expression to parseList.
void Parser::parseCaseClause(bool typeSwitch) {
  Position pos = token_.pos;
  if (token_.kind == Tok::Case) {
    next();
    if (typeSwitch) {
      parseType();
      while (ok() && token_.kind == Tok::Comma) {
        next();
        parseType();
      }
    } else {
      parseList(true);
    }
  } else {
    next();  // default
  }
  // Opened after the case list, so scopes of function literals in the list do not nest in the
  // clause, but placed at the keyword's position.
  Scope scope(*this, pos);
  expect(Tok::Colon);
  parseStmtList();
}

void Parser::parseSelectStmt() {
  next();  // select
  expect(Tok::LBrace);
  while (ok() && (token_.kind == Tok::Case || token_.kind == Tok::Default)) parseCommClause();
  expect(Tok::RBrace);
  expectSemicolon();
}

// The scope opens before the communication is read, unlike in parseCaseClause, because case v :=
// <-c declares v for the clause's body.
void Parser::parseCommClause() {
  Scope scope(*this, token_.pos);
  if (token_.kind == Tok::Case) {
    next();
    // Parsed as a left-hand side first, since v, ok may still turn out to be followed by '=' or
    // ':='. A lone receive such as <-c is complete with this list.
    ExprList lhs = parseList(false);
    if (!ok()) return;
    if (token_.kind == Tok::Arrow) {
      if (lhs.count > 1) {
        failExpectedAt(lhs.first.pos, "1 expression");
        return;
      }
      next();
      parseRhs();
    } else if (token_.kind == Tok::Assign || token_.kind == Tok::Define) {
      // A receive yields a value and at most the flag that tells whether it was sent, so a third
      // name is refused.
      if (lhs.count > 2) {
        failExpectedAt(lhs.first.pos, "1 or 2 expressions");
        return;
      }
      std::optional<LateFailure> late;
      if (token_.kind == Tok::Define && lhs.firstNonIdent) {
        late = LateFailure{*lhs.firstNonIdent, "expected identifier on left side of :="};
      }
      next();
      parseRhs();
      failLate(std::move(late));
    } else if (lhs.count > 1) {
      failExpectedAt(lhs.first.pos, "1 expression");
      return;
    }
  } else {
    expect(Tok::Default);
  }
  expect(Tok::Colon);
  parseStmtList();
}

// Tells the forms apart by what follows: range at once, a simple statement that turns out to be a
// range clause, a semicolon for the three-part form, or '{' after a lone condition or nothing.
void Parser::parseForStmt() {
  Scope scope(*this, token_.pos);
  next();  // for
  std::optional<Stmt> cond;
  bool isRange = false;
  std::size_t rangeLhs = 0;
  Position lastLhs;
  if (token_.kind != Tok::LBrace) {
    int outer = exprLev_;
    exprLev_ = -1;
    if (token_.kind == Tok::Range) {
      next();
      parseRhs();
      isRange = true;
    } else if (token_.kind != Tok::Semicolon) {
      cond = parseSimpleStmt(SimpleMode::RangeOk);
      if (cond->kind == StmtKind::Range) {
        isRange = true;
        rangeLhs = cond->lhs;
        lastLhs = cond->lastLhs;
        // The clause is already checked by its own rules; rangeLhs and lastLhs are all that is
        // needed from it.
        cond.reset();
      }
    }
    if (!isRange && token_.kind == Tok::Semicolon) {
      next();
      // The statement just read was the init part, so it must not be checked as a condition. In
      // `for i := 0; i < 3; i++ {` cond ends up as i < 3 and the post statement is parsed without
      // being kept.
      cond.reset();
      if (token_.kind != Tok::Semicolon) cond = parseSimpleStmt(SimpleMode::Basic);
      expectSemicolon();
      if (token_.kind != Tok::LBrace) parseSimpleStmt(SimpleMode::Basic);
    }
    exprLev_ = outer;
  }
  std::optional<LateFailure> late;
  // `for a, b, c := range m` has three on the left and is reported at c, the last one, once the
  // body has been parsed.
  if (isRange && rangeLhs > 2) {
    late = LateFailure{lastLhs, "expected at most 2 expressions"};
  } else if (!isRange) {
    late = makeExpr(cond, "boolean or range expression");
  }
  parseBlockStmt();
  expectSemicolon();
  failLate(std::move(late));
}

}  // namespace gosource::detail
