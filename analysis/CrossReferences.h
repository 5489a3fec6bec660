#pragma once

#include <cstddef>
#include <functional>

#include "analysis/AnalysisObjects.h"
#include "analysis/AnalysisProgress.h"
#include "analysis/ParallelFor.h"

namespace pasdeps {

// The texts of a unit's nodes below its name in every tree the program shows:
// the two clauses, then the groups by their captions.
inline constexpr std::string_view kInterfaceLabel = "Interface";
inline constexpr std::string_view kImplementationLabel = "Implimentation";
inline constexpr std::string_view kUsedByCaption = "Used by";
inline constexpr std::string_view kBidirectionCaption = "Bidirection";

// Gives every module of the list a new "Used by" group: for each other module
// U in list order, an entry with U's name if U's interface clause names the
// module, then another if U's implementation clause does. Runs in time that
// grows with the number of names, not with the square of the modules.
// Raises AnalysisCancelled, checked per unit, when `progress` asks for it; the
// groups are then only partly built.
void BuildUsedByGroups(TModuleList* modules, const AnalysisProgress* progress = nullptr);

// Gives every module both groups, as BuildUsedByGroups and then
// BuildBidirectionGroups do, in batches of units on `threads` threads (0: one
// per processor), and calls `derived(first, last)` on the calling thread for
// the units [first, last) in list order as soon as they have both groups, so
// the caller can write them out while the next ones are derived. When
// deriving fails (no memory), the units before the failed batch are handed
// on, then the error is raised; so too when `progress` asks to stop
// (AnalysisCancelled, checked per unit).
void BuildGroupsInBatches(TModuleList* modules, int threads,
                          const std::function<void(std::size_t first, std::size_t last)>& derived,
                          const ThreadStarter& start = StartThread,
                          const AnalysisProgress* progress = nullptr);

// Appends to `group` the users of `module` among the other modules of `modules`,
// by the rule of BuildUsedByGroups, by walking the list.
void CollectUsers(const TModule* module, const TModuleList* modules, TModuleList* group);

// Calls BuildBidirectionGroup for every module, in list order. Raises
// AnalysisCancelled, checked per unit, when `progress` asks for it.
void BuildBidirectionGroups(TModuleList* modules, const AnalysisProgress* progress = nullptr);

// Gives the module a new "Bidirection" group: for each entry of its first
// "Used by" group, an entry if its interface clause holds that name, then
// another if its implementation clause does. A module without a "Used by"
// group gets nothing.
void BuildBidirectionGroup(TModule* module);

// Whether a tree shows this group opened: a "Bidirection" group with entries.
// Its unit is opened too.
bool IsOpenedGroup(const TModuleList& group);

// Whether any of the unit's groups is opened.
bool IsOpenedUnit(const TModule& module);

}  // namespace pasdeps
