/*
 * Parses the sources one by one into a map keyed by package name, then moves its packages out in
 * key order.
 */
#include "gosource/parsedir.hpp"

#include <map>

#include "gosource/parser.hpp"
#include "gosource/path.hpp"

namespace gosource {

errors::Result<std::vector<Package>> ParseFiles(const std::string& dir,
                                                const std::vector<std::string>& names,
                                                std::vector<std::string> sources) {
  std::map<std::string, Package, std::less<>> byName;
  for (size_t i = 0; i < names.size(); ++i) {
    auto file = parseFile(JoinPath(dir, names[i]), std::move(sources[i]));
    if (!file.ok()) return file.error();
    std::string packageName(file->packageName.name);
    Package& pkg = byName[packageName];
    // The lookup above needs the name intact, so it is moved only afterwards.
    pkg.name = std::move(packageName);
    pkg.files.push_back(std::move(*file));
  }
  std::vector<Package> out;
  out.reserve(byName.size());
  // Files of packages b, a, b yield a, then b with two files in input order.
  for (auto& [name, pkg] : byName) out.push_back(std::move(pkg));
  return out;
}

}  // namespace gosource
