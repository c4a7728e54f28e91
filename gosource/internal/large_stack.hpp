// Running a deep parse on a stack of its own: Go accepts nesting far deeper than a thread's
// usual stack can hold frames for, so a parse that runs out of the caller's stack is run again
// on a thread whose stack is reserved for it (pages are touched only as deep as the parse goes).
#pragma once

#include <cstddef>
#include <functional>

#include "errors/errors.hpp"

namespace gosource::detail {

// Runs `work` on a new thread with a stack of `bytes` and waits for it.
[[nodiscard]] errors::Error runOnLargeStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace gosource::detail
