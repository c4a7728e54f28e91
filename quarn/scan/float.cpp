// The float rules of scan/text.hpp: the accepted forms are validated here, the conversion to
// the nearest value of the target width is left to std::from_chars, reached through the
// conversions of the target's type.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "quarn/scan/status.hpp"
#include "quarn/scan/text.hpp"

namespace quarn::detail {
namespace {

// What conversion needs to know about a text in the decimal or hexadecimal form.
struct NumberForm {
  std::string_view body;  // after the sign and the base prefix
  bool hex;
  bool underscores;
  // The power of the base of the leading digit (exponent included); negative for values below
  // one. It tells an underflow (nearest value zero, accepted) from an overflow (refused) when
  // std::from_chars reports either as out of range; the two are hundreds of powers apart.
  std::int64_t order;
};

bool isDigitOf(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

bool equalsIgnoringCase(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// A "_" must stand between two digits; a base prefix counts as a digit before it.
bool underscoreAllowed(std::string_view s, std::size_t i, bool previousIsDigit, bool hex) {
  return previousIsDigit && i + 1 < s.size() && isDigitOf(s[i + 1], hex);
}

struct Exponent {
  std::int64_t value;
  bool underscores;
  std::size_t end;  // the position after it
};

// The optional sign and the decimal digits of an exponent, from position `i` of `s`.
std::optional<Exponent> readExponent(std::string_view s, std::size_t i) {
  bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t start = i;
  Exponent exponent{0, false, i};
  bool previousIsDigit = false;
  for (; i < s.size(); ++i) {
    if (isDigitOf(s[i], false)) {
      // Saturate: far beyond every finite width, and safe to add digit counts to.
      exponent.value =
          std::min<std::int64_t>(exponent.value * 10 + (s[i] - '0'), std::int64_t{1} << 40);
      previousIsDigit = true;
    } else if (s[i] == '_' && underscoreAllowed(s, i, previousIsDigit, false)) {
      exponent.underscores = true;
      previousIsDigit = false;
    } else {
      break;
    }
  }
  if (i == start) return std::nullopt;
  if (negative) exponent.value = -exponent.value;
  exponent.end = i;
  return exponent;
}

// Validates `s`, the text after the sign and the base prefix.
std::optional<NumberForm> readNumberForm(std::string_view s, bool hex) {
  std::size_t i = 0;
  bool previousIsDigit = hex, point = false, underscores = false, nonzero = false;
  std::int64_t digits = 0, leadingIntegerDigits = 0, fractionZeros = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (isDigitOf(c, hex)) {
      ++digits;
      nonzero = nonzero || c != '0';
      if (nonzero && !point) ++leadingIntegerDigits;
      if (!nonzero && point) ++fractionZeros;
      previousIsDigit = true;
    } else if (c == '_' && underscoreAllowed(s, i, previousIsDigit, hex)) {
      underscores = true;
      previousIsDigit = false;
    } else if (c == '.' && !point) {
      point = true;
      previousIsDigit = false;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;

  bool hasExponent =
      i < s.size() && (hex ? (s[i] == 'p' || s[i] == 'P') : (s[i] == 'e' || s[i] == 'E'));
  if (hex && !hasExponent) return std::nullopt;
  Exponent exponent{0, false, i};
  if (hasExponent) {
    auto read = readExponent(s, i + 1);
    if (!read) return std::nullopt;
    exponent = *read;
  }
  if (exponent.end != s.size()) return std::nullopt;

  std::int64_t lead = leadingIntegerDigits > 0 ? leadingIntegerDigits - 1 : -(fractionZeros + 1);
  std::int64_t order = nonzero ? (hex ? 4 * lead : lead) + exponent.value : 0;
  return NumberForm{s, hex, underscores || exponent.underscores, order};
}

template <class T>
Scanned<double> convert(const NumberForm& form, const reflect::FloatConversions& floats) {
  std::string_view text = form.body;
  std::string withoutUnderscores;
  if (form.underscores) {
    withoutUnderscores.reserve(text.size());
    for (char c : text) {
      if (c != '_') withoutUnderscores += c;
    }
    text = withoutUnderscores;
  }
  T value{};
  auto format = form.hex ? std::chars_format::hex : std::chars_format::general;
  auto [end, ec] = floats.fromChars(text.data(), text.data() + text.size(), value, format);
  if (ec == std::errc::result_out_of_range) {
    if (form.order >= 0) return {0, ScanStatus::outOfRange};
    value = 0;
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    // The validated forms are a subset of what from_chars reads; this guards that agreement.
    return {0, ScanStatus::invalid};
  }
  return {static_cast<double>(value), ScanStatus::ok};
}

// A float text as read before any conversion: a word (inf, infinity, nan) with its value, or a
// number in the decimal or hexadecimal form.
struct FloatForm {
  bool negative;
  std::optional<double> word;
  NumberForm number;
};

std::optional<FloatForm> readFloatForm(std::string_view s) {
  bool hasSign = s.starts_with('+') || s.starts_with('-');
  bool negative = s.starts_with('-');
  std::string_view rest = hasSign ? s.substr(1) : s;

  if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity")) {
    return FloatForm{negative, std::numeric_limits<double>::infinity(), {}};
  }
  if (!hasSign && equalsIgnoringCase(rest, "nan")) {
    return FloatForm{false, std::numeric_limits<double>::quiet_NaN(), {}};
  }
  bool hex = rest.starts_with("0x") || rest.starts_with("0X");
  auto number = readNumberForm(hex ? rest.substr(2) : rest, hex);
  if (!number) return std::nullopt;
  return FloatForm{negative, std::nullopt, *number};
}

Scanned<double> scanFloat(std::string_view s, int byteSize,
                          const reflect::FloatConversions& floats) {
  auto form = readFloatForm(s);
  if (!form) return {0, ScanStatus::invalid};
  Scanned<double> scanned{form->word.value_or(0), ScanStatus::ok};
  if (!form->word) {
    scanned = byteSize == 4 ? convert<float>(form->number, floats)
                            : convert<double>(form->number, floats);
  }
  if (form->negative) scanned.value = -scanned.value;
  return scanned;
}

}  // namespace

errors::Result<double> parseFloat(std::string_view s, int byteSize,
                                  const reflect::FloatConversions& floats) {
  auto scanned = scanFloat(s, byteSize, floats);
  if (scanned.status != ScanStatus::ok) return scanFailure(scanned.status, "float", s);
  return scanned.value;
}

bool canScanFloat(std::string_view s, int byteSize, const reflect::FloatConversions& floats) {
  return scanFloat(s, byteSize, floats).status == ScanStatus::ok;
}

bool hasFloatForm(std::string_view s) { return readFloatForm(s).has_value(); }

}  // namespace quarn::detail
