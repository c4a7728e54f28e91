// Rendering of values of every kind, with and without type names.
#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <sstream>

#include "scrivel/scrivel.hpp"
#include "scrivel/test_support.hpp"

namespace {

using reflect::Any;
using reflect::Value;
using scrivel::Opts;
using namespace shapes;

// Two bits, so withType is true at the top, while containers add skipTypes for their items. That
// is why a vector of long prints as []int64{1} and not []int64{int64(1)}.
constexpr Opts kWt = Opts::wrap | Opts::types;  // what Fprintwt uses
// skipTypes cancels types but not allTypes, so with this set even nested members and nil values
// spell out their type, as in Node{next: (*Node)(nil), value: int(0)}.
constexpr Opts kAll = Opts::wrap | Opts::types | Opts::allTypes;
constexpr Opts kPlain = Opts::wrap;

// Goes through fprintValues, which reads the environment on each call. The expected texts
// therefore hold for the default widths (72 soft, 112 hard) and for MAPSORT left unset.
std::string show(Opts o, const Value& v) {
  std::ostringstream out;
  // A span of one value, so no separator is written and the returned text is the rendering alone.
  auto [n, err] = scrivel::fprintValues(out, o, std::span(&v, 1));
  EXPECT_TRUE(err.ok()) << err.message();
  // The count is in bytes, not columns, so it has to match the string's size for texts with
  // multi-byte characters too.
  EXPECT_EQ(n, out.str().size());
  return out.str();
}

// A copy of a description under another name: the named string, pointer and channel types that
// no C++ type has.
const reflect::Type* renamed(const reflect::Type* t, std::string name) {
  // Owns the copies until the program ends, since Values go on pointing at them. Each copy sits
  // behind a unique_ptr so that growth of the vector moves the owner and leaves the returned
  // address valid.
  static std::vector<std::unique_ptr<reflect::Type>> made;
  // Only the copy gets the new name; the description passed in stays as it was for the other cases
  // that use it.
  made.push_back(std::make_unique<reflect::Type>(*t));
  made.back()->name = std::move(name);
  return made.back().get();
}

// Returns the same static object on each call, so a second call with another element type also
// changes the channel type that earlier Values refer to. Use one element type at a time.
const reflect::Type* channelOf(const reflect::Type* elem) {
  static reflect::Type chan;
  chan.kind = reflect::Kind::Channel;
  chan.elem = elem;
  // The text is assembled from the element's own text, "chan " and "int" giving the "chan int"
  // that the typed channel case expects.
  chan.text = "chan " + elem->text;
  return &chan;
}

// One expected rendering. A value made with Value::ref borrows its object, so that object has to
// outlive the call of check.
struct Case {
  const char* name;
  Value value;
  Opts o;
  std::string want;
};

// Uses EXPECT rather than ASSERT, so a mismatch is reported with the case's name and the remaining
// cases still run.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(show(c.o, c.value), c.want) << c.name;
}

// With kWt, int, bool and string print bare because the literal already shows the type, while
// other types are wrapped as in int64(42). kAll wraps those three as well. A float32 is widened to
// double before printing, so 0.1f shows the digits 0.10000000149011612.
TEST(Render, Primitives) {
  static std::string word = "x";
  check({
      {"int bare", Value::of(42), kWt, "42"},
      {"int64 typed", Value::of(42L), kWt, "int64(42)"},
      {"negative int16", Value::of(short{-3}), kWt, "int16(-3)"},
      {"uint", Value::of(5u), kWt, "uint(5)"},
      {"byte", Value::of(static_cast<unsigned char>(7)), kWt, "byte(7)"},
      {"uint64 max", Value::of(~0UL), kWt, "uint64(18446744073709551615)"},
      {"float64", Value::of(1.5), kWt, "float64(1.5)"},
      {"float32 widened", Value::of(0.1f), kWt, "float32(0.10000000149011612)"},
      {"float exponent", Value::of(1e6), kPlain, "1e+06"},
      {"bool bare", Value::of(true), kWt, "true"},
      {"complex typed", Value::of(std::complex<double>(1, 2)), kWt, "complex128(1+2i)"},
      {"complex untyped", Value::of(std::complex<double>(1, 2)), kPlain, "1+2i"},
      {"complex negative imaginary", Value::of(std::complex<float>(0.5f, -2)), kPlain, "0.5-2i"},
      {"named unsigned", Value::of(Port{8080}), kWt, "Port(8080)"},
      {"named signed", Value::of(Level::High), kWt, "Level(1)"},
      {"int with all types", Value::of(42), kAll, "int(42)"},
      {"bool with all types", Value::of(false), kAll, "bool(false)"},
      {"string", Value::of(std::string("x")), kWt, "\"x\""},
      {"string with all types", Value::of(std::string("x")), kAll, "string(\"x\")"},
      {"named string", Value::ref(renamed(reflect::typeOf<std::string>(), "Name"), &word), kWt,
       "Name(\"x\")"},
  });
}

