// Test helpers: real bash, zsh and fish asked to complete a command line through the script a
// program prints for them, as a user's shell would run it. Header only, for the tests of the
// framework's programs, of Go programs and of the tool.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::completion_test {

// A word in single quotes for sh.
inline std::string quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The standard output of `command` run by sh.
inline std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  return text;
}

inline bool have(std::string_view shell) {
  return std::system(("command -v " + std::string(shell) + " >/dev/null 2>&1").c_str()) == 0;
}

// The lines of `text`, each cut at its first tab (the shells' descriptions), as a set: shells
// order and repeat candidates their own way.
inline std::set<std::string> candidates(const std::string& text) {
  std::set<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line = line.substr(0, line.find('\t'));
    if (!line.empty()) lines.insert(line);
    start = end + 1;
  }
  return lines;
}

// Runs shells in `dir`, with `program` (a path) found on PATH under its own name, and its
// script of each shell written beside it.
class Shells {
 public:
  Shells(std::filesystem::path dir, const std::string& program) : dir_(std::move(dir)) {
    std::filesystem::path p(program);
    name_ = p.filename().string();
    path_ = "PATH=" + quote(p.parent_path().string()) + ":\"$PATH\"";
    for (const char* shell : {"bash", "zsh", "fish"}) {
      std::string script = output("quarngenerate=" + std::string(shell) + " " + quote(program));
      std::ofstream(dir_ / (std::string("script.") + shell)) << script;
    }
  }

  const std::string& name() const { return name_; }

  // `words` as typed, after the program's name; the cursor ends the last one.
  std::set<std::string> bash(const std::vector<std::string>& words) const {
    // Readline breaks words at "=" and ":" as well, and the completion reassembles them.
    std::vector<std::string> split{typed(quote(name_))};
    for (const std::string& w : words) {
      std::size_t start = 0;
      for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] != '=' && w[i] != ':') continue;
        if (i > start) split.push_back(w.substr(start, i - start));
        split.push_back(w.substr(i, 1));
        start = i + 1;
      }
      if (start < w.size() || start == 0) split.push_back(w.substr(start));
    }
    std::string line = typed(quote(name_));
    for (const std::string& w : words) line += " " + w;
    std::string array;
    for (const std::string& w : split) array += quote(w) + " ";
    std::string code =
        "source /usr/share/bash-completion/bash_completion 2>/dev/null; source script.bash; "
        "fn=$(complete -p " +
        quote(name_) + " | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p'); COMP_WORDS=(" + array +
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=" + quote(line) +
        "; COMP_POINT=${#COMP_LINE}; $fn; printf '%s\\n' \"${COMPREPLY[@]}\"";
    return candidates(run("bash --norc --noprofile -c " + quote(code)));
  }

  // Through the zsh script with the completion system's two entries it calls stood in for:
  // _describe prints the values it is handed, _files prints "<files>".
  std::set<std::string> zsh(const std::vector<std::string>& words) const {
    std::string array = quote(typed(quote(name_)));
    for (const std::string& w : words) array += " " + quote(w);
    std::string code =
        "compdef() { :; }; _describe() { print -rl -- \"${(@P)5}\"; }; _files() { print '<files>'; "
        "}; source ./script.zsh; words=(" +
        array + "); CURRENT=${#words}; PREFIX=${words[CURRENT]}; " + "_quarn_complete_" +
        functionPart() + "; true";
    return candidates(run("zsh -f -c " + quote(code)));
  }

  std::set<std::string> fish(const std::vector<std::string>& words) const {
    std::string line = typed(fishQuote(name_));
    for (const std::string& w : words) line += " " + w;
    std::string code = "source script.fish; complete -C " + fishQuote(line);
    return candidates(run("fish --no-config -c " + quote(code)));
  }

  // The file names in the directory that begin with `prefix`.
  std::set<std::string> files(std::string_view prefix) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string n = entry.path().filename().string();
      if (n.starts_with(prefix) && !n.starts_with("script.")) names.insert(n);
    }
    return names;
  }

 private:
  // The program's name as a user types it: quoted when it needs to be.
  std::string typed(const std::string& quoted) const {
    bool plain = std::all_of(name_.begin(), name_.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
    return plain ? name_ : quoted;
  }

  std::string run(const std::string& command) const {
    return output("cd " + quote(dir_.string()) + " && " + path_ + " " + command + " 2>/dev/null");
  }

  std::string functionPart() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : name_) {
      auto b = static_cast<unsigned char>(c);
      if (std::isalnum(b)) {
        out += c;
      } else {
        out += '_';
        out += hex[b >> 4];
        out += hex[b & 0xf];
      }
    }
    return out;
  }

  static std::string fishQuote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out + "'";
  }

  std::filesystem::path dir_;
  std::string name_;
  std::string path_;
};

}  // namespace quarn::completion_test
