// What a built program was made from, so that a later run can start it without any go command
// when nothing has changed.
//
// A fingerprint is a text of lines, one input each: an environment variable that changes a
// build (every GO* and CGO_* variable, CC, CXX), a file known by its content (the module files,
// the generated sources), and a file or directory known by its size, modification time and
// inode (the go command, the toolchain's version, the framework's Go modules and the archives
// they link, every file of every package the program is built from outside the toolchain). A
// recorded fingerprint holds when every line still reads the same; anything else, an unreadable
// or missing file included, means the go command must look again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

class Fingerprint {
 public:
  // The build-changing variables of the process environment, in sorted order.
  void addEnvironment();
  // `path` by its content; a file that cannot be read is recorded as missing.
  void addContent(const std::string& path);
  // `path` by size, modification time and inode.
  void addStat(const std::string& path);
  // `dir` and every entry in it, each by `addStat`.
  void addDirectory(const std::string& dir);

  const std::string& text() const { return text_; }

  // Whether every input of the recorded `text` reads the same now, the environment included.
  static bool holds(std::string_view text);

 private:
  std::string text_;
};

// The go list arguments that tell what the package in the working directory is built from.
std::vector<std::string> goListArguments();

struct BuildInputs {
  std::string goroot;                    // the toolchain's root; empty when not told
  std::vector<std::string> directories;  // of the packages outside the toolchain
};

// What the output `goList` of go list with `goListArguments` tells: the toolchain's root and the
// directories of the packages outside it, without duplicates and without the main package's own
// directory `mainDir`, whose files are recorded by content.
BuildInputs parseGoList(std::string_view goList, std::string_view mainDir);

// The archives a cgo flags file names in its LDFLAGS line (quoted absolute paths).
std::vector<std::string> linkedArchives(std::string_view cgoFlags);

}  // namespace quarn::tools::detail
