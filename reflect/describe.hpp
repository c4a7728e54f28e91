// `reflect::typeOf<T>()`: the one description of a C++ type, made on first use.
//
// Kinds by C++ type: bool; int (4 bytes), signed char/char, short, long, long long, char32_t
// (int32); their unsigned forms, unsigned char being uint8; float, double; std::complex;
// std::string; T*, std::unique_ptr, std::shared_ptr, std::optional (pointers); std::vector
// (lists); std::array and T[N] (arrays); std::map and std::unordered_map; classes described
// with Boost.Describe (records: public bases are embedded fields, members follow in
// declaration order, non-public members are described but not settable); other classes are
// records without fields; enumerations are named types of their underlying kind; reflect::Any,
// errors::Error, std::istream and std::ostream are interfaces; function pointers and
// std::function are functions; void* is the unsafe pointer.
//
// A function returning errors::Result<T> has two results, T and error, as if it returned the
// pair. A function parameter, public member or public base whose class (behind any pointer,
// list, array or map layers) is neither described nor of the mapping above fails to compile,
// naming the class: it could never be filled from options or arguments.
#pragma once

#include <array>
#include <bit>
#include <complex>
#include <cstdint>
#include <functional>
#include <istream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "errors/errors.hpp"
#include "reflect/any.hpp"
#include "reflect/names.hpp"
#include "reflect/type.hpp"
#include "reflect/value.hpp"
#include "reflect/variadic.hpp"

