#pragma once

#include <string>
#include <string_view>

namespace pasdeps {

// Upper-cases the ASCII letters a..z; every other byte, and the length, stay.
std::string AnsiUpperCase(std::string_view text);

// 1-based position of the first occurrence of `needle` in `text`, 0 if none.
std::size_t Pos(std::string_view needle, std::string_view text);

// 1-based position of the first occurrence of `keyword`, which consists of
// ASCII letters only, in `text`, compared without regard to case; 0 if none.
// The same as Pos(keyword, AnsiUpperCase(text)), without the copy.
std::size_t PosKeyword(std::string_view keyword, std::string_view text);

// Offset of the first occurrence of `keyword` (ASCII letters only) in `text`,
// compared without regard to case, or npos. Scans 16 bytes at a time.
std::size_t FindKeyword(std::string_view keyword, std::string_view text);

// Removes the control bytes and blanks (bytes 0..32) at both ends; bytes
// from 128 up stay.
std::string_view TrimControlsAndBlanks(std::string_view text);

// Replaces every occurrence of `from` (not empty) by `to`, case-sensitively.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to);

}  // namespace pasdeps
