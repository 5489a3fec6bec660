#include "analysis/AnalysisObjects.h"

namespace pasdeps {

TModuleList::TModuleList() = default;
TModuleList::~TModuleList() = default;
TModuleList::TModuleList(TModuleList&&) noexcept = default;
TModuleList& TModuleList::operator=(TModuleList&&) noexcept = default;

TModule* TModuleList::FindByName(std::string_view text) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        TModule* module = Items(i);
        if (module->Name == text) return module;
    }
    return nullptr;
}

TModuleList* TModulesListList::FindByCaption(std::string_view text) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        TModuleList* group = Items(i);
        if (group->Caption == text) return group;
    }
    return nullptr;
}

TModule::TModule(std::string name) : Name(std::move(name)) {}
TModule::~TModule() = default;

}  // namespace pasdeps
