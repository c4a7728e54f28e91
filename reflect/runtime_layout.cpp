// Object layouts of run-time types other than maps: raw pointers, lists as a counted block of
// elements, arrays and records inline, interfaces as reflect::Any, functions as a shared
// callable, channels as the address of the channel they stand for (only shown, never used).
#include <algorithm>
#include <limits>
#include <new>

#include "reflect/any.hpp"
#include "reflect/describe.hpp"
#include "reflect/internal/runtime.hpp"

namespace reflect::detail {

namespace {

template <class T>
T& object(void* p) {
  return *static_cast<T*>(p);
}
template <class T>
const T& object(const void* p) {
  return *static_cast<const T*>(p);
}

// Operations of a type whose objects are one C++ object of type T (value-initialised).
template <class T>
void plainLifetime(Type& t) {
  t.size = sizeof(T);
  t.align = alignof(T);
  t.make = [](const Type*) { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  t.construct = [](const Type*, void* at) { ::new (at) T(); };
  t.destroy = [](const Type*, void* at) { std::destroy_at(static_cast<T*>(at)); };
  t.assign = [](const Type*, void* d, const void* s) { object<T>(d) = object<T>(s); };
}

void* allocateBytes(const Type* type, std::size_t count) {
  // The stride, not the bare size, is counted, so every element of the block stays aligned. An
  // empty record has stride 0; the first test keeps it from dividing by zero.
  std::size_t each = stride(type);
  if (each != 0 && count > std::numeric_limits<std::size_t>::max() / each) {
    misuse("too many elements");
  }
  // At least one byte is requested, even when the elements take no room. The block carries the
  // type's own alignment, so it must go back through freeBytes with the same type.
  return ::operator new (std::max<std::size_t>(each * count, 1), std::align_val_t{type->align});
}

void freeBytes(const Type* type, void* bytes) {
  ::operator delete (bytes, std::align_val_t{type->align});
}

std::byte* elementAt(const Type* elem, void* data, std::size_t i) {
  return static_cast<std::byte*>(data) + i * stride(elem);
}

void constructElements(const Type* elem, void* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) elem->construct(elem, elementAt(elem, data, i));
}

void destroyElements(const Type* elem, void* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) elem->destroy(elem, elementAt(elem, data, i));
}

// Both ranges must already hold constructed elements, because assign overwrites live objects. The
// const_cast only suits elementAt's signature; the source is not written.
void assignElements(const Type* elem, void* dst, const void* src, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    elem->assign(elem, elementAt(elem, dst, i), elementAt(elem, const_cast<void*>(src), i));
  }
}

void requireObjects(const Type* type) {
  // A type that is only declared has no construct function yet, which is how use before definition
  // is noticed.
  if (type->construct == nullptr) misuse("type is not defined");
}

// A list owns a block of `len` constructed elements, or borrows one that lives elsewhere; nil
// and empty differ as in Go.
struct ListObject {
  void* data = nullptr;
  std::size_t len = 0;
  // Kept apart from data because a list resized to 0 has no block either, yet is not nil.
  bool nonNil = false;
  // Set when the block belongs to someone else; clearList then neither destroys nor frees the
  // elements.
  bool borrowed = false;
};

// Leaves the list nil in both cases. ListObject has no destructor and copies as plain fields, so
// code that overwrites one must clear it first, or an owned block would leak.
void clearList(const Type* t, ListObject& list) {
  if (list.data != nullptr && !list.borrowed) {
    destroyElements(t->elem, list.data, list.len);
    freeBytes(t->elem, list.data);
  }
  list = ListObject{};
}

// Replaces the block by one of `n` elements, the first ones copied: a list resized owns its
// block.
void resizeList(const Type* t, ListObject& list, std::size_t n) {
  const Type* elem = t->elem;
  requireObjects(elem);
  ListObject grown{nullptr, n, true, false};
  if (n > 0) {
    grown.data = allocateBytes(elem, n);
    constructElements(elem, grown.data, n);
    // Growing from 2 to 4 copies two elements and leaves two at their initial value; shrinking
    // from 5 to 3 copies three. The old block is cleared only afterwards, since it is the source
    // of the copy.
    assignElements(elem, grown.data, list.data, std::min(n, list.len));
  }
  clearList(t, list);
  list = grown;
}

// Copies of a function value share one callable through the pointer. A null callable is the nil
// function.
struct FunctionObject {
  std::shared_ptr<const Callable> callable;
  std::string name;
};

}  // namespace

