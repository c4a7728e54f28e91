// The C++ front end's side of the result-printing comparison with the Go front end: functions
// returning the integers 0 to n - 1, printed by the framework. `ints` returns C++ ints (4 bytes,
// printed as []int like Go's 8-byte int), `int64s` 8-byte integers, as wide as Go's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarn/quarn.hpp"

namespace peers {

template <class T>
std::vector<T> upTo(int n) {
  std::vector<T> v(n < 0 ? 0 : static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(i);
  return v;
}

std::vector<int> Ints(int n) { return upTo<int>(n); }
std::vector<std::int64_t> Int64s(int n) { return upTo<std::int64_t>(n); }

}  // namespace peers

int main(int argc, char** argv) {
  quarn::Exec(argc, argv,
              quarn::Command("ints", quarn::Command("ints", reflect::named<&peers::Ints>()),
                             quarn::Command("int64s", reflect::named<&peers::Int64s>())));
}
