// The small argument-reading program without any library: a hand-written loop over argv for
// --verbose, --port=N, --tag=T and one positional argument. What a program costs at start-up
// before it reads anything for itself, so the others' environment costs are set against it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peers/args/summary.hpp"

int main(int argc, char** argv) {
  bool verbose = false;
  int port = 8080;
  std::vector<std::string> tags;
  std::string arg;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--verbose") {
      verbose = true;
    } else if (a.starts_with("--port=")) {
      port = std::atoi(argv[i] + 7);
    } else if (a.starts_with("--tag=")) {
      tags.emplace_back(a.substr(6));
    } else {
      arg = a;
    }
  }
  std::cout << peers::summary(verbose, port, tags, arg);
}
