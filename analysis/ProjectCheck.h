#pragma once

// Loads a program's units the way the compiler does, without compiling them,
// and collects every problem that would stop the compiler, the one it would
// report first at the front.

#include <string>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "analysis/CompilerModule.h"
#include "analysis/ModuleSource.h"
#include "analysis/UnitSearch.h"

namespace pasdeps {

enum class ProblemKind : unsigned char { MissingUnit, Circular, MissingInclude };

// "missing_unit", "circular", "missing_include".
std::string_view ProblemKindName(ProblemKind kind);

struct CheckProblem {
    ProblemKind kind = ProblemKind::MissingUnit;
    SourcePlace at;
    std::string message;             // the compiler's text after "FILE(LINE,COL): "
    std::vector<std::string> units;  // [missing, user], the circular pair, or none
    // Index into ProjectCheck::modules: the module whose clause or include
    // directive holds the offending text.
    std::size_t module = 0;
};

struct LoadedModule {
    std::string name;  // as its header spells it; as first named for a compiled unit
    std::string path;
    ModuleKind kind = ModuleKind::Unit;
    bool compiledOnly = false;
    std::vector<UsesEntry> uses;  // its clauses' entries in order; none for a compiled unit
};

struct LoadedEdge {
    std::size_t from = 0;  // indices into ProjectCheck::modules
    std::size_t to = 0;
    UsesSection section = UsesSection::Interface;
};

struct ProjectCheck {
    std::vector<CheckProblem> problems;  // the compiler's first problem first
    std::vector<LoadedModule> modules;   // the main file, then each unit as first loaded
    std::vector<LoadedEdge> edges;       // every clause entry that named a loaded module
    // With unitsMayBeElsewhere: the units found nowhere, in the order first
    // named, instead of problems.
    std::vector<std::string> notSearched;
    // Conditions the reading could not evaluate, over every module read.
    std::size_t unknownConditions = 0;
};

struct ProjectCheckOptions {
    UnitSearchPaths search;
    // Some of the program's folders are unknown (a package that cannot be
    // located): a unit found nowhere is not searched rather than missing.
    bool unitsMayBeElsewhere = false;
    // How modules are read: the target, symbols, include paths, mode.
    CompilerSettings compiler;
    // Counts the modules read; the check stops when it asks. Not owned;
    // optional.
    AnalysisProgress* progress = nullptr;
};

// Raises EFOpenError when the main file or a unit found cannot be read, and
// AnalysisCancelled once options.progress asks to stop.
ProjectCheck CheckProject(const std::string& mainPath, const ProjectCheckOptions& options);

// The units below `folders` (files named *.pas or *.pp, any case) that the
// program never loads, in path order. `progress` (optional) counts the files
// read and stops the search, with AnalysisCancelled, when it asks.
std::vector<LoadedModule> UnitsNotLoaded(const ProjectCheck& check,
                                         const std::vector<std::string>& folders,
                                         const CompilerSettings& compiler,
                                         AnalysisProgress* progress = nullptr);

// The unit graph of the modules loaded, each a module in load order, then of
// `alsoShown` (without their uses); names found nowhere are external.
UnitGraphAnalysis ProjectUnitGraph(const ProjectCheck& check, std::vector<std::string> scopeNames,
                                   const std::vector<LoadedModule>& alsoShown = {});

}  // namespace pasdeps
