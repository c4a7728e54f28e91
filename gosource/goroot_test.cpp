// Parses every Go source file of the installed Go's source tree, test files included (test data
// excluded: it holds broken files on purpose), and prints the parser's throughput. Skipped when no
// Go toolchain is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "gosource/parser.hpp"

namespace gosource {
namespace {

// The toolchain root that `go env GOROOT` prints, or empty when go is not installed.
std::string installedGoroot() {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("go env GOROOT 2>/dev/null", "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GorootSources, EveryStandardLibraryFileParses) {
  std::string goroot = installedGoroot();
  if (goroot.empty()) GTEST_SKIP() << "go is not installed";
  namespace fs = std::filesystem;
  std::size_t files = 0;
  std::size_t bytes = 0;
  std::chrono::steady_clock::duration parsing{};
  for (auto it = fs::recursive_directory_iterator(fs::path(goroot) / "src");
       it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    if (it->is_directory() && path.filename() == "testdata") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || path.extension() != ".go") continue;
    std::string source = readAll(path);
    bytes += source.size();
    ++files;
    auto start = std::chrono::steady_clock::now();
    auto result = parseFile(path.string(), std::move(source));
    parsing += std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.ok()) << result.error().message();
  }
  EXPECT_GT(files, 1000u);
  double seconds = std::chrono::duration<double>(parsing).count();
  std::printf("parsed %zu files, %.1f MB in %.3f s: %.1f MB/s\n", files, bytes / 1e6, seconds,
              bytes / 1e6 / seconds);
}

}  // namespace
}  // namespace gosource
