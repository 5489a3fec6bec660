#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "analysis/ResultTreeData.h"
#include "analysis/UnitGraph.h"
#include "reports/ExportFormats.h"

namespace pasdeps {

inline constexpr const char* kExportFailedText = "Не удалось записать файл \"%1\". %2";

// The kinds of export as the save dialog offers them, and the suffix of each,
// in the order of kExportFormats.
QStringList ExportFilters();
QStringList ExportSuffixes();

// Writes the export (ExportBytes) to `path`: beside it first, put in its place
// only when complete, so that a failed export leaves an existing file as it
// was. EPlatformError (kExportFailedText) when the file cannot be written.
void WriteExportFile(const QString& path, ExportFormat format, const std::string& folder,
                     const UnitGraphAnalysis& graph, const ResultTreeData& tree);

}  // namespace pasdeps
