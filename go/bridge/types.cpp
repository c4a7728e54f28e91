// Run-time types through the C interface: declarations, definitions and the well-known types.
#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <vector>

#include "go/bridge/handles.hpp"
#include "quarn/casing.hpp"
#include "quarn/fields.hpp"
#include "quarn/scan/scan.hpp"
#include "reflect/runtime.hpp"

using namespace quarn::gobridge;

namespace {

// Record fields and interface methods added one by one, until their type is defined.
struct Pending {
  // Fields stay in the order of the add calls, and the definition receives them in that order.
  std::vector<reflect::FieldSpec> fields;
  // An entry fills one of the two lists: canAddTo admits fields for records and methods for
  // interfaces, and a type has one kind.
  std::vector<reflect::Method> methods;
};

// Keyed by the address of the type. The map is created on first use and never deleted, so it
// outlives static destruction at exit.
std::map<const reflect::Type*, Pending>& pending() {
  static auto* const parts = new std::map<const reflect::Type*, Pending>();
  return *parts;
}

// Adding parts is a definition step: the same faults as the definition itself.
errors::Error canAddTo(const reflect::Type* t, reflect::Kind kind) {
  // The null test comes first because each later test reads through t. An empty error means that
  // parts may be added.
  if (t == nullptr) return errors::New("missing type");
  if (!reflect::isDeclared(t)) return errors::New("type " + t->text + ": not declared at run time");
  if (t->kind != kind) {
    return errors::New("type " + t->text + ": declared as " +
                       std::string(reflect::kindName(t->kind)));
  }
  // A set construct is what marks a type as defined; from then on its parts are fixed.
  if (t->construct != nullptr) return errors::New("type " + t->text + ": already defined");
  return {};
}

// Hands over the gathered parts and forgets them. A type to which nothing was added, or a null
// one, has no entry and yields empty lists, which is how an empty record or interface gets
// defined.
Pending takePending(const reflect::Type* t) {
  auto it = pending().find(t);
  if (it == pending().end()) return {};
  // The parts are moved out before the erase, which destroys the map's own copy.
  Pending parts = std::move(it->second);
  pending().erase(it);
  return parts;
}

// Turns an array of handles into types, in order. With n at 0 the array is not read, so it may
// then be null.
std::vector<const reflect::Type*> typeList(const quarn_type* const* types, size_t n) {
  std::vector<const reflect::Type*> list;
  list.reserve(n);
  for (size_t i = 0; i < n; ++i) list.push_back(typeOf(types[i]));
  return list;
}

}  // namespace

