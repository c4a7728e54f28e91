#include "lorekeep/generate/constants.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "gosource/lexer.hpp"

namespace lorekeep::generate {
namespace {

// Only arithmetic is evaluated: from `+` up, the binding strengths of the integer operators.
// Comparisons and logical operators bind more loosely, so they end an expression, which then
// is not a value.
constexpr int kArithmetic = 4;

using gosource::Tok;

// An integer type: one of Go's own, or a named type of the package based on one.
struct IntType {
  std::string_view name;
  int bits = 64;
  bool isSigned = true;
};

constexpr IntType kBuiltins[] = {
    {"int", 64, true},     {"int8", 8, true},     {"int16", 16, true},    {"int32", 32, true},
    {"int64", 64, true},   {"uint", 64, false},   {"uint8", 8, false},    {"uint16", 16, false},
    {"uint32", 32, false}, {"uint64", 64, false}, {"uintptr", 64, false}, {"byte", 8, false},
    {"rune", 32, true},
};

std::optional<IntType> builtin(std::string_view name) {
  for (const IntType& t : kBuiltins) {
    if (t.name == name) return t;
  }
  return std::nullopt;
}

bool fits(std::int64_t v, const IntType& t) {
  if (t.isSigned) {
    if (t.bits == 64) return true;
    const std::int64_t half = std::int64_t{1} << (t.bits - 1);
    return v >= -half && v < half;
  }
  // Unsigned values beyond the int64 range are not computed at all.
  return v >= 0 && (t.bits >= 63 || v < (std::int64_t{1} << t.bits));
}

// A computed constant: its value and type, "" for an untyped one.
struct Value {
  std::int64_t v = 0;
  std::string_view type;
};

// One name of a constant declaration line, as a const group declares it.
struct Constant {
  std::string_view name;
  const gosource::Type* type = nullptr;  // declared, possibly inherited from the group
  std::string_view expr;                 // empty when its line has none for the name
  std::int64_t iota = 0;
};

// How far expressions nest and constants refer to constants: the evaluation recurses that
// deep, so deeper input is not computed rather than overflowing the stack.
constexpr int kMaxDepth = 100;

// One level deeper for as long as it lives; false when that is too deep.
class Deeper {
 public:
  explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
  ~Deeper() { --depth_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;
  explicit operator bool() const { return depth_ <= kMaxDepth; }

 private:
  int& depth_;
};

class Evaluator {
 public:
  explicit Evaluator(const gosource::Package& pkg) {
    for (const gosource::File& file : pkg.files) {
      for (const gosource::Decl& decl : file.decls) {
        const auto* gen = std::get_if<gosource::GenDecl>(&decl);
        if (!gen) continue;
        if (gen->kind == gosource::DeclKind::Type) addTypes(*gen);
        if (gen->kind == gosource::DeclKind::Const) addConstants(*gen);
      }
    }
  }

  const std::vector<Constant>& constants() const { return constants_; }

  const std::vector<IntType>& types() const { return named_; }

  // The integer type a declared type names, if it is one.
  std::optional<IntType> intType(const gosource::Type* t) const {
    if (!t || t->kind != gosource::TypeKind::Name || !t->qualifier.empty()) return std::nullopt;
    return intType(t->name);
  }

  // The value of constant `i` in its own type, computed once; nothing when it is no integer
  // constant that can be computed here.
  std::optional<Value> value(std::size_t i) {
    if (results_[i]) return *results_[i];
    if (open_[i]) return std::nullopt;  // a cycle: no valid source has one
    open_[i] = true;
    std::optional<Value> v = evaluate(constants_[i]);
    open_[i] = false;
    results_[i] = v;
    return v;
  }

 private:
  std::optional<Value> evaluate(const Constant& c) {
    if (c.expr.empty()) return std::nullopt;
    auto declared = intType(c.type);
    if (c.type && !declared) return std::nullopt;
    Deeper deeper(depth_);
    if (!deeper) return std::nullopt;
    auto v = expression(c.expr, c.iota);
    if (!v) return std::nullopt;
    if (declared) {
      if (!v->type.empty() && v->type != declared->name) return std::nullopt;
      v->type = declared->name;
    }
    if (auto t = intType(v->type); !v->type.empty() && (!t || !fits(v->v, *t))) {
      return std::nullopt;
    }
    return v;
  }

  void addTypes(const gosource::GenDecl& decl) {
    for (const gosource::TypeSpec& spec : decl.types) {
      if (spec.alias || !spec.typeParams.empty()) continue;
      const gosource::Type& t = spec.type;
      if (t.kind != gosource::TypeKind::Name || !t.qualifier.empty()) continue;
      if (auto base = builtin(t.name)) {
        named_.push_back({spec.name.name, base->bits, base->isSigned});
      }
    }
  }

