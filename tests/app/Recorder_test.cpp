// What the recorder writes for each kind of input, and that the driver feeds
// those lines back to the engine's input as the window fed them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Recorder.h"
#include "tests/support/GameHarness.h"

using testing_support::GameHarness;

namespace {

// The window's calls for one frame of busy play.
void feed(engine::Engine& e) {
    auto& in = e.input();
    in.setKey(engine::Key::Left, true);
    in.setKey(engine::Key::Return, true);
    in.setGamepadAxes(0.25f, -1.f);
    in.addScroll(0.1f);
    in.addScroll(0.1f);
    in.touchBegin(0, {100.5f, 200.25f});
    in.touchMove(0, {101, 201});
    in.touchMove(0, {103.125f, 204});  // the frame sees the last of a run of moves
    in.touchBegin(1, {5, 6});
    in.touchEnd(1, {5, 7}, true);
    in.touchEnd(0, {103.125f, 204});
    e.screen().width = 1024;
    e.screen().height = 768;
}

bool sameFeed(const engine::Input& a, const engine::Input& b) {
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
        if (a.keyFed(static_cast<engine::Key>(k)) != b.keyFed(static_cast<engine::Key>(k))) return false;
    if (a.gamepadAxes() != b.gamepadAxes() || a.scrollFed() != b.scrollFed()) return false;
    // A run of moves is one line: compare what the frame will make of them.
    auto settle = [](const engine::Input& in) {
        engine::Input copy = in;
        copy.beginFrame();
        return copy.touches();
    };
    auto ta = settle(a), tb = settle(b);
    if (ta.size() != tb.size()) return false;
    for (std::size_t i = 0; i < ta.size(); ++i)
        if (ta[i].fingerId != tb[i].fingerId || ta[i].position != tb[i].position ||
            ta[i].deltaPosition != tb[i].deltaPosition || ta[i].phase != tb[i].phase)
            return false;
    return true;
}

}  // namespace

TEST(Recorder, WritesEachFramesInputAndTheDriverFeedsItBackTheSame) {
    GameHarness played, replayed;
    std::ostringstream out;
    apex::Options options;
    auto& recorder = played.engine().addSystem<apex::Recorder>(played.engine(), out, options);
    played.driver().frames(3);
    feed(played.engine());
    recorder.capture();
    played.engine().setApplicationPaused(true);
    played.engine().setApplicationPaused(false);
    const std::string text = out.str();
    EXPECT_NE(text.find("\nads player watch\ngames answer accept\ngames player Player\nframes 3\nscreen 1024 768\nkey Left down\nkey Return down\npad 0.25 -1\n"
                        "scroll 0.200000003\nfinger down 0 100.5 200.25\nfinger move 0 103.125 204\nfinger down 1 5 6\n"
                        "finger cancel 1 5 7\nfinger up 0 103.125 204\napp background\napp foreground\n"),
              std::string::npos)
        << text;

    // The body, line by line, into a second game at the same frame.
    replayed.driver().frames(3);
    std::istringstream lines(text);
    std::string error;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("app ", 0) == 0) break;
        ASSERT_TRUE(replayed.driver().execute(line, error)) << line << ": " << error;
    }
    EXPECT_TRUE(sameFeed(played.engine().input(), replayed.engine().input()));
    EXPECT_EQ(replayed.engine().screen().width, 1024);
    EXPECT_EQ(replayed.engine().screen().height, 768);

    // Nothing new: only the frames that ran, then the closing dump.
    played.driver().frames(1);
    recorder.capture();
    played.driver().frames(2);
    recorder.finish();
    EXPECT_EQ(out.str().substr(text.size()), "frames 3\ndump state\n");
}

TEST(Recorder, KeepsTheSaveThePlayStartsFromButNotTheCacheTheLockOrItself) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data", recording = data / "play.txt";
    fs::create_directories(data / "navmesh");
    for (const fs::path& f : {data / "save.db", data / "ads.json", data / "save.lock", data / "navmesh" / "surface.bin", recording})
        std::ofstream(f) << "x";
    fs::create_directories(apex::Recorder::startingSaveOf(recording) / "stale");

    ASSERT_EQ(apex::Recorder::keepStartingSave(data, recording), "");
    std::vector<std::string> kept;
    for (auto& e : fs::directory_iterator(apex::Recorder::startingSaveOf(recording))) kept.push_back(e.path().filename());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"ads.json", "save.db"}));

    // A fresh save: an empty copy, so the replay starts fresh too.
    const fs::path none = dir.path() / "none";
    ASSERT_EQ(apex::Recorder::keepStartingSave(none, dir.path() / "fresh.txt"), "");
    EXPECT_TRUE(fs::is_empty(apex::Recorder::startingSaveOf(dir.path() / "fresh.txt")));
}
