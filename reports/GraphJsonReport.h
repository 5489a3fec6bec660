#pragma once

#include <string_view>

#include "analysis/UnitGraph.h"
#include "reports/GraphReportOptions.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Writes the graph as one JSON document, a node or an edge a line:
//   {"folder": F, "nodes": [{"id", "name", "kind", "path"}],
//    "edges": [{"from", "to", "section"}]}
// An id is the node's number; an external's path is null.
void WriteGraphJson(std::string_view folder, const UnitGraph& graph,
                    const GraphReportOptions& options, OutputBuffer& out);

}  // namespace pasdeps::reports
