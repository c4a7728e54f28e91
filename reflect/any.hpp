// `reflect::Any`: the empty interface. It holds one value of any described type together with
// that type, or nothing. Copies share the held object, which is never changed through an Any.
#pragma once

#include <type_traits>
#include <utility>

#include "reflect/value.hpp"

namespace reflect {

class Any {
 public:
  Any() = default;
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Any> &&
           !std::is_same_v<std::remove_cvref_t<T>, Value>) Any(T&& object)
      : value_(Value::of(std::forward<T>(object))) {}
  // Holds `value` as it is (sharing its place).
  static Any fromValue(Value value) {
    Any any;
    any.value_ = std::move(value);
    return any;
  }

  bool hasValue() const { return value_.valid(); }
  const Value& value() const { return value_; }

 private:
  Value value_;
};

}  // namespace reflect
