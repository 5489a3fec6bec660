#include "analysis/UnitName.h"

#include <array>
#include <functional>
#include <mutex>
#include <ostream>
#include <cstdint>
#include <deque>
#include <vector>

namespace pasdeps {

namespace {

// Sharded, so that the threads reading files seldom wait for each other; each
// shard is an open-addressing table of (hash, text), so a lookup touches one
// slot and, on a likely match, the text itself.
class TextStore {
public:
    const std::string* Find(std::string_view text) {
        const std::uint64_t hash = std::hash<std::string_view>{}(text);
        Shard& shard = shards_[hash >> (64 - kShardBits)];
        std::lock_guard lock(shard.mutex);
        return shard.Find(text, hash);
    }

private:
    static constexpr unsigned kShardBits = 6;

    struct Slot {
        std::uint64_t hash = 0;
        const std::string* text = nullptr;  // none: the slot is free
    };

    struct Shard {
        std::mutex mutex;
        std::vector<Slot> slots;      // a power of two in size, at most half used
        std::deque<std::string> texts;  // a deque never moves what it holds: the identities

        const std::string* Find(std::string_view text, std::uint64_t hash) {
            if (slots.empty()) slots.resize(kFirstSize);
            const std::size_t mask = slots.size() - 1;
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                Slot& slot = slots[i];
                if (slot.text == nullptr) {
                    slot = {hash, &texts.emplace_back(text)};
                    if (texts.size() * 2 > slots.size()) Grow();
                    return &texts.back();
                }
                if (slot.hash == hash && *slot.text == text) return slot.text;
            }
        }

        void Grow() {
            std::vector<Slot> larger(slots.size() * 2);
            const std::size_t mask = larger.size() - 1;
            for (const Slot& slot : slots) {
                if (slot.text == nullptr) continue;
                std::size_t i = slot.hash & mask;
                while (larger[i].text != nullptr) i = (i + 1) & mask;
                larger[i] = slot;
            }
            slots = std::move(larger);
        }

        static constexpr std::size_t kFirstSize = 256;
    };

    std::array<Shard, std::size_t{1} << kShardBits> shards_;
};

TextStore& Store() {
    static TextStore store;
    return store;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

UnitName::UnitName() noexcept : text_(&EmptyText()) {}

UnitName::UnitName(std::string_view text)
    : text_(text.empty() ? &EmptyText() : Store().Find(text)) {}

std::ostream& operator<<(std::ostream& out, const UnitName& name) { return out << name.str(); }

}  // namespace pasdeps
