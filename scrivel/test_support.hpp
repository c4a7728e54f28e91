// Described types and environment handling shared by the printer's tests.
#pragma once

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "reflect/reflect.hpp"
#include "reflect/runtime.hpp"

namespace shapes {

enum class Port : unsigned short {};
enum class Level : std::int8_t { Low, High };

struct Point {
  int X = 0;
  int Y = 0;
};
// Takes the bases, then the members, and has to stand in the namespace of the type for the
// description to be found.
BOOST_DESCRIBE_STRUCT(Point, (), (X, Y))

struct Line {
  Point A;
  Point B;
};
BOOST_DESCRIBE_STRUCT(Line, (), (A, B))

struct Task {
  std::string Name;
  std::vector<std::string> Args;
  bool Verbose = false;
};
BOOST_DESCRIBE_STRUCT(Task, (), (Name, Args, Verbose))

struct Holder {
  reflect::Any v;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (v))

struct Labelled : Point {
  std::string label;
};
// X and Y are described through the base Point, not listed again.
BOOST_DESCRIBE_STRUCT(Labelled, (Point), (label))

class Secret {
 public:
  int shown = 1;

 private:
  int hidden = 2;
  // Lists bases, then public, protected and private members. It stands inside the class because it
  // needs access to `hidden`.
  BOOST_DESCRIBE_CLASS(Secret, (), (shown), (), (hidden))
};

struct Empty {};
BOOST_DESCRIBE_STRUCT(Empty, (), ())

struct Node {
  // Can lead back to the same node, which makes a value that contains itself.
  Node* next = nullptr;
  int value = 0;
};
BOOST_DESCRIBE_STRUCT(Node, (), (next, value))

struct MapHolder {
  std::map<int, int> m;
};
BOOST_DESCRIBE_STRUCT(MapHolder, (), (m))

struct Callbacks {
  std::string (*format)(int) = nullptr;
  void* handle = nullptr;
  errors::Error err;
};
BOOST_DESCRIBE_STRUCT(Callbacks, (), (format, handle, err))

struct Doc {
  std::string text;
};
BOOST_DESCRIBE_STRUCT(Doc, (), (text))

// Lists and maps that can be nil, as a front end that knows its types only at run time makes
// them.
struct NilableTypes {
  static void must(const errors::Error& err) {
    if (err) throw std::logic_error(err.message());
  }

  const reflect::Type* string = scalar(reflect::Kind::String, "string", 0);
  const reflect::Type* integer = scalar(reflect::Kind::Int, "int", 8);
  const reflect::Type* strings = list("", string);
  const reflect::Type* names = list("Names", string);
  const reflect::Type* ages = map(string, integer);
  const reflect::Type* person = record();

  static const reflect::Type* scalar(reflect::Kind kind, std::string name, std::size_t size) {
    reflect::Type* t = reflect::declareType(kind, name, "", name);
    must(reflect::defineScalar(t, size));
    return t;
  }
  static const reflect::Type* list(std::string name, const reflect::Type* elem) {
    const std::string text = name.empty() ? "[]" + elem->text : "main." + name;
    reflect::Type* t =
        reflect::declareType(reflect::Kind::List, name, name.empty() ? "" : "main", text);
    must(reflect::defineList(t, elem));
    return t;
  }
  static const reflect::Type* map(const reflect::Type* key, const reflect::Type* elem) {
    reflect::Type* t = reflect::declareType(reflect::Kind::Map, "", "", "map[string]int");
    must(reflect::defineMap(t, key, elem));
    return t;
  }
  const reflect::Type* record() const {
    reflect::Type* t = reflect::declareType(reflect::Kind::Record, "Person", "main", "main.Person");
    must(reflect::defineRecord(t, {{.name = "Aliases", .type = strings, .exported = true},
                                   {.name = "Ages", .type = ages, .exported = true}}));
    return t;
  }
};

}  // namespace shapes

namespace scrivel_test {

// Clears the printer's settings (both spellings) for the life of the guard, then sets `set`,
// and restores what was there before.
class ScopedSettings {
 public:
  explicit ScopedSettings(std::initializer_list<std::pair<const char*, const char*>> set = {});
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

 private:
  // An empty optional means the variable was not set, which differs from set to an empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline ScopedSettings::ScopedSettings(
    std::initializer_list<std::pair<const char*, const char*>> set) {
  for (const char* name : {"TABWIDTH", "LINEWIDTH", "LINEWIDTH1", "MAPSORT", "tabwidth",
                           "linewidth", "linewidth1", "mapsort"}) {
    const char* old = std::getenv(name);
    // Copied before unsetenv, which may invalidate the pointer from getenv.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv(name);
  }
  // Names outside the eight above are not saved, so they would stay set after the guard. The 1
  // lets a later entry replace an earlier one of the same name.
  for (const auto& [name, value] : set) setenv(name, value, 1);
}

// Nested guards unwind in reverse order, so each one puts back the environment it found.
inline ScopedSettings::~ScopedSettings() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

}  // namespace scrivel_test
