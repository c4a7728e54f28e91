// Expressions: operands, composite literals, function literals, primary, unary and binary
// expressions, with the checks Go's parser makes of them.
#include <algorithm>

#include "gosource/internal/parser.hpp"

namespace gosource::detail {
namespace {

// Builds an unparenthesized node: `kind` and `bare` agree, as do the two positions. They differ
// only for what parseOperand builds from `(x)`.
Expr leaf(ExprKind kind, Position pos) { return Expr{kind, kind, pos, pos, {}}; }

// Callers pass `bare`, so `([]int)` is judged as the type inside it. Ident, Selector, Index and
// Star count as expressions although they may also name types: the syntax alone cannot tell `*T`
// from a dereference. FuncType, KeyValue and the literal array, struct, map, channel and interface
// types fall to the default.
bool isExpression(ExprKind kind) {
  switch (kind) {
    case ExprKind::Ident:
    case ExprKind::BasicLit:
    case ExprKind::FuncLit:
    case ExprKind::CompositeLit:
    case ExprKind::Selector:
    case ExprKind::Index:
    case ExprKind::Slice:
    case ExprKind::TypeAssert:
    case ExprKind::TypeSwitchGuard:
    case ExprKind::Call:
    case ExprKind::Star:
    case ExprKind::Unary:
    case ExprKind::Binary:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Ends at the last consumed token, not at token_, so blanks before the next token stay out: for
// `[N*2 ]int` the length text is `N*2`.
std::string_view Parser::spanFrom(std::uint32_t begin) const {
  return span(text_, begin, previousEnd_);
}

// A type where an expression is due is reported once the parse after it is done.
std::optional<LateFailure> Parser::checkExpr(const Expr& x) {
  if (isExpression(x.bare)) return std::nullopt;
  std::string message = "expected expression";
  // With token_ still standing at the start of `x`, nothing of it was consumed, so the failure is
  // raised here and the caller gets nothing to report later.
  if (x.pos.offset == token_.pos.offset) {
    failExpectedAt(x.pos, "expression");
    return std::nullopt;
  }
  return LateFailure{x.pos, std::move(message)};
}

// The looser check, for places where a type is legal too. Only `[...]T` is refused, because its
// length has to come from the elements of a composite literal. The failure points at the dots
// through `detail`, which parseOperand carries out of parentheses.
void Parser::checkExprOrType(const Expr& x) {
  if (x.bare == ExprKind::EllipsisArrayType) {
    fail(x.detail, "expected array length, found '...'");
  }
}

Expr Parser::parseExpr() { return parseBinaryExpr(1); }

// Sets inRhs_ so that parseBinaryExpr reads '=' as a mistaken '=='. The old value is put back
// because calls nest: an index inside the left side of an assignment must not leave the flag set
// for the '=' that follows.
Expr Parser::parseRhs() {
  bool old = inRhs_;
  inRhs_ = true;
  Expr x = parseExpr();
  failLate(checkExpr(x));
  inRhs_ = old;
  return x;
}

Expr Parser::parseRhsOrType() {
  bool old = inRhs_;
  inRhs_ = true;
  Expr x = parseExpr();
  checkExprOrType(x);
  inRhs_ = old;
  return x;
}

// Go's parser counts a level for every operator of a chain, as it builds one node per operator.
Expr Parser::parseBinaryExpr(int lowest) {
  Expr x = parseUnaryExpr();
  int levels = 0;
  for (;;) {
    // A failed enter() leaves before the count goes up, so leave(levels) returns exactly the
    // levels that were taken.
    if (!enter()) break;
    ++levels;
    Tok op = token_.kind;
    // Only `op` changes, not the token, so expect(op) below fails at the '=' and asks for '=='.
    if (inRhs_ && op == Tok::Assign) op = Tok::Eql;
    int prec = binaryPrecedence(op);
    if (prec < lowest) break;
    if (!expect(op)) break;
    // The left operand is judged before `x` is overwritten, but its failure is raised only once
    // the right operand has been read.
    auto late = checkExpr(x);
    // One level higher makes chains group to the left: in `a - b - c` the inner call returns `b`
    // at the second '-', and the loop then joins `a - b` with `c`.
    Expr y = parseBinaryExpr(prec + 1);
    failLate(std::move(late));
    failLate(checkExpr(y));
    x = Expr{ExprKind::Binary, ExprKind::Binary, x.pos, x.pos, {}};
  }
  leave(levels);
  return x;
}

Expr Parser::parseUnaryExpr() {
  if (!enter()) return {};
  Expr x;
  Position pos = token_.pos;
  switch (token_.kind) {
    case Tok::Add:
    case Tok::Sub:
    case Tok::Not:
    case Tok::Xor:
    case Tok::And:
    case Tok::Tilde:
      next();
      failLate(checkExpr(parseUnaryExpr()));
      x = leaf(ExprKind::Unary, pos);
      break;
    case Tok::Arrow:
      next();
      if (token_.kind == Tok::Chan) {
        // `<-chan T` in an expression: the arrow belongs to the channel type.
        Expr type = parseUnaryExpr();
        // Any suffix after the type changes the kind: `<-chan int(c)` comes back as a Call, so it
        // is a receive from the converted channel and not a channel type.
        if (type.kind == ExprKind::ChanType) {
          x = type;
          x.pos = x.barePos = pos;
          break;
        }
        failLate(checkExpr(type));
      } else {
        failLate(checkExpr(parseUnaryExpr()));
      }
      x = leaf(ExprKind::Unary, pos);
      break;
    case Tok::Mul:
      next();
      // The operand may be a type, as in the conversion `(*[]int)(p)`.
      checkExprOrType(parseUnaryExpr());
      x = leaf(ExprKind::Star, pos);
      break;
    default:
      x = parsePrimaryExpr();
  }
  leave();
  return x;
}

// Reads an operand, then folds each suffix into `x` from left to right, keeping the operand's
// start as the position: `a.b[0](c)` becomes Selector, Index, then Call, all placed at `a`.
Expr Parser::parsePrimaryExpr() {
  Expr x = parseOperand();
  int levels = 0;
  for (;;) {
    if (!enter()) break;
    ++levels;
    if (token_.kind == Tok::Period) {
      next();
      if (token_.kind == Tok::Ident) {
        // A type may stand before a selector, as in the method expression `(*T).Method`, whereas a
        // type assertion below needs a value.
        checkExprOrType(x);
        next();
        x = Expr{ExprKind::Selector, ExprKind::Selector, x.pos, x.pos, {}};
      } else if (token_.kind == Tok::LParen) {
        failLate(checkExpr(x));
        next();
        ExprKind kind = ExprKind::TypeAssert;
        if (token_.kind == Tok::Type) {
          kind = ExprKind::TypeSwitchGuard;
          next();
        } else {
          parseType();
        }
        expect(Tok::RParen);
        x = Expr{kind, kind, x.pos, x.pos, {}};
      } else {
        failExpected("selector or type assertion");
      }
    } else if (token_.kind == Tok::LBrack) {
      failLate(checkExpr(x));
      x = parseIndexOrSlice(x);
    } else if (token_.kind == Tok::LParen) {
      checkExprOrType(x);
      x = parseCall(x);
    } else if (token_.kind == Tok::LBrace) {
      // A composite literal, or the block of a control clause after its header.
      switch (x.bare) {
        case ExprKind::Ident:
        case ExprKind::Selector:
        case ExprKind::Index:
          // A negative level means a control clause header is being read, where `if x == T {`
          // opens the block. Parentheses, brackets and argument lists raise the level, so from -1
          // `if x == (T{}) {` reads the literal.
          if (exprLev_ < 0) goto done;
          break;
        // These types cannot end a header's expression, so the brace belongs to a literal at
        // whatever level.
        case ExprKind::ArrayType:
        case ExprKind::EllipsisArrayType:
        case ExprKind::StructType:
        case ExprKind::MapType:
          break;
        default:
          // A plain break would only leave the switch and keep the loop running.
          goto done;
      }
      // The switch looked at `bare`, so `(T){}` gets this far and is refused here.
      if (x.kind == ExprKind::Paren) {
        fail(x.barePos, "cannot parenthesize type in composite literal");
      }
      x = parseLiteralValue(x);
    } else {
      break;
    }
  }
done:
  leave(levels);
  return x;
}

Expr Parser::parseOperand() {
  Position pos = token_.pos;
  switch (token_.kind) {
    case Tok::Ident:
      next();
      return leaf(ExprKind::Ident, pos);
    case Tok::Int:
    case Tok::Float:
    case Tok::Imag:
    case Tok::Char:
    case Tok::String:
      next();
      return leaf(ExprKind::BasicLit, pos);
    case Tok::LParen: {
      next();
      ++exprLev_;
      Expr inner = parseRhsOrType();
      --exprLev_;
      expect(Tok::RParen);
      // `bare`, `barePos` and `detail` come from the inner expression, so nested parentheses stay
      // transparent to the checks.
      return Expr{ExprKind::Paren, inner.bare, pos, inner.barePos, inner.detail};
    }
    case Tok::Func:
      return parseFuncTypeOrLit();
    case Tok::LBrack:
    case Tok::Struct:
    case Tok::Map:
    case Tok::Chan:
    case Tok::Interface:
      return parseTypeOperand();
    default:
      failExpected("operand");
      // An Ident passes checkExpr, so the missing operand is not reported a second time as a
      // non-expression.
      return leaf(ExprKind::Ident, pos);
  }
}

// A type written where an operand is due: the type of a composite literal or a conversion.
Expr Parser::parseTypeOperand() {
  Position pos = token_.pos;
  Type type = parseType();
  // ArrayType stands for slices and arrays of explicit length alike; the cases below replace it
  // for other types.
  Expr x = leaf(ExprKind::ArrayType, pos);
  switch (type.kind) {
    case TypeKind::Array:
      if (type.length == "...") {
        x.kind = x.bare = ExprKind::EllipsisArrayType;
        x.detail = pos;
        // `type.length` is a view into text_, so the pointer difference is the offset of the dots.
        // For `[...]int` at offset 40 and column 5 they are at offset 41, column 6.
        x.detail.offset = static_cast<std::uint32_t>(type.length.data() - text_.data());
        x.detail.column += x.detail.offset - pos.offset;
      }
      break;
    case TypeKind::Struct:
      x.kind = x.bare = ExprKind::StructType;
      break;
    case TypeKind::Map:
      x.kind = x.bare = ExprKind::MapType;
      break;
    case TypeKind::Chan:
      x.kind = x.bare = ExprKind::ChanType;
      break;
    case TypeKind::Interface:
      x.kind = x.bare = ExprKind::InterfaceType;
      break;
    default:
      break;
  }
  return x;
}

Expr Parser::parseFuncTypeOrLit() {
  Position pos = token_.pos;
  // Declared before the signature and alive until return, so parameters and body share this scope.
  Scope scope(*this, pos);
  next();
  parseFuncSignature(pos);
  // Without a body this is a type, usable in a conversion or as an argument but rejected by
  // checkExpr as a value.
  if (token_.kind != Tok::LBrace) return leaf(ExprKind::FuncType, pos);
  ++exprLev_;
  parseBody();
  --exprLev_;
  return leaf(ExprKind::FuncLit, pos);
}

// Covers indexing, slicing and type arguments, told apart by the token after the first entry. That
// entry may therefore be a type, while those after a colon must be expressions.
Expr Parser::parseIndexOrSlice(Expr x) {
  next();  // '['
  if (token_.kind == Tok::RBrack) {
    failExpected("operand");
    return x;
  }
  ++exprLev_;
  Position colons[2];
  bool present[3] = {false, false, false};
  int ncolons = 0;
  if (token_.kind != Tok::Colon) {
    parseRhsOrType();
    present[0] = true;
  }
  if (token_.kind == Tok::Colon) {
    while (token_.kind == Tok::Colon && ncolons < 2) {
      // ncolons goes up before the index is read, so present[n] belongs to the index after the nth
      // colon. `a[::3]` sets only present[2] and fails at the first colon; a third colon is left
      // for expect(Tok::RBrack) to reject.
      colons[ncolons++] = token_.pos;
      next();
      if (token_.kind != Tok::Colon && token_.kind != Tok::RBrack && token_.kind != Tok::Eof) {
        parseRhs();
        present[ncolons] = true;
      }
    }
  } else if (token_.kind == Tok::Comma) {
    while (token_.kind == Tok::Comma) {
      next();
      if (token_.kind != Tok::RBrack && token_.kind != Tok::Eof) parseType();
    }
  }
  --exprLev_;
  expect(Tok::RBrack);
  if (ncolons == 0) return Expr{ExprKind::Index, ExprKind::Index, x.pos, x.pos, {}};
  if (ncolons == 2) {
    if (!present[1]) fail(colons[0], "2nd index required in 3-index slice");
    if (!present[2]) fail(colons[1], "3rd index required in 3-index slice");
  }
  return Expr{ExprKind::Slice, ExprKind::Slice, x.pos, x.pos, {}};
}

Expr Parser::parseCall(Expr x) {
  next();  // '('
  ++exprLev_;
  bool ellipsis = false;
  // `...` ends the list after at most one more comma: `f(a...,)` is accepted, while in `f(a...,
  // b)` the closing parenthesis is missed at `b`.
  while (ok() && token_.kind != Tok::RParen && token_.kind != Tok::Eof && !ellipsis) {
    parseRhsOrType();  // built-in functions take types: make(T, n)
    if (token_.kind == Tok::Ellipsis) {
      ellipsis = true;
      next();
    }
    if (!atComma("argument list", Tok::RParen)) break;
    next();
  }
  --exprLev_;
  expectClosing(Tok::RParen, "argument list");
  return Expr{ExprKind::Call, ExprKind::Call, x.pos, x.pos, {}};
}

Expr Parser::parseLiteralValue(Expr type) {
  // Nested braces such as `{{{1}}}` recurse through parseElement and parseValue without passing
  // enter(), so the depth is checked here.
  if (!roomOnStack()) return type;
  next();  // '{'
  ++exprLev_;
  while (ok() && token_.kind != Tok::RBrace && token_.kind != Tok::Eof) {
    parseElement();
    if (!atComma("composite literal", Tok::RBrace)) break;
    next();
  }
  --exprLev_;
  expectClosing(Tok::RBrace, "composite literal");
  return Expr{ExprKind::CompositeLit, ExprKind::CompositeLit, type.pos, type.pos, {}};
}

Expr Parser::parseElement() {
  Expr x = parseValue();
  if (token_.kind == Tok::Colon) {
    next();
    parseValue();
    x = Expr{ExprKind::KeyValue, ExprKind::KeyValue, x.pos, x.pos, {}};
  }
  return x;
}

Expr Parser::parseValue() {
  // An element with its type left out, as in `[][]int{{1}, {2}}`; the leaf only supplies the
  // position. Keys come through here too, so they may be braced as well.
  if (token_.kind == Tok::LBrace)
    return parseLiteralValue(leaf(ExprKind::CompositeLit, token_.pos));
  Expr x = parseExpr();
  failLate(checkExpr(x));
  return x;
}

// `rhs` is false where a '=' may follow the list, so that `a, b = 1, 2` stops there. For `a, b[0],
// c` the result has count 3, `a` first, `c` last and firstNonIdent at `b`; since `kind` is tested,
// `(a)` also counts as no identifier.
Parser::ExprList Parser::parseList(bool rhs) {
  bool old = inRhs_;
  inRhs_ = rhs;
  ExprList list;
  for (;;) {
    Expr x = parseExpr();
    failLate(checkExpr(x));
    if (list.count++ == 0) list.first = x;
    if (x.kind != ExprKind::Ident && !list.firstNonIdent) list.firstNonIdent = x.pos;
    list.last = x;
    if (!ok() || token_.kind != Tok::Comma) break;
    next();
  }
  inRhs_ = old;
  return list;
}

}  // namespace gosource::detail
