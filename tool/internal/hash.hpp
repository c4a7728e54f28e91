// The two encodings behind the name of a function's cache directory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarn::tools::detail {

// The 128-bit FNV-1 hash of `data` (multiply by the prime, then xor the byte, per byte), as 16
// bytes with the most significant first.
std::array<std::uint8_t, 16> fnv1Hash128(std::string_view data);

// Base64 with the URL-safe alphabet ("-" and "_" for 62 and 63), padded with "=" to a multiple
// of four characters.
std::string base64Url(std::span<const std::uint8_t> bytes);

}  // namespace quarn::tools::detail
