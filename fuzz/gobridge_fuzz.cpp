// Builds random Go-like type descriptions through the bridge's C interface (scalars of every
// size, lists, arrays, maps, pointers into records that point back, channels, the empty
// interface, and some definitions that must be refused), fills a value of one of them from the
// input, and crosses it both ways as the Go package does: read out through the getters into a
// mirror (pointer identity kept, so sharing and cycles are seen once), then built again from the
// mirror through the setters. The rebuilt value must print exactly as the original, and every
// scalar must read back as it was set.
//
// Sizes are capped (few types, short lists, shallow nesting) so that sharing, which the printer
// shows again wherever it is reached, cannot make the output explode.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "go/bridge/handles.hpp"
#include "go/bridge/quarn_bridge.h"
#include "scrivel/scrivel.hpp"

namespace {

// Turns the fuzzer's bytes into a stream of choices. Past the end every read gives 0, so an input
// of any length, even an empty one, drives the whole run, and loops that draw their count from
// here run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  // Takes eight bytes, the first one the most significant. An input that ends after 01 02 gives
  // 0x0102000000000000.
  std::uint64_t wide() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | next();
    return v;
  }
  // A number from 0 to n - 1 from one byte, so with n above 256 the upper numbers would never come
  // up. A byte of 9 with n = 7 gives 2. With n = 0 nothing is read, which also avoids a division
  // by zero.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
  // At most five bytes of any value, NUL included, so the length has to travel with the text.
  std::string text() {
    std::string s;
    for (std::size_t n = below(6); n > 0; --n) s += static_cast<char>(next());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

// The result points into `s` and owns nothing. A temporary made from a literal at a call lasts
// until that full expression ends, which covers the call itself.
quarn_string str(const std::string& s) { return {s.data(), s.size()}; }
// An empty string is answered without looking at its data pointer.
std::string text(quarn_string s) { return s.len == 0 ? "" : std::string(s.data, s.len); }

// Being noreturn, it also lets quarnGoRead at the end have no return statement.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "gobridge_fuzz: %s\n", what);
  std::abort();
}

// Declared types live as long as the process, so the scalars are made once for all inputs.
struct Scalars {
  std::vector<const quarn_type*> all;
  Scalars() {
    // Each kind with its size in bytes; the kind's number, as text, serves as the type's name.
    const std::pair<int, std::size_t> kinds[] = {
        {QUARN_KIND_BOOL, 1},    {QUARN_KIND_INT, 8},     {QUARN_KIND_INT8, 1},
        {QUARN_KIND_INT32, 4},   {QUARN_KIND_UINT, 8},    {QUARN_KIND_UINT16, 2},
        {QUARN_KIND_FLOAT32, 4}, {QUARN_KIND_FLOAT64, 8}, {QUARN_KIND_COMPLEX128, 16},
        {QUARN_KIND_STRING, 0},
    };
    for (auto [kind, size] : kinds) {
      std::string name = std::to_string(kind);
      quarn_type* t = quarn_type_declare(kind, str(name), str(""), str(name));
      // A definition answers with an error text, or null when it succeeded.
      if (char* err = quarn_type_define_scalar(t, size)) fail(err);
      all.push_back(t);
    }
  }
};

// Relies on the kind constants from bool to string being one unbroken range.
bool isScalar(int kind) { return kind >= QUARN_KIND_BOOL && kind <= QUARN_KIND_STRING; }