TEST(Render, StringEscapes) {
  struct Quote {
    std::string in, out;
  };
  // The control character case passes an explicit length of 4, because a plain literal would end
  // at its leading zero byte.
  const Quote cases[] = {
      {"plain text", "\"plain text\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"caf\u00e9 \u00bd \u2013 \U0001F600", "\"caf\u00e9 \u00bd \u2013 \U0001F600\""},
      {"\u00a0\u0085\u200b\u2028", R"("\u00a0\u0085\u200b\u2028")"},  // spaces, C1, format
      {"\ue000\U000F0000", R"("\ue000\U000f0000")"},                  // private use
      {"\xff", R"("\xff")"},
      {"\xe2\x82", R"("\xe2\x82")"},                  // truncated sequence
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // surrogate
      {"\xc0\x80", R"("\xc0\x80")"},                  // overlong
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},           // an encoded U+FFFD is printable
      {"`", "\"`\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(kWt, Value::of(c.in)), c.out) << c.out;
  }
}

// Types are left out where the container's type already tells them and come back under interfaces,
// whose static type says nothing: a list of Any prints float64(2.5) inside. Value::of(Any(5L))
// describes the interface itself and so shows interface{}(...), whereas Fprintwt unwraps an Any
// argument first.
TEST(Render, RecordsListsAndInterfaces) {
  static Point p{1, 2};
  Line line{{1, 2}, {3, 4}};
  Labelled labelled;
  // X belongs to the base, which prints as a member named after its type, Point. Y is not assigned
  // and is expected as 0.
  labelled.X = 5;
  labelled.label = "l";
  check({
      {"record", Value::of(p), kWt, "Point{X: 1, Y: 2}"},
      {"record untyped", Value::of(p), kPlain, "{X: 1, Y: 2}"},
      {"pointer to record", Value::of(&p), kWt, "*Point{X: 1, Y: 2}"},
      {"pointer untyped", Value::of(&p), kPlain, "{X: 1, Y: 2}"},
      {"optional int", Value::of(std::optional<int>(5)), kWt, "*5"},
      {"shared int64", Value::of(std::make_shared<long>(5)), kWt, "*int64(5)"},
      {"list of records", Value::of(std::vector<Point>{p}), kWt, "[]Point{{X: 1, Y: 2}}"},
      {"list untyped", Value::of(std::vector<int>{1, 2}), kPlain, "[]{1, 2}"},
      {"list of int64 elements untyped", Value::of(std::vector<long>{1}), kWt, "[]int64{1}"},
      {"empty list", Value::of(std::vector<int>{}), kWt, "[]int{}"},
      {"empty list untyped", Value::of(std::vector<int>{}), kPlain, "[]{}"},
      {"array", Value::of(std::array<int, 3>{1, 2, 3}), kWt, "[3]int{1, 2, 3}"},
      {"array untyped", Value::of(std::array<int, 2>{1, 2}), kPlain, "[2]{1, 2}"},
      {"record in record", Value::of(line), kWt, "Line{A: {X: 1, Y: 2}, B: {X: 3, Y: 4}}"},
      {"embedded base", Value::of(labelled), kWt, "Labelled{Point: {X: 5, Y: 0}, label: \"l\"}"},
      {"non-public members", Value::of(Secret{}), kWt, "Secret{shown: 1, hidden: 2}"},
      {"empty record", Value::of(Empty{}), kWt, "Empty{}"},
      {"interface holding a record", Value::of(Holder{p}), kWt, "Holder{v: Point{X: 1, Y: 2}}"},
      {"interface holding int64", Value::of(Holder{5L}), kWt, "Holder{v: int64(5)}"},
      {"interface holding int", Value::of(Holder{5}), kWt, "Holder{v: 5}"},
      {"interface untyped", Value::of(Holder{5L}), kPlain, "{v: 5}"},
      {"top-level interface", Value::of(Any(5L)), kWt, "interface{}(int64(5))"},
      {"list of interfaces", Value::of(std::vector<Any>{1, std::string("a"), 2.5}), kWt,
       "[]interface{}{1, \"a\", float64(2.5)}"},
      {"error held", Value::of(Callbacks{nullptr, nullptr, errors::New("boom")}), kWt,
       "Callbacks{format: nil, handle: nil, err: \"boom\"}"},
  });
}

