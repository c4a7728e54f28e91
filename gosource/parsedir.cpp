#include "gosource/parsedir.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

#include "gosource/locate.hpp"
#include "gosource/parser.hpp"
#include "gosource/path.hpp"

namespace gosource {

errors::Result<std::vector<Package>> ParseDir(
    const std::string& dir, const std::function<bool(std::string_view)>& include) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.ends_with(".go") && !it->is_directory(ec) && include(name)) {
      names.push_back(std::move(name));
    }
  }
  if (ec) return errors::Error::System(ec, "cannot read directory " + dir + ": " + ec.message());
  std::sort(names.begin(), names.end());

  std::map<std::string, Package, std::less<>> byName;
  for (const std::string& name : names) {
    std::string path = JoinPath(dir, name);
    auto source = ReadFile(path);
    if (!source.ok()) return source.error();
    auto file = parseFile(std::move(path), std::move(*source));
    if (!file.ok()) return file.error();
    std::string packageName(file->packageName.name);
    Package& pkg = byName[packageName];
    pkg.name = std::move(packageName);
    pkg.files.push_back(std::move(*file));
  }
  std::vector<Package> out;
  out.reserve(byName.size());
  for (auto& [name, pkg] : byName) out.push_back(std::move(pkg));
  return out;
}

}  // namespace gosource
