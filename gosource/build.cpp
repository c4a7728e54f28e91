/*
 * Turns the host's platform, environment and toolchain into a set of build tags and judges single
 * Go files against it. File selection goes from cheap to costly: the name is checked first, then
 * the header is scanned, then its constraint lines are evaluated, and last the package name and
 * the cgo import are weighed. File-name suffixes and plain tags are both settled by the same tag
 * test, so they agree on which systems imply others.
 */
#include "gosource/build.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gosource/internal/build_header.hpp"

namespace gosource {
namespace {

// The names the go command knows as file-name suffixes; a suffix outside these lists is part
// of an ordinary file name.
constexpr std::array<std::string_view, 17> kKnownOS = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",    "illumos", "ios", "js",
    "linux", "nacl",    "netbsd", "openbsd",   "plan9",   "solaris", "windows", "zos"};
// Systems on which the tag "unix" holds. "plan9" and "js" are known suffixes but are absent here.
constexpr std::array<std::string_view, 12> kUnixOS = {"aix",     "android", "darwin",  "dragonfly",
                                                      "freebsd", "hurd",    "illumos", "ios",
                                                      "linux",   "netbsd",  "openbsd", "solaris"};
constexpr std::array<std::string_view, 24> kKnownArch = {
    "386",     "amd64",  "amd64p32", "arm",      "armbe",     "arm64",       "arm64be", "loong64",
    "mips",    "mipsle", "mips64",   "mips64le", "mips64p32", "mips64p32le", "ppc",     "ppc64",
    "ppc64le", "riscv",  "riscv64",  "s390",     "s390x",     "sparc",       "sparc64", "wasm"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Android comes before Linux because its compilers define `__linux__` as well. "unknown" is not a
// known suffix, so on such a host files with a system suffix are left out by default.
constexpr std::string_view hostOS() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__NetBSD__)
  return "netbsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#elif defined(__DragonFly__)
  return "dragonfly";
#elif defined(_WIN32)
  return "windows";
#else
  return "unknown";
#endif
}

// The little-endian PowerPC test must precede the plain one, which holds for both byte orders. A
// 32-bit RISC-V host fails the width test and ends as "unknown".
constexpr std::string_view hostArch() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "ppc64le";
#elif defined(__powerpc64__)
  return "ppc64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch64)
  return "loong64";
#else
  return "unknown";
#endif
}

// A file that cannot be opened gives an empty string, which lets the version lookup fall through
// to its next source.
std::string readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The minor release number N of a toolchain "go1.N[.P]" or of its goversion source
// ("const Version = N"); 0 when unknown.
int goMinorVersion(std::string_view goroot) {
  std::string root(goroot);
  std::string version = readSmallFile(root + "/VERSION");
  // `atoi` stops at the first non-digit: "go1.22.3" read from offset 4 gives 22.
  if (version.starts_with("go1.")) return std::atoi(version.c_str() + 4);
  std::string source = readSmallFile(root + "/src/internal/goversion/goversion.go");
  size_t at = source.find("const Version = ");
  // 16 is the length of the searched text, so reading starts at the number.
  return at == std::string::npos ? 0 : std::atoi(source.c_str() + at + 16);
}

}  // namespace

BuildContext HostBuildContext(std::string_view goroot) {
  BuildContext ctx;
  ctx.goos = std::string(hostOS());
  ctx.goarch = std::string(hostArch());
  const char* cgo = std::getenv("CGO_ENABLED");
  // Only the exact value "0" disables cgo; an unset or empty variable leaves it on.
  ctx.cgo = !(cgo && std::string_view(cgo) == "0");
  // The register-based calling convention is the toolchain's default experiment on these
  // architectures, and the go command turns default experiments into tool tags.
  if (ctx.goarch == "amd64" || ctx.goarch == "arm64" || ctx.goarch == "ppc64" ||
      ctx.goarch == "ppc64le" || ctx.goarch == "riscv64") {
    ctx.toolTags = {"goexperiment.regabiwrappers", "goexperiment.regabiargs"};
  }
  // With an unknown version (0) the loop adds nothing, so a file that requires "go1.18" is then
  // not selected.
  for (int minor = 1, last = goMinorVersion(goroot); minor <= last; ++minor) {
    ctx.releaseTags.push_back("go1." + std::to_string(minor));
  }
  return ctx;
}

