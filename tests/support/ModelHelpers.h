#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisObjects.h"

namespace pasdeps::testing {

// Builds a name-only module list from names.
inline void AddNames(TModuleList& list, const std::vector<std::string>& names) {
    for (const auto& name : names) list.Add(std::make_unique<TModule>(name));
}

inline std::vector<std::string> Names(const TModuleList& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) names.push_back(entry->Name);
    return names;
}

// A unit of a test list: its name and its two clauses.
struct UnitSpec {
    std::string name;
    std::vector<std::string> interfaceUses;
    std::vector<std::string> implementationUses;
};

inline std::unique_ptr<TModuleList> MakeModules(const std::vector<UnitSpec>& units) {
    auto modules = std::make_unique<TModuleList>();
    for (const auto& unit : units) {
        auto module = std::make_unique<TModule>(unit.name);
        AddNames(module->InterfaceUses, unit.interfaceUses);
        AddNames(module->ImplementationUses, unit.implementationUses);
        modules->Add(std::move(module));
    }
    return modules;
}

}  // namespace pasdeps::testing
