// The command-line reader over 10, 1,000 and 100,000 arguments. The counter ns_per_arg is the
// time per argument read; it stays flat across the sizes when reading is linear.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quarn/commandline.hpp"

namespace {

using namespace quarn::detail;

// A mix of every form the reader tells apart: boolean flags with and without literals, values
// attached and taken from the next argument, short option sets and positional arguments.
std::vector<std::string> makeArgs(std::size_t n) {
  static const std::vector<std::string> pattern = {
      "--verbose", "--port", "8080",      "--tag=alpha", "-vx",   "input.txt",
      "--dry-run", "false",  "-o",        "out.txt",     "--tag", "beta-release",
      "--name=a",  "42",     "--verbose", "-",
  };
  std::vector<std::string> args;
  args.reserve(n);
  for (std::size_t i = 0; i < n; ++i) args.push_back(pattern[i % pattern.size()]);
  return args;
}

void readArgsBenchmark(benchmark::State& state) {
  const std::vector<std::string> boolFields = {"verbose", "dry-run"};
  const std::vector<std::string> shortForms = {"verbose", "v", "output", "o", "dry-run", "x"};
  auto boolNames = boolOptions(boolFields, shortForms);
  auto args = makeArgs(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto line = readArgs(boolNames, args);
    benchmark::DoNotOptimize(line);
  }
  state.counters["ns_per_arg"] = benchmark::Counter(
      static_cast<double>(args.size()) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(readArgsBenchmark)->Name("readArgs")->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
