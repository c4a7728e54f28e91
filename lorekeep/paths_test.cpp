/*
 * Pins down how run-time function names and field paths become symbol paths by calling the two
 * resolvers directly, without the registry. The field cases run on a graph of reflect types that
 * the Types helper owns; links are added after the types are created, which is what makes cycles
 * possible. Expected declaring types are compared by address, so unnamed records can be told apart
 * too.
 */
#include "lorekeep/internal/paths.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using lorekeep::internal::structField;
using lorekeep::internal::symbolPath;
using reflect::Kind;
using reflect::Type;

TEST(LorekeepPaths, SymbolPathOfRuntimeNames) {
  struct Case {
    std::string_view name, typePkgPath, want;
  };
  // An empty type package is a prefix of every name, so such names change only by losing a
  // hyphenated suffix. For "main.T.M-fm" in "other/pkg", dropping the suffix gives "main.T.M";
  // that does not start with "other/pkg", so its first dotted part is replaced and "other/pkg.T.M"
  // results. "F" has just one part, which is kept.
  const Case cases[] = {
      {"ns1/ns2.F", "", "ns1/ns2.F"},
      {"ns1/ns2.T.M", "", "ns1/ns2.T.M"},
      {"ns1/ns2.T.M-fm", "", "ns1/ns2.T.M"},
      {"ns1/ns2.(*T).M-fm", "", "ns1/ns2.(*T).M"},
      {"ns1/ns2.F.func1", "", "ns1/ns2.F.func1"},
      {"example.com/a.b.F", "", "example.com/a.b.F"},
      {"ns1/ns2.F", "ns1/ns2", "ns1/ns2.F"},
      {"main.F", "other/pkg", "other/pkg.F"},
      {"main.T.M-fm", "other/pkg", "other/pkg.T.M"},
      {"F", "other/pkg", "other/pkg.F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(symbolPath(c.name, c.typePkgPath), c.want) << c.name << " in " << c.typePkgPath;
  }
}

// Hand-made record types, so that shapes C++ classes cannot have (inline records, a record
// embedding a pointer to itself) can be resolved too.
class Types {
 public:
  // An empty name makes an inline record: structField tells inline from named records by the name
  // alone and does not read pkgPath.
  Type* record(std::string name) {
    Type* type = make(Kind::Record);
    type->name = std::move(name);
    type->pkgPath = "p";
    return type;
  }
  Type* pointerTo(const Type* elem) { return withElem(make(Kind::Pointer), elem); }
  Type* listOf(const Type* elem) { return withElem(make(Kind::List), elem); }
  const Type* scalar() { return make(Kind::Int); }
  static void add(Type* record, std::string name, const Type* type, bool embedded = false) {
    reflect::Field field;
    field.name = std::move(name);
    field.type = type;
    field.embedded = embedded;
    record->fields.push_back(std::move(field));
  }

 private:
  Type* make(Kind kind) {
    Type* type = &types_.emplace_back();
    type->kind = kind;
    return type;
  }
  static Type* withElem(Type* type, const Type* elem) {
    type->elem = elem;
    return type;
  }

  // A deque keeps its elements in place when it grows at the end, so the Type pointers handed out
  // and stored in fields stay valid. A vector could move them and leave those links dangling.
  std::deque<Type> types_;
};

TEST(LorekeepPaths, StructFieldResolution) {
  Types t;
  const Type* scalar = t.scalar();

  Type* base = t.record("Base");
  Types::add(base, "Shared", scalar);
  Types::add(base, "OnlyBase", scalar);

  Type* named = t.record("Named");
  Types::add(named, "Deep", scalar);

  Type* inlined = t.record("");
  Types::add(inlined, "Leaf", scalar);
  // Leaf is first reported in the unnamed inner record, then as "Inline.Leaf" in this one, also
  // unnamed, and finally as "Nest.Inline.Leaf" in Outer, the first record with a name.
  Type* inlinedTwice = t.record("");
  Types::add(inlinedTwice, "Inline", inlined);

  // The walk enters Self once more through the embedded pointer, finds it in the visited set at
  // the next level and goes on to the record's own fields.
  Type* self = t.record("Self");
  Types::add(self, "Self", t.pointerTo(self), true);
  Types::add(self, "Value", scalar);

  // From A, the search for "InB" enters B and from there A again, where B is already visited; it
  // then returns to B's own fields and finds the name.
  Type* a = t.record("A");
  Type* b = t.record("B");
  Types::add(a, "B", t.pointerTo(b), true);
  Types::add(b, "A", t.pointerTo(a), true);
  Types::add(b, "InB", scalar);

  Type* outer = t.record("Outer");
  Types::add(outer, "Base", base, true);
  Types::add(outer, "Shared", scalar);
  Types::add(outer, "Named", t.pointerTo(named));
  Types::add(outer, "Inline", inlined);
  Types::add(outer, "Nest", inlinedTwice);
  Types::add(outer, "List", t.listOf(named));
  Types::add(outer, "Count", scalar);

  struct Case {
    const char* what;
    const Type* type;
    std::vector<std::string> path;
    const Type* declaring;  // null: not found
    std::string text;
  };
  const Case cases[] = {
      {"own field", outer, {"Count"}, outer, "Count"},
      {"through a pointer to the record", t.pointerTo(outer), {"Count"}, outer, "Count"},
      {"embedded record searched first", outer, {"Shared"}, base, "Shared"},
      {"only in the embedded record", outer, {"OnlyBase"}, base, "OnlyBase"},
      {"the embedded field itself", outer, {"Base"}, outer, "Base"},
      {"named record field", outer, {"Named", "Deep"}, named, "Deep"},
      {"inline record field", outer, {"Inline", "Leaf"}, outer, "Inline.Leaf"},
      {"two inline levels", outer, {"Nest", "Inline", "Leaf"}, outer, "Nest.Inline.Leaf"},
      {"list of records is not followed", outer, {"List", "Deep"}, nullptr, ""},
      {"missing inner field", outer, {"Named", "Nope"}, nullptr, ""},
      {"path through a scalar", outer, {"Count", "X"}, nullptr, ""},
      {"missing field", outer, {"Nope"}, nullptr, ""},
      {"not a record", scalar, {"X"}, nullptr, ""},
      {"self-embedding record", self, {"Value"}, self, "Value"},
      {"self-embedding record, missing field", self, {"Nope"}, nullptr, ""},
      {"mutual embedding", a, {"InB"}, b, "InB"},
      {"mutual embedding, missing field", a, {"Nope"}, nullptr, ""},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh set. With Base left over from the "Count" case, the "Shared" case
    // would skip it and report Outer.
    lorekeep::internal::VisitedTypes visited;
    auto found = structField(visited, c.type, c.path);
    if (c.declaring == nullptr) {
      EXPECT_FALSE(found.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.what;
    EXPECT_EQ(found->declaring, c.declaring) << c.what;
    EXPECT_EQ(found->path, c.text) << c.what;
  }
}

}  // namespace
