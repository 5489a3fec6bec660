#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/GraphFindings.h"
#include "analysis/ResultTreeFill.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

// Everything the window shows of one folder: the tree's units, the unit
// graph with its findings and the built result tree, made in one go so that a
// front end can make it off its own thread.
struct FolderOverview {
    std::string folder;  // as it was given
    // The tree's units with both groups derived; none when the folder was gone
    // by the time it was read.
    std::unique_ptr<TModuleList> modules;
    std::vector<std::string> unitPaths;  // the file of each unit, same order
    // Folders below the analysed one that could not be listed: the tree lacks
    // whatever they hold.
    std::size_t unlistedFolders = 0;
    // The unit graph of the same folder, and what the panels show of it.
    // Afterwards they hold those the window replaced, as `tree` does.
    std::shared_ptr<const UnitGraphAnalysis> graph;
    std::shared_ptr<const GraphFindings> findings;
    // The tree of `modules`, built beside them so that the window's thread
    // only has to adopt it; afterwards it holds the tree it replaced, to be
    // released with the rest.
    BuiltResultTree tree;
};

// Reads the folder, derives the groups, the graph's findings and the tree. Raises what the reading
// raises (EFOpenError), and AnalysisCancelled once `progress` asks to stop.
FolderOverview AnalyseFolderOverview(const std::string& folder, AnalysisProgress& progress);

}  // namespace pasdeps
