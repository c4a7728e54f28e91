/*
 * Exercises run-time types from the outside: each test declares and defines types, makes zero
 * values of them and works on those through the Value operations. Two helpers build the scalar and
 * list types that the tests share. Definitions report faults through an Error that converts to
 * true, so a successful one is checked with an expectation of false. Between them the tests cover
 * layout, nil against empty, copying against sharing, and the messages of rejected definitions.
 */
#include "reflect/runtime.hpp"

#include <gtest/gtest.h>

#include "reflect/reflect.hpp"

namespace {

using reflect::declareType;
using reflect::Kind;
using reflect::Type;
using reflect::Value;

// The name doubles as the written form, and the package path stays empty. Types compare by
// address, so two calls with the same arguments give two different types.
Type* scalar(Kind kind, std::string name, std::size_t size) {
  Type* t = declareType(kind, name, "", name);
  EXPECT_FALSE(reflect::defineScalar(t, size)) << name;
  return t;
}

// The written form is built from the element's, so a list of string reads []string.
Type* list(const Type* elem) {
  Type* t = declareType(Kind::List, "", "", "[]" + elem->text);
  EXPECT_FALSE(reflect::defineList(t, elem));
  return t;
}

TEST(RuntimeTypes, ScalarsFollowTheirSize) {
  const Type* i64 = scalar(Kind::Int, "int", 8);
  const Type* u8 = scalar(Kind::Uint8, "uint8", 1);
  EXPECT_EQ(i64->size, 8u);
  EXPECT_EQ(i64->kind, Kind::Int);
  Value v = Value::zero(i64);
  // The extreme values of both types would come back changed if the width or the signedness were
  // wrong.
  v.setInt(INT64_MIN);
  EXPECT_EQ(v.getInt(), INT64_MIN);
  Value b = Value::zero(u8);
  b.setUint(255);
  EXPECT_EQ(b.getUint(), 255u);

  Type* duration = declareType(Kind::Int64, "Duration", "time", "time.Duration");
  ASSERT_FALSE(reflect::defineScalar(duration, 8));
  // The text form replaces the plain number wherever the value is shown, so 5 appears as 5ns while
  // getInt still gives 5.
  reflect::setTextForm(duration, [](const Value& v) { return std::to_string(v.getInt()) + "ns"; });
  Value d = Value::zero(duration);
  d.setInt(5);
  EXPECT_EQ(d.toString(), "5ns");
  EXPECT_EQ(duration->name, "Duration");
  EXPECT_EQ(duration->pkgPath, "time");
}

TEST(RuntimeTypes, FloatScalarsCarryTheFloatConversions) {
  // Compared by address below: float and complex types must carry the very table of the
  // compile-time double, whatever their width, and the other kinds none.
  const reflect::FloatConversions* floats = reflect::typeOf<double>()->floats;
  ASSERT_NE(floats, nullptr);
  struct Case {
    Kind kind;
    const char* name;
    std::size_t size;
    bool carries;
  } cases[] = {
      {Kind::Float32, "Celsius", 4, true},     {Kind::Float64, "float64", 8, true},
      {Kind::Complex64, "complex64", 8, true}, {Kind::Complex128, "complex128", 16, true},
      {Kind::Int64, "int64", 8, false},        {Kind::String, "string", 0, false},
      {Kind::Bool, "bool", 1, false},
  };
  for (const Case& c : cases) {
    const Type* t = scalar(c.kind, c.name, c.size);
    EXPECT_EQ(t->floats, c.carries ? floats : nullptr) << c.name;
  }
}

TEST(RuntimeTypes, DefinitionFaults) {
  const Type* str = scalar(Kind::String, "string", 0);
  Type* rec = declareType(Kind::Record, "R", "main", "main.R");
  // Stays only declared while the cases are built, so that a record holding it by value is
  // refused.
  Type* later = declareType(Kind::Record, "Later", "main", "main.Later");
  // The definitions run while the array is initialised, in the order listed; the loop afterwards
  // merely compares the messages they returned.
  struct Case {
    const char* name;
    errors::Error err;
    const char* message;
  } cases[] = {
      {"int of 3 bytes", reflect::defineScalar(declareType(Kind::Int, "int", "", "int"), 3),
       "type int: no 3-byte form"},
      {"int32 of 8 bytes", reflect::defineScalar(declareType(Kind::Int32, "int32", "", "int32"), 8),
       "type int32: no 8-byte form"},
      {"wrong kind", reflect::defineList(rec, str),
       "type main.R: declared as record, defined as list"},
      {"compile-time type",
       reflect::defineList(const_cast<Type*>(reflect::typeOf<std::vector<int>>()), str),
       "type []int: not declared at run time"},
      {"field not defined yet",
       reflect::defineRecord(rec, {{.name = "L", .type = later, .exported = true}}),
       "type main.R: field L type main.Later is not defined"},
      {"map key",
       reflect::defineMap(declareType(Kind::Map, "", "", "map[[]string]string"), list(str), str),
       "type map[[]string]string: invalid key type []string"},
      {"variadic",
       reflect::defineFunction(declareType(Kind::Function, "", "", "func(string)"), {str}, {},
                               true),
       "type func(string): variadic without a list as last parameter"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.err.message(), c.message) << c.name;
  // An empty field list is a valid definition. With this type defined, the record refused above is
  // now accepted, which also shows that a failed definition leaves its type open for another try.
  ASSERT_FALSE(reflect::defineRecord(later, {}));
  ASSERT_FALSE(reflect::defineRecord(rec, {{.name = "L", .type = later, .exported = true}}));
  EXPECT_EQ(reflect::defineRecord(rec, {}).message(), "type main.R: already defined");
}

TEST(RuntimeTypes, NilAndEmptyListsAndMaps) {
  const Type* str = scalar(Kind::String, "string", 0);
  const Type* strings = list(str);
  Value l = Value::zero(strings);
  EXPECT_TRUE(l.isNil());
  EXPECT_EQ(l.len(), 0u);
  // Resizing a nil list to 0 changes no length, but it makes the list non-nil.
  l.resize(0);
  EXPECT_FALSE(l.isNil());
  l.resize(3);
  l.index(2).setString("c");
  Value copy = Value::zero(strings);
  copy.set(l);
  // Destroys the source's elements. The copy must still read its own afterwards, including the two
  // that were never set and so are empty strings.
  l.setNil();
  EXPECT_TRUE(l.isNil());
  ASSERT_EQ(copy.len(), 3u);
  EXPECT_EQ(copy.index(2).getString(), "c");
  EXPECT_EQ(copy.index(0).getString(), "");

  Type* m = declareType(Kind::Map, "", "", "map[string]int");
  ASSERT_FALSE(reflect::defineMap(m, str, scalar(Kind::Int, "int", 8)));
  Value map = Value::zero(m);
  EXPECT_TRUE(map.isNil());
  // A nil map has no identity to show, so it reports 0.
  EXPECT_EQ(map.identity(), 0u);
  map.allocate();
  EXPECT_FALSE(map.isNil());
  EXPECT_EQ(map.len(), 0u);
  Value key = Value::zero(str), one = Value::zero(m->elem);
  // The values run 1, 2, 3. The second b overwrites 1 with 3 but keeps the first place, so the
  // entries end as b=3, a=2.
  for (const char* k : {"b", "a", "b"}) {
    key.setString(k);
    one.setInt(one.getInt() + 1);
    map.insert(key, one);
  }
  auto entries = map.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first.getString(), "b");
  EXPECT_EQ(entries[0].second.getInt(), 3);
  EXPECT_EQ(entries[1].first.getString(), "a");
  key.setString("a");
  EXPECT_EQ(map.lookup(key).getInt(), 2);
  // A missing key gives an invalid Value rather than a zero one.
  key.setString("z");
  EXPECT_FALSE(map.lookup(key).valid());

  // The paused walk meets the entries in insertion order, and each mark finds its entry again.
  std::vector<reflect::MapCursor> walked;
  // The limit of 3 is one above the two entries expected, so a walk that failed to end would stop
  // here and be caught by the size check.
  for (auto c = m->firstEntry(m, map.address()); c.key != nullptr && walked.size() < 3;
       c = m->nextEntry(m, map.address(), c.at)) {
    walked.push_back(c);
  }
  ASSERT_EQ(walked.size(), entries.size());
  for (std::size_t i = 0; i < walked.size(); ++i) {
    // Comparing addresses shows that the walk and entries() reach the same stored objects, not
    // equal copies.
    EXPECT_EQ(walked[i].key, entries[i].first.address());
    EXPECT_EQ(walked[i].value, entries[i].second.address());
    EXPECT_EQ(m->entryAt(m, map.address(), walked[i].at).value, entries[i].second.address());
  }
  map.setNil();
  // A walk over a nil map ends at once, with a null key.
  EXPECT_EQ(m->firstEntry(m, map.address()).key, nullptr);
}

TEST(RuntimeTypes, RecordsWithEmbeddedFieldsAndArrays) {
  const Type* i64 = scalar(Kind::Int, "int", 8);
  const Type* i8 = scalar(Kind::Int8, "int8", 1);
  Type* name = declareType(Kind::String, "Name", "main", "main.Name");
  ASSERT_FALSE(reflect::defineScalar(name, 0));
  Type* base = declareType(Kind::Record, "Base", "main", "main.Base");
  ASSERT_FALSE(reflect::defineRecord(base, {{.name = "Small", .type = i8, .exported = true},
                                            {.name = "Big", .type = i64, .exported = true}}));
  Type* arr = declareType(Kind::Array, "", "", "[3]int8");
  ASSERT_FALSE(reflect::defineArray(arr, i8, 3));
  Type* rec = declareType(Kind::Record, "Options", "main", "main.Options");
  ASSERT_FALSE(reflect::defineRecord(
      rec, {{.name = "Base", .type = base, .embedded = true, .exported = true},
            {.name = "Name", .type = name, .exported = true},
            {.name = "codes", .type = arr},
            {.name = "Tags", .type = list(name), .exported = true}}));
  // Small takes byte 0, Big is moved from offset 1 to 8 for its alignment, and the record ends at
  // 16.
  EXPECT_EQ(base->size, 16u);
  EXPECT_EQ(base->fields[1].offset, 8u);
  EXPECT_TRUE(rec->fields[0].embedded);
  // The field was not marked exported, so it is not settable. The flag describes the field; the
  // write through Value further down still works.
  EXPECT_FALSE(rec->fields[2].settable);

  Value v = Value::zero(rec);
  v.field(0).field(1).setInt(INT64_MAX);
  v.field(1).setString("n");
  v.field(2).index(2).setInt(-7);
  v.field(3).resize(1);
  v.field(3).index(0).setString("t");
  Value w = Value::zero(rec);
  w.set(v);
  // Changes the source after the copy. The list in w must keep t, which shows that its elements
  // were copied and not shared.
  v.field(3).index(0).setString("changed");
  EXPECT_EQ(w.field(0).field(1).getInt(), INT64_MAX);
  EXPECT_EQ(w.field(1).getString(), "n");
  EXPECT_EQ(w.field(2).index(2).getInt(), -7);
  EXPECT_EQ(w.field(3).index(0).getString(), "t");
}

TEST(RuntimeTypes, PointersShareTargetsAndCycles) {
  Type* node = declareType(Kind::Record, "Node", "main", "main.Node");
  Type* ptr = declareType(Kind::Pointer, "", "", "*main.Node");
  // The record is still only declared here. A pointer needs no size from its target, and this is
  // what makes the cycle possible.
  ASSERT_FALSE(reflect::definePointer(ptr, node));
  ASSERT_FALSE(reflect::defineRecord(
      node, {{.name = "Next", .type = ptr, .exported = true},
             {.name = "Value", .type = scalar(Kind::Int, "int", 8), .exported = true}}));
  Type* pair = declareType(Kind::Record, "", "", "struct { A *main.Node; B *main.Node }");
  ASSERT_FALSE(reflect::defineRecord(pair, {{.name = "A", .type = ptr, .exported = true},
                                            {.name = "B", .type = ptr, .exported = true}}));
  // a -> n1 -> n2 -> n1, and b -> n2
  Value v = Value::zero(pair);
  Value a = v.field(0);
  EXPECT_TRUE(a.isNil());
  // Makes a zero node and points the field at it; the node is n1 below.
  a.allocate();
  Value n1 = a.elem();
  n1.field(0).allocate();
  Value n2 = n1.field(0).elem();
  // Closes the cycle by pointing back at the existing n1 instead of allocating a new node.
  n2.field(0).point(n1);
  v.field(1).point(n2);
  n1.field(1).setInt(1);
  n2.field(1).setInt(2);
  // Identity is that of the target, so two separate pointer fields agree when they lead to the
  // same node.
  EXPECT_EQ(v.field(1).identity(), n1.field(0).identity());
  EXPECT_EQ(n2.field(0).identity(), a.identity());
  // Follows b to n2 and its Next to n1, whose value is 1.
  EXPECT_EQ(v.field(1).elem().field(0).elem().field(1).getInt(), 1);

  // A copy into another storage keeps the shared targets alive after the original goes.
  Value copy = Value::zero(pair);
  copy.set(v);
  v = Value();
  // Drops the remaining handles into the old storage, so from here on only the copy can keep the
  // nodes alive.
  a = n1 = n2 = Value();
  // Goes from A to n1 and its Next to n2, whose value is 2.
  EXPECT_EQ(copy.field(0).elem().field(0).elem().field(1).getInt(), 2);
  EXPECT_EQ(copy.field(1).identity(), copy.field(0).elem().field(0).identity());
}

TEST(RuntimeTypes, InterfacesFunctionsAndChannels) {
  const Type* str = scalar(Kind::String, "string", 0);
  Type* fn = declareType(Kind::Function, "", "", "func(string) string");
  ASSERT_FALSE(reflect::defineFunction(fn, {str}, {str}, false));
  Value f = reflect::makeFunction(
      fn,
      [str](std::vector<Value>& args) {
        Value r = Value::zero(str);
        r.setString(args.at(0).getString() + "!");
        return std::vector<Value>{r};
      },
      "main.Shout");
  EXPECT_FALSE(f.isNil());
  EXPECT_EQ(reflect::functionName(f), "main.Shout");
  Value arg = Value::zero(str);
  arg.setString("hi");
  std::vector<Value> args{arg};
  EXPECT_EQ(f.call(args).at(0).getString(), "hi!");
  // A zero function value has no callable and therefore counts as nil.
  EXPECT_TRUE(Value::zero(fn).isNil());

  Type* stringer = declareType(Kind::Interface, "Stringer", "fmt", "fmt.Stringer");
  Type* method = declareType(Kind::Function, "", "", "func() string");
  ASSERT_FALSE(reflect::defineFunction(method, {}, {str}, false));
  ASSERT_FALSE(reflect::defineInterface(stringer, {{"String", method}}));
  Value iface = Value::zero(stringer);
  EXPECT_TRUE(iface.isNil());
  // The string type was given no String method and is held all the same: the interface's methods
  // are not checked against the value.
  iface.as<reflect::Any>() = reflect::Any::fromValue(arg);
  EXPECT_EQ(iface.elem().getString(), "hi");
  iface.setNil();
  EXPECT_TRUE(iface.isNil());

  Type* ch = declareType(Kind::Channel, "", "", "chan string");
  // The element type only describes the channel; the value is an address, null at first and so
  // nil.
  ASSERT_FALSE(reflect::defineChannel(ch, str, reflect::ChanDir::Both));
  EXPECT_TRUE(Value::zero(ch).isNil());
}

}  // namespace
