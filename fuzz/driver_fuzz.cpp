// One whole run of the driver from arbitrary process inputs: an argument list, an environment and
// a configuration file together, standard output a real file descriptor (/dev/null, or /dev/full
// so that every write fails). The input's first byte picks the output; the rest is cut at NUL
// bytes into the arguments, an empty piece, the environment entries, an empty piece, and the
// lines of the configuration file. Whatever the input, the run ends with success or status 1,
// a failure says why on standard error, and nothing escapes as an exception.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "fuzz/split_input.hpp"
#include "quarn/driver.hpp"
#include "quarn/quarn.hpp"

namespace fuzzed {

struct Server {
  std::string Host = "localhost";
  int Port = 8080;
};
BOOST_DESCRIBE_STRUCT(Server, (), (Host, Port))

struct Options {
  bool Verbose = false;
  int Times = 1;
  double Pitch = 1;
  unsigned char Level = 0;
  std::vector<std::string> Tag;
  std::vector<int> Weight;
  fuzzed::Server Server;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Verbose, Times, Pitch, Level, Tag, Weight, Server))

errors::Error Hello(Options o, std::ostream& out, std::string name,
                    quarn::Variadic<std::string> more) {
  if (o.Times < 0) return errors::New("times cannot be negative");
  more.insert(more.begin(), name);
  // Bounded, so that a large count costs no time the fuzzer could spend elsewhere.
  for (int i = 0; i < std::min(o.Times, 3); ++i) {
    for (const std::string& n : more) out << n << " " << o.Pitch << " " << o.Server.Host << "\n";
  }
  return {};
}

struct Summary {
  std::vector<std::string> Tags;
  std::map<std::string, int> Counts;
  int Level = 0;
};
BOOST_DESCRIBE_STRUCT(Summary, (), (Tags, Counts, Level))

Summary Summarise(Options o, std::istream& in) {
  Summary s{o.Tag, {}, o.Level};
  for (std::string line; std::getline(in, line);) ++s.Counts[line];
  return s;
}

}  // namespace fuzzed

namespace {

// Writes straight to a descriptor, so that the system's refusals reach the driver.
class FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      ssize_t w = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
      if (w <= 0) break;
      done += w;
    }
    return done;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int fd_;
};

const std::string& configPath() {
  static const std::string path = "/tmp/quarn-driver-fuzz-" + std::to_string(::getpid()) + ".conf";
  return path;
}

quarn::Cmd tree() {
  return quarn::Command(
      "tool",
      quarn::Default(quarn::ShortForms(quarn::Command("hello", reflect::named<&fuzzed::Hello>()),
                                       {"verbose", "v", "times", "t"})),
      quarn::Command("summarise", reflect::named<&fuzzed::Summarise>()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  static const int devFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const bool full = data[0] & 1;

  auto pieces = splitAtNul(data + 1, size - 1);
  std::vector<std::string> args{"/usr/bin/tool"}, env;
  std::size_t i = 0;
  for (; i < pieces.size() && !pieces[i].empty(); ++i) args.push_back(pieces[i]);
  for (++i; i < pieces.size() && !pieces[i].empty(); ++i) env.push_back(pieces[i]);
  {
    std::ofstream config(configPath(), std::ios::binary | std::ios::trunc);
    for (++i; i < pieces.size(); ++i) config << pieces[i] << '\n';
  }
  quarn::Config conf = quarn::OptionalConfig(quarn::Config{
      .file = [](const quarn::Cmd&) { return quarn::file{.filename = configPath()}; }});

  FdBuf sink(full ? devFull : devNull);
  std::ostream out(&sink);
  std::ostringstream err;
  std::istringstream in("a\nb\na\n");
  std::optional<int> status;
  quarn::detail::drive(
      in, out, err, [&](int s) { status = s; }, tree(), std::move(conf), std::move(env),
      std::move(args));
  if (status && *status != 1) std::abort();
  if (status.has_value() == err.str().empty()) std::abort();
  return 0;
}
