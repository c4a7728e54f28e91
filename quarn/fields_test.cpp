/*
 * Checks how described C++ types become option fields and how a function's parameters are sorted
 * into option records and positional arguments. The records in `app` are small shapes, such as
 * nesting, embedding, cycles and maps, whose descriptions go through `typeOf` into the field
 * derivation. Expected results are compared in order, because order of first appearance is part of
 * the contract. Derived fields are cached for the life of the process by record and by function
 * type, so tests that use the same type share one result.
 */
#include "quarn/fields.hpp"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>

namespace app {

struct Plain {
  std::string Name;
  int Port = 0;
};
BOOST_DESCRIBE_STRUCT(Plain, (), (Name, Port))

struct Server {
  std::string Host;
};
BOOST_DESCRIBE_STRUCT(Server, (), (Host))

struct Nested {
  app::Server Server;
  std::vector<app::Server> Mirrors;
};
BOOST_DESCRIBE_STRUCT(Nested, (), (Server, Mirrors))

struct Embedding : Server {
  int Port = 0;
};
BOOST_DESCRIBE_STRUCT(Embedding, (Server), (Port))

struct Hiding : Server {
  int Host = 0;
};
BOOST_DESCRIBE_STRUCT(Hiding, (Server), (Host))

struct NumberedHost {
  long Host = 0;
};
BOOST_DESCRIBE_STRUCT(NumberedHost, (), (Host))

struct TwoEmbedded : Server, NumberedHost {};
BOOST_DESCRIBE_STRUCT(TwoEmbedded, (Server, NumberedHost), ())

struct Point {
  int X = 0;
  int Y = 0;
};
BOOST_DESCRIBE_STRUCT(Point, (), (X, Y))

struct Line {
  Point From;
  std::optional<Point> To;
};
BOOST_DESCRIBE_STRUCT(Line, (), (From, To))

struct Node {
  Node* Next = nullptr;
};
BOOST_DESCRIBE_STRUCT(Node, (), (Next))

struct Skipped {
  std::array<int, 2> Array;
  std::complex<double> Complex;
  std::function<void()> Func;
  std::istream* Reader = nullptr;
  reflect::Any Anything;
  std::vector<bool*> Flags;
};
BOOST_DESCRIBE_STRUCT(Skipped, (), (Array, Complex, Func, Reader, Anything, Flags))

// A map would look like an option; it is refused instead of silently missing, also inside a
// nested record and behind a pointer.
struct Mapped {
  std::map<std::string, int> Map;
};
BOOST_DESCRIBE_STRUCT(Mapped, (), (Map))
struct HoldsMapped {
  bool On = false;
  std::unique_ptr<Mapped> Inner;
};
BOOST_DESCRIBE_STRUCT(HoldsMapped, (), (On, Inner))

class Private {
 public:
  int Shown = 0;

 private:
  int Hidden = 0;
  // Hidden is described as well, so its absence from the fields is due to its access and not to a
  // missing description. The macro stands inside the class because it names a private member.
  BOOST_DESCRIBE_CLASS(Private, (), (Shown), (), (Hidden))
};

}  // namespace app

namespace {

using namespace quarn::detail;
using reflect::Kind;
using reflect::typeOf;

struct Expected {
  std::string name;
  std::vector<std::string> path;
  Kind kind;
  bool acceptsMultiple;
};

void expectFields(const std::vector<Field>& got, const std::vector<Expected>& want) {
  // The loop indexes both lists by the same position, so a size mismatch has to end the helper
  // first.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].path, want[i].path);
    EXPECT_EQ(got[i].typ->kind, want[i].kind);
    EXPECT_EQ(got[i].acceptsMultiple, want[i].acceptsMultiple);
  }
}

