#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pasdeps {

// Whether a unit name, as its node shows it, contains a text the user typed,
// ASCII letters compared without regard to case. The test works on the
// name's bytes, without making a display string: a name of valid UTF-8 is
// shown as UTF-8 and matched with the text's UTF-8 bytes, any other name is
// shown byte for byte as Latin-1 and matched with the text's Latin-1 bytes
// (a text with characters beyond Latin-1 matches no such name).
class UnitNameMatcher {
public:
    explicit UnitNameMatcher(const QString& text);

    bool Empty() const noexcept { return utf8_.empty(); }
    bool Matches(std::string_view name) const noexcept { return Matches(name, IsUtf8(name)); }
    // The same for a name whose validity as UTF-8 is known.
    bool Matches(std::string_view name, bool nameIsUtf8) const noexcept;

    static bool IsUtf8(std::string_view name) noexcept;

private:
    std::string utf8_;    // lower-cased in ASCII
    std::string latin1_;  // lower-cased in ASCII; empty when the text is not Latin-1
};

}  // namespace pasdeps
