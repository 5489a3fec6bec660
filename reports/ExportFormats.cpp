/*
 * Turns an analysed graph or a result tree into the bytes of one export, picking the writer by
 * format. The tree text is returned directly; the graph formats are written through an output
 * buffer into a string.
 */
#include "reports/ExportFormats.h"

#include "reports/GraphDotReport.h"
#include "reports/GraphJsonReport.h"
#include "reports/GraphMlReport.h"
#include "reports/OutputBuffer.h"
#include "reports/TreeText.h"

namespace pasdeps {

std::string ExportBytes(ExportFormat format, const std::string& folder,
                        const UnitGraphAnalysis& graph, const ResultTreeData& tree) {
    if (format == ExportFormat::TreeText) return TreeText(tree);
    std::string bytes;
    {
        // The buffer holds back up to 1 MiB until it is flushed or destroyed, so it has to be gone
        // before `bytes` is returned, or a small export could come out empty.
        reports::OutputBuffer out(bytes);
        const reports::GraphReportOptions options;  // externals included, as by default
        switch (format) {
            case ExportFormat::Dot:
                reports::WriteGraphDot(graph.graph, options, out);
                break;
            case ExportFormat::GraphMl:
                reports::WriteGraphMl(graph.graph, options, out);
                break;
            case ExportFormat::Json:
                reports::WriteGraphJson(folder, graph.graph, options, out);
                break;
            case ExportFormat::TreeText:
                break;
        }
    }  // the buffer hands its rest to the string here
    return bytes;
}

}  // namespace pasdeps
