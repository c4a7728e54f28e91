// Implementations that cannot work must not compile. Each case is built on its own (CASE names
// it) by compile_errors_test.cmake, which expects the failure to name the class and
// BOOST_DESCRIBE_STRUCT; the case "described" must build, so that the failures come from the
// check and not from the set-up.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reflect/reflect.hpp"

namespace shop {

struct Plain {
  int Size = 0;
};

struct Item {
  std::string Name;
};
BOOST_DESCRIBE_STRUCT(Item, (), (Name))

struct Basket {
  std::vector<Item> Items;
  std::map<std::string, std::optional<int>> Counts;
  std::unique_ptr<Basket> Next;
};
BOOST_DESCRIBE_STRUCT(Basket, (), (Items, Counts, Next))

struct Order {
  std::set<int> Lines;
};
BOOST_DESCRIBE_STRUCT(Order, (), (Lines))

struct Special : Plain {
  bool Rush = false;
};
BOOST_DESCRIBE_STRUCT(Special, (Plain), (Rush))

class Hidden {
 public:
  int Shown = 0;

 private:
  Plain kept_;  // not an option, so it may be of any class
  BOOST_DESCRIBE_CLASS(Hidden, (), (Shown), (), (kept_))
};

#if CASE_described
void run(Basket, Hidden, std::string, reflect::Variadic<int>) {}
#elif CASE_undescribed_parameter
void run(Plain) {}
#elif CASE_unknown_class_parameter
void run(std::set<int>) {}
#elif CASE_behind_layers
void run(std::vector<std::shared_ptr<Plain>>) {}
#elif CASE_unknown_class_field
void run(Order) {}
#elif CASE_undescribed_base
void run(Special) {}
#endif

}  // namespace shop

int main() { return reflect::typeOf<decltype(&shop::run)>() == nullptr; }
