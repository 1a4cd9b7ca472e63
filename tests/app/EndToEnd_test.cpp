// The real program, drawn: an off-screen screenshot of the demo scene, a
// mouse click sent by the X server to a button in a real window, and play in
// that window recorded and replayed headless.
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

#include <nlohmann/json.hpp>

#include "tests/support/LocalWebHost.h"
#include "tests/support/Recording.h"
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

// Without --headless and without a display SDL draws off screen; a save that
// opens full screen must not change the picture's size there (SDL's off-screen
// display is 1024 x 768: the top of the picture came out black and cut).
TEST(EndToEnd, AFullScreenSaveDrawnOffScreenKeepsThePicturesSize) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.str();
    const std::string png = dir.str() + "/menu.png";
    runGame("--headless --script -" + data, "store set-int EnableFullScreen 1\nstore set-int SessionCount 3\n",
            "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy");
    auto r = runGame("--script -" + data, "wait 2\nscreenshot " + png + "\nquit\n",
                     "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen");
    if (r.out.find("No window could be opened") != std::string::npos) GTEST_SKIP() << "no off-screen GL context here";
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    Picture p;
    ASSERT_TRUE(load(png, p));
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    auto top = p.mean(0, 0, p.w, 40);
    EXPECT_GT(top[0] + top[1] + top[2], 30) << "the top rows are drawn";
}

