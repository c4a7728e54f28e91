// A header outside the scope: nothing of it is documented.
#pragma once

namespace outside {

// Not in the scope.
inline int Elsewhere(int a) { return a; }

}  // namespace outside