// A few composite types made from the input; every one is defined and can hold values.
std::vector<const quarn_type*> makeTypes(Bytes& in, const Scalars& scalars) {
  // The pool starts with the scalars and the empty interface, so it is never empty, and grows by
  // each type made. Later types can therefore nest earlier ones, and pick() can only reach types
  // that are already defined.
  std::vector<const quarn_type*> pool = scalars.all;
  pool.push_back(quarn_type_any());
  auto pick = [&] { return pool[in.below(pool.size())]; };
  // Map keys come from here rather than from pick(), so a key is never a list, a map or another
  // composite.
  auto scalar = [&] { return scalars.all[in.below(scalars.all.size())]; };
  for (std::size_t n = in.below(8); n > 0; --n) {
    quarn_type* t = nullptr;
    char* err = nullptr;
    switch (in.below(7)) {
      case 0:
        t = quarn_type_declare(QUARN_KIND_LIST, str(""), str(""), str("[]"));
        err = quarn_type_define_list(t, pick());
        break;
      case 1:
        t = quarn_type_declare(QUARN_KIND_ARRAY, str(""), str(""), str("[n]"));
        err = quarn_type_define_array(t, pick(), in.below(4));
        break;
      case 2:
        t = quarn_type_declare(QUARN_KIND_MAP, str(""), str(""), str("map"));
        err = quarn_type_define_map(t, scalar(), pick());
        break;
      case 3: {
        // A record that points at itself: declared, pointed at, then defined.
        quarn_type* rec = quarn_type_declare(QUARN_KIND_RECORD, str("R"), str("main"), str("R"));
        quarn_type* ptr = quarn_type_declare(QUARN_KIND_POINTER, str(""), str(""), str("*R"));
        // The pointer is defined while its record is only declared; the loop through the record
        // cannot be closed in any other order.
        if (char* e = quarn_type_define_pointer(ptr, rec)) fail(e);
        if (char* e = quarn_type_add_field(rec, str("Next"), ptr, 0, 1)) fail(e);
        for (std::size_t f = in.below(3); f > 0; --f) {
          std::string name = "F" + std::to_string(f);
          // Neither `rec` nor `ptr` is in the pool yet, so no field picked here can hold the
          // record by value inside itself.
          if (char* e = quarn_type_add_field(rec, str(name), pick(), in.next() & 1, 1)) fail(e);
        }
        if (char* e = quarn_type_define_record(rec)) fail(e);
        // The record goes in here and its pointer through `t` below, so both can be picked later.
        pool.push_back(rec);
        t = ptr;
        break;
      }
      case 4:
        t = quarn_type_declare(QUARN_KIND_CHANNEL, str(""), str(""), str("chan"));
        err = quarn_type_define_chan(t, pick(), static_cast<int>(in.below(3)));
        break;
      case 5: {
        // Refused: a by-value field of a type only declared, or an impossible size.
        quarn_type* later = quarn_type_declare(QUARN_KIND_RECORD, str("L"), str(""), str("L"));
        quarn_type* rec = quarn_type_declare(QUARN_KIND_RECORD, str("B"), str(""), str("B"));
        // Adding the field is expected to succeed; the refusal must come when the record is
        // defined, because L never is.
        if (char* e = quarn_type_add_field(rec, str("L"), later, 0, 1)) fail(e);
        char* refused = quarn_type_define_record(rec);
        // The sizes tried are 3, 5 and 7 bytes.
        char* badSize = quarn_type_define_scalar(
            quarn_type_declare(QUARN_KIND_INT, str("int"), str(""), str("int")),
            3 + 2 * in.below(3));
        if (refused == nullptr || badSize == nullptr) fail("a faulty definition was accepted");
        quarn_free(refused);
        quarn_free(badSize);
        // Skips the shared ending: `t` is still null and must not enter the pool.
        continue;
      }
      default:
        t = quarn_type_declare(QUARN_KIND_POINTER, str(""), str(""), str("*"));
        err = quarn_type_define_pointer(t, pick());
        break;
    }
    if (err != nullptr) fail(err);
    pool.push_back(t);
  }
  return pool;
}

// Fills a value from the input; scalars must read back as set.
class Filler {
 public:
  Filler(Bytes& in, const Scalars& scalars) : in_(in), scalars_(scalars) {}
  // Handles to pointer targets are kept until now because a later pointer may be aimed at any of
  // them. The filled value is still read after this, so it cannot depend on these handles.
  ~Filler() {
    for (quarn_value* v : kept_) quarn_value_free(v);
  }