// Byte elements have a form of their own, two hex digits each with blanks and no commas: 1, 2, 255
// give 01 02 ff. Renderer::streamsItems turns such lists away for that reason.
TEST(Render, Bytes) {
  std::vector<unsigned char> bytes{1, 2, 255};
  check({
      {"byte list", Value::of(bytes), kWt, "[]byte{01 02 ff}"},
      {"byte list untyped", Value::of(bytes), kPlain, "[]{01 02 ff}"},
      {"byte array", Value::of(std::array<unsigned char, 4>{0, 16, 32, 171}), kWt,
       "[4]byte{00 10 20 ab}"},
      {"byte array untyped", Value::of(std::array<unsigned char, 2>{}), kPlain, "[2]{00 00}"},
      {"empty byte list", Value::of(std::vector<unsigned char>{}), kWt, "[]byte{}"},
  });
}

// Entries are ordered by the text of their keys, not by value: "10" comes before "9" because '1'
// sorts before '9'. With randomMaps the std::map order 9, 10 remains.
TEST(Render, MapsSortByKeyText) {
  // The map itself iterates \x01, B, a. Quoted, the first key starts with a backslash (5c), which
  // lies between B (42) and a (61), so the printed order differs from the map's own.
  std::map<std::string, int> strings{{"B", 1}, {std::string("\x01"), 2}, {"a", 3}};
  static Point low{1, 0}, high{2, 0};
  // std::map orders these keys by address, which says nothing about the points. The expected order
  // comes from the rendered pointees, where X: 1 precedes X: 2.
  std::map<Point*, int> pointers{{&high, 1}, {&low, 2}};
  check({
      {"int keys as text", Value::of(std::map<int, int>{{9, 1}, {10, 2}}), kWt,
       "map[int]int{10: 2, 9: 1}"},
      {"untyped", Value::of(std::map<int, int>{{9, 1}, {10, 2}}), kPlain, "map{10: 2, 9: 1}"},
      {"iteration order kept", Value::of(std::map<int, int>{{9, 1}, {10, 2}}),
       kWt | Opts::randomMaps, "map[int]int{9: 1, 10: 2}"},
      // "B" before the quoted form of \x01, whose backslash sorts after B
      {"string keys by quoted form", Value::of(strings), kPlain,
       "map{\"B\": 1, \"\\x01\": 2, \"a\": 3}"},
      {"pointer keys by pointee", Value::of(pointers), kPlain,
       "map{{X: 1, Y: 0}: 2, {X: 2, Y: 0}: 1}"},
      {"empty", Value::of(std::map<int, int>{}), kWt, "map[int]int{}"},
      {"values keep types under interfaces", Value::of(std::map<std::string, Any>{{"k", Any(3L)}}),
       kWt, "map[string]interface{}{\"k\": int64(3)}"},
  });
}

