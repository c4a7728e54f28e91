// Test helpers for code that starts the go command: temporary directories, scoped environment
// variables, capture of the process's own output descriptors, and a stand-in go command that
// records every call and exits as told. Used by tests only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarn::tools::testing {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with its content when
// dropped. The path is canonical, so it compares equal to what getcwd reports inside it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets (or with nullopt unsets) one environment variable, restoring the earlier state when
// dropped.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Redirects the process's descriptor `fd` (1 or 2) into a file until `text()` or destruction.
class CaptureFd {
 public:
  explicit CaptureFd(int fd);
  CaptureFd(const CaptureFd&) = delete;
  CaptureFd& operator=(const CaptureFd&) = delete;
  ~CaptureFd();
  // Restores the descriptor and returns everything written to it meanwhile.
  std::string text();

 private:
  void restore();
  int fd_;
  int saved_ = -1;
  TempDir dir_;
};

// The content of a file; empty when it cannot be read.
std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& content);

// One recorded call of the stand-in go command.
struct GoCall {
  std::vector<std::string> args;
  std::string dir;               // its working directory
  std::vector<std::string> env;  // NAME=value
  // The value of `name` in the call's environment, nullopt when unset.
  std::optional<std::string> variable(const std::string& name) const;
};

// A shell script named go in its own directory, put first on PATH while the object lives. Each
// call is recorded. By default it succeeds silently, "go mod init M" writes a go.mod file as
// the real command does, "go mod edit -replace=..." appends the replace directives, and
// "go build -o P" writes a program P whose runs are recorded as "go run DIR ARGS..." calls;
// `answer` makes every call whose first argument is `subcommand`
// ("mod", "get", "run") print `out` and `err` and exit with `status`.
class FakeGo {
 public:
  FakeGo();
  void answer(const std::string& subcommand, int status, const std::string& out = "",
              const std::string& err = "");
  std::vector<GoCall> calls() const;

 private:
  TempDir dir_;
  std::optional<ScopedEnv> path_;
};

}  // namespace quarn::tools::testing
