#include "ui/WindowAnalysis.h"

#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"

namespace pasdeps {
namespace {

void StopIfAsked(const AnalysisProgress& progress) {
    if (progress.cancelRequested) throw AnalysisCancelled();
}

}  // namespace

WindowAnalysis AnalyseForWindow(const std::string& folder, AnalysisProgress& progress) {
    WindowAnalysis result;
    result.folder = folder;
    // The graph's reading counts the files and notices a stop between them;
    // the tree's reading then finds the files in the cache.
    UnitGraphOptions options;
    options.progress = &progress;
    auto graph = std::make_shared<UnitGraphAnalysis>(AnalyzeUnitGraph(folder, options));
    StopIfAsked(progress);

    TStringList paths;
    {
        TAnalysisManager analyser;
        result.modules = analyser.AnalyzeDirectory(folder, &paths);
        result.unlistedFolders = static_cast<std::size_t>(analyser.UnlistedFolders.Count());
    }
    if (!result.modules) return result;
    StopIfAsked(progress);
    // "Bidirection" is computed from "Used by", so the order matters.
    BuildUsedByGroups(result.modules.get());
    StopIfAsked(progress);
    BuildBidirectionGroups(result.modules.get());
    StopIfAsked(progress);
    result.unitPaths.assign(paths.begin(), paths.end());
    result.graph = std::move(graph);
    return result;
}

}  // namespace pasdeps
