#pragma once

#include <string_view>

#include "analysis/UnitGraph.h"
#include "reports/GraphReportOptions.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Writes the graph as GraphML: one directed graph, nodes "n<number>" with the
// declared keys "label" (the name), "kind" and "path" (none for externals),
// edges with "section". The document is well-formed XML 1.0 in UTF-8 whatever
// bytes the names and paths hold.
void WriteGraphMl(const UnitGraph& graph, const GraphReportOptions& options, OutputBuffer& out);

// Appends `bytes` as XML character data: markup characters as entities, and
// every byte or sequence XML 1.0 does not allow (control bytes other than tab,
// LF and CR; U+FFFE, U+FFFF; bytes outside valid UTF-8) as U+FFFD.
void AppendXmlText(std::string_view bytes, OutputBuffer& out);

}  // namespace pasdeps::reports
