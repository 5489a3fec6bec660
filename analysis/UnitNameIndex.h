#pragma once

// Unit names to node numbers, compared without regard to ASCII case: the
// graph looks up every uses-clause entry here, hundreds of thousands of
// times on a large folder, so a lookup is one walk to the slots and one to
// the name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pasdeps {

class UnitNameIndex {
public:
    using Node = std::uint32_t;

    void Clear() noexcept;
    // Makes room for `count` names without growing again.
    void Reserve(std::size_t count);

    // Adds `name` for `node` unless a name equal to it without case is in
    // already: the first one added wins.
    void Add(std::string_view name, Node node);

    std::optional<Node> Find(std::string_view name) const;

    std::size_t Size() const noexcept { return count_; }

private:
    struct Slot {
        std::uint32_t check = 0;   // the hash's upper half
        Node node = kFree;         // kFree: the slot is free
        std::uint32_t offset = 0;  // of the lowered name in names_
        std::uint32_t length = 0;
    };
    static constexpr Node kFree = static_cast<Node>(-1);

    static std::uint64_t Hash(std::string_view name) noexcept;
    std::size_t SlotOf(std::string_view name, std::uint64_t hash) const noexcept;
    void Rehash(std::size_t slotCount);

    std::vector<Slot> slots_;  // a power of two in size, at most half used
    std::string names_;        // every name added, lowered, one after another
    std::size_t count_ = 0;
};

}  // namespace pasdeps
