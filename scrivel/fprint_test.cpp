// Measuring, deciding and printing of hand-built layout trees.
#include "scrivel/internal/fprint.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using scrivel::detail::Extents;
using scrivel::detail::Layout;
using scrivel::detail::Part;
using scrivel::detail::Width;
using scrivel::detail::WrapMode;

// The parts its methods return point into `layout`, so they are valid only while the Tree lives.
// `text` copies its characters there, so a temporary string may be passed.
class Tree {
 public:
  Part text(const std::string& s) { return layout.copy(s); }
  Part group(WrapMode mode, std::string_view sep, std::string_view suffix,
             std::initializer_list<Part> items) {
    std::size_t opened = layout.openGroup();
    for (Part p : items) layout.addItem(p);
    return layout.closeGroup(opened, mode, sep, suffix);
  }
  // "{" items "}" with the separators of records and lists.
  Part braces(std::initializer_list<Part> items) {
    return layout.node(
        {Layout::text("{"), group(WrapMode::block, ", ", ",", items), Layout::text("}")});
  }
  // `nodeLen` comes first because `wrapNode` only compares the extents it stored. Deciding never
  // clears a wrap flag, so printing one tree twice keeps the breaks of the first time.
  std::string print(Part p, Width t, Width cf0, Width c0, Width c1) {
    scrivel::detail::nodeLen(layout, t, p);
    scrivel::detail::wrapNode(layout, t, cf0, c0, c1, p);
    return scrivel::detail::nodeString(layout, p);
  }

  Layout layout;
};

// Googletest's own comparison code would not find this operator by name lookup, so the tests write
// `EXPECT_TRUE(a == b)` instead of `EXPECT_EQ`.
bool operator==(const Extents& a, const Extents& b) {
  return a.first == b.first && a.max == b.max && a.last == b.last;
}

TEST(Measure, BlockGroupExtentsAndSoftLimitDecisions) {
  struct Case {
    std::size_t a, b;
    Width c0;
    Width len;
    Extents wrapLen;
    bool broken;
  };
  // With t = 8, items of 30 and 40 take 1 + 30 + 2 + 40 + 1 = 74 on one line, and their widest
  // broken line is 8 + 40 + 1 = 49 with the comma. The hard limit of 112 exceeds each length here,
  // so the soft limit decides.
  const Case cases[] = {
      {30, 40, 72, 74, {1, 49, 1}, false},  // 72 - 49 = 23 is not below 74 - 72 = 2
      {30, 40, 60, 74, {1, 49, 1}, true},   // 60 - 49 = 11 < 14
      {31, 40, 62, 75, {1, 49, 1}, false},  // the tie 13 = 13 stays on one line
      {31, 40, 61, 75, {1, 49, 1}, true},
      {4, 6, 0, 14, {1, 15, 1}, false},     // broken it would be wider than on one line
      {30, 40, 74, 74, {1, 49, 1}, false},  // fits the soft limit exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b << " c0=" << c.c0);
    Tree tree;
    Part n = tree.braces({tree.text(std::string(c.a, 'a')), tree.text(std::string(c.b, 'b'))});
    std::string out = tree.print(n, 8, 72, c.c0, 112);
    const auto& node = tree.layout.nodeOf(n);
    EXPECT_EQ(node.len, c.len);
    EXPECT_TRUE(node.wrapLen == c.wrapLen);
    EXPECT_EQ(node.wrap, c.broken);
    std::string a(c.a, 'a'), b(c.b, 'b');
    EXPECT_EQ(out, c.broken ? "{\n\t" + a + ",\n\t" + b + ",\n}" : "{" + a + ", " + b + "}");
  }
}

TEST(Measure, NestedExtentsCountTheIndentation) {
  Tree tree;
  // {x, {yyyy, zz}} with t = 4: the inner group adds a level of 4 columns.
  Part inner = tree.braces({tree.text("yyyy"), tree.text("zz")});
  Part outer = tree.braces({tree.text("x"), inner});
  scrivel::detail::nodeLen(tree.layout, 4, outer);
  const auto& in = tree.layout.nodeOf(inner);
  const auto& out = tree.layout.nodeOf(outer);
  EXPECT_EQ(in.len, 10);
  EXPECT_TRUE(in.fullWrap == (Extents{1, 9, 1}));
  EXPECT_EQ(out.len, 15);
  EXPECT_TRUE(out.wrapLen == (Extents{1, 15, 1}));   // items unbroken: 4 + 10 + 1
  // The comma after the inner node lands on its last line, 4 + 1 + 1 = 6, so it does not widen the
  // 13.
  EXPECT_TRUE(out.fullWrap == (Extents{1, 13, 1}));  // 4 + the inner's 9
}

