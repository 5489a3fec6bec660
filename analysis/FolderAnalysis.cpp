/*
 * Reads a folder once and makes the unit graph from it, and for the fuller analysis also the list
 * of the tree's units. The tree modules are moved out of the reading first, then BuildGraph moves
 * out the graph modules, while `reading.paths` stays whole because both steps match it to files by
 * position. On cancellation the half-used data goes to ReleaseInBackground and the exception
 * travels on.
 */
#include "analysis/FolderAnalysis.h"

#include "analysis/FolderReading.h"
#include "analysis/UnitGraphBuilder.h"
#include "memory/BackgroundRelease.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

FolderReadingOptions ReadingOptions(const UnitGraphOptions& options, bool tree) {
    FolderReadingOptions reading;
    reading.tree = tree;
    reading.graph = true;
    reading.readerThreads = options.readerThreads;
    reading.progress = options.progress;
    reading.compiler = options.compiler;
    return reading;
}

UnitGraphAnalysis BuildGraph(FolderReading& reading, const UnitGraphOptions& options) {
    std::vector<ModuleSource> sources;
    sources.reserve(reading.files.size());
    // Leaves each graphModule moved from, so a reading serves one graph; `sources[i]` still
    // belongs to `reading.paths[i]`.
    for (SourceReading& file : reading.files) sources.push_back(std::move(file.graphModule));
    UnitGraphAnalysis analysis;
    try {
        analysis = BuildUnitGraph(sources, reading.paths, options.scopeNames, options.progress);
    } catch (const AnalysisCancelled&) {
        ReleaseInBackground(std::move(sources));  // see ReadWhileScanning
        throw;
    }
    for (const std::string& message : reading.unlistedFolders) {
        analysis.unlistedFolders.push_back(message);
    }
    return analysis;
}

}  // namespace

UnitGraphAnalysis AnalyzeUnitGraph(const std::string& folder, const UnitGraphOptions& options) {
    FolderReading reading = ReadFolder(folder, ReadingOptions(options, false));
    return BuildGraph(reading, options);
}

FolderAnalysis AnalyzeFolder(const std::string& folder, const UnitGraphOptions& options) {
    FolderReading reading = ReadFolder(folder, ReadingOptions(options, true));
    FolderAnalysis analysis;
    // An existing folder without units gives an empty list, a missing one a null pointer.
    if (DirectoryExists(folder)) {
        analysis.modules = std::make_unique<TModuleList>();
        for (std::size_t i = 0; i < reading.files.size(); ++i) {
            // A.PAS is read for the graph but not for the tree: with A.PAS and b.pas, `files` has
            // two entries, `modules` and `modulePaths` one.
            if (!reading.files[i].treeModule) continue;
            analysis.modules->Add(std::move(reading.files[i].treeModule));
            analysis.modulePaths.Add(reading.paths[static_cast<int>(i)]);
        }
    }
    try {
        analysis.graph = BuildGraph(reading, options);
    } catch (const AnalysisCancelled&) {
        ReleaseInBackground(std::move(reading));  // see ReadWhileScanning
        ReleaseInBackground(std::move(analysis));
        throw;
    }
    return analysis;
}

}  // namespace pasdeps
