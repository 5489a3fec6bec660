/*
 * Converts between byte strings and QString: reading tries UTF-8 before Latin-1, while writing is
 * UTF-8 throughout, so non-ASCII Latin-1 bytes come back as different bytes.
 */
#include "ui/common/DisplayText.h"

#include "platform/Utf8.h"

namespace pasdeps {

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
