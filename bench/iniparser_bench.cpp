// Measures the configuration parser and inih on the same file, one parser per process so that
// the peak resident size belongs to that parser alone.
//
//   iniparser_bench generate BYTES FILE   writes key = value lines, comments and blank lines,
//                                          about a fifth of the values quoted
//   iniparser_bench quarn|inih FILE RUNS   parses FILE RUNS times and prints
//                                          "entries seconds-per-parse peak-heap rss-growth"
//
// The peak heap counts every allocation made by the parse (memory_meter.cpp replaces operator new;
// inih allocates with malloc, so its figure is 0); the resident growth is ru_maxrss after the
// first parse minus before it, for both parsers.
#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "bench/memory_meter.hpp"
#include "quarn/iniparser.hpp"

namespace {

class fileReader : public quarn::ini::byteReader {
 public:
  explicit fileReader(const char* path) : fd_(::open(path, O_RDONLY)) {}
  ~fileReader() override { ::close(fd_); }
  errors::Result<std::size_t> Read(std::span<char> buffer) override {
    const auto n = ::read(fd_, buffer.data(), buffer.size());
    if (n < 0) return errors::FromErrno(errno, "read");
    return static_cast<std::size_t>(n);
  }
  std::size_t SizeHint() override {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  }

 private:
  int fd_;
};

int generate(std::size_t bytes, const char* path) {
  static const char* words[] = {"alpha", "beta",  "gamma", "delta", "epsilon", "zeta",
                                "eta",   "theta", "iota",  "kappa", "lambda",  "mu",
                                "nu",    "xi",    "pi",    "rho",   "sigma",   "omega"};
  std::mt19937 rng(42);
  const auto word = [&] { return std::string(words[rng() % std::size(words)]); };
  std::string out;
  for (std::size_t entry = 0; out.size() < bytes; ++entry) {
    const auto roll = rng() % 100;
    if (roll < 12) {
      out += "# " + word() + " " + word() + " " + word() + "\n";
    } else if (roll < 16) {
      out += "\n";
    } else {
      std::string value = word();
      for (auto n = rng() % 3; n > 0; --n) value.append(" ").append(word());
      if (rng() % 5 == 0) {
        std::string quoted = "\"";
        quoted.append(value).append(" = \\\"").append(word()).append("\\\"\"");
        value = std::move(quoted);
      }
      out += word() + "_" + std::to_string(entry) + " = " + value + "\n";
    }
  }
  std::ofstream(path, std::ios::binary) << out;
  return 0;
}

int countEntry(void* user, const char*, const char*, const char*) {
  ++*static_cast<long*>(user);
  return 1;
}

long parseOnce(std::string_view parser, const char* path) {
  if (parser == "inih") {
    long entries = 0;
    return ini_parse(path, countEntry, &entries) == 0 ? entries : -1;
  }
  fileReader in(path);
  auto doc = quarn::ini::parse(in);
  return doc.ok() ? static_cast<long>(doc->Nodes.size()) : -1;
}

int measure(std::string_view parser, const char* path, int runs) {
  const long residentBefore = bench::maxResidentBytes();
  const std::size_t heapBefore = bench::liveHeap();
  bench::resetPeakHeap();
  double best = 1e300;
  long entries = 0;
  long residentGrowth = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    entries = parseOnce(parser, path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    if (run == 0) residentGrowth = bench::maxResidentBytes() - residentBefore;
  }
  std::printf("%ld %.9f %zu %ld\n", entries, best, bench::peakHeap() - heapBefore, residentGrowth);
  return entries < 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (argc == 4 && command == "generate")
    return generate(std::strtoul(argv[2], nullptr, 10), argv[3]);
  if (argc == 4 && (command == "quarn" || command == "inih")) {
    return measure(command, argv[2], std::atoi(argv[3]));
  }
  std::fprintf(stderr, "usage: %s generate BYTES FILE | quarn FILE RUNS | inih FILE RUNS\n",
               argv[0]);
  return 2;
}
