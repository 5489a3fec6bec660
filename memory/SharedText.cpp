#include "memory/SharedText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "memory/NoDestructor.h"

namespace pasdeps {

namespace {

// Sharded open-addressing tables of (hash, text). A text already stored is
// found without a lock: slots are only ever filled, never changed, and a
// table that grows is replaced by a larger copy while the old one stays
// readable. Only a text met for the first time takes its shard's lock.
class TextStore {
public:
    const SharedText::Entry* Find(std::string_view text, std::uint64_t hash) {
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        if (const SharedText::Entry* found = shard.Lookup(text, hash)) return found;
        std::lock_guard lock(shard.mutex);
        return shard.FindOrAdd(text, hash, nextId_);
    }

    // Asks the processor to bring the text's first slot, and then what that
    // slot holds, towards it; changes nothing.
    void PrefetchSlot(std::uint64_t hash) const {
        if (const Slot* slot = shards_[hash >> (64 - kShardBits)].FirstSlot(hash))
            __builtin_prefetch(slot);
    }
    void PrefetchEntry(std::uint64_t hash) const {
        if (const Slot* slot = shards_[hash >> (64 - kShardBits)].FirstSlot(hash)) {
            if (const SharedText::Entry* entry = slot->entry.load(std::memory_order_relaxed))
                __builtin_prefetch(entry);
        }
    }

    std::uint32_t IdLimit() const noexcept { return nextId_.load(); }

private:
    static constexpr unsigned kShardBits = 6;

    struct Slot {
        std::atomic<std::uint64_t> hash{0};
        std::atomic<const SharedText::Entry*> entry{nullptr};  // none: the slot is free
    };

    struct Table {
        explicit Table(std::size_t size) : slots(std::make_unique<Slot[]>(size)), mask(size - 1) {}
        std::unique_ptr<Slot[]> slots;  // a power of two in size, at most half used
        std::size_t mask;
    };

    struct Shard {
        std::atomic<const Table*> table{nullptr};
        std::mutex mutex;
        std::vector<std::unique_ptr<Table>> tables;  // the current one last; guarded by mutex
        std::deque<SharedText::Entry> entries;       // never moves what it holds: the identities

        const Slot* FirstSlot(std::uint64_t hash) const {
            const Table* current = table.load(std::memory_order_acquire);
            return current != nullptr ? &current->slots[hash & current->mask] : nullptr;
        }

        // Without the lock: the text's entry, or none when it is not (yet) stored.
        const SharedText::Entry* Lookup(std::string_view text, std::uint64_t hash) const {
            const Table* current = table.load(std::memory_order_acquire);
            if (current == nullptr) return nullptr;
            for (std::size_t i = hash & current->mask;; i = (i + 1) & current->mask) {
                const Slot& slot = current->slots[i];
                const SharedText::Entry* entry = slot.entry.load(std::memory_order_acquire);
                if (entry == nullptr) return nullptr;
                if (slot.hash.load(std::memory_order_relaxed) == hash && entry->text == text)
                    return entry;
            }
        }

        // Under the lock.
        const SharedText::Entry* FindOrAdd(std::string_view text, std::uint64_t hash,
                                           std::atomic<std::uint32_t>& nextId) {
            if (tables.empty()) Publish(std::make_unique<Table>(kFirstSize));
            Table& current = *tables.back();
            for (std::size_t i = hash & current.mask;; i = (i + 1) & current.mask) {
                Slot& slot = current.slots[i];
                const SharedText::Entry* entry = slot.entry.load(std::memory_order_relaxed);
                if (entry == nullptr) {
                    entry = &entries.emplace_back(
                        SharedText::Entry{std::string(text), nextId.fetch_add(1)});
                    slot.hash.store(hash, std::memory_order_relaxed);
                    slot.entry.store(entry, std::memory_order_release);
                    if (entries.size() * 2 > current.mask + 1) Grow(current);
                    return entry;
                }
                if (slot.hash.load(std::memory_order_relaxed) == hash && entry->text == text)
                    return entry;
            }
        }

        // Readers may still probe the old table; it is kept until the store ends.
        void Grow(const Table& old) {
            auto larger = std::make_unique<Table>((old.mask + 1) * 2);
            for (std::size_t j = 0; j <= old.mask; ++j) {
                const Slot& slot = old.slots[j];
                const SharedText::Entry* entry = slot.entry.load(std::memory_order_relaxed);
                if (entry == nullptr) continue;
                const std::uint64_t hash = slot.hash.load(std::memory_order_relaxed);
                std::size_t i = hash & larger->mask;
                while (larger->slots[i].entry.load(std::memory_order_relaxed) != nullptr)
                    i = (i + 1) & larger->mask;
                larger->slots[i].hash.store(hash, std::memory_order_relaxed);
                larger->slots[i].entry.store(entry, std::memory_order_relaxed);
            }
            Publish(std::move(larger));
        }

        void Publish(std::unique_ptr<Table> next) {
            table.store(next.get(), std::memory_order_release);
            tables.push_back(std::move(next));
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

std::uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

SharedText::SharedText(std::string_view text)
    : entry_(text.empty() ? &kEmptySharedText : Store().Find(text, HashOf(text))) {}

void SharedText::MakeAll(std::span<const std::string_view> texts, std::span<SharedText> into) {
    // Three passes over a batch: the slots asked for, then what they hold,
    // then the lookups, which find both at hand.
    constexpr std::size_t kBatch = 16;
    TextStore& store = Store();
    std::array<std::uint64_t, kBatch> hashes;
    for (std::size_t start = 0; start < texts.size(); start += kBatch) {
        const std::size_t count = std::min(kBatch, texts.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = HashOf(texts[start + i]);
            store.PrefetchSlot(hashes[i]);
        }
        for (std::size_t i = 0; i < count; ++i) store.PrefetchEntry(hashes[i]);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view text = texts[start + i];
            into[start + i].entry_ = text.empty() ? &kEmptySharedText : store.Find(text, hashes[i]);
        }
    }
}

std::uint32_t SharedText::IdLimit() noexcept { return Store().IdLimit(); }

std::ostream& operator<<(std::ostream& out, const SharedText& name) { return out << name.str(); }

}  // namespace pasdeps