extern "C" {

// Releases the texts that message allocates with malloc. Value handles go to quarn_value_free
// instead, which uses delete.
void quarn_free(void* p) { std::free(p); }

quarn_type* quarn_type_declare(int kind, quarn_string name, quarn_string pkgPath,
                               quarn_string text) {
  // The number is cast straight to reflect::Kind below, so the C constants and that enum must keep
  // the same numbering. A bad kind ends the process, as this function returns a handle and has no
  // message to give.
  if (kind <= QUARN_KIND_INVALID || kind > QUARN_KIND_UNSAFE_POINTER) fail("invalid kind");
  return guarded([&] {
    // The leading :: is needed because the parameter text hides the conversion function of that
    // name.
    return handle(reflect::declareType(static_cast<reflect::Kind>(kind), ::text(name),
                                       ::text(pkgPath), ::text(text)));
  });
}

// Like the other define and add functions, returns null on success, or else a message that the
// caller releases with quarn_free.
char* quarn_type_define_scalar(quarn_type* t, size_t size) {
  return guarded([&] { return message(reflect::defineScalar(typeOf(t), size)); });
}

char* quarn_type_define_pointer(quarn_type* t, const quarn_type* elem) {
  return guarded([&] { return message(reflect::definePointer(typeOf(t), typeOf(elem))); });
}

char* quarn_type_define_list(quarn_type* t, const quarn_type* elem) {
  return guarded([&] { return message(reflect::defineList(typeOf(t), typeOf(elem))); });
}

char* quarn_type_define_array(quarn_type* t, const quarn_type* elem, size_t length) {
  return guarded([&] { return message(reflect::defineArray(typeOf(t), typeOf(elem), length)); });
}

char* quarn_type_define_map(quarn_type* t, const quarn_type* key, const quarn_type* elem) {
  return guarded([&] { return message(reflect::defineMap(typeOf(t), typeOf(key), typeOf(elem))); });
}

char* quarn_type_define_chan(quarn_type* t, const quarn_type* elem, int dir) {
  // Tested before the cast to ChanDir. Unlike a bad kind in quarn_type_declare, a bad direction is
  // reported as a message and the process goes on.
  if (dir < QUARN_CHAN_BOTH || dir > QUARN_CHAN_SEND) {
    return message(errors::New("invalid channel direction " + std::to_string(dir)));
  }
  return guarded([&] {
    return message(
        reflect::defineChannel(typeOf(t), typeOf(elem), static_cast<reflect::ChanDir>(dir)));
  });
}

char* quarn_type_add_field(quarn_type* t, quarn_string name, const quarn_type* type, int embedded,
                           int exported) {
  return guarded([&] {
    // Must come before the map is indexed: pending()[...] would create an entry even for a type
    // that is refused.
    if (auto err = canAddTo(typeOf(t), reflect::Kind::Record)) return message(err);
    pending()[typeOf(t)].fields.push_back({.name = text(name),
                                           .type = typeOf(type),
                                           .embedded = embedded != 0,
                                           .exported = exported != 0});
    // An empty error becomes a null char*. A plain nullptr would not compile here, since the
    // returns of the lambda must all have one type.
    return message({});
  });
}

// The parts are taken before defineRecord runs, so they are gone even when it reports a fault;
// another attempt has to add the fields again.
char* quarn_type_define_record(quarn_type* t) {
  return guarded(
      [&] { return message(reflect::defineRecord(typeOf(t), takePending(typeOf(t)).fields)); });
}

// Follows the same path as quarn_type_add_field, for interfaces: check, then append to the pending
// entry that quarn_type_define_interface takes.
char* quarn_type_add_method(quarn_type* t, quarn_string name, const quarn_type* fn) {
  return guarded([&] {
    if (auto err = canAddTo(typeOf(t), reflect::Kind::Interface)) return message(err);
    pending()[typeOf(t)].methods.push_back({text(name), typeOf(fn)});
    return message({});
  });
}

char* quarn_type_define_interface(quarn_type* t) {
  return guarded(
      [&] { return message(reflect::defineInterface(typeOf(t), takePending(typeOf(t)).methods)); });
}

char* quarn_type_define_func(quarn_type* t, const quarn_type* const* params, size_t nparams,
                             const quarn_type* const* results, size_t nresults, int variadic) {
  return guarded([&] {
    return message(reflect::defineFunction(typeOf(t), typeList(params, nparams),
                                           typeList(results, nresults), variadic != 0));
  });
}

// Parses the text as the field's scalar type, places it in a zero record and makes that record the
// zero value of the type. The record must be defined already, as the index refers to its final
// fields.
char* quarn_type_set_field_default(quarn_type* record, size_t field, quarn_string text) {
  return guarded([&] {
    reflect::Type* t = typeOf(record);
    if (t == nullptr || !reflect::isDeclared(t) || t->kind != reflect::Kind::Record ||
        t->construct == nullptr) {
      return message(errors::New("default of a field of a type that is no defined record"));
    }
    if (field >= t->fields.size()) return message(errors::New("field index out of range"));
    const reflect::Field& f = t->fields[field];
    std::string what = "default of field " + f.name + " of " + t->text + ": ";
    // Peeling off lists alone shows what lies beneath them: a list of lists of int ends at int,
    // while a list of pointers ends at the pointer and is refused below.
    const reflect::Type* layers = f.type;
    while (layers->kind == reflect::Kind::List) layers = layers->elem;
    // The text is scanned as this scalar type; pack later wraps the result up again as the type of
    // the field.
    const reflect::Type* scalar = quarn::detail::unpack(f.type);
    if (layers->kind == reflect::Kind::Pointer || !quarn::detail::isScalar(scalar)) {
      return message(errors::New(what + "a field of type " + f.type->text + " takes none"));
    }
    std::string s = ::text(text);
    // Asked before scan, so that unsuitable text turns into a message. For an int field N of
    // kinds.Bad and the text x it reads: default of field N of kinds.Bad: "x" is no int.
    if (!quarn::detail::canScan(scalar, s)) {
      return message(errors::New(what + "\"" + s + "\" is no " + scalar->text));
    }
    reflect::Value zero = reflect::Value::zero(t);
    zero.field(field).set(quarn::detail::pack(quarn::detail::scan(scalar, s), f.type));
    reflect::setZeroValue(t, zero);
    return message({});
  });
}

char* quarn_type_add_enumerator(quarn_type* type, quarn_string name, int64_t value) {
  return guarded([&] {
    reflect::Type* t = typeOf(type);
    // Uintptr is ruled out by name because isUnsignedInteger alone does not exclude it.
    if (t == nullptr || !reflect::isDeclared(t) || t->construct == nullptr ||
        !(reflect::isSignedInteger(t->kind) ||
          (reflect::isUnsignedInteger(t->kind) && t->kind != reflect::Kind::Uintptr))) {
      return message(errors::New("enumerator of a type that is no defined integer type"));
    }
    const std::string n = ::text(name);
    const std::string what = "enumerator " + n + " of " + t->text + ": ";
    // Names are compared in kebab case, where VeryHigh is very-high.
    const std::string form = quarn::detail::kebabCase(n);
    // Bytes from 0x80 up count as letters, so names outside ASCII pass. The cast matters where
    // char is signed and such bytes are negative. A name like "_" has nothing that counts.
    const bool named = std::any_of(form.begin(), form.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
             static_cast<unsigned char>(c) >= 0x80;
    });
    if (!named) return message(errors::New(what + "a name without letters or digits"));
    for (const reflect::Enumerator& e : t->enumerators) {
      // Names are taken by this form: two that share it could not be told apart.
      if (quarn::detail::kebabCase(e.name) == form) {
        return message(errors::New(what + "the same name as " + e.name));
      }
    }
    // For one byte, bits is 8 and half is 128, so signed values run from -128 to 127. Unsigned,
    // 255 >> 8 is 0 and fits, 256 >> 8 is 1 and does not, and a negative value fails because its
    // high bits are set. At 64 bits no test is made: the value fits as it stands, and shifting by
    // 64 would be undefined.
    const unsigned bits = 8 * static_cast<unsigned>(t->size);
    bool fits = true;
    if (bits < 64 && reflect::isSignedInteger(t->kind)) {
      const std::int64_t half = std::int64_t{1} << (bits - 1);
      fits = value >= -half && value < half;
    } else if (bits < 64) {
      fits = (static_cast<std::uint64_t>(value) >> bits) == 0;
    }
    if (!fits) return message(errors::New(what + "value out of range"));
    // Reached after all checks, so a refused enumerator leaves the type unchanged.
    t->enumerators.push_back({n, value});
    return message({});
  });
}

