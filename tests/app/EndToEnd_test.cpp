// The real program, drawn: an off-screen screenshot of the demo scene and a
// mouse click sent by the X server to a button in a real window.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Mean colour of a box given in pixels from the top-left.
    std::array<int, 3> mean(int x0, int y0, int x1, int y1) const {
        long s[3] = {0, 0, 0}, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                for (int c = 0; c < 3; ++c) s[c] += px[static_cast<std::size_t>((y * w + x) * 4 + c)];
        return {static_cast<int>(s[0] / n), static_cast<int>(s[1] / n), static_cast<int>(s[2] / n)};
    }
};

bool load(const std::string& file, Picture& out) {
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &comp, 4);
    if (!data) return false;
    out.px.assign(data, data + out.w * out.h * 4);
    stbi_image_free(data);
    return true;
}

bool haveCommand(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string slurp(const std::string& file) {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
}

}  // namespace

TEST(EndToEnd, OffscreenScreenshotOfTheDemoSceneShowsSkySeaAndWidgets) {
    TempDir dir;
    std::string png = dir.str() + "/demo.png";
    auto r = runGame("--headless --scene Demo --screenshot " + png + " --at 1 --data-dir " + dir.str(), "",
                     "SDL_VIDEODRIVER=offscreen");
    if (r.exitCode != 0 && r.out.find("No window could be opened") != std::string::npos)
        GTEST_SKIP() << "no off-screen GL context here";
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    Picture p;
    ASSERT_TRUE(load(png, p));
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    auto sky = p.mean(40, 150, 400, 200);
    EXPECT_GT(sky[2], sky[0] + 40) << "the sky is blue";
    auto sea = p.mean(100, 500, 500, 600);
    EXPECT_GT(sea[2], sea[0] + 30) << "the sea is blue-green";
    EXPECT_GT(sea[1], sea[0] + 30);
    // The bar at the lower left is half filled: red, then its dark back.
    auto filled = p.mean(60, 650, 220, 670);
    auto empty = p.mean(260, 650, 420, 670);
    EXPECT_GT(filled[0], 180);
    EXPECT_LT(filled[1], 80);
    EXPECT_LT(empty[0], 60);
    // The title is white letters on the sky.
    auto title = p.mean(520, 30, 760, 70);
    EXPECT_GT(title[0] + title[1] + title[2], sky[0] + sky[1] + sky[2]);
}

TEST(EndToEnd, MouseClickInARealWindowReachesTheNamedButton) {
    if (!haveCommand("Xvfb") || !haveCommand("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    TempDir dir;
    // A display number no X server holds yet.
    int number = 90 + static_cast<int>(getpid() % 50);
    while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
    // Appended, not ":" + ...: GCC 12 warns falsely (-Wrestrict) on that form.
    std::string display(":");
    display += std::to_string(number);
    std::string xvfb = "Xvfb " + display + " -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 & echo $! > " + dir.str() + "/xvfb.pid";
    ASSERT_EQ(std::system(xvfb.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string log = dir.str() + "/game.log";
    std::string game = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy " + std::string(APEX_BINARY) +
                       " --verbose --scene Demo --data-dir " + dir.str() + " > " + log + " 2>&1 & echo $! > " + dir.str() + "/game.pid";
    ASSERT_EQ(std::system(game.c_str()), 0);
    bool clicked = false;
    // Poll until the window is mapped, then click the button's centre
    // (bottom right: 1280 - 40 - 110, 720 - 40 - 35) until the game reports it.
    for (int i = 0; i < 100 && !clicked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::string cmd = "DISPLAY=" + display +
                          " xdotool search --onlyvisible --name 'Apex Tide' mousemove --window %1 1130 645 click 1 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) continue;
        for (int j = 0; j < 10 && !clicked; ++j) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            clicked = slurp(log).find("Demo button clicked 1") != std::string::npos;
        }
    }
    std::system(("kill $(cat " + dir.str() + "/game.pid) $(cat " + dir.str() + "/xvfb.pid) 2>/dev/null").c_str());
    if (!clicked && slurp(log).find("No window could be opened") != std::string::npos)
        GTEST_SKIP() << "no GL window under Xvfb here: " << slurp(log);
    EXPECT_TRUE(clicked) << slurp(log);
}
