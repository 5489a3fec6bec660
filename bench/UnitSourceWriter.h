#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CorpusModel.h"

namespace pasdeps::bench {

// How a generated unit file is laid out.
enum class UnitLayout {
    // About 6 KB: licence header, unit line, interface with its clause and
    // declarations, implementation with its clause, then a body of varying
    // length.
    Full,
    // About 4 KB: the unit line and both clauses at the very top, then
    // routines as filler; the shape of many small files read from one chunk.
    Small,
};

// The text of one generated unit file in the Full layout: a licence header comment, the unit
// line, an interface section with its uses clause (over several lines) and a
// few type declarations, an implementation section with its uses clause, and
// a body of routines whose length varies from unit to unit, as in real code.
// `bodySeed` fixes the body; the clauses come from `unit` alone. Lines end in
// LF. Raises std::logic_error if the text before the second clause holds
// "UNIT" or "USES" anywhere else than on the lines meant for them, so that
// the files always read back as the model says.
std::string UnitSource(const UnitSpec& unit, std::uint64_t bodySeed,
                       UnitLayout layout = UnitLayout::Full);

// Writes every unit to `root`/folder/name.pas, creating folders as needed.
// The output depends only on the units and the seed. Raises
// std::filesystem::filesystem_error or std::runtime_error on a write failure.
void WriteCorpus(const std::filesystem::path& root, const std::vector<UnitSpec>& units,
                 std::uint64_t seed, UnitLayout layout = UnitLayout::Full);

}  // namespace pasdeps::bench
