#include "analysis/FolderOverview.h"

#include "analysis/CrossReferences.h"
#include "analysis/FolderAnalysis.h"
#include "memory/BackgroundRelease.h"

namespace pasdeps {

FolderOverview AnalyseFolderOverview(const std::string& folder, AnalysisProgress& progress) {
    FolderOverview result;
    result.folder = folder;
    UnitGraphOptions options;
    options.progress = &progress;
    FolderAnalysis read = AnalyzeFolder(folder, options);
    if (!read.modules) return result;
    try {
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
    } catch (const AnalysisCancelled&) {
        // Whoever stopped the analysis waits for it to end, not for what was
        // built to be taken down.
        ReleaseInBackground(std::move(read));
        ReleaseInBackground(std::move(result));
        throw;
    }
    return result;
}

}  // namespace pasdeps
