#pragma once

// The unit graph: a second analysis beside the result tree. It reads sources
// the compiler's way (a lexer that knows comments, directives and strings),
// compares names without regard to ASCII case, and links every uses-clause
// entry to the unit it names. The command line and the window both build on it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "analysis/UnitNameIndex.h"

namespace pasdeps {

using NodeId = std::uint32_t;

enum class ModuleKind : std::uint8_t { Unit, Program, Library, External };

// Which clause an edge comes from. A library's clause is tagged Program.
enum class UsesSection : std::uint8_t { Interface, Implementation, Program };

std::string_view KindName(ModuleKind kind);         // "unit", "program", "library", "external"
std::string_view SectionName(UsesSection section);  // "interface", "implementation", "program"

struct GraphNode {
    std::string name;  // as spelled in the module's header; an external's first use in scan order
    ModuleKind kind = ModuleKind::Unit;
    std::string path;  // the module's file; empty for an external
};

struct GraphEdge {
    NodeId from = 0;
    NodeId to = 0;
    UsesSection section = UsesSection::Interface;
};

// Nodes: every module in scan order, then every external name in order of
// first use. Edges are unique per (from, to, section) and grouped by `from`;
// within one module they keep clause order: interface entries, then
// implementation entries (or the program's entries), as read, each at its
// first occurrence.
class UnitGraph {
public:
    std::vector<GraphNode> nodes;
    std::size_t moduleCount = 0;  // nodes [0, moduleCount) are modules, the rest externals
    std::vector<GraphEdge> edges;
    // Edges of node n are edges[edgeStart[n] .. edgeStart[n + 1]); size nodes.size() + 1.
    std::vector<std::size_t> edgeStart;
    // Unit scope names tried, in order, before a name is taken as external.
    std::vector<std::string> scopeNames;

    bool IsModule(NodeId node) const { return node < moduleCount; }

    // What a clause entry with this name links to: a unit (the first in scan
    // order among same-named ones, ASCII case ignored), else "prefix.name" for
    // each scope name in turn, else an external node of that name. Never a
    // program or a library.
    std::optional<NodeId> Resolve(std::string_view name) const;

    // A module of any kind with this name: Resolve's rule first, else the first
    // program or library so named.
    std::optional<NodeId> FindModule(std::string_view name) const;

    // The unit a clause entry with this name links to, scope names included;
    // none when it would be an external.
    std::optional<NodeId> ResolveUnit(std::string_view name) const;

    // Builds the name index that Resolve, ResolveUnit and FindModule use from
    // `nodes` [fromNode, nodes.size()), adding to what was indexed before
    // unless fromNode is 0. AnalyzeUnitGraph does it; a graph filled by hand
    // calls IndexNames() once filled.
    void IndexNames(std::size_t fromNode = 0);

private:
    // The first node in order wins.
    UnitNameIndex units_;
    UnitNameIndex programsAndLibraries_;
    UnitNameIndex externals_;
};

struct CompilerSettings;

struct UnitGraphOptions {
    std::vector<std::string> scopeNames;
    int readerThreads = 0;                 // 0: one per processor
    AnalysisProgress* progress = nullptr;  // not owned; optional
    // Not owned; optional. When it asks for the compiler's reading, each file
    // is preprocessed: conditions evaluated, include files read.
    const CompilerSettings* compiler = nullptr;
};

// A unit defined again: `duplicate` has the name of `used`, the first unit so
// named in scan order, which uses clauses link to. `warning` is the index of
// its line in UnitGraphAnalysis::warnings.
struct DuplicateUnit {
    NodeId used = 0;
    NodeId duplicate = 0;
    std::size_t warning = 0;
};

// What one analysis of a folder gives besides the graph. Messages are complete
// lines without the program's name: "warning: unit NAME is defined twice: ...".
struct UnitGraphAnalysis {
    UnitGraph graph;
    std::vector<std::string> warnings;      // duplicates, clause grammar errors, in scan order
    std::vector<DuplicateUnit> duplicates;  // the duplicates among them, in the same order
    std::size_t skippedFiles = 0;           // files that are no module (include fragments, ...)
    // "Cannot list folder ..." as the tree's scan gives them.
    std::vector<std::string> unlistedFolders;
    // The compiler's reading: conditions that could not be evaluated.
    std::size_t unknownConditions = 0;
};

// Reads every source file below `folder` (extensions .pas .pp .p .lpr .dpr,
// any case, the tree's scan rules) and builds the graph. Raises EFOpenError
// for a file that cannot be read (the first in scan order), and
// AnalysisCancelled when the progress object asks for it.
UnitGraphAnalysis AnalyzeUnitGraph(const std::string& folder, const UnitGraphOptions& options);

}  // namespace pasdeps
