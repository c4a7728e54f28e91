// Measures the value printer against {fmt} on the same data, one printer and data set per
// process so that the peak figures belong to that printer alone.
//
//   scrivel_bench DATA scrivel|fmt RUNS   prints "output-bytes seconds peak-heap rss-growth"
//
// DATA: list, 1,000,000 small records; nested, a record holding the list; map[:N], N string keys
// (100,000 by default) to records in a std::map, whose order is the printed one; unordered:N,
// the same in a std::unordered_map, whose entries must be sorted. scrivel prints them with
// Fprintwt (measuring and wrapping, type names); fmt writes the same literal-like text unwrapped
// on one line. Both write through the same counting stream, so nothing is kept but what the
// printer itself holds. The time is the best of RUNS; the peak heap counts every allocation of
// one print (memory_meter.cpp replaces operator new); the resident growth is ru_maxrss after the
// first print minus before it.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/memory_meter.hpp"
#include "scrivel/scrivel.hpp"

namespace bench {

struct Item {
  int id = 0;
  std::string name;
  double score = 0;
  bool active = false;
};
BOOST_DESCRIBE_STRUCT(Item, (), (id, name, score, active))

// A list below the top, which the printer streams too.
struct Batch {
  std::string name;
  std::vector<Item> items;
};
BOOST_DESCRIBE_STRUCT(Batch, (), (name, items))

}  // namespace bench

namespace {

using bench::Batch;
using bench::Item;

// Counts and drops what it is given, as a fast output device would.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++count;
    return c;
  }
};

Item item(int i) {
  static const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"};
  return Item{i, std::string(words[i % 7]) + std::to_string(i % 1000), i * 0.25, i % 3 == 0};
}

void fmtItem(fmt::memory_buffer& out, const Item& it) {
  fmt::format_to(fmt::appender(out), "{{id: {}, name: {:?}, score: {}, active: {}}}", it.id,
                 it.name, it.score, it.active);
}

// Hands the buffer to the stream in pieces, as the printer's writer does.
void drain(fmt::memory_buffer& out, std::ostream& sink, bool force) {
  if (force || out.size() >= (1 << 16)) {
    sink.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  }
}

void fmtPrint(const std::vector<Item>& list, std::ostream& sink) {
  fmt::memory_buffer out;
  fmt::format_to(fmt::appender(out), "[]Item{{");
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) fmt::format_to(fmt::appender(out), ", ");
    fmtItem(out, list[i]);
    drain(out, sink, false);
  }
  fmt::format_to(fmt::appender(out), "}}");
  drain(out, sink, true);
}

void fmtPrint(const Batch& batch, std::ostream& sink) {
  fmt::memory_buffer out;
  fmt::format_to(fmt::appender(out), "Batch{{name: {:?}, items: []Item{{", batch.name);
  for (std::size_t i = 0; i < batch.items.size(); ++i) {
    if (i > 0) fmt::format_to(fmt::appender(out), ", ");
    fmtItem(out, batch.items[i]);
    drain(out, sink, false);
  }
  fmt::format_to(fmt::appender(out), "}}}}");
  drain(out, sink, true);
}

void fmtPrint(const std::map<std::string, Item>& map, std::ostream& sink) {
  fmt::memory_buffer out;
  fmt::format_to(fmt::appender(out), "map[string]Item{{");
  bool first = true;
  for (const auto& [key, value] : map) {
    fmt::format_to(fmt::appender(out), "{}{:?}: ", first ? "" : ", ", key);
    fmtItem(out, value);
    first = false;
    drain(out, sink, false);
  }
  fmt::format_to(fmt::appender(out), "}}");
  drain(out, sink, true);
}

// A map whose order is not the printed one: {fmt} is handed its entries sorted by key, as the
// printer prints them, so both sides order them.
void fmtPrint(const std::unordered_map<std::string, Item>& map, std::ostream& sink) {
  std::vector<const std::pair<const std::string, Item>*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  fmt::memory_buffer out;
  fmt::format_to(fmt::appender(out), "map[string]Item{{");
  bool first = true;
  for (const auto* entry : entries) {
    fmt::format_to(fmt::appender(out), "{}{:?}: ", first ? "" : ", ", entry->first);
    fmtItem(out, entry->second);
    first = false;
    drain(out, sink, false);
  }
  fmt::format_to(fmt::appender(out), "}}");
  drain(out, sink, true);
}

template <class Data>
void print(const Data& data, bool useFmt, std::ostream& sink) {
  if (useFmt) {
    fmtPrint(data, sink);
  } else if (auto [n, err] = scrivel::Fprintwt(sink, data); err) {
    std::fprintf(stderr, "%s\n", err.message().c_str());
    std::exit(1);
  }
}

template <class Data>
int measure(const Data& data, bool useFmt, int runs) {
  double best = 1e300;
  std::size_t bytes = 0, heapBefore = bench::liveHeap();
  long residentBefore = bench::maxResidentBytes(), residentGrowth = 0;
  for (int run = 0; run < runs; ++run) {
    CountingBuffer counter;
    std::ostream sink(&counter);
    bench::resetPeakHeap();
    auto start = std::chrono::steady_clock::now();
    print(data, useFmt, sink);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    bytes = counter.count;
    if (run == 0) residentGrowth = bench::maxResidentBytes() - residentBefore;
  }
  std::printf("%zu %.6f %zu %ld\n", bytes, best, bench::peakHeap() - heapBefore, residentGrowth);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scrivel_bench list|nested|map[:N]|unordered:N scrivel|fmt RUNS\n");
    return 2;
  }
  std::string_view data = argv[1];
  bool useFmt = std::string_view(argv[2]) == "fmt";
  int runs = std::max(1, std::atoi(argv[3]));
  if (data == "list" || data == "nested") {
    Batch batch{"batch", {}};
    batch.items.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) batch.items.push_back(item(i));
    return data == "list" ? measure(batch.items, useFmt, runs) : measure(batch, useFmt, runs);
  }
  // map[:ENTRIES] is ordered by its keys, as printed; unordered:ENTRIES must be sorted.
  const std::size_t colon = data.find(':');
  const std::string_view shape = data.substr(0, colon);
  const int entries = colon == std::string_view::npos
                          ? 100000
                          : std::atoi(std::string(data.substr(colon + 1)).c_str());
  if (shape != "map" && shape != "unordered") {
    std::fprintf(stderr, "unknown data %s\n", argv[1]);
    return 2;
  }
  // Keys inserted in a scattered order, so that the entries do not lie in key order in memory.
  const auto key = [entries](int i) {
    return fmt::format("key{:07}", (static_cast<long>(i) * 7919) % entries);
  };
  if (shape == "unordered") {
    std::unordered_map<std::string, Item> map;
    for (int i = 0; i < entries; ++i) map.emplace(key(i), item(i));
    return measure(map, useFmt, runs);
  }
  std::map<std::string, Item> map;
  for (int i = 0; i < entries; ++i) map.emplace(key(i), item(i));
  return measure(map, useFmt, runs);
}