TEST(Fields, NamesPathsAndMultiplicity) {
  struct Case {
    const char* what;
    const reflect::Type* record;
    std::vector<Expected> want;
  };
  const Case cases[] = {
      {"plain",
       typeOf<app::Plain>(),
       {{"name", {"Name"}, Kind::String, false}, {"port", {"Port"}, Kind::Int, false}}},
      {"nested by name, lists of records accept multiple",
       typeOf<app::Nested>(),
       {{"server-host", {"Server", "Host"}, Kind::String, false},
        {"mirrors-host", {"Mirrors", "Host"}, Kind::String, true}}},
      {"embedded fields keep their own names and come first",
       typeOf<app::Embedding>(),
       {{"host", {"Host"}, Kind::String, false}, {"port", {"Port"}, Kind::Int, false}}},
      {"a plain field hides an embedded one",
       typeOf<app::Hiding>(),
       {{"host", {"Host"}, Kind::Int, false}}},
      {"of two embedded fields the later wins",
       typeOf<app::TwoEmbedded>(),
       {{"host", {"Host"}, Kind::Int64, false}}},
      {"one record type twice",
       typeOf<app::Line>(),
       {{"from-x", {"From", "X"}, Kind::Int, false},
        {"from-y", {"From", "Y"}, Kind::Int, false},
        {"to-x", {"To", "X"}, Kind::Int, false},
        {"to-y", {"To", "Y"}, Kind::Int, false}}},
      {"kinds that are no options",
       typeOf<app::Skipped>(),
       {{"anything", {"Anything"}, Kind::Interface, false},
        {"flags", {"Flags"}, Kind::Bool, true}}},
      {"only public members", typeOf<app::Private>(), {{"shown", {"Shown"}, Kind::Int, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const reflect::Type* records[] = {c.record};
    auto got = fieldsChecked({}, records);
    ASSERT_TRUE(got.ok()) << got.error().message();
    expectFields(*got, c.want);
  }
}

TEST(Fields, CircularRecordIsRefused) {
  // Plain comes first to show that one bad record fails the whole call: the fields already
  // gathered are dropped, and `fields` turns the error into an empty list.
  const reflect::Type* records[] = {typeOf<app::Plain>(), typeOf<app::Node>()};
  auto got = fieldsChecked({}, records);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message(), "circular type definitions not allowed: Node");
  EXPECT_TRUE(fields(records).empty());
}

TEST(Fields, MapFieldIsRefused) {
  for (const reflect::Type* record : {typeOf<app::Mapped>(), typeOf<app::HoldsMapped>()}) {
    auto got = fieldsChecked({}, std::span(&record, 1));
    ASSERT_FALSE(got.ok()) << record->name;
    // An error from a nested record is passed up unchanged, so both records give the same text,
    // without Inner in it.
    EXPECT_EQ(got.error().message(), "unsupported option field type: map[string]int: Map");
  }
}

TEST(Fields, SeveralRecordsKeepAllFieldsOfOneName) {
  auto byName = mapFields(typeOf<void (*)(app::Plain, const app::Embedding&, std::string)>());
  // The names are "name", "port" and "host". Both records have a port, and these are kept side by
  // side; merging by name happens within one record. The string parameter adds nothing.
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName.at("port").size(), 2u);
  EXPECT_EQ(byName.at("host").size(), 1u);
  EXPECT_TRUE(mapFields(nullptr).empty());

  const reflect::Type* records[] = {typeOf<app::Skipped>(), typeOf<app::Plain>()};
  auto bools = boolFields(fields(records));
  // Of "anything", "flags", "name" and "port" just "flags" has the kind bool; being a list does
  // not exclude it.
  ASSERT_EQ(bools.size(), 1u);
  EXPECT_EQ(bools[0].name, "flags");
}

TEST(Parameters, Classes) {
  using Fn = errors::Error (*)(app::Plain*, std::vector<app::Point>, std::istream&,
                               std::vector<std::string>, std::ostream&, std::shared_ptr<int>,
                               std::istream*);
  const reflect::Type* fn = typeOf<Fn>();
  auto records = structParameters(fn);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], typeOf<app::Plain>());
  EXPECT_EQ(records[1], typeOf<app::Point>());

  auto positional = positionalParameters(fn);
  ASSERT_EQ(positional.size(), 5u);
  EXPECT_EQ(positional[1], typeOf<std::string>());  // a list of texts is one text parameter
  EXPECT_EQ(positional[3], typeOf<int>());
  auto io = ioParameters(positional);
  // Indexes count within the positional list, not the signature: with both records taken out it
  // reads reader, string, writer, int, reader.
  EXPECT_EQ(io.readers, (std::vector<std::size_t>{0, 4}));
  EXPECT_EQ(io.writers, (std::vector<std::size_t>{2}));

  // A type that merely derives from the reader is no reader.
  EXPECT_FALSE(isReader(typeOf<std::istringstream>()));
  EXPECT_TRUE(isWriter(typeOf<std::ostream*>()));
}

