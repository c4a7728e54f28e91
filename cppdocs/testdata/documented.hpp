// Declarations documented in a header of the scope, defined in documented.cpp.
#pragma once

#include <string>

namespace app {

// Opens a door; the definition names the parameters.
int Open(int, std::string);

// Options of a server.
struct Server {
  // Host to listen on.
  std::string Host;
  int Port = 0;  // a trailing comment is not documentation
};

}  // namespace app
