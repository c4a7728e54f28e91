// Measures the configuration parser and inih on the same files, one parser per process so that
// the peak resident size belongs to that parser alone.
//
//   iniparser_bench generate BYTES SEED FILE   writes key = value lines, comments and blank
//                                              lines, about a fifth of the values quoted
//   iniparser_bench quarn|inih RUNS FILE...    parses every FILE once per run and prints
//                                              "entries seconds-per-parse peak-heap rss-growth"
//   iniparser_bench quarn-error RUNS FILE...   the same for files that must fail to parse;
//                                              entries are 0
//
// Entries are those of all files; the time per parse is that of the fastest run divided by the
// number of files. Small inputs are measured over many different files: parsing one small file
// again and again lets the branch predictor learn it by heart, which no real parse sees. The
// peak heap counts every allocation made by a parse (memory_meter.cpp replaces operator new;
// inih allocates with malloc, so its figure is 0); the resident growth is ru_maxrss after the
// first run minus before it, for both parsers.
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
#include <span>
#include <string>
#include <string_view>

#include "bench/memory_meter.hpp"
#include "iniparser/iniparser.hpp"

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

int generate(std::size_t bytes, unsigned seed, const char* path) {
  static const char* words[] = {"alpha", "beta",  "gamma", "delta", "epsilon", "zeta",
                                "eta",   "theta", "iota",  "kappa", "lambda",  "mu",
                                "nu",    "xi",    "pi",    "rho",   "sigma",   "omega"};
  std::mt19937 rng(seed);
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
  if (parser == "quarn-error") return doc.ok() ? -1 : 0;
  return doc.ok() ? static_cast<long>(doc->Nodes.size()) : -1;
}

int measure(std::string_view parser, int runs, std::span<char*> paths) {
  const long residentBefore = bench::maxResidentBytes();
  const std::size_t heapBefore = bench::liveHeap();
  bench::resetPeakHeap();
  double best = 1e300;
  long entries = 0;
  long residentGrowth = 0;
  for (int run = 0; run < runs; ++run) {
    entries = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char* path : paths) {
      const long found = parseOnce(parser, path);
      if (found < 0) return 1;
      entries += found;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    if (run == 0) residentGrowth = bench::maxResidentBytes() - residentBefore;
  }
  std::printf("%ld %.9f %zu %ld\n", entries, best / static_cast<double>(paths.size()),
              bench::peakHeap() - heapBefore, residentGrowth);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (argc == 5 && command == "generate") {
    return generate(std::strtoul(argv[2], nullptr, 10),
                    static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)), argv[4]);
  }
  if (argc >= 4 && (command == "quarn" || command == "quarn-error" || command == "inih")) {
    return measure(command, std::atoi(argv[2]), std::span<char*>(argv + 3, argv + argc));
  }
  std::fprintf(stderr, "usage: %s generate BYTES SEED FILE | quarn|quarn-error|inih RUNS FILE...\n",
               argv[0]);
  return 2;
}
