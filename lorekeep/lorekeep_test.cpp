/*
 * Exercises the public lookups against entries that a namespace-scope Registration stores before
 * the first test runs. Function lookups go through values that wrap the docsapp functions in
 * different ways, and field lookups through the described docsapp records. The registered keys
 * must match the paths the lookups build from namespace, type and field names, so renaming a
 * function, type or field means changing its key as well.
 */
#include "lorekeep/lorekeep.hpp"

#include <gtest/gtest.h>

namespace docsapp {

int Add(int a, int b) { return a + b; }
void Plain() {}
// Held below through a plain function pointer, which yields no run-time name; Unregistered has a
// name but no entry. Both end in empty results, by different routes.
void Unnamed() {}
void Unregistered() {}

struct Base {
  int shared = 0;
  int onlyBase = 0;
};
BOOST_DESCRIBE_STRUCT(Base, (), (shared, onlyBase))

struct Inner {
  std::string deep;
};
BOOST_DESCRIBE_STRUCT(Inner, (), (deep))

struct Options : Base {
  // Hides the base's member in C++, yet looking up "shared" gives the base's entry, because
  // embedded records are searched first.
  int shared = 0;
  int count = 0;
  // Lookups see through the optional, so inner.deep reaches Inner; they do not see through the
  // vector below, so list.deep finds nothing.
  std::optional<Inner> inner;
  std::vector<Inner> list;
};
BOOST_DESCRIBE_STRUCT(Options, (Base), (shared, count, inner, list))

}  // namespace docsapp

namespace {

// Registered before main, as generated registry files do.
const lorekeep::Registration docs{
    {"docsapp", "Package docsapp.\n"},
    {"docsapp.Add", "Add adds.\n\nfunc(a, b)"},
    {"docsapp.Plain", "\nfunc()"},
    {"docsapp.Base.shared", "Shared of the base.\n"},
    {"docsapp.Base.onlyBase", "Only in the base.\n"},
    {"docsapp.Options.shared", "Shared of the options.\n"},
    {"docsapp.Options.count", "How many.\n"},
    {"docsapp.Inner.deep", "Deep inside.\n"},
    {"docsapp.Odd", "Odd entry.\nfunc(a,b)"},
    {"docsapp.Line", "func(x)"},
};

TEST(LorekeepRegistry, DocsAndReplacement) {
  EXPECT_EQ(lorekeep::Docs("docsapp"), "Package docsapp.\n");
  // The stored value has two newlines before "func(a, b)"; the one directly before the parameter
  // line goes with it and the other stays.
  EXPECT_EQ(lorekeep::Docs("docsapp.Add"), "Add adds.\n");
  // Without a space after the comma the last line is no parameter line, so the whole value counts
  // as documentation.
  EXPECT_EQ(lorekeep::Docs("docsapp.Odd"), "Odd entry.\nfunc(a,b)");
  EXPECT_EQ(lorekeep::Docs("docsapp.Line"), "");
  EXPECT_EQ(lorekeep::Docs("docsapp.Never"), "");

  lorekeep::Register("docsapp.Replaced", "first\n");
  lorekeep::Register("docsapp.Replaced", "second\n");
  EXPECT_EQ(lorekeep::Docs("docsapp.Replaced"), "second\n");
}

TEST(LorekeepRegistry, FunctionValues) {
  auto add = reflect::named<&docsapp::Add>();
  auto* addPointer = &add;
  auto** addPointerPointer = &addPointer;
  reflect::Any held = add;
  // Its entry "\nfunc()" has neither text nor names, so the results equal those of a function with
  // no entry.
  auto plain = reflect::named<&docsapp::Plain>();
  auto unregistered = reflect::named<&docsapp::Unregistered>();
  void (*unnamed)() = &docsapp::Unnamed;
  int notAFunction = 1;
  int (*nil)(int, int) = nullptr;

  struct Case {
    const char* what;
    reflect::Value value;
    std::string docs;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"function", reflect::Value::ref(add), "Add adds.\n", {"a", "b"}},
      {"pointer", reflect::Value::ref(addPointer), "Add adds.\n", {"a", "b"}},
      {"pointer to pointer", reflect::Value::ref(addPointerPointer), "Add adds.\n", {"a", "b"}},
      {"interface", reflect::Value::ref(held), "Add adds.\n", {"a", "b"}},
      {"no parameters", reflect::Value::ref(plain), "", {}},
      {"never registered", reflect::Value::ref(unregistered), "", {}},
      {"no run-time name", reflect::Value::ref(unnamed), "", {}},
      {"nil function", reflect::Value::ref(nil), "", {}},
      {"not a function", reflect::Value::ref(notAFunction), "", {}},
      {"invalid value", reflect::Value(), "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lorekeep::Function(c.value), c.docs) << c.what;
    EXPECT_EQ(lorekeep::FunctionParams(c.value), c.params) << c.what;
  }
}

TEST(LorekeepRegistry, RecordFields) {
  const reflect::Type* options = reflect::typeOf<docsapp::Options>();
  struct Case {
    std::vector<std::string> path;
    std::string want;
  };
  const Case cases[] = {
      {{}, ""},
      {{"count"}, "How many.\n"},
      {{"shared"}, "Shared of the base.\n"},
      {{"onlyBase"}, "Only in the base.\n"},
      {{"inner", "deep"}, "Deep inside.\n"},
      {{"list", "deep"}, ""},
      {{"missing"}, ""},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& name : c.path) joined += name + ".";
    EXPECT_EQ(lorekeep::Field(options, c.path), c.want) << joined;
  }
  // A pointer to the record is followed before its fields are searched.
  EXPECT_EQ(
      lorekeep::Field(reflect::typeOf<docsapp::Options*>(), std::vector<std::string>{"count"}),
      "How many.\n");
}

}  // namespace
