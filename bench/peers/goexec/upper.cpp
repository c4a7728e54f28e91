// The C++ front end's side of the in-child comparison with the Go front end: a one-command
// program whose function upper-cases its one argument, as strings.ToUpper does ASCII text.
#include <string>

#include "quarn/quarn.hpp"

namespace peers {

std::string ToUpper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace peers

int main(int argc, char** argv) { quarn::Exec(argc, argv, reflect::named<&peers::ToUpper>()); }
