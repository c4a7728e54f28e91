#include "tool/internal/module.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tool/internal/hash.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools::detail {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (auto b : bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(FunctionHash, Fnv1Of128BitsInUrlSafeBase64) {
  struct Case {
    std::string function, fnv, hash;
  } cases[] = {
      // The empty text hashes to the offset basis itself.
      {"", "6c62272e07bb014262b821756295c58d", "bGInLge7AUJiuCF1YpXFjQ=="},
      {"a", "d228cb69101a8caf78912b704e4a141e", "0ijLaRAajK94kStwTkoUHg=="},
      // Both URL-safe characters occur.
      {"strings.ToUpper", "adc8bf3a88aaa76b976bf849e6c7d3a2", "rci_Ooiqp2uXa_hJ5sfTog=="},
      {"some/lib/mathx.Sum", "b7a7f8fa808f59b7c28d4dfe5f23c289", "t6f4-oCPWbfCjU3-XyPCiQ=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(fnv1Hash128(c.function)), c.fnv) << c.function;
    EXPECT_EQ(functionHash(c.function), c.hash) << c.function;
  }
}

TEST(Base64Url, PadsEveryGroupToFourCharacters) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{'f'}, "Zg=="},
      {{'f', 'o'}, "Zm8="},
      {{'f', 'o', 'o'}, "Zm9v"},
      {{0xfb, 0xff}, "-_8="},
      {{0xff, 0xfe, 0xfd}, "__79"},
  };
  for (const auto& c : cases) EXPECT_EQ(base64Url(c.bytes), c.text) << c.text;
}

TEST(ModuleName, AValidModulePathFromTheHash) {
  struct Case {
    std::string hash, name;
  } cases[] = {
      {"rci_Ooiqp2uXa_hJ5sfTog==", "rci_Ooiqp2uXa_hJ5sfTog"},
      {"-_8=", "_-_8"},
      {"Zm9v", "Zm9v"},
  };
  for (const auto& c : cases) EXPECT_EQ(moduleName(c.hash), c.name) << c.hash;
}

TEST(SplitFunction, ImportPathAndExpression) {
  struct Case {
    std::string function, pkg, expression, error;
  } cases[] = {
      {"some/lib/mathx.Sum", "some/lib/mathx", "target.Sum", ""},
      {"strings.ToUpper", "strings", "target.ToUpper", ""},
      {"some/lib/mathx.Type.Method", "some/lib/mathx", "target.Type.Method", ""},
      {"example.com/m/v2.F", "example.com/m/v2", "target.F", ""},
      {"Main", "", "Main", ""},
      {"a/Main", "", "Main", ""},
      {"gopkg.in/yaml.v3.Marshal", "gopkg.in/yaml", "target.v3.Marshal", ""},
      {"example.com/a-b_c~d+e/x_1.F_2", "example.com/a-b_c~d+e/x_1", "target.F_2", ""},
      {"a/b/Main", "", "", "function cannot be identified"},
      // The go command would take it for a flag.
      {"-x.com/y.Foo", "", "", "function cannot be identified"},
      // Nothing but path elements and identifiers reaches the generated source.
      {"", "", "", "function cannot be identified"},
      {"lib.test/blk.Shout); panic(\"injected\"", "", "", "function cannot be identified"},
      {"fmt.Println(1)", "", "", "function cannot be identified"},
      {"a\"b/x.F", "", "", "function cannot be identified"},
      {"a b/x.F", "", "", "function cannot be identified"},
      {"strings.To Upper", "", "", "function cannot be identified"},
      {"/x.F", "", "", "function cannot be identified"},
      {"a//x.F", "", "", "function cannot be identified"},
      {"a/./x.F", "", "", "function cannot be identified"},
      {".a/x.F", "", "", "function cannot be identified"},
      {"x/", "", "", "function cannot be identified"},
      {"x.", "", "", "function cannot be identified"},
      {".F", "", "", "function cannot be identified"},
      {"x..F", "", "", "function cannot be identified"},
      {"x.1F", "", "", "function cannot be identified"},
      {"x.F\n", "", "", "function cannot be identified"},
      {std::string("x.F\0", 4), "", "", "function cannot be identified"},
      {"gr\xc3\xb6\xc3\x9f"
       "e/x.F",
       "", "", "function cannot be identified"},
  };
  for (const auto& c : cases) {
    auto name = splitFunction(c.function);
    EXPECT_EQ(name.error().message(), c.error) << c.function;
    EXPECT_EQ(name->pkg, c.pkg) << c.function;
    EXPECT_EQ(name->expression, c.expression) << c.function;
  }
}

