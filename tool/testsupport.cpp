#include "tool/internal/testsupport.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quarn::tools::testing {

namespace {

std::vector<std::string> splitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each part ends at a NUL, and text after the last one is dropped. A call without arguments
  // reads back as one empty string, because printf still writes one NUL.
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  return parts;
}

// The recorder: one numbered directory per call with its arguments and environment (NUL
// separated, since either may hold line ends) and working directory; then the answer files of
// the first argument, if any.
const char* const script = R"sh(#!/bin/sh
log=$(dirname "$0")/../log
ctl=$(dirname "$0")/../answers
n=$(ls "$log" | wc -l)
# Calls may overlap: each claims the first free number.
until mkdir "$log/$n" 2>/dev/null; do n=$((n + 1)); done
printf '%s\0' "$@" > "$log/$n/args"
pwd -P > "$log/$n/dir"
env -0 > "$log/$n/env"
if [ -f "$ctl/$1.status" ]; then
  cat "$ctl/$1.out"
  cat "$ctl/$1.err" >&2
  exit "$(cat "$ctl/$1.status")"
fi
if [ "$1" = mod ] && [ "$2" = init ]; then
  printf 'module %s\n' "$3" > go.mod
fi
if [ "$1" = build ] && [ "$2" = -o ]; then
  mkdir -p "$(dirname "$3")"
  printf '#!/bin/sh\nexec "%s" run "%s" "$@"\n' "$0" "$(pwd -P)" > "$3"
  chmod +x "$3"
fi
if [ "$1" = mod ] && [ "$2" = edit ]; then
  shift 2
  for a; do
    case "$a" in
    -replace=*)
      r=${a#-replace=}
      printf 'replace %s => %s\n' "$(printf %s "${r%%=*}" | tr @ ' ')" "${r#*=}" >> go.mod ;;
    -require=*) printf 'require %s\n' "$(printf %s "${a#-require=}" | tr @ ' ')" >> go.mod ;;
    -module=*) ;;
    esac
  done
fi
exit 0
)sh";

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quarn-tools-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Symbolic links are resolved so that paths built from here equal the ones the script logs with
  // pwd -P.
  path_ = fs::canonical(pattern);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // An unset variable leaves this empty, which lets the destructor tell unset from set to an empty
  // string.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

CaptureFd::CaptureFd(int fd) : fd_(fd) {
  int file = ::open((dir_.path() / "captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  saved_ = ::dup(fd_);
  ::dup2(file, fd_);
  ::close(file);
}

CaptureFd::~CaptureFd() { restore(); }

void CaptureFd::restore() {
  if (saved_ < 0) return;
  ::dup2(saved_, fd_);
  ::close(saved_);
  // Marks the capture as ended, so the destructor does nothing after an earlier restore.
  saved_ = -1;
}

std::string CaptureFd::text() {
  // Reading ends the capture: later output goes to the original descriptor again.
  restore();
  return readFile(dir_.path() / "captured");
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::optional<std::string> GoCall::variable(const std::string& name) const {
  std::optional<std::string> value;
  for (const auto& entry : env) {
    // The equals sign keeps GO from matching GOPATH=x, and the last of several entries wins.
    if (entry.starts_with(name + "=")) value = entry.substr(name.size() + 1);
  }
  return value;
}

FakeGo::FakeGo() {
  fs::create_directories(dir_.path() / "log");
  fs::create_directories(dir_.path() / "answers");
  writeFile(dir_.path() / "bin" / "go", script);
  fs::permissions(dir_.path() / "bin" / "go", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  // The old PATH stays behind the fake's directory because the script itself needs ls, cat, env
  // and others.
  path_.emplace("PATH", (dir_.path() / "bin").string() + ":" + (path ? path : ""));
}

void FakeGo::answer(const std::string& subcommand, int status, const std::string& out,
                    const std::string& err) {
  auto answers = dir_.path() / "answers";
  writeFile(answers / (subcommand + ".out"), out);
  writeFile(answers / (subcommand + ".err"), err);
  // The script looks for the status file before it uses an answer, so this one is written last.
  writeFile(answers / (subcommand + ".status"), std::to_string(status));
}

std::vector<GoCall> FakeGo::calls() const {
  std::vector<GoCall> calls;
  auto log = dir_.path() / "log";
  // Numbers start at 0 without gaps, so the first missing directory ends the log.
  for (int n = 0; fs::exists(log / std::to_string(n)); ++n) {
    auto call = log / std::to_string(n);
    std::string dir = readFile(call / "dir");
    if (!dir.empty() && dir.back() == '\n') dir.pop_back();
    calls.push_back({splitNul(readFile(call / "args")), dir, splitNul(readFile(call / "env"))});
  }
  return calls;
}

}  // namespace quarn::tools::testing
