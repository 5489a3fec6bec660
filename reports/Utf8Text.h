#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Utf8.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Writes byte strings (names, paths) into formats that must be valid UTF-8:
// each ASCII byte goes through `writeAscii(c, out)`, which escapes what the
// format needs; a valid multibyte sequence passes unchanged; every other byte
// (a Windows-1251 name, say) becomes U+FFFD.
template <typename AsciiWriter>
void AppendAsValidUtf8(std::string_view bytes, OutputBuffer& out, AsciiWriter writeAscii) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            writeAscii(c, out);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(bytes, i); length > 0) {
            out.Append(bytes.substr(i, length));
            i += length;
        } else {
            out.Append(kReplacementCharacter);
            ++i;
        }
    }
}

}  // namespace pasdeps::reports
