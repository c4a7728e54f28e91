// The pieces of the Go module that runs one function: how a function text names its package,
// the cache directory name, the module file and the generated main file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

// The import path of the framework, written into generated main files and fetched with go get.
std::string_view frameworkModulePath();

struct FunctionName {
  std::string pkg;     // import path; empty for a function of the main package
  std::string member;  // the function, or type and method, within the package: Sum, Buffer.Len
  // What the main file calls unless the package's sources tell better: the member qualified by
  // `packageAlias`, or alone without a package.
  std::string expression;
};

// Splits "some/lib/mathx.Sum" into "some/lib/mathx", "Sum" and "target.Sum". Fails with "function
// cannot be identified" unless the text is an import path of valid elements, a "/" and
// dot-separated ASCII Go identifiers (or those identifiers alone), and for a text whose last
// element has no dot but which has more than one element before it. Whatever passes is safe to
// paste into Go source.
errors::Result<FunctionName> splitFunction(std::string_view function);

// Whether `importPath` names a standard-library package: the go command tells them by a first
// path element without a dot. Such a package belongs to no module, so there is nothing to get.
bool isStandardPackage(std::string_view importPath);

// The cache directory name of `function`: its 128-bit FNV-1 hash, URL-safe base64, 24
// characters. Encoding into memory cannot fail, so there is no error to return.
std::string functionHash(std::string_view function);

// The directory name of `function` run inside the working module of `gomod` (its go.mod file),
// or outside any: one directory per function and module, since modules resolve packages each
// their own way and a broken go.mod of one must not fail the runs of another.
std::string functionDirectoryName(std::string_view function,
                                  const std::optional<std::string>& gomod);

// The cache root: `configured`, else .quarn in the home directory; absolute, because the
// function directory is used again after the working directory has changed into it.
std::filesystem::path cacheRoot(std::string_view configured);

// The program file's name, which names the program's root and so the prefix of its environment
// variables: the function text after its last "/" in kebab case (strings.ToUpper gives
// strings-to-upper, read from STRINGS_TO_UPPER_... variables).
std::string programFile(std::string_view function);

// The module path "go mod init" gets for the function directory named `hash`. The go command
// refuses "=" in module paths and reads a leading "-" as a flag, so the padding is dropped and
// a leading "-" gets a "_" in front; nothing else depends on the main module's path.
std::string moduleName(std::string_view hash);

// The nearest go.mod file at or above the absolute directory `wd`, walking lexical parents.
std::optional<std::string> findGomod(std::string_view wd);

// Copies the regular file `src` of at most `limit` bytes to `dst`. `dst` is replaced in one
// step once the copy is complete: readers see the old file or the new one, never a part.
[[nodiscard]] errors::Error copyFile(const std::string& dst, const std::string& src,
                                     std::size_t limit);

// Writes `content` to `path` in one step, as `copyFile` does.
[[nodiscard]] errors::Error writeFile(const std::string& path, std::string_view content);

// The name under which the main file imports the function's package, so that a package whose
// name differs from its last path element (a major-version suffix, say) needs no guessing.
inline constexpr std::string_view packageAlias = "target";

// Writes the main file that hands `expression` to the framework as the program the user knows
// as `usage`; `pkg` is imported as `packageAlias` unless empty. The file is gofmt-clean and put
// in place in one step as `copyFile` does.
[[nodiscard]] errors::Error printFile(const std::string& fn, std::string_view pkg,
                                      std::string_view expression, std::string_view usage);

}  // namespace quarn::tools::detail
