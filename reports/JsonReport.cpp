/*
 * Writes the analysed units as one JSON document and supplies the string literal writer that other
 * reports use. Names, paths and captions reach the document through AppendJsonString, which adds
 * quotes and escapes while a UTF-8 pass replaces invalid bytes; keys and punctuation are fixed
 * text written straight to the buffer.
 */
#include "reports/JsonReport.h"

#include <array>

#include "reports/Utf8Text.h"

namespace pasdeps::reports {

namespace {

// JSON demands escapes for the quote, the backslash and anything below 0x20; other characters,
// 0x7F included, are written unchanged.
void AppendEscapedAscii(unsigned char c, OutputBuffer& out) {
    switch (c) {
        case '"':
            out.Append("\\\"");
            return;
        case '\\':
            out.Append("\\\\");
            return;
        case '\b':
            out.Append("\\b");
            return;
        case '\f':
            out.Append("\\f");
            return;
        case '\n':
            out.Append("\\n");
            return;
        case '\r':
            out.Append("\\r");
            return;
        case '\t':
            out.Append("\\t");
            return;
        default:
            break;
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        const std::array<char, 6> escape{'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.Append(std::string_view(escape.data(), escape.size()));
        return;
    }
    out.Append(static_cast<char>(c));
}

// An empty list gives []. Groups come through here too, as they are passed as module lists
// themselves.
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
    AppendAsValidUtf8(bytes, out, AppendEscapedAscii);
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
        // A unit beyond the end of `paths` gets an empty path, so a shorter list is not read past
        // its end.
        AppendJsonString(i < paths.Count() ? paths[i] : std::string(), out);
        out.Append(",\"name\":");
        AppendJsonString(module.Name, out);
        out.Append(",\"interface\":");
        AppendNameArray(module.InterfaceUses, out);
        out.Append(",\"implementation\":");
        AppendNameArray(module.ImplementationUses, out);
        out.Append(",\"groups\":[");
        // Starts anew for each unit, or a later unit's first group would begin with a comma.
        bool firstGroup = true;
        for (const auto& group : module.Groups) {
            if (!firstGroup) out.Append(',');
            firstGroup = false;
            out.Append("{\"caption\":");
            AppendJsonString(group->Caption(), out);
            out.Append(",\"entries\":");
            AppendNameArray(*group, out);
            out.Append('}');
        }
        out.Append("]}");
    }
    out.Append("\n]}\n");
}

}  // namespace pasdeps::reports
