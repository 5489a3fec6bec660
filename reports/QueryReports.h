#pragma once

// The answers of the graph's queries as text for people and as JSON for
// tools. Text writes names and paths as bytes, unchanged, like the tree; the
// JSON documents are valid UTF-8 and hold one answer a line.

#include <optional>
#include <string_view>
#include <vector>

#include "analysis/GraphQueries.h"
#include "analysis/UnitGraph.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Per component: "interface cycle: A, B" (or "cycle: ..." over all edges),
// then "  A -> B -> A".
void WriteCyclesText(const UnitGraph& graph, const std::vector<UnitCycle>& cycles,
                     OutputBuffer& out);
// {"folder": F, "cycles": [{"kind", "members": [...], "path": [...]}]}
void WriteCyclesJson(std::string_view folder, const UnitGraph& graph,
                     const std::vector<UnitCycle>& cycles, OutputBuffer& out);

// "NAME (PATH)" a line.
void WriteUnusedText(const UnitGraph& graph, const std::vector<NodeId>& unused, OutputBuffer& out);
// {"folder": F, "unused": [{"name", "path"}]}
void WriteUnusedJson(std::string_view folder, const UnitGraph& graph,
                     const std::vector<NodeId>& unused, OutputBuffer& out);

// "NAME: USER, USER" a line; users that share a name followed by " (PATH)".
void WriteExternalText(const UnitGraph& graph, const std::vector<ExternalName>& external,
                       OutputBuffer& out);
// {"folder": F, "external": [{"name", "users": [{"name", "path"}]}]}
void WriteExternalJson(std::string_view folder, const UnitGraph& graph,
                       const std::vector<ExternalName>& external, OutputBuffer& out);

// The start's name, then "NAME (SECTION)" a line; nothing without a chain.
void WriteWhyText(const UnitGraph& graph, const std::optional<std::vector<ChainStep>>& chain,
                  OutputBuffer& out);
// {"folder": F, "path": [{"name", "section"}]}, the start's section null;
// "path" is null without a chain.
void WriteWhyJson(std::string_view folder, const UnitGraph& graph,
                  const std::optional<std::vector<ChainStep>>& chain, OutputBuffer& out);

}  // namespace pasdeps::reports
