// Type expressions, struct fields, interface elements and parameter lists.
#include <algorithm>

#include "gosource/internal/parser.hpp"

namespace gosource::detail {
namespace {

Type nameType(const Ident& ident) {
  Type type;
  type.kind = TypeKind::Name;
  type.pos = ident.pos;
  type.name = ident.name;
  return type;
}

Type wrap(TypeKind kind, Position pos, Type elem) {
  Type type;
  type.kind = kind;
  type.pos = pos;
  type.elem = std::make_unique<Type>(std::move(elem));
  return type;
}

// Whether `type` can only be a type, never an expression; decides `[P *C]` between an array
// length and a type parameter, as Go does.
bool isTypeElement(const Type& type) {
  switch (type.kind) {
    case TypeKind::Array:
    case TypeKind::Slice:
    case TypeKind::Struct:
    case TypeKind::Func:
    case TypeKind::Interface:
    case TypeKind::Map:
    case TypeKind::Chan:
    case TypeKind::Tilde:
      return true;
    case TypeKind::Union:
      return std::any_of(type.args.begin(), type.args.end(), isTypeElement);
    case TypeKind::Paren:
      return isTypeElement(*type.elem);
    default:
      return false;
  }
}

}  // namespace

bool Parser::startsType() const {
  switch (token_.kind) {
    case Tok::Ident:
    case Tok::LBrack:
    case Tok::Struct:
    case Tok::Mul:
    case Tok::Func:
    case Tok::Interface:
    case Tok::Map:
    case Tok::Chan:
    case Tok::Arrow:
    case Tok::LParen:
      return true;
    default:
      return false;
  }
}

Type Parser::parseType() {
  if (!enter()) return {};
  Type type;
  Position pos = token_.pos;
  switch (token_.kind) {
    case Tok::Ident:
      type = parseTypeName();
      if (ok() && token_.kind == Tok::LBrack) type = parseInstance(std::move(type));
      break;
    case Tok::LBrack:
      type = parseArrayOrSlice();
      break;
    case Tok::Struct:
      type = parseStruct();
      break;
    case Tok::Mul:
      next();
      type = wrap(TypeKind::Pointer, pos, parseType());
      break;
    case Tok::Func: {
      Scope scope(*this, pos);
      next();
      type = parseFuncSignature(pos);
      break;
    }
    case Tok::Interface:
      type = parseInterface();
      break;
    case Tok::Map:
      type = parseMap();
      break;
    case Tok::Chan:
    case Tok::Arrow:
      type = parseChan();
      break;
    case Tok::LParen:
      next();
      type = wrap(TypeKind::Paren, pos, parseType());
      expect(Tok::RParen);
      break;
    default:
      failExpected("type");
  }
  leave();
  return type;
}

Type Parser::parseTypeName() {
  Type type = nameType(parseIdent());
  if (ok() && token_.kind == Tok::Period) {
    next();
    type.qualifier = type.name;
    type.name = parseIdent().name;
  }
  return type;
}

Type Parser::parseInstance(Type base) {
  Position pos = base.pos;
  Type type = wrap(TypeKind::Instance, pos, std::move(base));
  next();  // '['
  while (ok() && token_.kind != Tok::RBrack && token_.kind != Tok::Eof) {
    type.args.push_back(parseType());
    if (!atComma("type argument list", Tok::RBrack)) break;
    next();
  }
  Position closing = token_.pos;
  expectClosing(Tok::RBrack, "type argument list");
  if (ok() && type.args.empty()) failExpectedAt(closing, "type argument list");
  return type;
}

Type Parser::parseArrayOrSlice() {
  Position pos = token_.pos;
  next();  // '['
  if (token_.kind == Tok::RBrack) {
    next();
    return wrap(TypeKind::Slice, pos, parseType());
  }
  std::string_view length;
  ++exprLev_;
  if (token_.kind == Tok::Ellipsis) {
    length = token_.text;
    next();
  } else {
    std::uint32_t begin = token_.pos.offset;
    parseRhs();
    length = spanFrom(begin);
  }
  --exprLev_;
  if (token_.kind == Tok::Comma) fail(token_.pos, "unexpected comma; expecting ]");
  expect(Tok::RBrack);
  Type type = wrap(TypeKind::Array, pos, parseType());
  type.length = length;
  return type;
}

Type Parser::parseStruct() {
  Type type;
  type.kind = TypeKind::Struct;
  type.pos = token_.pos;
  Scope scope(*this, type.pos);
  next();
  expect(Tok::LBrace);
  while (ok() &&
         (token_.kind == Tok::Ident || token_.kind == Tok::Mul || token_.kind == Tok::LParen)) {
    type.fields.push_back(parseStructField());
  }
  expect(Tok::RBrace);
  return type;
}

Field Parser::parseStructField() {
  Field field;
  field.doc = leadComment_;
  if (token_.kind == Tok::Ident) {
    Ident name = parseIdent();
    Tok kind = token_.kind;
    if (kind == Tok::Period || kind == Tok::String || kind == Tok::Semicolon ||
        kind == Tok::RBrace) {
      Type type = nameType(name);
      if (kind == Tok::Period) {
        next();
        type.qualifier = type.name;
        type.name = parseIdent().name;
        if (ok() && token_.kind == Tok::LBrack) type = parseInstance(std::move(type));
      }
      field.type = std::make_unique<Type>(std::move(type));
    } else {
      field.names.push_back(name);
      while (ok() && token_.kind == Tok::Comma) {
        next();
        field.names.push_back(parseIdent());
      }
      Type type;
      if (field.names.size() == 1 && token_.kind == Tok::LBrack) {
        if (!parseArrayFieldOrInstance(name, type)) field.names.clear();
      } else {
        type = parseType();
      }
      field.type = std::make_unique<Type>(std::move(type));
    }
  } else {
    // `*T`, `(T)` and the like: embedded; what Go's type checker rejects here is still read.
    field.type = std::make_unique<Type>(parseType());
  }
  if (ok() && token_.kind == Tok::String) {
    field.tag = token_.text;
    next();
  }
  expectSemicolon();
  field.comment = lineComment_;
  return field;
}

// After a name, '[' starts either the type of a field or parameter called `name` (`a [N]T`,
// `a []T`) or the type arguments of an embedded or unnamed generic type `name[A, B]`. Sets
// `type` and returns whether `name` names the field.
bool Parser::parseArrayFieldOrInstance(Ident name, Type& type) {
  Position pos = token_.pos;
  next();  // '['
  if (token_.kind == Tok::RBrack) {
    next();
    type = wrap(TypeKind::Slice, pos, parseType());
    return true;
  }
  struct Argument {
    Position pos;
    std::string_view text;
    std::unique_ptr<Type> type;  // null when the argument is no type (an array length)
  };
  std::vector<Argument> args;
  while (ok() && token_.kind != Tok::RBrack) {
    Argument arg{token_.pos, {}, nullptr};
    std::uint32_t begin = token_.pos.offset;
    if (speculationPays(begin)) {
      Snapshot saved = snapshot();
      Type candidate = parseType();
      if (ok() && (token_.kind == Tok::Comma || token_.kind == Tok::RBrack)) {
        arg.type = std::make_unique<Type>(std::move(candidate));
        arg.text = span(text_, begin, previousEnd_);
      } else {
        restore(std::move(saved));
        failedSpeculations_.insert(begin);
      }
    }
    if (!arg.type) {
      ++exprLev_;
      parseRhsOrType();
      --exprLev_;
      arg.text = spanFrom(begin);
    }
    args.push_back(std::move(arg));
    if (token_.kind != Tok::Comma) break;
    next();
  }
  expect(Tok::RBrack);
  if (!ok()) return false;
  if (args.size() == 1 && startsType()) {
    type = wrap(TypeKind::Array, pos, parseType());
    type.length = args[0].text;
    return true;
  }
  type = wrap(TypeKind::Instance, name.pos, nameType(name));
  for (auto& arg : args) {
    if (!arg.type) {
      fail(arg.pos, "expected type argument, found " + std::string(arg.text));
      return false;
    }
    type.args.push_back(std::move(*arg.type));
  }
  return false;
}

Type Parser::parseInterface() {
  Type type;
  type.kind = TypeKind::Interface;
  type.pos = token_.pos;
  Scope scope(*this, type.pos);
  next();
  expect(Tok::LBrace);
  while (ok() && (token_.kind == Tok::Tilde || startsType())) {
    type.fields.push_back(parseInterfaceElement());
  }
  expect(Tok::RBrace);
  return type;
}

// A method, an embedded interface, or a union of type terms.
Field Parser::parseInterfaceElement() {
  Field field;
  field.doc = leadComment_;
  if (token_.kind == Tok::Ident) {
    Ident name = parseIdent();
    if (token_.kind == Tok::LParen) {
      field.names.push_back(name);
      Scope scope(*this, token_.pos);
      field.type = std::make_unique<Type>(parseFuncSignature(name.pos));
    } else {
      Type type = nameType(name);
      if (token_.kind == Tok::Period) {
        next();
        type.qualifier = type.name;
        type.name = parseIdent().name;
      }
      if (ok() && token_.kind == Tok::LBrack) type = parseInstance(std::move(type));
      field.type = std::make_unique<Type>(parseTypeElement(std::move(type)));
    }
  } else {
    field.type = std::make_unique<Type>(parseTypeElement(parseTerm()));
  }
  expectSemicolon();
  field.comment = lineComment_;
  return field;
}

Type Parser::parseTerm() {
  if (token_.kind != Tok::Tilde) return parseType();
  Position pos = token_.pos;
  next();
  return wrap(TypeKind::Tilde, pos, parseType());
}

// `first` alone, or the union of `first` and the terms joined to it with '|'.
Type Parser::parseTypeElement(Type first) {
  if (token_.kind != Tok::Or) return first;
  Type type;
  type.kind = TypeKind::Union;
  type.pos = first.pos;
  type.args.push_back(std::move(first));
  while (ok() && token_.kind == Tok::Or) {
    next();
    type.args.push_back(parseTerm());
  }
  return type;
}

Type Parser::parseFuncSignature(Position pos) {
  Type type;
  type.kind = TypeKind::Func;
  type.pos = pos;
  if (!expect(Tok::LParen)) return type;
  type.fields = parseParameters(Tok::RParen, false);
  type.results = parseResults();
  return type;
}

std::vector<Field> Parser::parseResults() {
  std::vector<Field> results;
  if (token_.kind == Tok::LParen) {
    next();
    results = parseParameters(Tok::RParen, false);
  } else if (startsType()) {
    Field field;
    field.type = std::make_unique<Type>(parseType());
    results.push_back(std::move(field));
  }
  return results;
}

Type Parser::parseMap() {
  Type type;
  type.kind = TypeKind::Map;
  type.pos = token_.pos;
  next();
  if (!expect(Tok::LBrack)) return type;
  type.key = std::make_unique<Type>(parseType());
  if (!expect(Tok::RBrack)) return type;
  type.elem = std::make_unique<Type>(parseType());
  return type;
}

Type Parser::parseChan() {
  Position pos = token_.pos;
  ChanDir dir = ChanDir::Both;
  if (token_.kind == Tok::Arrow) {
    next();
    if (!expect(Tok::Chan)) return {};
    dir = ChanDir::Recv;
  } else {
    next();
    if (token_.kind == Tok::Arrow) {
      next();
      dir = ChanDir::Send;
    }
  }
  Type type = wrap(TypeKind::Chan, pos, parseType());
  type.dir = dir;
  return type;
}

// The parameters up to `closing`, which the list consumes. Entries are read one by one as a
// name, a name and a type, or a type; once some entry has both, the lone names are grouped with
// the type that follows them (`a, b int`), otherwise every entry is a type. Type parameters take
// type elements (`~int | string`) and must all be named.
std::vector<Field> Parser::parseParameters(Tok closing, bool typeParameters, bool* trailingComma) {
  struct Entry {
    Ident name;  // empty name for an unnamed parameter
    std::unique_ptr<Type> type;
  };
  std::vector<Entry> entries;
  auto parseConstraintOrType = [&] {
    return typeParameters ? parseTypeElement(parseTerm()) : parseType();
  };
  while (ok() && token_.kind != closing && token_.kind != Tok::Eof) {
    Entry entry;
    Position pos = token_.pos;
    if (token_.kind == Tok::Ident) {
      Ident ident = parseIdent();
      Type type;
      switch (token_.kind) {
        case Tok::Period:
          next();
          type = nameType(ident);
          type.qualifier = ident.name;
          type.name = parseIdent().name;
          if (ok() && token_.kind == Tok::LBrack) type = parseInstance(std::move(type));
          entry.type = std::make_unique<Type>(std::move(type));
          break;
        case Tok::LBrack:
          if (parseArrayFieldOrInstance(ident, type)) entry.name = ident;
          entry.type = std::make_unique<Type>(std::move(type));
          break;
        case Tok::Comma:
        case Tok::RParen:
        case Tok::RBrack:
          entry.name = ident;
          break;
        case Tok::Ellipsis:
          entry.name = ident;
          next();
          entry.type = std::make_unique<Type>(wrap(TypeKind::Ellipsis, pos, parseType()));
          break;
        default:
          entry.name = ident;  // a lone name, unless a type follows
          if (startsType() || (typeParameters && token_.kind == Tok::Tilde)) {
            entry.type = std::make_unique<Type>(parseConstraintOrType());
          }
      }
    } else if (token_.kind == Tok::Ellipsis) {
      next();
      entry.type = std::make_unique<Type>(wrap(TypeKind::Ellipsis, pos, parseType()));
    } else {
      entry.type = std::make_unique<Type>(parseConstraintOrType());
    }
    if (typeParameters && entry.type && token_.kind == Tok::Or) {
      entry.type = std::make_unique<Type>(parseTypeElement(std::move(*entry.type)));
    }
    entries.push_back(std::move(entry));
    if (!atComma("parameter list", closing)) break;
    next();
    if (trailingComma) *trailingComma = token_.kind == closing;
  }
  expect(closing);

  std::vector<Field> fields;
  if (!ok()) return fields;
  bool named = std::any_of(entries.begin(), entries.end(),
                           [](const Entry& e) { return !e.name.name.empty() && e.type; });
  if (!named) {
    if (typeParameters && !entries.empty()) {
      const Entry& first = entries.front();
      fail(first.type ? first.type->pos : first.name.pos, "all type parameters must be named");
      return fields;
    }
    for (auto& entry : entries) {
      Field field;
      field.type =
          entry.type ? std::move(entry.type) : std::make_unique<Type>(nameType(entry.name));
      fields.push_back(std::move(field));
    }
    return fields;
  }
  std::vector<Ident> pending;
  for (auto& entry : entries) {
    if (entry.name.name.empty()) {
      fail(entry.type->pos, "mixed named and unnamed parameters");
      return fields;
    }
    pending.push_back(entry.name);
    if (entry.type) {
      Field field;
      field.names = std::move(pending);
      pending.clear();
      field.type = std::move(entry.type);
      fields.push_back(std::move(field));
    }
  }
  if (!pending.empty()) {
    fail(pending.back().pos,
         typeParameters ? "missing type constraint" : "mixed named and unnamed parameters");
  }
  return fields;
}

// At '[' after a type name: a type parameter list, when Go would read one there. Otherwise the
// tokens are left unread for an array type and false is returned.
bool Parser::tryTypeParameters(std::vector<Field>& params) {
  const std::uint32_t begin = token_.pos.offset;
  if (!speculationPays(begin)) return false;
  Snapshot saved = snapshot();
  next();  // '['
  if (token_.kind == Tok::Ident) {
    bool trailingComma = false;
    params = parseParameters(Tok::RBrack, true, &trailingComma);
    // `[N * M]` is an array length; `[P *C]` would read the same, so Go takes a pointer
    // constraint only when it cannot be an expression or a comma follows it.
    bool ambiguous = params.size() == 1 && params[0].names.size() == 1 &&
                     params[0].type->kind == TypeKind::Pointer &&
                     !isTypeElement(*params[0].type->elem) && !trailingComma;
    if (ok() && !params.empty() && !ambiguous) return true;
  }
  params.clear();
  restore(std::move(saved));
  failedSpeculations_.insert(begin);
  return false;
}

// Whether to try reading the source at `offset` one way before the other. A try that failed once
// fails again, and tries nest, so each offset is tried once: otherwise inputs nesting failed
// tries in failed tries take exponential time. Once the scopes are too deep the file fails
// whatever the tree, and no try is needed.
bool Parser::speculationPays(std::uint32_t offset) const {
  return !scopeFailure_ && !failedSpeculations_.contains(offset);
}

}  // namespace gosource::detail
