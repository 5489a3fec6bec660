#pragma once

#include "analysis/AnalysisObjects.h"

namespace pasdeps::bench {

// The derivation done the straightforward way: for every module, every other
// module's clauses are searched linearly, n * (n - 1) user tests in all. It is
// the yardstick the indexed derivation is timed against, and the reference
// its results are compared with.
void PlainBuildUsedByGroups(TModuleList* modules);
void PlainCollectUsers(const TModule* module, const TModuleList* modules, TModuleList* group);
void PlainBuildBidirectionGroups(TModuleList* modules);
void PlainBuildBidirectionGroup(TModule* module);

// True when both lists hold modules with the same names and the same groups:
// same captions, same entries, in the same order.
bool SameGroups(const TModuleList& left, const TModuleList& right);

}  // namespace pasdeps::bench
