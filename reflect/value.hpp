// Values seen through their type descriptions.
//
// A `Value` is a typed place: the address of an object and its `Type`. It either refers into an
// object that lives elsewhere (`Value::ref`) or shares ownership of the object it points at
// (`Value::zero`, `Value::of`); places reached from a value (fields, elements, pointer targets)
// share that ownership, so they stay valid as long as any of them lives. Raw-pointer targets
// allocated through a value are owned by the value's storage and freed with it.
//
// REQUIRES of every operation: the value is valid and of a kind the operation applies to;
// otherwise it throws std::logic_error (a programming error, never an input error).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reflect/type.hpp"

namespace reflect {

template <class T>
const Type* typeOf();

class Value {
 public:
  Value() = default;

  // A place referring to an object owned elsewhere.
  template <class T>
  static Value ref(T& object) {
    return Value(typeOf<T>(), const_cast<void*>(static_cast<const void*>(&object)), nullptr);
  }
  static Value ref(const Type* type, void* address) { return Value(type, address, nullptr); }
  // A new value-initialised object of `type`.
  static Value zero(const Type* type);
  // A copy of `object`, owned by the value.
  template <class T>
  static Value of(T object) {
    auto owned = std::make_shared<T>(std::move(object));
    void* address = owned.get();
    return Value(typeOf<T>(), address,
                 std::make_shared<Storage>(Storage{std::move(owned), {}, false, {}}));
  }

  bool valid() const { return type_ != nullptr; }
  const Type* type() const { return type_; }
  Kind kind() const { return type_ ? type_->kind : Kind::Invalid; }
  void* address() const { return address_; }
  template <class T>
  T& as() const {
    return *static_cast<T*>(address_);
  }

  // Nil pointers, functions, interfaces and unsafe pointers; lists, maps and channels whose
  // type has a nil (types made at run time).
  bool isNil() const;
  // Makes the object nil.
  void setNil() const;

  bool getBool() const;
  std::int64_t getInt() const;
  std::uint64_t getUint() const;
  double getFloat() const;
  std::complex<double> getComplex() const;
  const std::string& getString() const;
  void setBool(bool v) const;
  void setInt(std::int64_t v) const;
  void setUint(std::uint64_t v) const;
  void setFloat(double v) const;
  void setComplex(std::complex<double> v) const;
  void setString(std::string v) const;
  // Stores `source` here: the same type is assigned, another type of the same kind converted.
  // Targets that `source`'s raw pointers share stay alive as long as this value's storage.
  void set(const Value& source) const;

  // Lists and arrays.
  std::size_t len() const;
  Value index(std::size_t i) const;
  void resize(std::size_t n) const;

  // Maps: entries in the map's own order, and lookup (invalid when the key is absent).
  std::vector<std::pair<Value, Value>> entries() const;
  Value lookup(const Value& key) const;
  // Stores copies of `key` and `value`, replacing the value of an equal key; a nil map is made
  // non-nil first.
  void insert(const Value& key, const Value& value) const;

  // Records: field `i` in declaration order, non-public members included.
  Value field(std::size_t i) const;

  // Pointers: the target (invalid when nil); interfaces: the held value (invalid when empty).
  Value elem() const;
  // Gives a nil pointer a new zero target, and a nil list or map an empty table; does nothing
  // when it is not nil.
  void allocate() const;
  // Interfaces that hold any value: holds a copy of `held`. The copy is reached through this
  // value, so the targets it shares live as long as this value's storage (a held value taken
  // out with `elem` must not outlive it).
  void hold(const Value& held) const;
  // Raw pointers: points at the object `target` refers to, so both are one target (sharing and
  // cycles); that object lives as long as this value's storage. Storages that keep each other
  // alive through shared targets are freed only at exit.
  void point(const Value& target) const;

  // Keeps `owned` alive exactly as long as the object this value's storage owns, and no longer
  // (unlike shared targets, it does not pass to copies): what belongs to that object's address.
  void attach(std::shared_ptr<void> owned) const;

  // The address that identifies a pointer's target, a list's data or a map; 0 when nil.
  std::uintptr_t identity() const;

  // Calls a function value; see Type::call.
  std::vector<Value> call(std::vector<Value>& args) const;

  // Text of a type with a String method.
  std::string toString() const;

 private:
  struct Storage {
    std::shared_ptr<void> object;
    std::vector<std::shared_ptr<void>> kept;  // raw-pointer targets allocated through the value
    bool selfReferent = false;                // a raw pointer points into this storage's object
    // Destroyed first, while the object still lives.
    std::vector<std::shared_ptr<void>> attached;
  };
  void keepTargetsOf(const Value& source) const;
  Value(const Type* type, void* address, std::shared_ptr<Storage> storage)
      : type_(type), address_(address), storage_(std::move(storage)) {}
  Value place(const Type* type, void* address) const { return Value(type, address, storage_); }

  const Type* type_ = nullptr;
  void* address_ = nullptr;
  std::shared_ptr<Storage> storage_;
};

}  // namespace reflect
