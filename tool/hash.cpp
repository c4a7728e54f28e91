#include "tool/internal/hash.hpp"

#include <algorithm>

namespace quarn::tools::detail {

namespace {

// __extension__ keeps -Wpedantic quiet about the compiler's 128-bit integer.
__extension__ typedef unsigned __int128 uint128;

constexpr uint128 word(std::uint64_t high, std::uint64_t low) {
  return (static_cast<uint128>(high) << 64) | low;
}

constexpr uint128 offsetBasis = word(0x6c62272e07bb0142, 0x62b821756295c58d);
constexpr uint128 prime = word(0x0000000001000000, 0x000000000000013b);

}  // namespace

std::array<std::uint8_t, 16> fnv1Hash128(std::string_view data) {
  uint128 hash = offsetBasis;
  for (char c : data) {
    hash *= prime;
    hash ^= static_cast<std::uint8_t>(c);
  }
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[bytes.size() - 1 - i] = static_cast<std::uint8_t>(hash >> (8 * i));
  }
  return bytes;
}

std::string base64Url(std::span<const std::uint8_t> bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    // n bytes carry n+1 characters of six bits; "=" fills the group to four.
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return out;
}

}  // namespace quarn::tools::detail
