// A list at the top printed item by item against the whole layout tree, and what it keeps.
#include "scrivel/internal/print.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "scrivel/test_support.hpp"

namespace {

using reflect::Any;
using reflect::Value;
using scrivel::Opts;
using scrivel::detail::Widths;
using namespace shapes;

using scrivel::detail::kWholeTree;
using scrivel::detail::Streaming;

std::string print(Opts o, const Value& v, const Widths& widths, const Streaming& streaming) {
  scrivel::detail::Layout layout;
  scrivel::Writer w;
  scrivel::detail::printValue(layout, w, o, v, widths, streaming);
  return w.text();
}

// Every list of two items or more and every map streamed, at the top and further down.
constexpr Streaming kEverything{true, {0, 0}};

TEST(PrintValue, ListsAtTheTopPrintAsTheWholeTree) {
  static std::vector<Task> tasks{
      {"example", {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"}, true},
      {"b", {}, false}};
  static std::vector<Any> holdsItself;
  holdsItself = {Any(1), Any::fromValue(Value::ref(holdsItself)), Any(std::string("x"))};
  static std::vector<std::vector<int>> nested{{1, 2, 3}, {}, {4}};
  static std::array<Point, 3> points{{{1, 2}, {3, 4}, {5, 6}}};
  static std::vector<Point*> shared{&points[0], &points[0]};
  static std::vector<int> none;
  // Records without references, settled as broken after a few items or only at the end.
  static std::vector<Point> many(300, Point{12345, -678});
  static std::vector<Point> few{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
  static std::vector<std::string> words(40, "word");
  static std::map<std::string, Any> holdsItselfMap;
  holdsItselfMap = {{"a", Any(1)},
                    {"self", Any::fromValue(Value::ref(holdsItselfMap))},
                    {"z", Any(std::string("x"))}};
  static const NilableTypes types;
  static std::vector<Any> nils{Any::fromValue(Value::zero(types.strings)),
                               Any::fromValue(Value::zero(types.ages)),
                               Any::fromValue(Value::zero(types.person))};
  struct Case {
    const char* name;
    Value value;
  };
  const Case cases[] = {
      {"records that break", Value::ref(tasks)},
      {"a list holding itself", Value::ref(holdsItself)},
      {"lists of lists", Value::ref(nested)},
      {"an array", Value::ref(points)},
      {"shared pointers", Value::ref(shared)},
      {"an empty list", Value::ref(none)},
      {"many records", Value::ref(many)},
      {"a few records", Value::ref(few)},
      {"strings", Value::ref(words)},
      {"a map holding itself", Value::ref(holdsItselfMap)},
      {"nil lists and maps", Value::ref(nils)},
  };
  const Widths widths[] = {{8, 72, 112},    {8, 20, 30},  {4, 0, 4},     {-3, -10, 5},
                           {8, 1000, 1000}, {40, 50, 60}, {100, 10, 20}, {8, 72, -5}};
  for (const auto& c : cases) {
    for (Opts o : {Opts::wrap | Opts::types, Opts::wrap, Opts::types, Opts::none,
                   Opts::wrap | Opts::allTypes, Opts::wrap | Opts::randomMaps}) {
      for (const Widths& w : widths) {
        const std::string whole = print(o, c.value, w, kWholeTree);
        EXPECT_EQ(print(o, c.value, w, {}), whole) << c.name;
        EXPECT_EQ(print(o, c.value, w, kEverything), whole)
            << c.name << " options " << static_cast<unsigned>(o) << " widths " << w.tab << " "
            << w.cols0 << " " << w.cols1;
      }
    }
  }
  EXPECT_EQ(print(Opts::wrap, Value::ref(holdsItself), {8, 72, 112}, kEverything),
            "r0=[]{1, r0, \"x\"}");
  EXPECT_EQ(print(Opts::wrap, Value::ref(holdsItselfMap), {8, 72, 112}, kEverything),
            "r0=map{\"a\": 1, \"self\": r0, \"z\": \"x\"}");
  EXPECT_EQ(print(Opts::wrap | Opts::allTypes, Value::ref(nils), {8, 72, 112}, kEverything),
            "[]interface{}{\n"
            "\tinterface{}(([]string)(nil)),\n"
            "\tinterface{}((map[string]int)(nil)),\n"
            "\tinterface{}(\n"
            "\t\tPerson{Aliases: ([]string)(nil), Ages: (map[string]int)(nil)}\n"
            "\t),\n"
            "}");
  EXPECT_EQ(
      print(Opts::wrap | Opts::types, Value::ref(tasks), {8, 72, 112}, kEverything),
      "[]Task{\n"
      "\t{\n"
      "\t\tName: \"example\",\n"
      "\t\tArgs: []{\"alpha\", \"beta\", \"gamma\", \"delta\", \"epsilon\", \"zeta\", \"eta\"},\n"
      "\t\tVerbose: true,\n"
      "\t},\n"
      "\t{Name: \"b\", Args: []{}, Verbose: false},\n"
      "}");
}

}  // namespace
