#include "analysis/ResultTreeData.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pasdeps {
namespace {

constexpr std::size_t kMaxNodes = ResultTreeData::kRoot;  // kRoot itself is no node
constexpr std::size_t kMaxArena = std::numeric_limits<std::uint32_t>::max();
// Rows are ints for the views.
constexpr std::size_t kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());

[[noreturn]] void RefuseInsertion() { throw EOutOfResources("Unable to insert an item"); }

// Memory kept from an earlier, much larger tree is given back; otherwise a
// repeated fill reuses it and spares the cost of fresh pages.
template <class Array>
void ReserveExactly(Array& array, std::size_t size) {
    if (array.capacity() / 2 > size) Array().swap(array);
    array.reserve(size);
}

}  // namespace

void ResultTreeData::Reserve(std::size_t nodes, std::size_t topLevelNodes) {
    if (nodes > kMaxNodes) RefuseInsertion();
    ReserveExactly(nodes_, nodes);
    ReserveExactly(topLevel_, topLevelNodes);
    ReserveExactly(arena_, std::min(kMaxArena, nodes * textBytesPerNode_));
}

ResultTreeData::TextRef ResultTreeData::AddText(std::string_view text) { return StoreText(text); }

ResultTreeData::NodeId ResultTreeData::AddChild(NodeId parent, std::string_view text) {
    return AddChild(parent, StoreText(text));
}

void ResultTreeData::Finish() {
    // An arena that grew far past its texts gives back the rest: the tree
    // lives long. A little slack is cheaper to keep than to copy away.
    if (arena_.capacity() - arena_.size() > arena_.size() / 4) arena_.shrink_to_fit();
    if (!nodes_.empty()) textBytesPerNode_ = (arena_.size() + nodes_.size() - 1) / nodes_.size();
}

void ResultTreeData::Clear() noexcept {
    // The arrays keep their memory for the next fill, which Reserve trims.
    nodes_.clear();
    topLevel_.clear();
    arena_.clear();
}

ResultTreeData::TextRef ResultTreeData::StoreText(std::string_view text) {
    if (text.size() > kMaxArena - arena_.size()) RefuseInsertion();
    const TextRef ref{static_cast<std::uint32_t>(arena_.size()),
                      static_cast<std::uint32_t>(text.size())};
    arena_.append(text);
    return ref;
}

ResultTreeData::NodeId ResultTreeData::AddChild(NodeId parent, TextRef text) {
    if (nodes_.size() >= kMaxNodes) RefuseInsertion();
    const auto id = static_cast<NodeId>(nodes_.size());
    if (parent == kRoot) {
        if (topLevel_.size() >= kMaxRows) RefuseInsertion();
        topLevel_.push_back(id);
    } else {
        if (parent >= nodes_.size()) throw std::logic_error("ResultTreeModel: no such parent node");
        Node& p = nodes_[parent];
        if (p.childCount == 0) {
            p.firstChild = id;
        } else if (p.firstChild + p.childCount != id) {
            throw std::logic_error("ResultTreeModel: children of a node must be consecutive");
        }
        if (p.childCount >= kMaxRows) RefuseInsertion();
        ++p.childCount;
    }
    nodes_.push_back(Node{parent, 0, 0, text});
    return id;
}

ResultTreeData::NodeId ResultTreeData::ChildCount(NodeId node) const {
    return node == kRoot ? static_cast<NodeId>(topLevel_.size()) : nodes_.at(node).childCount;
}

ResultTreeData::NodeId ResultTreeData::Child(NodeId parent, NodeId row) const {
    if (row >= ChildCount(parent)) throw std::out_of_range("ResultTreeModel: no such row");
    return parent == kRoot ? topLevel_[row] : nodes_[parent].firstChild + row;
}

std::string_view ResultTreeData::Text(NodeId node) const {
    const TextRef text = nodes_.at(node).text;
    return std::string_view(arena_).substr(text.offset, text.length);
}

int ResultTreeData::RowOf(NodeId node) const {
    const NodeId parent = nodes_[node].parent;
    if (parent != kRoot) return static_cast<int>(node - nodes_[parent].firstChild);
    const auto found = std::lower_bound(topLevel_.begin(), topLevel_.end(), node);
    return static_cast<int>(found - topLevel_.begin());
}

void ResultTreeData::SetText(NodeId node, std::string_view text) {
    nodes_.at(node).text = StoreText(text);
}

std::size_t ResultTreeData::MemoryBytes() const noexcept {
    return nodes_.capacity() * sizeof(Node) + topLevel_.capacity() * sizeof(NodeId) +
           arena_.capacity();
}

}  // namespace pasdeps
