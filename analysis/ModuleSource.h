#pragma once

// What the unit graph takes from one source file: whether it is a module, its
// name, and the entries of its uses clauses in the order they stand.
//
// Conditional compilation is not evaluated: every branch counts. After the
// header, each branch of a conditional group is read from the state the
// reading had at the group's start; after the group, the next token goes on
// from the first branch end state that can take it (see ModuleSource.cpp).

#include <optional>
#include <string>
#include <vector>

#include "analysis/PascalLexer.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

struct UsesEntry {
    std::string name;  // a dotted name, parts joined by "."
    UsesSection section = UsesSection::Interface;
};

// Where a uses clause stopped following its grammar.
struct ClauseError {
    std::size_t line = 1;
    std::string token;  // as written; empty when the text ended inside the clause
    bool atEnd = false;
    std::size_t offset = 0;  // of the token in the text read
    std::string file = {};   // the include file holding it; empty: the module's own
};

struct ModuleSource {
    std::optional<ModuleKind> kind;  // Unit, Program or Library; none: no module
    std::string name;                // as spelled in the header
    std::vector<UsesEntry> uses;     // interface then implementation, or the program's clause
    // In text order; more than one only when branches of conditional groups
    // each broke their clause.
    std::vector<ClauseError> clauseErrors;
    // The compiler's reading: "warning: FILE:LINE: cannot open include file
    // "NAME"" for each include file found nowhere, and how many conditions
    // could not be evaluated.
    std::vector<std::string> readingWarnings;
    std::size_t unknownConditions = 0;
};

// Reads one source from the lexer's current text, only as far as needed: a
// unit up to the end of its implementation clause (or to an "implementation"
// without one), a program or library up to the end of its clause.
ModuleSource ReadModuleSource(PascalLexer& lexer);

// Opens `source` in `lexer` and reads it.
ModuleSource ReadModuleSource(ByteSource& source, PascalLexer& lexer);

// `warning: FILE:LINE: unexpected "TOKEN" in uses clause`; a token longer than
// a line is cut and ends in "...", its control bytes written "\x00". FILE is
// the error's own file when it has one, else `path`.
std::string ClauseWarning(const std::string& path, const ClauseError& error);

}  // namespace pasdeps
