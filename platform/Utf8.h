#pragma once

#include <cstddef>
#include <string_view>

namespace pasdeps {

// Strict UTF-8, as both front ends judge the core's byte strings: no overlong
// forms, no surrogates, nothing above U+10FFFF.

// Length of the valid UTF-8 sequence that starts at `at` (1 for an ASCII
// byte), or 0 when none starts there. `at` must be below text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) noexcept;

// Whether all of `text` is valid UTF-8.
bool IsValidUtf8(std::string_view text) noexcept;

}  // namespace pasdeps
