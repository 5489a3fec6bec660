/*
 * Tells whether a name is in a list compiled in as text, ignoring case. The first query parses the
 * text into a set that later queries share; names are lowered both when stored and when looked up,
 * so the two sides match.
 */
#include "analysis/DelphiLibraryUnits.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace detail {
// The data file's text, compiled in by CMake.
std::string_view DelphiLibraryUnitsText();
}  // namespace detail

namespace {

std::unordered_set<std::string> ReadNames(std::string_view text) {
    std::unordered_set<std::string> names;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Without a final newline, end is already the text's size and end + 1 would pass it, hence
        // the second min.
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, std::min(line.find('#'), line.size()));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty()) names.insert(LowerAsciiCopy(line));
    }
    return names;
}

}  // namespace

bool IsDelphiLibraryUnit(std::string_view name) {
    static const std::unordered_set<std::string> names =
        ReadNames(detail::DelphiLibraryUnitsText());
    return names.contains(LowerAsciiCopy(name));
}

}  // namespace pasdeps
