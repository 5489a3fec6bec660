#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory/LargeArrayAllocator.h"
#include "platform/Errors.h"

namespace pasdeps {

// The error of a tree that cannot take another node or text.
class EOutOfResources : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// The nodes of the result tree, held compactly: one array of fixed-size node
// records (20 bytes each) and one byte arena with the texts. The children of a
// node occupy consecutive records, so that a child is found by its row in
// constant time; the top-level nodes are listed apart, in increasing order.
//
// Plain data without Qt: a tree may be built on any thread and then handed to
// the model (ResultTreeModel::Adopt), which is cheap.
class ResultTreeData {
public:
    using NodeId = std::uint32_t;
    // The invisible parent of the top-level nodes.
    static constexpr NodeId kRoot = ~NodeId{0};

    // A slice of the text arena, to give several nodes the same text.
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    // Sets aside room for the nodes to come, so that the fill neither copies
    // the node arrays nor leaves spare capacity behind. The text arena starts
    // at the text size per node of the previous fill and grows as needed.
    void Reserve(std::size_t nodes, std::size_t topLevelNodes);

    // Copies the text into the arena once, for AddChild.
    TextRef AddText(std::string_view text);

    // Appends a node with a copy of `text` as the last child of `parent`
    // (kRoot for a top-level node) and returns it. The children of a node
    // other than the root must be added one after another, with no other
    // node added in between; std::logic_error otherwise. EOutOfResources
    // when the tree has no room for the node.
    NodeId AddChild(NodeId parent, std::string_view text);
    NodeId AddChild(NodeId parent, TextRef text);

    // Ends a fill: much spare room of the arena is given back, and the text
    // size per node is kept for the next Reserve.
    void Finish();

    // Removes every node; the arrays keep their memory for the next fill.
    void Clear() noexcept;

    std::size_t NodeCount() const noexcept { return nodes_.size(); }
    NodeId ChildCount(NodeId node) const;
    NodeId Child(NodeId parent, NodeId row) const;
    std::string_view Text(NodeId node) const;
    // The parent of an existing node (kRoot for a top-level one) and its row
    // among its siblings.
    NodeId Parent(NodeId node) const { return nodes_[node].parent; }
    int RowOf(NodeId node) const;
    // Gives an existing node another text, stored anew in the arena.
    void SetText(NodeId node, std::string_view text);

    // Bytes held by the nodes, the texts and the top-level list.
    std::size_t MemoryBytes() const noexcept;

private:
    struct Node {
        NodeId parent;
        NodeId firstChild;
        NodeId childCount;
        TextRef text;
    };
    static_assert(sizeof(Node) == 20);

    TextRef StoreText(std::string_view text);

    using Arena = std::basic_string<char, std::char_traits<char>, LargeArrayAllocator<char>>;

    std::vector<Node, LargeArrayAllocator<Node>> nodes_;
    std::vector<NodeId, LargeArrayAllocator<NodeId>> topLevel_;
    Arena arena_;
    std::size_t textBytesPerNode_ = 12;  // a first guess, then the last fill's
};

}  // namespace pasdeps