  // Fills the place `v`, which must hold its type's zero value. Scalars are filled at any depth,
  // but a composite deeper than 4 stays zero, which ends chains through the self-pointing record.
  // From a pointer at depth 0, records come at 1 and 3 and their Next pointers at 2 and 4; the
  // record at 5 is left untouched.
  void fill(const quarn_value* v, int depth) {
    int kind = quarn_value_kind(v);
    if (isScalar(kind)) return fillScalar(v, kind);
    if (depth > 4) return;
    switch (kind) {
      case QUARN_KIND_LIST:
        if (in_.next() & 1) return;  // stays nil
        quarn_value_resize(v, in_.below(4));
        // The elements of a list just resized are filled the same way as those of an array, whose
        // length comes from its type.
        [[fallthrough]];
      case QUARN_KIND_ARRAY:
        for (std::size_t i = 0, n = quarn_value_len(v); i < n; ++i)
          each(quarn_value_index(v, i), depth);
        return;
      case QUARN_KIND_MAP: {
        if (in_.next() & 1) return;
        quarn_value_make_map(v);
        const quarn_type* t = quarn_value_type(v);
        // `n` counts insertions, not entries, since drawn keys can repeat. Key and value are
        // filled as separate values first, and their handles are freed after the insertion.
        for (std::size_t n = in_.below(4); n > 0; --n) {
          quarn_value* key = quarn_value_zero(keyType(t));
          quarn_value* value = quarn_value_zero(elemType(t));
          fill(key, depth + 1);
          fill(value, depth + 1);
          quarn_value_insert(v, key, value);
          quarn_value_free(key);
          quarn_value_free(value);
        }
        return;
      }
      case QUARN_KIND_RECORD:
        for (std::size_t i = 0, n = fieldCount(v); i < n; ++i) each(quarn_value_field(v, i), depth);
        return;
      case QUARN_KIND_POINTER:
        return fillPointer(v, depth);
      case QUARN_KIND_INTERFACE: {
        if (in_.next() & 1) return;
        // Only scalars are held, so an interface adds no further nesting and no cycle.
        quarn_value* held = quarn_value_zero(scalars_.all[in_.below(scalars_.all.size())]);
        fill(held, depth + 1);
        quarn_value_hold(v, held);
        quarn_value_free(held);
        return;
      }
      default:
        return;  // channels stay nil
    }
  }

 private:
  // Takes over the handle `place` and frees it once the part is filled; fill() itself never frees
  // the handle it is given.
  void each(quarn_value* place, int depth) {
    fill(place, depth + 1);
    quarn_value_free(place);
  }

  // Nil, a new target, or one met before of the same type (sharing, cycles).
  void fillPointer(const quarn_value* v, int depth) {
    // 0 leaves nil, 1 makes a new target, 2 reuses an earlier one; with none of this type yet, 2
    // makes a new one as well.
    std::uint8_t how = in_.next() % 3;
    if (how == 0) return;
    const quarn_type* t = quarn_value_type(v);
    // Kept per pointer type, so a reused target always fits the pointer.
    auto& seen = targets_[t];
    if (how == 2 && !seen.empty()) {
      quarn_value_set_target(v, seen[in_.below(seen.size())]);
      return;
    }
    quarn_value_allocate(v);
    quarn_value* target = quarn_value_elem(v);
    kept_.push_back(target);
    // Listed before it is filled, so a pointer inside the target can point back at it; this is how
    // cycles arise.
    seen.push_back(target);
    fill(target, depth + 1);
  }

