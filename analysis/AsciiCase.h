#pragma once

// Names compare the way the compiler compares them: ASCII letters without
// regard to case, every other byte exactly.

#include <string>
#include <string_view>

namespace pasdeps {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Replaces `into` with `text` lowered; reuses its storage.
inline void AssignLowerAscii(std::string_view text, std::string& into) {
    into.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) into[i] = LowerAscii(text[i]);
}

inline std::string LowerAsciiCopy(std::string_view text) {
    std::string lowered;
    AssignLowerAscii(text, lowered);
    return lowered;
}

// Whether `text` equals `lower`, which is already in lower case.
inline bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lower[i]) return false;
    }
    return true;
}

}  // namespace pasdeps
