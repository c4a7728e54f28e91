// The first framework program of the README, built and run by the tests.
#include <ostream>
#include <string>
#include <vector>

#include "quarn/quarn.hpp"

namespace hello {

// Options are the public fields of a described record; member initialisers are the defaults.
struct Options {
  // Greet in capitals.
  bool Shout = false;
  // How often to greet.
  int Times = 1;
  // A list option: --tag a --tag b.
  std::vector<std::string> Tag;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Shout, Times, Tag))

// The signature is the command line: an option record, the output stream, one positional
// argument. A last quarn::Variadic<T> parameter would take any number of arguments. The
// comment directly above a declaration documents it (see Documenting a program).

// Greets someone, as often as asked.
errors::Error Greet(Options o, std::ostream& out, std::string name) {
  if (o.Times < 0) return errors::New("times cannot be negative");
  for (int i = 0; i < o.Times; ++i) out << (o.Shout ? "HELLO " : "hello ") << name << "\n";
  return {};
}

}  // namespace hello

int main(int argc, char** argv) {
  // reflect::named records the function's name, so registered documentation finds it. The
  // version stands beside the configuration sources: hello --version prints it.
  quarn::Exec(argc, argv, reflect::named<&hello::Greet>(), quarn::Etc(), quarn::UserConfig(),
              quarn::Version("1.0.0"));
}
