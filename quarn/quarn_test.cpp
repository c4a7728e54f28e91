/*
 * Checks commands and their config sources as plain data, without running a program. Commands go
 * through nested setters and their fields are read back; config sources are resolved to file names
 * or walked as a tree. The path test changes HOME for the whole process, so each case sets or
 * unsets it before it asks for names.
 */
#include "quarn/quarn.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "quarn/config_source.hpp"

namespace {

using namespace quarn;

int add(int a, int b) { return a + b; }

TEST(CommandModel, ConstructorsAndSetters) {
  Cmd c = Command("run", add, Command("a"), Command("b"));
  EXPECT_EQ(c.name, "run");
  EXPECT_TRUE(c.impl.hasValue());
  ASSERT_EQ(c.subcommands.size(), 2u);
  EXPECT_EQ(c.subcommands[1].name, "b");
  EXPECT_FALSE(c.subcommands[1].impl.hasValue());
  EXPECT_FALSE(c.isDefault);

  EXPECT_FALSE(Command("x", nullptr).impl.hasValue());
  // A lambda has a type of its own, so this pins that the command holds it under the std::function
  // type of its signature.
  EXPECT_EQ(Command("x", [](int) {}).impl.value().type(),
            reflect::typeOf<std::function<void(int)>>());

  Cmd d = Default(Default(Command("d")));
  EXPECT_TRUE(d.isDefault);
  Cmd s = Describe(ShortForms(MaxPositional(MinPositional(Command("s"), 1), 2), {"verbose", "v"}),
                   "text");
  EXPECT_EQ(s.minPositional, 1);
  EXPECT_EQ(s.maxPositional, 2);
  EXPECT_EQ(s.shortForms, (std::vector<std::string>{"verbose", "v"}));
  EXPECT_EQ(s.description, "text");

  // Exec's tree: a command is the tree itself, a bare function a nameless one-command program.
  Cmd bare = detail::tree(add);
  EXPECT_EQ(bare.name, "");
  EXPECT_TRUE(bare.impl.hasValue());
  EXPECT_TRUE(bare.subcommands.empty());
  EXPECT_EQ(detail::tree(c).subcommands.size(), 2u);
}

// The file names of a source's files, depth first, for the command `name`.
void fileNames(const Config& conf, const Cmd& cmd, std::vector<std::string>& names) {
  // A source with a file function is a leaf; otherwise its members are visited in merge order,
  // which the expected lists rely on.
  if (conf.file) {
    names.push_back(conf.file(cmd).filename);
    return;
  }
  for (const Config& member : conf.merge) fileNames(member, cmd, names);
}

TEST(CommandModel, FilePaths) {
  struct Case {
    std::optional<std::string> home;
    std::string name;
    std::vector<std::string> files;  // Etc, then the two UserConfig files
  };
  // In the third case "/etc/../up/config" reduces to "/up/config", while the dot put before the
  // name turns "../up" into ".../up", an ordinary directory name that no longer climbs.
  const Case cases[] = {
      {"/home/ann",
       "mytool",
       {"/etc/mytool/config", "/home/ann/.mytool/config", "/home/ann/.config/mytool/config"}},
      {"/home/ann/",
       "a/b",
       {"/etc/a/b/config", "/home/ann/.a/b/config", "/home/ann/.config/a/b/config"}},
      {"/home//ann/./x/..",
       "../up",
       {"/up/config", "/home/ann/.../up/config", "/home/ann/up/config"}},
      {std::nullopt, "mytool", {"/etc/mytool/config", ".mytool/config", ".config/mytool/config"}},
      {"", "mytool", {"/etc/mytool/config", ".mytool/config", ".config/mytool/config"}},
  };
  for (const auto& c : cases) {
    // Unset and empty are separate cases with the same result: paths relative to the working
    // directory.
    if (c.home) {
      setenv("HOME", c.home->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    std::vector<std::string> names;
    Cmd cmd = Command(c.name);
    fileNames(Etc(), cmd, names);
    fileNames(UserConfig(), cmd, names);
    EXPECT_EQ(names, c.files) << c.home.value_or("(unset)") << " " << c.name;
  }
}

TEST(CommandModel, OptionalReachesEveryDepth) {
  Config inner = MergeConfig(Etc(), ConfigFromOption());
  Config conf = OptionalConfig(MergeConfig(MergeConfig(inner), Config{}));
  std::vector<const Config*> all{&conf};
  // The list grows while it is walked, so the loop goes by index; the pointers stay good because
  // they point into conf, which does not change.
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(all[i]->optional) << i;
    for (const Config& m : all[i]->merge) all.push_back(&m);
  }
  // The outer merge, its two members, inner, and the two members of inner.
  EXPECT_EQ(all.size(), 6u);
  EXPECT_TRUE(UserConfig().optional);
  EXPECT_TRUE(UserConfig().merge.at(1).optional);

  EXPECT_TRUE(detail::hasConfigFromOption(conf));
  EXPECT_FALSE(detail::hasConfigFromOption(MergeConfig(Etc(), UserConfig())));
  EXPECT_TRUE(MergeConfig().merge.empty());
}

}  // namespace