  void addConstants(const gosource::GenDecl& decl) {
    // A line without type and values repeats the previous one's, iota counting on.
    const gosource::Type* type = nullptr;
    const std::vector<std::string_view>* values = nullptr;
    std::int64_t iota = 0;
    for (const gosource::ValueSpec& spec : decl.values) {
      if (spec.type || !spec.values.empty()) {
        type = spec.type.get();
        values = &spec.values;
      }
      for (std::size_t i = 0; i < spec.names.size(); ++i) {
        const std::string_view expr = values && i < values->size() ? (*values)[i] : "";
        const std::string_view name = spec.names[i].name;
        if (name != "_") byName_.emplace(name, constants_.size());
        constants_.push_back({name, type, expr, iota});
        results_.emplace_back();
        open_.push_back(false);
      }
      ++iota;
    }
  }

  std::optional<IntType> intType(std::string_view name) const {
    for (const IntType& t : named_) {
      if (t.name == name) return t;
    }
    return builtin(name);
  }

  // The value of the package's constant `name`; nothing for the blank identifier, which names
  // no constant, or an unknown name.
  std::optional<Value> reference(std::string_view name) {
    auto found = byName_.find(name);
    if (found == byName_.end()) return std::nullopt;
    return value(found->second);
  }

  // Reads the expression text whole; nothing when any part of it is not computed here.
  std::optional<Value> expression(std::string_view text, std::int64_t iota) {
    std::vector<gosource::Token> saved = std::move(tokens_);
    const std::size_t savedAt = at_;
    const std::int64_t savedIota = iota_;
    tokens_.clear();
    gosource::Lexer lexer("", text);
    for (gosource::Token t = lexer.next(); t.kind != Tok::Eof; t = lexer.next()) {
      if (t.kind == Tok::Comment || t.kind == Tok::Semicolon) continue;
      tokens_.push_back(t);
    }
    at_ = 0;
    iota_ = iota;
    std::optional<Value> v;
    if (!lexer.error()) v = binary(kArithmetic);
    if (at_ != tokens_.size()) v.reset();
    tokens_ = std::move(saved);
    at_ = savedAt;
    iota_ = savedIota;
    return v;
  }

  Tok peek() const { return at_ < tokens_.size() ? tokens_[at_].kind : Tok::Eof; }

  std::optional<Value> binary(int minPrecedence) {
    auto lhs = unary();
    while (lhs) {
      const Tok op = peek();
      const int p = binaryPrecedence(op);
      if (p < minPrecedence) break;
      ++at_;
      auto rhs = binary(p + 1);
      if (!rhs) return std::nullopt;
      lhs = apply(op, *lhs, *rhs);
    }
    return lhs;
  }

  std::optional<Value> unary() {
    const Tok op = peek();
    if (op != Tok::Add && op != Tok::Sub && op != Tok::Xor) return primary();
    ++at_;
    Deeper deeper(depth_);
    if (!deeper) return std::nullopt;
    auto v = unary();
    if (!v) return std::nullopt;
    if (op == Tok::Sub) {
      if (v->v == INT64_MIN) return std::nullopt;
      v->v = -v->v;
    } else if (op == Tok::Xor) {
      auto t = intType(v->type);
      if (t && !t->isSigned) {
        // Within the unsigned type's width; the 64-bit complement leaves the int64 range.
        if (t->bits >= 63) return std::nullopt;
        v->v = ~v->v & ((std::int64_t{1} << t->bits) - 1);
      } else {
        v->v = ~v->v;
      }
    }
    return v;
  }

  std::optional<Value> primary() {
    if (at_ >= tokens_.size()) return std::nullopt;
    const gosource::Token& t = tokens_[at_++];
    switch (t.kind) {
      case Tok::Int:
        return integerLiteral(t.text);
      case Tok::Char:
        return runeLiteral(t.text);
      case Tok::LParen: {
        Deeper deeper(depth_);
        if (!deeper) return std::nullopt;
        auto v = binary(kArithmetic);
        if (!v || peek() != Tok::RParen) return std::nullopt;
        ++at_;
        return v;
      }
      case Tok::Ident:
        break;
      default:
        return std::nullopt;
    }
    if (peek() == Tok::LParen) {  // a conversion to an integer type; other calls are not computed
      auto type = intType(t.text);
      if (!type) return std::nullopt;
      auto v = primary();
      if (!v || !fits(v->v, *type)) return std::nullopt;
      v->type = type->name;
      return v;
    }
    if (t.text == "iota") return Value{iota_, ""};
    if (peek() == Tok::Period) return std::nullopt;  // another package's
    return reference(t.text);
  }

