/*
 * Checks the run-time type descriptions, and the values that work through them, against small
 * records, containers, streams and functions. The `geo` types serve as fixtures: tests take their
 * descriptions from `typeOf`, compare those by address, and read or change objects through
 * `Value`. `Value::zero` starts from a fresh object, while `Value::ref` works on one the test
 * already holds, so the C++ side can confirm what happened. The function tests hand a list of
 * values to `call` and read the results back as values too.
 */
#include "reflect/reflect.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string_view>

#include <boost/core/type_name.hpp>

namespace geo {

// The fixed underlying type gives this enum the int8 kind and a size of 1. `High` is 1, which lets
// a test store the plain integer 1 and compare with the enumerator.
enum class Level : std::int8_t { Low, High };

struct Point {
  int X = 0;
  int Y = 0;
};
// Boost.Describe finds these descriptors through the type's namespace, so the macro has to stay
// inside `geo`. The order of the member list is the order of the fields: X is field 0 and Y is
// field 1.
BOOST_DESCRIBE_STRUCT(Point, (), (X, Y))

struct Labelled : Point {
  std::string label;
  std::vector<int> tags;
  std::optional<double> weight;
  Level level = Level::Low;
};
// The base comes ahead of the members, so Point is field 0, label 1, tags 2, weight 3 and level 4.
// Tests address the fields by these numbers; a reordered list shifts them.
BOOST_DESCRIBE_STRUCT(Labelled, (Point), (label, tags, weight, level))

class Secret {
 public:
  int shown = 1;

 private:
  int hidden = 2;
  // Placed inside the class because it names a private member. Its lists are bases, public,
  // protected and private members, which makes `hidden` field 1 after `shown`.
  BOOST_DESCRIBE_CLASS(Secret, (), (shown), (), (hidden))
};

// Holds a pointer to its own type, so its description must lead back to itself. The struct has no
// destructor, so a target put into `next` has to be released by something else.
struct Node {
  Node* next = nullptr;
  int value = 0;
};
BOOST_DESCRIBE_STRUCT(Node, (), (next, value))

struct Named {
  // The record has no descriptor macro; this method alone supplies the text that `toString` is
  // expected to return.
  std::string String() const { return "named"; }
};

}  // namespace geo

