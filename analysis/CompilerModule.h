#pragma once

// What the compiler's loading of units takes from one module: its header,
// its uses clauses with the places the compiler reports them at, and the
// include files it could not open, in the order they stand in the text.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/UnitGraph.h"

namespace pasdeps {

struct SourcePlace {
    std::string file;
    std::size_t line = 1;
    std::size_t column = 1;  // 1-based, in bytes
};

struct ClauseEntry {
    std::string name;    // as written, dotted parts joined by "."
    std::string inFile;  // the "in 'FILE'" part, quotes removed; empty without one
    SourcePlace at;      // the name's first byte
    SourcePlace after;   // the token after the entry ("," or ";")
};

struct ModuleClause {
    UsesSection section = UsesSection::Interface;
    std::vector<ClauseEntry> entries;
    std::size_t offset = 0;  // where "uses" stands in the text read
};

struct MissingInclude {
    std::string name;  // as written in the directive
    SourcePlace at;
    std::size_t offset = 0;  // where the directive stands in the text read
};

struct CompilerModule {
    ModuleKind kind = ModuleKind::Program;  // a text without a header is a program
    bool hasHeader = false;
    std::string name;  // as spelled in the header; empty without one
    std::vector<ModuleClause> clauses;
    std::vector<MissingInclude> missingIncludes;
    std::vector<std::string> unitPaths;  // {$UNITPATH} folders, relative to the current folder
};

// Reads `path` as the compiler would load it. Raises EFOpenError when the
// file cannot be read.
CompilerModule ReadCompilerModule(const std::string& path);

}  // namespace pasdeps
