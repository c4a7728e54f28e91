// An example framework program: a greeter with a default command and a line counter.
//
// `hello` shows an option record with several kinds, an embedded record (Common), a nested
// record (Server, options server-host and server-port), a list option (tag, repeatable), an
// enumeration (voice), short forms, a fixed and a variadic positional argument and the writer.
// `count` reads standard input and returns its result for the framework to print.
#pragma once

#include "quarn/quarn.hpp"

namespace greet {

// The command tree of the greet program.
quarn::Cmd tree();

}  // namespace greet
