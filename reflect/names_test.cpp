/*
 * Checks the naming rule on functions in nested, framework and global namespaces, then the lookup
 * of recorded names through values, then package paths. The functions declared first exist to be
 * named. The expected module paths hold only when the build defines the macros to match.
 */
#include "reflect/reflect.hpp"

#include <gtest/gtest.h>

namespace ns1::ns2 {
int F(int x) { return x; }
struct T {
  void M() {}
};
}  // namespace ns1::ns2

namespace quarn::tools {
void Exec() {}
}  // namespace quarn::tools

void globalFunction() {}

namespace {

TEST(Names, CompileTimeNamesFollowTheRule) {
  EXPECT_EQ(reflect::qualifiedName<&ns1::ns2::F>(), "ns1/ns2.F");
  EXPECT_EQ(reflect::qualifiedName<&ns1::ns2::T::M>(), "ns1/ns2.T.M");
  EXPECT_EQ(reflect::qualifiedName<&quarn::tools::Exec>(), "quarn.dev/quarn/tools.Exec");
  EXPECT_EQ(reflect::qualifiedName<&globalFunction>(), "main.globalFunction");
}

TEST(Names, NamedFunctionsAreFoundThroughValues) {
  auto f = reflect::named<&ns1::ns2::F>();
  auto* pf = &f;
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(f)), "ns1/ns2.F");
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(pf)), "ns1/ns2.F");
  reflect::Any held = f;
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(held)), "ns1/ns2.F");
  std::function<int(int)> wrapped = f;
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(wrapped)), "ns1/ns2.F");

  // `globalFunction` is never passed to `named` here; spelling it with `qualifiedName` in the test
  // above records nothing, so the lookup gives "".
  void (*bare)() = &globalFunction;
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(bare)), "");
  int notAFunction = 3;
  EXPECT_EQ(reflect::functionName(reflect::Value::ref(notAFunction)), "");
}

TEST(Names, PackagePaths) {
  EXPECT_EQ(reflect::packagePath(""), "main");
  EXPECT_EQ(reflect::packagePath("a::b"), "a/b");
  EXPECT_EQ(reflect::packagePath("lorekeep"), "quarn.dev/lorekeep");
  // Dropping the anonymous part leaves no parts, which counts as the global namespace.
  EXPECT_EQ(reflect::packagePath("(anonymous namespace)"), "main");
  EXPECT_EQ(reflect::packageName("quarn.dev/quarn/tools"), "tools");
}

}  // namespace
