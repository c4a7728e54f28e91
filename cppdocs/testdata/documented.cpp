// The fixture of the C++ documentation generator's tests: each declaration shows one rule.
#include "documented.hpp"

#include "outside/other.hpp"

#define HELPERS \
  inline int helperFromMacro() { return 1; }

namespace app {

int Open(int door, std::string key) { return door + static_cast<int>(key.size()); }

// Greets
// someone.
int Greet(int times, std::string name);

/// Lists what it finds.
///
///     indented text stays indented
///
///
/// after two empty lines.
void List(bool all);

/**
 * Counts "quoted" things, \ and tabs	too.
 *
 * Second paragraph.
 */
int Count(std::string what);

/* A plain block comment is no documentation. */
int Plain(int x);

// A comment followed by an empty line is no documentation.

int Separated(int x);

int Undocumented(int a, int b);

// An unnamed parameter gives no names at all.
int Unnamed(int a, int);

// The first overload is documented.
int Twice(int a);
// The second overload is not.
int Twice(double b);

// Templates have no run-time names of their own.
template <class T>
T Identity(T t) {
  return t;
}

// Bases are documented under their own names.
struct Common {
  // Talks more.
  bool Verbose = false;
};

// The options of Greet.
struct Options : Common {
  /// How often.
  int Times = 1;
  app::Server Server;

  // Applies the options.
  void Apply(int level) const;
  // Makes the default options.
  static Options Make(int preset);
  bool operator==(const Options&) const = default;

  // A record inside a record.
  struct Inner {
    // Deep.
    int Depth = 0;
  };
};

template <class T>
struct Box {
  // Not documented: a template's member.
  T value;
};

HELPERS

namespace {

// Hidden, but still named without the anonymous namespace.
int Hidden(int h) { return h; }

}  // namespace

}  // namespace app

namespace quarn::tools {

// Runs in the framework's module.
int Run(int code);

}  // namespace quarn::tools

// At the top.
int Top(int t);

extern "C" {
// Declared with C linkage.
int cfun(int c);
}
