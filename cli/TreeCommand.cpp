#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "cli/Commands.h"
#include "platform/Errors.h"
#include "reports/JsonReport.h"
#include "reports/TreeReport.h"

namespace pasdeps::cli {

using namespace pasdeps::reports;

int RunTree(const Options& options, RunResults& results) {
    TStringList unlisted;
    OutputBuffer out(stdout);
    try {
        TAnalysisManager analyser;
        analyser.ReaderThreads = options.jobs;
        results.modules = analyser.AnalyzeDirectory(options.folder, &results.paths);
        unlisted = std::move(analyser.UnlistedFolders);
        if (results.modules != nullptr && options.format == Format::Text) {
            // The text is written a batch of units at a time, while the
            // groups of the next units are derived.
            TModuleList& modules = *results.modules;
            BuildGroupsInBatches(&modules, options.jobs, [&](std::size_t first, std::size_t last) {
                WriteTreeReportUnits(modules, first, last, out);
            });
        } else {
            BuildUsedByGroups(results.modules.get());
            BuildBidirectionGroups(results.modules.get());
        }
    } catch (const EPlatformError& error) {
        PrintError(error.what());
        return kExitAnalysisFailed;
    }
    if (results.modules == nullptr) {  // the folder went away since it was tested
        PrintError("'" + options.folder + "' does not exist");
        return kExitUsage;
    }

    if (options.format == Format::Json) {
        WriteJsonReport(options.folder, *results.modules, results.paths, out);
    }
    if (!out.Flush()) {
        PrintError("cannot write the report to standard output");
        return kExitAnalysisFailed;
    }
    for (const std::string& message : unlisted) PrintError("warning: " + message);
    if (!options.quiet && results.modules->Count() == 0)
        PrintError("no .pas files below '" + options.folder + "'");
    return unlisted.Count() == 0 ? kExitSuccess : kExitIncomplete;
}

}  // namespace pasdeps::cli
