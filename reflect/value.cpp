/*
 * Carries out operations on a typed place by calling the function pointers of its type description
 * with that type and the object's address. An operation missing from the type ends in
 * std::logic_error, in most methods through the `need` check. Places reached inside an object
 * share its storage, which owns the object and a list of further storages and targets that its raw
 * pointers may reach. Copying by `set`, `insert` or `hold` goes through `keepTargetsOf`, which
 * extends that list so that copied raw pointers keep their targets alive.
 */
#include "reflect/value.hpp"

#include <stdexcept>

#include "reflect/describe.hpp"

namespace reflect {

namespace {

// Hands the operation back with its exact pointer type, so that lookup, check and call fit in one
// expression.
template <class Op>
Op need(Op op, const char* what) {
  if (op == nullptr) detail::misuse(what);
  return op;
}

}  // namespace

namespace detail {

// Must not return: callers such as `need` and `index` carry on below the check as if the condition
// held.
void misuse(const char* what) { throw std::logic_error(std::string("reflect: ") + what); }

}  // namespace detail

Value Value::zero(const Type* type) {
  auto object = need(type->make, "type has no zero value")(type);
  // Taken before the move below, which leaves `object` empty.
  void* address = object.get();
  return Value(type, address, std::make_shared<Storage>(Storage{std::move(object), {}, false, {}}));
}

bool Value::isNil() const {
  switch (kind()) {
    case Kind::Pointer:
      return type_->target(type_, address_) == nullptr;
    case Kind::Function:
    case Kind::UnsafePointer:
    case Kind::Interface:
    case Kind::List:
    case Kind::Map:
    case Kind::Channel:
      // A type without a nil test has no nil state, so its objects count as non-nil and `allocate`
      // leaves them alone.
      return type_->isNil != nullptr && type_->isNil(type_, address_);
    default:
      return false;
  }
}

bool Value::getBool() const { return need(type_->getBool, "not a bool")(type_, address_); }
std::int64_t Value::getInt() const {
  return need(type_->getInt, "not a signed integer")(type_, address_);
}
std::uint64_t Value::getUint() const {
  return need(type_->getUint, "not an unsigned integer")(type_, address_);
}
double Value::getFloat() const { return need(type_->getFloat, "not a float")(type_, address_); }
std::complex<double> Value::getComplex() const {
  return need(type_->getComplex, "not a complex number")(type_, address_);
}
const std::string& Value::getString() const {
  return *need(type_->getString, "not a string")(type_, address_);
}
// The setters are const because a Value is a handle: they change the object at the address, not
// the handle.
void Value::setBool(bool v) const { need(type_->setBool, "not a bool")(type_, address_, v); }
void Value::setInt(std::int64_t v) const {
  need(type_->setInt, "not a signed integer")(type_, address_, v);
}
void Value::setUint(std::uint64_t v) const {
  need(type_->setUint, "not an unsigned integer")(type_, address_, v);
}
void Value::setFloat(double v) const { need(type_->setFloat, "not a float")(type_, address_, v); }
void Value::setComplex(std::complex<double> v) const {
  need(type_->setComplex, "not a complex number")(type_, address_, v);
}
void Value::setString(std::string v) const {
  need(type_->setString, "not a string")(type_, address_, std::move(v));
}

// Types compare by address, so one description means one type and plain assignment works. Assigned
// raw pointers share the source's targets, hence the call to `keepTargetsOf`. The conversions
// further down move only scalars and strings, which have no targets to keep.
void Value::set(const Value& source) const {
  if (source.type_ == type_) {
    need(type_->assign, "type cannot be assigned")(type_, address_, source.address_);
    keepTargetsOf(source);
    return;
  }
  // Widths may differ but families may not: Int8 to Int64 passes through std::int64_t, while Int
  // to Uint matches no line and throws.
  Kind from = source.kind(), to = kind();
  if (from == Kind::Bool && to == Kind::Bool) return setBool(source.getBool());
  if (isSignedInteger(from) && isSignedInteger(to)) return setInt(source.getInt());
  if (isUnsignedInteger(from) && isUnsignedInteger(to)) return setUint(source.getUint());
  if (isFloat(from) && isFloat(to)) return setFloat(source.getFloat());
  if (isComplex(from) && isComplex(to)) return setComplex(source.getComplex());
  if (from == Kind::String && to == Kind::String) return setString(source.getString());
  detail::misuse("set between types of different kinds");
}

std::size_t Value::len() const { return need(type_->len, "no length")(type_, address_); }

Value Value::index(std::size_t i) const {
  // With three elements, 0 to 2 pass and 3 throws; an empty list rejects every index.
  if (i >= len()) detail::misuse("index out of range");
  return place(type_->elem, need(type_->index, "not indexable")(type_, address_, i));
}

// Places taken earlier with `index` hold plain element addresses, so take them again after a
// resize.
void Value::resize(std::size_t n) const {
  need(type_->resize, "not resizable")(type_, address_, n);
}

std::vector<std::pair<Value, Value>> Value::entries() const {
  struct Context {
    const Value* map;
    std::vector<std::pair<Value, Value>> out;
  } context{this, {}};
  context.out.reserve(len());
  // The visitor is a plain function pointer, so the lambda can capture nothing and gets the map
  // and the output through `context`.
  need(type_->forEach, "not a map")(
      type_, address_, &context, [](void* c, const void* k, const void* v) {
        auto& ctx = *static_cast<Context*>(c);
        ctx.out.emplace_back(ctx.map->place(ctx.map->type_->key, const_cast<void*>(k)),
                             ctx.map->place(ctx.map->type_->elem, const_cast<void*>(v)));
      });
  // A member of a local is not moved implicitly; without std::move the whole vector would be
  // copied.
  return std::move(context.out);
}

Value Value::lookup(const Value& key) const {
  // `find` receives a bare address and reads it as the map's key type, so the types must be
  // identical; a key of another integer width is not converted.
  if (key.type_ != type_->key) detail::misuse("map key of another type");
  const void* found = need(type_->find, "not a map")(type_, address_, key.address_);
  return found ? place(type_->elem, const_cast<void*>(found)) : Value();
}

Value Value::field(std::size_t i) const {
  if (kind() != Kind::Record || i >= type_->fields.size()) detail::misuse("no such field");
  const Field& f = type_->fields[i];
  return place(f.type, f.address(f, address_));
}

Value Value::elem() const {
  if (kind() == Kind::Interface) {
    // The held value comes back as the type's operation made it, not through `place`, so it does
    // not share this value's storage.
    return type_->held ? type_->held(type_, address_) : Value();
  }
  void* target = need(type_->target, "not a pointer")(type_, address_);
  return target ? place(type_->elem, target) : Value();
}

void Value::allocate() const {
  if (!isNil()) return;
  auto kept = need(type_->emplace, "pointer target cannot be allocated")(type_, address_);
  // Null when the pointer owns its target itself, or when a list or map was made empty; neither
  // needs an entry in the storage.
  if (kept) {
    if (!storage_) detail::misuse("raw pointer allocation needs an owning value");
    storage_->kept.push_back(std::move(kept));
  }
}

void Value::setNil() const { need(type_->setNil, "cannot be nil")(type_, address_); }

void Value::insert(const Value& key, const Value& value) const {
  if (key.type_ != type_->key || value.type_ != type_->elem) {
    detail::misuse("map entry of another type");
  }
  need(type_->insert, "cannot insert")(type_, address_, key.address_, value.address_);
  keepTargetsOf(key);
  keepTargetsOf(value);
}

void Value::point(const Value& target) const {
  if (target.type_ != type_->elem) detail::misuse("pointer target of another type");
  need(type_->point, "pointer cannot share a target")(type_, address_, target.address_);
  if (!storage_) detail::misuse("sharing a target needs an owning value");
  // Keeping the storage in its own list would be a cycle that is never freed. The flag records the
  // inner pointer instead, so that `keepTargetsOf` makes copies keep this whole storage. A target
  // without storage is owned elsewhere, and its owner must outlive the pointer.
  if (target.storage_ == storage_) {
    storage_->selfReferent = true;
  } else if (target.storage_) {
    storage_->kept.push_back(target.storage_);
  }
}

void Value::hold(const Value& held) const {
  // Fetched first, so an interface that cannot hold any value throws before a copy is made.
  auto hold = need(type_->hold, "cannot hold any value");
  Value copy = zero(held.type_);
  need(held.type_->assign, "type cannot be assigned")(held.type_, copy.address_, held.address_);
  // Kept here rather than by the copy, which lives inside this storage: no cycle of storages.
  keepTargetsOf(held);
  hold(type_, address_, copy);
}

void Value::attach(std::shared_ptr<void> owned) const {
  if (!storage_) detail::misuse("attaching needs an owning value");
  storage_->attached.push_back(std::move(owned));
}

void Value::keepTargetsOf(const Value& source) const {
  const auto& from = source.storage_;
  // Without targets to pass on, the copy needs no storage here, so places made by `ref` can still
  // take plain values.
  if (!from || from == storage_ || (from->kept.empty() && !from->selfReferent)) return;
  if (!storage_) detail::misuse("copying shared targets needs an owning value");
  // What the source's pointers may reach, without the source itself unless they point into its
  // object, and without this storage: a storage that keeps itself would never be freed.
  if (from->selfReferent) storage_->kept.push_back(from);
  // `from` is a different storage by now, so appending cannot disturb the vector being walked.
  // Entries are only ever added: a target stays alive until this storage goes, even if the pointer
  // is later redirected.
  for (const auto& target : from->kept) {
    if (target.get() != storage_.get()) storage_->kept.push_back(target);
  }
}

// Two pointers to one object give the same number. A list is known by its first element's address,
// which can change when it grows; a map by the address of the map object itself. Other kinds,
// arrays included, give 0.
std::uintptr_t Value::identity() const {
  switch (kind()) {
    case Kind::Pointer:
      return reinterpret_cast<std::uintptr_t>(type_->target(type_, address_));
    case Kind::List:
      return reinterpret_cast<std::uintptr_t>(type_->data(type_, address_));
    case Kind::Map:
      return isNil() ? 0 : reinterpret_cast<std::uintptr_t>(address_);
    default:
      return 0;
  }
}

std::vector<Value> Value::call(std::vector<Value>& args) const {
  return need(type_->call, "not a function")(type_, address_, args);
}

std::string Value::toString() const {
  return need(type_->toString, "no String method")(type_, address_);
}

}  // namespace reflect
