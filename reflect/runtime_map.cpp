// Maps of run-time types: entries in insertion order, found through a hash of the key.
#include <complex>
#include <functional>
#include <unordered_map>

#include "reflect/describe.hpp"
#include "reflect/internal/runtime.hpp"

namespace reflect::detail {

namespace {

// Key and value are separate objects on the heap, so their addresses stay the same when the
// entries vector grows and moves its elements.
struct Entry {
  std::shared_ptr<void> key, value;
};

struct MapTable {
  std::vector<Entry> entries;
  // Several keys may share a hash, hence a multimap. Indexes stay right because entries are
  // appended and not removed one by one.
  std::unordered_multimap<std::size_t, std::size_t> positions;  // key hash to entry index
};

// A nil map has no table.
struct MapObject {
  std::unique_ptr<MapTable> table;
};

MapObject& mapAt(void* p) { return *static_cast<MapObject*>(p); }
const MapObject& mapAt(const void* p) { return *static_cast<const MapObject*>(p); }

// Walks the entries with the same hash and compares the real keys. The result points into the
// vector, so it holds only until the next insertion.
const Entry* findEntry(const Type* t, const MapTable& table, const void* key) {
  auto [begin, end] = table.positions.equal_range(keyHash(t->key, key));
  for (auto it = begin; it != end; ++it) {
    const Entry& e = table.entries[it->second];
    if (keyEqual(t->key, e.key.get(), key)) return &e;
  }
  return nullptr;
}

// Assign needs a live destination, so a fresh object is constructed first and then overwritten.
std::shared_ptr<void> copyObject(const Type* type, const void* source) {
  auto copy = makeObject(type);
  type->assign(type, copy.get(), source);
  return copy;
}

// A key already present keeps its place and its key object; only the value is overwritten.
// Inserting b=1, a=2, b=3 leaves b=3, then a=2.
void insertEntry(const Type* t, MapTable& table, const void* key, const void* value) {
  if (const Entry* found = findEntry(t, table, key)) {
    t->elem->assign(t->elem, found->value.get(), value);
    return;
  }
  // The size before the append is the index the new entry will get, so this must come before
  // push_back.
  table.positions.emplace(keyHash(t->key, key), table.entries.size());
  table.entries.push_back({copyObject(t->key, key), copyObject(t->elem, value)});
}

// The result depends on the order of the parts, so keys with the same parts in another order
// usually hash differently.
std::size_t combine(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Positive and negative zero compare equal, so they must also share a hash.
std::size_t floatHash(double d) { return d == 0 ? 0 : std::hash<double>()(d); }

// The address a pointer-like key compares by.
const void* keyAddress(const Type* t, const void* k) {
  if (t->kind == Kind::Pointer) return t->target(t, k);
  return *static_cast<const void* const*>(k);
}

}  // namespace

// Keys that keyEqual calls equal must hash alike here, or findEntry would miss them; change the
// two together. Arrays, records and interfaces recurse into their parts, while pointers hash their
// address and are not followed, so cyclic targets cannot cause a loop.
std::size_t keyHash(const Type* t, const void* k) {
  Kind kind = t->kind;
  if (kind == Kind::Bool) return t->getBool(t, k);
  if (isSignedInteger(kind)) return std::hash<std::int64_t>()(t->getInt(t, k));
  if (isUnsignedInteger(kind)) return std::hash<std::uint64_t>()(t->getUint(t, k));
  if (isFloat(kind)) return floatHash(t->getFloat(t, k));
  if (isComplex(kind)) {
    auto c = t->getComplex(t, k);
    return combine(floatHash(c.real()), floatHash(c.imag()));
  }
  switch (kind) {
    case Kind::String:
      return std::hash<std::string>()(*t->getString(t, k));
    case Kind::Pointer:
    case Kind::Channel:
    case Kind::UnsafePointer:
      return std::hash<const void*>()(keyAddress(t, k));
    case Kind::Array: {
      std::size_t h = 0;
      for (std::size_t i = 0; i < t->length; ++i) {
        h = combine(h, keyHash(t->elem, t->index(t, const_cast<void*>(k), i)));
      }
      return h;
    }
    case Kind::Record: {
      std::size_t h = 0;
      for (const Field& f : t->fields) {
        h = combine(h, keyHash(f.type, f.address(f, const_cast<void*>(k))));
      }
      return h;
    }
    case Kind::Interface: {
      // A nil interface hashes to 0. Otherwise the held type is mixed in, because keyEqual also
      // tells an int 1 from a uint8 1.
      Value held = t->held(t, k);
      if (!held.valid()) return 0;
      return combine(std::hash<const void*>()(held.type()), keyHash(held.type(), held.address()));
    }
    default:
      // Lists, maps and functions are no keys in Go; they compare as the objects themselves.
      return 0;
  }
}

bool keyEqual(const Type* t, const void* a, const void* b) {
  Kind kind = t->kind;
  if (kind == Kind::Bool) return t->getBool(t, a) == t->getBool(t, b);
  if (isSignedInteger(kind)) return t->getInt(t, a) == t->getInt(t, b);
  if (isUnsignedInteger(kind)) return t->getUint(t, a) == t->getUint(t, b);
  // NaN does not equal itself, so a NaN key is never found again and each insertion of one adds
  // another entry.
  if (isFloat(kind)) return t->getFloat(t, a) == t->getFloat(t, b);
  if (isComplex(kind)) return t->getComplex(t, a) == t->getComplex(t, b);
  switch (kind) {
    case Kind::String:
      return *t->getString(t, a) == *t->getString(t, b);
    case Kind::Pointer:
    case Kind::Channel:
    case Kind::UnsafePointer:
      return keyAddress(t, a) == keyAddress(t, b);
    case Kind::Array:
      for (std::size_t i = 0; i < t->length; ++i) {
        if (!keyEqual(t->elem, t->index(t, const_cast<void*>(a), i),
                      t->index(t, const_cast<void*>(b), i))) {
          return false;
        }
      }
      return true;
    case Kind::Record:
      for (const Field& f : t->fields) {
        if (!keyEqual(f.type, f.address(f, const_cast<void*>(a)),
                      f.address(f, const_cast<void*>(b)))) {
          return false;
        }
      }
      return true;
    case Kind::Interface: {
      Value x = t->held(t, a), y = t->held(t, b);
      // With at least one side nil, the two are equal only when both are. Past this line both
      // values can be read.
      if (!x.valid() || !y.valid()) return x.valid() == y.valid();
      // The type test comes first because the comparison reads both addresses as objects of x's
      // type.
      return x.type() == y.type() && keyEqual(x.type(), x.address(), y.address());
    }
    default:
      return a == b;
  }
}

// The object is a single owning pointer to the table, so moving or dropping it handles all entries
// at once.
void layoutMap(Type& t) {
  t.size = sizeof(MapObject);
  t.align = alignof(MapObject);
  t.make = makeObject;
  t.construct = [](const Type*, void* at) { ::new (at) MapObject(); };
  t.destroy = [](const Type*, void* at) { std::destroy_at(&mapAt(at)); };
  t.assign = [](const Type* t, void* d, const void* s) {
    // Copied aside first: the source may live inside the destination's entries.
    const MapObject& src = mapAt(s);
    std::unique_ptr<MapTable> copy;
    if (src.table) {
      copy = std::make_unique<MapTable>();
      // Reinserting in entry order keeps the order and copies each key and value, so the two maps
      // share no entry. A nil source skips this and gives a nil map.
      for (const Entry& e : src.table->entries) {
        insertEntry(t, *copy, e.key.get(), e.value.get());
      }
    }
    mapAt(d).table = std::move(copy);
  };
  t.len = [](const Type*, const void* p) {
    const auto& table = mapAt(p).table;
    return table ? table->entries.size() : 0;
  };
  t.forEach = [](const Type*, const void* p, void* context, EntryVisitor visit) {
    const auto& table = mapAt(p).table;
    if (!table) return;
    // The visitor must not insert into this map: an append may move the vector under the loop.
    for (const Entry& e : table->entries) visit(context, e.key.get(), e.value.get());
  };
  // The mark of an entry is its index.
  t.entryAt = [](const Type*, const void* p, std::uintptr_t at) {
    const auto& table = mapAt(p).table;
    MapCursor c;
    c.at = at;
    if (table && at < table->entries.size()) {
      c.key = table->entries[at].key.get();
      c.value = table->entries[at].value.get();
    }
    return c;
  };
  t.firstEntry = [](const Type* t, const void* p) { return t->entryAt(t, p, 0); };
  // Since marks are indexes and new entries go to the end, a walk may pause, let entries be added
  // and still resume at the right one.
  t.nextEntry = [](const Type* t, const void* p, std::uintptr_t at) {
    return t->entryAt(t, p, at + 1);
  };
  // Null means either a nil map or a missing key. A found value keeps its address when it is later
  // overwritten by an insertion.
  t.find = [](const Type* t, const void* p, const void* key) -> const void* {
    const auto& table = mapAt(p).table;
    const Entry* found = table ? findEntry(t, *table, key) : nullptr;
    return found ? found->value.get() : nullptr;
  };
  t.insert = [](const Type* t, void* p, const void* key, const void* value) {
    auto& table = mapAt(p).table;
    if (!table) table = std::make_unique<MapTable>();
    insertEntry(t, *table, key, value);
  };
  t.isNil = [](const Type*, const void* p) { return mapAt(p).table == nullptr; };
  t.setNil = [](const Type*, void* p) { mapAt(p).table.reset(); };
  // A map that already has a table keeps it and its entries. The null owner tells the caller there
  // is nothing further to keep alive.
  t.emplace = [](const Type*, void* p) {
    auto& table = mapAt(p).table;
    if (!table) table = std::make_unique<MapTable>();
    return std::shared_ptr<void>();
  };
}

}  // namespace reflect::detail
