#include <map>

#include "lorekeep/internal/entry.hpp"
#include "lorekeep/internal/registry.hpp"
#include "lorekeep/lorekeep.hpp"

namespace lorekeep {

namespace {

// A function-local static, so the map exists before the first registration whichever
// translation unit's initialiser runs first.
std::map<std::string, std::string, std::less<>>& registry() {
  static std::map<std::string, std::string, std::less<>> entries;
  return entries;
}

}  // namespace

void Register(std::string path, std::string value) {
  registry().insert_or_assign(std::move(path), std::move(value));
}

Registration::Registration(
    std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (auto [path, value] : entries) Register(std::string(path), std::string(value));
}

std::string Docs(std::string_view path) {
  return std::string(internal::splitDocs(internal::docs(path)).docs);
}

namespace internal {

std::string_view docs(std::string_view path) {
  auto it = registry().find(path);
  return it == registry().end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace internal

}  // namespace lorekeep