  std::optional<Value> apply(Tok op, Value a, Value b) {
    const bool shift = op == Tok::Shl || op == Tok::Shr;
    std::string_view type = a.type;
    if (!shift) {
      if (!a.type.empty() && !b.type.empty() && a.type != b.type) return std::nullopt;
      if (type.empty()) type = b.type;
    }
    std::int64_t r = 0;
    switch (op) {
      case Tok::Add:
        if (__builtin_add_overflow(a.v, b.v, &r)) return std::nullopt;
        break;
      case Tok::Sub:
        if (__builtin_sub_overflow(a.v, b.v, &r)) return std::nullopt;
        break;
      case Tok::Mul:
        if (__builtin_mul_overflow(a.v, b.v, &r)) return std::nullopt;
        break;
      case Tok::Quo:
      case Tok::Rem:
        if (b.v == 0 || (a.v == INT64_MIN && b.v == -1)) return std::nullopt;
        r = op == Tok::Quo ? a.v / b.v : a.v % b.v;
        break;
      case Tok::And:
        r = a.v & b.v;
        break;
      case Tok::Or:
        r = a.v | b.v;
        break;
      case Tok::Xor:
        r = a.v ^ b.v;
        break;
      case Tok::AndNot:
        r = a.v & ~b.v;
        break;
      case Tok::Shl:
        if (b.v < 0) return std::nullopt;
        if (a.v != 0) {
          if (b.v >= 63) return std::nullopt;
          const std::int64_t limit = INT64_MAX >> b.v;
          if (a.v > limit || a.v < -limit - 1) return std::nullopt;
          r = a.v * (std::int64_t{1} << b.v);
        }
        break;
      case Tok::Shr:
        if (b.v < 0) return std::nullopt;
        r = b.v >= 63 ? (a.v < 0 ? -1 : 0) : a.v >> b.v;
        break;
      default:
        return std::nullopt;
    }
    if (auto t = intType(type); !type.empty() && (!t || !fits(r, *t))) return std::nullopt;
    return Value{r, type};
  }

  static std::optional<Value> integerLiteral(std::string_view text) {
    unsigned base = 10;
    if (text.size() > 1 && text[0] == '0') {
      const char p = static_cast<char>(text[1] | 0x20);
      if (p == 'x' || p == 'b' || p == 'o') {
        base = p == 'x' ? 16 : p == 'b' ? 2 : 8;
        text.remove_prefix(2);
      } else {
        base = 8;
      }
    }
    std::int64_t v = 0;
    bool any = false;
    for (char c : text) {
      if (c == '_') continue;
      unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                              : 16u;
      if (digit >= base) return std::nullopt;
      if (__builtin_mul_overflow(v, static_cast<std::int64_t>(base), &v) ||
          __builtin_add_overflow(v, static_cast<std::int64_t>(digit), &v)) {
        return std::nullopt;
      }
      any = true;
    }
    if (!any && base != 8) return std::nullopt;
    return Value{v, ""};
  }

  // A rune literal of one character or one of the common escapes.
  static std::optional<Value> runeLiteral(std::string_view text) {
    if (text.size() < 3 || text.front() != '\'' || text.back() != '\'') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    if (text.size() == 2 && text[0] == '\\') {
      static constexpr std::string_view escapes = "a\ab\bf\fn\nr\rt\tv\v\\\\''";
      for (std::size_t i = 0; i + 1 < escapes.size(); i += 2) {
        if (escapes[i] == text[1]) return Value{static_cast<unsigned char>(escapes[i + 1]), ""};
      }
      return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (text.size() != length || lead == '\\') return std::nullopt;
    std::int64_t r = length == 1 ? lead : lead & (0x3f >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) r = (r << 6) | (text[i] & 0x3f);
    return Value{r, ""};
  }

  std::vector<IntType> named_;
  std::vector<Constant> constants_;
  std::map<std::string_view, std::size_t, std::less<>> byName_;  // the first of a name
  std::vector<std::optional<std::optional<Value>>> results_;     // per constant, once known
  std::vector<bool> open_;                                       // being computed
  std::vector<gosource::Token> tokens_;
  std::size_t at_ = 0;
  std::int64_t iota_ = 0;
  int depth_ = 0;
};

}  // namespace

std::map<std::string, std::string, std::less<>> enumerations(const gosource::Package& pkg) {
  Evaluator eval(pkg);
  std::vector<std::optional<Value>> values;
  values.reserve(eval.constants().size());
  for (std::size_t i = 0; i < eval.constants().size(); ++i) values.push_back(eval.value(i));

  std::map<std::string, std::string, std::less<>> out;
  for (const IntType& type : eval.types()) {
    bool complete = true;
    std::vector<std::int64_t> all;
    std::set<std::int64_t> named;
    std::string entry;
    for (std::size_t i = 0; i < values.size() && complete; ++i) {
      const Constant& c = eval.constants()[i];
      const auto declared = eval.intType(c.type);
      if (!values[i]) {
        complete = !(declared && declared->name == type.name);
        continue;
      }
      if (values[i]->type != type.name) continue;
      all.push_back(values[i]->v);
      if (c.name == "_") continue;
      named.insert(values[i]->v);
      ((entry += c.name) += '=') += std::to_string(values[i]->v);
      entry += '\n';
    }
    if (!complete || named.size() < 2) continue;
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Consecutive: no gap between the smallest and the largest value.
    if (static_cast<std::uint64_t>(all.back()) - static_cast<std::uint64_t>(all.front()) + 1 !=
        all.size()) {
      continue;
    }
    out.emplace(type.name, std::move(entry));
  }
  return out;
}

}  // namespace lorekeep::generate
