// Rendering of values and types into layout nodes.
//
// `Renderer` holds the reference tracker of one top-level value (pending.hpp). A map, pointer
// or list met again while it is being rendered renders as `r<id>`, and its own rendering then
// starts with `r<id>=`. Every tracked value takes the next id when its rendering starts,
// referenced or not.
#pragma once

#include <cstdint>
#include <string>

#include "reflect/reflect.hpp"
#include "scrivel/internal/layout.hpp"
#include "scrivel/internal/pending.hpp"
#include "scrivel/scrivel.hpp"

namespace scrivel::detail {

// The node of a type as it is written: its bare name when it has one ("byte" for uint8),
// otherwise spelled out from its parts.
Part reflectType(Layout& layout, const reflect::Type* t);

class Renderer {
 public:
  explicit Renderer(Layout& layout) : layout_(layout) {}

  // An invalid value renders as nil.
  Part value(Opts o, const reflect::Value& r);

  // A list or array rendered item by item, for a printer that keeps one item at a time: the
  // items are rendered between openItems and closeItems (or reopenItems and endItems), in
  // order, as often as wanted; each round gives them the reference ids of the first round.
  // closeItems makes the node around a group of the items, marked as referenced when an item
  // referred back to the list.
  struct OpenItems {
    Pending::Key key;
    bool tracked;
    std::int64_t id;
    std::int64_t firstItemID;
  };
  // Whether `r` is such a list: a list that is not nil, or an array, of anything but bytes.
  bool streamsItems(const reflect::Value& r) const;
  OpenItems openItems(const reflect::Value& r);
  Part item(Opts o, const reflect::Value& r, std::size_t i);
  Part closeItems(Opts o, const reflect::Value& r, const OpenItems& open, Part group);
  void reopenItems(const OpenItems& open);
  void endItems(const OpenItems& open);
  // The node of the list or array `r` around `group`.
  Part itemsNode(Opts o, const reflect::Value& r, Part group);

  // The separator and suffix of the items of lists and arrays.
  static constexpr std::string_view itemSep = ", ", itemSuffix = ",";

 private:
  Part byKind(Opts o, const reflect::Value& r);
  Part typeNode(const reflect::Value& r) { return reflectType(layout_, r.type()); }
  Part primitive(Opts o, const reflect::Value& r, Part s, std::string_view suppressType);
  Part nil(Opts o, bool groupUnnamedType, const reflect::Value& r);
  Part items(Opts o, const reflect::Value& r);
  Part hidden(Opts o, std::string_view text, const reflect::Value& r);
  Part interface(Opts o, const reflect::Value& r);
  Part map(Opts o, const reflect::Value& r);
  Part pointer(Opts o, const reflect::Value& r);
  Part string(Opts o, const reflect::Value& r);
  Part record(Opts o, const reflect::Value& r);
  Part unsafePointer(Opts o, const reflect::Value& r);
  Part integer(Opts o, const reflect::Value& r);
  Part floating(Opts o, const reflect::Value& r);
  Part complex(Opts o, const reflect::Value& r);
  // `inner` inside a block group of its own between `tn(` and `)`.
  Part enclosed(Part tn, Part inner);

  Layout& layout_;
  Pending pending_;
  std::int64_t idCounter_ = 0;
  int depth_ = 0;
  std::string scratch_;  // reused for quoting
};

}  // namespace scrivel::detail
