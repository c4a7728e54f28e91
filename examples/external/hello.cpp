// A one-command framework program: an option record, one positional argument, a text result.
#include <string>

#include "quarn/quarn.hpp"

struct Options {
  // Greet in capitals.
  bool Shout = false;
};
BOOST_DESCRIBE_STRUCT(Options, (), (Shout))

// Says hello to someone.
std::string hello(Options o, std::string name) {
  return (o.Shout ? "HELLO, " : "hello, ") + name;
}

int main(int argc, char** argv) { quarn::Exec(argc, argv, reflect::named<&hello>()); }
