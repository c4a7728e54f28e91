// A list at the top printed item by item against the whole layout tree, and what it keeps.
#include "scrivel/internal/print.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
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

struct Batch {
  std::string name;
  std::vector<Point> items;
  bool done = false;
};
BOOST_DESCRIBE_STRUCT(Batch, (), (name, items, done))

struct Only {
  std::vector<Point> items;
};
BOOST_DESCRIBE_STRUCT(Only, (), (items))

struct Table {
  std::map<int, Point> rows;
  std::vector<std::string> notes;
};
BOOST_DESCRIBE_STRUCT(Table, (), (rows, notes))

// Lists and maps below the top whose items hold no references are measured only until they
// settle that their node breaks; where the nodes around them do not settle so (a record whose
// one field is the list is no narrower broken with its items unbroken; a wide neighbour; budgets
// that the items do not pass) the value is measured whole. Either way the text is the tree's.
TEST(PrintValue, GroupsBelowTheTopPrintAsTheWholeTree) {
  std::vector<Point> points;
  for (int i = 0; i < 400; ++i) points.push_back({i * 7919 % 1000, -i});
  static Batch batch{"batch", points, true};
  static Batch wideName{std::string(5000, 'w'), points, false};
  static Batch two{"two", {{1, 2}, {3, 4}}, false};
  static Only only{points};
  static Table table;
  for (int i = 0; i < 300; ++i) {
    table.rows[i * 37 % 1000] = {i, i};
    table.notes.push_back(std::string(i % 90, 'n'));
  }
  static std::vector<Batch> batches{batch, two, batch};
  static Holder held{reflect::Any(batch)};
  // Its items' lists are settled before the list itself turns out too large and is begun again.
  static Holder batchesBelow{reflect::Any(batches)};
  // Keys that hold lists, decided again when the text after them overflows.
  static std::map<Batch*, int> byBatch{{&two, 1}, {&batch, 2}};
  static Batch* pointer = &batch;
  struct Case {
    const char* name;
    Value value;
  };
  const Case cases[] = {
      {"a record holding a list", Value::ref(batch)},
      {"a wide field beside the list", Value::ref(wideName)},
      {"a short list", Value::ref(two)},
      {"a record holding only the list", Value::ref(only)},
      {"a map and a list of strings", Value::ref(table)},
      {"records holding lists in a list", Value::ref(batches)},
      {"an interface value holding the record", Value::ref(held)},
      {"a pointer to the record", Value::ref(pointer)},
      {"records holding lists in a list below the top", Value::ref(batchesBelow)},
      {"records holding lists as keys", Value::ref(byBatch)},
  };
  const Widths widths[] = {{8, 72, 112}, {8, 20, 30},     {4, 0, 4},   {-3, -10, 5},
                           {0, 30, 30},  {8, 1000, 1000}, {8, 72, -5}, {8, 100000, 200000},
                           {-4, -36, 0}, {-4, 3, 9}};
  const Streaming small{true, {1 << 10, 8}};
  for (const auto& c : cases) {
    for (Opts o : {Opts::wrap | Opts::types, Opts::wrap, Opts::none, Opts::wrap | Opts::allTypes}) {
      for (const Widths& w : widths) {
        const std::string whole = print(o, c.value, w, kWholeTree);
        EXPECT_EQ(print(o, c.value, w, {}), whole) << c.name;
        EXPECT_EQ(print(o, c.value, w, small), whole) << c.name;
        EXPECT_EQ(print(o, c.value, w, kEverything), whole)
            << c.name << " options " << static_cast<unsigned>(o) << " widths " << w.tab << " "
            << w.cols0 << " " << w.cols1;
      }
    }
  }
}

