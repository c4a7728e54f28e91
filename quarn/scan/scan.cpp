/*
 * Chooses the reader for a text by the kind of the target type and passes it the type's own size,
 * so one integer reader serves every width. scan makes a zero value and lets scanInto fill it.
 * scanInto takes number results without checking them, so canScan must have accepted the same text
 * for the same type first.
 */
#include "quarn/scan/scan.hpp"

#include "quarn/scan/text.hpp"

namespace quarn::detail {

namespace {

int byteSize(const reflect::Type* t) { return static_cast<int>(t->size); }

}  // namespace

bool canScan(const reflect::Type* t, std::string_view s) {
  using reflect::Kind;
  Kind k = t->kind;
  if (k == Kind::Bool) return canScanBool(s);
  if (reflect::isSignedInteger(k)) return canScanInt(s, byteSize(t));
  // uintptr has no text form here: it never names an option or a parameter.
  if (reflect::isUnsignedInteger(k) && k != Kind::Uintptr) return canScanUint(s, byteSize(t));
  if (reflect::isFloat(k)) return canScanFloat(s, byteSize(t));
  // A string takes any text, even an empty one; the remaining kinds take none.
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
  } else if (reflect::isSignedInteger(k)) {
    v.setInt(parseInt(s, byteSize(t)).value());
  } else if (reflect::isUnsignedInteger(k)) {
    v.setUint(parseUint(s, byteSize(t)).value());
  } else if (reflect::isFloat(k)) {
    v.setFloat(parseFloat(s, byteSize(t)).value());
  } else if (k == Kind::String) {
    v.setString(std::string(s));
  }
}

}  // namespace quarn::detail
