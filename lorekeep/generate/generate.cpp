#include "lorekeep/generate/generate.hpp"

#include "gosource/path.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/packages.hpp"

namespace lorekeep::generate {

// Packages are located, parsed and documented one at a time, so that only one package's
// sources and syntax trees are held at once. The outcome is that of locating every package
// first, then parsing them all, then taking the documentation path by path: an import error
// wins over a parse error, which wins over a missing symbol; of several errors of a kind the
// first in path order is reported.
errors::Result<DocMap> generate(const Options& options, const std::vector<std::string>& paths) {
  std::vector<std::string> cleaned, packageOf;
  cleaned.reserve(paths.size());
  packageOf.reserve(paths.size());
  for (const std::string& path : paths) {
    cleaned.push_back(gosource::CleanPath(path));
    packageOf.push_back(splitGopath(cleaned.back()).first);
  }
  const gosource::LocateContext ctx = locateContext(options);
  const std::vector<std::string> dirs = collectGoDirs(options);

  DocMap out;
  size_t firstMissing = cleaned.size();
  errors::Error missing, parseError;
  for (const std::string& importPath : packagePaths(cleaned)) {
    auto located = importPackage(ctx, options, dirs, importPath);
    if (!located.ok()) return located.error();
    if (parseError) continue;  // the remaining packages are only checked for import errors
    std::vector<gosource::LocatedPackage> one;
    one.push_back(std::move(*located));
    auto parsed = parsePackages(std::move(one));
    if (!parsed.ok()) {
      parseError = parsed.error();
      continue;
    }
    for (size_t i = 0; i < firstMissing; ++i) {
      if (packageOf[i] != importPath) continue;
      auto docs = takeDocs(*parsed, {cleaned[i]});
      if (!docs.ok()) {
        firstMissing = i;
        missing = docs.error();
        break;
      }
      merge(out, std::move(*docs));
    }
  }
  if (parseError) return parseError;
  if (missing) return missing;
  return out;
}

errors::Error GenerateRegistry(std::ostream& w, std::string_view packageName,
                               const std::vector<std::string>& paths) {
  // Before any package is read: the name is refused whatever the packages hold.
  if (auto err = checkPackageName(packageName)) return err;
  auto docs = generate(initOptions(), paths);
  if (!docs.ok()) return docs.error();
  return format(w, packageName, *docs);
}

}  // namespace lorekeep::generate
