#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace pasdeps {

// The text of a unit name, a byte string. Every distinct text is stored once,
// for the life of the process, and shared by all the names that hold it: an
// analysis makes millions of names out of a few thousand texts, and a shared
// name costs one pointer and copies for free. Equal texts have the same
// identity. The store only grows, by the distinct texts ever met.
class UnitName {
public:
    UnitName() noexcept;
    explicit UnitName(std::string_view text);  // safe from any thread

    const std::string& str() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }
    operator std::string_view() const noexcept { return *text_; }
    bool empty() const noexcept { return text_->empty(); }
    std::size_t size() const noexcept { return text_->size(); }

    // The same for two names exactly when their texts are equal.
    const void* Identity() const noexcept { return text_; }

    friend bool operator==(const UnitName& left, const UnitName& right) noexcept {
        return left.text_ == right.text_;
    }
    friend bool operator==(const UnitName& left, std::string_view right) noexcept {
        return std::string_view(*left.text_) == right;
    }

private:
    const std::string* text_;  // owned by the store
};

std::ostream& operator<<(std::ostream& out, const UnitName& name);

}  // namespace pasdeps
