#pragma once

// What the compiler's loading of units takes from one module: its header,
// its uses clauses with the places the compiler reports them at, and the
// include files it could not open, in the order they stand in the text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CompilerSettings.h"
#include "analysis/CompilerSymbols.h"
#include "analysis/IncludeSearch.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

class PascalLexer;
class Preprocessor;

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
    bool tooDeep = false;    // found, but nested deeper than the compiler goes
};

struct CompilerModule {
    ModuleKind kind = ModuleKind::Program;  // a text without a header is a program
    bool hasHeader = false;
    std::string name;  // as spelled in the header; empty without one
    std::vector<ModuleClause> clauses;
    std::vector<MissingInclude> missingIncludes;
    // Its {$UNITPATH} folders: searched for the units it names, and only those.
    std::vector<std::string> unitPaths;
};

// Reads modules as the compiler would load them, one after another, with
// the conditional directives evaluated and include files followed.
class CompilerModuleReader {
public:
    explicit CompilerModuleReader(const CompilerSettings& settings);
    ~CompilerModuleReader();
    CompilerModuleReader(const CompilerModuleReader&) = delete;
    CompilerModuleReader& operator=(const CompilerModuleReader&) = delete;

    // Raises EFOpenError when the file cannot be read.
    CompilerModule Read(const std::string& path);

    // Conditions that could not be evaluated, over every module read.
    std::size_t UnknownConditions() const { return unknownConditions_; }

private:
    SymbolTable startSymbols_;
    DiskSourceFiles files_;
    IncludeFileCache includes_;  // the modules of a program share their headers
    std::unique_ptr<Preprocessor> preprocessor_;
    std::unique_ptr<PascalLexer> lexer_;
    std::size_t unknownConditions_ = 0;
};

}  // namespace pasdeps