TEST(Wrap, LineGroupsFillFixedWidthLines) {
  Tree tree;
  std::size_t opened = tree.layout.openGroup();
  for (int i = 0; i < 32; ++i) tree.layout.addItem(Layout::text("ab"));
  Part bytes = tree.layout.closeGroup(opened, WrapMode::line, " ", "");
  Part n = tree.layout.node({Layout::text("[]{"), bytes, Layout::text("}")});
  std::string out = tree.print(n, 8, 72, 72, 112);
  auto& g = tree.layout.groupOf(bytes);
  std::vector<std::uint32_t> ends(tree.layout.lineEndsOf(g).begin(),
                                  tree.layout.lineEndsOf(g).end());
  // The lines hold 72 - 8 = 64 columns: 21 items take 21 * 2 + 20 = 62, and one more would need
  // 65. Each end is the index after the line's last item.
  EXPECT_EQ(ends, (std::vector<std::uint32_t>{21, 32}));

  std::string line1, line2;
  for (int i = 0; i < 21; ++i) line1 += i ? " ab" : "ab";
  for (int i = 0; i < 11; ++i) line2 += i ? " ab" : "ab";
  EXPECT_EQ(out, "[]{\n\t" + line1 + "\n\t" + line2 + "\n}");

  // Deciding again, as after an overflow, keeps the same breaks.
  scrivel::detail::wrapNode(tree.layout, 8, 72, 0, 0, n);
  EXPECT_EQ(tree.layout.lineEndsOf(g).size(), 2u);
  EXPECT_EQ(scrivel::detail::nodeString(tree.layout, n), out);
}

// Byte lists keep their bytes instead of one item per byte; they print as the line group of the
// bytes' hexadecimal pairs does.
TEST(Wrap, ByteGroupsPrintAsTheirLineGroup) {
  // The bytes group keeps only the address of this data, so the vector must outlive the trees and
  // keep its size.
  std::vector<unsigned char> bytes(100);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37);
  const std::string digits = "0123456789abcdef";
  for (std::size_t n : {0, 1, 2, 21, 22, 42, 43, 100}) {
    // With t = 4, widths up to 8 give one byte per line, the minimum; 72 gives (72 - 4 + 1) / 3 =
    // 23, and 300 gives 99, so 100 bytes spill one onto a second line.
    for (Width cf0 : {-5, 0, 4, 5, 7, 8, 72, 300}) {
      Tree items, kept;
      std::size_t opened = items.layout.openGroup();
      for (std::size_t i = 0; i < n; ++i)
        items.layout.addItem(items.text({digits[bytes[i] >> 4], digits[bytes[i] & 15]}));
      Part group = items.layout.closeGroup(opened, WrapMode::line, " ", "");
      Part a = items.layout.node({Layout::text("x{"), group, Layout::text("}")});
      Part b = kept.layout.node(
          {Layout::text("x{"), kept.layout.bytesGroup(bytes.data(), n), Layout::text("}")});
      // This has to precede `print`, which sets the wrap flags: here both nodes are still
      // undecided and print on one line.
      EXPECT_EQ(scrivel::detail::nodeString(kept.layout, b),
                scrivel::detail::nodeString(items.layout, a));
      EXPECT_EQ(kept.print(b, 4, cf0, cf0, cf0), items.print(a, 4, cf0, cf0, cf0))
          << n << " bytes, width " << cf0;
    }
  }
}

TEST(Wrap, WideLineItemsStartTheirOwnLine) {
  Tree tree;
  std::string wide(70, 'w');
  std::size_t opened = tree.layout.openGroup();
  for (Part p : {tree.text("a"), tree.text(wide), tree.text("b")}) tree.layout.addItem(p);
  Part g = tree.layout.closeGroup(opened, WrapMode::line, " ", "");
  Part n = tree.layout.node({Layout::text("{"), g, Layout::text("}")});
  // The lines hold 64 columns. An item that does not fit ends the line only if something is on it
  // already, so the 70 wide item gets a line to itself and no empty line precedes it.
  EXPECT_EQ(tree.print(n, 8, 72, 72, 112), "{\n\ta\n\t" + wide + "\n\tb\n}");
}

TEST(Wrap, HardLimitOverflowRedecidesEarlierNodes) {
  Tree tree;
  // f(aaaa, bbbb, cccc) fits where it starts, but the text after it overflows the hard limit,
  // so it is decided again with no room and broken.
  Part call =
      tree.layout.node({Layout::text("f("),
                        tree.group(WrapMode::block, ", ", ",",
                                   {tree.text("aaaa"), tree.text("bbbb"), tree.text("cccc")}),
                        Layout::text(")")});
  std::string tail(20, 't');
  Part n = tree.layout.node({call, tree.text(tail)});
  // The call is 19 wide and fits the soft 20, leaving 30 - 19 = 11 columns before the hard limit.
  // The tail of 20 overflows them, so the walk returns to the first part with both budgets at 0,
  // and the call breaks. The second walk does not go back again, which ends the loop.
  EXPECT_EQ(tree.print(n, 8, 20, 20, 30), "f(\n\taaaa,\n\tbbbb,\n\tcccc,\n)" + tail);
}

