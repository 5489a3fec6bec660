/*
 * Analyses a folder and gathers the modules, their groups and the unit paths for the window.
 * Between the steps it checks for a cancel request, which ends the work with an AnalysisCancelled
 * exception.
 */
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
    TStringList paths;
    {
        TAnalysisManager analyser;
        result.modules = analyser.AnalyzeDirectory(folder, &paths);
        result.unlistedFolders = static_cast<std::size_t>(analyser.UnlistedFolders.Count());
    }
    // Without modules the count of unlisted folders still goes back, but filesRead is not updated
    // and unitPaths is not filled.
    if (!result.modules) return result;
    progress.filesRead = static_cast<std::size_t>(paths.Count());
    StopIfAsked(progress);
    // "Bidirection" is computed from "Used by", so the order matters.
    BuildUsedByGroups(result.modules.get());
    StopIfAsked(progress);
    BuildBidirectionGroups(result.modules.get());
    StopIfAsked(progress);
    result.unitPaths.assign(paths.begin(), paths.end());
    return result;
}

}  // namespace pasdeps
