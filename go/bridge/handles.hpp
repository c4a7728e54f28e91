// What the bridge's sources share: the objects behind the C handles, text conversions, and the
// guard that keeps C++ exceptions from crossing into the caller.
#pragma once

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "errors/errors.hpp"
#include "go/bridge/quarn_bridge.h"
#include "quarn/quarn.hpp"
#include "reflect/reflect.hpp"

struct quarn_value {
  reflect::Value value;
};
struct quarn_cmd {
  quarn::Cmd cmd;
};
struct quarn_config {
  quarn::Config config;
};
struct quarn_sink {
  std::string text;
};

namespace quarn::gobridge {

// Types cross as their own addresses: the C side never looks inside.
inline const reflect::Type* typeOf(const quarn_type* t) {
  return reinterpret_cast<const reflect::Type*>(t);
}
inline reflect::Type* typeOf(quarn_type* t) { return reinterpret_cast<reflect::Type*>(t); }
inline quarn_type* handle(const reflect::Type* t) {
  return reinterpret_cast<quarn_type*>(const_cast<reflect::Type*>(t));
}

inline std::string text(quarn_string s) { return s.len == 0 ? "" : std::string(s.data, s.len); }
inline quarn_string view(std::string_view s) { return {s.data(), s.size()}; }

// A NUL-terminated copy for the caller to free with quarn_free; null for success.
char* message(const errors::Error& err);

// Misuse by the caller: the message on standard error, then abort.
[[noreturn]] void fail(std::string_view what);

// Runs `f`, turning an escaping exception (always misuse: the library reports input errors as
// values) into `fail`.
template <class F>
auto guarded(F&& f) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("unknown exception");
  }
}

inline quarn_value* owned(reflect::Value v) { return new quarn_value{std::move(v)}; }

inline const reflect::Value& valueOf(const quarn_value* v) {
  if (v == nullptr) fail("null value");
  return v->value;
}

}  // namespace quarn::gobridge
