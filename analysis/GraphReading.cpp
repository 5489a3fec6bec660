/*
 * Turns a folder of Pascal sources into the analysis of its unit graph. The scan puts paths with a
 * known extension into a feed, and each file is reduced to a ModuleSource, either straight from
 * its bytes or, when the compiler settings ask for it, through a preprocessor. Only after scanning
 * and reading have returned does the graph builder get the modules together with the paths.
 * Cancellation is checked at each path the scan hands over and again before each file is read.
 */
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
    // The entries of the table carry their dot because the extension comes with it: "Main.PAS"
    // gives ".PAS" and matches, "defs.inc" gives ".inc" and does not.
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

ModuleSource ReadPreprocessedModule(const std::string& path, Preprocessor& preprocessor,
                                    PascalLexer& lexer) {
    preprocessor.Open(path);
    ModuleSource module = ReadModuleSource(preprocessor, lexer);
    // Offsets are turned into positions here, while the preprocessor still has this module open;
    // it is reused for the next one. File number 0 leaves error.file empty, which ClauseWarning
    // reads as the module's own path.
    for (ClauseError& error : module.clauseErrors) {
        const SourcePosition where = preprocessor.PositionOf(error.offset);
        error.line = where.line;
        if (where.file != 0) error.file = preprocessor.FilePath(where.file);
    }
    for (const IncludeProblem& problem : preprocessor.IncludeProblems()) {
        module.readingWarnings.push_back("warning: " + preprocessor.FilePath(problem.where.file) +
                                         ":" + std::to_string(problem.where.line) +
                                         ": cannot open include file \"" + problem.name + "\"");
    }
    module.unknownConditions = preprocessor.UnknownConditions();
    return module;
}

UnitGraphAnalysis AnalyzeUnitGraph(const std::string& folder, const UnitGraphOptions& options) {
    AnalysisProgress* const progress = options.progress;
    // Null unless the settings are there and ask for the compiler's reading, so that the code
    // below has a single pointer to test.
    const CompilerSettings* const compiler =
        options.compiler != nullptr && options.compiler->CompilerReading() ? options.compiler
                                                                           : nullptr;
    // Built once; each module's own {$DEFINE}s go into a table over it.
    const SymbolTable startSymbols =
        compiler != nullptr ? StartingSymbols(*compiler) : SymbolTable();
    PathFeed feed;
    TStringList unlisted;
    const auto scan = [&](PathFeed& found) { ScanGraphSources(folder, found, unlisted, progress); };
    // Runs once per file and changes only what belongs to its reader, apart from the atomic
    // counter in progress. startSymbols is captured by reference and must outlive the reading.
    const auto readOne = [progress, compiler, &startSymbols](const std::string& path,
                                                             GraphSourceReader& reader) {
        ThrowIfCancelled(progress);
        if (compiler != nullptr) {
            if (!reader.preprocessor) {
                reader.preprocessor =
                    std::make_unique<Preprocessor>(*compiler, startSymbols, reader.files);
            }
            ModuleSource module = ReadPreprocessedModule(path, *reader.preprocessor, reader.lexer);
            // Counted after the read, so a file that raised an error is not included.
            if (progress != nullptr) progress->filesRead.fetch_add(1, std::memory_order_relaxed);
            return module;
        }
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
    // The scan fills this list, so it is read only once scanning is over.
    for (const std::string& message : unlisted) analysis.unlistedFolders.push_back(message);
    return analysis;
}

}  // namespace pasdeps
