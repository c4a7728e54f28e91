// Rendering of values and types into layout nodes, or straight to one-line text.
//
// `Renderer` holds the reference tracker of one top-level value (pending.hpp). A map, pointer
// or list met again while it is being rendered renders as `r<id>`, and its own rendering then
// starts with `r<id>=`. Every tracked value takes the next id when its rendering starts,
// referenced or not.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reflect/reflect.hpp"
#include "scrivel/internal/fprint.hpp"
#include "scrivel/internal/layout.hpp"
#include "scrivel/internal/pending.hpp"
#include "scrivel/scrivel.hpp"

namespace scrivel::detail {

// The node of a type as it is written: its bare name when it has one ("byte" for uint8),
// otherwise spelled out from its parts.
Part reflectType(Layout& layout, const reflect::Type* t);

// The maps, pointers and lists whose renderings the reference tracker follows.
inline bool isTracked(reflect::Kind kind) {
  return kind == reflect::Kind::Map || kind == reflect::Kind::Pointer ||
         kind == reflect::Kind::List;
}

// A byte as two lower-case hexadecimal digits.
std::string_view hexPair(unsigned char b);

// Whether values of type `t` hold nothing that the reference tracker follows: no pointers,
// lists, maps or interface values at any depth. Their rendering takes no reference ids and can
// never refer back to a value that holds them.
bool holdsNoReferences(const reflect::Type* t);

// The entries of a map in printing order, found by rendering every key in the map's own order:
// once to be shown, by whoever asks for the order, and once for its sort text.
//
// The sort texts of sorted keys that hold no references are also their shown texts, so they are
// kept for printing; they lie side by side, each ending where the next begins.
struct MapOrder {
  std::vector<const void*> keys, values;  // in the map's own order
  std::vector<std::uint32_t> order;       // indices into keys and values, in printing order
  std::vector<std::int64_t> keyIDs;       // each key's first reference id, when keys take ids
  std::string texts;
  // Where each text ends: 32 bits wide until the texts outgrow them.
  class Ends {
   public:
    void reserve(std::size_t n) { narrow_.reserve(n); }
    void push(std::size_t end);
    std::size_t operator[](std::size_t i) const { return wide_.empty() ? narrow_[i] : wide_[i]; }

   private:
    std::vector<std::uint32_t> narrow_;
    std::vector<std::uint64_t> wide_;
  } ends;
  // The sort text of key `i`, in the map's own order; shown too when `shownTexts`.
  std::string_view text(std::size_t i) const {
    const std::size_t begin = i > 0 ? ends[i - 1] : 0;
    return std::string_view(texts).substr(begin, ends[i] - begin);
  }
  bool shownTexts = false;
};

// A sorted map entry: its place, and seven bytes of its key's sort text from some offset, then
// how many bytes of that text are left there (eight for eight or more), so that entries whose
// texts agree before the offset order by the window as by their whole texts, or tie.
struct SortedEntry {
  std::uintptr_t at;
  std::uint64_t window;
};

class KeySink {
 public:
  // Renders the shown form of key `i`; false stops the ordering.
  virtual bool key(std::size_t i, const reflect::Value& key) = 0;

 protected:
  ~KeySink() = default;
};

// Values too large to keep whole: a list whose items' layout passes `listBytes`, or a map of
// more than `mapEntries` entries, is rendered as a group of streamed items.
struct StreamLimits {
  std::size_t listBytes = std::size_t{1} << 18;
  std::size_t mapEntries = std::size_t{1} << 12;
};
inline constexpr StreamLimits kKeepWhole{SIZE_MAX, SIZE_MAX};

// Lists and arrays of these elements print as bytes; an enumeration's values keep their names.
inline bool isByte(const reflect::Type* elem) {
  return elem->kind == reflect::Kind::Uint8 && elem->enumerators.empty();
}

class Renderer {
 public:
  // `tab` is the tab width that streamed items are measured with.
  Renderer(Layout& layout, Width tab, StreamLimits streaming = {})
      : layout_(layout), tab_(tab), streaming_(streaming) {}

  // An invalid value renders as nil.
  Part value(Opts o, const reflect::Value& r);

  // While `above` is set, the streamed groups that `value` makes for lists and maps whose items
  // hold no references are measured only until their items are wider than `above` on one line
  // and than any line of theirs broken: enough to settle that such a group's node breaks with
  // any budgets up to `above`, if the nodes around it do too (Node::open). The groups measured
  // so are listed by `partial`; none of them may print before it is decided.
  void settleAbove(std::optional<Width> above) { settleAbove_ = above; }
  std::span<StreamedItems* const> partial() const { return partial_; }

