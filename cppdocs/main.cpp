// quarn-cppdocs: writes the documentation registry source of C++ sources (extract.hpp) for the
// build (cmake/QuarnDocs.cmake runs it).
//
//   quarn-cppdocs [--output FILE] [--depfile FILE] [--scope PATH]... [--flags FILE] SOURCE...
//                 [-- COMPILER-ARGUMENT...]
//
// The sources are always in the scope. The flags file holds one compiler argument per line.
// Without --output the source goes to standard output. The depfile lists every file the
// sources read, so the build regenerates when a header changes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cppdocs/extract.hpp"
#include "cppdocs/registry_source.hpp"

namespace {

struct Arguments {
  std::string output, depfile;
  cppdocs::ExtractOptions extract;
};

constexpr std::string_view usage =
    "usage: quarn-cppdocs [--output FILE] [--depfile FILE] [--scope PATH]... [--flags FILE] "
    "SOURCE... [-- COMPILER-ARGUMENT...]";

errors::Error readFlags(const std::string& path, std::vector<std::string>& args) {
  std::ifstream in(path);
  if (!in) return errors::New("cannot read " + path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) args.push_back(line);
  }
  return in.bad() ? errors::New("cannot read " + path) : errors::Error();
}

errors::Result<Arguments> parseArguments(int argc, char** argv) {
  Arguments a;
  std::vector<std::string> flags;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    bool takesValue =
        arg == "--output" || arg == "--depfile" || arg == "--scope" || arg == "--flags";
    if (takesValue && i + 1 >= argc) return errors::New(std::string(arg) + " needs a value");
    if (arg == "--output") {
      a.output = argv[++i];
    } else if (arg == "--depfile") {
      a.depfile = argv[++i];
    } else if (arg == "--scope") {
      a.extract.scope.push_back(argv[++i]);
    } else if (arg == "--flags") {
      flags.push_back(argv[++i]);
    } else if (arg.starts_with("-")) {
      return errors::New("unknown option " + std::string(arg));
    } else {
      a.extract.sources.emplace_back(arg);
    }
  }
  for (const std::string& path : flags) {
    if (auto err = readFlags(path, a.extract.compilerArgs)) return err;
  }
  for (; i < argc; ++i) a.extract.compilerArgs.emplace_back(argv[i]);
  if (a.extract.sources.empty()) return errors::New("no sources given");
  a.extract.scope.insert(a.extract.scope.end(), a.extract.sources.begin(), a.extract.sources.end());
  return a;
}

std::string origin(const std::vector<std::string>& sources) {
  std::string names;
  for (const std::string& source : sources) {
    if (!names.empty()) names += ", ";
    names += std::filesystem::path(source).filename().string();
  }
  return names;
}

// A make-style rule as compilers write them.
std::string dependencyRule(const std::string& target, const std::vector<std::string>& inputs) {
  auto escape = [](std::string_view path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string rule = escape(target) + ":";
  for (const std::string& input : inputs) rule += " \\\n  " + escape(input);
  return rule + "\n";
}

// Written beside the target and renamed over it, so a failed run never leaves half a file.
errors::Error writeFile(const std::string& path, const std::string& content) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) return errors::New("cannot write " + temporary);
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) return errors::New("cannot write " + path + ": " + ec.message());
  return {};
}

errors::Error run(int argc, char** argv) {
  auto arguments = parseArguments(argc, argv);
  if (!arguments.ok()) {
    return errors::Error::Caused(arguments.error().message() + "; " + std::string(usage),
                                 arguments.error());
  }
  const Arguments& a = *arguments;
  auto extraction = cppdocs::extract(a.extract);
  if (!extraction.ok()) return extraction.error();
  std::ostringstream source;
  if (auto err =
          cppdocs::writeRegistrySource(source, origin(a.extract.sources), extraction->entries)) {
    return err;
  }
  if (a.output.empty()) {
    std::cout << source.str() << std::flush;
    if (!std::cout) return errors::New("cannot write standard output");
  } else if (auto err = writeFile(a.output, source.str())) {
    return err;
  }
  if (a.depfile.empty()) return {};
  return writeFile(a.depfile,
                   dependencyRule(a.output.empty() ? "-" : a.output, extraction->inputs));
}

}  // namespace

int main(int argc, char** argv) {
  if (auto err = run(argc, argv)) {
    std::cerr << err.message() << '\n';
    return 1;
  }
  return 0;
}
