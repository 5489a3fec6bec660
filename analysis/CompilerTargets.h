#pragma once

// The compilers and platforms whose reading of a source can be imitated, and
// what each starts a module with: its predefined symbols, its default syntax
// mode and the switches in force.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pasdeps {

enum class CompilerTarget {
    FpcLinuxX86_64,
    FpcWin64,
    FpcWin32,
    FpcDarwinAarch64,
    DelphiWin32,
    DelphiWin64,
};

// The family decides the dialect of directives: a Delphi compiler knows no
// {$MODE}, {$MACRO} or nested comments.
enum class CompilerFamily : unsigned char { FreePascal, Delphi };

enum class SymbolKind : unsigned char {
    Plain,  // the command line's -u removes it
    Kept,   // defined again after the command line is read: -u cannot remove it
    // A value for {$IF} that is no defined symbol for {$IFDEF} or defined():
    // Delphi's CompilerVersion.
    Constant,
};

// A symbol defined before the first line of a module. `value` is empty for a
// plain symbol; a symbol with a value can stand in a {$IF} expression.
struct PredefinedSymbol {
    std::string_view name;
    std::string_view value;
    SymbolKind kind = SymbolKind::Plain;
};

// "fpc-linux-x86_64" and so on, as --target takes them.
std::string_view TargetName(CompilerTarget target);
std::optional<CompilerTarget> TargetByName(std::string_view name);

// The target the compiler's own -T (operating system) and -P (processor)
// options name, without regard to case; an empty one keeps Linux or x86_64.
// None when no target of ours matches.
std::optional<CompilerTarget> TargetByCompilerOptions(std::string_view system,
                                                      std::string_view processor);

// Every target TargetByName knows, in the order a usage text lists them.
std::span<const CompilerTarget> AllTargets();

CompilerFamily FamilyOf(CompilerTarget target);

// The symbols the compiler defines for the target in its default mode.
std::span<const PredefinedSymbol> TargetSymbols(CompilerTarget target);

// Symbols the system unit defines for every unit that uses it, where the
// target's list above could not include them; empty for most targets.
std::span<const PredefinedSymbol> SystemUnitFeatures(CompilerTarget target);

// The syntax mode a module starts in: "fpc" for the Free Pascal targets,
// "delphi" for Delphi's.
std::string_view DefaultMode(CompilerTarget target);

// Whether `mode` (lower case) is a mode {$MODE} and -M accept.
bool IsKnownMode(std::string_view mode);

// The symbols a mode adds to the target's, e.g. FPC_OBJFPC for "objfpc".
std::span<const std::string_view> ModeSymbols(std::string_view mode);

// Whether { } and (* *) comments nest in this mode.
bool ModeNestsComments(std::string_view mode);

}  // namespace pasdeps