  // Appends to `out` the text that the node of `r` prints when it is not broken, and says
  // whether it took at most `cap` bytes. The text takes the reference ids that `value` would
  // give it; when it does not fit, `out` and the ids are as they were, so that `value` can
  // render it instead. Rendering stops soon after the text passes `cap`.
  bool flat(Opts o, const reflect::Value& r, std::string& out, std::size_t cap);
  // As `flat`, and measures the node of `r` with the tab width `t` into `m`, as `nodeLen`
  // would. A rendering marked as referenced (`r0=`) is not measured this way: it reports
  // false too.
  bool flat(Opts o, const reflect::Value& r, std::string& out, std::size_t cap, Width t,
            Measured& m);

  // The renderer's place: the tracked values whose rendering has begun, with their ids, the
  // next id and the depth.
  struct State {
    std::vector<std::pair<Pending::Key, std::int64_t>> pending;
    std::int64_t ids = 0;
    int depth = 0;
  };
  State state() const { return {pending_.entries(), idCounter_, depth_}; }
  void setState(const State& s);

  // The items of a list, array or map (a map's entries, in printing order) rendered when they
  // are needed, as trees or as one-line texts, as often as wanted: each round, between begin
  // and end, gives them the reference ids and the tracked values around them of the first.
  class Streamed;
  // Whether `r` can be rendered so: a list that is not nil or an array, of anything but bytes,
  // or a map that is not nil.
  bool streamsItems(const reflect::Value& r) const;
  // Begins the rendering of `r` at the top as streamed items, which the layout keeps.
  Streamed& openItems(Opts o, const reflect::Value& r);
  // The node of `r` around `group`, the group of its streamed items, marked as referenced when
  // an item referred back to `r`.
  Part closeItems(Opts o, const reflect::Value& r, Part group);

  // The node of the list, array or map `r` around `group`.
  Part itemsNode(Opts o, const reflect::Value& r, Part group);

  // The separator and suffix of the items of lists and arrays.
  static constexpr std::string_view itemSep = ", ", itemSuffix = ",";

 private:
  Part byKind(Opts o, const reflect::Value& r);
  Part typeNode(const reflect::Value& r) { return reflectType(layout_, r.type()); }
  // Booleans and numbers, which render as one text.
  void appendPrimitive(std::string& out, Opts o, const reflect::Value& r);
  // `s`, within the type's name as typed renderings show it unless it is `suppressType`.
  void appendTyped(std::string& out, Opts o, const reflect::Value& r, std::string_view s,
                   std::string_view suppressType);
  Part nil(Opts o, bool groupUnnamedType, const reflect::Value& r);
  Part items(Opts o, const reflect::Value& r);
  Part hidden(Opts o, std::string_view text, const reflect::Value& r);
  Part interface(Opts o, const reflect::Value& r);
  Part map(Opts o, const reflect::Value& r);
  Part pointer(Opts o, const reflect::Value& r);
  Part string(Opts o, const reflect::Value& r);
  Part record(Opts o, const reflect::Value& r);
  Part unsafePointer(Opts o, const reflect::Value& r);
  // Fills `m` for the map `r`, showing every key to `shown`; false when `shown` stopped.
  bool orderMap(Opts o, const reflect::Value& r, MapOrder& m, KeySink& shown);
  // holdsNoReferences(t), kept for the next map of the type.
  bool keysHoldNoReferences(const reflect::Type* t);
  // The reference id counter set to `to`; returns what it was.
  std::int64_t swapIDs(std::int64_t to) { return std::exchange(idCounter_, to); }
  // `inner` inside a block group of its own between `tn(` and `)`.
  Part enclosed(Part tn, Part inner);
  // The node of `r`, whose rendering has begun, around a group of streamed items, measured.
  Part streamed(Opts o, const reflect::Value& r);

  // The one-line renderers write to `*flatOut_` and report false once it is longer than
  // `flatLimit_`; `flatRoom(n)` is whether `n` more bytes would still fit. Given `m`, each
  // also measures the node that the tree renderer makes, with the tab width `flatTab_`.
  bool flatStart(Opts o, const reflect::Value& r, std::string& out, std::size_t cap, Measured* m);
  bool flatValue(Opts o, const reflect::Value& r, Measured* m);
  bool flatByKind(Opts o, const reflect::Value& r, Measured* m);
  bool flatRoom(std::size_t needed) const;
  void flatNil(Opts o, bool groupUnnamedType, const reflect::Value& r, Measured* m);
  void flatHidden(Opts o, std::string_view text, const reflect::Value& r, Measured* m);
  bool flatItems(Opts o, const reflect::Value& r, Measured* m);
  bool flatInterface(Opts o, const reflect::Value& r, Measured* m);
  bool flatMap(Opts o, const reflect::Value& r, Measured* m);
  bool flatPointer(Opts o, const reflect::Value& r, Measured* m);
  void flatString(Opts o, const reflect::Value& r, Measured* m);
  bool flatRecord(Opts o, const reflect::Value& r, Measured* m);
  // A type's node as text and measured, kept for the next value of the type.
  struct TypeForm {
    std::string text;
    Measured measure;
    Width measuredTab = 0;
    bool measured = false;
  };
  TypeForm& typeForm(const reflect::Type* t);
  const Measured& typeMeasure(const reflect::Type* t);
  // What the one-line text of a record of type `t` writes before each field's value: "name: ",
  // after the first one ", name: ". Kept for the next record of the type; records of one type
  // often follow each other, so the last type's are at hand.
  const std::vector<std::string>& fieldLabels(const reflect::Type* t);

