#include "platform/TextRoutines.h"

namespace pasdeps {

std::string AnsiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::size_t Pos(std::string_view needle, std::string_view text) {
    const std::size_t found = text.find(needle);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::size_t PosKeyword(std::string_view keyword, std::string_view text) {
    if (keyword.empty()) return 0;
    if (text.size() < keyword.size()) return 0;
    const std::size_t last = text.size() - keyword.size();
    const char first = keyword.front();
    for (std::size_t i = 0; i <= last; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != first) continue;
        std::size_t k = 1;
        for (; k < keyword.size(); ++k) {
            char d = text[i + k];
            if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 'a' + 'A');
            if (d != keyword[k]) break;
        }
        if (k == keyword.size()) return i + 1;
    }
    return 0;
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    if (from.empty()) return std::string(text);
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace pasdeps
