#include "analysis/FolderOverview.h"

#include "analysis/CrossReferences.h"
#include "analysis/FolderAnalysis.h"

namespace pasdeps {

FolderOverview AnalyseFolderOverview(const std::string& folder, AnalysisProgress& progress) {
    FolderOverview result;
    result.folder = folder;
    UnitGraphOptions options;
    options.progress = &progress;
    FolderAnalysis read = AnalyzeFolder(folder, options);
    if (!read.modules) return result;
    result.modules = std::move(read.modules);
    // "Bidirection" is computed from "Used by", so the order matters.
    BuildUsedByGroups(result.modules.get(), &progress);
    BuildBidirectionGroups(result.modules.get(), &progress);
    result.unitPaths.assign(read.modulePaths.begin(), read.modulePaths.end());
    result.unlistedFolders = read.graph.unlistedFolders.size();
    result.graph = std::make_shared<const UnitGraphAnalysis>(std::move(read.graph));
    result.findings = FindGraphFindings(result.graph, &progress);
    result.tree = BuildResultTree(*result.modules, &progress);
    ThrowIfCancelled(&progress);
    return result;
}

}  // namespace pasdeps