namespace {

using reflect::Kind;
using reflect::typeOf;
using reflect::Value;

TEST(Type, KindsNamesAndWrittenForms) {
  struct Case {
    const reflect::Type* type;
    Kind kind;
    std::string name, text;
    std::size_t size;
  };
  // Types with a name of their own have it in `name` and, where they have a package, qualified in
  // `text`. Composed types have an empty name and a text built from their parts, such as
  // `map[string]int`. The 8-byte rows for `long` assume a 64-bit Unix data model. A raw pointer
  // and a `std::optional` share the pointer kind and differ in size.
  const Case cases[] = {
      {typeOf<bool>(), Kind::Bool, "bool", "bool", 1},
      {typeOf<int>(), Kind::Int, "int", "int", 4},
      {typeOf<signed char>(), Kind::Int8, "int8", "int8", 1},
      {typeOf<short>(), Kind::Int16, "int16", "int16", 2},
      {typeOf<long>(), Kind::Int64, "int64", "int64", 8},
      {typeOf<long long>(), Kind::Int64, "int64", "int64", 8},
      {typeOf<unsigned>(), Kind::Uint, "uint", "uint", 4},
      {typeOf<unsigned char>(), Kind::Uint8, "uint8", "uint8", 1},
      {typeOf<unsigned short>(), Kind::Uint16, "uint16", "uint16", 2},
      {typeOf<unsigned long>(), Kind::Uint64, "uint64", "uint64", 8},
      {typeOf<unsigned long long>(), Kind::Uint64, "uint64", "uint64", 8},
      {typeOf<char8_t>(), Kind::Uint8, "uint8", "uint8", 1},
      {typeOf<char16_t>(), Kind::Uint16, "uint16", "uint16", 2},
      {typeOf<char32_t>(), Kind::Int32, "int32", "int32", 4},
      {typeOf<float>(), Kind::Float32, "float32", "float32", 4},
      {typeOf<double>(), Kind::Float64, "float64", "float64", 8},
      {typeOf<std::complex<float>>(), Kind::Complex64, "complex64", "complex64", 8},
      {typeOf<std::complex<double>>(), Kind::Complex128, "complex128", "complex128", 16},
      {typeOf<std::string>(), Kind::String, "string", "string", sizeof(std::string)},
      {typeOf<geo::Level>(), Kind::Int8, "Level", "geo.Level", 1},
      {typeOf<geo::Point>(), Kind::Record, "Point", "geo.Point", sizeof(geo::Point)},
      {typeOf<geo::Point*>(), Kind::Pointer, "", "*geo.Point", sizeof(void*)},
      {typeOf<std::optional<int>>(), Kind::Pointer, "", "*int", sizeof(std::optional<int>)},
      {typeOf<std::vector<std::string>>(), Kind::List, "", "[]string",
       sizeof(std::vector<std::string>)},
      {typeOf<std::array<int, 3>>(), Kind::Array, "", "[3]int", 12},
      {typeOf<int[2]>(), Kind::Array, "", "[2]int", 8},
      {typeOf<std::map<std::string, int>>(), Kind::Map, "", "map[string]int",
       sizeof(std::map<std::string, int>)},
      {typeOf<reflect::Any>(), Kind::Interface, "", "interface{}", sizeof(reflect::Any)},
      {typeOf<errors::Error>(), Kind::Interface, "error", "error", sizeof(errors::Error)},
      {typeOf<std::istream>(), Kind::Interface, "Reader", "io.Reader", sizeof(std::istream)},
      {typeOf<void*>(), Kind::UnsafePointer, "Pointer", "unsafe.Pointer", sizeof(void*)},
      {typeOf<int (*)(std::string, reflect::Variadic<reflect::Any>)>(), Kind::Function, "",
       "func(string, ...interface{}) int", sizeof(void*)},
      {typeOf<std::function<std::pair<int, errors::Error>()>>(), Kind::Function, "",
       "func() (int, error)", sizeof(std::function<void()>)},
  };
  for (const auto& c : cases) {
    // The expectations below are shared by the whole table, so a failure needs the row's text to
    // be traced to its type.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.type->kind, c.kind);
    EXPECT_EQ(c.type->name, c.name);
    EXPECT_EQ(c.type->text, c.text);
    EXPECT_EQ(c.type->size, c.size);
  }
  // Descriptions are compared by address: const and reference are stripped before the lookup, and
  // a variadic parameter is described by the very same object as the vector of its elements.
  EXPECT_EQ(typeOf<const geo::Point&>(), typeOf<geo::Point>());
  EXPECT_EQ(typeOf<reflect::Variadic<int>>(), typeOf<std::vector<int>>());
  EXPECT_EQ(typeOf<geo::Point>()->pkgPath, "geo");
  EXPECT_EQ(typeOf<std::istream>()->methods.size(), 1u);
}

// The float conversions come only with the types that hold floats, and each entry converts at
// its own width.
TEST(Type, TypesHoldingFloatsCarryTheFloatConversions) {
  struct Case {
    const reflect::Type* type;
    bool carries;
  };
  const Case cases[] = {
      {typeOf<float>(), true},
      {typeOf<double>(), true},
      {typeOf<long double>(), true},
      {typeOf<std::complex<float>>(), true},
      {typeOf<std::complex<double>>(), true},
      {typeOf<bool>(), false},
      {typeOf<int>(), false},
      {typeOf<unsigned long>(), false},
      {typeOf<std::string>(), false},
      {typeOf<geo::Level>(), false},
      {typeOf<std::vector<double>>(), false},  // its element type carries them
      {typeOf<std::optional<float>>(), false},
      {typeOf<reflect::Any>(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type->text);
    EXPECT_EQ(c.type->floats != nullptr, c.carries);
  }

  const reflect::FloatConversions& floats = *typeOf<float>()->floats;
  // The scalar and the complex type point at one shared table rather than at equal copies.
  EXPECT_EQ(&floats, typeOf<std::complex<double>>()->floats);
  char text[32];
  // The argument's type picks the overload of `toChars`, and with it the width. No terminator is
  // written, so the string is cut at the returned `ptr`.
  auto written = [&](auto value) {
    return std::string(
        text, floats.toChars(text, text + sizeof text, value, std::chars_format::general).ptr);
  };
  EXPECT_EQ(written(0.1f), "0.1");
  // The float nearest to 0.1, widened, needs 17 digits as a double. Getting "0.1" here would mean
  // the value went through the float conversion.
  EXPECT_EQ(written(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(written(1e300), "1e+300");
  // Hexadecimal input for `from_chars` has no 0x prefix. The value is (1 + 8/16) * 2^1 = 3.
  std::string_view hex = "1.8p1";
  float single = 0;
  double wide = 0;
  auto narrow =
      floats.fromChars(hex.data(), hex.data() + hex.size(), single, std::chars_format::hex);
  EXPECT_EQ(narrow.ptr, hex.data() + hex.size());
  EXPECT_EQ(single, 3.0f);
  // This lies just above 1 + 2^-24, the midpoint between the floats 1 and 1 + 2^-23. Read directly
  // as a float it rounds up. Read as a double first, it would become the exact midpoint, and the
  // second rounding would go to even, giving 1.
  std::string_view tie = "1.0000000596046447753906251";
  floats.fromChars(tie.data(), tie.data() + tie.size(), single, std::chars_format::general);
  floats.fromChars(tie.data(), tie.data() + tie.size(), wide, std::chars_format::general);
  EXPECT_EQ(single, 1.00000011920928955078125f);  // rounded once, at float's own width
  EXPECT_EQ(wide, 1.0000000596046448);
  // The largest float is about 3.4e38, so this is out of range for the float entry although a
  // double could hold it.
  std::string_view huge = "1e39";
  EXPECT_EQ(
      floats.fromChars(huge.data(), huge.data() + huge.size(), single, std::chars_format::general)
          .ec,
      std::errc::result_out_of_range);
}

TEST(Type, RecordFieldsBasesFirstWithFlags) {
  const auto* t = typeOf<geo::Labelled>();
  // One field for the base plus four for the members; the base's own X and Y are reached through
  // field 0 and are not counted here.
  ASSERT_EQ(t->fields.size(), 5u);
  EXPECT_EQ(t->fields[0].name, "Point");
  EXPECT_TRUE(t->fields[0].embedded);
  EXPECT_EQ(t->fields[0].type, typeOf<geo::Point>());
  EXPECT_EQ(t->fields[1].name, "label");
  EXPECT_FALSE(t->fields[1].embedded);
  EXPECT_EQ(t->fields[4].type, typeOf<geo::Level>());

  const auto* s = typeOf<geo::Secret>();
  ASSERT_EQ(s->fields.size(), 2u);
  EXPECT_TRUE(s->fields[0].settable);
  EXPECT_EQ(s->fields[1].name, "hidden");
  // A private member is still listed, but marked as not settable.
  EXPECT_FALSE(s->fields[1].settable);
}

TEST(Type, RecursiveRecordReachesItself) {
  const auto* node = typeOf<geo::Node>();
  ASSERT_EQ(node->fields[0].type->kind, Kind::Pointer);
  // The same address, not an equal copy: following the pointer's element type comes back to the
  // description it started from.
  EXPECT_EQ(node->fields[0].type->elem, node);
  EXPECT_EQ(node->fields[0].type->text, "*geo.Node");
}

TEST(Value, ReadsAndWritesThroughFieldsAndConverts) {
  Value v = Value::zero(typeOf<geo::Labelled>());
  // The first index selects the embedded Point, the second its X.
  v.field(0).field(0).setInt(3);
  v.field(1).setString("x");
  Value tags = v.field(2);
  // The new elements start at zero, which is why writing index 1 alone leaves {0, 7}.
  tags.resize(2);
  tags.index(1).setInt(7);
  Value weight = v.field(3);
  EXPECT_TRUE(weight.isNil());
  // An empty optional reads as a nil pointer. It must be given a target before `elem` has
  // something to write to.
  weight.allocate();
  weight.elem().setFloat(2.5);
  v.field(4).set(Value::of(std::int64_t{1}));  // an int64 into an 8-bit enum

  // The values returned by `field` referred to storage inside `v`, so the writes made through them
  // show up in the record itself.
  const auto& rec = v.as<geo::Labelled>();
  EXPECT_EQ(rec.X, 3);
  EXPECT_EQ(rec.label, "x");
  EXPECT_EQ(rec.tags, (std::vector<int>{0, 7}));
  EXPECT_EQ(rec.weight, 2.5);
  EXPECT_EQ(rec.level, geo::Level::High);
  EXPECT_EQ(v.field(4).getInt(), 1);

  geo::Secret secret;
  // Not being settable does not stop a read: the private member gives its initial 2.
  EXPECT_EQ(Value::ref(secret).field(1).getInt(), 2);
}

// Every integer type reads and writes through the accessors of its kind, at both ends of its
// range; char32_t is the int32 kind although C++ makes it unsigned.
template <class T>
void expectIntegerAccess(std::int64_t lowest, std::uint64_t highest) {
  // The written form alone is ambiguous, since `long` and `long long` are both int64, so the C++
  // name is added.
  SCOPED_TRACE(typeOf<T>()->text + " as " + std::string(boost::core::type_name<T>()));
  Value v = Value::zero(typeOf<T>());
  // The branch follows the described kind, not the signedness of T, which sends `char32_t` through
  // the signed accessors.
  if (reflect::isSignedInteger(v.kind())) {
    v.setInt(lowest);
    EXPECT_EQ(v.getInt(), lowest);
    // `highest` is unsigned so that it can carry UINT64_MAX. For the signed types it stays within
    // the int64 range and the cast keeps its value.
    v.setInt(static_cast<std::int64_t>(highest));
    EXPECT_EQ(v.getInt(), static_cast<std::int64_t>(highest));
  } else {
    ASSERT_TRUE(reflect::isUnsignedInteger(v.kind()));
    v.setUint(highest);
    EXPECT_EQ(v.getUint(), highest);
  }
  // The last write was `highest` in both branches; this reads it as T itself, without the
  // accessors.
  EXPECT_EQ(v.as<T>(), static_cast<T>(highest));
}

TEST(Value, EveryIntegerTypeThroughItsKind) {
  expectIntegerAccess<signed char>(-128, 127);
  expectIntegerAccess<short>(-32768, 32767);
  expectIntegerAccess<int>(-2147483648LL, 2147483647);
  expectIntegerAccess<long>(INT64_MIN, INT64_MAX);
  expectIntegerAccess<long long>(INT64_MIN, INT64_MAX);
  expectIntegerAccess<char32_t>(-2147483648LL, 2147483647);
  expectIntegerAccess<unsigned char>(0, 255);
  expectIntegerAccess<unsigned short>(0, 65535);
  expectIntegerAccess<unsigned>(0, 4294967295U);
  expectIntegerAccess<unsigned long>(0, UINT64_MAX);
  expectIntegerAccess<unsigned long long>(0, UINT64_MAX);
  expectIntegerAccess<char8_t>(0, 255);
  expectIntegerAccess<char16_t>(0, 65535);

  // A char32_t beyond the int32 range reads as the int32 of its bits.
  char32_t rune = 0xFFFFFFFF;
  EXPECT_EQ(Value::ref(rune).getInt(), -1);
}

TEST(Value, RawPointerTargetsLiveWithTheOwner) {
  Value node = Value::zero(typeOf<geo::Node>());
  Value next = node.field(0);
  // Makes a new Node and stores its address in the raw pointer. `node` has to outlive the uses of
  // that target below.
  next.allocate();
  next.elem().field(1).setInt(9);
  EXPECT_EQ(node.as<geo::Node>().next->value, 9);
  // The identity of a pointer value is the address it points to, not the address of the pointer.
  EXPECT_EQ(next.identity(), reinterpret_cast<std::uintptr_t>(node.as<geo::Node>().next));
  // Reached through a plain reference to the same record, the second node's `next` cannot be given
  // a target: the allocation is expected to throw.
  EXPECT_THROW(Value::ref(node.as<geo::Node>()).field(0).elem().field(0).allocate(),
               std::logic_error);
}

TEST(Value, MapsIterateAndLookUp) {
  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  Value v = Value::ref(m);
  auto entries = v.entries();
  ASSERT_EQ(entries.size(), 2u);
  // `std::map` iterates in key order, so index 1 is "b".
  EXPECT_EQ(entries[1].first.getString(), "b");
  EXPECT_EQ(entries[1].second.getInt(), 2);
  EXPECT_EQ(v.lookup(Value::of(std::string("a"))).getInt(), 1);
  // An absent key gives an invalid value, which a caller can tell from an entry that holds zero.
  EXPECT_FALSE(v.lookup(Value::of(std::string("z"))).valid());
  // Unlike a pointer, a map is identified by the address of the map object.
  EXPECT_EQ(v.identity(), reinterpret_cast<std::uintptr_t>(&m));
}

// The paused walk of a map meets the entries of forEach in its order, and every entry's mark
// finds that entry again.
void expectCursorWalksAsForEach(const Value& map) {
  SCOPED_TRACE(map.type()->text);
  const reflect::Type* t = map.type();
  const auto entries = map.entries();
  std::vector<reflect::MapCursor> walked;
  // A null key ends the walk, and an empty map gives one at once. Between steps nothing but the
  // mark `at` is carried over.
  for (auto c = t->firstEntry(t, map.address()); c.key != nullptr;
       c = t->nextEntry(t, map.address(), c.at)) {
    // Stops a walk that runs in circles: once it has collected one entry more than the map holds,
    // the next step fails here.
    ASSERT_LE(walked.size(), entries.size());
    walked.push_back(c);
  }
  ASSERT_EQ(walked.size(), entries.size());
  for (std::size_t i = 0; i < walked.size(); ++i) {
    // Addresses are compared, not contents, so both walks must meet the same stored entries and
    // not copies.
    EXPECT_EQ(walked[i].key, entries[i].first.address()) << i;
    EXPECT_EQ(walked[i].value, entries[i].second.address()) << i;
    const auto again = t->entryAt(t, map.address(), walked[i].at);
    EXPECT_EQ(again.key, walked[i].key) << i;
    EXPECT_EQ(again.value, walked[i].value) << i;
  }
}

TEST(Value, MapCursorsWalkAsForEach) {
  // Covers an empty map, a single entry, and keys inserted out of order.
  std::map<std::string, int> none, one{{"a", 1}}, sorted{{"b", 2}, {"a", 1}, {"c", 3}};
  std::unordered_map<int, std::string> hashed;
  // A hundred keys from 0 to 3663 give the unordered map many buckets to step across.
  for (int i = 0; i < 100; ++i) hashed[i * 37] = std::to_string(i);
  std::map<int, std::vector<int>> lists{{3, {1}}, {-1, {}}};
  for (const Value& map : {Value::ref(none), Value::ref(one), Value::ref(sorted),
                           Value::ref(hashed), Value::ref(lists)}) {
    expectCursorWalksAsForEach(map);
  }
}

TEST(Value, AnyHoldsItsOwnType) {
  reflect::Any any = std::int64_t{5};
  Value v = Value::ref(any);
  EXPECT_EQ(v.kind(), Kind::Interface);
  EXPECT_FALSE(v.isNil());
  // The interface value and what it holds are separate: `elem` has the type that was stored, here
  // int64.
  EXPECT_EQ(v.elem().type(), typeOf<std::int64_t>());
  EXPECT_TRUE(Value::of(reflect::Any()).isNil());
  EXPECT_EQ(Value::of(geo::Named()).toString(), "named");
}

struct Tag {
  int tag = 7;
};
// A reader whose std::istream base does not start at the object's address.
struct TaggedStream : Tag, std::istringstream {
  // The three letters are what the read through the type's `reader` must produce.
  TaggedStream() : std::istringstream("abc") {}
};

TEST(Type, ReadersReachTheirStreamBase) {
  TaggedStream tagged;
  const auto* t = typeOf<TaggedStream>();
  ASSERT_TRUE(t->isReaderObject);
  ASSERT_NE(t->reader, nullptr);
  // The object is handed over as an untyped address, so the conversion to the stream base has to
  // come from the description. The `static_cast` below is the compiler's own answer to the same
  // conversion.
  std::istream* in = t->reader(t, &tagged);
  EXPECT_EQ(in, static_cast<std::istream*>(&tagged));
  std::string word;
  *in >> word;
  EXPECT_EQ(word, "abc");

  std::istringstream plain("x");
  std::istream& base = plain;
  // For an object already described as `std::istream`, the reader gives back the address it was
  // given.
  EXPECT_EQ(typeOf<std::istream>()->reader(typeOf<std::istream>(), &base), &base);
  EXPECT_EQ(typeOf<std::ostream>()->reader, nullptr);
  EXPECT_EQ(typeOf<int>()->reader, nullptr);
}

int sum(int base, reflect::Variadic<int> extra) {
  for (int e : extra) base += e;
  return base;
}

std::pair<std::string, errors::Error> echo(std::istream& in, std::ostream& out,
                                           const std::string& s) {
  std::string word;
  in >> word;
  out << word;
  return {s, errors::New("fail")};
}

TEST(Function, CallsWithVariadicValuesOneByOne) {
  auto f = &sum;
  Value fn = Value::ref(f);
  EXPECT_TRUE(fn.type()->variadic);
  // The first value becomes `base` and the other two are gathered into `extra`, so the sum is 1 +
  // 2 + 3 = 6. The caller builds no list for them.
  std::vector<Value> args{Value::of(1), Value::of(2), Value::of(3)};
  auto results = fn.call(args);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].getInt(), 6);
}

TEST(Function, StreamsAndTupleResults) {
  // Wrapping `echo` in a `std::function` tests that a function object is callable in the same way
  // as a plain pointer.
  std::function<std::pair<std::string, errors::Error>(std::istream&, std::ostream&,
                                                      const std::string&)>
      f = echo;
  Value fn = Value::ref(f);
  ASSERT_EQ(fn.type()->params.size(), 3u);
  // Reference parameters are described by the type they refer to.
  EXPECT_EQ(fn.type()->params[0], typeOf<std::istream>());
  EXPECT_EQ(fn.type()->params[1], typeOf<std::ostream>());
  std::istringstream in("word rest");
  std::ostringstream out;
  // The casts make the argument types exactly the `std::istream` and `std::ostream` that the
  // parameters are described with, rather than the string stream classes.
  std::vector<Value> args{Value::ref(static_cast<std::istream&>(in)),
                          Value::ref(static_cast<std::ostream&>(out)), Value::of(std::string("s"))};
  auto results = fn.call(args);
  // The returned pair is split into two results.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].getString(), "s");
  EXPECT_EQ(results[1].as<errors::Error>().message(), "fail");
  EXPECT_EQ(out.str(), "word");
}

errors::Result<std::vector<int>> evens(int n) {
  // Both returns convert to the Result: an error here, the vector at the end. For n = 2 the vector
  // is {0, 2}.
  if (n < 0) return errors::New("negative count");
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(2 * i);
  return v;
}

TEST(Function, ResultIsAValueAndAnError) {
  auto f = &evens;
  Value fn = Value::ref(f);
  // A Result is described as two results, its value type and then an error, just like a pair of
  // them.
  EXPECT_EQ(fn.type()->text, "func(int) ([]int, error)");
  ASSERT_EQ(fn.type()->results.size(), 2u);
  EXPECT_EQ(fn.type()->results[0], typeOf<std::vector<int>>());
  EXPECT_EQ(fn.type()->results[1], typeOf<errors::Error>());

  std::vector<Value> args{Value::of(2)};
  auto results = fn.call(args);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].as<std::vector<int>>(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(results[1].as<errors::Error>().ok());

  args = {Value::of(-1)};
  results = fn.call(args);
  ASSERT_EQ(results.size(), 2u);
  // On failure the value slot is still present and holds an empty vector, so the number of results
  // does not depend on the outcome.
  EXPECT_TRUE(results[0].as<std::vector<int>>().empty());
  EXPECT_EQ(results[1].as<errors::Error>().message(), "negative count");
}

}  // namespace