  Layout& layout_;
  Width tab_;
  StreamLimits streaming_;
  std::string* flatOut_ = nullptr;
  std::size_t flatLimit_ = 0;
  Width flatTab_ = 0;
  std::unordered_map<const reflect::Type*, TypeForm> typeForms_;
  std::unordered_map<const reflect::Type*, bool> plainKeys_;
  std::unordered_map<const reflect::Type*, std::vector<std::string>> fieldLabels_;
  std::pair<const reflect::Type*, const std::vector<std::string>*> lastLabels_{};
  std::optional<Width> settleAbove_;
  std::vector<StreamedItems*> partial_;
  Pending pending_;
  std::int64_t idCounter_ = 0;
  int depth_ = 0;
  std::string scratch_;  // reused for quoting
};

// Measures streamed items as they are met in printing order; false once it needs no more.
// `restart` forgets what it measured: the items turned out to be in another order.
class ItemMeasurer {
 public:
  virtual bool measure(std::size_t i) = 0;
  virtual void restart() = 0;

 protected:
  ~ItemMeasurer() = default;
};

class Renderer::Streamed final : public ItemSource {
 public:
  // `r` is being rendered: tracked when it should be, counted in the depth.
  Streamed(Renderer& renderer, Opts o, const reflect::Value& r);

  // Puts a map's entries in printing order, in one walk of the map when its own order is the
  // printing order. When rendering the entries takes no reference ids, that walk also measures
  // them with `along` while their order still is the printing order. Returns how many items
  // `along` has measured, in printing order. Called once, before the items are rendered.
  std::size_t order(ItemMeasurer* along);

  Part render(std::size_t i) override;
  bool flat(std::size_t i, std::string& out, std::size_t cap, Width t, Measured* m,
            std::span<const Budgets> unbroken) override;
  void begin() override;
  void end() override;

  StreamedItems items;

 private:
  // A map's entry in printing order; entries are asked for in order, so the map's own walk
  // serves them without anything kept per entry.
  reflect::MapCursor entry(std::size_t i);
  // The reference id that the shown key of entry `i` starts with.
  std::int64_t keyID(std::size_t i) const { return keyIDs_[ownOrder_ ? i : sorted_[i].at]; }
  // The sort text of the key of a sorted entry, with the reference ids it took first.
  void sortText(const SortedEntry& e, std::string& text, std::string& scratch);
  void sortEntries(std::size_t common);

  Renderer& renderer_;
  Opts opts_, inner_;  // the options of the map or list and of its items
  reflect::Value v_;
  State start_, outer_;
  bool keysTakeIDs_ = false;
  // Set when the map's own order is the printing order; otherwise `sorted_` holds the entries
  // in printing order, each by its mark (by its index in the map's own order when keys take
  // ids, whose marks are then in `marks_`) and a window of its key's sort text.
  bool ownOrder_ = true;
  std::vector<SortedEntry> sorted_;
  std::vector<std::uintptr_t> marks_;
  std::vector<std::int64_t> keyIDs_;   // by index in the map's own order, when keys take ids
  reflect::MapCursor cursor_, ahead_;  // entry `cursorIndex_`, and the one after it when known
  std::size_t cursorIndex_ = SIZE_MAX;
  // A large map's entries lie all over memory, and a walk over them waits for each before it
  // finds the next. While the map's own order is the printing order, the ordering walk keeps
  // the mark of every `stride_`-th entry, which starts a stretch; the printing walk then has
  // the stretches ahead of it walked too, all a step at a time together, so that their
  // fetches overlap, and finds their entries in the cache.
  void fetchAhead(std::size_t i);  // the printing walk is at entry `i`
  struct AheadWalk {
    reflect::MapCursor at;
    std::size_t stretch = SIZE_MAX;
    std::size_t left = 0;  // steps to the stretch's end
  };
  static constexpr std::size_t kAheadWalks = 8;
  std::vector<std::uintptr_t> stretches_;
  std::size_t stride_ = 0;
  std::array<AheadWalk, kAheadWalks> aheadWalks_;
};

// Adds item `i` of the streamed `items` to `m`: measured from its one-line text where it can be,
// else as a tree that is dropped after.
void measureItem(Layout& layout, ItemSource& source, Width tab, std::size_t i, ItemsMeasure& m,
                 std::string& text);

}  // namespace scrivel::detail