// Maps whose own order is the printed one and maps that must be sorted, at the top and below it:
// keys whose sort texts share long beginnings, differ only in their length, order otherwise
// than the map does (escapes, numbers as text), tie (not-a-number keys) or take reference ids
// (pointers), in maps of the framework's run-time types too.
TEST(PrintValue, MapsPrintAsTheWholeTree) {
  static std::map<std::string, Point> inOrder;
  static std::map<std::string, int> escapes{{"\n", 1}, {"A", 2}, {"a", 3}, {"a b", 4}, {"ab", 5}};
  static std::unordered_map<std::string, Point> longStarts;
  static std::unordered_map<std::string, int> hashed;
  static std::map<int, std::string> numbers;
  static std::unordered_map<double, int> notANumber;
  static std::array<Point, 6> targets{};
  static std::map<Point*, int> pointers;
  static std::map<std::string, std::vector<Point>> lists;
  static std::map<std::string, Any> holdsItself;
  static std::vector<std::map<int, int>> below;
  // Large enough for the printing walk to have the stretches ahead of it walked too; the last
  // keys of the second one, a key and the key with a blank after it, quote in the other order.
  static std::map<std::string, Point> large, lateDisorder;
  static MapHolder largeBelow;
  for (int i = 0; i < 1000; ++i) {
    large["key" + std::to_string(100000 + i * 7)] = {i, i % 7};
    lateDisorder["k" + std::to_string(10000 + i)] = {i, -i};
    largeBelow.m[i * 13] = i;
  }
  lateDisorder["z"] = {1, 1};
  lateDisorder["z "] = {2, 2};
  for (int i = 0; i < 40; ++i) {
    inOrder["k" + std::to_string(1000 + i)] = {i, -i};
    longStarts[std::string(i % 9 + 3, 'p') + std::string(20, 'q') + std::to_string(i % 11)] = {i,
                                                                                               i};
    hashed["h" + std::to_string(i * 7919 % 97)] = i;
    numbers[i * 37 % 101 - 50] = std::string(i % 5, 'x');
    lists["l" + std::to_string(i % 13)].push_back({i, i});
  }
  for (int i = 0; i < 30; ++i) notANumber.emplace(i % 3 == 0 ? i * 0.5 : std::nan(""), i);
  notANumber[1.5] = 7;
  notANumber[-0.0] = 8;
  for (auto& p : targets) pointers[&p] = static_cast<int>(&p - targets.data());
  holdsItself = {{"b", Any(1)}, {"a", Any::fromValue(Value::ref(holdsItself))}};
  below = {{{10, 1}, {9, 2}, {100, 3}}, {}, {{-1, 0}}};
  static const NilableTypes types;
  static Value runtime = [] {
    Value m = Value::zero(types.ages);
    m.allocate();
    Value key = Value::zero(types.string), one = Value::zero(types.integer);
    for (const char* k : {"zeta", "alpha", "mu", "alphabet", "alpha\t"}) {
      key.setString(k);
      one.setInt(one.getInt() + 1);
      m.insert(key, one);
    }
    return m;
  }();
  struct Case {
    const char* name;
    Value value;
  };
  const Case cases[] = {
      {"keys in the map's order", Value::ref(inOrder)},
      {"keys with escapes", Value::ref(escapes)},
      {"keys with long common starts", Value::ref(longStarts)},
      {"an unordered map", Value::ref(hashed)},
      {"number keys", Value::ref(numbers)},
      {"not-a-number keys", Value::ref(notANumber)},
      {"pointer keys", Value::ref(pointers)},
      {"lists as values", Value::ref(lists)},
      {"a map holding itself", Value::ref(holdsItself)},
      {"maps below the top", Value::ref(below)},
      {"a map of run-time types", runtime},
      {"a large map in its own order", Value::ref(large)},
      {"a large map out of order at its end", Value::ref(lateDisorder)},
      {"a large map below the top", Value::ref(largeBelow)},
  };
  const Widths widths[] = {{8, 72, 112},    {8, 20, 30},   {4, 0, 4},  {-3, -10, 5},
                           {8, 1000, 1000}, {100, 10, 20}, {8, 72, -5}};
  for (const auto& c : cases) {
    for (Opts o : {Opts::wrap | Opts::types, Opts::none, Opts::wrap | Opts::allTypes,
                   Opts::wrap | Opts::randomMaps, Opts::randomMaps}) {
      for (const Widths& w : widths) {
        const std::string whole = print(o, c.value, w, kWholeTree);
        EXPECT_EQ(print(o, c.value, w, {}), whole) << c.name;
        EXPECT_EQ(print(o, c.value, w, kEverything), whole)
            << c.name << " options " << static_cast<unsigned>(o) << " widths " << w.tab << " "
            << w.cols0 << " " << w.cols1;
      }
    }
  }
  EXPECT_EQ(print(Opts::none, Value::ref(escapes), {8, 72, 112}, kEverything),
            R"(map{"A": 2, "\n": 1, "a b": 4, "a": 3, "ab": 5})");
  EXPECT_EQ(print(Opts::none, runtime, {8, 72, 112}, kEverything),
            R"(map{"alpha": 2, "alpha\t": 5, "alphabet": 4, "mu": 3, "zeta": 1})");
}

}  // namespace
