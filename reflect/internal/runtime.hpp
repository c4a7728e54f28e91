// What the run-time types share between their definition and their object layouts.
#pragma once

#include <cstddef>
#include <memory>

#include "reflect/runtime.hpp"
#include "reflect/type.hpp"

namespace reflect::detail {

// Every type made by `declareType` is one of these; its operations find their extras here.
struct DeclaredType : Type {
  bool defined = false;
  TextForm textForm;
  // Records with a zero value of their own: the layout's construction, then a copy of `zero`.
  void (*layoutConstruct)(const Type*, void*) = nullptr;
  Value zero;
};

inline const DeclaredType& declaredType(const Type* type) {
  return *static_cast<const DeclaredType*>(type);
}

// `size` rounded up to a multiple of `align`: the distance between elements of an array.
std::size_t stride(const Type* type);
// A new object of `type`, made and destroyed through its in-place operations.
std::shared_ptr<void> makeObject(const Type* type);

// The operations and layout of each composite kind; the parts (`elem`, `key`, fields) are set.
void layoutPointer(Type& type);
void layoutList(Type& type);
void layoutArray(Type& type);
void layoutMap(Type& type);
void layoutRecord(Type& type);
void layoutInterface(Type& type);
void layoutFunction(Type& type);
void layoutChannel(Type& type);

// Map keys: equal keys have equal hashes. Pointers, channels and unsafe pointers compare by
// address; interfaces by held type and value.
std::size_t keyHash(const Type* type, const void* key);
bool keyEqual(const Type* type, const void* a, const void* b);

}  // namespace reflect::detail
