#pragma once

// Reading the files of a folder for the unit graph.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/IncludeSearch.h"
#include "analysis/ModuleSource.h"
#include "analysis/PascalLexer.h"
#include "analysis/Preprocessor.h"
#include "analysis/UnitGraph.h"
#include "platform/ByteSource.h"

namespace pasdeps {

class PathFeed;
class TStringList;

// Whether an entry of this name is read for the graph: one ending in .pas,
// .pp, .p, .lpr or .dpr without regard to case. A folder so named is taken
// too, and fails as a file that cannot be read.
bool IsGraphSourceName(std::string_view entryName);

// The scan of `folder` for the graph: paths go to `feed`, which is closed by
// the caller; folders that cannot be listed are reported to `unlisted`. Raises
// AnalysisCancelled between entries once `progress` asks for it.
void ScanGraphSources(const std::string& folder, PathFeed& feed, TStringList& unlisted,
                      AnalysisProgress* progress);

// What one reading thread keeps from file to file.
struct GraphSourceReader {
    FileByteSource file;
    PascalLexer lexer;
    // The compiler's reading, made on the thread's first file when asked for.
    DiskSourceFiles files;
    std::unique_ptr<Preprocessor> preprocessor;
};

// Reads the module at `path` as the compiler would under the settings the
// preprocessor was made with: positions of clause errors point into the file
// that holds them, missing include files and unevaluated conditions are
// recorded in the module.
ModuleSource ReadPreprocessedModule(const std::string& path, Preprocessor& preprocessor,
                                    PascalLexer& lexer);

}  // namespace pasdeps
