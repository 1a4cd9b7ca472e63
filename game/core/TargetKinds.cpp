/*
 * Holds the fixed table that ties each kind of target to its names, its templates and its counters
 * in LevelInfo, with the lookups over it. The fields are kept as member pointers, so a caller
 * picks a row and applies it to the LevelInfo at hand. Rows stand in the order of the enum's
 * values, because targetKind and targetKindName use the value as the index.
 */
#include "game/core/TargetKinds.h"

#include "game/core/LevelInfo.h"

namespace apex {

namespace {
using L = LevelInfo;
// clang-format off
const std::array<TargetKindRow, kTargetKinds> kRows{{
    {TargetKind::Boats, "boats", "boats", "Boats", "Target_Boat_", "Boat_1", "Boats :",
     {{{"Boat_", 2}, {}}}, &L::mg_BoatsObj, &L::mlist_Boats, &L::mi_BoatsCount, &L::mi_CurrentBoats},
    {TargetKind::Hunters, "hunters", "hunters", "Hunters", "Target_Hunter_", "Hunter", "Hunters :",
     {{{"Hunter", 0}, {}}}, &L::mg_HunterObj, &L::mlist_Hunters, &L::mi_HuntersCount, &L::mi_CurrentHunters},
    {TargetKind::People, "people", "people", "Humans", "Target_Human_", "Char_Male_1", "Humans :",
     {{{"Char_Male_", 10}, {"Char_FeMale_", 9}}}, &L::mg_HumansObj, &L::mlist_Humans, &L::mi_PeopleCount,
     &L::mi_CurrentPeoples},
    {TargetKind::Scuba, "divers", "scuba", "Scubas", "Target_Diver_", "ScubaDiver", "ScubaDivers :",
     {{{"ScubaDiver", 0}, {}}}, &L::mg_ScubaObj, &L::mlist_Scubas, &L::mi_ScubaCount, &L::mi_CurrentScubas},
    {TargetKind::Stars, "stars", "stars", "Stars", "Target_Star_", "Star", "Stars :",
     {{{"Star", 0}, {}}}, &L::mg_StarsObj, &L::mlist_Stars, &L::mi_StarsCount, &L::mi_CurrentStars},
    // Fish are not laid out one by one: the layout gives how many there are to eat.
    {TargetKind::Fish, "fish", "fish", nullptr, nullptr, nullptr, "Fishes :",
     {{{}, {}}}, nullptr, nullptr, &L::mi_FishCount, &L::mi_CurrentFish},
}};
// clang-format on
}  // namespace

// Families are expanded in table order: People gives Char_Male_1 to Char_Male_10, then
// Char_FeMale_1 to Char_FeMale_9, 19 names. Fish has two empty families, so its list is empty.
std::vector<std::string> TargetKindRow::templateNames() const {
    std::vector<std::string> names;
    for (const TemplateFamily& f : templates) {
        if (!f.prefix) continue;
        // With a count of 0 the loop below does not run, so "Hunter" is added once, without a
        // number.
        if (f.count == 0) names.emplace_back(f.prefix);
        for (int i = 1; i <= f.count; ++i) names.push_back(f.prefix + std::to_string(i));
    }
    return names;
}

const std::array<TargetKindRow, kTargetKinds>& targetKinds() { return kRows; }

// No range check: k must be one of the enum's values.
const TargetKindRow& targetKind(TargetKind k) { return kRows[static_cast<std::size_t>(k)]; }

const TargetKindRow* targetKindByLayoutKey(std::string_view key) {
    for (const TargetKindRow& row : kRows)
        if (key == row.layoutKey) return &row;
    return nullptr;
}

const char* targetKindName(TargetKind k) {
    // A negative value turns into a huge index here, so the one size check also catches it.
    const auto i = static_cast<std::size_t>(k);
    return i < kRows.size() ? kRows[i].name : "unknown";
}

}  // namespace apex
