// The small argument-reading program written with cxxopts: --verbose, --port, a repeatable --tag
// and one positional argument.
#include <cxxopts.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "bench/peers/args/summary.hpp"

// Declares the options, binds the positional argument to "arg" and turns the parse result into the
// shared summary line; a rejected command line ends with a message on standard error and status 1.
int main(int argc, char** argv) {
  cxxopts::Options options("peer");
  cxxopts::OptionAdder add = options.add_options();
  add("verbose", "", cxxopts::value<bool>()->default_value("false"));
  add("port", "", cxxopts::value<int>()->default_value("8080"));
  add("tag", "", cxxopts::value<std::vector<std::string>>());
  add("arg", "", cxxopts::value<std::string>());
  options.parse_positional({"arg"});
  try {
    cxxopts::ParseResult result = options.parse(argc, argv);
    // The parser does not insist on a positional argument, so its absence has to be caught here.
    if (result.count("arg") != 1) {
      std::cerr << "peer: one positional argument expected\n";
      return 1;
    }
    std::vector<std::string> tags;
    // Unlike verbose and port, tag has no default to read when it is absent.
    if (result.count("tag") > 0) tags = result["tag"].as<std::vector<std::string>>();
    std::cout << peers::summary(result["verbose"].as<bool>(), result["port"].as<int>(), tags,
                                result["arg"].as<std::string>());
  } catch (const cxxopts::exceptions::exception& e) {
    std::cerr << "peer: " << e.what() << "\n";
    return 1;
  }
}