// A screenshot that cannot be written fails the run, and says what failed:
// nothing drawn headless, no off-screen context though one was asked for,
// or a file that cannot be written.
TEST(EndToEnd, AScreenshotThatCannotBeWrittenFailsTheRunAndSaysWhy) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.str();
    const std::string png = dir.str() + "/out.png";
    struct Case {
        std::string env, file, says, never;
    } cases[] = {
        {"", png, "headless runs draw with SDL_VIDEODRIVER=offscreen", "could not be opened"},
        {"SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so", png,
         "no off-screen GL context could be opened (", "headless runs draw with"},
        {"SDL_VIDEODRIVER=offscreen", dir.str() + "/no/such/folder/out.png", "cannot write " + dir.str() + "/no/such/folder",
         "nothing is drawn"},
    };
    for (const Case& c : cases) {
        auto r = runGame("--headless --scene Demo --script -" + data, "screenshot " + c.file + "\ndump state\n",
                         "SDL_AUDIODRIVER=dummy " + c.env);
        if (c.says.rfind("cannot write", 0) == 0 && r.out.find("No window could be opened") != std::string::npos)
            continue;  // no off-screen GL context on this machine
        EXPECT_EQ(r.exitCode, 1) << c.env << r.err << r.out;
        EXPECT_NE(r.err.find("1 command of the script failed, the first: screenshot: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.env << r.err;
        EXPECT_EQ(r.err.find(c.never), std::string::npos) << c.env << r.err;
        EXPECT_FALSE(r.lastLine("state").empty()) << "the script goes on after the failed picture";
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

// --time-first-frame draws one frame, says when it was done, and quits; a
// run that draws nothing says why and fails.
TEST(EndToEnd, TimeFirstFrameReportsTheDrawnFrameAndQuits) {
    TempDir dir;
    const std::string args = "--headless --time-first-frame --scene GamePlay_Surface --data-dir " + dir.str();
    auto r = runGame(args, "", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen");
    if (r.exitCode != 0 && r.out.find("No window could be opened") != std::string::npos)
        GTEST_SKIP() << "no off-screen GL context here";
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::size_t at = r.out.find("first frame finished ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const double seconds = std::strtod(r.out.c_str() + at + 21, nullptr);
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 60.0);
    EXPECT_NE(r.out.find(" s after the process started (monotonic clock ", at), std::string::npos) << r.out;

    auto headless = runGame(args, "", "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(headless.exitCode, 1);
    EXPECT_NE(headless.err.find("--time-first-frame: screenshot: nothing is drawn"), std::string::npos) << headless.err;
    auto mixed = runGame("--headless --time-first-frame --script -", "", "");
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.err.find("it does not go with --script, --record or --screenshot"), std::string::npos) << mixed.err;
}

namespace {

// An X server of its own (Xvfb) for one test, and the game started in a
// window on it; both are stopped at the end by the ids they were started with.
class XDisplay {
public:
    explicit XDisplay(const TempDir& dir) : dir_(dir.str()) {
        // A display number no X server holds yet.
        int number = 90 + static_cast<int>(getpid() % 50);
        while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
        // Appended, not ":" + ...: GCC 12 warns falsely (-Wrestrict) on that form.
        name_ = ":";
        name_ += std::to_string(number);
        std::string xvfb = "Xvfb " + name_ + " -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 & echo $! > " + dir_ + "/xvfb.pid";
        started_ = std::system(xvfb.c_str()) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~XDisplay() { std::system(("kill $(cat " + dir_ + "/game.pid) $(cat " + dir_ + "/xvfb.pid) 2>/dev/null").c_str()); }
    bool started() const { return started_; }
    const std::string& log() const { return log_; }

    bool startGame(const std::string& args) {
        log_ = dir_ + "/game.log";
        std::string game = "DISPLAY=" + name_ + " SDL_AUDIODRIVER=dummy " + std::string(APEX_BINARY) + " --verbose --config-host " +
                           testing_support::kDeadHost + " " + args +
                           " > " + log_ + " 2>&1 & echo $! > " + dir_ + "/game.pid";
        return std::system(game.c_str()) == 0;
    }
    // An xdotool command on this display; true when it worked.
    bool xdotool(const std::string& command) const {
        return std::system(("DISPLAY=" + name_ + " xdotool " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Polls until the game's window is on the display.
    bool windowShown() const {
        for (int i = 0; i < 100; ++i) {
            if (xdotool("search --onlyvisible --name 'Apex Tide'")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // SIGTERM to the game, then waits (up to 20 s) until it has ended.
    bool stopGame() const {
        const std::string pid = slurp(dir_ + "/game.pid");
        std::system(("kill -TERM " + pid + " 2>/dev/null").c_str());
        for (int i = 0; i < 200; ++i) {
            // Nobody may reap it: a zombie has ended too.
            std::string stat = slurp("/proc/" + pid.substr(0, pid.find_first_of(" \n")) + "/stat");
            std::size_t close = stat.rfind(')');
            if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Polls (up to `ms`) until the game's log holds `text` `count` times.
    bool logShows(const std::string& text, int count = 1, int ms = 30000) const {
        for (int waited = 0; waited < ms; waited += 100) {
            const std::string log = slurp(log_);
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
            if (n >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool noWindow() const { return slurp(log_).find("No window could be opened") != std::string::npos; }

private:
    std::string dir_, name_, log_;
    bool started_ = false;
};

bool haveX() { return haveCommand("Xvfb") && haveCommand("xdotool"); }

}  // namespace

TEST(EndToEnd, MouseClickInARealWindowReachesTheNamedButton) {
    if (!haveX()) GTEST_SKIP() << "needs Xvfb and xdotool";
    TempDir dir;
    XDisplay x(dir);
    ASSERT_TRUE(x.started());
    ASSERT_TRUE(x.startGame("--scene Demo --data-dir " + dir.str()));
    bool clicked = false;
    // Poll until the window is mapped, then click the button's centre
    // (bottom right: 1280 - 40 - 110, 720 - 40 - 35) until the game reports it.
    for (int i = 0; i < 100 && !clicked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!x.xdotool("search --onlyvisible --name 'Apex Tide' mousemove --window %1 1130 645 click 1")) continue;
        for (int j = 0; j < 10 && !clicked; ++j) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            clicked = slurp(x.log()).find("Demo button clicked 1") != std::string::npos;
        }
    }
    if (!clicked && x.noWindow()) GTEST_SKIP() << "no GL window under Xvfb here: " << slurp(x.log());
    EXPECT_TRUE(clicked) << slurp(x.log());
}

// A person's play from the X server's own input: keys through the menus and a
// mouse drag, recorded by the program and replayed headless.
TEST(EndToEnd, PlayRecordedInARealWindowReplaysHeadlessToTheSameState) {
    if (!haveX()) GTEST_SKIP() << "needs Xvfb and xdotool";
    TempDir dir;
    XDisplay x(dir);
    ASSERT_TRUE(x.started());
    const std::string file = dir.str() + "/play.txt", played = dir.str() + "/played";
    // Not a first launch: a save with coins and a level done.
    ASSERT_EQ(runGame("--headless --script - --data-dir " + played, "wait 1\nstore set-int TotalCoinsA 20000\n").exitCode, 0);
    ASSERT_TRUE(x.startGame("--record " + file + " --seed 3 --data-dir " + played));
    if (!x.windowShown()) GTEST_SKIP() << "no GL window under Xvfb here: " << slurp(x.log());
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // The pointer over the window gives it the keys (there is no window manager).
    x.xdotool("search --onlyvisible --name 'Apex Tide' mousemove --window %1 640 360");
    // The welcome gift's CLAIM, clicked until it pays (the page pops up first; a busy machine is slow).
    ASSERT_TRUE(x.logShows("First launch: the welcome gift")) << slurp(x.log());
    for (int i = 0; i < 10 && !x.logShows("Coins added: 500", 1, 1500); ++i) x.xdotool("mousemove 640 500 click 1");
    x.logShows("---- Scene loaded", 2);  // the menu, through the loading page
    for (const char* keys : {"Down", "Up", "Return", "Down Return", "Escape", "Right", "Escape"}) {
        x.xdotool(std::string("key --delay 80 ") + keys);
        pause(400);
    }
    x.xdotool("mousemove 600 500 mousedown 1");
    for (int i = 0; i < 6; ++i) {
        x.xdotool("mousemove " + std::to_string(600 + 20 * i) + " " + std::to_string(500 - 10 * i));
        pause(50);
    }
    x.xdotool("mouseup 1");
    pause(500);
    ASSERT_TRUE(x.stopGame()) << slurp(x.log());

    const std::string recording = slurp(file);
    for (const char* line : {"\nkey Return down\n", "\nkey Down up\n", "\nfinger down 0 ", "\nfinger move 0 ",
                             "\nfinger up 0 "})
        EXPECT_NE(recording.find(line), std::string::npos) << "the recording lacks '" << line << "':\n" << recording;
    const std::string ended = testing_support::endStateOf(recording);
    ASSERT_FALSE(ended.empty()) << recording << slurp(x.log());
    // The save it started from, and the gift claimed with the mouse.
    EXPECT_EQ(nlohmann::json::parse(ended)["StaticVariables"]["mi_TotalCoins"], 20500) << recording;

    // The replay runs on a copy of the save as the play found it.
    const std::string replayed = dir.str() + "/replayed";
    std::filesystem::copy(apex::Recorder::startingSaveOf(file), replayed, std::filesystem::copy_options::recursive);
    EXPECT_FALSE(std::filesystem::exists(replayed + "/navmesh"));
    auto r = runGame("--headless --script " + file + " --data-dir " + replayed + " " +
                         testing_support::replayOptionsOf(recording),
                     "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    using testing_support::withoutDevice;
    EXPECT_EQ(withoutDevice(nlohmann::json::parse(r.lastLine("state"))).dump(1),
              withoutDevice(nlohmann::json::parse(ended)).dump(1));
}
