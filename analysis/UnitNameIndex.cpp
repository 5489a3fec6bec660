/*
 * A hash table from names to node numbers that ignores ASCII case, built on open addressing with
 * linear probing. Names are lowered eight bytes at a time while hashing and comparing, so a lookup
 * makes no lowered copy. Add and Find share SlotOf, which yields either the matching slot or the
 * free one where the name belongs. The table is kept at most half full, which is what ends each
 * probe.
 */
#include "analysis/UnitNameIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes at once with each ASCII capital made a small letter; every
// other byte, those above 127 included, unchanged.
std::uint64_t LowerAscii8(std::uint64_t bytes) noexcept {
    const std::uint64_t low7 = bytes & ~kHighBits;
    // Neither sum carries into the next byte: each byte stays below 256.
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');
    // For 'Z' (0x5A) the sums are 0x99 and 0x7F, so only the first has its high bit set and the
    // byte counts as a capital. For '[' (0x5B) this one reaches 0x80 and rules it out.
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'Z' - 1);
    // `~bytes` drops bytes above 127 whose low seven bits look like a capital, such as 0xC1.
    const std::uint64_t capitals = fromA & ~pastZ & ~bytes & kHighBits;
    return bytes | (capitals >> 2);  // 0x80 >> 2 is the case bit
}

// Whether `name` lowered is `lower`, which has its size: eight bytes at a time.
bool EqualsLowered(std::string_view name, const char* lower) noexcept {
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t bytes;
        std::uint64_t lowered;
        std::memcpy(&bytes, name.data() + at, 8);
        std::memcpy(&lowered, lower + at, 8);
        if (LowerAscii8(bytes) != lowered) return false;
    }
    // Fewer than eight bytes remain here, possibly none.
    return EqualsIgnoringAsciiCase(name.substr(at), std::string_view(lower + at, name.size() - at));
}

constexpr std::size_t kFirstSlots = 16;

}  // namespace

std::uint64_t UnitNameIndex::Hash(std::string_view name) noexcept {
    constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
    // Seeding with the size tells a short name from one that really ends in the zero bytes used as
    // padding below.
    std::uint64_t hash = name.size() * 0x9e3779b97f4a7c15ULL;
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, name.data() + at, 8);
        hash = (hash ^ LowerAscii8(bytes)) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (at < name.size()) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, name.data() + at, name.size() - at);
        hash = (hash ^ LowerAscii8(bytes)) * kMultiplier;
    }
    // SlotOf takes the slot from the low bits and the check from the upper half, so both ends need
    // mixing.
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return hash;
}

void UnitNameIndex::Clear() noexcept {
    slots_.clear();
    names_.clear();
    count_ = 0;
}

void UnitNameIndex::Reserve(std::size_t count) {
    // Doubling keeps the size a power of two, as the masks require: 100 names give 256 slots.
    std::size_t slotCount = kFirstSlots;
    while (slotCount < count * 2) slotCount *= 2;
    if (slotCount > slots_.size()) Rehash(slotCount);
}

std::size_t UnitNameIndex::SlotOf(std::string_view name, std::uint64_t hash) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.node == kFree) return i;
        if (slot.check == check && slot.length == name.size() &&
            EqualsLowered(name, names_.data() + slot.offset))
            return i;
    }
}

void UnitNameIndex::Add(std::string_view name, Node node) {
    // Grown before the slot is looked up, because Rehash replaces the array a reference would
    // point into. With 16 slots the ninth name triggers it: 9 * 2 > 16.
    if ((count_ + 1) * 2 > slots_.size()) Rehash(std::max(kFirstSlots, slots_.size() * 2));
    const std::uint64_t hash = Hash(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    if (slot.node != kFree) return;
    // Offsets and lengths are stored in 32 bits.
    if (names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many unit names");
    slot.check = static_cast<std::uint32_t>(hash >> 32);
    slot.node = node;
    slot.offset = static_cast<std::uint32_t>(names_.size());
    slot.length = static_cast<std::uint32_t>(name.size());
    for (const char c : name) names_.push_back(LowerAscii(c));
    ++count_;
}

std::optional<UnitNameIndex::Node> UnitNameIndex::Find(std::string_view name) const {
    // With no slots the mask would wrap around and the probe would read outside the array.
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[SlotOf(name, Hash(name))];
    if (slot.node == kFree) return std::nullopt;
    return slot.node;
}

void UnitNameIndex::Rehash(std::size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(slots_);
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.node == kFree) continue;
        // The stored text is already lowered, and hashing lowers anyway, so the result equals the
        // one from Add. Stored names are distinct, so a free slot is all that is sought.
        const std::uint64_t hash = Hash(std::string_view(names_).substr(slot.offset, slot.length));
        std::size_t i = hash & mask;
        while (slots_[i].node != kFree) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace pasdeps
