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

 private:
  Part byKind(Opts o, const reflect::Value& r);
  Part typeNode(const reflect::Value& r) { return reflectType(layout_, r.type()); }
  Part primitive(Opts o, const reflect::Value& r, Part s, std::string_view suppressType);
  Part nil(Opts o, bool groupUnnamedType, const reflect::Value& r);
  Part items(Opts o, Part prefix, const reflect::Value& r);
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
