#include "bench/CorpusModules.h"

namespace pasdeps::bench {

std::unique_ptr<TModuleList> ModulesFromCorpus(const std::vector<UnitSpec>& units) {
    auto modules = std::make_unique<TModuleList>();
    modules->Reserve(units.size());
    for (const UnitSpec& unit : units) {
        auto module = std::make_unique<TModule>(unit.name);
        for (const std::string& name : unit.interfaceUses)
            module->InterfaceUses.Add(std::make_unique<TModule>(name));
        for (const std::string& name : unit.implementationUses)
            module->ImplementationUses.Add(std::make_unique<TModule>(name));
        modules->Add(std::move(module));
    }
    return modules;
}

}  // namespace pasdeps::bench
