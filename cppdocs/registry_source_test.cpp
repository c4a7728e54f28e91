#include "cppdocs/registry_source.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RegistrySource, StringLiterals) {
  struct Case {
    std::string text;
    const char* literal;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"\"quoted\" \\ back", R"("\"quoted\" \\ back")"},
      {"tab\there", R"("tab\there")"},
      {"bell\a and nul", R"("bell\007 and nul")"},
      {std::string("nul\0"
                   "1",
                   5),
       R"("nul\0001")"},  // no digit can extend the escape
      {"caf\xc3\xa9", R"("caf\303\251")"},
      {"two\nlines\n", "\"two\\n\"\n  \"lines\\n\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cppdocs::cppStringLiteral(c.text, "  "), c.literal) << c.literal;
}

TEST(RegistrySource, Source) {
  std::ostringstream out;
  ASSERT_TRUE(cppdocs::writeRegistrySource(out, "a.cpp, b.cpp",
                                           {{"app.F", "Does.\n\nfunc(a)"}, {"app.T", ""}})
                  .ok());
  EXPECT_EQ(out.str(),
            "// Code generated from the doc comments of a.cpp, b.cpp. DO NOT EDIT.\n"
            "#include \"lorekeep/lorekeep.hpp\"\n"
            "\n"
            "namespace {\n"
            "\n"
            "const lorekeep::Registration docs{\n"
            "    {\"app.F\",\n"
            "     \"Does.\\n\"\n"
            "     \"\\n\"\n"
            "     \"func(a)\"},\n"
            "    {\"app.T\",\n"
            "     \"\"},\n"
            "};\n"
            "\n"
            "}  // namespace\n");
}

TEST(RegistrySource, NoEntriesAndALineEndInTheOrigin) {
  std::ostringstream out;
  ASSERT_TRUE(cppdocs::writeRegistrySource(out, "a\nb.cpp", {}).ok());
  EXPECT_EQ(out.str(),
            "// Code generated from the doc comments of a b.cpp. DO NOT EDIT.\n"
            "#include \"lorekeep/lorekeep.hpp\"\n"
            "\n"
            "namespace {\n"
            "\n"
            "}  // namespace\n");
}

TEST(RegistrySource, WriteFailure) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(cppdocs::writeRegistrySource(out, "a.cpp", {{"k", "v"}}).ok());
}

}  // namespace
