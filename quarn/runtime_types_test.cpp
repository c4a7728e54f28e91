// Types made at run time go through the same driver, help and printer as compile-time ones: a
// program described both ways gives the same texts, and Go-shaped values print as Go shows them.
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <sstream>

#include "quarn/driver.hpp"
#include "reflect/runtime.hpp"
#include "scrivel/scrivel.hpp"

// The compile-time twin of the run-time program below (global namespace: package main).
struct Base {
  bool Verbose = false;
};
// The member list is what reflection sees; a field left out here would not become an option, and
// the twins would differ.
BOOST_DESCRIBE_STRUCT(Base, (), (Verbose))

struct Options : Base {
  long long Count = 0;
  std::string Label;
  std::vector<std::string> Tags;
};
// Base is named as a base so that its Verbose is found too. The run-time twin models the same
// relation as an embedded first field.
BOOST_DESCRIBE_STRUCT(Options, (Base), (Count, Label, Tags))

struct Node {
  Node* Next = nullptr;
  long long Value = 0;
};
// Next and Value keep the order of the run-time Node's fields, because the cycle test compares the
// printed texts exactly.
BOOST_DESCRIBE_STRUCT(Node, (), (Next, Value))

namespace {

using reflect::Kind;
using reflect::Type;
using reflect::Value;

// Shared by both programs, so a difference between their outputs can only come from how arguments
// were read or results printed. The result has three fixed entries, then the tags in order, then
// the word.
std::vector<std::string> collect(bool verbose, long long count, const std::string& label,
                                 const std::vector<std::string>& tags, const std::string& word) {
  std::vector<std::string> out{verbose ? "verbose" : "quiet", std::to_string(count), label};
  out.insert(out.end(), tags.begin(), tags.end());
  out.push_back(word);
  return out;
}

std::vector<std::string> Collect(Options o, std::string word) {
  return collect(o.Verbose, o.Count, o.Label, o.Tags, word);
}

// Go's types, as the bridge declares them.
struct GoTypes {
  const Type* boolean = scalar(Kind::Bool, "bool", 1);
  const Type* int64 = scalar(Kind::Int64, "int64", 8);
  const Type* integer = scalar(Kind::Int, "int", 8);
  const Type* string = scalar(Kind::String, "string", 0);
  // Must stay below `string`: members are initialised in declaration order, and `list` reads the
  // element's text to form "[]string".
  const Type* strings = list(string);

  // Types are made in two steps, declared and then defined. EXPECT_FALSE reports a definition that
  // returns an error in the test that is running, but the pointer is still returned.
  static const Type* scalar(Kind kind, std::string name, std::size_t size) {
    Type* t = reflect::declareType(kind, name, "", name);
    EXPECT_FALSE(reflect::defineScalar(t, size));
    return t;
  }
  static const Type* list(const Type* elem) {
    Type* t = reflect::declareType(Kind::List, "", "", "[]" + elem->text);
    EXPECT_FALSE(reflect::defineList(t, elem));
    return t;
  }
  // The package is fixed as main, so "Options" gets the text "main.Options", matching the
  // global-namespace twin.
  static const Type* record(std::string name, std::vector<reflect::FieldSpec> fields) {
    Type* t = reflect::declareType(Kind::Record, name, "main", "main." + name);
    EXPECT_FALSE(reflect::defineRecord(t, std::move(fields)));
    return t;
  }
  static const Type* function(std::vector<const Type*> params, std::vector<const Type*> results,
                              std::string text) {
    Type* t = reflect::declareType(Kind::Function, "", "", std::move(text));
    EXPECT_FALSE(reflect::defineFunction(t, std::move(params), std::move(results), false));
    return t;
  }
};

// Built on the first call and kept until the process ends, so all tests share the same scalar
// types and the static types built from them never hold a stale pointer.
GoTypes& go() {
  static GoTypes types;
  return types;
}

std::vector<std::string> strings(const Value& list) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.len(); ++i) out.push_back(list.index(i).getString());
  return out;
}