// Rounds the size up to a multiple of the alignment: size 6 with alignment 4 gives (6 + 3) / 4 * 4
// = 8.
std::size_t stride(const Type* type) {
  return (type->size + type->align - 1) / type->align * type->align;
}

// Allocates and constructs one object of a defined type. If construction throws, no object exists
// yet, so the bytes are freed without calling destroy. The deleter keeps the bare type pointer,
// which works because declared types are never freed.
std::shared_ptr<void> makeObject(const Type* type) {
  requireObjects(type);
  void* at = allocateBytes(type, 1);
  try {
    type->construct(type, at);
  } catch (...) {
    freeBytes(type, at);
    throw;
  }
  return std::shared_ptr<void>(at, [type](void* p) {
    type->destroy(type, p);
    freeBytes(type, p);
  });
}

void layoutPointer(Type& t) {
  plainLifetime<void*>(t);
  t.pointerForm = PointerForm::Raw;
  t.target = [](const Type*, const void* p) { return object<void*>(p); };
  // The pointer stores just the address; the returned owner is what keeps the new target alive, so
  // the caller has to hold on to it. makeObject also rejects an element type that is still
  // undefined.
  t.emplace = [](const Type* t, void* p) {
    auto owned = makeObject(t->elem);
    object<void*>(p) = owned.get();
    return owned;
  };
  t.point = [](const Type*, void* p, void* target) { object<void*>(p) = target; };
  t.setNil = [](const Type*, void* p) { object<void*>(p) = nullptr; };
}

void layoutList(Type& t) {
  t.size = sizeof(ListObject);
  t.align = alignof(ListObject);
  t.make = makeObject;
  t.construct = [](const Type*, void* at) { ::new (at) ListObject(); };
  // A list that borrows its elements leaves them alone here, since clearList checks for that.
  t.destroy = [](const Type* t, void* at) { clearList(t, object<ListObject>(at)); };
  t.assign = [](const Type* t, void* d, const void* s) {
    // Copied aside first: the source may live inside the destination's elements.
    const auto& src = object<ListObject>(s);
    ListObject copy;
    if (src.nonNil) {
      // Gives the copy its own block, even when the source borrows. An empty non-nil source yields
      // an empty non-nil copy, while a nil one skips this and stays nil.
      resizeList(t, copy, src.len);
      assignElements(t->elem, copy.data, src.data, src.len);
    }
    auto& dst = object<ListObject>(d);
    clearList(t, dst);
    // Hands the block over as plain fields; the local copy has no destructor that would free it
    // again.
    dst = copy;
  };
  t.len = [](const Type*, const void* p) { return object<ListObject>(p).len; };
  // The index is not checked, so it must be below the length. The address lasts until the list is
  // resized, assigned or cleared.
  t.index = [](const Type* t, void* p, std::size_t i) -> void* {
    return elementAt(t->elem, object<ListObject>(p).data, i);
  };
  t.resize = [](const Type* t, void* p, std::size_t n) {
    auto& list = object<ListObject>(p);
    // The same length on a non-nil list changes nothing, so element addresses stay valid. The
    // nonNil test lets a nil list resized to 0 go on and become empty.
    if (n == list.len && list.nonNil) return;
    resizeList(t, list, n);
  };
  t.data = [](const Type*, const void* p) -> const void* { return object<ListObject>(p).data; };
  t.isNil = [](const Type*, const void* p) { return !object<ListObject>(p).nonNil; };
  t.setNil = [](const Type* t, void* p) { clearList(t, object<ListObject>(p)); };
  // A nil list has length 0 and no block, so the flag alone makes it empty. The returned owner is
  // null because the list itself holds whatever it needs.
  t.emplace = [](const Type*, void* p) {
    object<ListObject>(p).nonNil = true;
    return std::shared_ptr<void>();
  };
}

void layoutArray(Type& t) {
  const Type* elem = t.elem;
  // The element type must be defined by now, as its size and alignment fix the array's. A size of
  // 0 is tested first because the stride would then be a zero divisor.
  if (elem->size != 0 && t.length > std::numeric_limits<std::size_t>::max() / stride(elem)) {
    misuse("array too large");
  }
  t.size = stride(elem) * t.length;
  t.align = elem->align;
  t.make = makeObject;
  t.construct = [](const Type* t, void* at) { constructElements(t->elem, at, t->length); };
  t.destroy = [](const Type* t, void* at) { destroyElements(t->elem, at, t->length); };
  t.assign = [](const Type* t, void* d, const void* s) {
    if (d != s) assignElements(t->elem, d, s, t->length);
  };
  t.len = [](const Type* t, const void*) { return t->length; };
  t.index = [](const Type* t, void* p, std::size_t i) -> void* { return elementAt(t->elem, p, i); };
  t.data = [](const Type*, const void* p) { return p; };
}

