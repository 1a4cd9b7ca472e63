// The on-screen stick as the whole game builds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/PlayerRig.h"
#include "content/models/Icons.h"
#include "game/core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

float alphaAt(const engine::Picture& p, float x, float y) {  // x, y in -1..1 from the centre
    const int px = std::clamp(static_cast<int>((x * 0.5f + 0.5f) * p.width), 0, p.width - 1);
    const int py = std::clamp(static_cast<int>((y * 0.5f + 0.5f) * p.height), 0, p.height - 1);
    return p.rgba[static_cast<std::size_t>((py * p.width + px) * 4 + 3)] / 255.f;
}

}  // namespace

// The stick's base is a thin rim over a faint fill, so a moved knob leaves no
// hole behind it; the minimap's mine ring (painted first, by the start scene's
// pages) once took its place: a thick doughnut around an empty middle.
TEST(PlayerRig, TheSticksBaseIsARimOverAFaintFillWhateverWasPaintedBefore) {
    engine::Engine e;
    auto& pictures = e.addSystem<engine::Pictures>();
    apex::addInterfaceIcons(e);  // as the start scene's pages do, before any level
    engine::GameObject* stick = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        engine::GameObject& canvas = e.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::RectTransform>();
        engine::GameObject& camera = e.createObject("Main Camera");
        auto& manager = e.createObject("GameManager").addComponent<apex::GameManager>();
        apex::addPlayerRig(e, manager, camera, canvas);
        stick = canvas.child("Joystick");
    }
    ASSERT_TRUE(stick);
    const engine::Picture* base = pictures.find(stick->getComponent<engine::Image>()->sprite);
    ASSERT_TRUE(base && base->width > 0);
    EXPECT_GT(alphaAt(*base, 0, 0), 0.1f) << "a hole in the middle";
    EXPECT_LT(alphaAt(*base, 0.6f, 0), 0.5f) << "a thick band where the knob rests";
    EXPECT_GT(alphaAt(*base, 0.9f, 0), 0.8f) << "the rim";
}