TEST(IsStandardPackage, FirstElementWithoutDot) {
  struct Case {
    std::string importPath;
    bool standard;
  } cases[] = {
      {"strings", true},          {"net/http", true},      {"example.com/m", false},
      {"quarn.dev/quarn", false}, {"some/lib.v2/x", true}, {"gopkg.in/yaml.v3", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isStandardPackage(c.importPath), c.standard) << c.importPath;
}

TEST(FindGomod, NearestFileAtOrAbove) {
  TempDir tmp;
  auto root = tmp.path();
  writeFile(root / "m" / "go.mod", "module m\n");
  std::filesystem::create_directories(root / "m" / "a" / "b");
  std::filesystem::create_directories(root / "n" / "go.mod");  // a directory does not count
  writeFile(root / "m" / "inner" / "go.mod", "module inner\n");
  struct Case {
    std::filesystem::path wd;
    std::optional<std::string> found;
  } cases[] = {
      {root / "m", (root / "m" / "go.mod").string()},
      {root / "m" / "a" / "b", (root / "m" / "go.mod").string()},
      {root / "m" / "inner", (root / "m" / "inner" / "go.mod").string()},
      {root / "n", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(findGomod(c.wd.string()), c.found) << c.wd;
}

TEST(CopyFile, CopiesAndReportsEachFailure) {
  TempDir tmp;
  auto src = (tmp.path() / "src").string();
  auto dst = (tmp.path() / "dst").string();
  std::string content(200000, 'x');
  writeFile(src, content);
  writeFile(dst, "older and longer than nothing");
  ASSERT_FALSE(copyFile(dst, src, 1 << 20));
  EXPECT_EQ(readFile(dst), content);

  auto missing = (tmp.path() / "missing").string();
  auto e = copyFile(dst, missing, 1 << 20);
  EXPECT_EQ(e.message(), "failed to open file: " + missing + "; open " + missing +
                             ": No such file or directory");
  EXPECT_TRUE(errors::Is(e, std::errc::no_such_file_or_directory));

  auto noDir = (tmp.path() / "no" / "dst").string();
  e = copyFile(noDir, src, 1 << 20);
  EXPECT_EQ(e.message(),
            "failed to create file: " + noDir + "; open " + noDir + ": No such file or directory");

  auto dir = tmp.path().string();
  e = copyFile(dst, dir, 1 << 20);
  EXPECT_EQ(e.message(),
            "failed to copy file " + dir + " to " + dst + "; " + dir + ": not a regular file");

  // Neither a device nor a pipe is read: one never ends, the other may never be written.
  const std::string fifo = (tmp.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& special : {std::string("/dev/zero"), fifo}) {
    e = copyFile(dst, special, 1 << 20);
    EXPECT_EQ(e.message(), "failed to copy file " + special + " to " + dst + "; " + special +
                               ": not a regular file");
  }
  e = copyFile(dst, src, 1000);
  EXPECT_EQ(e.message(),
            "failed to copy file " + src + " to " + dst + "; " + src + ": larger than 1000 bytes");
  EXPECT_EQ(readFile(dst), content);  // a failed copy leaves the last good file
}

TEST(PrintFile, ExactMainFile) {
  const std::string framework = "\t\"" + std::string(frameworkModulePath()) + "\"\n";
  const std::string head =
      "// Code generated by quarn exec. DO NOT EDIT.\n\npackage main\n\nimport (\n";
  struct Case {
    std::string pkg, expression, usage, text;
  } cases[] = {
      {"some/lib/mathx", "target.Sum", "quarn exec some/lib/mathx.Sum",
       head + "\ttarget \"some/lib/mathx\"\n\n" + framework +
           ")\n\nfunc main() {\n\tquarn.RunFunction(\"quarn exec some/lib/mathx.Sum\", "
           "target.Sum)\n}\n"},
      {"", "Main", "quarn exec Main",
       head + framework +
           ")\n\nfunc main() {\n\tquarn.RunFunction(\"quarn exec Main\", Main)\n}\n"},
  };
  TempDir tmp;
  auto fn = (tmp.path() / "main.go").string();
  writeFile(fn, std::string(1000, 'o'));  // truncated, not overwritten in place
  for (const auto& c : cases) {
    ASSERT_FALSE(printFile(fn, c.pkg, c.expression, c.usage));
    EXPECT_EQ(readFile(fn), c.text) << c.expression;
  }
  auto e = printFile((tmp.path() / "no" / "main.go").string(), "", "Main", "quarn exec Main");
  EXPECT_TRUE(errors::Is(e, std::errc::no_such_file_or_directory)) << e.message();
}

}  // namespace
}  // namespace quarn::tools::detail
