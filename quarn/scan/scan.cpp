/*
 * Converts text into reflected scalar values in two steps: canScan decides whether a text fits a
 * type, then scan or scanInto does the conversion. Both steps branch on bool first, then on named
 * constants, then on the numeric kind, and the two chains must stay in step. scanInto unwraps
 * parse results without testing them, so the same text and type must have passed canScan before.
 */
#include "quarn/scan/scan.hpp"

#include <cstdint>

#include "quarn/casing.hpp"
#include "quarn/scan/text.hpp"

namespace quarn::detail {

namespace {

int byteSize(const reflect::Type* t) { return static_cast<int>(t->size); }

const reflect::Enumerator* findEnumerator(const reflect::Type* t, std::string_view s) {
  if (s.empty()) return nullptr;
  // Folding both sides makes the match independent of casing style; if two constants fold to the
  // same form, the first in the list wins.
  const std::string wanted = kebabCase(s);
  for (const reflect::Enumerator& e : t->enumerators) {
    if (kebabCase(e.name) == wanted) return &e;
  }
  return nullptr;
}

template <class T>
std::string range(T min, T max) {
  return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

bool canScan(const reflect::Type* t, std::string_view s) {
  using reflect::Kind;
  Kind k = t->kind;
  if (k == Kind::Bool) return canScanBool(s);
  if (!t->enumerators.empty()) return findEnumerator(t, s) != nullptr;
  if (reflect::isSignedInteger(k)) return canScanInt(s, byteSize(t));
  // uintptr has no text form here: it never names an option or a parameter.
  if (reflect::isUnsignedInteger(k) && k != Kind::Uintptr) return canScanUint(s, byteSize(t));
  if (reflect::isFloat(k)) return canScanFloat(s, byteSize(t), *t->floats);
  return k == Kind::String;
}

reflect::Value scan(const reflect::Type* t, std::string_view s) {
  reflect::Value v = reflect::Value::zero(t);
  scanInto(v, s);
  return v;
}

void scanInto(const reflect::Value& v, std::string_view s) {
  using reflect::Kind;
  const reflect::Type* t = v.type();
  Kind k = t->kind;
  if (k == Kind::Bool) {
    v.setBool(boolLiteral(s).value_or(false));
  } else if (!t->enumerators.empty()) {
    const reflect::Enumerator* e = findEnumerator(t, s);
    std::int64_t value = e ? e->value : 0;
    if (reflect::isSignedInteger(k)) {
      v.setInt(value);
    } else {
      // The constant arrives as a signed 64-bit number; the cast wraps modulo 2^64, so -1 is
      // passed on as 18446744073709551615.
      v.setUint(static_cast<std::uint64_t>(value));
    }
  } else if (reflect::isSignedInteger(k)) {
    v.setInt(parseInt(s, byteSize(t)).value());
  } else if (reflect::isUnsignedInteger(k)) {
    v.setUint(parseUint(s, byteSize(t)).value());
  } else if (reflect::isFloat(k)) {
    v.setFloat(parseFloat(s, byteSize(t), *t->floats).value());
  } else if (k == Kind::String) {
    v.setString(std::string(s));
  }
}

std::vector<std::string> enumeratorNames(const reflect::Type* t) {
  std::vector<std::string> names;
  for (const reflect::Enumerator& e : t->enumerators) names.push_back(kebabCase(e.name));
  return names;
}

std::string expectation(const reflect::Type* t) {
  using reflect::Kind;
  if (!t->enumerators.empty()) {
    // The trailing colon marks that no name has been added yet: the first name follows a space,
    // later ones a comma.
    std::string text = "one of:";
    for (const std::string& name : enumeratorNames(t))
      text += (text.back() == ':' ? " " : ", ") + name;
    return text;
  }
  switch (t->kind) {
    case Kind::Bool:
      return "true or false";
    case Kind::Int8:
      return range<int>(INT8_MIN, INT8_MAX);
    case Kind::Int16:
      return range<int>(INT16_MIN, INT16_MAX);
    case Kind::Float32:
    case Kind::Float64:
      return "a number";
    case Kind::String:
      return "a text";
    case Kind::Uint8:
      return range<unsigned>(0, UINT8_MAX);
    case Kind::Uint16:
      return range<unsigned>(0, UINT16_MAX);
    default:
      break;
  }
  if (reflect::isSignedInteger(t->kind)) {
    // The 1- and 2-byte kinds returned above, so size separates the rest: below 8 bytes the 32-bit
    // limits are printed, from 8 on no range.
    return t->size >= 8 ? "an integer" : range<std::int32_t>(INT32_MIN, INT32_MAX);
  }
  if (reflect::isUnsignedInteger(t->kind) && t->kind != Kind::Uintptr) {
    return t->size >= 8 ? "a non-negative integer" : range<std::uint32_t>(0, UINT32_MAX);
  }
  // Uintptr ends up here, matching its refusal in canScan.
  return "a value that no text can give";
}

}  // namespace quarn::detail