  void fillScalar(const quarn_value* v, int kind) {
    std::size_t bits = byteSize(v) * 8;
    // Eight bytes are taken whatever the kind; a string then reads its length and text after them.
    std::uint64_t raw = in_.wide();
    if (kind == QUARN_KIND_BOOL) {
      quarn_value_set_bool(v, raw & 1);
      if (quarn_value_get_bool(v) != static_cast<int>(raw & 1)) fail("bool round trip");
    } else if (kind >= QUARN_KIND_INT && kind <= QUARN_KIND_INT64) {
      auto i = static_cast<std::int64_t>(raw);
      // Cuts the number to the type's width and extends its sign, so that the value set is one the
      // type can hold. With 8 bits, 0x1ff becomes -1 and 0x80 becomes -128.
      if (bits < 64) i = static_cast<std::int64_t>(raw << (64 - bits)) >> (64 - bits);
      quarn_value_set_int(v, i);
      if (quarn_value_get_int(v) != i) fail("int round trip");
    } else if (kind >= QUARN_KIND_UINT && kind <= QUARN_KIND_UINTPTR) {
      // Keeps the low bits: 0x12345 becomes 0x2345 in 16 bits. The full width is handled apart
      // because shifting by 64 is undefined.
      std::uint64_t u = bits < 64 ? raw & ((std::uint64_t{1} << bits) - 1) : raw;
      quarn_value_set_uint(v, u);
      if (quarn_value_get_uint(v) != u) fail("uint round trip");
    } else if (kind == QUARN_KIND_FLOAT32 || kind == QUARN_KIND_FLOAT64) {
      // Exact in both widths: sixteen significant bits.
      double d = static_cast<double>(static_cast<std::int16_t>(raw)) / 8;
      // The number is between -4096 and 4095.875 and never NaN, which would compare unequal to
      // itself and fail the check.
      quarn_value_set_float(v, d);
      if (quarn_value_get_float(v) != d) fail("float round trip");
    } else if (kind == QUARN_KIND_COMPLEX128) {
      // The low 16 bits give the real part and the next 16 the imaginary one: 0x00020001 gives 1
      // and 2.
      double re = static_cast<std::int16_t>(raw), im = static_cast<std::int16_t>(raw >> 16);
      quarn_value_set_complex(v, re, im);
      double r2, i2;
      quarn_value_get_complex(v, &r2, &i2);
      if (r2 != re || i2 != im) fail("complex round trip");
    } else if (kind == QUARN_KIND_STRING) {
      std::string s = in_.text();
      quarn_value_set_string(v, str(s));
      if (text(quarn_value_get_string(v)) != s) fail("string round trip");
    }
  }

  // This and the helpers below look through the handles at the C++ type behind them instead of
  // calling the C interface.
  static std::size_t byteSize(const quarn_value* v) { return v->value.type()->size; }
  static const quarn_type* keyType(const quarn_type* t) {
    return quarn::gobridge::handle(quarn::gobridge::typeOf(t)->key);
  }
  static const quarn_type* elemType(const quarn_type* t) {
    return quarn::gobridge::handle(quarn::gobridge::typeOf(t)->elem);
  }
  static std::size_t fieldCount(const quarn_value* v) { return v->value.type()->fields.size(); }

  Bytes& in_;
  const Scalars& scalars_;
  // Shares its handles with kept_, which alone frees them.
  std::map<const quarn_type*, std::vector<quarn_value*>> targets_;
  std::vector<quarn_value*> kept_;
};

// What the Go side holds of a value: plain data, pointers as indices of their targets.
struct Node {
  int kind = 0;
  const quarn_type* type = nullptr;
  // Booleans and signed integers.
  std::int64_t i = 0;
  std::uint64_t u = 0;
  // A float uses only `re`.
  double re = 0, im = 0;
  std::string s{};
  // Kept apart from the contents, so that a nil list or map is not rebuilt as an empty one.
  bool nil = false;
  std::vector<std::size_t> items{};                            // elements, fields
  std::vector<std::pair<std::size_t, std::size_t>> entries{};  // map keys and values
  // An index into Mirror::nodes, valid only when `nil` is false; 0 is a real index, that of the
  // root.
  std::size_t target = 0;                                      // pointers and interfaces
};

// Copies a value into `nodes` with read(), then builds an equal one with write(). Nodes refer to
// each other by index, which stays good while the vector grows and lets a cycle be stored as plain
// data.
class Mirror {
 public:
  std::vector<Node> nodes;

  // Returns the node's index. The slot is taken before any part is read, so the index is known to
  // pointers that lead back here.
  std::size_t read(const quarn_value* v) {
    std::size_t at = nodes.size();
    nodes.push_back({.kind = quarn_value_kind(v), .type = quarn_value_type(v)});
    // Works on a copy, since reading the parts appends to `nodes` and could leave a reference
    // dangling. The finished copy is moved into its slot at the end.
    Node n = nodes[at];
    switch (n.kind) {
      case QUARN_KIND_BOOL:
        n.i = quarn_value_get_bool(v);
        break;
      case QUARN_KIND_STRING:
        n.s = text(quarn_value_get_string(v));
        break;
      case QUARN_KIND_COMPLEX128:
        quarn_value_get_complex(v, &n.re, &n.im);
        break;
      case QUARN_KIND_FLOAT32:
      case QUARN_KIND_FLOAT64:
        n.re = quarn_value_get_float(v);
        break;
      case QUARN_KIND_LIST:
      case QUARN_KIND_MAP:
      case QUARN_KIND_CHANNEL:
        n.nil = quarn_value_is_nil(v);
        [[fallthrough]];
      case QUARN_KIND_ARRAY:
      case QUARN_KIND_RECORD:
        readParts(v, n);
        break;
      case QUARN_KIND_POINTER:
      case QUARN_KIND_INTERFACE:
        n.nil = quarn_value_is_nil(v);
        if (!n.nil) n.target = readTarget(v, n.kind == QUARN_KIND_POINTER);
        break;
      default:
        if (n.kind >= QUARN_KIND_INT && n.kind <= QUARN_KIND_INT64) n.i = quarn_value_get_int(v);
        if (n.kind >= QUARN_KIND_UINT && n.kind <= QUARN_KIND_UINTPTR)
          n.u = quarn_value_get_uint(v);
        break;
    }
    nodes[at] = std::move(n);
    return at;
  }

