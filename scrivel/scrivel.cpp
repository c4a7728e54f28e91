#include "scrivel/scrivel.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "scrivel/internal/print.hpp"
#include "scrivel/writer.hpp"

namespace scrivel {
namespace {

// An optional sign, then decimal digits, within 64 bits.
std::optional<std::int64_t> parseDecimal(std::string_view text) {
  bool plus = !text.empty() && text[0] == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text[0] == '-')) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

// The arithmetic of the derived defaults wraps around like machine integers instead of
// overflowing, whatever the settings hold.
std::int64_t wrapping(std::uint64_t v) { return static_cast<std::int64_t>(v); }
std::int64_t plus(std::int64_t a, std::int64_t b) {
  return wrapping(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t minus(std::int64_t a, std::int64_t b) {
  return wrapping(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// Widths of real output stay far below this bound, so budgets clamped to it decide every node
// as the exact settings would, while no sum of widths and budgets can overflow.
constexpr std::int64_t kBudgetBound = std::int64_t{1} << 40;
detail::Width bounded(std::int64_t v) { return std::clamp(v, -kBudgetBound, kBudgetBound); }

}  // namespace

std::int64_t config(std::string_view name, std::int64_t dflt) {
  std::string key(name);
  std::string_view text = environment(key);
  if (text.empty()) {
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    text = environment(key);
  }
  return parseDecimal(text).value_or(dflt);
}

Settings readSettings() {
  Settings s;
  s.tab = config("TABWIDTH", 8);
  s.cols0 = config("LINEWIDTH", minus(80, s.tab));
  std::int64_t sum = plus(s.tab, s.cols0);
  std::int64_t tripled = wrapping(static_cast<std::uint64_t>(sum) * 3);
  s.cols1 = config("LINEWIDTH1", minus(tripled / 2, s.tab));
  s.sortMaps = config("MAPSORT", 1) != 0;
  return s;
}

PrintResult fprintValues(std::ostream& out, Opts o, std::span<const reflect::Value> values) {
  Settings s = readSettings();
  if (!s.sortMaps) o = o | Opts::randomMaps;
  detail::Width tab = bounded(s.tab), cols0 = bounded(s.cols0), cols1 = bounded(s.cols1);

  Writer w(out);
  detail::Layout layout;  // kept for every value, so that its chunks are reused
  for (std::size_t i = 0; i < values.size() && !w.failed(); ++i) {
    if (i > 0) w.write(has(o, Opts::wrap) ? '\n' : ' ');
    // The caller keeps the value alive for the call, so rendering walks places that borrow it
    // instead of sharing its ownership: no reference count changes per field or element.
    const reflect::Value& v = values[i];
    detail::printValue(layout, w, o, v.valid() ? reflect::Value::ref(v.type(), v.address()) : v,
                       {tab, cols0, cols1});
  }
  w.flush();
  return {w.written(), w.error()};
}

}  // namespace scrivel