// The inverse of `strings`. Resizing matters even for no texts: the zero list is nil and prints as
// ([]string)(nil), while stringList({}) prints as []string{}.
Value stringList(const std::vector<std::string>& texts) {
  Value v = Value::zero(go().strings);
  v.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) v.index(i).setString(texts[i]);
  return v;
}

// func Collect(o main.Options, word string) []string, described at run time.
quarn::Cmd runtimeCollect() {
  GoTypes& g = go();
  // Static because this function runs once per case: the types are declared on the first call and
  // reused by later ones.
  static const Type* base =
      g.record("Base", {{.name = "Verbose", .type = g.boolean, .exported = true}});
  // Field order is a contract with the lambda below, which reads fields by index: 0 is the
  // embedded Base, 1 Count, 2 Label, 3 Tags.
  static const Type* options =
      g.record("Options", {{.name = "Base", .type = base, .embedded = true, .exported = true},
                           {.name = "Count", .type = g.int64, .exported = true},
                           {.name = "Label", .type = g.string, .exported = true},
                           {.name = "Tags", .type = g.strings, .exported = true}});
  static const Type* fn =
      g.function({options, g.string}, {g.strings}, "func(main.Options, string) []string");
  Value f = reflect::makeFunction(
      fn,
      [](std::vector<Value>& args) {
        // Verbose sits one level down, at field 0 of the embedded Base, hence the two field(0)
        // calls. args holds one value per parameter, the record first and the word second.
        const Value& o = args.at(0);
        return std::vector<Value>{stringList(collect(o.field(0).field(0).getBool(),
                                                     o.field(1).getInt(), o.field(2).getString(),
                                                     strings(o.field(3)), args.at(1).getString()))};
      },
      "main.Collect");
  return quarn::Command("", reflect::Any::fromValue(f));
}

// `status` stays empty when the driver never calls the exit function, which keeps a normal return
// distinct from an exit with status 0.
struct Outcome {
  std::string out, err;
  std::optional<int> status;
};

