#pragma once

// The units of Delphi's own run-time and component libraries, by name: a
// Delphi program uses them without their sources at hand, so a unit found in
// no folder but named like one of them is no missing unit. The names are kept
// in analysis/data/delphi-library-units.txt, compiled in.

#include <string_view>

namespace pasdeps {

// Whether `name` (dotted parts joined by ".") is one of them, without regard
// to case.
bool IsDelphiLibraryUnit(std::string_view name);

}  // namespace pasdeps
