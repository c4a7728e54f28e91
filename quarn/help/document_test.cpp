/*
 * Generates the manual of one small program as roff and as markdown and compares both, whole, with
 * expected texts. The described types and the registered docs at the top feed tree(), sources()
 * adds configuration files and a version, and generate() fixes HOME and the page's date before it
 * calls the generator, so the result doesn't depend on the machine or the day. Where groff or
 * cmark is installed, runOn() also renders the result, to show that the escapes give back the
 * original texts. Two further tests cover the heading levels of markdown and a stream that has
 * already failed.
 */
#include "quarn/help/document.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "lorekeep/lorekeep.hpp"
#include "quarn/driver.hpp"
#include "quarn/help/help.hpp"

namespace manapp {

// The manual shows enumerators in kebab case: AllAtOnce becomes "all-at-once", both among the
// choices and as the default.
enum class Rollout { Rolling, AllAtOnce };
BOOST_DESCRIBE_ENUM(Rollout, Rolling, AllAtOnce)

struct Opts {
  bool Dry = false;
  std::vector<std::string> Tag;
  int Level = 0;
  // The one default that the expected texts print, as "default: all-at-once"; false, an empty list
  // and 0 leave no default behind.
  Rollout Mode = Rollout::AllAtOnce;
};
// The order here is the order of the ENVIRONMENT section (DRY, TAG, LEVEL, MODE), whereas the
// options of a command come out sorted by label (config, dry, level, mode, tag).
BOOST_DESCRIBE_STRUCT(Opts, (), (Dry, Tag, Level, Mode))

void deploy(Opts, std::string) {}
// Has no parameters, yet its subsection lists --config, which comes from sources() and not from
// the function.
void status() {}

}  // namespace manapp

