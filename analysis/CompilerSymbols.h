#pragma once

// The conditional symbols of the compiler's reading: the run's starting set,
// and each module's own changes over it ({$DEFINE} is local to the module).
// Names compare without regard to ASCII case.

#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/CompilerSettings.h"

namespace pasdeps {

struct CompilerSymbol {
    bool defined = false;
    bool hasValue = false;  // {$DEFINE X:=V} with macros on, -dX:=V, FPC_FULLVERSION
    bool constant = false;  // a value for {$IF} that is no defined symbol (CompilerVersion)
    std::string value;
};

class SymbolTable {
public:
    SymbolTable() = default;
    // A module's table: looks in `base` for what it has not changed itself.
    // `base` must outlive this table.
    explicit SymbolTable(const SymbolTable* base) : base_(base) {}

    void Define(std::string_view name);
    void Define(std::string_view name, std::string value);
    void DefineConstant(std::string_view name, std::string value);
    void Undefine(std::string_view name);

    // None when the name was never defined nor undefined here or in the base.
    const CompilerSymbol* Find(std::string_view name) const;
    bool IsDefined(std::string_view name) const;

private:
    CompilerSymbol& Entry(std::string_view name);

    std::unordered_map<std::string, CompilerSymbol> symbols_;  // keys in upper case
    const SymbolTable* base_ = nullptr;                        // not owned
};

// The symbols every module of a run starts with: the target's, its mode's,
// then the command line's -d and -u in their order.
SymbolTable StartingSymbols(const CompilerSettings& settings);

// The mode a module starts in: the settings' or the target's default.
std::string StartingMode(const CompilerSettings& settings);

}  // namespace pasdeps
