// What `Exec` takes from the process before the driver runs: the argument list, the environment,
// the standard streams and the exit function.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "quarn/driver.hpp"
#include "quarn/quarn.hpp"

#ifdef __APPLE__
#include <crt_externs.h>
#endif

extern char** environ;

namespace quarn {

namespace detail {

std::vector<std::string> processArgs() {
  std::vector<std::string> args;
#ifdef __APPLE__
  char** argv = *_NSGetArgv();
  for (int i = 0, n = *_NSGetArgc(); i < n; ++i) args.emplace_back(argv[i]);
#else
  // Each argument ends with a NUL byte, an empty argument included.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (std::size_t start = 0; start < all.size();) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
#endif
  return args;
}

void execProcess(Cmd tree, Config conf, std::vector<std::string> args, Parts parts) {
  // Read where the C library keeps it: the reader passes most variables over by their first
  // byte, so copying them all, or even counting them first, would cost more than reading them.
  drive(
      std::cin, std::cout, std::cerr, [](int status) { std::exit(status); }, std::move(tree),
      std::move(conf), EnvEntries(environ), std::move(args), parts);
}

}  // namespace detail

}  // namespace quarn
