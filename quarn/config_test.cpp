/*
 * Exercises the configuration reader against real files, pipes, links and devices. Each test fills
 * a directory of its own, wraps the paths in sources whose file function returns them, and passes
 * these with a command and its command line to readConfig. It then compares the resulting map from
 * key to list of texts, or the exact error message. The wording of the errors is thus pinned here,
 * system error texts included.
 */
#include "quarn/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace confs {
// Its field takes the option name config for the command itself, which the end of
// FilesNamedByTheConfigOption relies on.
struct WithConfig {
  std::string Config;
};
BOOST_DESCRIBE_STRUCT(WithConfig, (), (Config))
void ownConfig(WithConfig) {}
// Has no option struct, so a command built on it leaves the name config free for the
// config-from-option source.
void plain(int) {}
}  // namespace confs

namespace {

namespace fs = std::filesystem;
using quarn::Config;
using quarn::detail::CommandLine;
using quarn::detail::ConfigValues;
using quarn::detail::Option;
using quarn::detail::readConfig;
using Values = std::map<std::string, std::vector<std::string>, std::less<>>;

class ReadConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates concurrent runs of the test program and the test name separates
    // tests within one, since they reuse file names such as "a" and "bad".
    dir_ = fs::temp_directory_path() /
           ("quarn-config-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& content) {
    auto path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before a test reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  Config source(const std::string& name) {
    std::string path = (dir_ / name).string();
    // The path is captured by value because the function runs later, inside readConfig. The file
    // itself is not touched here, so a source may name one that does not exist.
    return Config{.file = [path](const quarn::Cmd&) { return quarn::file{.filename = path}; }};
  }
  static Option configOption(std::string path) {
    return Option{.name = "config", .value = {.str = std::move(path)}};
  }

  fs::path dir_;
  quarn::Cmd cmd_{.name = "tool", .impl = reflect::Any(&confs::plain)};
};

TEST_F(ReadConfig, OptionalFilesThatDoNotExistAreSkipped) {
  write("second", "port = 9000\n");
  write("file", "");
  // The target is relative to the link's own directory, so the link points to itself and cannot be
  // resolved.
  fs::create_symlink("loop", dir_ / "loop");
  // Not there, below a file (HOME=/dev/null), or behind a loop of links.
  for (const char* first : {"first", "file/.tool/config", "loop"}) {
    // OptionalConfig marks the members of the merge too, so a first file that cannot be opened
    // does not keep the second from being read.
    auto conf = quarn::OptionalConfig(quarn::MergeConfig(source(first), source("second")));
    auto got = readConfig(cmd_, {}, conf);
    ASSERT_TRUE(got.ok()) << first << ": " << got.error().message();
    EXPECT_EQ(got->values, (Values{{"port", {"9000"}}})) << first;
  }
}

TEST_F(ReadConfig, FilesAreReadWholeWhetherTheyCanSeekOrNot) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "tag = value-" + std::to_string(i) + "\n";
  write("big", content);  // sized up front and read straight into memory
  auto big = readConfig(cmd_, {}, source("big"));
  ASSERT_TRUE(big.ok()) << big.error().message();
  ASSERT_EQ(big->values.at("tag").size(), 20000u);
  EXPECT_EQ(big->values.at("tag").back(), "value-19999");

  // A pipe has no size to tell.
  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, and the content, about 349 kB, is
  // more than a pipe usually holds. Writing from the test's own thread would therefore hang.
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << content; });
  auto piped = readConfig(cmd_, {}, source("pipe"));
  // The join comes before the assertion: a failed ASSERT returns at once, and destroying a thread
  // that is still joinable ends the whole program.
  writer.join();
  ASSERT_TRUE(piped.ok()) << piped.error().message();
  EXPECT_EQ(piped->values, big->values);
}

TEST_F(ReadConfig, LaterMembersReplaceAndBareKeysDiscard) {
  write("a", "port = 1\nport = 2\nname = x\n");
  write("b", "port = 3\n");
  write("c", "port\n");
  auto replaced = readConfig(cmd_, {}, quarn::MergeConfig(source("a"), source("b")));
  ASSERT_TRUE(replaced.ok());
  // A later file replaces the whole list of a key: the 1 and 2 from "a" give way to 3 and are not
  // extended by it, while name, absent from "b", stays.
  EXPECT_EQ(replaced->values, (Values{{"name", {"x"}}, {"port", {"3"}}}));
  auto discarded = readConfig(cmd_, {}, quarn::MergeConfig(source("a"), source("c")));
  ASSERT_TRUE(discarded.ok());
  EXPECT_EQ(discarded->values, (Values{{"name", {"x"}}}));
  // Once the bare key has removed the earlier values, the merged result carries no trace of it.
  EXPECT_TRUE(discarded->discard.empty());
}

