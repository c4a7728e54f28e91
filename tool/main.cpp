// The quarn tool: a framework program whose commands run Go functions, generate registry
// source and run programs as document generators.
#include "quarn/quarn.hpp"
#include "tool/internal/hostcc.hpp"
#include "tool/tools.hpp"

int main(int argc, char** argv) {
  using namespace quarn;
  // The Go links the tool starts run it as their host compiler.
  if (auto status = tools::detail::runAsHostCompiler(argc, argv)) return *status;
  // The named functions carry their run-time names, under which the built-in documentation
  // entries of this program are registered.
  auto tree = Command(
      "quarn",  //
      Command("lorekeep", reflect::named<&tools::Lorekeep>()),
      Command("manpages", reflect::named<&tools::Man>()),
      Command("markdown", reflect::named<&tools::Markdown>()),
      Default(CompleteWith(Command("exec", reflect::named<&tools::Exec>()), tools::CompleteExec)));
  // The argument list comes from main, not from the platform: /proc need not be mounted.
  Exec(argc, argv, std::move(tree), Etc(), UserConfig(), Version(QUARN_VERSION));
}
