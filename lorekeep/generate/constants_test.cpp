/*
 * Runs small Go sources through the parser and compares the enumerations found with an expected
 * map. A helper adds the package clause to each source and gathers the parsed files in one
 * package. The first test is a table in which an empty expected map means that no type qualifies;
 * the second drives the evaluator past its depth limit with generated sources.
 */
#include "lorekeep/generate/constants.hpp"

#include <gtest/gtest.h>

#include "gosource/parser.hpp"

namespace lorekeep::generate {
namespace {

using Enumerations = std::map<std::string, std::string, std::less<>>;

// Each source becomes its own file of the one package p, so a constant in one can refer to a
// constant in another.
Enumerations of(const std::vector<std::string>& sources) {
  gosource::Package pkg;
  pkg.name = "p";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    auto file = gosource::parseFile("f" + std::to_string(i) + ".go", "package p\n" + sources[i]);
    EXPECT_TRUE(file.ok()) << file.error().message();
    // EXPECT_TRUE records a failure and goes on, so the result is tested again before it is
    // dereferenced.
    if (file.ok()) pkg.files.push_back(std::move(*file));
  }
  return enumerations(pkg);
}

TEST(Enumerations, ConstantsOfNamedIntegerTypesAreComputed) {
  struct Case {
    const char* name;
    std::string source;
    // A constant that is not computed drops a type only when declared with it: `C T =
    // 9223372036854775807 + 1` leaves T out, while `C = A + 1`, 256 for a uint8 A of 255, declares
    // no type, so T keeps A and B.
    Enumerations want;
  } cases[] = {
      {"iota group",
       "type Level int\nconst (\n\tLow Level = iota\n\tNormal\n\tHigh\n)\n",
       {{"Level", "Low=0\nNormal=1\nHigh=2\n"}}},
      {"iota offset and skipped blank",
       "type Day uint8\nconst (\n\t_ Day = iota + 1\n\tMon\n\tTue\n)\n",
       {{"Day", "Mon=2\nTue=3\n"}}},
      {"blank fills a gap",
       "type M int\nconst (\n\tA M = iota\n\t_\n\tC\n)\n",
       {{"M", "A=0\nC=2\n"}}},
      {"explicit values and conversions",
       "type Code int16\nconst A Code = -1\nconst B = Code(0)\nconst C = B + 1\n",
       {{"Code", "A=-1\nB=0\nC=1\n"}}},
      {"aliases share a value",
       "type Mode int\nconst (\n\tOff Mode = 0\n\tOn Mode = 1\n"
       "\tDefault = On\n)\n",
       {{"Mode", "Off=0\nOn=1\nDefault=1\n"}}},
      {"literals of every base and runes",
       "type R int32\nconst (\n\tA R = 'a'\n\tB R = 0x6_2\n\tC R = 0o143\n\tD R = 0144\n"
       "\tE R = 0b1100101\n\tF R = '\\n' + 92\n)\n",
       {{"R", "A=97\nB=98\nC=99\nD=100\nE=101\nF=102\n"}}},
      {"operators and precedence",
       "type E int\nconst (\n\tA E = 2*3 + 1 - 7\n\tB E = (1 << 2) >> 2\n\tC E = 5 % 3 &^ 0\n"
       "\tD E = 7 / 2 ^ 0 | 0 & 1\n\tF E = -^3 - 0\n)\n",
       {{"E", "A=0\nB=1\nC=2\nD=3\nF=4\n"}}},
      {"constants across files and groups",
       "type S int\nconst First S = iota\n",
       {{"S", "First=0\nSecond=1\n"}}},
      {"untyped constants and other types stay out",
       "type Name string\ntype L int\nconst (\n\tX = 1\n\tY Name = \"y\"\n\tA L = 0\n\tB L = "
       "1\n)\n",
       {{"L", "A=0\nB=1\n"}}},
      {"gaps mean units or masks",
       "type Duration int64\nconst (\n\tNano Duration = 1\n"
       "\tMicro = 1000 * Nano\n)\n",
       {}},
      {"bit masks", "type Flags uint\nconst (\n\tA Flags = 1 << iota\n\tB\n\tC\n)\n", {}},
      {"one value is no enumeration", "type ID int\nconst None ID = 0\n", {}},
      {"a constant not computed leaves the type out",
       "import \"math\"\ntype T int\nconst (\n\tA T = iota\n\tB\n\tC T = math.MaxInt8\n)\n",
       {}},
      {"a call is not computed", "type T int\nconst (\n\tA T = iota\n\tB T = len(\"ab\")\n)\n", {}},
      {"out of the type's range",
       "type T uint8\nconst (\n\tA T = 255\n\tB T = 254\n"
       "\tC = A + 1\n)\n",
       {{"T", "A=255\nB=254\n"}}},
      {"overflow",
       "type T int64\nconst (\n\tA T = 0\n\tB T = 1\n"
       "\tC T = 9223372036854775807 + 1\n)\n",
       {}},
      {"division by zero", "type T int\nconst (\n\tA T = 0\n\tB T = 1\n\tC T = 1 / A\n)\n", {}},
      {"aliases, generics and other packages' types are no enumeration types",
       "import \"time\"\ntype A = int\ntype G[T any] int\ntype D time.Duration\n"
       "const (\n\tX A = 0\n\tY A = 1\n)\n",
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> sources{c.source};
    // Second declares no type and takes S from First, with the value 0 + 1 = 1. Without this file
    // S would have one value and be no enumeration.
    if (std::string_view(c.name) == "constants across files and groups") {
      sources.push_back("const Second = First + 1\n");
    }
    EXPECT_EQ(of(sources), c.want) << c.name;
  }
}

TEST(Enumerations, DeepExpressionsAndCyclesAreNotComputed) {
  // Nesting far past what is computed, within what the parser takes: no stack overflow.
  std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  std::string negated(5000, '^');
  EXPECT_EQ(of({"type T int\nconst (\n\tA T = 0\n\tB T = " + deep + "\n)\n"}), Enumerations{});
  EXPECT_EQ(of({"type T int\nconst (\n\tA T = 0\n\tB T = " + negated + "1\n)\n"}), Enumerations{});
  // A long chain of references, each computed once.
  std::string chain = "type T int\nconst A T = 0\nconst B0 T = 1\n";
  for (int i = 1; i < 3000; ++i) {
    chain += "const B" + std::to_string(i) + " = B" + std::to_string(i - 1) + "\n";
  }
  // Evaluation follows declaration order, so each link finds the stored result of the one before
  // and the depth stays at one. The links take T from B0.
  EXPECT_EQ(of({chain}).count("T"), 1u);
  // The same chain referred to from its far end first: too deep, so not computed.
  std::string reversed = "type T int\nconst A T = 0\n";
  for (int i = 0; i < 3000; ++i) {
    // Each link declares T. B0 is evaluated first and opens B1, B2 and so on; B99 is the hundredth
    // level and B100 is refused, so B0 to B100 get no value and T is left out.
    reversed += "const B" + std::to_string(i) + " T = B" + std::to_string(i + 1) + "\n";
  }
  reversed += "const B3000 T = 1\n";
  EXPECT_EQ(of({reversed}), Enumerations{});
}

}  // namespace
}  // namespace lorekeep::generate
