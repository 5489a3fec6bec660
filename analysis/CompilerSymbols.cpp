/*
 * Builds and queries the table of conditional symbols. Names are folded to upper case on each
 * write and lookup, so a table holds one entry per name whatever its spelling. A module's table
 * holds its own changes alone; a lookup walks from it through the base tables and stops at the
 * first entry, even one that records an undefine. The starting set is replayed in a fixed order in
 * which the last write to a name wins.
 */
#include "analysis/CompilerSymbols.h"

namespace pasdeps {

namespace {

std::string UpperKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

CompilerSymbol& SymbolTable::Entry(std::string_view name) { return symbols_[UpperKey(name)]; }

void SymbolTable::Define(std::string_view name) {
    Entry(name) = CompilerSymbol{true, false, false, {}};
}

void SymbolTable::Define(std::string_view name, std::string value) {
    Entry(name) = CompilerSymbol{true, true, false, std::move(value)};
}

void SymbolTable::DefineConstant(std::string_view name, std::string value) {
    Entry(name) = CompilerSymbol{false, true, true, std::move(value)};
}

// Stores an entry with every flag false instead of erasing the name: after an erase, Find would
// fall through to the base table and could find the symbol defined there.
void SymbolTable::Undefine(std::string_view name) { Entry(name) = CompilerSymbol{}; }

const CompilerSymbol* SymbolTable::Find(std::string_view name) const {
    const std::string key = UpperKey(name);
    for (const SymbolTable* table = this; table != nullptr; table = table->base_) {
        const auto found = table->symbols_.find(key);
        if (found != table->symbols_.end()) return &found->second;
    }
    return nullptr;
}

bool SymbolTable::IsDefined(std::string_view name) const {
    const CompilerSymbol* symbol = Find(name);
    // An entry alone is not enough: Find also returns undefined names and constants such as
    // CompilerVersion, whose `defined` is false.
    return symbol != nullptr && symbol->defined;
}

std::string StartingMode(const CompilerSettings& settings) {
    return settings.mode.empty() ? std::string(DefaultMode(settings.EffectiveTarget()))
                                 : settings.mode;
}

// The order the compiler keeps: its own symbols, the command line's -d and -u,
// then what it defines after the command line (which -u cannot remove), the
// mode's symbols, and what the system unit defines.
SymbolTable StartingSymbols(const CompilerSettings& settings) {
    SymbolTable table;
    const CompilerTarget target = settings.EffectiveTarget();
    const auto add = [&table](const PredefinedSymbol& symbol) {
        // Tested first, because a constant carries a value too and would otherwise become a
        // defined symbol.
        if (symbol.kind == SymbolKind::Constant) {
            table.DefineConstant(symbol.name, std::string(symbol.value));
        } else if (symbol.value.empty()) {
            table.Define(symbol.name);
        } else {
            table.Define(symbol.name, std::string(symbol.value));
        }
    };
    for (const PredefinedSymbol& symbol : TargetSymbols(target)) {
        if (symbol.kind != SymbolKind::Kept) add(symbol);
    }
    for (const SymbolChange& change : settings.symbols) {
        if (!change.define) {
            table.Undefine(change.name);
        } else if (change.value) {
            table.Define(change.name, *change.value);
        } else {
            table.Define(change.name);
        }
    }
    // On fpc-win64, -uCPU64 is undone here, while -uCONSOLE stays in force because CONSOLE is
    // Plain.
    for (const PredefinedSymbol& symbol : TargetSymbols(target)) {
        if (symbol.kind == SymbolKind::Kept) add(symbol);
    }
    // Without the family test, the default mode "delphi" would give a Delphi target FPC_DELPHI.
    if (FamilyOf(target) == CompilerFamily::FreePascal) {
        for (std::string_view name : ModeSymbols(StartingMode(settings))) table.Define(name);
    }
    for (const PredefinedSymbol& symbol : SystemUnitFeatures(target)) add(symbol);
    return table;
}

}  // namespace pasdeps
