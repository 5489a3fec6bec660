/*
 * Writes an analysis result to a file in one of the export formats and lists those formats for the
 * save dialog. Both lists follow kExportFormats, so an index into either one also picks the
 * format.
 */
#include "ui/window/ExportFile.h"

#include <QSaveFile>

#include "platform/Errors.h"
#include "ui/common/DisplayText.h"

namespace pasdeps {

QStringList ExportFilters() {
    QStringList filters;
    for (const ExportFormatInfo& info : kExportFormats) filters << QString::fromUtf8(info.filter);
    return filters;
}

QStringList ExportSuffixes() {
    QStringList suffixes;
    for (const ExportFormatInfo& info : kExportFormats)
        suffixes << QString::fromLatin1(info.suffix);
    return suffixes;
}

void WriteExportFile(const QString& path, ExportFormat format, const std::string& folder,
                     const UnitGraphAnalysis& graph, const ResultTreeData& tree) {
    const std::string bytes = ExportBytes(format, folder, graph, tree);
    QSaveFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    // A short write counts as a failure. Unless commit succeeds, the file at the path is not
    // replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size ||
        !file.commit())
        throw EPlatformError(
            StoredText(QString::fromUtf8(kExportFailedText).arg(path, file.errorString())));
}

}  // namespace pasdeps