// A function shows its full signature at the top but just func() inside a record. An unsafe
// pointer prints as the word pointer instead of its address, which keeps the expected text the
// same from run to run.
TEST(Render, FunctionsChannelsAndUnsafePointers) {
  std::string (*format)(int) = [](int) { return std::string(); };
  static int target = 0;
  int channel = 0;  // the object of a channel value is never looked at
  const reflect::Type* chanInt = channelOf(reflect::typeOf<int>());
  check({
      {"function top level", Value::of(format), kWt, "func(int) string"},
      {"function inside record", Value::of(Callbacks{format, &target, {}}), kWt,
       "Callbacks{format: func(), handle: pointer, err: nil}"},
      {"nil function", Value::of(Callbacks{}), kWt,
       "Callbacks{format: nil, handle: nil, err: nil}"},
      {"channel top level", Value::ref(chanInt, &channel), kWt, "chan int"},
      {"channel untyped", Value::ref(chanInt, &channel), kPlain, "chan"},
      {"unsafe pointer", Value::of(static_cast<void*>(&target)), kWt, "pointer"},
      {"unsafe pointer with all types", Value::of(static_cast<void*>(&target)), kAll,
       "Pointer(pointer)"},
  });
}

// With kWt a nil is bare. With kAll it becomes a conversion from its type, and unnamed pointer and
// function types are put in parentheses, (*int)(nil), while a named one needs none, Ref(nil).
TEST(Render, NilForms) {
  // Value::ref takes the address of the object described, so the nil pointer needs a variable to
  // live in.
  static Point* none = nullptr;
  check({
      {"nil pointer", Value::of(static_cast<int*>(nullptr)), kWt, "nil"},
      {"nil pointer all types", Value::of(static_cast<int*>(nullptr)), kAll, "(*int)(nil)"},
      {"nil unique_ptr all types", Value::of(std::unique_ptr<Point>()), kAll, "(*Point)(nil)"},
      {"nil optional", Value::of(std::optional<int>()), kWt, "nil"},
      {"named nil", Value::ref(renamed(reflect::typeOf<Point*>(), "Ref"), &none), kAll, "Ref(nil)"},
      {"nil function all types", Value::of(static_cast<std::string (*)(int)>(nullptr)), kAll,
       "(func(int) string)(nil)"},
      {"nil interface all types", Value::of(Holder{}), kAll, "Holder{v: interface{}(nil)}"},
      {"nil error all types", Value::of(errors::Error()), kAll, "error(nil)"},
      {"nil unsafe pointer all types", Value::of(static_cast<void*>(nullptr)), kAll,
       "Pointer(nil)"},
      {"nil unsafe pointer", Value::of(static_cast<void*>(nullptr)), kWt, "nil"},
      {"nil in a record", Value::of(Node{}), kWt, "Node{next: nil, value: 0}"},
      {"nil in a record all types", Value::of(Node{}), kAll,
       "Node{next: (*Node)(nil), value: int(0)}"},
  });
}