TEST(Parameters, VariadicRule) {
  struct Case {
    const char* what;
    const reflect::Type* fn;
    bool variadic;
  };
  // The last parameter is judged without its list layer, so a variadic tail of records or readers
  // does not count.
  const Case cases[] = {
      {"texts", typeOf<void (*)(int, quarn::Variadic<std::string>)>(), true},
      {"records", typeOf<void (*)(int, quarn::Variadic<app::Plain>)>(), false},
      {"readers", typeOf<void (*)(quarn::Variadic<std::istream*>)>(), false},
      {"a list that is not variadic", typeOf<void (*)(std::vector<int>)>(), false},
      {"no parameters", typeOf<void (*)()>(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(takesVariadic(c.fn), c.variadic) << c.what;
}

TEST(Types, CompatibleAndMultiple) {
  struct Compat {
    const reflect::Type *a, *b;
    bool ok;
  };
  // Width does not matter, but signedness and the family of the type do.
  const Compat compat[] = {
      {typeOf<signed char>(), typeOf<long>(), true},
      {typeOf<float>(), typeOf<double>(), true},
      {typeOf<unsigned char>(), typeOf<unsigned long>(), true},
      {typeOf<reflect::Any>(), typeOf<reflect::Any>(), true},
      {typeOf<int>(), typeOf<unsigned>(), false},
      {typeOf<std::string>(), typeOf<bool>(), false},
      {typeOf<float>(), typeOf<int>(), false},
  };
  for (const auto& c : compat) {
    EXPECT_EQ(compatibleTypes(c.a, c.b), c.ok) << c.a->text << " " << c.b->text;
  }

  EXPECT_TRUE(acceptsMultiple(typeOf<std::vector<int>>()));
  EXPECT_TRUE(acceptsMultiple(typeOf<std::optional<std::vector<int>>>()));
  EXPECT_FALSE(acceptsMultiple(typeOf<std::array<int, 2>>()));
  EXPECT_FALSE(acceptsMultiple(typeOf<int>()));

  EXPECT_EQ(unpack(typeOf<std::vector<int*>*>()), typeOf<int>());
  // Unpacking stops at the first layer whose kind is not listed, so the pointers inside the list
  // stay.
  EXPECT_EQ(unpack(typeOf<std::vector<int*>*>(), {Kind::Pointer}), typeOf<std::vector<int*>>());
}

TEST(Types, PackWrapsIntoEveryLayer) {
  // The optional is filled, its list resized to one element and that element's pointer allocated
  // before the 7 is set.
  auto packed = pack(reflect::Value::of(7), typeOf<std::optional<std::vector<int*>>>());
  const auto& v = packed.as<std::optional<std::vector<int*>>>();
  ASSERT_TRUE(v.has_value());
  ASSERT_EQ(v->size(), 1u);
  EXPECT_EQ(*(*v)[0], 7);

  auto same = reflect::Value::of(std::string("x"));
  // A value already of the wanted type comes back as it is, which the equal addresses show.
  EXPECT_EQ(pack(same, typeOf<std::string>()).address(), same.address());
}

TEST(Implementation, SignatureOfFollowsPointersAndRefusesOthers) {
  int (*fn)(int) = [](int x) { return x; };
  EXPECT_EQ(signatureOf(quarn::Command("f", fn)), typeOf<int (*)(int)>());
  // The extra pointer is followed until a function is reached.
  EXPECT_EQ(signatureOf(quarn::Command("f", &fn)), typeOf<int (*)(int)>());
  EXPECT_EQ(signatureOf(quarn::Command("g", [](std::string) {})),
            typeOf<std::function<void(std::string)>>());
  // A value that is no function and a command without an implementation both give null.
  EXPECT_EQ(signatureOf(quarn::Command("n", 3)), nullptr);
  EXPECT_EQ(signatureOf(quarn::Command("none")), nullptr);
}

}  // namespace
