/*
 * Writes the analysed units as one JSON document straight into an OutputBuffer, without building
 * it in memory first. WriteJsonReport pairs each module with the path at the same index, so both
 * lists must be in the same order. The groups are only read here and have to be built before the
 * call to appear. Every name, path and caption goes through AppendJsonString, which escapes ASCII,
 * copies valid multibyte sequences and replaces other bytes, so the strings come out as valid
 * UTF-8.
 */
#include "cli/JsonReport.h"

#include <array>

namespace pasdeps::cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence starting at `i`, or 0 if there is none
// (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t ValidSequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // These limits hold for the second byte alone; some lead bytes narrow them. After F4 it may
    // reach only 8F, as F4 90 80 80 would be U+110000.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the later bytes are read: a sequence cut off at the end of the text gives 0
    // here.
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

void AppendEscapedAscii(unsigned char c, OutputBuffer& out) {
    switch (c) {
    case '"': out.Append("\\\""); return;
    case '\\': out.Append("\\\\"); return;
    case '\b': out.Append("\\b"); return;
    case '\f': out.Append("\\f"); return;
    case '\n': out.Append("\\n"); return;
    case '\r': out.Append("\\r"); return;
    case '\t': out.Append("\\t"); return;
    default: break;
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        // Only values below 0x20 get here, so the first two digits are fixed: 0x1F gives 1 and 15,
        // written as 001f.
        const std::array<char, 6> escape{'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.Append(std::string_view(escape.data(), escape.size()));
        return;
    }
    out.Append(static_cast<char>(c));
}

void AppendNameArray(const TModuleList& names, OutputBuffer& out) {
    out.Append('[');
    bool first = true;
    for (const auto& entry : names) {
        if (!first) out.Append(',');
        first = false;
        AppendJsonString(entry->Name, out);
    }
    out.Append(']');
}

}  // namespace

void AppendJsonString(std::string_view bytes, OutputBuffer& out) {
    out.Append('"');
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            AppendEscapedAscii(c, out);
            ++i;
        } else if (const std::size_t length = ValidSequenceLength(bytes, i); length > 0) {
            out.Append(bytes.substr(i, length));
            i += length;
        } else {
            // Skips a single byte, so that valid text right after a broken sequence survives: E2
            // 82 41 gives two replacements, then A.
            out.Append(kReplacement);
            ++i;
        }
    }
    out.Append('"');
}

void WriteJsonReport(std::string_view folder, const TModuleList& modules, const TStringList& paths,
                     OutputBuffer& out) {
    out.Append("{\"folder\":");
    AppendJsonString(folder, out);
    out.Append(",\"units\":[");
    for (int i = 0; i < modules.Count(); ++i) {
        const TModule& module = *modules.Items(i);
        out.Append(i == 0 ? "\n{\"path\":" : ",\n{\"path\":");
        // A module beyond the end of the paths gets an empty path, so each unit has the same keys.
        AppendJsonString(i < paths.Count() ? paths[i] : std::string(), out);
        out.Append(",\"name\":");
        AppendJsonString(module.Name, out);
        out.Append(",\"interface\":");
        AppendNameArray(module.InterfaceUses, out);
        out.Append(",\"implementation\":");
        AppendNameArray(module.ImplementationUses, out);
        out.Append(",\"groups\":[");
        bool firstGroup = true;
        for (const auto& group : module.Groups) {
            if (!firstGroup) out.Append(',');
            firstGroup = false;
            out.Append("{\"caption\":");
            AppendJsonString(group->Caption, out);
            out.Append(",\"entries\":");
            AppendNameArray(*group, out);
            out.Append('}');
        }
        out.Append("]}");
    }
    out.Append("\n]}\n");
}

}  // namespace pasdeps::cli
