#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pasdeps {

// A text that costs one pointer while it is empty, for a field that stays
// empty on almost every object: every name in a uses clause is a unit of its
// own with three lists, and only a group's list ever carries a caption.
class CompactText {
public:
    CompactText() = default;
    CompactText(const CompactText& other) { *this = other.str(); }
    CompactText(CompactText&&) noexcept = default;
    CompactText& operator=(const CompactText& other) { return *this = other.str(); }
    CompactText& operator=(CompactText&&) noexcept = default;

    CompactText& operator=(std::string_view text) {
        if (text.empty()) {
            text_.reset();
        } else {
            text_ = std::make_unique<std::string>(text);
        }
        return *this;
    }

    const std::string& str() const noexcept { return text_ ? *text_ : Empty(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }
    bool empty() const noexcept { return !text_; }

    friend bool operator==(const CompactText& left, std::string_view right) noexcept {
        return std::string_view(left.str()) == right;
    }
    friend bool operator==(const CompactText& left, const CompactText& right) noexcept {
        return left.str() == right.str();
    }

private:
    static const std::string& Empty() noexcept {
        static const std::string empty;
        return empty;
    }

    std::unique_ptr<std::string> text_;  // none while empty
};

}  // namespace pasdeps