  // Writes node `at` into the place `v`, whose type is the node's.
  void write(std::size_t at, const quarn_value* v) {
    // A reference is enough here, because writing never adds nodes.
    const Node& n = nodes[at];
    switch (n.kind) {
      case QUARN_KIND_BOOL:
        return quarn_value_set_bool(v, static_cast<int>(n.i));
      case QUARN_KIND_STRING:
        return quarn_value_set_string(v, str(n.s));
      case QUARN_KIND_COMPLEX128:
        return quarn_value_set_complex(v, n.re, n.im);
      case QUARN_KIND_FLOAT32:
      case QUARN_KIND_FLOAT64:
        return quarn_value_set_float(v, n.re);
      case QUARN_KIND_LIST:
        // The place starts as a zero value, so nil needs no call.
        if (n.nil) return;
        quarn_value_resize(v, n.items.size());
        [[fallthrough]];
      case QUARN_KIND_ARRAY:
        for (std::size_t i = 0; i < n.items.size(); ++i)
          writeInto(n.items[i], quarn_value_index(v, i));
        return;
      case QUARN_KIND_RECORD:
        for (std::size_t i = 0; i < n.items.size(); ++i)
          writeInto(n.items[i], quarn_value_field(v, i));
        return;
      case QUARN_KIND_MAP:
        if (n.nil) return;
        quarn_value_make_map(v);
        for (auto [k, e] : n.entries) {
          // Key and value are built completely before they go into the map.
          quarn_value* key = quarn_value_zero(nodes[k].type);
          quarn_value* value = quarn_value_zero(nodes[e].type);
          write(k, key);
          write(e, value);
          quarn_value_insert(v, key, value);
          quarn_value_free(key);
          quarn_value_free(value);
        }
        return;
      case QUARN_KIND_POINTER:
        if (!n.nil) writePointer(n.target, v);
        return;
      case QUARN_KIND_INTERFACE: {
        if (n.nil) return;
        // The held value's type comes from its node, as the interface's own type does not tell it.
        quarn_value* held = quarn_value_zero(nodes[n.target].type);
        write(n.target, held);
        quarn_value_hold(v, held);
        quarn_value_free(held);
        return;
      }
      // Integers are told apart by range. A channel matches neither and keeps its zero value.
      default:
        if (n.kind >= QUARN_KIND_INT && n.kind <= QUARN_KIND_INT64) quarn_value_set_int(v, n.i);
        if (n.kind >= QUARN_KIND_UINT && n.kind <= QUARN_KIND_UINTPTR) quarn_value_set_uint(v, n.u);
        return;
    }
  }

  // The handles have to last through the whole write, since any later pointer may share one of
  // these targets.
  ~Mirror() {
    for (auto& [node, v] : made_) quarn_value_free(v);
  }

