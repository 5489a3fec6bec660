/*
 * Turns an analysis result into the bytes of an export in the chosen format. Tree text comes from
 * the tree model; the other formats come from the unit graph, through writers that fill a buffer
 * over the returned string.
 */
#include "ui/ExportFormats.h"

#include "cli/GraphDotReport.h"
#include "cli/GraphJsonReport.h"
#include "cli/GraphMlReport.h"
#include "cli/OutputBuffer.h"
#include "ui/TreeText.h"

namespace pasdeps {

std::string ExportBytes(ExportFormat format, const std::string& folder,
                        const UnitGraphAnalysis& graph, const ResultTreeModel& tree) {
    if (format == ExportFormat::TreeText) return TreeText(tree);
    std::string bytes;
    {
        // Has a block of its own so that it is destroyed before the return takes the string.
        cli::OutputBuffer out(bytes);
        const cli::GraphReportOptions options;  // externals included, as by default
        switch (format) {
            case ExportFormat::Dot:
                cli::WriteGraphDot(graph.graph, options, out);
                break;
            case ExportFormat::GraphMl:
                cli::WriteGraphMl(graph.graph, options, out);
                break;
            case ExportFormat::Json:
                cli::WriteGraphJson(folder, graph.graph, options, out);
                break;
            case ExportFormat::TreeText:
                // Not reached, as this format has returned above.
                break;
        }
    }  // the buffer hands its rest to the string here
    return bytes;
}

}  // namespace pasdeps
