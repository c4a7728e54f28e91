#include "lorekeep/generate/generate.hpp"

#include "gosource/path.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/packages.hpp"

namespace lorekeep::generate {

// Packages are parsed and documented one at a time, so that only one package's syntax trees
// are held at once. The outcome is that of parsing every package first and then taking the
// documentation path by path: a parse error wins over a missing symbol, and of several missing
// symbols the first in path order is reported.
errors::Result<DocMap> generate(const Options& options, const std::vector<std::string>& paths) {
  std::vector<std::string> cleaned, packageOf;
  cleaned.reserve(paths.size());
  packageOf.reserve(paths.size());
  for (const std::string& path : paths) {
    cleaned.push_back(gosource::CleanPath(path));
    packageOf.push_back(splitGopath(cleaned.back()).first);
  }
  auto located = importPackages(options, collectGoDirs(options), packagePaths(cleaned));
  if (!located.ok()) return located.error();

  DocMap out;
  size_t firstMissing = cleaned.size();
  errors::Error missing;
  for (gosource::LocatedPackage& pkg : *located) {
    const std::string importPath = pkg.importPath;
    std::vector<gosource::LocatedPackage> one;
    one.push_back(std::move(pkg));
    auto parsed = parsePackages(std::move(one));
    if (!parsed.ok()) return parsed.error();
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
  if (missing) return missing;
  return out;
}

errors::Error GenerateRegistry(std::ostream& w, std::string_view packageName,
                               const std::vector<std::string>& paths) {
  auto docs = generate(initOptions(), paths);
  if (!docs.ok()) return docs.error();
  return format(w, packageName, *docs);
}

}  // namespace lorekeep::generate
