#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace pasdeps {

// An immutable byte string, such as a unit name or a group's caption. Every
// distinct text is stored once, for the life of the process, and shared by all
// that hold it: an analysis makes millions of names out of a few thousand
// texts, and a shared text costs one pointer and copies for free. Equal texts
// have the same identity. The store only grows, by the distinct texts met.
class SharedText {
public:
    SharedText() noexcept;                       // the empty text
    explicit SharedText(std::string_view text);  // safe from any thread

    SharedText& operator=(std::string_view text) { return *this = SharedText(text); }

    // into[i] = SharedText(texts[i]) for each text; the sizes are equal. Among
    // many distinct texts a lookup is a few walks to memory, and a batch
    // makes them side by side rather than one after another.
    static void MakeAll(std::span<const std::string_view> texts, std::span<SharedText> into);

    const std::string& str() const noexcept { return entry_->text; }
    operator const std::string&() const noexcept { return entry_->text; }
    operator std::string_view() const noexcept { return entry_->text; }
    bool empty() const noexcept { return entry_->text.empty(); }
    std::size_t size() const noexcept { return entry_->text.size(); }

    // The same for two texts exactly when they are equal.
    const void* Identity() const noexcept { return entry_; }

    // A small number that is the same for two texts exactly when they
    // are equal: texts are numbered 0, 1, 2, ... in the order first met, so
    // the number can index an array. Below IdLimit().
    std::uint32_t Id() const noexcept { return entry_->id; }
    static std::uint32_t IdLimit() noexcept;

    friend bool operator==(const SharedText& left, const SharedText& right) noexcept {
        return left.entry_ == right.entry_;
    }
    friend bool operator==(const SharedText& left, std::string_view right) noexcept {
        return std::string_view(left.entry_->text) == right;
    }

    struct Entry {
        std::string text;
        std::uint32_t id;
    };

private:
    const Entry* entry_;  // owned by the store
};

// The empty text needs no store; it is ready before any code runs.
inline constinit const SharedText::Entry kEmptySharedText{};

inline SharedText::SharedText() noexcept : entry_(&kEmptySharedText) {}

std::ostream& operator<<(std::ostream& out, const SharedText& name);

}  // namespace pasdeps