namespace {

// Keyed by qualified name. The texts start lines with what roff or markdown would read as markup:
// a dot, an apostrophe, "- " and "1.". The closing func(...) line doesn't reach the manual itself,
// but its names do: "target" becomes the label of deploy's argument. For status nothing else is
// left, so its subsection has no description.
const lorekeep::Registration docs{
    {"manapp.deploy", "Deploys a target.\n\n- not a list\n\n1. not a number\n\nfunc(o, target)"},
    {"manapp.status", "\nfunc()"},
    {"manapp.Opts.Dry", "Do nothing.\n"},
    {"manapp.Opts.Tag", ".dot first, a \\backslash, \"quotes\", *stars*, <tags> & `ticks`\n"},
    {"manapp.Opts.Level", "'apostrophe first, caf\xc3\xa9.\n"},
    {"manapp.Opts.Mode", "How the targets are replaced.\n"},
};

// Replaces HOME for the life of the object and then puts back what was there. The expected FILES
// entries need it: paths under the home directory are written from "~".
class ScopedHome {
 public:
  explicit ScopedHome(const char* home) {
    // The value is copied before setenv runs, because the pointer from getenv may not outlive a
    // change to the variable.
    if (const char* old = std::getenv("HOME")) saved_ = old;
    ::setenv("HOME", home, 1);
  }
  ~ScopedHome() {
    // An empty HOME counts as saved and comes back empty; the variable is removed only if it
    // wasn't set at all.
    if (saved_) {
      ::setenv("HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  // Holds nothing when HOME was unset at construction.
  std::optional<std::string> saved_;
};

// Builds the program of the expected texts: deploy as the default, with -n for --dry, beside a
// group that holds status.
quarn::Cmd tree() {
  quarn::Cmd tree = quarn::Describe(
      quarn::Command(
          "ignored",
          quarn::Default(quarn::ShortForms(
              quarn::Command("deploy", reflect::named<&manapp::deploy>()), {"dry", "n"})),
          quarn::Command("group", quarn::Command("status", reflect::named<&manapp::status>()))),
      "Ships builds to their targets.\n\nEvery target gets the same build.");
  tree = quarn::detail::insertHelp(std::move(tree));
  // Replaces the "ignored" given above; the manual's title, usage lines and variable prefix (APP_)
  // all follow from this name.
  tree.name = "app";
  return tree;
}

// The merge order shows in FILES: for deploy, /etc, then the two files under the home directory,
// then those named by --config. That last entry is shared, so it stands once, at its first place,
// and names both commands.
quarn::Config sources() {
  return quarn::MergeConfig(quarn::Etc(), quarn::UserConfig(), quarn::ConfigFromOption(),
                            quarn::Version("2.1.0"));
}

// Returns the manual in the chosen format; `level` matters for markdown alone.
std::string generate(bool man, int level = 0) {
  // Needs a name: an unnamed temporary would restore HOME at the end of this statement, before the
  // generator runs.
  ScopedHome home("/home/u");
  // The page's date: 2024-03-09, whatever day the test runs.
  ::setenv("SOURCE_DATE_EPOCH", "1710000000", 1);
  std::ostringstream out;
  errors::Error err = man ? quarn::detail::generateMan(out, tree(), sources())
                          : quarn::detail::generateMarkdown(out, tree(), sources(), level);
  // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_TRUE(err.ok()) << err.message();
  return out.str();
}

// What `command` prints (standard error included) with `text` in a file named by "{}".
std::optional<std::string> runOn(const std::string& command, const std::string& text) {
  // The process id keeps test programs that run at the same time apart. Calls within one process
  // share the path, which works because each removes its file before it returns.
  auto path = std::filesystem::temp_directory_path() /
              ("quarn_document_test_" + std::to_string(::getpid()));
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // command opens the file.
  std::ofstream(path) << text;
  std::string line = command;
  // `command` must contain "{}"; without it find gives npos and replace throws.
  line.replace(line.find("{}"), 2, path.string());
  FILE* pipe = ::popen((line + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Waits for the command to end, so the file can go afterwards. A non-zero status gives nullopt,
  // which also differs from "", so a tool that fails can't pass for one that printed nothing.
  int status = ::pclose(pipe);
  std::filesystem::remove(path);
  if (status != 0) return std::nullopt;
  return output;
}

// The shell's own lookup decides, through its exit status; what it prints is dropped.
bool installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// One program with a default command, a group, every kind of option, configuration files of
// both kinds and texts that need escaping in both formats.
const char* const manPage = R"man(.TH "APP" "1" "2024\-03\-09" "app 2.1.0"
.SH "NAME"
app \- Ships builds to their targets.
.SH "SYNOPSIS"
app <subcommand> [options or args...]
.SH "DESCRIPTION"
Ships builds to their targets.
.PP
Every target gets the same build.
.SH "SUBCOMMANDS"
.SS "app deploy (default)"
app deploy [options ...] target
.PP
Deploys a target.
.PP
\- not a list
.PP
1. not a number
.PP
.B "Arguments"
.TP
.B "target"
string.
.PP
.B "Options"
.TP
.B "\-\-config file [*]"
the config option allows to define zero or more configuration files at arbitrary path
.TP
.B "\-\-dry, \-n [b]"
Do nothing. (env: APP_DRY)
.TP
.B "\-\-level int"
\&'apostrophe first, caf\[u00E9]. (env: APP_LEVEL)
.TP
.B "\-\-mode rollout"
How the targets are replaced. (one of: rolling, all\-at\-once; default: all\-at\-once; env: APP_MODE)
.TP
.B "\-\-tag string [*]"
\&.dot first, a \ebackslash, "quotes", *stars*, <tags> & `ticks` (env: APP_TAG)
.SS "app group"
app group <subcommand> [options or args...]
.SS "app group status"
app group status
.PP
.B "Options"
.TP
.B "\-\-config file [*]"
the config option allows to define zero or more configuration files at arbitrary path
.SH "ENVIRONMENT"
.TP
.B "APP_DRY"
Sets \-\-dry of app deploy.
.TP
.B "APP_TAG"
Sets \-\-tag of app deploy.
.TP
.B "APP_LEVEL"
Sets \-\-level of app deploy.
.TP
.B "APP_MODE"
Sets \-\-mode of app deploy.
.SH "FILES"
.TP
.B "/etc/deploy/config"
Read by app deploy, when it exists.
.TP
.B "~/.deploy/config"
Read by app deploy, when it exists.
.TP
.B "~/.config/deploy/config"
Read by app deploy, when it exists.
.TP
.B "files named by \-\-config"
Read by app deploy, app group status.
.TP
.B "/etc/status/config"
Read by app group status, when it exists.
.TP
.B "~/.status/config"
Read by app group status, when it exists.
.TP
.B "~/.config/status/config"
Read by app group status, when it exists.
)man";

// The same sections as in manPage, escaped by other rules: the underscore of APP_DRY needs a
// backslash in running text but not in a code span, and the leading apostrophe and dot stay bare.
// The version has a paragraph of its own here, where the manual page has it in the title line.
const char* const markdown = R"md(# app

Ships builds to their targets.

Version 2.1.0.

## Synopsis

    app <subcommand> [options or args...]

## Description

Ships builds to their targets.

Every target gets the same build.

## Subcommands

### app deploy (default)

    app deploy [options ...] target

Deploys a target.

\- not a list

1\. not a number

#### Arguments

- `target`: string.

#### Options

- `--config file [*]`: the config option allows to define zero or more configuration files at arbitrary path
- `--dry, -n [b]`: Do nothing. (env: APP\_DRY)
- `--level int`: 'apostrophe first, café. (env: APP\_LEVEL)
- `--mode rollout`: How the targets are replaced. (one of: rolling, all-at-once; default: all-at-once; env: APP\_MODE)
- `--tag string [*]`: .dot first, a \\backslash, "quotes", \*stars\*, \<tags\> \& \`ticks\` (env: APP\_TAG)

### app group

    app group <subcommand> [options or args...]

### app group status

    app group status

#### Options

- `--config file [*]`: the config option allows to define zero or more configuration files at arbitrary path

## Environment

- `APP_DRY`: Sets --dry of app deploy.
- `APP_TAG`: Sets --tag of app deploy.
- `APP_LEVEL`: Sets --level of app deploy.
- `APP_MODE`: Sets --mode of app deploy.

## Files

- `/etc/deploy/config`: Read by app deploy, when it exists.
- `~/.deploy/config`: Read by app deploy, when it exists.
- `~/.config/deploy/config`: Read by app deploy, when it exists.
- `files named by --config`: Read by app deploy, app group status.
- `/etc/status/config`: Read by app group status, when it exists.
- `~/.status/config`: Read by app group status, when it exists.
- `~/.config/status/config`: Read by app group status, when it exists.
)md";

TEST(Document, ManPage) {
  std::string page = generate(true);
  EXPECT_EQ(page, manPage);
  if (!installed("groff")) GTEST_SKIP() << "groff is not installed";
  // With -z groff formats without printing the page and -ww turns on its warnings, so an empty
  // result means it had nothing to complain about.
  EXPECT_EQ(runOn("groff -man -Tutf8 -ww -z {}", page), "");
  // Rendered, the escapes give back the texts (grotty's -c -b -o -u: no overstriking).
  auto rendered = runOn("groff -man -Tutf8 -P-cbou {}", page);
  ASSERT_TRUE(rendered);
  for (const char* text :
       {"app - Ships builds to their targets.", "--dry, -n [b]", "2024-03-09", "app 2.1.0",
        // Filled and justified: the blanks between words may be wider.
        "\\backslash, \"quotes\"", "'apostrophe first, caf\xc3\xa9.", "~/.config/deploy/config",
        "APP_LEVEL"}) {
    EXPECT_NE(rendered->find(text), std::string::npos) << text << " in\n" << *rendered;
  }
}

TEST(Document, Markdown) {
  std::string text = generate(false);
  EXPECT_EQ(text, markdown);
  if (!installed("cmark")) GTEST_SKIP() << "cmark is not installed";
  auto html = runOn("cmark {}", text);
  ASSERT_TRUE(html);
  // An escape that went missing would show as structure: "- not a list" would be a list item
  // instead of a paragraph, and `ticks` a code element.
  for (const char* element :
       {"<h1>app</h1>\n<p>Ships builds to their targets.</p>\n<p>Version 2.1.0.</p>\n",
        "<h3>app deploy (default)</h3>\n<pre><code>app deploy [options ...] "
        "target\n</code></pre>\n",
        "<p>- not a list</p>\n<p>1. not a number</p>\n<h4>Arguments</h4>\n<ul>\n",
        "<li><code>--mode rollout</code>: How the targets are replaced. (one of: rolling, "
        "all-at-once; default: all-at-once; env: APP_MODE)</li>\n",
        "<li><code>--tag string [*]</code>: .dot first, a \\backslash, &quot;quotes&quot;, "
        "*stars*, "
        "&lt;tags&gt; &amp; `ticks` (env: APP_TAG)</li>\n",
        "<li><code>APP_DRY</code>: Sets --dry of app deploy.</li>\n"}) {
    EXPECT_NE(html->find(element), std::string::npos) << element << " in\n" << *html;
  }
}

// The title is written at the given level, at least 1, and subcommands two levels deeper, at most
// 6: level 2 gives 2 and 4, level 5 gives 5 and 6. The largest int must end at 6 for both, without
// overflowing when the depth is added.
TEST(Document, MarkdownHeadingLevels) {
  struct Case {
    int level;
    const char *title, *subsection;
  };
  const Case cases[] = {
      {0, "# app\n", "\n### app deploy (default)\n"},
      {-3, "# app\n", "\n### app deploy (default)\n"},
      {2, "## app\n", "\n#### app deploy (default)\n"},
      {5, "##### app\n", "\n###### app deploy (default)\n"},
      {2147483647, "###### app\n", "\n###### app deploy (default)\n"},
  };
  for (const auto& c : cases) {
    std::string text = generate(false, c.level);
    EXPECT_TRUE(text.starts_with(c.title)) << c.level << ":\n" << text;
    // The line end in front of the wanted heading pins its number of marks; without it "### app"
    // would also be found inside "#### app".
    EXPECT_NE(text.find(c.subsection), std::string::npos) << c.level << ":\n" << text;
  }
}

// Calls the generators directly, because generate() expects success. The stream is bad from the
// start, and both formats must report that.
TEST(Document, WriteFailures) {
  for (bool man : {true, false}) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    quarn::Cmd cmd = tree();
    errors::Error err = man ? quarn::detail::generateMan(out, cmd, sources())
                            : quarn::detail::generateMarkdown(out, cmd, sources(), 0);
    EXPECT_FALSE(err.ok()) << man;
  }
}

}  // namespace
