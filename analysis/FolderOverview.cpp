#include "analysis/FolderOverview.h"

#include "analysis/CrossReferences.h"
#include "analysis/FolderAnalysis.h"

namespace pasdeps {
namespace {

void StopIfAsked(const AnalysisProgress& progress) {
    if (progress.cancelRequested) throw AnalysisCancelled();
}

}  // namespace

FolderOverview AnalyseFolderOverview(const std::string& folder, AnalysisProgress& progress) {
    FolderOverview result;
    result.folder = folder;
    UnitGraphOptions options;
    options.progress = &progress;
    FolderAnalysis read = AnalyzeFolder(folder, options);
    if (!read.modules) return result;
    StopIfAsked(progress);
    result.modules = std::move(read.modules);
    // "Bidirection" is computed from "Used by", so the order matters.
    BuildUsedByGroups(result.modules.get());
    StopIfAsked(progress);
    BuildBidirectionGroups(result.modules.get());
    StopIfAsked(progress);
    result.unitPaths.assign(read.modulePaths.begin(), read.modulePaths.end());
    result.unlistedFolders = read.graph.unlistedFolders.size();
    result.graph = std::make_shared<const UnitGraphAnalysis>(std::move(read.graph));
    result.findings = FindGraphFindings(result.graph);
    StopIfAsked(progress);
    result.tree = BuildResultTree(*result.modules);
    StopIfAsked(progress);
    return result;
}

}  // namespace pasdeps