TEST(Wrap, EmptyGroupsPrintNothingInBrokenNodes) {
  Tree tree;
  // Measuring skips a group without items, so `{}` has length 2 and a widest line of 2, and never
  // breaks.
  Part empty = tree.braces({});
  Part n = tree.braces({tree.text(std::string(60, 'a')), empty, tree.text(std::string(60, 'b'))});
  EXPECT_EQ(tree.print(n, 8, 72, 72, 112),
            "{\n\t" + std::string(60, 'a') + ",\n\t{},\n\t" + std::string(60, 'b') + ",\n}");
}

TEST(Wrap, NestedBrokenGroupsIndentOneTabPerLevel) {
  Tree tree;
  Part inner = tree.braces({tree.text(std::string(30, 'x')), tree.text(std::string(30, 'y'))});
  Part n = tree.braces({tree.text("k"), inner});
  // With the inner node unbroken, the outer one would be 8 + 64 + 1 = 73 wide, more than its 69 on
  // one line. It breaks because its fully broken width, 8 + 39 = 47, is smaller. The inner node
  // then gets budgets reduced by one tab, 32 and 52, and breaks too.
  EXPECT_EQ(tree.print(n, 8, 40, 40, 60), "{\n\tk,\n\t{\n\t\t" + std::string(30, 'x') + ",\n\t\t" +
                                              std::string(30, 'y') + ",\n\t},\n}");
}

// Lines deeper than the tabs written in one piece.
TEST(Wrap, DeepLinesIndentOneTabPerLevel) {
  constexpr int kLevels = 40;
  Tree tree;
  Part n = tree.braces({tree.text("end")});
  std::string want = "end";
  // The expected text grows from the inside out. Inner lines already carry their full indentation,
  // so wrapping another level around them leaves them unchanged.
  for (int level = kLevels - 1; level >= 0; --level) {
    n = tree.braces({tree.text("v" + std::to_string(level)), n});
    const std::string in(level + 1, '\t');
    want = "{\n" + in + "v" + std::to_string(level) + ",\n" + in + want + ",\n" +
           std::string(level, '\t') + "}";
  }
  want.replace(
      want.find("end"), 3,
      "{\n" + std::string(kLevels + 1, '\t') + "end,\n" + std::string(kLevels, '\t') + "}");
  EXPECT_EQ(tree.print(n, 0, 0, 0, 0), want);
}

TEST(Wrap, StringAtomsBreakIntoTheirRawForm) {
  struct Case {
    std::string val, raw;
    Width c0;
    std::string out;
  };
  const std::string longVal = "\"" + std::string(30, 'a') + "\\n" + std::string(30, 'b') + "\"";
  const std::string longRaw = "`" + std::string(30, 'a') + "\n" + std::string(30, 'b') + "`";
  // `longVal` is 64 wide, counting the escape as two characters, and both lines of `longRaw` are
  // 31. At a soft limit of 40, 40 - 31 = 9 is below 64 - 40 = 24, so the raw form is used.
  const Case cases[] = {
      {longVal, longRaw, 72, longVal},  // fits
      {longVal, longRaw, 40, longRaw},  // too wide, and its raw lines are narrower
      {"\"a\\nb\"", "`a\nb`", 2, "`a\nb`"},
      {longVal, "", 4, longVal},  // without a raw form a string is never broken
      // the raw form's widest line is as wide as the quoted form: no gain
      {"\"" + std::string(10, 'a') + "\"", "`" + std::string(11, 'a') + "\n`", 4,
       "\"" + std::string(10, 'a') + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.val);
    Tree tree;
    Part n = tree.layout.string(tree.text(c.val).view(), tree.text(c.raw).view());
    EXPECT_EQ(tree.print(n, 8, 72, c.c0, c.c0 + 40), c.out);
  }
}

TEST(Wrap, UnmeasuredNodesPrintUnbroken) {
  Tree tree;
  // Neither `nodeLen` nor `wrapNode` runs here, so the wrap flag keeps its default of false
  // whatever the width.
  Part n = tree.braces({tree.text(std::string(100, 'a')), tree.text("b")});
  EXPECT_EQ(scrivel::detail::nodeString(tree.layout, n), "{" + std::string(100, 'a') + ", b}");
}

}  // namespace
