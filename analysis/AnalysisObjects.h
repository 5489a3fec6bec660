#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "memory/SharedText.h"
#include "platform/LiveObjects.h"
#include "platform/ObjectList.h"

namespace pasdeps {

class TModule;

// What a list of units keeps beside its units.
struct ModuleListHeader {
    SharedText caption;
};

// An owning list of units. It is the analysis result, a unit's uses clause, or
// a group ("Used by", "Bidirection") named by its Caption.
//
// Only groups have a caption, yet every entry of a clause or a group is a
// unit with two lists of its own; kept beside the items, the caption costs
// those bare lists nothing, and a unit takes 32 bytes instead of 48.
class TModuleList : public TObjectList<TModule, ModuleListHeader> {
public:
    static constexpr const char* kLiveName = "TModuleList";  // in the leak report
    TModuleList();
    ~TModuleList();
    TModuleList(TModuleList&&) noexcept;
    TModuleList& operator=(TModuleList&&) noexcept;

    // The first unit, in index order, whose Name equals `text` byte for byte.
    TModule* FindByName(std::string_view text) const;

    SharedText Caption() const noexcept {
        const ModuleListHeader* header = HeaderIfAny();
        return header != nullptr ? header->caption : SharedText();
    }
    void SetCaption(SharedText caption) { MakeHeader().caption = caption; }
    void SetCaption(std::string_view text) { SetCaption(SharedText(text)); }

private:
    [[no_unique_address]] live::Tracked<TModuleList> tracked_;
};

// An owning list of groups.
class TModulesListList : public TObjectList<TModuleList> {
public:
    static constexpr const char* kLiveName = "TModulesListList";  // in the leak report
    // The first group, in index order, whose Caption equals `text` byte for byte.
    TModuleList* FindByCaption(std::string_view text) const;

private:
    [[no_unique_address]] live::Tracked<TModulesListList> tracked_;
};

// One Pascal unit. The same class carries a bare name: every entry of a uses
// clause or of a group is a unit of its own that holds only a name and never
// refers to the analysed unit of that name.
class TModule {
public:
    static constexpr const char* kLiveName = "TModule";  // in the leak report
    explicit TModule(std::string_view name) : TModule(SharedText(name)) {}
    explicit TModule(SharedText name);
    ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    const SharedText Name;
    TModuleList InterfaceUses;       // names of the first uses clause, in text order
    TModuleList ImplementationUses;  // names of the second uses clause
    TModulesListList Groups;         // derived groups, in the order they were added

    // Units come by the million, so they come from a pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

private:
    [[no_unique_address]] live::Tracked<TModule> tracked_;
};

}  // namespace pasdeps