// These four stand for C++ types and are not declared through quarn_type_declare. Error values are
// recognised by comparing with this same errors::Error type.
const quarn_type* quarn_type_error(void) { return handle(reflect::typeOf<errors::Error>()); }
const quarn_type* quarn_type_any(void) { return handle(reflect::typeOf<reflect::Any>()); }
const quarn_type* quarn_type_reader(void) { return handle(reflect::typeOf<std::istream>()); }
const quarn_type* quarn_type_writer(void) { return handle(reflect::typeOf<std::ostream>()); }

int quarn_type_kind(const quarn_type* t) {
  if (t == nullptr) fail("null type");
  return static_cast<int>(typeOf(t)->kind);
}

}  // extern "C"

namespace quarn::gobridge {

// Copies the text into malloc memory, which C callers can own. No error gives null, the sign of
// success.
char* message(const errors::Error& err) {
  if (!err) return nullptr;
  const std::string& m = err.message();
  auto* copy = static_cast<char*>(std::malloc(m.size() + 1));
  // Returning null here would pass for success, so running out of memory ends the process.
  if (copy == nullptr) fail("out of memory");
  m.copy(copy, m.size());
  // std::string::copy writes no terminator; the extra byte allocated above is for this one.
  copy[m.size()] = '\0';
  return copy;
}

// Does not return: callers rely on that and go on to use what they have just checked. The
// precision in the format bounds the output, as a string_view need not end in a zero byte.
void fail(std::string_view what) {
  std::fprintf(stderr, "quarn bridge: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace quarn::gobridge
