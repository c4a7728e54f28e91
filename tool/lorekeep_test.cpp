// The registry command over a small package of a module made by the test.
#include <gtest/gtest.h>

#include <sstream>

#include "tool/internal/testsupport.hpp"
#include "tool/internal/workdir.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {
namespace {

using namespace testing;

// The paths are given with other before lib, yet the entries come out sorted by path. A package
// path brings in its functions, while a function path brings in itself alone.
TEST(Lorekeep, WritesTheRegistrySourceOfTheNamedPaths) {
  TempDir tmp;
  writeFile(tmp.path() / "go.mod", "module fixture.test/app\n\ngo 1.19\n");
  writeFile(tmp.path() / "lib" / "lib.go",
            "// Package lib is small.\npackage lib\n\n// Hi greets.\nfunc Hi(name string) string "
            "{ return name }\n\n// Bye parts.\nfunc Bye() {}\n");
  writeFile(tmp.path() / "other" / "other.go",
            "package other\n\n// Func is picked alone.\nfunc Func(a, b int) {}\n\n"
            "// Skipped is not asked for.\nfunc Skipped() {}\n");
  // Declared after tmp, so it is destroyed first and the process leaves the directory before that
  // is removed.
  detail::RestoreDirectory back(*detail::currentDirectory());
  ASSERT_FALSE(detail::changeDirectory(tmp.path()));
  ScopedEnv goroot("GOROOT", "/nonexistent-goroot");
  std::ostringstream out;
  auto e = Lorekeep(out, "mypkg", {"fixture.test/app/other.Func", "fixture.test/app/lib"});
  ASSERT_FALSE(e) << e.message();
  // Signatures keep parameter names only: Func(a, b int) becomes func(a, b), and Hi loses its
  // string result. The package entry has no signature.
  EXPECT_EQ(out.str(), "package mypkg\nimport \"" LOREKEEP_MODULE_PATH
                       "\"\nfunc init() {\n"
                       R"golden(lorekeep.Register("fixture.test/app/lib", "Package lib is small.\n")
lorekeep.Register("fixture.test/app/lib.Bye", "Bye parts.\n\nfunc()")
lorekeep.Register("fixture.test/app/lib.Hi", "Hi greets.\n\nfunc(name)")
lorekeep.Register("fixture.test/app/other.Func", "Func is picked alone.\n\nfunc(a, b)")
})golden");
  std::ostringstream none;
  // The package exists but the symbol does not: the call must fail with nothing written to the
  // stream.
  EXPECT_EQ(Lorekeep(none, "mypkg", {"fixture.test/app/lib.Missing"}).message(),
            "symbol not found: fixture.test/app/lib.Missing");
  EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace quarn::tools
