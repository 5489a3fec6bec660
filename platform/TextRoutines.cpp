/*
 * Byte-level ASCII text helpers that take views and consult no locale, so bytes above 127 are
 * never case-folded. The two one-based searches return 0 for no match, while the zero-based
 * keyword search beneath one of them returns npos. That search filters 16 start offsets at a time
 * and confirms each survivor byte by byte.
 */
#include "platform/TextRoutines.h"

#include <cstdint>
#include <cstring>

namespace pasdeps {

std::string AnsiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// An empty needle is found at once and gives 1, whereas PosKeyword gives 0 for an empty keyword.
std::size_t Pos(std::string_view needle, std::string_view text) {
    const std::size_t found = text.find(needle);
    return found == std::string_view::npos ? 0 : found + 1;
}

namespace {

// Setting bit 5 folds an ASCII letter to lower case and maps no other byte
// onto a letter, so letters compare without case after one OR.
constexpr unsigned char kFoldBit = 0x20;

// The caller must guarantee keyword.size() readable bytes at `at`. Only letters compare properly:
// '[' and '{' also fold to the same byte.
bool MatchesAt(std::string_view keyword, const char* at) {
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        if ((static_cast<unsigned char>(at[k]) | kFoldBit) !=
            (static_cast<unsigned char>(keyword[k]) | kFoldBit)) {
            return false;
        }
    }
    return true;
}

using Bytes16 = unsigned char __attribute__((vector_size(16)));

// memcpy allows a load from any address, aligned or not.
Bytes16 Load16(const char* at) {
    Bytes16 bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

}  // namespace

std::size_t FindKeyword(std::string_view keyword, std::string_view text) {
    const std::size_t length = keyword.size();
    if (length == 0 || text.size() < length) return std::string_view::npos;
    const unsigned char first = static_cast<unsigned char>(keyword.front()) | kFoldBit;
    const unsigned char last = static_cast<unsigned char>(keyword.back()) | kFoldBit;
    const char* data = text.data();
    const std::size_t candidates = text.size() - length + 1;  // possible start offsets
    std::size_t i = 0;
    // Blocks of 16 start offsets whose first and last keyword bytes both
    // match; only those are compared in full.
    for (; i + 16 <= candidates; i += 16) {
        // The second load ends at i + length + 14, which the loop condition keeps inside the text.
        // With 20 bytes and a 4-letter keyword there are 17 candidates: one block loads bytes 0-15
        // and 3-18, and offset 16 is left to the loop below.
        const auto hits = ((Load16(data + i) | kFoldBit) == first) &
                          ((Load16(data + i + length - 1) | kFoldBit) == last);
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, &hits, 8);
        std::memcpy(&high, reinterpret_cast<const char*>(&hits) + 8, 8);
        if ((low | high) == 0) continue;
        for (std::size_t j = 0; j < 16; ++j) {
            if (hits[j] != 0 && MatchesAt(keyword, data + i + j)) return i + j;
        }
    }
    for (; i < candidates; ++i) {
        if (MatchesAt(keyword, data + i)) return i;
    }
    return std::string_view::npos;
}

std::size_t PosKeyword(std::string_view keyword, std::string_view text) {
    const std::size_t found = FindKeyword(keyword, text);
    return found == std::string_view::npos ? 0 : found + 1;
}

// The unsigned casts keep bytes from 128 up from comparing as negative and being trimmed. The
// result points into the caller's text.
std::string_view TrimControlsAndBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // An empty `from` would match at `start` forever.
    if (from.empty()) return std::string(text);
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start));
        result.append(to);
        // Resuming after the match leaves inserted text unscanned: replacing "aa" with "b" in
        // "aaa" gives "ba".
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace pasdeps
