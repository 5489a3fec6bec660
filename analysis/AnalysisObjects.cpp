#include "analysis/AnalysisObjects.h"

#include "memory/FixedSizePool.h"
#include "memory/NoDestructor.h"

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
        if (group->Caption() == text) return group;
    }
    return nullptr;
}

// Millions of units are made for one analysis, and each byte of them is a
// byte of fresh memory the system has to clear.
static_assert(sizeof(TModule) <= 32, "a unit is a name and three bare lists");

TModule::TModule(SharedText name) : Name(name) {}
TModule::~TModule() = default;

// Under AddressSanitizer every unit comes from the general heap, so that a
// unit used after its release is still caught.
#if defined(PASDEPS_SANITIZED)
void* TModule::operator new(std::size_t size) { return ::operator new(size); }
void TModule::operator delete(void* block, std::size_t size) noexcept {
    ::operator delete(block, size);
}
#else
namespace {
FixedSizePool& ModulePool() {
    static NoDestructor<FixedSizePool> pool(sizeof(TModule));
    return pool.get();
}
}  // namespace

void* TModule::operator new(std::size_t size) {
    if (size != sizeof(TModule)) return ::operator new(size);
    return ModulePool().Allocate();
}

void TModule::operator delete(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size != sizeof(TModule)) return ::operator delete(block, size);
    ModulePool().Release(block);
}
#endif

}  // namespace pasdeps
