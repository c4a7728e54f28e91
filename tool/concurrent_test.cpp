// Several tool processes running one function at once, against a stand-in go command that
// behaves like the real one where runs can collide: "go mod init" refuses an existing go.mod,
// "go mod edit" and "go get" need a module declaration and rewrite go.mod, and "go build" needs
// a complete main file; the program it writes prints "ran". Each step takes a little time, so
// unguarded runs overlap.
#include <gtest/gtest.h>

#include <sstream>

#include "tool/internal/child.hpp"
#include "tool/internal/testsupport.hpp"

namespace quarn::tools {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Texts = std::vector<std::string>;

const char* const strictGo = R"sh(#!/bin/sh
fail() { echo "go: $*" >&2; exit 1; }
case "$1" in
mod)
  if [ "$2" = edit ]; then
    grep -q '^module ' go.mod || fail "no module declaration in go.mod"
    sleep 0.02
    r=${3#-replace=}
    { cat go.mod; printf 'replace %s => %s\n' "${r%%=*}" "${r#*=}"; } > go.mod.$$
    mv go.mod.$$ go.mod
    exit 0
  fi
  [ -e go.mod ] && fail "go.mod already exists"
  printf 'module ' > go.mod
  sleep 0.02
  printf '%s\n' "$3" >> go.mod ;;
get)
  grep -q '^module ' go.mod || fail "no module declaration in go.mod"
  sleep 0.02
  # The real command replaces go.mod under a lock of its own; a rename does the same here.
  { cat go.mod; printf 'require %s v1.0.0\n' "$2"; } > go.mod.$$
  mv go.mod.$$ go.mod ;;
build)
  grep -q '^module ' go.mod || fail "no module declaration in go.mod"
  for f in *.go; do [ "$(tr -d '\n' < "$f" | tail -c 1)" = "}" ] || fail "$f: unexpected EOF"; done
  mkdir -p "$(dirname "$3")"
  printf '#!/bin/sh\necho ran\n' > "$3.$$"
  chmod +x "$3.$$"
  mv "$3.$$" "$3" ;;
esac
)sh";

// Starts `count` tools at once with the same arguments; prints each one's output and status,
// collected in files of the directory given third (tests running side by side have their own).
const char* const together = R"sh(
tool=$1; count=$2; logs=$3; shift 3
i=0
while [ $i -lt $count ]; do
  "$tool" "$@" > "$logs/out.$i" 2>&1 &
  eval "pid$i=$!"
  i=$((i + 1))
done
i=0
while [ $i -lt $count ]; do
  eval "wait \$pid$i"
  echo "run $i: status $? $(cat "$logs/out.$i")"
  i=$((i + 1))
done
)sh";

class ConcurrentRuns : public ::testing::Test {
 protected:
  ConcurrentRuns() {
    writeFile(tmp.path() / "bin" / "go", strictGo);
    fs::permissions(tmp.path() / "bin" / "go", fs::perms::owner_all);
    fs::create_directories(tmp.path() / "work");
  }

  // The report of `count` simultaneous runs of the tool with `args`.
  std::string runTogether(int count, const Texts& args) {
    Texts shellArgs{"-c", together, "sh", QUARN_TOOL, std::to_string(count), tmp.path().string()};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    const char* path = std::getenv("PATH");
    Texts env{"HOME=" + (tmp.path() / "home").string(),
              "PATH=" + (tmp.path() / "bin").string() + ":" + (path ? path : "")};
    std::ostringstream out, err;
    auto e = detail::execc(nullptr, out, err, "sh", shellArgs, env);
    EXPECT_FALSE(e) << e.message() << err.str();
    return out.str();
  }

  static std::string allRan(int count) {
    std::string report;
    for (int i = 0; i < count; ++i) report += "run " + std::to_string(i) + ": status 0 ran\n";
    return report;
  }

  TempDir tmp;
};

TEST_F(ConcurrentRuns, EightColdRunsOfOneFunctionAllSucceed) {
  const fs::path root = tmp.path() / "cache";
  struct Case {
    const char* name;
    Texts options;
  } cases[] = {
      {"cached", {}},
      {"no cache", {"--no-cache"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(root);
    Texts args = c.options;
    for (const char* a : {"--cache-dir", root.c_str(), "example.com/lib/shout.Shout"}) {
      args.push_back(a);
    }
    EXPECT_EQ(runTogether(8, args), allRan(8)) << c.name;
    if (c.options == Texts{"--no-cache"}) {
      // Every throw-away directory went after its own successful run, and only its own.
      EXPECT_TRUE(fs::is_empty(root / "tmp")) << c.name;
    }
  }
}

// A purge waits until no run uses the directory, and runs wait for the purge: none finds its
// program gone.
TEST_F(ConcurrentRuns, PurgesAmongRunsRemoveNothingInUse) {
  const fs::path root = tmp.path() / "cache";
  Texts args{"--cache-dir", root.string(), "example.com/lib/shout.Shout"};
  EXPECT_EQ(runTogether(1, args), allRan(1));
  // Every third run purges.
  const char* const mixed = R"sh(
tool=$1; logs=$2; shift 2
for i in 0 1 2 3 4 5 6 7 8; do
  if [ $((i % 3)) -eq 0 ]; then "$tool" --purge-cache "$@" > "$logs/out.$i" 2>&1 &
  else "$tool" "$@" > "$logs/out.$i" 2>&1 &
  fi
  eval "pid$i=$!"
done
for i in 0 1 2 3 4 5 6 7 8; do
  eval "wait \$pid$i"
  echo "run $i: status $? $(cat "$logs/out.$i")"
done
)sh";
  Texts shellArgs{"-c", mixed, "sh", QUARN_TOOL, tmp.path().string()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  const char* path = std::getenv("PATH");
  Texts env{"HOME=" + (tmp.path() / "home").string(),
            "PATH=" + (tmp.path() / "bin").string() + ":" + (path ? path : "")};
  std::ostringstream out, err;
  ASSERT_FALSE(detail::execc(nullptr, out, err, "sh", shellArgs, env)) << err.str();
  EXPECT_EQ(out.str(), allRan(9));
}

TEST_F(ConcurrentRuns, AMainFileCutShortIsNeverLeftForLaterRuns) {
  // A kill between writing and renaming leaves at most a temporary file, which go run ignores.
  const fs::path root = tmp.path() / "cache";
  Texts args{"--cache-dir", root.string(), "example.com/lib/shout.Shout"};
  EXPECT_EQ(runTogether(1, args), allRan(1));
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  }
}

}  // namespace
}  // namespace quarn::tools