// A container is pending from the moment it is opened until it is closed. Meeting it again in
// between prints r0, and closing it then puts r0= in front. The point listed twice is finished
// before its second use, so it gets no marker. Pending keys also record whether the value is a
// map, which separates a map from a record at the same address.
TEST(Render, SelfContainingValuesGetReferenceMarkers) {
  static Node loop{nullptr, 1};
  loop.next = &loop;
  static Node a{nullptr, 1}, b{&a, 2};
  // The ring can be closed only once b exists. Starting from a, the marker lands on a, because b's
  // next leads back to it while a is still pending.
  a.next = &b;
  static std::vector<Any> list(1);
  // Value::ref makes the element refer to the list itself. A copy would hold a separate list and
  // there would be no cycle. The vector already has its one element, so this assignment does not
  // resize it.
  list[0] = Any::fromValue(Value::ref(list));
  static std::map<std::string, Any> map;
  map["self"] = Any::fromValue(Value::ref(map));
  static Point shared{1, 2};
  static MapHolder holder{{{1, 2}}};
  check({
      {"pointer to itself", Value::of(&loop), kWt, "r0=*Node{next: r0, value: 1}"},
      {"two-node ring", Value::of(&a), kPlain, "r0={next: {next: r0, value: 2}, value: 1}"},
      {"list holding itself", Value::ref(list), kPlain, "r0=[]{r0}"},
      {"list holding itself typed", Value::ref(list), kWt, "r0=[]interface{}{r0}"},
      {"map holding itself", Value::ref(map), kPlain, "r0=map{\"self\": r0}"},
      {"list holding itself all types", Value::ref(list), kAll,
       "r0=[]interface{}{interface{}(r0)}"},
      {"list holding itself on one line", Value::ref(list), Opts::types, "r0=[]interface{}{r0}"},
      {"map holding itself typed", Value::ref(map), kWt, "r0=map[string]interface{}{\"self\": r0}"},
      {"map holding itself all types", Value::ref(map), kAll,
       "r0=map[string]interface{}{string(\"self\"): interface{}(r0)}"},
      {"map holding itself unsorted", Value::ref(map), kPlain | Opts::randomMaps,
       "r0=map{\"self\": r0}"},
      {"shared without a cycle", Value::of(std::vector<Point*>{&shared, &shared}), kWt,
       "[]*Point{{X: 1, Y: 2}, {X: 1, Y: 2}}"},
      // the map shares its address with the record around it; that is no cycle
      {"map at the start of a record", Value::of(&holder), kWt, "*MapHolder{m: map{1: 2}}"},
  });
}

// An empty std::vector or std::map prints as empty, not nil, so the nil cases are built from the
// descriptions in NilableTypes through Value::zero.
TEST(Render, NilListsAndMapsPrintNil) {
  static const NilableTypes types;
  const Value emptyList = Value::zero(types.strings);
  // Resizing to zero turns the nil list into an empty one: the expected text changes from nil to
  // []string{}. The Value is const, but the object it refers to is not.
  emptyList.resize(0);
  const Value emptyMap = Value::zero(types.ages);
  // Does for the map what resize(0) does for the list, giving map[string]int{} instead of nil.
  emptyMap.allocate();
  check({
      {"nil list", Value::zero(types.strings), kWt, "nil"},
      {"nil list untyped", Value::zero(types.strings), kPlain, "nil"},
      {"nil list on one line", Value::zero(types.strings), Opts::none, "nil"},
      {"nil list all types", Value::zero(types.strings), kAll, "([]string)(nil)"},
      {"named nil list all types", Value::zero(types.names), kAll, "Names(nil)"},
      {"empty list", emptyList, kWt, "[]string{}"},
      {"empty list untyped", emptyList, kPlain, "[]{}"},
      {"nil map", Value::zero(types.ages), kWt, "nil"},
      {"nil map unsorted", Value::zero(types.ages), kPlain | Opts::randomMaps, "nil"},
      {"nil map all types", Value::zero(types.ages), kAll, "(map[string]int)(nil)"},
      {"empty map", emptyMap, kWt, "map[string]int{}"},
      {"nil members", Value::zero(types.person), kWt, "Person{Aliases: nil, Ages: nil}"},
      {"nil members all types", Value::zero(types.person), kAll,
       "Person{Aliases: ([]string)(nil), Ages: (map[string]int)(nil)}"},
  });
}

TEST(Render, DeepNestingStopsAtTheDepthLimit) {
  // 1010 nodes with the limit at 1000, just enough for the innermost ones to be cut off.
  std::vector<Node> chain(scrivel::kMaxDepth + 10);
  // Stops one short of the end, so the last next stays null and the chain has no cycle. Any r0 in
  // the output would be a false match.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i].next = &chain[i + 1];
  std::string out = show(kPlain, Value::of(&chain[0]));
  EXPECT_NE(out.find("..."), std::string::npos);
  EXPECT_EQ(out.find("r0"), std::string::npos);
}

