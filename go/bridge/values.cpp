// Values through the C interface: each handle a heap copy of a reflect::Value.
#include <cstring>
#include <limits>
#include <string>

#include "go/bridge/handles.hpp"

using namespace quarn::gobridge;
using reflect::Kind;
using reflect::Value;

namespace {

// Integers cross as 64 bits; a place narrower than that must be able to hold the value.
void checkSigned(const Value& v, int64_t i) {
  // For a one-byte place the limit is 128, so -128 to 127 pass. Eight-byte places return early:
  // they hold every int64_t, and the limit would not fit in one.
  std::size_t bits = v.type()->size * 8;
  if (bits >= 64) return;
  int64_t limit = int64_t{1} << (bits - 1);
  if (i < -limit || i >= limit) fail("integer out of range for " + v.type()->text);
}

void checkUnsigned(const Value& v, uint64_t u) {
  std::size_t bits = v.type()->size * 8;
  // The width is tested first because shifting a 64-bit number by 64 is undefined. For one byte,
  // 255 >> 8 is 0 and passes, 256 >> 8 is 1 and fails.
  if (bits < 64 && u >> bits != 0) fail("integer out of range for " + v.type()->text);
}

// Asks for exactly errors::Error before the storage is read as one.
const errors::Error& errorOf(const Value& v) {
  if (v.type() != reflect::typeOf<errors::Error>()) fail("not an error value: " + v.type()->text);
  return v.as<errors::Error>();
}

// Elements that are bytes laid out as Go lays them out: bools and numbers.
void requireScalars(const Value& v) {
  // Reads the element type, so callers first make sure that v is a list or an array. Other
  // elements, such as strings, are C++ objects that must not be overwritten byte by byte.
  Kind k = v.type()->elem->kind;
  if (k != Kind::Bool && !reflect::isSignedInteger(k) && !reflect::isUnsignedInteger(k) &&
      !reflect::isFloat(k) && !reflect::isComplex(k)) {
    fail("elements are not bools or numbers: " + v.type()->text);
  }
}

// An invalid Value stands for nothing there and becomes a null handle, which callers have to test
// for.
quarn_value* ownedOrNull(Value v) { return v.valid() ? owned(std::move(v)) : nullptr; }

}  // namespace

