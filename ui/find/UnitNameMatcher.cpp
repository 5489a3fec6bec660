/*
 * Prepares the typed text as two lower-cased byte strings, UTF-8 and Latin-1, and searches each
 * name with the one in the name's own encoding. Only ASCII letters are folded, so lengths stay the
 * same and other bytes must match exactly. The byte search reads the first byte of its needle, so
 * the needle must be non-empty, which Matches checks before each call.
 */
#include "ui/find/UnitNameMatcher.h"

#include <algorithm>

#include "platform/Utf8.h"
#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

constexpr char LowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return LowerAscii(c); });
    return text;
}

bool ContainsIgnoringAsciiCase(std::string_view haystack, std::string_view lowerNeedle) {
    if (lowerNeedle.size() > haystack.size()) return false;
    const char first = lowerNeedle.front();
    // The last offset at which the needle still fits: 3 bytes in 7 give 4. The size check above
    // keeps this subtraction from wrapping.
    const std::size_t last = haystack.size() - lowerNeedle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        if (LowerAscii(haystack[at]) != first) continue;
        std::size_t i = 1;
        while (i < lowerNeedle.size() && LowerAscii(haystack[at + i]) == lowerNeedle[i]) ++i;
        if (i == lowerNeedle.size()) return true;
    }
    return false;
}

bool IsLatin1(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

UnitNameMatcher::UnitNameMatcher(const QString& text) : utf8_(LowerAscii(StoredText(text))) {
    if (IsLatin1(text)) {
        const QByteArray latin1 = text.toLatin1();
        latin1_ =
            LowerAscii(std::string(latin1.constData(), static_cast<std::size_t>(latin1.size())));
    }
}

bool UnitNameMatcher::IsUtf8(std::string_view name) noexcept { return IsValidUtf8(name); }

bool UnitNameMatcher::Matches(std::string_view name, bool nameIsUtf8) const noexcept {
    if (utf8_.empty()) return false;
    if (nameIsUtf8) return ContainsIgnoringAsciiCase(name, utf8_);
    return !latin1_.empty() && ContainsIgnoringAsciiCase(name, latin1_);
}

}  // namespace pasdeps