// Nesting far deeper than the thread's stack could follow one level per frame, through every
// kind that holds values: the printing pass and the passes over the layout end at the limit.
TEST(Render, NestingDeeperThanTheStackEndsAtTheDepthLimit) {
  // 200 times kMaxDepth, so a pass that ignored the limit would show up as a stack overflow or as
  // far too much output.
  constexpr std::size_t deep = 200000;
  // These four vectors get their full size at once and never grow, because their elements point at
  // one another and a reallocation would leave those links dangling.
  std::vector<Node> pointers(deep);
  std::vector<std::vector<Any>> lists(deep);
  std::vector<std::map<std::string, Any>> maps(deep);
  std::vector<Holder> holders(deep);
  for (std::size_t i = 0; i + 1 < deep; ++i) {
    pointers[i].next = &pointers[i + 1];
    // Each level refers to the next by Value::ref, so the lists are linked without copying what
    // lies below them.
    lists[i].push_back(Any::fromValue(Value::ref(lists[i + 1])));
    maps[i]["k"] = Any::fromValue(Value::ref(maps[i + 1]));
    holders[i].v = Any::fromValue(Value::ref(holders[i + 1]));
  }
  struct Case {
    const char* name;
    Value value;
    std::string_view innermost;  // one-line text just before the first "..."
  };
  const Case cases[] = {
      {"pointers", Value::of(&pointers[0]), "{next: "},
      {"lists", Value::ref(lists[0]), "[]interface{}{"},
      {"maps", Value::ref(maps[0]), "map[string]interface{}{\"k\": "},
      {"interfaces in records", Value::ref(holders[0]), "{v: "},
  };
  for (const auto& c : cases) {
    // Without wrap the text stays on one line, so what stands right before the first "..." is the
    // opening of the deepest level rendered.
    const std::string line = show(Opts::types, c.value);
    const std::size_t cut = line.find("...");
    // ASSERT ends the test here, since the checks below would make no sense with cut at npos.
    ASSERT_NE(cut, std::string::npos) << c.name;
    EXPECT_TRUE(line.substr(0, cut).ends_with(c.innermost)) << c.name << ": " << line.substr(0, 80);
    // Allows 100 bytes per level up to the limit, 100,000 in total. Even the shortest opening, the
    // 4 bytes of "{v: ", would reach 800,000 over the whole depth.
    EXPECT_LT(line.size(), 100 * scrivel::kMaxDepth) << c.name;
    // Broken over lines, each level one tab deeper.
    const std::string broken = show(kWt, c.value);
    EXPECT_NE(broken.find("..."), std::string::npos) << c.name;
    // Indentation grows by a tab per level, so the total grows with the square of the depth and
    // the bound is quadratic too: 1000 * 1000 bytes.
    EXPECT_LT(broken.size(), std::size_t{scrivel::kMaxDepth} * scrivel::kMaxDepth) << c.name;
  }
}

TEST(Render, BrokenStringsUseTheirRawForm) {
  // Sized to fall between the two limits: on one line the record takes 11 + 40 + 2 + 40 + 2 = 95
  // columns, over the soft 72 but under the hard 112.
  std::string a(40, 'a'), b(40, 'b');
  // Once broken, the string keeps its real line end between backquotes. The second line starts
  // without a tab, as indentation there would become part of the string.
  EXPECT_EQ(show(kWt, Value::of(Doc{a + "\n" + b})), "Doc{\n\ttext: `" + a + "\n" + b + "`,\n}");
  // With a backquote inside there is no raw form, and breaking the record would not make it
  // narrower: it stays on one line.
  EXPECT_EQ(show(kWt, Value::of(Doc{a + "\n`" + b})), "Doc{text: \"" + a + "\\n`" + b + "\"}");
  // Short enough for one line: quoted with the escape.
  EXPECT_EQ(show(kWt, Value::of(Doc{"a\nb"})), "Doc{text: \"a\\nb\"}");
}

}  // namespace
