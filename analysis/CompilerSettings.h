#pragma once

// What selects the compiler's reading of a source: the target, the symbols
// and switches of the command line, the search paths. Filled by a front end
// from its options; the same settings serve every module of one run.

#include <optional>
#include <string>
#include <vector>

#include "analysis/CompilerTargets.h"

namespace pasdeps {

// One -d or -u of the command line; their order counts (-dX -uX leaves X
// undefined).
struct SymbolChange {
    std::string name;
    std::optional<std::string> value;  // -dX:=V; none for a plain -dX
    bool define = true;                // false: -uX
};

// A one-letter switch such as R (range checks) with its state: what {$IFOPT}
// asks about.
struct SwitchState {
    char letter = 'R';  // upper case
    bool on = true;
};

// What {$IFDEF}, {$IF} and {$IFOPT} cannot decide (an unknown constant,
// declared(), sizeof()) is taken as this.
enum class UnknownCondition { False, True };

struct CompilerSettings {
    // None: folder mode reads every branch unless symbols, paths or a mode
    // ask for the compiler's reading, which then takes the default target.
    std::optional<CompilerTarget> target;
    std::vector<SymbolChange> symbols;
    std::vector<std::string> includePaths;  // searched in order after the file's own folder
    std::vector<std::string> unitPaths;
    // --library-path: the sources of a library's installation, searched for
    // units after the unit paths; no reason for the compiler's reading alone.
    std::vector<std::string> libraryPaths;
    std::string mode;                   // lower case; empty: the target's default
    std::vector<SwitchState> switches;  // in order; later ones win
    bool macros = false;                // -Sm: {$DEFINE X:=V} keeps its value
    UnknownCondition unknown = UnknownCondition::False;
    bool noConfig = false;  // --no-config: no compiler configuration file

    // Whether anything asks for the compiler's reading rather than every
    // branch. --unknown and --no-config alone do not.
    bool CompilerReading() const {
        return target.has_value() || !symbols.empty() || !includePaths.empty() ||
               !unitPaths.empty() || !mode.empty() || !switches.empty() || macros;
    }

    // The target in effect: the one given, else Free Pascal for Linux x86-64.
    CompilerTarget EffectiveTarget() const {
        return target.value_or(CompilerTarget::FpcLinuxX86_64);
    }
};

}  // namespace pasdeps
