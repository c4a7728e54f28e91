#include "quarn/scan/text.hpp"

#include <array>
#include <string>

#include "quarn/scan/status.hpp"

namespace quarn::detail {
namespace {

// The base that the beginning of an integer text selects, and the part to read in it.
struct BasedDigits {
  std::string_view digits;
  unsigned base;
};

BasedDigits selectBase(std::string_view s) {
  // Zero alone is its own decimal digit, not an octal prefix without digits.
  if (s == "0") return {s, 10};
  if (s.starts_with("0b")) return {s.substr(2), 2};
  if (s.starts_with("0x")) return {s.substr(2), 16};
  if (s.starts_with("0")) return {s.substr(1), 8};
  return {s, 10};
}

// 16 for anything that is a digit of no base read here, so that it fails every base check.
unsigned digitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

// One or more digits of `base` forming a number no larger than `max`. A sign is not a digit,
// so unsigned targets refuse it here.
Scanned<std::uint64_t> readMagnitude(std::string_view digits, unsigned base, std::uint64_t max) {
  if (digits.empty()) return {0, ScanStatus::invalid};
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (char c : digits) {
    unsigned digit = digitValue(c);
    if (digit >= base) return {0, ScanStatus::invalid};
    // Keep reading after an overflow: a bad digit later makes the text invalid, not too large.
    if (tooLarge || value > (max - digit) / base) {
      tooLarge = true;
      continue;
    }
    value = value * base + digit;
  }
  return {value, tooLarge ? ScanStatus::outOfRange : ScanStatus::ok};
}

unsigned bitWidth(int byteSize) { return 8 * static_cast<unsigned>(byteSize); }

Scanned<std::int64_t> scanInt(std::string_view s, int byteSize) {
  auto [digits, base] = selectBase(s);
  bool negative = false;
  if (digits.starts_with('+') || digits.starts_with('-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t limit = (std::uint64_t{1} << (bitWidth(byteSize) - 1)) - (negative ? 0 : 1);
  auto magnitude = readMagnitude(digits, base, limit);
  if (magnitude.status != ScanStatus::ok) return {0, magnitude.status};
  // Negating in unsigned arithmetic reaches the most negative value without overflow.
  auto value = static_cast<std::int64_t>(negative ? 0 - magnitude.value : magnitude.value);
  return {value, ScanStatus::ok};
}

Scanned<std::uint64_t> scanUint(std::string_view s, int byteSize) {
  auto [digits, base] = selectBase(s);
  unsigned bits = bitWidth(byteSize);
  std::uint64_t limit = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  return readMagnitude(digits, base, limit);
}

}  // namespace

errors::Error scanFailure(ScanStatus status, std::string_view what, std::string_view s) {
  std::string message = status == ScanStatus::outOfRange ? std::string(what) + " out of range: "
                                                         : "invalid " + std::string(what) + ": ";
  message += s;
  return errors::New(std::move(message));
}

std::optional<bool> boolLiteral(std::string_view s) {
  static constexpr std::array<std::string_view, 6> trueTexts = {"1",    "t",    "T",
                                                                "TRUE", "true", "True"};
  static constexpr std::array<std::string_view, 6> falseTexts = {"0",     "f",     "F",
                                                                 "FALSE", "false", "False"};
  for (auto text : trueTexts) {
    if (s == text) return true;
  }
  for (auto text : falseTexts) {
    if (s == text) return false;
  }
  return std::nullopt;
}

bool canScanBool(std::string_view s) { return boolLiteral(s).has_value(); }

errors::Result<std::int64_t> parseInt(std::string_view s, int byteSize) {
  auto scanned = scanInt(s, byteSize);
  if (scanned.status != ScanStatus::ok) return scanFailure(scanned.status, "integer", s);
  return scanned.value;
}

bool canScanInt(std::string_view s, int byteSize) {
  return scanInt(s, byteSize).status == ScanStatus::ok;
}

errors::Result<std::uint64_t> parseUint(std::string_view s, int byteSize) {
  auto scanned = scanUint(s, byteSize);
  if (scanned.status != ScanStatus::ok) return scanFailure(scanned.status, "unsigned integer", s);
  return scanned.value;
}

bool canScanUint(std::string_view s, int byteSize) {
  return scanUint(s, byteSize).status == ScanStatus::ok;
}

}  // namespace quarn::detail
