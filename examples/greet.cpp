#include "examples/greet.hpp"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace greet {

// Options that every command of a larger program would share.
struct Common {
  // Tell where the greeting goes before greeting.
  bool Verbose = false;
};
BOOST_DESCRIBE_STRUCT(Common, (), (Verbose))

// The server that receives the greetings.
struct Server {
  // Name or address of the server.
  std::string Host = "localhost";
  // Port of the server.
  int Port = 8080;
};
BOOST_DESCRIBE_STRUCT(Server, (), (Host, Port))

// How a greeting sounds.
enum class Tone { Plain, Loud, Whisper };
BOOST_DESCRIBE_ENUM(Tone, Plain, Loud, Whisper)

// The options of the hello command.
struct Options : Common {
  // The word to greet with.
  std::string Greeting = "hello";
  // How often to greet everyone.
  int Times = 1;
  // The pitch of the voice, 1 being normal.
  double Pitch = 1;
  // A tag to print after the greetings; give it once per tag.
  std::vector<std::string> Tag;
  // How to sound: loud ends a greeting with "!", whisper with "...".
  Tone Voice = Tone::Plain;
  greet::Server Server;
};
BOOST_DESCRIBE_STRUCT(Options, (Common), (Greeting, Times, Pitch, Tag, Voice, Server))

// Greets every name, as often as asked.
errors::Error Hello(Options o, std::ostream& out, std::string name,
                    quarn::Variadic<std::string> more) {
  if (o.Times < 0) return errors::New("times cannot be negative");
  if (o.Verbose) {
    out << "to " << o.Server.Host << ":" << o.Server.Port << " at pitch " << o.Pitch << "\n";
  }
  more.insert(more.begin(), name);
  for (int i = 0; i < o.Times; ++i) {
    const char* end = o.Voice == Tone::Loud ? "!" : o.Voice == Tone::Whisper ? "..." : "";
    for (const std::string& n : more) out << o.Greeting << " " << n << end << "\n";
  }
  for (const std::string& t : o.Tag) out << "#" << t << "\n";
  return {};
}

// Counts the lines of standard input.
int Count(std::istream& in) {
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

quarn::Cmd tree() {
  return quarn::Command(
      "greet",
      quarn::Default(quarn::ShortForms(quarn::Command("hello", reflect::named<&Hello>()),
                                       {"verbose", "v", "times", "t"})),
      quarn::Command("count", reflect::named<&Count>()));
}

}  // namespace greet
