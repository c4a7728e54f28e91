#include "tool/internal/module.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "lorekeep/generate/format.hpp"
#include "quarn/casing.hpp"
#include "tool/internal/cache.hpp"
#include "tool/internal/hash.hpp"
#include "tool/internal/system.hpp"

#ifndef QUARN_MODULE_PATH
#error "QUARN_MODULE_PATH must be defined by the build"
#endif

namespace quarn::tools::detail {

namespace {

constexpr auto npos = std::string_view::npos;

// "%s; %w": the context and the cause's message, the cause reachable.
errors::Error withCause(std::string context, const errors::Error& cause) {
  context += "; ";
  context += cause.message();
  return errors::Error::Caused(std::move(context), cause);
}

// Writes pieces to a descriptor until the first failure, which it keeps.
class StickyWriter {
 public:
  StickyWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  void write(std::string_view text) {
    while (error_.ok() && !text.empty()) {
      ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = pathError("write", path_, errno);
        return;
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  const errors::Error& error() const { return error_; }

 private:
  int fd_;
  std::string path_;
  errors::Error error_;
};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The characters the go command admits in an import path element: ASCII letters, digits and
// "-._~+". An element is not empty and neither starts nor ends with a dot.
bool isPathElement(std::string_view element) {
  if (element.empty() || element.front() == '.' || element.back() == '.') return false;
  return std::all_of(element.begin(), element.end(), [](char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || std::string_view("-._~+").find(c) != npos;
  });
}

bool isImportPath(std::string_view path) {
  // The go command would read a leading "-" as a flag; it admits none in a first element.
  if (path.starts_with('-')) return false;
  for (;;) {
    auto slash = path.find('/');
    if (!isPathElement(path.substr(0, slash))) return false;
    if (slash == npos) return true;
    path.remove_prefix(slash + 1);
  }
}

// An ASCII Go identifier: a letter or "_", then letters, digits and "_".
bool isIdentifier(std::string_view name) {
  if (name.empty() || isAsciiDigit(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; });
}

// Identifiers joined by single dots, such as mathx.Type.Method.
bool isQualifiedName(std::string_view name) {
  for (;;) {
    auto dot = name.find('.');
    if (!isIdentifier(name.substr(0, dot))) return false;
    if (dot == npos) return true;
    name.remove_prefix(dot + 1);
  }
}

// A file written under a temporary name beside its destination and renamed over it only when
// complete, so a reader (another tool process, or a later run after a kill) sees the old file
// or the new one, never a part. The temporary file is created exclusively under a random name
// (mode 0600), so nothing planted at a predictable name is written through, and a symbolic link
// at the destination is replaced, not followed. Its name does not end in ".go": the go command
// would take it for a source file of the module. Dropped without `commit`, it removes itself.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string path)
      : path_(std::move(path)), temporary_(path_ + ".XXXXXX.tmp") {
    fd_ = Fd(::mkostemps(temporary_.data(), 4, O_CLOEXEC));
    created_ = fd_.valid();
    if (!created_) openError_ = pathError("open", path_, errno);
    writer_ = StickyWriter(fd_.get(), path_);
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() {
    fd_.close();
    if (created_ && !committed_) ::unlink(temporary_.c_str());
  }

  // The error of creating the file; empty when it is open.
  const errors::Error& openError() const { return openError_; }
  StickyWriter& writer() { return writer_; }

  // Puts the written file in place, unless a write failed.
  [[nodiscard]] errors::Error commit() {
    if (writer_.error()) return writer_.error();
    if (::close(fd_.release()) != 0) return pathError("write", path_, errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return pathError("rename", path_, errno);
    committed_ = true;
    return {};
  }

 private:
  std::string path_;
  std::string temporary_;
  Fd fd_;
  StickyWriter writer_{-1, ""};
  errors::Error openError_;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace

std::string_view frameworkModulePath() { return QUARN_MODULE_PATH; }

errors::Result<FunctionName> splitFunction(std::string_view function) {
  auto slash = function.rfind('/');
  std::string_view prefix = slash == std::string_view::npos ? "" : function.substr(0, slash);
  std::string_view final = slash == std::string_view::npos ? function : function.substr(slash + 1);
  // Both parts end up in generated Go source: only texts that cannot change its meaning pass.
  if ((slash != std::string_view::npos && !isImportPath(prefix)) || !isQualifiedName(final)) {
    return errors::New("function cannot be identified");
  }
  auto dot = final.find('.');
  if (dot == std::string_view::npos) {
    if (prefix.find('/') != std::string_view::npos) {
      return errors::New("function cannot be identified");
    }
    return FunctionName{"", std::string(final), std::string(final)};
  }
  std::string pkg(prefix);
  if (!pkg.empty()) pkg += '/';
  pkg += final.substr(0, dot);
  std::string member(final.substr(dot + 1));
  std::string expression = std::string(packageAlias) + "." + member;
  return FunctionName{std::move(pkg), std::move(member), std::move(expression)};
}

bool isStandardPackage(std::string_view importPath) {
  auto first = importPath.substr(0, importPath.find('/'));
  return first.find('.') == std::string_view::npos;
}

std::string functionHash(std::string_view function) {
  auto hash = fnv1Hash128(function);
  return base64Url(hash);
}

std::string functionDirectoryName(std::string_view function,
                                  const std::optional<std::string>& gomod) {
  return gomod ? functionHash(std::string(function) + "\n" + *gomod) : functionHash(function);
}

std::filesystem::path cacheRoot(std::string_view configured) {
  std::filesystem::path root(configured);
  if (root.empty()) {
    const char* home = std::getenv("HOME");
    root = std::filesystem::path(home == nullptr ? "" : home) / ".quarn";
  }
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(root, ignored);
  return (absolute.empty() ? root : absolute).lexically_normal();
}

std::string programFile(std::string_view function) {
  auto slash = function.rfind('/');
  return quarn::detail::kebabCase(slash == std::string_view::npos ? function
                                                                  : function.substr(slash + 1));
}

std::string moduleName(std::string_view hash) {
  std::string name(hash.substr(0, hash.find_last_not_of('=') + 1));
  if (name.starts_with('-')) name.insert(0, 1, '_');
  return name;
}

std::optional<std::string> findGomod(std::string_view wd) {
  for (std::filesystem::path dir(wd);; dir = dir.parent_path()) {
    std::string candidate = (dir / "go.mod").string();
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return candidate;
    if (dir == dir.parent_path()) return std::nullopt;
  }
}

errors::Error copyFile(const std::string& dst, const std::string& src, std::size_t limit) {
  auto content = readRegularFile(src, limit);
  if (!content.ok()) {
    if (content.error().code()) return withCause("failed to open file: " + src, content.error());
    return withCause("failed to copy file " + src + " to " + dst, content.error());
  }
  ReplacementFile out(dst);
  if (out.openError()) return withCause("failed to create file: " + dst, out.openError());
  out.writer().write(*content);
  if (auto e = out.commit()) return withCause("failed to copy file " + src + " to " + dst, e);
  return {};
}

errors::Error writeFile(const std::string& path, std::string_view content) {
  ReplacementFile file(path);
  if (file.openError()) return file.openError();
  file.writer().write(content);
  return file.commit();
}

errors::Error printFile(const std::string& fn, std::string_view pkg, std::string_view expression,
                        std::string_view usage) {
  std::string text = "// Code generated by quarn exec. DO NOT EDIT.\n\npackage main\n\nimport (\n";
  if (!pkg.empty()) {
    text += "\t";
    text += packageAlias;
    text += " \"";
    text += pkg;
    text += "\"\n\n";
  }
  text += "\t\"";
  text += frameworkModulePath();
  text += "\"\n)\n\nfunc main() {\n\tquarn.RunFunction(";
  text += lorekeep::generate::quoteGo(usage);
  text += ", ";
  text += expression;
  text += ")\n}\n";
  return writeFile(fn, text);
}

}  // namespace quarn::tools::detail