 private:
  void readParts(const quarn_value* v, Node& n) {
    if (n.kind == QUARN_KIND_MAP) {
      std::size_t len = quarn_value_len(v);
      std::vector<quarn_value*> keys(len), values(len);
      // Fills both arrays with handles that are the caller's to free, the key and the value of an
      // entry at the same index.
      quarn_value_entries(v, keys.data(), values.data());
      for (std::size_t i = 0; i < len; ++i) {
        // `n` is the caller's local copy, so it stays valid while these reads grow `nodes`.
        n.entries.emplace_back(read(keys[i]), read(values[i]));
        quarn_value_free(keys[i]);
        quarn_value_free(values[i]);
      }
    } else if (n.kind == QUARN_KIND_RECORD) {
      for (std::size_t i = 0, c = v->value.type()->fields.size(); i < c; ++i) {
        quarn_value* f = quarn_value_field(v, i);
        n.items.push_back(read(f));
        quarn_value_free(f);
      }
    } else if (n.kind != QUARN_KIND_CHANNEL) {
      for (std::size_t i = 0, c = quarn_value_len(v); i < c; ++i) {
        quarn_value* e = quarn_value_index(v, i);
        n.items.push_back(read(e));
        quarn_value_free(e);
      }
    }
  }

  std::size_t readTarget(const quarn_value* v, bool pointer) {
    quarn_value* target = quarn_value_elem(v);
    std::size_t at;
    if (pointer) {
      // nodes.size() is the index read() is about to give the target, recorded before reading so
      // that a cycle ends here. With the root pointer as node 0, its record becomes node 1 and the
      // Next field node 2; if Next points at the same record, it is found and gets target 1
      // without another read.
      auto [it, added] = byIdentity_.try_emplace(quarn_value_identity(v), nodes.size());
      at = added ? read(target) : it->second;
    } else {
      // What an interface holds is read afresh each time, with no identity looked up.
      at = read(target);
    }
    // Freed even when the target was already known, as a handle was obtained either way.
    quarn_value_free(target);
    return at;
  }

  // Takes over the handle `place` and frees it after writing.
  void writeInto(std::size_t at, quarn_value* place) {
    write(at, place);
    quarn_value_free(place);
  }

  // The counterpart of readTarget: the first pointer to a node allocates its target, later ones
  // are aimed at that same target, so sharing is restored and not copied.
  void writePointer(std::size_t target, const quarn_value* v) {
    if (auto it = made_.find(target); it != made_.end())
      return quarn_value_set_target(v, it->second);
    quarn_value_allocate(v);
    quarn_value* made = quarn_value_elem(v);
    // Recorded before the target is written; otherwise a cycle would allocate without end.
    made_[target] = made;
    write(target, made);
  }

  // From a pointer's identity in the value being read to the node of its target.
  std::map<std::uintptr_t, std::size_t> byIdentity_;
  // From a target's node to the handle of the rebuilt target; owned here.
  std::map<std::size_t, quarn_value*> made_;
};

std::string print(const quarn_value* v) {
  std::ostringstream out;
  const reflect::Value values[] = {v->value};
  auto [n, err] = scrivel::fprintValues(out, scrivel::Opts::allTypes | scrivel::Opts::wrap, values);
  // The count the printer reports must equal the bytes that reached the stream.
  if (err || n != out.str().size()) fail("printing failed or miscounted");
  return out.str();
}

}  // namespace

// Types are made first, then one is chosen and filled, all from the same byte stream, so a change
// in how many bytes any step takes changes what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scalars scalars;
  Bytes in(data, size);
  std::vector<const quarn_type*> types = makeTypes(in, scalars);
  const quarn_type* type = types[in.below(types.size())];

  quarn_value* original = quarn_value_zero(type);
  {
    Filler filler(in, scalars);
    filler.fill(original, 0);
  }
  quarn_value* rebuilt = quarn_value_zero(type);
  {
    // The mirror goes away before printing, so the rebuilt value has to stand without the handles
    // in made_.
    Mirror mirror;
    std::size_t root = mirror.read(original);
    mirror.write(root, rebuilt);
  }
  // The printed texts are compared, so only a difference that the printer shows is noticed.
  if (print(original) != print(rebuilt)) fail("the value changed crossing both ways");
  quarn_value_free(original);
  quarn_value_free(rebuilt);
  return 0;
}

// The Go exports: no function values, readers or text forms are made here.
extern "C" {
void quarnGoCall(uintptr_t, quarn_value**, size_t, quarn_value**, size_t) { fail("call"); }
void quarnGoText(uintptr_t, uintptr_t, quarn_value*, quarn_sink*) { fail("text"); }
ptrdiff_t quarnGoRead(uintptr_t, char*, size_t) { fail("read"); }
// Does nothing instead of failing: a release has nothing to let go of here.
void quarnGoRelease(uintptr_t) {}
}
