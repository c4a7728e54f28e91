// Making a tree: the nodes of a kind (a name) have their children in one block, side by side,
// referred to by index; a node is made once its children are, in any order. Private to the
// configuration parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "iniparser/iniparser.hpp"

namespace quarn::ini::detail {

// The most characters an input of a tree may have: node offsets are 32 bits wide.
inline constexpr std::size_t maxCharacters = UINT32_MAX;

// A kind of node as a grammar declares it: its name, whose characters outlive every tree made
// with it (grammars name nodes with literals), and which block holds the children.
struct kindSpec {
  std::string_view name;
  std::size_t childBlock = 0;
};

class treeMaker {
 public:
  // REQUIRES: `input` has at most maxCharacters characters; every childBlock is below `blocks`.
  treeMaker(std::shared_ptr<const tokenList> input, std::span<const kindSpec> kinds,
            std::size_t blocks);

  nodeBlock& block(std::size_t i) { return t_.blocks_[i]; }

  // A node of kind `kind` over [from, to) whose children are the `count` nodes from index
  // `first` on in the block of that kind.
  node make(std::size_t kind, std::size_t from, std::size_t to, std::size_t first = 0,
            std::size_t count = 0) const {
    return make(name(kind), from, to, first, count);
  }
  // The name of the nodes of `kind`, for making many of them.
  nodeName name(std::size_t kind) const { return nodeName(t_.kinds_[kind]); }
  static node make(nodeName name, std::size_t from, std::size_t to, std::size_t first = 0,
                   std::size_t count = 0) {
    node n;
    n.Nodes = nodeList(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count));
    n.Name = name;
    n.From = static_cast<std::uint32_t>(from);
    n.To = static_cast<std::uint32_t>(to);
    return n;
  }

  // The tree whose root is `root`. REQUIRES: the blocks hold every node below it.
  tree finish(const node& root);

 private:
  std::vector<std::size_t> childBlocks_;
  tree t_;
};

}  // namespace quarn::ini::detail
