// The raw registry map, shared by the lookups.
#pragma once

#include <string>
#include <string_view>

namespace lorekeep::internal {

// The value registered under `path`, or "" when there is none.
std::string_view docs(std::string_view path);

}  // namespace lorekeep::internal
