#include "quarn/config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <string>

#include "iniparser/iniparser.hpp"
#include "quarn/casing.hpp"
#include "quarn/fields.hpp"

namespace quarn::detail {

namespace {

// No configuration comes near this; a larger input (a device such as /dev/zero, a file given
// by mistake) stops the reading instead of filling memory.
constexpr std::size_t maxConfigBytes = std::size_t{16} << 20;

// A configuration file as the parser reads it: opened on the first read, closed by `close`.
// A handle that already carries a stream is read from that stream. Either way at most
// maxConfigBytes are read; the read after them fails.
class FileReader : public ini::byteReader {
 public:
  explicit FileReader(quarn::file f) : file_(std::move(f)) {}
  ~FileReader() override { (void)close(); }

  errors::Result<std::size_t> Read(std::span<char> buffer) override {
    if (!file_.file && fd_ < 0 && !open()) return failure(openFailure_);
    // A regular file says its size: one beyond the limit fails before anything is read.
    if (size_ > maxConfigBytes) total_ = maxConfigBytes + 1;
    if (total_ <= maxConfigBytes) {
      // One byte past the limit tells an input of exactly the limit from a larger one.
      buffer = buffer.first(std::min(buffer.size(), maxConfigBytes + 1 - total_));
      auto n = file_.file ? readStream(buffer) : readFile(buffer);
      if (!n.ok()) return n;
      total_ += *n;
      if (total_ <= maxConfigBytes) return n;
    }
    return errors::New(file_.filename + ": larger than " + std::to_string(maxConfigBytes >> 20) +
                       " MiB");
  }

  // The size of a regular file; nothing for anything else (a pipe, a device), whose size says
  // nothing about what it yields. A failure to open is left for Read to report.
  std::size_t SizeHint() override {
    if (file_.file || (fd_ < 0 && !open())) return 0;
    return std::min(size_, maxConfigBytes + 1);
  }

  errors::Error close() {
    if (fd_ < 0) return {};
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? errors::Error() : failure(errno).error();
  }

 private:
  errors::Result<std::size_t> readFile(std::span<char> buffer) {
    for (;;) {
      ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return failure(errno);
    }
  }
  errors::Result<std::size_t> readStream(std::span<char> buffer) {
    file_.file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (file_.file->bad()) return errors::New(file_.filename + ": read error");
    return static_cast<std::size_t>(file_.file->gcount());
  }
  // Tried once: a file that could not be opened for the size hint is not opened again. A
  // directory fails here, before anything is read from it.
  bool open() {
    if (openFailure_ != 0) return false;
    fd_ = ::open(file_.filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      openFailure_ = errno;
      return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      (void)close();
      openFailure_ = EISDIR;
      return false;
    }
    size_ = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return true;
  }

  errors::Result<std::size_t> failure(int code) const {
    return errors::FromErrno(code, file_.filename);
  }

  quarn::file file_;
  int fd_ = -1;
  int openFailure_ = 0;   // errno of the failed open
  std::size_t size_ = 0;  // of a regular file
  std::size_t total_ = 0;
};

// What an optional source passes over: a file that is not there or cannot be read, which
// includes a directory in its place, a path through something that is not a directory (HOME
// set to a file) and a loop of links.
bool skippable(const errors::Error& err) {
  return errors::Is(err, std::errc::no_such_file_or_directory) ||
         errors::Is(err, std::errc::permission_denied) ||
         errors::Is(err, std::errc::is_a_directory) ||
         errors::Is(err, std::errc::not_a_directory) ||
         errors::Is(err, std::errc::too_many_symbolic_link_levels);
}

// The parser names its input "<input>"; the user is told the file.
errors::Error namingTheFile(const errors::Error& err, const std::string& filename) {
  constexpr std::string_view unnamed = "<input>:";
  const std::string& message = err.message();
  if (!message.starts_with(unnamed)) return err;
  return errors::New(filename + ":" + message.substr(unnamed.size()));
}

// Counts the lines up to each entry, the entries coming in file order.
class LineCounter {
 public:
  explicit LineCounter(const ini::tokenList& tokens) : tokens_(tokens) {}
  std::size_t lineAt(std::size_t offset) {
    for (; at_ < offset && at_ < tokens_.size(); ++at_) {
      if (tokens_[at_] == U'\n') ++line_;
    }
    return line_;
  }

 private:
  const ini::tokenList& tokens_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

errors::Result<ConfigValues> readConfigFile(const Cmd& cmd, const Config& conf) {
  quarn::file handle = conf.file(cmd);
  const std::string filename = handle.filename;
  FileReader reader(std::move(handle));
  auto doc = ini::parse(reader);
  (void)reader.close();
  if (!doc.ok()) {
    if (conf.optional && skippable(doc.error())) return ConfigValues{};
    return errors::Wrap(namingTheFile(doc.error(), filename), "failed to read config file");
  }
  ConfigValues out;
  if (doc->Nodes.empty()) return out;
  LineCounter lines(doc->Nodes[0].Tokens());
  for (const ini::node& entry : doc->Nodes) {
    if (entry.Name != "key-val") continue;
    const ini::node* key = entry.Child("key");
    if (key == nullptr) continue;
    std::string keyText = key->Text();
    std::string name = kebabCase(keyText);
    out.originalNames[name] = keyText;
    if (const ini::node* value = entry.Child("value")) {
      out.values[name].push_back(value->Text());
      out.locations[name].push_back(filename + ":" + std::to_string(lines.lineAt(key->From)));
    } else {
      out.discard.push_back(std::move(name));
    }
  }
  return out;
}

errors::Result<ConfigValues> readConfigFromOption(const Cmd& cmd, const CommandLine& cl) {
  if (mapFields(signatureOf(cmd)).contains("config")) return ConfigValues{};
  Config merged;
  for (const Option& option : cl.options) {
    if (option.name != "config") continue;
    std::string filename = option.value.isBool ? "" : option.value.str;
    merged.merge.push_back(
        Config{.file = [filename](const Cmd&) { return quarn::file{.filename = filename}; }});
  }
  return readConfig(cmd, cl, merged);
}

errors::Result<ConfigValues> readMergeConfig(const Cmd& cmd, const CommandLine& cl,
                                             const Config& conf) {
  ConfigValues merged;
  for (const Config& member : conf.merge) {
    auto part = readConfig(cmd, cl, member);
    if (!part.ok()) return part.error();
    for (const std::string& name : part->discard) {
      merged.values.erase(name);
      merged.locations.erase(name);
    }
    for (auto& [name, texts] : part->values) merged.values[name] = std::move(texts);
    for (auto& [name, where] : part->locations) merged.locations[name] = std::move(where);
    for (auto& [name, key] : part->originalNames) merged.originalNames[name] = std::move(key);
  }
  return merged;
}

}  // namespace

errors::Result<ConfigValues> readConfig(const Cmd& cmd, const CommandLine& cl, const Config& conf) {
  if (conf.file) return readConfigFile(cmd, conf);
  if (conf.fromOption) return readConfigFromOption(cmd, cl);
  return readMergeConfig(cmd, cl, conf);
}

}  // namespace quarn::detail
