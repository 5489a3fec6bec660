#pragma once

#include <array>
#include <string>

#include "analysis/ResultTreeData.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

// What "Экспорт…" can write: the whole unit graph in the command line's
// `graph` formats, or the result tree as `pasdeps-cli FOLDER` writes it.
enum class ExportFormat { Dot, GraphMl, Json, TreeText };

struct ExportFormatInfo {
    ExportFormat format;
    const char* filter;  // as the save dialog offers it
    const char* suffix;  // added to a name typed without one
};

inline constexpr std::array<ExportFormatInfo, 4> kExportFormats{{
    {ExportFormat::Dot, "Граф, DOT (*.dot *.gv)", "dot"},
    {ExportFormat::GraphMl, "Граф, GraphML (*.graphml)", "graphml"},
    {ExportFormat::Json, "Граф, JSON (*.json)", "json"},
    {ExportFormat::TreeText, "Дерево, текст (*.txt)", "txt"},
}};

// The bytes of an export. `folder` is the analysed folder as it was given
// (the JSON names it); the graph formats need `graph`, the tree text `tree`.
std::string ExportBytes(ExportFormat format, const std::string& folder,
                        const UnitGraphAnalysis& graph, const ResultTreeData& tree);

}  // namespace pasdeps
