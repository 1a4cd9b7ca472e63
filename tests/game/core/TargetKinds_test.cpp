#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/core/LevelInfo.h"

// A new kind is one row: each row must stand for its own kind, key, group
// and counters, or two kinds would share a tally.
TEST(TargetKinds, EachRowIsItsOwnKindKeyGroupAndCounters) {
    std::set<std::string> keys, groups, labels;
    std::vector<int apex::LevelInfo::*> counters;
    auto fresh = [&](int apex::LevelInfo::*field) {
        if (std::find(counters.begin(), counters.end(), field) != counters.end()) return false;
        counters.push_back(field);
        return true;
    };
    int i = 0;
    for (const apex::TargetKindRow& row : apex::targetKinds()) {
        EXPECT_EQ(static_cast<int>(row.kind), i++) << row.name;
        EXPECT_TRUE(keys.insert(row.layoutKey).second) << row.layoutKey;
        EXPECT_TRUE(labels.insert(row.hudLabel).second) << row.hudLabel;
        EXPECT_TRUE(fresh(row.remaining) && fresh(row.destroyed)) << row.name;
        EXPECT_EQ(apex::targetKindByLayoutKey(row.layoutKey), &row);
        if (!row.laidOutInGroup()) continue;
        EXPECT_TRUE(groups.insert(row.groupName).second) << row.groupName;
        EXPECT_TRUE(row.group && row.list && row.namePrefix && row.defaultTemplate) << row.name;
    }
    EXPECT_EQ(apex::targetKindByLayoutKey("mines"), nullptr);
}
