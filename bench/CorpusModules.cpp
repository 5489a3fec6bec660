/*
 * Turns the generated unit specifications into the two in-memory forms the analysis code works on,
 * a module list and a set of module sources with paths. Both conversions keep the order of the
 * units and of the names within each clause.
 */
#include "bench/CorpusModules.h"

#include <utility>

namespace pasdeps::bench {

std::unique_ptr<TModuleList> ModulesFromCorpus(const std::vector<UnitSpec>& units) {
    auto modules = std::make_unique<TModuleList>();
    modules->Reserve(units.size());
    for (const UnitSpec& unit : units) {
        auto module = std::make_unique<TModule>(unit.name);
        // Each used name gets a module object of its own, separate from the list's entry for that
        // unit; the two share just the name.
        for (const std::string& name : unit.interfaceUses)
            module->InterfaceUses.Add(std::make_unique<TModule>(name));
        for (const std::string& name : unit.implementationUses)
            module->ImplementationUses.Add(std::make_unique<TModule>(name));
        modules->Add(std::move(module));
    }
    return modules;
}

CorpusSources SourcesFromCorpus(const std::vector<UnitSpec>& units) {
    CorpusSources read;
    read.sources.reserve(units.size());
    for (const UnitSpec& unit : units) {
        ModuleSource source;
        source.kind = ModuleKind::Unit;
        source.name = unit.name;
        for (const std::string& name : unit.interfaceUses)
            source.uses.push_back({name, UsesSection::Interface});
        for (const std::string& name : unit.implementationUses)
            source.uses.push_back({name, UsesSection::Implementation});
        read.sources.push_back(std::move(source));
        // Source and path are added in the same pass, one of each per unit.
        read.paths.Add(unit.folder + "/" + unit.name + ".pas");
    }
    return read;
}

}  // namespace pasdeps::bench
