#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/MapMarker.h"
#include "platform/ui/Minimap.h"

namespace {

engine::MapMarker& marker(engine::Engine& e, glm::vec3 at, const char* icon) {
    auto& o = e.createObject(icon);
    o.transform().setPosition(at);
    auto& m = o.addComponent<engine::MapMarker>();
    m.icon = icon;
    return m;
}

}  // namespace

// Heading-up: what lies ahead of the player is up on the disc whichever way
// the player faces; a marker switched off or far away is handled.
TEST(Minimap, PlacesMarkersAroundThePlayerHeadingUp) {
    engine::Engine e;
    auto& player = e.createObject("Player");
    player.transform().setPosition({10, 0, 10});
    player.transform().setEulerAngles({0, 90, 0});  // facing +X
    auto& kit = e.createObject("Map").addComponent<engine::Minimap>();
    kit.range = 20;
    marker(e, {20, 0, 10}, "ahead");
    marker(e, {10, 0, 0}, "right");      // -Z is to the right of a shark facing +X
    marker(e, {-100, 0, 10}, "behind");  // beyond the range
    marker(e, {12, 0, 10}, "off").active = false;
    e.runFrame(0.02f);
    EXPECT_TRUE(kit.blips().empty()) << "no player, no map";

    kit.player = &player;
    auto blips = kit.blips();
    ASSERT_EQ(blips.size(), 3u);
    EXPECT_NEAR(blips[0].at.x, 0, 1e-4);
    EXPECT_NEAR(blips[0].at.y, 0.5f, 1e-4);
    EXPECT_NEAR(blips[1].at.x, 0.5f, 1e-4);
    EXPECT_NEAR(blips[1].at.y, 0, 1e-4);
    EXPECT_TRUE(blips[2].beyond);
    EXPECT_NEAR(blips[2].at.y, -1.f, 1e-4) << "kept on the rim";
    EXPECT_FALSE(blips[0].beyond);
}

// The kit keeps its list of markers between frames: markers made, hidden and
// removed after a first look still count, or stop counting, at once.
TEST(Minimap, FollowsMarkersMadeHiddenAndRemovedBetweenLooks) {
    engine::Engine e;
    auto& player = e.createObject("Player");
    auto& kit = e.createObject("Map").addComponent<engine::Minimap>();
    kit.player = &player;
    engine::MapMarker& first = marker(e, {1, 0, 0}, "first");
    e.runFrame(0.02f);
    ASSERT_EQ(kit.blips().size(), 1u);

    engine::MapMarker& second = marker(e, {2, 0, 0}, "second");
    marker(e, {3, 0, 0}, "third");
    EXPECT_EQ(kit.blips().size(), 3u);
    second.gameObject().setActive(false);
    EXPECT_EQ(kit.blips().size(), 2u);
    e.destroyNow(first.gameObject());
    e.runFrame(0.02f);  // the removed object's memory is freed
    const auto& blips = kit.blips();
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0].icon, "third");
    second.gameObject().setActive(true);
    ASSERT_EQ(kit.blips().size(), 2u);
    EXPECT_EQ(kit.blips()[0].icon, "second") << "in the scene's order";
}
