// The driver's `screen`, drawn off screen: the picture takes the new size and
// the interface in it is where the layout for that size puts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/DriverLines.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PictureDifference.h"

namespace {

// A screenshot's pixel at a canvas point (origin bottom left; the file's rows run from the top).
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    glm::ivec3 at(glm::vec2 p) const {
        const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

// SDL's off-screen driver while the harness is made (it draws then), the old value back after.
class OffScreen {
public:
    OffScreen() {
        if (const char* was = std::getenv("SDL_VIDEODRIVER")) saved_ = was;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~OffScreen() {
        if (saved_) setenv("SDL_VIDEODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

private:
    std::optional<std::string> saved_;
};

}  // namespace

TEST(InputCommands, ScreenSizesTheDrawnPictureAndTheInterfaceInIt) {
    std::optional<testing_support::GameHarness> game;
    {
        OffScreen drawn;
        game.emplace();
    }
    if (!game->backend().draws()) GTEST_SKIP() << "no off-screen GL context here";
    testing_support::runLines(game->driver(), "store set-str IsGotWelcomeGift true\nscene 0_Menu\nwait 2");

    struct Case {
        int width, height;
    };
    // Larger than the surface the context was made with, a tablet, and back to it.
    const Case cases[] = {{2400, 1080}, {2732, 2048}, {1280, 720}};
    struct Face {
        const char* button;
        bool (*colour)(glm::ivec3);
        const char* what;
    };
    const Face faces[] = {
        {"Btn_Play", [](glm::ivec3 c) { return c.r > 190 && c.g > 150 && c.b < 130; }, "gold"},
        {"Btn_Upgrade", [](glm::ivec3 c) { return c.b > 170 && c.b > c.r + 80; }, "blue"},
        {"Btn_FreeCash", [](glm::ivec3 c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 20; }, "green"},
    };
    const testing_support::TempDir& dir = game->dataDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string png = dir.str() + "/menu-" + std::to_string(c.width) + ".png";
        testing_support::runLines(game->driver(), "screen " + std::to_string(c.width) + " " + std::to_string(c.height) +
                                                      "\nwait 0.5\nscreenshot " + png);
        Picture p;
        ASSERT_TRUE(testing_support::loadPicture(png, p.w, p.h, p.px));
        EXPECT_EQ(p.w, c.width);
        EXPECT_EQ(p.h, c.height);
        for (const Face& f : faces) {
            engine::GameObject* b = engine::UiSystem::of(game->engine())->findButton(f.button);
            ASSERT_NE(b, nullptr) << f.button;
            const engine::Rect r = b->getComponent<engine::RectTransform>()->screenRect();
            ASSERT_GE(r.x, 0.f);
            ASSERT_LE(r.x + r.width, static_cast<float>(p.w));
            // Left of the caption, a third of the way up the face (its lip is below).
            const glm::ivec3 seen = p.at({r.x + r.width * 0.08f, r.y + r.height * 0.6f});
            EXPECT_TRUE(f.colour(seen)) << f.button << " is not " << f.what << " where the layout puts it: " << seen.r
                                        << "," << seen.g << "," << seen.b;
        }
    }
}
