#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pasdeps::bench {

struct CorpusParameters {
    std::size_t unitCount = 1000;
    std::size_t namesPerClause = 8;
    std::uint64_t seed = 1;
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
// that mutual use across clauses is common. Names are unique within the corpus.
std::vector<UnitSpec> GenerateCorpusModel(const CorpusParameters& parameters);

}  // namespace pasdeps::bench