extern "C" {

quarn_value* quarn_value_zero(const quarn_type* t) {
  if (t == nullptr) fail("null type");
  return guarded([&] { return owned(Value::zero(typeOf(t))); });
}

// For handles made by owned; null is accepted, as delete ignores it.
void quarn_value_free(quarn_value* v) { delete v; }

const quarn_type* quarn_value_type(const quarn_value* v) { return handle(valueOf(v).type()); }
int quarn_value_kind(const quarn_value* v) { return static_cast<int>(valueOf(v).kind()); }

// Setters take const handles because they change the place a Value refers to, not the handle.
void quarn_value_set(const quarn_value* dst, const quarn_value* src) {
  guarded([&] { valueOf(dst).set(valueOf(src)); });
}

int quarn_value_get_bool(const quarn_value* v) {
  return guarded([&] { return valueOf(v).getBool() ? 1 : 0; });
}
// Any nonzero int counts as true; the getter gives back exactly 1 or 0.
void quarn_value_set_bool(const quarn_value* v, int b) {
  guarded([&] { valueOf(v).setBool(b != 0); });
}
int64_t quarn_value_get_int(const quarn_value* v) {
  return guarded([&] { return valueOf(v).getInt(); });
}
void quarn_value_set_int(const quarn_value* v, int64_t i) {
  guarded([&] {
    const Value& place = valueOf(v);
    // The range test treats the size of the place as an integer width, so it is limited to signed
    // integer kinds. Other kinds go straight to setInt.
    if (reflect::isSignedInteger(place.kind())) checkSigned(place, i);
    place.setInt(i);
  });
}
uint64_t quarn_value_get_uint(const quarn_value* v) {
  return guarded([&] { return valueOf(v).getUint(); });
}
void quarn_value_set_uint(const quarn_value* v, uint64_t u) {
  guarded([&] {
    const Value& place = valueOf(v);
    // The unsigned counterpart of the test in quarn_value_set_int; other kinds are left to
    // setUint.
    if (reflect::isUnsignedInteger(place.kind())) checkUnsigned(place, u);
    place.setUint(u);
  });
}
double quarn_value_get_float(const quarn_value* v) {
  return guarded([&] { return valueOf(v).getFloat(); });
}
void quarn_value_set_float(const quarn_value* v, double f) {
  guarded([&] { valueOf(v).setFloat(f); });
}
// Both re and im are written without a test, so neither may be null.
void quarn_value_get_complex(const quarn_value* v, double* re, double* im) {
  guarded([&] {
    auto c = valueOf(v).getComplex();
    *re = c.real();
    *im = c.imag();
  });
}
void quarn_value_set_complex(const quarn_value* v, double re, double im) {
  guarded([&] { valueOf(v).setComplex({re, im}); });
}
quarn_string quarn_value_get_string(const quarn_value* v) {
  return guarded([&] { return view(valueOf(v).getString()); });
}
void quarn_value_set_string(const quarn_value* v, quarn_string s) {
  guarded([&] { valueOf(v).setString(text(s)); });
}

int quarn_value_is_nil(const quarn_value* v) {
  return guarded([&] { return valueOf(v).isNil() ? 1 : 0; });
}
void quarn_value_set_nil(const quarn_value* v) {
  guarded([&] { valueOf(v).setNil(); });
}

size_t quarn_value_len(const quarn_value* v) {
  return guarded([&] { return valueOf(v).len(); });
}
// The new handle refers to the element's own place, which quarn_value_set_elements also writes
// through. The caller frees it separately.
quarn_value* quarn_value_index(const quarn_value* v, size_t i) {
  return guarded([&] { return owned(valueOf(v).index(i)); });
}
void quarn_value_resize(const quarn_value* v, size_t n) {
  guarded([&] { valueOf(v).resize(n); });
}

// Copies n elements in one block instead of crossing the interface for each: 600 numbers of 8
// bytes are a single copy of 4800. The address must point to that many readable bytes.
void quarn_value_set_elements(const quarn_value* v, uintptr_t address, size_t n) {
  guarded([&] {
    const Value& place = valueOf(v);
    // A list takes on length n, growing or shrinking. An array cannot change, so n must match: for
    // length 3, an n of 2 fails.
    if (place.kind() == Kind::List) {
      place.resize(n);
    } else if (place.kind() != Kind::Array || place.len() != n) {
      fail("not a list or an array of length " + std::to_string(n) + ": " + place.type()->text);
    }
    requireScalars(place);
    // With no elements there is no index 0 to take the address of, and the given address is not
    // looked at.
    if (n > 0)
      std::memcpy(place.index(0).address(), reinterpret_cast<const void*>(address),
                  n * place.type()->elem->size);
  });
}

// The reverse copy, into a buffer of at least n elements that the caller provides. Here n may be
// smaller than the length, which reads the first n.
void quarn_value_get_elements(const quarn_value* v, uintptr_t address, size_t n) {
  guarded([&] {
    const Value& from = valueOf(v);
    if (from.kind() != Kind::List && from.kind() != Kind::Array) {
      fail("not a list or an array: " + from.type()->text);
    }
    requireScalars(from);
    // Must precede the copy, which has no bounds of its own.
    if (n > from.len()) fail("index out of range");
    if (n > 0)
      std::memcpy(reinterpret_cast<void*>(address), from.index(0).address(),
                  n * from.type()->elem->size);
  });
}

// No count is passed, so both arrays need a slot for each entry of the map. keys[i] belongs to
// values[i], and every handle stored is the caller's to free.
void quarn_value_entries(const quarn_value* map, quarn_value** keys, quarn_value** values) {
  guarded([&] {
    std::size_t i = 0;
    for (auto& [k, v] : valueOf(map).entries()) {
      keys[i] = owned(std::move(k));
      values[i] = owned(std::move(v));
      ++i;
    }
  });
}
void quarn_value_insert(const quarn_value* map, const quarn_value* key, const quarn_value* value) {
  guarded([&] { valueOf(map).insert(valueOf(key), valueOf(value)); });
}
// Finds the element for a key, adding a zero one if the key is new, and returns a handle to it.
quarn_value* quarn_value_entry(const quarn_value* map, const quarn_value* key) {
  return guarded([&] {
    const Value& m = valueOf(map);
    const Value& k = valueOf(key);
    // Checked first, as the element type read below has to be that of a map.
    if (m.kind() != Kind::Map) fail("not a map: " + m.type()->text);
    // Looking before inserting keeps an existing element from being replaced by zero.
    if (Value found = m.lookup(k); found.valid()) return owned(std::move(found));
    m.insert(k, Value::zero(m.type()->elem));
    // Looked up again so that the handle comes from the map itself and not from the temporary zero
    // that was inserted.
    if (Value found = m.lookup(k); found.valid()) return owned(std::move(found));
    // A key unequal to itself is found by no lookup: its entry is the newest, the last.
    auto entries = m.entries();
    // A NaN key ends up here: it misses in both lookups. The list cannot be empty, since an entry
    // has just been inserted.
    return owned(std::move(entries.back().second));
  });
}

void quarn_value_make_map(const quarn_value* map) {
  guarded([&] {
    const Value& m = valueOf(map);
    // allocate serves maps and pointers alike, so this function and quarn_value_allocate each
    // admit their own kind.
    if (m.kind() != Kind::Map) fail("not a map: " + m.type()->text);
    m.allocate();
  });
}

quarn_value* quarn_value_field(const quarn_value* v, size_t i) {
  return guarded([&] { return owned(valueOf(v).field(i)); });
}

// Gives null where elem() yields no valid value.
quarn_value* quarn_value_elem(const quarn_value* v) {
  return guarded([&] { return ownedOrNull(valueOf(v).elem()); });
}
void quarn_value_allocate(const quarn_value* ptr) {
  guarded([&] {
    const Value& p = valueOf(ptr);
    if (p.kind() != Kind::Pointer) fail("not a pointer: " + p.type()->text);
    p.allocate();
  });
}
void quarn_value_set_target(const quarn_value* ptr, const quarn_value* target) {
  guarded([&] { valueOf(ptr).point(valueOf(target)); });
}

uintptr_t quarn_value_identity(const quarn_value* v) {
  return guarded([&] { return valueOf(v).identity(); });
}

void quarn_value_hold(const quarn_value* iface, const quarn_value* held) {
  guarded([&] { valueOf(iface).hold(valueOf(held)); });
}

// Calls the hold function of the interface type directly with a reference that owns nothing. This
// allows a list whose first element holds the list itself. In return, the caller must keep the
// object around that place alive for as long as the interface holds it.
void quarn_value_hold_place(const quarn_value* iface, const quarn_value* place) {
  guarded([&] {
    const Value& i = valueOf(iface);
    const Value& held = valueOf(place);
    // A type without a hold function has nothing to call below.
    if (i.type()->hold == nullptr) fail("cannot hold any value: " + i.type()->text);
    if (held.kind() != Kind::List && held.kind() != Kind::Map) {
      fail("not a list or a map: " + held.type()->text);
    }
    // A place without ownership: owning the object it lies in would keep that object alive
    // from inside itself.
    i.type()->hold(i.type(), i.address(), Value::ref(held.type(), held.address()));
  });
}

void quarn_value_set_address(const quarn_value* v, uintptr_t address) {
  guarded([&] {
    const Value& place = valueOf(v);
    // The address is written over the storage as a raw pointer, so the kind must be one that
    // stores just that. The address itself is not followed.
    if (place.kind() != Kind::Channel && place.kind() != Kind::UnsafePointer) {
      fail("not a channel or unsafe pointer: " + place.type()->text);
    }
    place.as<void*>() = reinterpret_cast<void*>(address);
  });
}

// Builds the value as exactly errors::Error, the type errorOf insists on.
quarn_value* quarn_value_error(quarn_string message) {
  return guarded([&] { return owned(Value::of(errors::New(text(message)))); });
}
quarn_string quarn_value_error_message(const quarn_value* v) {
  return guarded([&] { return view(errorOf(valueOf(v)).message()); });
}

}  // extern "C"