// Runs a tree in memory, with empty standard input and no configuration sources. The exit callback
// only records the status and returns, so a failing run does not end the test process.
Outcome run(quarn::Cmd tree, std::vector<std::string> args) {
  std::istringstream in;
  std::ostringstream out, err;
  Outcome o;
  // The driver expects the program path first. It names the root command, so it shows up in
  // expected texts such as "collect help" and COLLECT_RATIO.
  args.insert(args.begin(), "collect");
  quarn::detail::drive(
      in, out, err, [&](int status) { o.status = status; }, std::move(tree), {}, {},
      std::move(args));
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(RuntimeTypes, DriveLikeTheirCompileTimeTwins) {
  // The counts probe the 64-bit limits: 9223372036854775807 is the largest value,
  // -9223372036854775808 the smallest, and 9223372036854775808 is one too many. The rest cover a
  // non-number, an unknown option, a missing word and help.
  const std::vector<std::vector<std::string>> cases = {
      {"--verbose", "--count", "9223372036854775807", "--label", "x", "--tags", "a", "--tags", "b",
       "w"},
      {"--count=-9223372036854775808", "w"},
      {"--count", "9223372036854775808", "w"},
      {"--count", "x", "w"},
      {"w", "--bogus"},
      {},
      {"help"},
  };
  for (const auto& args : cases) {
    std::string name = ::testing::PrintToString(args);
    Outcome made = run(runtimeCollect(), args);
    Outcome twin = run(quarn::Command("", reflect::named<&Collect>()), args);
    EXPECT_EQ(made.out, twin.out) << name;
    EXPECT_EQ(made.err, twin.err) << name;
    EXPECT_EQ(made.status, twin.status) << name;
    // Two silent runs would compare equal, so each case must also print something.
    EXPECT_FALSE(made.out.empty() && made.err.empty()) << name;
  }
  Outcome first = run(runtimeCollect(), cases[0]);
  EXPECT_EQ(first.err, "");
  // Equal twins could still both be wrong, so one case is checked against a literal: the flag, the
  // count, the label x, the tags a and b in the order given, then the word.
  EXPECT_EQ(first.out,
            "[]string{\"verbose\", \"9223372036854775807\", \"x\", \"a\", \"b\", \"w\"}\n");
}

TEST(RuntimeTypes, GoIntIsEightBytes) {
  GoTypes& g = go();
  static const Type* options =
      g.record("Sized", {{.name = "N", .type = g.integer, .exported = true}});
  static const Type* fn = g.function({options}, {g.integer}, "func(main.Sized) int");
  Value f = reflect::makeFunction(
      fn, [](std::vector<Value>& args) { return std::vector<Value>{args.at(0).field(0)}; }, "");
  quarn::Cmd cmd = quarn::Command("", reflect::Any::fromValue(f));
  // 2147483648 is 2^31, one past the largest four-byte integer, so it is accepted only if `int` is
  // read and printed as eight bytes.
  EXPECT_EQ(run(cmd, {"--n", "2147483648"}).out, "2147483648\n");
  EXPECT_EQ(run(cmd, {"--n", "-9223372036854775808"}).out, "-9223372036854775808\n");
  Outcome over = run(cmd, {"--n", "9223372036854775808"});
  EXPECT_EQ(over.status, 1);
  // An eight-byte integer has no range worth spelling out.
  EXPECT_EQ(over.err,
            "option cannot be applied, type mismatch: --n, expected an integer\nShow help:\n"
            "collect help\n");
}

// Prints a single value through the printer's list interface and fails the test if the printer
// reports an error.
std::string print(scrivel::Opts o, const Value& v) {
  std::ostringstream out;
  const Value values[] = {v};
  EXPECT_FALSE(scrivel::fprintValues(out, o, values).second);
  return out.str();
}

TEST(RuntimeTypes, PrintAsGoShowsThem) {
  GoTypes& g = go();
  Type* m = reflect::declareType(Kind::Map, "", "", "map[string]int");
  ASSERT_FALSE(reflect::defineMap(m, g.string, g.integer));
  // A defined type over string: it keeps the String kind but has its own name, which is why the
  // record case expects Name("ann") and not a bare "ann".
  Type* name = reflect::declareType(Kind::String, "Name", "main", "main.Name");
  ASSERT_FALSE(reflect::defineScalar(name, 0));
  const Type* named = g.record("Person", {{.name = "Name", .type = name, .exported = true},
                                          {.name = "Aliases", .type = g.strings, .exported = true},
                                          {.name = "Ages", .type = m, .exported = true}});
  // Starts as the nil map and stops being nil with the insert. The "nil map" case below makes its
  // own zero value, so it is unaffected.
  Value entries = Value::zero(m);
  Value key = Value::zero(g.string), one = Value::zero(g.integer);
  key.setString("a");
  one.setInt(1);
  entries.insert(key, one);
  // Only Name is set; Aliases and Ages stay nil, so the record case also shows how nil members are
  // printed.
  Value person = Value::zero(named);
  person.field(0).setString("ann");

  using scrivel::Opts;
  const Opts typed = Opts::types, all = Opts::allTypes;
  struct Case {
    const char* name;
    Opts opts;
    Value value;
    const char* text;
  } cases[] = {
      {"list", typed, stringList({"a", "b", "c"}), "[]string{\"a\", \"b\", \"c\"}"},
      {"map", typed, entries, "map[string]int{\"a\": 1}"},
      {"nil list", all, Value::zero(g.strings), "([]string)(nil)"},
      {"empty list", all, stringList({}), "[]string{}"},
      {"nil map", all, Value::zero(m), "(map[string]int)(nil)"},
      {"nil list untyped", Opts::none, Value::zero(g.strings), "nil"},
      {"record with nil members", all, person,
       "Person{Name: Name(\"ann\"), Aliases: ([]string)(nil), Ages: (map[string]int)(nil)}"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.opts, c.value), c.text) << c.name;
}

TEST(RuntimeTypes, CyclesPrintLikeTheirTwins) {
  GoTypes& g = go();
  // Record and pointer refer to each other, so both must be declared before either is defined.
  Type* node = reflect::declareType(Kind::Record, "Node", "main", "main.Node");
  Type* ptr = reflect::declareType(Kind::Pointer, "", "", "*main.Node");
  ASSERT_FALSE(reflect::definePointer(ptr, node));
  ASSERT_FALSE(reflect::defineRecord(node, {{.name = "Next", .type = ptr, .exported = true},
                                            {.name = "Value", .type = g.int64, .exported = true}}));
  // a -> b -> a, reached through a pointer to a.
  Value head = Value::zero(ptr);
  // `allocate` gives the pointer a fresh Node and `elem` reaches it. `a` must stand for that Node
  // itself, not a copy, or the values set through it would not show when `head` is printed.
  head.allocate();
  Value a = head.elem();
  a.field(1).setInt(1);
  a.field(0).allocate();
  Value b = a.field(0).elem();
  b.field(1).setInt(2);
  // Points back at the existing `a` instead of allocating, which closes the loop; another allocate
  // would give a chain of three nodes.
  b.field(0).point(a);

  Node twinA, twinB;
  twinA.Value = 1;
  twinA.Next = &twinB;
  twinB.Value = 2;
  twinB.Next = &twinA;
  // `Value::ref` gets a pointer variable, so the twin also starts from a pointer, as `head` does.
  Node* twinHead = &twinA;
  for (scrivel::Opts o : {scrivel::Opts::types, scrivel::Opts::allTypes, scrivel::Opts::none}) {
    std::string text = print(o, head);
    EXPECT_EQ(text, print(o, Value::ref(twinHead)));
    // Equal texts alone would not prove that the cycle was marked, so the "r0" label is required
    // as well.
    EXPECT_NE(text.find("r0"), std::string::npos) << text;
  }
}

// Conversions that count their uses and hand them to the real ones. The program below gives its
// float types these instead of the real ones, so a float path that converted any other way would
// go uncounted.
struct ConversionCounts {
  int fromChars = 0, toChars = 0;
};
// Global because the conversion lambdas capture nothing and have no other place to count. It must
// be reset before each measured run.
ConversionCounts conversions;

// Taken from the compile-time double, whose conversions are not replaced here, so forwarding to
// them does not come back to the counting ones.
const reflect::FloatConversions& realConversions() { return *reflect::typeOf<double>()->floats; }

// The type of `value`, float or double, selects the overload of the real conversion, so each width
// keeps its own rounding and shortest text.
const reflect::FloatConversions countingConversions = {
    .fromChars32 =
        [](const char* first, const char* last, float& value, std::chars_format format) {
          ++conversions.fromChars;
          return realConversions().fromChars(first, last, value, format);
        },
    .fromChars64 =
        [](const char* first, const char* last, double& value, std::chars_format format) {
          ++conversions.fromChars;
          return realConversions().fromChars(first, last, value, format);
        },
    .toChars32 =
        [](char* first, char* last, float value, std::chars_format format) {
          ++conversions.toChars;
          return realConversions().toChars(first, last, value, format);
        },
    .toChars64 =
        [](char* first, char* last, double value, std::chars_format format) {
          ++conversions.toChars;
          return realConversions().toChars(first, last, value, format);
        },
};

const Type* countingScalar(Kind kind, std::string name, std::size_t size) {
  Type* t = reflect::declareType(kind, name, "", name);
  EXPECT_FALSE(reflect::defineScalar(t, size));
  // Set on each float type separately, the complex one included; a type without it would convert
  // uncounted.
  t->floats = &countingConversions;
  return t;
}

// func Scale(o main.Scaling, x float32) (float64, float32, []float32, complex64), with
// --ratio defaulting to 2.5e-07, a value whose text takes the general shortest-digits search.
quarn::Cmd scaling() {
  GoTypes& g = go();
  static const Type* float64 = countingScalar(Kind::Float64, "float64", 8);
  static const Type* float32 = countingScalar(Kind::Float32, "float32", 4);
  static const Type* complex64 = countingScalar(Kind::Complex64, "complex64", 8);
  static const Type* float32s = g.list(float32);
  // The record's zero value carries the default: Ratio is set to 2.5e-7 in a zero record, which
  // then becomes the type's zero value. Help shows it as 2.5e-07.
  static const Type* options = [] {
    Type* t = reflect::declareType(Kind::Record, "Scaling", "main", "main.Scaling");
    EXPECT_FALSE(reflect::defineRecord(t, {{.name = "Ratio", .type = float64, .exported = true}}));
    Value zero = Value::zero(t);
    zero.field(0).setFloat(2.5e-7);
    reflect::setZeroValue(t, zero);
    return t;
  }();
  static const Type* fn =
      g.function({options, float32}, {float64, float32, float32s, complex64},
                 "func(main.Scaling, float32) (float64, float32, []float32, complex64)");
  Value f = reflect::makeFunction(
      fn,
      [](std::vector<Value>& args) {
        // The float32 argument comes back widened: "0.1" is rounded to float first, so x is
        // 0.10000000149011612.
        const double ratio = args.at(0).field(0).getFloat();
        const double x = args.at(1).getFloat();
        Value product = Value::zero(float64), single = Value::zero(float32);
        Value list = Value::zero(float32s), both = Value::zero(complex64);
        // With --ratio 0x1p-1, which is 0.5, the product is 0.5 * 0.10000000149011612 =
        // 0.05000000074505806. The same x held as float32 prints as 0.1.
        product.setFloat(ratio * x);
        single.setFloat(x);
        list.resize(1);
        list.index(0).setFloat(x);
        both.setComplex({ratio, x});
        return std::vector<Value>{product, single, list, both};
      },
      "main.Scale");
  return quarn::Command("", reflect::Any::fromValue(f));
}

TEST(RuntimeTypes, FloatPathsGoThroughTheConversionsOfTheirTypes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Looked for as a part of the output, so the help case need only name its option line; `err`
    // is compared whole.
    const char* out;  // what the output holds
    const char* err;
    // Help only formats the default, so it writes without reading. The refused run hands 1e999 to
    // fromChars, which finds it out of range, and stops before any result is printed, so it reads
    // without writing.
    bool reads, writes;  // whether the run converts text to floats, floats to text
  } cases[] = {
      {"help shows the default",
       {"help"},
       "--ratio float64: (default: 2.5e-07; env: COLLECT_RATIO)",
       "",
       false,
       true},
      // Options and arguments scanned at their width; results printed plainly (the float32 at
      // its own precision) and by the value printer (float32 widened, complex parts).
      {"run",
       {"--ratio", "0x1p-1", "0.1"},
       "0.05000000074505806\n0.1\n[]float32{0.10000000149011612}\ncomplex64(0.5+0."
       "10000000149011612i)\n",
       "",
       true,
       true},
      {"refused",
       {"--ratio", "1e999", "1"},
       "",
       "option cannot be applied, type mismatch: --ratio, expected a number\nShow help:\n"
       "collect help\n",
       true,
       false},
  };
  for (const Case& c : cases) {
    // Clears what the previous case counted; otherwise its conversions would be credited to this
    // one.
    conversions = {};
    Outcome o = run(scaling(), c.args);
    EXPECT_NE(o.out.find(c.out), std::string::npos) << c.name << ": " << o.out;
    EXPECT_EQ(o.err, c.err) << c.name;
    // Only whether conversions happened is compared, so the driver may convert a text more than
    // once without failing the test.
    EXPECT_EQ(conversions.fromChars > 0, c.reads) << c.name;
    EXPECT_EQ(conversions.toChars > 0, c.writes) << c.name;
  }
}

}  // namespace
