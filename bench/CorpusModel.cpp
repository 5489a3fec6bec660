/*
 * Builds a reproducible dependency graph in memory: unit indexes are mapped to folders, names are
 * assigned, and then two clauses per unit are filled by weighted random draws. Names and folders
 * are settled for all units before any clause is filled, since a clause may copy the name of a
 * unit with a higher index. One random generator runs through naming and clause filling, so
 * adding, dropping or reordering a draw changes the corpus that a given seed yields.
 */
#include "bench/CorpusModel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bench/CorpusRandom.h"

namespace pasdeps::bench {
namespace {

// Word lists for names. None of them contains "unit" or "uses" in any case,
// so generated names never open a clause or give a unit name by accident.
constexpr std::array<std::string_view, 16> kAreas = {
    "Accounting", "Billing", "Catalog", "Delivery", "Editor",  "Finance", "Graphics", "Hardware",
    "Import",     "Journal", "Kernel",  "Ledger",   "Mailing", "Network", "Orders",   "Printing"};
constexpr std::array<std::string_view, 12> kPackages = {"Core",    "Data",     "Forms", "Model",
                                                        "Reports", "Services", "Tools", "Views",
                                                        "Storage", "Export",   "Rules", "Common"};
constexpr std::array<std::string_view, 20> kNouns = {
    "Order",   "Invoice", "Customer", "Account", "Document", "Stream",  "Buffer",
    "Parser",  "Table",   "Record",   "Payment", "Address",  "Session", "Archive",
    "Printer", "Grid",    "Filter",   "Cache",   "Message",  "Report"};
constexpr std::array<std::string_view, 10> kKinds = {"Store", "View", "Helper", "Types",  "Consts",
                                                     "Intf",  "Impl", "Dialog", "Engine", "Tools"};
constexpr std::array<std::string_view, 14> kLibraryUnits = {
    "SysUtils", "Classes",   "Math",    "Types",    "StrUtils", "Contnrs",
    "Variants", "DateUtils", "TypInfo", "SyncObjs", "IniFiles", "Generics.Collections",
    "fpjson",   "RegExpr"};

// With 40 units per folder and 10 folders per package, a package holds 400 consecutive units and
// an area of 12 packages holds 4800.
constexpr std::size_t kUnitsPerFolder = 40;
constexpr std::size_t kFoldersPerPackage = 10;
constexpr std::size_t kPackagesPerArea = kPackages.size();
constexpr std::size_t kNeighbourhood = 400;  // units either side a neighbour is picked from

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& words, std::size_t index) {
    return words[index % N];
}

// The path depends on the index alone, without a random draw. Index 5000 gives leaf 125, package
// 12 and area 1, hence "src/Billing/Core/part5".
std::string FolderOf(std::size_t unitIndex) {
    const std::size_t leaf = unitIndex / kUnitsPerFolder;
    const std::size_t package = leaf / kFoldersPerPackage;
    const std::size_t area = package / kPackagesPerArea;
    std::string folder = "src/";
    folder += Pick(kAreas, area);
    // The 16 area words run out at index 76800; from there a number is appended ("Accounting1"),
    // otherwise those units would land in the folders of the first ones.
    if (area >= kAreas.size()) folder += std::to_string(area / kAreas.size());
    folder += '/';
    folder += Pick(kPackages, package);
    folder += "/part";
    folder += std::to_string(leaf % kFoldersPerPackage);
    return folder;
}

std::string NameOf(std::size_t unitIndex, UnitNaming naming, CorpusRandom& random) {
    if (naming == UnitNaming::Numbered) {
        std::string number = std::to_string(unitIndex + 1);
        if (number.size() < 5) number.insert(0, 5 - number.size(), '0');
        return "Unit" + number;
    }
    // Noun and kind may repeat between units; the index at the end keeps names unique, and keeps
    // them apart from the library names, none of which ends in a digit.
    std::string name;
    name += Pick(kNouns, random.Below(kNouns.size()));
    name += Pick(kKinds, random.Below(kKinds.size()));
    name += std::to_string(unitIndex);
    return name;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Holds references to the caller's units and generator, so the vector must already have its final
// size and outlive the builder.
class GraphBuilder {
public:
    GraphBuilder(std::vector<UnitSpec>& units, CorpusRandom& random)
        : units_(units), random_(random), interfaceUsers_(units.size()) {}

    // The interface clause goes first because the implementation clause must avoid its names. Call
    // this once per unit in index order: a unit can only answer those filled before it.
    void FillClauses(std::size_t self, std::size_t namesPerClause) {
        UnitSpec& unit = units_[self];
        FillClause(self, namesPerClause, unit.interfaceUses, nullptr);
        FillClause(self, namesPerClause, unit.implementationUses, &unit.interfaceUses);
        for (const std::size_t target : pickedInterface_) interfaceUsers_[target].push_back(self);
    }

private:
    // Appends `count` names that are not yet in `clause` or `other`.
    void FillClause(std::size_t self, std::size_t count, std::vector<std::string>& clause,
                    const std::vector<std::string>* other) {
        const bool interfaceClause = other == nullptr;
        if (interfaceClause) pickedInterface_.clear();
        std::size_t attempts = 0;
        // The cap of 20 draws per wanted name ends the loop when too few distinct names exist, so
        // a clause may stay short. With one unit and 8 names per clause, the 14 library names
        // leave at most 6 for the implementation.
        while (clause.size() < count && attempts++ < count * 20) {
            // An index of units_.size() means no corpus unit was picked, which marks a library
            // name below.
            std::size_t target = units_.size();
            std::string name;
            const std::uint64_t roll = random_.Below(100);
            if (roll < 16) {
                name = kLibraryUnits[random_.Below(kLibraryUnits.size())];
            } else if (!interfaceClause && roll < 50 && !interfaceUsers_[self].empty()) {
                const auto& users = interfaceUsers_[self];
                target = users[random_.Below(users.size())];
            } else if (roll < 85) {
                target = Neighbour(self);
            } else {
                target = random_.Below(units_.size());
            }
            if (target < units_.size()) {
                if (target == self) continue;
                name = units_[target].name;
            }
            if (Contains(clause, name) || (other && Contains(*other, name))) continue;
            clause.push_back(name);
            if (interfaceClause && target < units_.size()) pickedInterface_.push_back(target);
        }
    }

    // The range includes `self`, which the caller discards, so it is never empty. Index 100 in a
    // large corpus draws from 0 to 500.
    std::size_t Neighbour(std::size_t self) {
        const std::size_t low = self > kNeighbourhood ? self - kNeighbourhood : 0;
        const std::size_t high = std::min(units_.size(), self + kNeighbourhood + 1);
        return low + random_.Below(high - low);
    }

    std::vector<UnitSpec>& units_;
    CorpusRandom& random_;
    // Units already generated that name a unit in their interface clause,
    // by the named unit's index: the candidates for a mutual answer.
    std::vector<std::vector<std::size_t>> interfaceUsers_;
    std::vector<std::size_t> pickedInterface_;
};

}  // namespace

std::vector<UnitSpec> GenerateCorpusModel(const CorpusParameters& parameters) {
    CorpusRandom random(parameters.seed);
    std::vector<UnitSpec> units(parameters.unitCount);
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i].folder = FolderOf(i);
        units[i].name = NameOf(i, parameters.naming, random);
    }
    GraphBuilder builder(units, random);
    for (std::size_t i = 0; i < units.size(); ++i)
        builder.FillClauses(i, parameters.namesPerClause);
    return units;
}

}  // namespace pasdeps::bench
