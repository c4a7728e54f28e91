#include "lorekeep/generate/generate.hpp"

#include "gosource/path.hpp"
#include "lorekeep/generate/format.hpp"
#include "lorekeep/generate/packages.hpp"

namespace lorekeep::generate {

errors::Result<DocMap> generate(const Options& options, const std::vector<std::string>& paths) {
  std::vector<std::string> cleaned;
  cleaned.reserve(paths.size());
  for (const std::string& path : paths) cleaned.push_back(gosource::CleanPath(path));
  auto located = importPackages(options, collectGoDirs(options), packagePaths(cleaned));
  if (!located.ok()) return located.error();
  auto parsed = parsePackages(*located);
  if (!parsed.ok()) return parsed.error();
  return takeDocs(*parsed, cleaned);
}

errors::Error GenerateRegistry(std::ostream& w, std::string_view packageName,
                               const std::vector<std::string>& paths) {
  auto docs = generate(initOptions(), paths);
  if (!docs.ok()) return docs.error();
  return format(w, packageName, *docs);
}

}  // namespace lorekeep::generate
