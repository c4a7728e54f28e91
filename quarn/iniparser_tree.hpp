// Making a tree: its nodes below the root go into one block sized up front, in any order, so
// that a node's children, placed side by side, are referred to by address at once. Private to
// the configuration parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "quarn/iniparser.hpp"

namespace quarn::ini::detail {

// The most characters an input of a tree may have: node offsets are 32 bits wide.
inline constexpr std::size_t maxCharacters = UINT32_MAX;

class treeMaker {
 public:
  // REQUIRES: each of the indexes below `size` is placed exactly once before `finish`; `input`
  // has at most maxCharacters characters.
  treeMaker(std::shared_ptr<const tokenList> input, std::size_t size);

  // Places a node over [from, to) with the `count` nodes from index `first` on as children.
  void place(std::size_t index, nodeName name, std::size_t from, std::size_t to,
             std::size_t first = 0, std::size_t count = 0) {
    node* nodes = t_.nodes_.get();
    node& n = *std::construct_at(nodes + index);
    set(n, name, from, to, first, count);
  }
  // The tree whose root is named `name`, spans [from, to) and has the `count` nodes from index
  // `first` on as children.
  tree finish(nodeName name, std::size_t from, std::size_t to, std::size_t first,
              std::size_t count);

 private:
  void set(node& n, nodeName name, std::size_t from, std::size_t to, std::size_t first,
           std::size_t count) {
    n.Name = name;
    n.Nodes = nodeList(t_.nodes_.get() + first, static_cast<std::uint32_t>(count));
    n.From = static_cast<std::uint32_t>(from);
    n.To = static_cast<std::uint32_t>(to);
    n.tokens_ = t_.input_.get();
  }

  tree t_;
};

}  // namespace quarn::ini::detail
