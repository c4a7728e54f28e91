// A web of described records built from fuzz input bytes, with lists, maps, pointers, interface
// values and cycles through all of them, for the printer's fuzz targets.
//
// The sizes are capped so that sharing (a value printed again wherever it is reached) cannot
// make the output itself explode: few records, few links.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reflect/reflect.hpp"

namespace fuzzed {

enum class Color : std::uint8_t { Red, Green };

struct Leaf {
  int n = 0;
  std::string s;
  double d = 0;
  Color color = Color::Red;
};
BOOST_DESCRIBE_STRUCT(Leaf, (), (n, s, d, color))

struct Web : Leaf {
  std::vector<Web*> kids;
  std::map<std::string, reflect::Any> attrs;
  std::vector<reflect::Any> list;
  reflect::Any any;
  std::optional<long> opt;
  std::vector<unsigned char> bytes;
  std::shared_ptr<Leaf> shared;
};
BOOST_DESCRIBE_STRUCT(Web, (Leaf), (kids, attrs, list, any, opt, bytes, shared))

using reflect::Any;
using reflect::Value;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    std::size_t n = byte() % 24;
    std::string s;
    while (n-- > 0 && !done()) s.push_back(static_cast<char>(byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

inline constexpr std::size_t kWebs = 6;
inline constexpr int kOps = 40;

inline Any anyValue(Input& in, std::vector<std::unique_ptr<Web>>& webs) {
  Web& other = *webs[in.byte() % webs.size()];
  switch (in.byte() % 8) {
    case 0:
      return Any(static_cast<long>(in.byte()) - 128);
    case 1:
      return Any(in.text());
    case 2:
      return Any(&other);
    case 3:
      return Any::fromValue(Value::ref(other.list));  // lists holding lists, possibly themselves
    case 4:
      return Any::fromValue(Value::ref(other.attrs));  // maps holding maps
    case 5:
      return Any(std::vector<Any>{Any(&other), Any(in.byte() / 3.0)});
    case 6:
      return Any(fuzzed::Leaf{in.byte(), in.text(), -1.5, fuzzed::Color::Green});
    default:
      return Any();
  }
}

inline void build(Input& in, std::vector<std::unique_ptr<Web>>& webs) {
  for (int op = 0; op < kOps && !in.done(); ++op) {
    Web& w = *webs[in.byte() % webs.size()];
    switch (in.byte() % 8) {
      case 0:
        w.kids.push_back(webs[in.byte() % webs.size()].get());
        break;
      case 1:
        w.attrs[in.text()] = anyValue(in, webs);
        break;
      case 2:
        w.list.push_back(anyValue(in, webs));
        break;
      case 3:
        w.any = anyValue(in, webs);
        break;
      case 4:
        w.s = in.text();
        w.n = static_cast<int>(in.byte()) << (in.byte() % 24);
        break;
      case 5:
        for (char c : in.text()) w.bytes.push_back(static_cast<unsigned char>(c));
        break;
      case 6:
        w.opt = static_cast<long>(in.byte()) * 1000003;
        break;
      default:
        w.shared = std::make_shared<fuzzed::Leaf>(fuzzed::Leaf{0, in.text(), 1e300, {}});
        break;
    }
  }
}

}  // namespace fuzzed