bool MatchTag(const BuildContext& ctx, std::string_view tag) {
  // The flag alone decides "cgo"; an entry of that name in the tag lists has no effect.
  if (tag == "cgo") return ctx.cgo;
  if (tag == ctx.goos || tag == ctx.goarch || tag == ctx.compiler) return true;
  // The implication runs one way: an android build accepts "linux", but a linux build does not
  // accept "android".
  if ((ctx.goos == "android" && tag == "linux") || (ctx.goos == "illumos" && tag == "solaris") ||
      (ctx.goos == "ios" && tag == "darwin")) {
    return true;
  }
  if (tag == "unix") return contains(kUnixOS, ctx.goos);
  return contains(ctx.buildTags, tag) || contains(ctx.toolTags, tag) ||
         contains(ctx.releaseTags, tag);
}

bool MatchFileName(const BuildContext& ctx, std::string_view filename) {
  // The name is cut at its first dot, not at the extension: "a_linux.pb.go" keeps its suffix,
  // while "a.pb_linux.go" has none.
  std::string_view name = filename.substr(0, filename.find('.'));
  size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return true;
  // Only the parts after the first "_" can be suffixes: "linux.go" names no system.
  std::vector<std::string_view> parts;
  for (std::string_view rest = name.substr(underscore + 1);;) {
    size_t next = rest.find('_');
    parts.push_back(rest.substr(0, next));
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next + 1);
  }
  // The loop above always adds at least one part, so `back` is valid. Dropping "test" can empty
  // the list, as for "x_test.go", hence the checks on `n` below.
  if (parts.back() == "test") parts.pop_back();
  size_t n = parts.size();
  // The pair counts only in the order system, architecture. For "x_amd64_linux.go" this test fails
  // and the next one looks at "linux" alone.
  if (n >= 2 && contains(kKnownOS, parts[n - 2]) && contains(kKnownArch, parts[n - 1])) {
    return MatchTag(ctx, parts[n - 2]) && MatchTag(ctx, parts[n - 1]);
  }
  // Only the last part matters here: "x_linux_util.go" is an ordinary name and matches every
  // system.
  if (n >= 1 && (contains(kKnownOS, parts[n - 1]) || contains(kKnownArch, parts[n - 1]))) {
    return MatchTag(ctx, parts[n - 1]);
  }
  return true;
}

bool IsCandidateFileName(std::string_view filename) {
  return filename.ends_with(".go") && !filename.ends_with("_test.go") &&
         !filename.starts_with("_") && !filename.starts_with(".");
}

errors::Result<FileSelection> SelectFile(const BuildContext& ctx, std::string_view filename,
                                         std::string_view content) {
  FileSelection out;
  // A file excluded by its name is a plain "not selected" with an empty header; its content is
  // never scanned, so a malformed constraint in it raises no error.
  if (!IsCandidateFileName(filename) || !MatchFileName(ctx, filename)) return out;
  auto scan = detail::ScanHeader(filename, content);
  if (!scan.ok()) return scan.error();
  // Only the header is moved out of the scan; its constraint fields are still read below.
  out.header = std::move(scan->header);

  bool build = true;
  if (!scan->goBuild.empty()) {
    auto match = MatchConstraintLine(ctx, scan->goBuild);
    if (!match.ok()) return errors::Wrap(match.error(), "parsing //go:build line");
    build = *match;
  } else {
    // Every "+build" line must hold; malformed ones are ignored, as the go command does.
    std::string_view rest = scan->plusBuildBlock;
    while (!rest.empty()) {
      size_t nl = rest.find('\n');
      std::string_view line = detail::TrimSpace(rest.substr(0, nl));
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
      if (!detail::IsPlusBuildLine(line)) continue;
      auto match = MatchConstraintLine(ctx, line);
      // `build` can only go from true to false, so one failing line excludes the file whatever the
      // others say.
      if (match.ok() && !*match) build = false;
    }
  }
  out.selected =
      build && out.header.packageName != "documentation" && !(out.header.importsC && !ctx.cgo);
  return out;
}

}  // namespace gosource
