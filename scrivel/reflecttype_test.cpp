// Rendering of type descriptions, on one line and broken.
#include <gtest/gtest.h>

#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/reflect.hpp"
#include "scrivel/test_support.hpp"

namespace {

using reflect::Kind;
using reflect::Type;
using reflect::typeOf;

// Runs the passes in the order they need: build the node, measure it, break it, then write it. The
// one width is passed for all three limits.
std::string typeText(const Type* t, std::int64_t width = 1000) {
  scrivel::detail::Layout layout;
  auto node = scrivel::detail::reflectType(layout, t);
  scrivel::detail::nodeLen(layout, 8, node);
  scrivel::detail::wrapNode(layout, 8, width, width, width, node);
  return scrivel::detail::nodeString(layout, node);
}

// The static vector owns the types until the program ends, so the plain pointers that other
// descriptions keep in elem stay valid. Each type has its own allocation, so growth of the vector
// does not move it.
const Type* made(Type t) {
  static std::vector<std::unique_ptr<Type>> types;
  types.push_back(std::make_unique<Type>(std::move(t)));
  return types.back().get();
}

const Type* channel(reflect::ChanDir dir) {
  Type t;
  t.kind = Kind::Channel;
  t.elem = typeOf<int>();
  t.chanDir = dir;
  return made(t);
}

// The name stays empty, which takes typeNode past its name check to the fields.
const Type* unnamedRecord() {
  Type t;
  t.kind = Kind::Record;
  t.fields.push_back({"X", typeOf<int>()});
  t.fields.push_back({"Y", typeOf<std::string>()});
  return made(t);
}

const Type* emptyRecord() {
  Type t;
  t.kind = Kind::Record;
  return made(t);
}

// Methods are described by function types, of which only the parameters and results are read. A
// pair as return type stands for two results.
const Type* unnamedInterface() {
  Type t;
  t.kind = Kind::Interface;
  t.methods.push_back({"Close", typeOf<errors::Error (*)()>()});
  t.methods.push_back(
      {"Read", typeOf<std::pair<int, errors::Error> (*)(std::vector<unsigned char>)>()});
  return made(t);
}

// Each kind that has its own case in typeNode appears at least once.
TEST(TypeRender, WrittenForms) {
  struct Case {
    const Type* type;
    const char* text;
  };
  const Case cases[] = {
      {typeOf<int>(), "int"},
      {typeOf<char32_t>(), "int32"},
      {typeOf<unsigned char>(), "byte"},
      {typeOf<std::vector<unsigned char>>(), "[]byte"},
      {typeOf<std::array<unsigned char, 4>>(), "[4]byte"},
      {typeOf<std::vector<char32_t>>(), "[]int32"},
      {typeOf<shapes::Point>(), "Point"},
      {typeOf<shapes::Level>(), "Level"},
      {typeOf<errors::Error>(), "error"},
      {typeOf<void*>(), "Pointer"},
      {typeOf<reflect::Any>(), "interface{}"},
      {typeOf<std::vector<reflect::Any>>(), "[]interface{}"},
      {typeOf<void (*)()>(), "func()"},
      {typeOf<void (*)(int)>(), "func(int)"},
      {typeOf<std::string (*)(int)>(), "func(int) string"},
      {typeOf<std::pair<int, errors::Error> (*)(int, int)>(), "func(int, int) (int, error)"},
      {typeOf<std::pair<int, errors::Error> (*)(std::string, reflect::Variadic<reflect::Any>)>(),
       "func(string, ...interface{}) (int, error)"},
      {typeOf<std::function<void(reflect::Variadic<int>)>>(), "func(...int)"},
      {channel(reflect::ChanDir::Both), "chan int"},
      {channel(reflect::ChanDir::Receive), "<-chan int"},
      {channel(reflect::ChanDir::Send), "chan<- int"},
      {typeOf<std::map<std::string, std::vector<int>>>(), "map[string][]int"},
      {typeOf<std::vector<int>*>(), "*[]int"},
      {typeOf<std::unique_ptr<shapes::Point>>(), "*Point"},
      {typeOf<int[2][3]>(), "[2][3]int"},
      {unnamedRecord(), "struct{X int; Y string}"},
      {emptyRecord(), "struct{}"},
      {unnamedInterface(), "interface{Close() error; Read([]byte) (int, error)}"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeText(c.type), c.text) << c.text;
}

// A type nested far deeper than the thread's stack could follow one level per frame, as a
// run-time description may be: its parts below the depth limit render as "...".
TEST(TypeRender, NestingDeeperThanTheStackEndsAtTheDepthLimit) {
  const Type* deep = typeOf<int>();
  // The last step, i = 199999, is odd, so the outermost type of the chain is a list.
  for (int i = 0; i < 200000; ++i) {
    Type t;
    t.kind = i % 2 == 0 ? Kind::Pointer : Kind::List;
    t.elem = deep;
    deep = made(t);
  }
  Type record;
  record.kind = Kind::Record;
  record.fields.push_back({"Deep", deep});
  std::string want = "struct{Deep ";
  // The record takes depth 0 and the field's type depth 1, so 999 prefixes are written for depths
  // 1 to 999, starting with "[]", before "..." at depth 1000.
  for (int i = 1; i < scrivel::kMaxDepth; ++i) want += i % 2 == 1 ? "[]" : "*";
  EXPECT_EQ(typeText(made(record)), want + "...}");
}

TEST(TypeRender, BrokenGroupsPutOneItemPerLine) {
  EXPECT_EQ(typeText(unnamedRecord(), 10), "struct{\n\tX int\n\tY string\n}");
  // On one line this takes 51 columns, over 36, so the outer group breaks. The Read line takes 25
  // columns after a tab of 8, 33 in all, so its two results stay together.
  EXPECT_EQ(typeText(unnamedInterface(), 36),
            "interface{\n\tClose() error\n\tRead([]byte) (int, error)\n}");
  // Parameters and results are separate groups, and here both break. Their suffix puts a comma
  // after the last item too, while fields and methods have an empty suffix.
  EXPECT_EQ(typeText(typeOf<std::pair<int, errors::Error> (*)(std::string, double)>(), 10),
            "func(\n\tstring,\n\tfloat64,\n) (\n\tint,\n\terror,\n)");
  // A single parameter is never put on a line of its own.
  EXPECT_EQ(typeText(typeOf<void (*)(std::map<std::string, std::vector<int>>)>(), 5),
            "func(map[string][]int)");
}

}  // namespace
