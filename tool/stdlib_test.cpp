// The help of every exported function and method of a few standard packages, through the
// built tool and the real go command: each one exits 0 with its usage, and nothing panics.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "gosource/doc.hpp"
#include "lorekeep/generate/options.hpp"
#include "lorekeep/generate/packages.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

bool haveGo() {
  std::ostringstream out, err;
  return !detail::execc(nullptr, out, err, "go version", {}, {});
}

// The function texts of every exported function and method of `importPath`, generic ones left
// out (the tool refuses them before building, tested elsewhere).
Texts exportedFunctions(const std::string& importPath) {
  auto options = lorekeep::generate::initOptions();
  auto located = gosource::Locate(lorekeep::generate::locateContext(options), importPath, ".");
  EXPECT_TRUE(located.ok()) << located.error().message();
  if (!located.ok()) return {};
  std::vector<gosource::LocatedPackage> one;
  one.push_back(std::move(located).value());
  auto parsed = lorekeep::generate::parsePackages(std::move(one), /*keepGenerated=*/true);
  EXPECT_TRUE(parsed.ok()) << parsed.error().message();
  if (!parsed.ok()) return {};
  const gosource::Package& pkg = parsed->at(importPath).front();
  auto view = gosource::newDocPackage(pkg, importPath);
  Texts functions;
  auto add = [&](const gosource::DocFunc& f, const std::string& prefix) {
    if (f.decl->typeParams.empty())
      functions.push_back(importPath + "." + prefix + std::string(f.name));
  };
  for (const auto& f : view.funcs) add(f, "");
  for (const auto& t : view.types) {
    for (const auto& f : t.funcs) add(f, "");
    if (t.spec != nullptr && !t.spec->typeParams.empty()) continue;
    for (const auto& m : t.methods) add(m, std::string(t.name) + ".");
  }
  return functions;
}

// Runs `quarn exec F help` for every F, as many at once as the machine has cores, and keeps
// each one's status and output in `logs`.
const char* const helpAll = R"sh(
tool=$1; cache=$2; logs=$3; list=$4
xargs -P "$(nproc)" -n 1 sh -c '
  name=$(printf %s "$3" | tr / _)
  "$0" exec --cache-dir "$1" "$3" help > "$2/$name.out" 2> "$2/$name.err"
  echo $? > "$2/$name.status"
' "$tool" "$cache" "$logs" < "$list"
)sh";

TEST(StandardLibrary, HelpOfEveryExportedFunctionExitsZero) {
  if (!haveGo()) GTEST_SKIP() << "no go command";
  Texts functions;
  for (const char* pkg : {"strings", "strconv", "bufio", "io", "os", "time", "net/url", "sort"}) {
    Texts more = exportedFunctions(pkg);
    EXPECT_FALSE(more.empty()) << pkg;
    functions.insert(functions.end(), more.begin(), more.end());
  }
  TempDir tmp;
  fs::create_directories(tmp.path() / "logs");
  std::string list;
  for (const auto& f : functions) list += f + "\n";
  writeFile(tmp.path() / "list", list);
  std::ostringstream out, err;
  auto e = detail::execc(nullptr, out, err, "sh",
                         Texts{"-c", helpAll, "sh", QUARN_TOOL, (tmp.path() / "cache").string(),
                               (tmp.path() / "logs").string(), (tmp.path() / "list").string()},
                         Texts{"HOME=" + (tmp.path() / "home").string()});
  ASSERT_FALSE(e) << e.message() << err.str();
  for (const auto& f : functions) {
    std::string name = f;
    std::replace(name.begin(), name.end(), '/', '_');
    auto logs = tmp.path() / "logs";
    std::string shown = readFile(logs / (name + ".out"));
    std::string errors = readFile(logs / (name + ".err"));
    EXPECT_EQ(readFile(logs / (name + ".status")), "0\n") << f << "\n" << errors;
    EXPECT_NE(shown.find("quarn exec " + f), std::string::npos) << f << "\n" << shown;
    EXPECT_EQ(errors.find("goroutine "), std::string::npos) << f << "\n" << errors;
  }
}

}  // namespace
}  // namespace quarn::tools
