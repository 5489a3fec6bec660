/*
 * Converts between stored bytes and the text the window shows. DisplayText reads the bytes as
 * UTF-8 if IsValidUtf8 accepts all of them, otherwise as Latin-1, where no byte is invalid.
 * StoredText writes UTF-8 in either case, so a lone byte E9 is shown as é but comes back as C3 A9.
 */
#include "ui/DisplayText.h"

namespace pasdeps {

bool IsValidUtf8(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int trailing = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the first trailing byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // The lead byte counts among the remaining ones: E2 82 at the end has 2 bytes left and
        // needs 2 trailing, so 2 <= 2 rejects it before p[2] is read.
        if (end - p <= trailing) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= trailing; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += trailing + 1;
    }
    return true;
}

QString DisplayText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), size);
    return QString::fromLatin1(bytes.data(), size);
}

std::string StoredText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace pasdeps
