#include "memory/SharedText.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

#include "memory/NoDestructor.h"

namespace pasdeps {

namespace {

// Sharded, so that the threads reading files seldom wait for each other; each
// shard is an open-addressing table of (hash, text), so a lookup touches one
// slot and, on a likely match, the text itself.
class TextStore {
public:
    const SharedText::Entry* Find(std::string_view text, std::uint64_t hash) {
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        std::lock_guard lock(shard.mutex);
        return shard.Find(text, hash, nextId_);
    }

    std::uint32_t IdLimit() const noexcept { return nextId_.load(); }

private:
    static constexpr unsigned kShardBits = 6;

    struct Slot {
        std::uint64_t hash = 0;
        const SharedText::Entry* entry = nullptr;  // none: the slot is free
    };

    struct Shard {
        std::mutex mutex;
        std::vector<Slot> slots;                // a power of two in size, at most half used
        std::deque<SharedText::Entry> entries;  // a deque never moves what it holds: the identities

        const SharedText::Entry* Find(std::string_view text, std::uint64_t hash,
                                      std::atomic<std::uint32_t>& nextId) {
            if (slots.empty()) slots.resize(kFirstSize);
            const std::size_t mask = slots.size() - 1;
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                Slot& slot = slots[i];
                if (slot.entry == nullptr) {
                    const SharedText::Entry* entry = &entries.emplace_back(
                        SharedText::Entry{std::string(text), nextId.fetch_add(1)});
                    slot = {hash, entry};
                    if (entries.size() * 2 > slots.size()) Grow();
                    return entry;
                }
                if (slot.hash == hash && slot.entry->text == text) return slot.entry;
            }
        }

        void Grow() {
            std::vector<Slot> larger(slots.size() * 2);
            const std::size_t mask = larger.size() - 1;
            for (const Slot& slot : slots) {
                if (slot.entry == nullptr) continue;
                std::size_t i = slot.hash & mask;
                while (larger[i].entry != nullptr) i = (i + 1) & mask;
                larger[i] = slot;
            }
            slots = std::move(larger);
        }

        static constexpr std::size_t kFirstSize = 256;
    };

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
    std::atomic<std::uint32_t> nextId_{1};  // 0 is the empty text's
};

TextStore& Store() {
    static NoDestructor<TextStore> store;  // texts outlive every holder, statics included
    return store.get();
}

}  // namespace

namespace {

// Names recur (every unit is named by many others, library units by most), so
// each thread remembers recent texts and finds them again without a lock
// (figures in bench/README.md).
const SharedText::Entry* FindShared(std::string_view text) {
    struct Remembered {
        std::uint64_t hash;
        const SharedText::Entry* entry;
    };
    constexpr std::size_t kRemembered = 4096;
    thread_local std::array<Remembered, kRemembered> recent{};

    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    Remembered& slot = recent[hash % kRemembered];
    if (slot.entry != nullptr && slot.hash == hash && slot.entry->text == text) return slot.entry;
    slot = {hash, Store().Find(text, hash)};
    return slot.entry;
}

}  // namespace

SharedText::SharedText(std::string_view text)
    : entry_(text.empty() ? &kEmptySharedText : FindShared(text)) {}

std::uint32_t SharedText::IdLimit() noexcept { return Store().IdLimit(); }

std::ostream& operator<<(std::ostream& out, const SharedText& name) { return out << name.str(); }

}  // namespace pasdeps
