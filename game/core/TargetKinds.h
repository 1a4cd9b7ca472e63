#pragma once
// The kinds of target a level counts, one row each, in the order they are
// always listed (boats, hunters, people, divers, stars, fish). The level
// tally, the layout reader, the scene builder and the HUD's rows all read
// this table, so a new kind is one row here.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ObjectRef;
}

namespace apex {

class LevelInfo;

// Kind index: the row of the table.
enum class TargetKind : int { Boats = 0, Hunters = 1, People = 2, Scuba = 3, Stars = 4, Fish = 5 };
inline constexpr int kTargetKinds = 6;

// Template names of a kind: prefix + 1..count, or the prefix alone when count is 0.
struct TemplateFamily {
    const char* prefix = nullptr;
    int count = 0;
};

struct TargetKindRow {
    TargetKind kind;
    const char* name;             // in log lines
    const char* layoutKey;        // its key in a level layout: a list of targets, or for fish a count
    const char* groupName;        // the level's group object; null: not laid out in a group (fish)
    const char* namePrefix;       // laid-out targets are named prefix + 1, 2, ...
    const char* defaultTemplate;  // made for a target given only a position
    const char* hudLabel;         // the HUD row's name
    std::array<TemplateFamily, 2> templates;  // every template of the kind
    // The kind's fields in LevelInfo.
    engine::ObjectRef LevelInfo::*group;                  // null for kinds without a group
    std::vector<engine::ObjectRef> LevelInfo::*list;      // null for kinds without a group
    int LevelInfo::*remaining;
    int LevelInfo::*destroyed;

    bool laidOutInGroup() const { return groupName != nullptr; }
    std::vector<std::string> templateNames() const;
};

const std::array<TargetKindRow, kTargetKinds>& targetKinds();
const TargetKindRow& targetKind(TargetKind k);
// The row whose layout key is `key`; null when none is.
const TargetKindRow* targetKindByLayoutKey(std::string_view key);
const char* targetKindName(TargetKind k);

}  // namespace apex
