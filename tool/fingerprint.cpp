/*
 * Records what a Go build depends on as lines of text, and later tells whether that text still
 * describes the system. The add methods append records to the shared text_: build variables,
 * hashes of file contents and the status of files. holds takes such a text, computes its records
 * again and compares them. Recording and checking share the same line helpers, so a change to a
 * record's format makes texts written before it stop holding. The functions at the end pick
 * directories, the toolchain's root and archive paths out of go list output and cgo flags.
 */
#include "tool/internal/fingerprint.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "tool/internal/cache.hpp"
#include "tool/internal/hash.hpp"
#include "tool/internal/system.hpp"

namespace quarn::tools::detail {

namespace {

// A path is the rest of its line: names with tabs or line breaks would be ambiguous, and such a
// file only makes the fingerprint never hold.
bool recordable(std::string_view path) {
  return path.find_first_of("\t\n") == std::string_view::npos;
}

bool changesBuilds(std::string_view entry) {
  // An entry without '=' counts as a name as a whole. The test goes by prefix, so GOFLAGS=-tags=x
  // is kept, and so is every other name that starts with GO.
  auto name = entry.substr(0, entry.find('='));
  return name.starts_with("GO") || name.starts_with("CGO_") || name == "CC" || name == "CXX";
}

std::string statLine(const std::string& path) {
  struct stat info {};
  // Absence is a record too: a path recorded as missing holds while it stays missing and fails
  // once something appears there.
  if (::stat(path.c_str(), &info) != 0) return "stat\t" + path + "\tmissing\n";
#ifdef __APPLE__
  const struct timespec& modified = info.st_mtimespec;
#else
  const struct timespec& modified = info.st_mtim;
#endif
  // The inode tells apart a file replaced by another of the same size and time.
  return "stat\t" + path + "\t" + std::to_string(info.st_size) + " " +
         std::to_string(modified.tv_sec) + "." + std::to_string(modified.tv_nsec) + " " +
         std::to_string(info.st_ino) + "\n";
}

std::string contentLine(const std::string& path) {
  // Module files and generated sources are small; the limit only bounds a planted one.
  auto content = readRegularFile(path, 256 << 20);
  return "content\t" + path + "\t" + (content.ok() ? base64Url(fnv1Hash128(*content)) : "missing") +
         "\n";
}

std::string environmentLines(const std::vector<std::string>& environment) {
  std::vector<std::string> kept;
  for (const auto& entry : environment) {
    if (changesBuilds(entry) && entry.find('\n') == std::string::npos) kept.push_back(entry);
  }
  // Sorted, so the order of the environment makes no difference to the comparison in holds.
  std::sort(kept.begin(), kept.end());
  std::string lines;
  for (const auto& entry : kept) lines += "env\t" + entry + "\n";
  return lines;
}

}  // namespace

void Fingerprint::addEnvironment() { text_ += environmentLines(processEnvironment()); }

void Fingerprint::addContent(const std::string& path) {
  text_ += recordable(path) ? contentLine(path) : "unrecordable\n";
}

void Fingerprint::addStat(const std::string& path) {
  text_ += recordable(path) ? statLine(path) : "unrecordable\n";
}

void Fingerprint::addDirectory(const std::string& dir) {
  // The directory's own record comes first and stays the only one if it cannot be opened. Its
  // modification time is what shows an added file, which has no record of its own. Subdirectories
  // get a status line but are not descended into.
  addStat(dir);
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(handle);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) addStat(dir + "/" + name);
}

bool Fingerprint::holds(std::string_view text) {
  // Each record ends in a line break, so a text cut within a line fails here, and the search for
  // '\n' in the loop always finds one.
  if (text.empty() || !text.ends_with('\n')) return false;
  std::string envNow = environmentLines(processEnvironment());
  std::string envThen;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end + 1);
    text.remove_prefix(end + 1);
    auto tab = line.find('\t');
    std::string_view kind = line.substr(0, tab);
    if (kind == "env") {
      // Variables are collected and compared as a block at the end: checked line by line, one set
      // since the recording would go unnoticed.
      envThen += line;
      continue;
    }
    // The "unrecordable" marker has no tab and ends here, which is how such a path keeps the text
    // from holding.
    if (tab == std::string_view::npos) return false;
    auto second = line.find('\t', tab + 1);
    if (second == std::string_view::npos) return false;
    std::string path(line.substr(tab + 1, second - tab - 1));
    // An unknown kind yields an empty string, which no line equals, since each keeps its line
    // break.
    std::string now = kind == "stat" ? statLine(path) : kind == "content" ? contentLine(path) : "";
    if (now != line) return false;
  }
  return envThen == envNow;
}

std::vector<std::string> goListArguments() {
  // Every package of the build, the main one last: a line per package outside the toolchain,
  // and the toolchain's root after the main package.
  return {"-deps", "-f",
          "{{if not .Standard}}dir {{.Dir}}{{end}}"
          "{{if not .DepOnly}}{{\"\\n\"}}goroot {{context.GOROOT}}{{end}}",
          "."};
}

BuildInputs parseGoList(std::string_view goList, std::string_view mainDir) {
  BuildInputs inputs;
  std::set<std::string, std::less<>> seen;
  while (!goList.empty()) {
    auto end = goList.find('\n');
    std::string_view line = goList.substr(0, end);
    goList.remove_prefix(end == std::string_view::npos ? goList.size() : end + 1);
    if (line.starts_with("goroot ")) {
      inputs.goroot = line.substr(7);
    } else if (line.starts_with("dir ")) {
      auto dir = line.substr(4);
      // The main package's directory is left out, and a repeated directory is kept once, at its
      // first place in the listing.
      if (dir.empty() || dir == mainDir || !seen.emplace(dir).second) continue;
      inputs.directories.emplace_back(dir);
    }
  }
  return inputs;
}

std::vector<std::string> linkedArchives(std::string_view cgoFlags) {
  std::vector<std::string> archives;
  for (auto at = cgoFlags.find('"'); at != std::string_view::npos; at = cgoFlags.find('"', at)) {
    auto close = cgoFlags.find('"', at + 1);
    if (close == std::string_view::npos) break;
    std::string_view text = cgoFlags.substr(at + 1, close - at - 1);
    if (text.starts_with('/')) archives.emplace_back(text);
    // Resuming after the closing quote keeps it from being taken for the next opening one.
    at = close + 1;
  }
  return archives;
}

}  // namespace quarn::tools::detail
