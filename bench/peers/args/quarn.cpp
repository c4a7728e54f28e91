// The small argument-reading program written with quarn: the option record gives --verbose,
// --port and the repeatable --tag, the string parameter the positional argument.
#include <ostream>
#include <string>
#include <vector>

#include "bench/peers/args/summary.hpp"
#include "quarn/quarn.hpp"

namespace peers {

struct Options {
  bool Verbose = false;
  int Port = 8080;
  std::vector<std::string> Tag;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Verbose, Port, Tag))

void run(Options o, std::ostream& out, std::string arg) {
  out << summary(o.Verbose, o.Port, o.Tag, arg);
}

}  // namespace peers

int main(int argc, char** argv) { quarn::Exec(argc, argv, reflect::named<&peers::run>()); }
