// The small argument-reading program written with CLI11: --verbose, --port, a repeatable --tag
// and one positional argument.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "bench/peers/args/summary.hpp"

int main(int argc, char** argv) {
  CLI::App app{"peer"};
  bool verbose = false;
  int port = 8080;
  std::vector<std::string> tags;
  std::string arg;
  app.add_flag("--verbose", verbose);
  app.add_option("--port", port);
  // One value per occurrence, so that "--tag x name" leaves name positional.
  app.add_option("--tag", tags)->allow_extra_args(false);
  app.add_option("arg", arg)->required();
  CLI11_PARSE(app, argc, argv);
  std::cout << peers::summary(verbose, port, tags, arg);
}