namespace reflect {

namespace detail {

// Sets name, package path and written form of a named type from its C++ spelling.
void nameType(Type& type, std::string_view cppName);
// Written forms of unnamed types, from their parts.
std::string functionText(const Type& type);
std::string mapText(const Type& type);
[[noreturn]] void misuse(const char* what);

template <class T>
struct isTuple : std::false_type {};
template <class... A>
struct isTuple<std::tuple<A...>> : std::true_type {};
template <class A, class B>
struct isTuple<std::pair<A, B>> : std::true_type {};

// errors::Result<T> as a function result: two results, the value and the error.
template <class T>
struct resultTraits : std::false_type {};
template <class T>
struct resultTraits<errors::Result<T>> : std::true_type {
  using valueType = T;
};

template <class T>
struct pointerTraits : std::false_type {};
template <class T>
struct pointerTraits<T*> : std::true_type {
  using element = T;
  static constexpr PointerForm form = PointerForm::Raw;
  static T* get(T* const& p) { return p; }
};
template <class T>
struct pointerTraits<std::unique_ptr<T>> : std::true_type {
  using element = T;
  static constexpr PointerForm form = PointerForm::Unique;
  static T* get(const std::unique_ptr<T>& p) { return p.get(); }
};
template <class T>
struct pointerTraits<std::shared_ptr<T>> : std::true_type {
  using element = T;
  static constexpr PointerForm form = PointerForm::Shared;
  static T* get(const std::shared_ptr<T>& p) { return p.get(); }
};
template <class T>
struct pointerTraits<std::optional<T>> : std::true_type {
  using element = T;
  static constexpr PointerForm form = PointerForm::Optional;
  static T* get(const std::optional<T>& p) { return p ? const_cast<T*>(&*p) : nullptr; }
};

template <class T>
struct listTraits : std::false_type {};
template <class T, class A>
struct listTraits<std::vector<T, A>> : std::true_type {
  using element = T;
};

template <class T>
struct arrayTraits : std::false_type {};
template <class T, std::size_t N>
struct arrayTraits<std::array<T, N>> : std::true_type {
  using element = T;
  static constexpr std::size_t length = N;
};
template <class T, std::size_t N>
struct arrayTraits<T[N]> : std::true_type {
  using element = T;
  static constexpr std::size_t length = N;
};

template <class T>
struct mapTraits : std::false_type {};
template <class K, class V, class C, class A>
struct mapTraits<std::map<K, V, C, A>> : std::true_type {
  using key = K;
  using element = V;
};
template <class K, class V, class H, class E, class A>
struct mapTraits<std::unordered_map<K, V, H, E, A>> : std::true_type {
  using key = K;
  using element = V;
};

template <class T>
struct isComplexType : std::false_type {};
template <class T>
struct isComplexType<std::complex<T>> : std::true_type {};

// Function signatures: function pointers and std::function.
template <class T>
struct signature : std::false_type {};
template <class R, class... A>
struct signature<R (*)(A...)> : std::true_type {
  using result = R;
  using params = boost::mp11::mp_list<A...>;
  static R invoke(R (*const& f)(A...), A... a) { return f(std::forward<A>(a)...); }
  static bool nil(R (*const& f)(A...)) { return f == nullptr; }
  static std::uintptr_t code(R (*const& f)(A...)) { return codeAddress(f); }
};
template <class R, class... A>
struct signature<std::function<R(A...)>> : std::true_type {
  using result = R;
  using params = boost::mp11::mp_list<A...>;
  static bool nil(const std::function<R(A...)>& f) { return !f; }
  static std::uintptr_t code(const std::function<R(A...)>& f) {
    auto* target = f.template target<R (*)(A...)>();
    return target ? codeAddress(*target) : 0;
  }
};

template <class T>
struct canonical {
  using type = T;
};
template <class T>
struct canonical<Variadic<T>> {
  using type = std::vector<T>;
};

// Whether T, with its pointer, list, array and map layers removed, is something the framework
// can fill or print for what it is: every non-class type, a class of the kind mapping or a
// class described with Boost.Describe.
template <class T>
constexpr bool describedOrMapped =
    !std::is_class_v<T> || boost::describe::has_describe_members<T>::value ||
    std::is_same_v<T, std::string> || isComplexType<T>::value || signature<T>::value ||
    std::is_same_v<T, Any> || std::is_same_v<T, errors::Error> || std::is_same_v<T, std::istream> ||
    std::is_same_v<T, std::ostream>;

// Parameters, public fields and public bases of any other class would silently give no options
// or arguments, so they do not compile. The check looks through the layers so that the failed
// assertion names the innermost class itself.
template <class T>
constexpr void requireDescribedOrMapped() {
  using U = typename canonical<std::remove_cvref_t<T>>::type;
  if constexpr (pointerTraits<U>::value) {
    requireDescribedOrMapped<typename pointerTraits<U>::element>();
  } else if constexpr (listTraits<U>::value) {
    requireDescribedOrMapped<typename listTraits<U>::element>();
  } else if constexpr (arrayTraits<U>::value) {
    requireDescribedOrMapped<typename arrayTraits<U>::element>();
  } else if constexpr (mapTraits<U>::value) {
    requireDescribedOrMapped<typename mapTraits<U>::key>();
    requireDescribedOrMapped<typename mapTraits<U>::element>();
  } else {
    static_assert(describedOrMapped<U>,
                  "reflect: this class is neither described with BOOST_DESCRIBE_STRUCT (or "
                  "BOOST_DESCRIBE_CLASS) nor a type the framework knows, so as a parameter or "
                  "public field it could give no options or arguments");
  }
}

template <class T>
struct hasString {
  static constexpr bool value = requires(const T& t) {
    { t.String() } -> std::convertible_to<std::string>;
  };
};

// Whether a C++ integer type has a signed kind. char32_t holds a code point, the int32 kind,
// although C++ makes it unsigned; char8_t and char16_t keep their unsigned kinds.
template <class T>
constexpr bool hasSignedKind = std::is_signed_v<T> || std::is_same_v<T, char32_t>;

// The integer kind of a C++ integer type.
template <class T>
constexpr Kind integerKind() {
  if constexpr (std::is_same_v<T, bool>)
    return Kind::Bool;
  else if constexpr (std::is_same_v<T, int>)
    return Kind::Int;
  else if constexpr (std::is_same_v<T, unsigned>)
    return Kind::Uint;
  else if constexpr (hasSignedKind<T>) {
    return sizeof(T) == 1   ? Kind::Int8
           : sizeof(T) == 2 ? Kind::Int16
           : sizeof(T) == 4 ? Kind::Int32
                            : Kind::Int64;
  } else {
    return sizeof(T) == 1   ? Kind::Uint8
           : sizeof(T) == 2 ? Kind::Uint16
           : sizeof(T) == 4 ? Kind::Uint32
                            : Kind::Uint64;
  }
}

template <class T>
void describeLifetime(Type& t) {
  t.size = sizeof(T);
  t.align = alignof(T);
  if constexpr (std::is_default_constructible_v<T>) {
    t.make = [](const Type*) { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_array_v<T>) {
    t.construct = [](const Type*, void* at) { ::new (at) T(); };
  }
  if constexpr (std::is_destructible_v<T>) {
    t.destroy = [](const Type*, void* at) { std::destroy_at(static_cast<T*>(at)); };
  }
  if constexpr (std::is_array_v<T>) {
    if constexpr (std::is_copy_assignable_v<std::remove_extent_t<T>>) {
      t.assign = [](const Type*, void* d, const void* s) {
        auto& dst = *static_cast<T*>(d);
        auto& src = *static_cast<const T*>(s);
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) dst[i] = src[i];
      };
    }
  } else if constexpr (std::is_copy_assignable_v<T>) {
    t.assign = [](const Type*, void* d, const void* s) {
      *static_cast<T*>(d) = *static_cast<const T*>(s);
    };
  }
  if constexpr (hasString<T>::value) {
    t.toString = [](const Type*, const void* o) {
      return std::string(static_cast<const T*>(o)->String());
    };
  }
}

template <class T>
void describeInteger(Type& t) {
  using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                        std::type_identity<T>>::type;
  t.kind = integerKind<U>();
  if (t.name.empty()) t.name = t.text = std::string(kindName(t.kind));
  if constexpr (std::is_same_v<U, bool>) {
    t.getBool = [](const Type*, const void* p) {
      return static_cast<bool>(*static_cast<const T*>(p));
    };
    t.setBool = [](const Type*, void* p, bool v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (hasSignedKind<U>) {
    // Read through the signed type of the same width, so a char32_t reads as an int32.
    using S = std::make_signed_t<U>;
    t.getInt = [](const Type*, const void* p) {
      return static_cast<std::int64_t>(static_cast<S>(*static_cast<const T*>(p)));
    };
    t.setInt = [](const Type*, void* p, std::int64_t v) {
      *static_cast<T*>(p) = static_cast<T>(static_cast<U>(v));
    };
  } else {
    t.getUint = [](const Type*, const void* p) {
      return static_cast<std::uint64_t>(*static_cast<const T*>(p));
    };
    t.setUint = [](const Type*, void* p, std::uint64_t v) {
      *static_cast<T*>(p) = static_cast<T>(static_cast<U>(v));
    };
  }
}

// Defined beside the float and double descriptions (floats.cpp), so that only a program that
// describes a type holding a float links the conversions.
extern const FloatConversions floatConversions;

template <class T>
void describeFloat(Type& t) {
  t.kind = sizeof(T) == 4 ? Kind::Float32 : Kind::Float64;
  t.name = t.text = std::string(kindName(t.kind));
  t.floats = &floatConversions;
  t.getFloat = [](const Type*, const void* p) {
    return static_cast<double>(*static_cast<const T*>(p));
  };
  t.setFloat = [](const Type*, void* p, double v) { *static_cast<T*>(p) = static_cast<T>(v); };
}

template <class T>
void describeComplex(Type& t) {
  t.kind = sizeof(T) == 8 ? Kind::Complex64 : Kind::Complex128;
  t.name = t.text = std::string(kindName(t.kind));
  t.floats = &floatConversions;
  t.getComplex = [](const Type*, const void* p) {
    auto c = *static_cast<const T*>(p);
    return std::complex<double>(c.real(), c.imag());
  };
  t.setComplex = [](const Type*, void* p, std::complex<double> v) {
    *static_cast<T*>(p) = T(v.real(), v.imag());
  };
}

template <class T>
void describePointer(Type& t) {
  using P = pointerTraits<T>;
  using E = typename P::element;
  t.kind = Kind::Pointer;
  t.pointerForm = P::form;
  t.elem = typeOf<E>();
  t.text = "*" + t.elem->text;
  t.target = [](const Type*, const void* p) -> void* {
    return const_cast<std::remove_const_t<E>*>(P::get(*static_cast<const T*>(p)));
  };
  if constexpr (P::form == PointerForm::Raw) {
    t.point = [](const Type*, void* p, void* target) {
      *static_cast<T*>(p) = static_cast<E*>(target);
    };
  }
  if constexpr (std::is_default_constructible_v<E>) {
    t.emplace = [](const Type*, void* p) -> std::shared_ptr<void> {
      auto& ptr = *static_cast<T*>(p);
      if constexpr (P::form == PointerForm::Raw) {
        auto owned = std::make_shared<std::remove_const_t<E>>();
        ptr = owned.get();
        return owned;
      } else {
        if constexpr (P::form == PointerForm::Unique)
          ptr = std::make_unique<E>();
        else if constexpr (P::form == PointerForm::Shared)
          ptr = std::make_shared<E>();
        else
          ptr.emplace();
        return nullptr;
      }
    };
  }
}

template <class T>
void describeList(Type& t) {
  using E = typename listTraits<T>::element;
  static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no element addresses");
  t.kind = Kind::List;
  t.elem = typeOf<E>();
  t.text = "[]" + t.elem->text;
  t.len = [](const Type*, const void* p) { return static_cast<const T*>(p)->size(); };
  t.index = [](const Type*, void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  if constexpr (std::is_default_constructible_v<E>) {
    t.resize = [](const Type*, void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
  }
  t.data = [](const Type*, const void* p) -> const void* {
    return static_cast<const T*>(p)->data();
  };
}

template <class T>
void describeArray(Type& t) {
  using A = arrayTraits<T>;
  t.kind = Kind::Array;
  t.elem = typeOf<typename A::element>();
  t.length = A::length;
  t.text = "[" + std::to_string(A::length) + "]" + t.elem->text;
  t.len = [](const Type*, const void*) { return A::length; };
  t.index = [](const Type*, void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  t.data = [](const Type*, const void* p) -> const void* {
    return &(*static_cast<const T*>(p))[0];
  };
}

template <class T>
void describeMap(Type& t) {
  using M = mapTraits<T>;
  t.kind = Kind::Map;
  t.key = typeOf<typename M::key>();
  t.elem = typeOf<typename M::element>();
  t.text = mapText(t);
  t.len = [](const Type*, const void* p) { return static_cast<const T*>(p)->size(); };
  t.forEach = [](const Type*, const void* p, void* context, EntryVisitor visit) {
    for (const auto& [k, v] : *static_cast<const T*>(p)) visit(context, &k, &v);
  };
  t.find = [](const Type*, const void* p, const void* k) -> const void* {
    const auto& m = *static_cast<const T*>(p);
    auto it = m.find(*static_cast<const typename M::key*>(k));
    return it == m.end() ? nullptr : &it->second;
  };
  // The mark of an entry is its iterator, a node pointer in the standard maps.
  using It = typename T::const_iterator;
  static_assert(sizeof(It) == sizeof(std::uintptr_t) && std::is_trivially_copyable_v<It>);
  static constexpr auto cursor = [](const T& m, It it) {
    MapCursor c;
    c.at = std::bit_cast<std::uintptr_t>(it);
    if (it != m.end()) {
      c.key = &it->first;
      c.value = &it->second;
    }
    return c;
  };
  static constexpr auto iterator = [](std::uintptr_t at) { return std::bit_cast<It>(at); };
  t.firstEntry = [](const Type*, const void* p) {
    const auto& m = *static_cast<const T*>(p);
    return cursor(m, m.begin());
  };
  t.nextEntry = [](const Type*, const void* p, std::uintptr_t at) {
    return cursor(*static_cast<const T*>(p), std::next(iterator(at)));
  };
  t.entryAt = [](const Type*, const void* p, std::uintptr_t at) {
    return cursor(*static_cast<const T*>(p), iterator(at));
  };
}

// The description of a parameter: streams by reference, everything else by its decayed type.
template <class A>
const Type* parameterType() {
  return typeOf<std::remove_cvref_t<A>>();
}

template <class R>
void describeResults(std::vector<const Type*>& results) {
  if constexpr (std::is_void_v<R>) {
  } else if constexpr (resultTraits<R>::value) {
    results.push_back(typeOf<typename resultTraits<R>::valueType>());
    results.push_back(typeOf<errors::Error>());
  } else if constexpr (isTuple<R>::value) {
    boost::mp11::mp_for_each<boost::mp11::mp_transform<
        std::type_identity, boost::mp11::mp_rename<R, boost::mp11::mp_list>>>(
        [&](auto id) { results.push_back(typeOf<typename decltype(id)::type>()); });
  } else {
    results.push_back(typeOf<R>());
  }
}

template <class R>
std::vector<Value> resultValues(R&& r) {
  if constexpr (resultTraits<std::remove_cvref_t<R>>::value) {
    errors::Error error = r.error();
    return {Value::of(std::forward<R>(r).value()), Value::of(std::move(error))};
  } else if constexpr (isTuple<std::remove_cvref_t<R>>::value) {
    return std::apply([](auto&&... e) { return std::vector<Value>{Value::of(std::move(e))...}; },
                      std::forward<R>(r));
  } else {
    return {Value::of(std::forward<R>(r))};
  }
}

template <class A, std::size_t I, std::size_t N>
decltype(auto) argument(std::vector<Value>& args) {
  using D = std::remove_cvref_t<A>;
  if constexpr (I + 1 == N && isVariadic<D>::value) {
    D extra;
    for (std::size_t i = I; i < args.size(); ++i)
      extra.push_back(args[i].as<typename D::value_type>());
    return extra;
  } else {
    if (I >= args.size() || !args[I].valid()) misuse("missing argument in call");
    return static_cast<A&&>(args[I].as<D>());
  }
}

template <class F, class R, class... A>
std::vector<Value> invoke(const F& f, std::vector<Value>& args) {
  return [&]<std::size_t... I>(std::index_sequence<I...>)->std::vector<Value> {
    if constexpr (std::is_void_v<R>) {
      f(argument<A, I, sizeof...(A)>(args)...);
      return {};
    } else {
      return resultValues(f(argument<A, I, sizeof...(A)>(args)...));
    }
  }
  (std::index_sequence_for<A...>{});
}

template <class T, class R, class... A>
void describeFunctionOf(Type& t, boost::mp11::mp_list<A...>) {
  t.kind = Kind::Function;
  (requireDescribedOrMapped<A>(), ...);
  (t.params.push_back(parameterType<A>()), ...);
  if constexpr (sizeof...(A) > 0) {
    using Last = std::remove_cvref_t<boost::mp11::mp_back<boost::mp11::mp_list<A...>>>;
    t.variadic = isVariadic<Last>::value;
  }
  describeResults<R>(t.results);
  t.text = functionText(t);
  t.isNil = [](const Type*, const void* p) { return signature<T>::nil(*static_cast<const T*>(p)); };
  t.runtimeName = [](const Type*, const void* p) {
    return recordedFunctionName(signature<T>::code(*static_cast<const T*>(p)));
  };
  t.call = [](const Type*, const void* p, std::vector<Value>& args) {
    const T& f = *static_cast<const T*>(p);
    if (signature<T>::nil(f)) misuse("call of a nil function");
    return invoke<T, R, A...>(f, args);
  };
}

template <class T>
void describeRecord(Type& t) {
  t.kind = Kind::Record;
  nameType(t, typeName<T>());
  if constexpr (boost::describe::has_describe_bases<T>::value) {
    using namespace boost::describe;
    boost::mp11::mp_for_each<describe_bases<T, mod_any_access>>([&](auto d) {
      using B = typename decltype(d)::type;
      if constexpr ((decltype(d)::modifiers & mod_public) != 0) requireDescribedOrMapped<B>();
      Field f;
      f.type = typeOf<B>();
      f.name = f.type->name;
      f.embedded = true;
      f.settable = (decltype(d)::modifiers & mod_public) != 0;
      f.address = [](const Field&, void* r) -> void* {
        return static_cast<B*>(static_cast<T*>(r));
      };
      t.fields.push_back(std::move(f));
    });
    boost::mp11::mp_for_each<describe_members<T, mod_any_access>>([&](auto d) {
      using D = decltype(d);
      using M = std::remove_cvref_t<decltype(std::declval<T&>().*D::pointer)>;
      if constexpr ((D::modifiers & mod_public) != 0) requireDescribedOrMapped<M>();
      Field f;
      f.name = D::name;
      f.type = typeOf<M>();
      f.settable = (D::modifiers & mod_public) != 0;
      f.address = [](const Field&, void* r) -> void* { return &(static_cast<T*>(r)->*D::pointer); };
      t.fields.push_back(std::move(f));
    });
  }
}

void describeAny(Type& t);
void describeError(Type& t);
void describeReader(Type& t);
void describeWriter(Type& t);

template <class T>
void describe(Type& t) {
  if constexpr (std::is_same_v<T, Any>) {
    describeAny(t);
  } else if constexpr (std::is_same_v<T, errors::Error>) {
    describeError(t);
  } else if constexpr (std::is_same_v<T, std::istream>) {
    describeReader(t);
  } else if constexpr (std::is_same_v<T, std::ostream>) {
    describeWriter(t);
  } else {
    describeLifetime<T>(t);
    t.isReaderObject = std::is_base_of_v<std::istream, T>;
    if constexpr (std::is_base_of_v<std::istream, T>) {
      t.reader = [](const Type*, void* p) -> std::istream* { return static_cast<T*>(p); };
    }
    if constexpr (std::is_enum_v<T>) {
      nameType(t, typeName<T>());
      describeInteger<T>(t);
      if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        using U = std::underlying_type_t<T>;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto d) {
          t.enumerators.push_back(
              Enumerator{d.name, static_cast<std::int64_t>(static_cast<U>(d.value))});
        });
      }
    } else if constexpr (std::is_integral_v<T>) {
      describeInteger<T>(t);
    } else if constexpr (std::is_floating_point_v<T>) {
      describeFloat<T>(t);
    } else if constexpr (isComplexType<T>::value) {
      describeComplex<T>(t);
    } else if constexpr (std::is_same_v<T, std::string>) {
      t.kind = Kind::String;
      t.name = t.text = "string";
      t.getString = [](const Type*, const void* p) { return static_cast<const std::string*>(p); };
      t.setString = [](const Type*, void* p, std::string v) {
        *static_cast<std::string*>(p) = std::move(v);
      };
    } else if constexpr (std::is_same_v<T, void*>) {
      t.kind = Kind::UnsafePointer;
      t.name = "Pointer";
      t.pkgPath = "unsafe";
      t.text = "unsafe.Pointer";
      t.isNil = [](const Type*, const void* p) { return *static_cast<void* const*>(p) == nullptr; };
    } else if constexpr (signature<T>::value) {
      describeFunctionOf<T, typename signature<T>::result>(t, typename signature<T>::params{});
    } else if constexpr (pointerTraits<T>::value) {
      describePointer<T>(t);
    } else if constexpr (listTraits<T>::value) {
      describeList<T>(t);
    } else if constexpr (arrayTraits<T>::value) {
      describeArray<T>(t);
    } else if constexpr (mapTraits<T>::value) {
      describeMap<T>(t);
    } else if constexpr (std::is_class_v<T>) {
      describeRecord<T>(t);
    } else {
      static_assert(sizeof(T) == 0, "no description for this type");
    }
  }
}

}  // namespace detail

template <class T>
const Type* typeOf() {
  using U = typename detail::canonical<std::remove_cvref_t<T>>::type;
  if constexpr (!std::is_same_v<T, U>) {
    return typeOf<U>();
  } else {
    // The address exists before the description is complete, so recursive types (a record
    // holding a pointer to itself) reach their own description while it is being made.
    // Descriptions live as long as the program and are never destroyed, not even at exit.
    static Type* const type = new Type();
    static bool started = false;
    if (!started) {
      started = true;
      detail::describe<U>(*type);
    }
    return type;
  }
}

// The descriptions most programs use are made once, in the library, so that each translation
// unit does not instantiate and compile them again (type.cpp instantiates them, and floats.cpp
// the float ones, which alone reach the float conversions).
#define QUARN_REFLECT_COMMON_TYPES(X)                                                         \
  X(bool)                                                                                     \
  X(char)                                                                                     \
  X(signed char)                                                                              \
  X(unsigned char)                                                                            \
  X(short)                                                                                    \
  X(unsigned short)                                                                           \
  X(int)                                                                                      \
  X(unsigned) X(long) X(unsigned long) X(long long) X(unsigned long long) X(std::string)      \
      X(std::vector<std::string>) X(std::vector<int>) X(Any) X(errors::Error) X(std::istream) \
          X(std::ostream) X(void*)
#define QUARN_REFLECT_FLOAT_TYPES(X) X(float) X(double)
#define QUARN_REFLECT_EXTERN(T) extern template const Type* typeOf<T>();
QUARN_REFLECT_COMMON_TYPES(QUARN_REFLECT_EXTERN)
QUARN_REFLECT_FLOAT_TYPES(QUARN_REFLECT_EXTERN)
#undef QUARN_REFLECT_EXTERN

}  // namespace reflect
