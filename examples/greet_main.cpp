/*
 * Runs the greet command tree with the quarn::Etc and quarn::UserConfig configurations.
 */
#include "examples/greet.hpp"

int main(int argc, char** argv) {
  quarn::Exec(argc, argv, greet::tree(), quarn::Etc(), quarn::UserConfig());
}