TEST_F(ReadConfig, TextsExactlyAsWrittenAndKeysInKebabCase) {
  write("a", "title = \"x y\"\nname = a\\ b\nfoo_bar = 1\n\"FooBar\" = 2\nFooBar = 3\n");
  auto got = readConfig(cmd_, {}, source("a"));
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->values.at("title"), std::vector<std::string>{"\"x y\""});
  EXPECT_EQ(got->values.at("name"), std::vector<std::string>{"a\\ b"});
  // The bare keys foo_bar and FooBar both become foo-bar and gather 1 and 3 in file order. The
  // quoted "FooBar" is not converted, so its 2 is missing from this list.
  EXPECT_EQ(got->values.at("foo-bar"), (std::vector<std::string>{"1", "3"}));
  // Of the two spellings that share the key, the later one is remembered.
  EXPECT_EQ(got->originalNames.at("foo-bar"), "FooBar");
}

TEST_F(ReadConfig, FilesNamedByTheConfigOption) {
  std::string a = write("a.conf", "port = 1\nname = a\n");
  std::string b = write("b.conf", "port = 2\n");
  CommandLine cl{.options = {configOption(a), configOption(b)}};
  auto got = readConfig(cmd_, cl, quarn::ConfigFromOption());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->values, (Values{{"name", {"a"}}, {"port", {"2"}}}));

  CommandLine missing{.options = {configOption(a), configOption((dir_ / "none").string())}};
  auto failed = readConfig(cmd_, missing, quarn::ConfigFromOption());
  // One unreadable file fails the whole read, although a.conf before it was fine.
  EXPECT_EQ(failed.error().message(), "failed to read config file: " + (dir_ / "none").string() +
                                          ": No such file or directory");

  // An option given without a path has an empty string value, which is then opened as a file name;
  // hence the gap between the colons in the message.
  CommandLine bare{
      .options = {Option{.name = "config", .value = {.isBool = true, .boolean = true}}}};
  EXPECT_EQ(readConfig(cmd_, bare, quarn::ConfigFromOption()).error().message(),
            "failed to read config file: : No such file or directory");

  // Here the command has a config field of its own, so the same two options name no files and
  // nothing is read.
  quarn::Cmd own{.name = "tool", .impl = reflect::Any(&confs::ownConfig)};
  auto ignored = readConfig(own, cl, quarn::ConfigFromOption());
  ASSERT_TRUE(ignored.ok());
  EXPECT_TRUE(ignored->values.empty());
}

TEST_F(ReadConfig, FailuresThatOptionalSourcesDoNotHide) {
  write("bad", "1key = x\n");
  auto syntax = readConfig(cmd_, {}, quarn::OptionalConfig(source("bad")));
  ASSERT_FALSE(syntax.ok());
  // The parser's message names the file, never the parser's own name for its input.
  EXPECT_EQ(syntax.error().message(), "failed to read config file: " + (dir_ / "bad").string() +
                                          ":1:1:parse failed, parsing: comment-line");
  write("nul", std::string("a = \xef\xbf\xbd\n"));
  EXPECT_EQ(readConfig(cmd_, {}, quarn::OptionalConfig(source("nul"))).error().message(),
            "failed to read config file: invalid unicode character");
  auto missing = readConfig(cmd_, {}, source("absent"));
  // The system's error code can still be found in the error, beneath the text put before it.
  EXPECT_TRUE(errors::Is(missing.error(), std::errc::no_such_file_or_directory));
}

TEST_F(ReadConfig, DirectoriesAndEndlessInputsFailWithoutFillingMemory) {
  fs::create_directories(dir_ / "directory");
  const std::string directory = (dir_ / "directory").string();
  auto required = readConfig(cmd_, {}, source("directory"));
  EXPECT_EQ(required.error().message(),
            "failed to read config file: " + directory + ": Is a directory");
  // An optional source passes over it, as over a file it may not read.
  auto optional = readConfig(cmd_, {}, quarn::OptionalConfig(source("directory")));
  ASSERT_TRUE(optional.ok()) << optional.error().message();
  EXPECT_TRUE(optional->values.empty());

  // A file beyond the limit fails before it is read (this one is sparse: nothing is stored).
  write("huge", "");
  // One byte over the limit: 16 << 20 is 16777216, so the size is 16777217. Being optional does
  // not hide this failure.
  fs::resize_file(dir_ / "huge", (std::uintmax_t{16} << 20) + 1);
  EXPECT_EQ(readConfig(cmd_, {}, quarn::OptionalConfig(source("huge"))).error().message(),
            "failed to read config file: " + (dir_ / "huge").string() + ": larger than 16 MiB");
  // A device without end is read no further than the limit; its NUL bytes are no entries.
  Config zero{.file = [](const quarn::Cmd&) { return quarn::file{.filename = "/dev/zero"}; }};
  auto endless = readConfig(cmd_, {}, zero);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the parser's message open.
  EXPECT_EQ(endless.error().message().rfind("failed to read config file: /dev/zero:1:1:", 0), 0u)
      << endless.error().message();
}

TEST_F(ReadConfig, FileFunctionsSeeTheCommand) {
  // The directory must exist first, as opening an output stream creates the file but not its
  // parents.
  fs::create_directories(dir_ / "tool");
  write("tool/config", "port = 5\n");
  std::string base = dir_.string();
  Config conf{.file = [base](const quarn::Cmd& c) {
    return quarn::file{.filename = base + "/" + c.name + "/config"};
  }};
  auto got = readConfig(cmd_, {}, conf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->values, (Values{{"port", {"5"}}}));
}

}  // namespace
