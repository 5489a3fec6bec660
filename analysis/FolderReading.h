#pragma once

// The one reading of a folder that every analysis starts from: the scan finds
// the source files and hands them to reading threads as it goes; each file is
// read once, for the result tree's line rules, for the unit graph's lexer, or
// for both; progress, cancellation and folders that cannot be listed are
// handled here for all of them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/AnalysisProgress.h"
#include "analysis/ModuleSource.h"
#include "analysis/ParallelReading.h"
#include "platform/StringList.h"

namespace pasdeps {

// The result tree reads files whose name ends exactly in this.
inline constexpr std::string_view kTreeSourceExtension = ".pas";

// Whether the result tree reads an entry of this name.
bool IsTreeSourceName(std::string_view entryName);

// Whether an entry of this name is read for the graph: one ending in .pas,
// .pp, .p, .lpr or .dpr without regard to case. A folder so named is taken
// too, and fails as a file that cannot be read.
bool IsGraphSourceName(std::string_view entryName);

// What one file gave.
struct SourceReading {
    std::unique_ptr<TModule> treeModule;  // when read for the tree
    ModuleSource graphModule;             // when read for the graph
};

struct CompilerSettings;
class Preprocessor;

struct FolderReadingOptions {
    bool tree = false;      // read tree sources by the tree's line rules
    bool graph = false;     // read graph sources by the lexer; the scan then takes graph sources
    int readerThreads = 0;  // 0: one per processor
    AnalysisProgress* progress = nullptr;  // not owned; optional
    // Not owned; optional. When it asks for the compiler's reading, each file
    // is preprocessed for the graph: conditions evaluated, include files read.
    const CompilerSettings* compiler = nullptr;
    // Called on the reading thread after each file; may ask for files the
    // scan did not give (a unit found on a search path) with more.Ask(path).
    // They are read the same way, after the scan's, in the order asked (with
    // several threads that order depends on timing).
    std::function<void(const std::string& path, const SourceReading& read, PathFeed& more)>
        followUp;
};

struct FolderReading {
    std::vector<SourceReading> files;  // one per path, same order
    TStringList paths;                 // scan order, then the files asked for
    TStringList unlistedFolders;       // "Cannot list folder ..." messages
};

// Reads the module at `path` as the compiler would under the settings the
// preprocessor was made with: positions of clause errors point into the file
// that holds them, missing include files and unevaluated conditions are
// recorded in the module.
ModuleSource ReadPreprocessedModule(const std::string& path, Preprocessor& preprocessor,
                                    PascalLexer& lexer);

// Reads the files below `folder` (graph sources when options.graph, else
// tree sources). Raises EFOpenError for the first file in order that cannot
// be read, AnalysisCancelled once options.progress asks, and counts files in
// options.progress->filesRead as they are read. A folder that does not exist
// gives nothing.
FolderReading ReadFolder(const std::string& folder, const FolderReadingOptions& options);

}  // namespace pasdeps