// Places fields in declared order, each at the next multiple of its alignment. A 1-byte field
// followed by an 8-byte one gives offsets 0 and (1 + 7) / 8 * 8 = 8.
void layoutRecord(Type& t) {
  std::size_t size = 0, align = 1;
  for (Field& f : t.fields) {
    align = std::max(align, f.type->align);
    size = (size + f.type->align - 1) / f.type->align * f.type->align;
    f.offset = size;
    f.address = [](const Field& f, void* r) -> void* {
      return static_cast<std::byte*>(r) + f.offset;
    };
    size += f.type->size;
  }
  t.align = align;
  // Pads the end to the record's alignment: an 8-byte field followed by a 1-byte one ends at 9 and
  // is rounded to 16. A record without fields has size 0 and alignment 1.
  t.size = (size + align - 1) / align * align;
  t.make = makeObject;
  t.construct = [](const Type* t, void* at) {
    for (const Field& f : t->fields) f.type->construct(f.type, f.address(f, at));
  };
  t.destroy = [](const Type* t, void* at) {
    for (const Field& f : t->fields) f.type->destroy(f.type, f.address(f, at));
  };
  t.assign = [](const Type* t, void* d, const void* s) {
    if (d == s) return;
    for (const Field& f : t->fields) {
      f.type->assign(f.type, f.address(f, d), f.address(f, const_cast<void*>(s)));
    }
  };
}

void layoutInterface(Type& t) {
  const Type* any = typeOf<Any>();
  plainLifetime<Any>(t);
  // The objects are Any objects, so the operations of the compile-time Any type are reused on them
  // as they are.
  t.held = any->held;
  t.hold = any->hold;
  t.isNil = any->isNil;
  t.setNil = [](const Type*, void* p) { object<Any>(p) = Any(); };
}

void layoutFunction(Type& t) {
  plainLifetime<FunctionObject>(t);
  t.isNil = [](const Type*, const void* p) {
    return object<FunctionObject>(p).callable == nullptr;
  };
  t.setNil = [](const Type*, void* p) { object<FunctionObject>(p) = FunctionObject(); };
  t.call = [](const Type*, const void* p, std::vector<Value>& args) {
    const auto& f = object<FunctionObject>(p);
    if (f.callable == nullptr) misuse("call of a nil function");
    return (*f.callable)(args);
  };
  t.runtimeName = [](const Type*, const void* p) { return object<FunctionObject>(p).name; };
}

void layoutChannel(Type& t) {
  plainLifetime<void*>(t);
  t.isNil = [](const Type*, const void* p) { return object<void*>(p) == nullptr; };
  t.setNil = [](const Type*, void* p) { object<void*>(p) = nullptr; };
}

}  // namespace reflect::detail

namespace reflect {

void borrowElements(const Value& list, void* data, std::size_t len, std::shared_ptr<void> owner) {
  const Type* t = list.type();
  if (!isDeclared(t) || t->kind != Kind::List || !detail::declaredType(t).defined) {
    detail::misuse("not a list type made at run time");
  }
  Kind elem = t->elem->kind;
  // Bools and numbers own nothing, so dropping the borrowed block without destroying its elements
  // loses nothing.
  if (elem != Kind::Bool && !isSignedInteger(elem) && !isUnsignedInteger(elem) && !isFloat(elem) &&
      !isComplex(elem)) {
    detail::misuse("borrowed elements of a kind with parts");
  }
  if (data == nullptr || len == 0) detail::misuse("no elements to borrow");
  // The owner is attached before the list refers to the data, so the elements are kept alive from
  // the start.
  list.attach(std::move(owner));
  auto& object = list.as<detail::ListObject>();
  // Releases a block the list already owned; the next line overwrites its address.
  detail::clearList(t, object);
  object = detail::ListObject{data, len, true, true};
}

Value makeFunction(const Type* fn, Callable callable, std::string name) {
  if (!isDeclared(fn) || fn->kind != Kind::Function || !detail::declaredType(fn).defined) {
    detail::misuse("not a function type made at run time");
  }
  // The zero value is a constructed nil function, so there is a live FunctionObject to assign to.
  Value v = Value::zero(fn);
  v.as<detail::FunctionObject>() = detail::FunctionObject{
      std::make_shared<const Callable>(std::move(callable)), std::move(name)};
  return v;
}

}  // namespace reflect
