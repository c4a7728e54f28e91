// The same as upper.cpp without the framework: what a program costs that only upper-cases its
// argument and prints it, subtracted to leave the framework's own cost.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string s = argc > 1 ? argv[1] : "";
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::puts(s.c_str());
}
