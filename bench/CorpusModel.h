#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pasdeps::bench {

// How the generated units are named.
enum class UnitNaming {
    // A noun, a kind and the unit's number: "OrderStore17", "GridHelper18".
    Words,
    // "Unit" and the unit's number from 1, five digits at least: "Unit00001",
    // as a tool names the units it creates. Every name shares its first
    // bytes with all the others and differs from its neighbours in the last.
    Numbered,
};

struct CorpusParameters {
    std::size_t unitCount = 1000;
    std::size_t namesPerClause = 8;
    std::uint64_t seed = 1;
    UnitNaming naming = UnitNaming::Words;
};

// One generated unit: where its file goes, its name and its two clauses.
struct UnitSpec {
    std::string folder;  // relative, '/'-separated, never empty
    std::string name;
    std::vector<std::string> interfaceUses;
    std::vector<std::string> implementationUses;
};

// The dependency graph of a generated code base, fixed by its parameters.
//
// Every unit names `namesPerClause` distinct others in each clause. About one
// name in six is a library unit outside the corpus (SysUtils, Classes, ...),
// as real code bases name the run-time library; most of the rest are
// neighbours (units of nearby folders), some anywhere. About a third of the
// implementation names answer a unit that named this one in its interface, so
// that mutual use across clauses is common. Names are unique within the corpus;
// with UnitNaming::Numbered the lines of the clauses hold "Unit" too.
std::vector<UnitSpec> GenerateCorpusModel(const CorpusParameters& parameters);

}  // namespace pasdeps::bench
