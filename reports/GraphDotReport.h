#pragma once

#include <string_view>

#include "analysis/UnitGraph.h"
#include "reports/GraphReportOptions.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Writes the graph in Graphviz's DOT language: units as boxes, programs and
// libraries bold, externals as dashed ellipses, implementation edges dashed,
// edges inside a cycle red. Nodes are "n<number>"; names appear only as
// quoted labels, so any bytes are safe, and the output is valid UTF-8.
void WriteGraphDot(const UnitGraph& graph, const GraphReportOptions& options, OutputBuffer& out);

// Appends `bytes` as a DOT quoted string: '"' and '\' escaped, control bytes
// and bytes outside valid UTF-8 written as U+FFFD.
void AppendDotString(std::string_view bytes, OutputBuffer& out);

}  // namespace pasdeps::reports
