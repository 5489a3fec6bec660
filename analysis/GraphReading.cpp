#include "analysis/GraphReading.h"

#include <array>

#include "analysis/AsciiCase.h"
#include "analysis/ParallelReading.h"
#include "analysis/ScanDirectory.h"
#include "analysis/UnitGraphBuilder.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

bool IsGraphSourceName(std::string_view entryName) {
    static constexpr std::array<std::string_view, 5> kExtensions = {".pas", ".pp", ".p", ".lpr",
                                                                    ".dpr"};
    const std::string_view extension = ExtractFileExt(entryName);
    for (std::string_view known : kExtensions) {
        if (EqualsIgnoringAsciiCase(extension, known)) return true;
    }
    return false;
}

void ScanGraphSources(const std::string& folder, PathFeed& feed, TStringList& unlisted,
                      AnalysisProgress* progress) {
    ScanDirectory(
        folder, true,
        [&](std::string path) {
            ThrowIfCancelled(progress);
            feed.Add(std::move(path));
        },
        IsGraphSourceName, &unlisted);
}

UnitGraphAnalysis AnalyzeUnitGraph(const std::string& folder, const UnitGraphOptions& options) {
    AnalysisProgress* const progress = options.progress;
    PathFeed feed;
    TStringList unlisted;
    const auto scan = [&](PathFeed& found) { ScanGraphSources(folder, found, unlisted, progress); };
    const auto readOne = [progress](const std::string& path, GraphSourceReader& reader) {
        ThrowIfCancelled(progress);
        reader.file.Open(path);
        ModuleSource module = ReadModuleSource(reader.file, reader.lexer);
        reader.file.Close();
        if (progress != nullptr) progress->filesRead.fetch_add(1, std::memory_order_relaxed);
        return module;
    };
    std::vector<ModuleSource> sources = ReadWhileScanning<ModuleSource, GraphSourceReader>(
        scan, feed, options.readerThreads, readOne);
    UnitGraphAnalysis analysis =
        BuildUnitGraph(sources, feed.TakeAll(), options.scopeNames, progress);
    for (const std::string& message : unlisted) analysis.unlistedFolders.push_back(message);
    return analysis;
}

}  // namespace pasdeps
