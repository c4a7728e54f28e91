// Completion of exec's arguments: the function's import path and name, read with the tool's own
// Go locator and parser, then the function's own arguments, answered by its built program when
// the cache has one. A completion never builds anything nor starts the go command.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gosource/doc.hpp"
#include "gosource/locate.hpp"
#include "lorekeep/generate/docs.hpp"
#include "lorekeep/generate/options.hpp"
#include "lorekeep/generate/packages.hpp"
#include "quarn/casing.hpp"
#include "tool/internal/child.hpp"
#include "tool/internal/module.hpp"
#include "tool/internal/workdir.hpp"
#include "tool/tools.hpp"

namespace quarn::tools {

namespace {

namespace fs = std::filesystem;

// Bounds on what one directory or one answer may hold.
constexpr std::size_t maxEntries = 4096;
constexpr std::size_t maxAnswer = 1 << 20;

bool isExported(std::string_view name) {
  return !name.empty() && std::isupper(static_cast<unsigned char>(name.front()));
}

// Directories the go command never takes a package from, or that no other package imports.
bool skipped(std::string_view name) {
  return name.empty() || name.front() == '.' || name.front() == '_' || name == "testdata" ||
         name == "vendor" || name == "internal";
}

struct Listing {
  bool hasPackage = false;  // a Go file that is no test
  bool hasChildren = false;
};

// What a directory holds, read once and bounded.
Listing listing(const std::string& dir, bool standard) {
  Listing l;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return l;
  std::size_t seen = 0;
  while (dirent* e = ::readdir(d)) {
    if (++seen > maxEntries || (l.hasPackage && l.hasChildren)) break;
    std::string_view name = e->d_name;
    if (name.ends_with(".go") && !name.ends_with("_test.go")) {
      l.hasPackage = true;
    } else if (!skipped(name) && (!standard || name != "cmd") && e->d_type == DT_DIR) {
      l.hasChildren = true;
    }
  }
  ::closedir(d);
  return l;
}

std::vector<std::string> subdirectories(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    if (names.size() >= maxEntries) break;
    std::string_view name = e->d_name;
    if (skipped(name)) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat info {};
      isDir = ::stat((dir + "/" + std::string(name)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (isDir) names.emplace_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A tree of packages rooted at an import path (empty for the standard library).
struct Root {
  std::string path;
  std::string dir;
  bool standard = false;
};

std::vector<Root> roots(const lorekeep::generate::Options& options) {
  std::vector<Root> all;
  if (!options.goroot.empty()) all.push_back({"", options.goroot + "/src", true});
  if (options.modules) {
    for (const auto& [key, dir] : *options.modules) {
      all.push_back({key.substr(0, key.find('@')), dir, false});
    }
  }
  return all;
}

void offerDirectory(Completion& out, const std::string& path, const std::string& dir,
                    bool standard) {
  Listing l = listing(dir, standard);
  if (l.hasPackage) out.candidates.push_back({path + ".", ""});
  if (l.hasChildren) out.candidates.push_back({path + "/", ""});
}

// Import paths one element at a time, as file names are completed: "net/h" gives "net/http."
// (a package: its functions follow the dot) and "net/http/" (packages below it).
void completePackages(Completion& out, const std::vector<Root>& all, const std::string& word) {
  auto slash = word.rfind('/');
  std::string head = slash == std::string::npos ? "" : word.substr(0, slash + 1);
  std::string part = word.substr(head.size());
  for (const Root& root : all) {
    if (root.standard) {
      // A first element with a dot is a module's; cmd is the toolchain's own.
      std::string_view first = std::string_view(word).substr(0, word.find('/'));
      if (first.find('.') != std::string_view::npos) continue;
      if (head.starts_with("cmd/")) continue;
      for (const std::string& name : subdirectories(root.dir + "/" + head)) {
        if (!name.starts_with(part) || (head.empty() && name == "cmd")) continue;
        offerDirectory(out, head + name, root.dir + "/" + head + name, true);
      }
      continue;
    }
    const std::string& module = root.path;
    if (word.starts_with(module + "/")) {
      std::string inside = head.substr(module.size());  // "/" or "/a/b/"
      for (const std::string& name : subdirectories(root.dir + inside)) {
        if (name.starts_with(part)) {
          offerDirectory(out, head + name, root.dir + inside + name, false);
        }
      }
    } else if (module.starts_with(word) && module.starts_with(head)) {
      // The module path's next element after what is typed.
      auto end = module.find('/', head.size());
      if (end == std::string::npos) {
        offerDirectory(out, module, root.dir, false);
      } else {
        out.candidates.push_back({module.substr(0, end + 1), ""});
      }
    }
  }
}

// The exported functions of `pkg`, and its types with exported methods, or one type's methods.
void completeMembers(Completion& out, const lorekeep::generate::Options& options,
                     const std::string& pkg, const std::string& member) {
  auto located = gosource::Locate(lorekeep::generate::locateContext(options), pkg, options.wd);
  if (!located.ok()) return;
  std::vector<gosource::LocatedPackage> one;
  one.push_back(std::move(located).value());
  auto parsed = lorekeep::generate::parsePackages(std::move(one));
  if (!parsed.ok()) return;
  auto packages = parsed->find(pkg);
  if (packages == parsed->end() || packages->second.empty()) return;
  const gosource::Package* p = &packages->second.front();
  for (const auto& candidate : packages->second) {
    if (!candidate.name.ends_with("_test")) p = &candidate;
  }
  gosource::DocPackage view = lorekeep::generate::docView(*p, pkg);
  auto dot = member.find('.');
  auto addFunc = [&](const gosource::DocFunc& f, const std::string& prefix) {
    if (isExported(f.name) && f.decl != nullptr && f.decl->typeParams.empty()) {
      out.candidates.push_back({prefix + std::string(f.name), f.doc});
    }
  };
  if (dot == std::string::npos) {
    for (const auto& f : view.funcs) addFunc(f, pkg + ".");
    for (const auto& t : view.types) {
      for (const auto& f : t.funcs) addFunc(f, pkg + ".");
      bool generic = t.spec != nullptr && !t.spec->typeParams.empty();
      if (!isExported(t.name) || generic) continue;
      if (std::any_of(t.methods.begin(), t.methods.end(),
                      [](const gosource::DocFunc& m) { return isExported(m.name); })) {
        out.candidates.push_back({pkg + "." + std::string(t.name) + ".", t.doc});
      }
    }
    return;
  }
  std::string typeName = member.substr(0, dot);
  for (const auto& t : view.types) {
    if (t.name != typeName) continue;
    if (t.spec != nullptr && !t.spec->typeParams.empty()) return;
    for (const auto& m : t.methods) addFunc(m, pkg + "." + typeName + ".");
  }
}

// The cache's program of `function`, where exec builds it; empty when there is none yet.
std::string builtProgram(const CompletionRequest& r, const std::string& function) {
  std::string root;
  for (const auto& [name, value] : r.options) {
    if (name == "cache-dir") root = value;
  }
  auto wd = detail::currentDirectory();
  if (!wd.ok()) return "";
  std::string hash = detail::functionDirectoryName(function, detail::findGomod(*wd));
  std::string program =
      (detail::cacheRoot(root) / hash / "bin" / detail::programFile(function)).string();
  return ::access(program.c_str(), X_OK) == 0 ? program : "";
}

// Asks the built program of the function for the completion of its own arguments.
Completion completeArguments(const CompletionRequest& r) {
  if (!detail::splitFunction(r.positional.front()).ok()) return {};
  std::string program = builtProgram(r, r.positional.front());
  if (program.empty()) return {};
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), r.positional.begin() + 1, r.positional.end());
  argv.push_back(r.word);
  std::ostringstream out, err;
  std::vector<std::string> env{"quarngenerate=complete"};
  if (detail::execProgram(nullptr, out, err, argv, env)) return {};
  std::string text = out.str().substr(0, maxAnswer);
  Completion answer;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || !lines.back().starts_with(':')) return {};
  std::string directive = " " + lines.back().substr(1) + " ";
  answer.files = directive.find(" files ") != std::string::npos;
  answer.noSpace = directive.find(" nospace ") != std::string::npos;
  lines.pop_back();
  for (const std::string& line : lines) {
    auto tab = line.find('\t');
    answer.candidates.push_back(
        {line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return answer;
}

}  // namespace

Completion CompleteExec(const CompletionRequest& r) {
  if (!r.positional.empty()) return completeArguments(r);
  Completion out;
  const std::string& word = r.word;
  auto options = lorekeep::generate::initOptions();
  auto slash = word.rfind('/');
  auto dot = word.find('.', slash == std::string::npos ? 0 : slash + 1);
  bool member = dot != std::string::npos;
  // A host name's dots are no member's: "example.com/x" has its package after a "/".
  if (member && slash == std::string::npos && word.find('/') == std::string::npos) {
    bool isModuleHead = false;
    if (options.modules) {
      for (const auto& [key, dir] : *options.modules) {
        if (key.starts_with(word.substr(0, dot + 1))) isModuleHead = true;
      }
    }
    member = !isModuleHead;
  }
  if (member) {
    completeMembers(out, options, word.substr(0, dot), word.substr(dot + 1));
  } else {
    completePackages(out, roots(options), word);
  }
  std::erase_if(out.candidates, [&](const Candidate& c) { return !c.value.starts_with(word); });
  out.noSpace = std::any_of(out.candidates.begin(), out.candidates.end(), [](const Candidate& c) {
    return c.value.ends_with('.') || c.value.ends_with('/');
  });
  return out;
}

}  // namespace quarn::tools
