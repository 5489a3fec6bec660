#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "cli/Commands.h"
#include "reports/JsonReport.h"
#include "reports/TreeReport.h"

namespace pasdeps::cli {

using namespace pasdeps::reports;

int RunTree(const Options& options, RunResults& results) {
    TStringList unlisted;
    OutputBuffer out(stdout);
    TAnalysisManager analyser;
    analyser.ReaderThreads = options.jobs;
    results.modules = analyser.AnalyzeDirectory(options.folder, &results.paths);
    unlisted = std::move(analyser.UnlistedFolders);
    if (results.modules == nullptr) {  // the folder went away since it was tested
        throw EUsageError("'" + options.folder + "' does not exist");
    }
    TModuleList& modules = *results.modules;
    if (options.format == Format::Text) {
        // The text is written a batch of units at a time, while the groups
        // of the next units are derived.
        BuildGroupsInBatches(&modules, options.jobs, [&](std::size_t first, std::size_t last) {
            WriteTreeReportUnits(modules, first, last, out);
        });
    } else {
        BuildUsedByGroups(&modules);
        BuildBidirectionGroups(&modules);
        WriteJsonReport(options.folder, modules, results.paths, out);
    }
    FinishReport(out);
    for (const std::string& message : unlisted) PrintError("warning: " + message);
    if (!options.quiet && results.modules->Count() == 0)
        PrintError("no .pas files below '" + options.folder + "'");
    return unlisted.Count() == 0 ? kExitSuccess : kExitIncomplete;
}

}  // namespace pasdeps::cli
