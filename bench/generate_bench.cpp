// Generates the registry for every standard package of a Go toolchain on one thread and prints
// the source throughput, files per second and peak memory per source byte.
//
// Usage: generate_bench GOROOT
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>

#include "gosource/build.hpp"
#include "gosource/locate.hpp"
#include "gosource/path.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/generate.hpp"

namespace {

namespace fs = std::filesystem;

// Counts what the registry source would take, writing nothing.
class CountingBuffer : public std::streambuf {
 public:
  size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
};

// The import paths of the standard library: every directory below GOROOT/src except the
// commands and test data that holds a selected file.
std::vector<std::string> standardPackages(const std::string& src, size_t& files, size_t& bytes) {
  const gosource::BuildContext build = gosource::HostBuildContext(gosource::ParentPath(src));
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator();
       ++it) {
    if (!it->is_directory()) continue;
    std::string name = it->path().filename().string();
    std::string rel = fs::relative(it->path(), src).string();
    if (name == "testdata" || name.starts_with("_") || name.starts_with(".") || rel == "cmd") {
      it.disable_recursion_pending();
      continue;
    }
    auto pkg = gosource::ImportDir(build, it->path().string(), rel);
    if (!pkg.ok()) continue;
    paths.push_back(rel);
    files += pkg->files.size();
    for (const std::string& file : pkg->files) bytes += fs::file_size(it->path() / file);
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_bench GOROOT\n");
    return 2;
  }
  const std::string goroot = argv[1];
  size_t files = 0, bytes = 0;
  std::vector<std::string> paths =
      standardPackages(gosource::JoinPath(goroot, "src"), files, bytes);

  lorekeep::generate::Options options;
  options.goroot = goroot;
  const auto start = std::chrono::steady_clock::now();
  auto docs = lorekeep::generate::generate(options, paths);
  CountingBuffer sink;
  std::ostream out(&sink);
  errors::Error err = docs.ok() ? lorekeep::generate::format(out, "registry", *docs) : docs.error();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (err) {
    std::fprintf(stderr, "%s\n", err.message().c_str());
    return 1;
  }
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
  std::printf(
      "%-28s %8zu packages %6zu files %7.1f MB %8.3f s %8.1f MB/s %8.0f files/s "
      "%6.2f peak bytes/source byte %8zu entries\n",
      "quarn generator", paths.size(), files, static_cast<double>(bytes) / 1e6, seconds,
      static_cast<double>(bytes) / 1e6 / seconds, static_cast<double>(files) / seconds,
      peak / static_cast<double>(bytes), docs->size());
}
