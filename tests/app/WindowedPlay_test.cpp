// The game in a real window (SDL's off-screen driver), played through the
// window's own event queue: a recorded session replays headless to the same
// state, and minimising during play leaves the game on the pause page.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Recorder.h"
#include "app/WindowedPlay.h"
#include "game/shark/Virtualjoystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Recording.h"
#include "tests/support/RunProgram.h"

using testing_support::GameHarness;
using testing_support::TempDir;
using testing_support::withoutDevice;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value, bool keepSet = false) : name_(name) {
        // The old value is copied into a string before setenv runs, as the pointer from getenv may
        // not outlive the change. With keepSet a value that is already set stays in force.
        if (const char* old = std::getenv(name)) old_ = old;
        if (!(keepSet && old_)) setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set, which differs from set to an empty
        // string: the first is unset again, the second is written back.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

class WindowedPlay : public ::testing::Test {
protected:
    // Declared ahead of game, so the variables are set before a window is made and put back only
    // after the game is destroyed.
    ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy", true};

    // The level as the program opens it in a window with --scene.
    static apex::Options levelInWindow() {
        apex::Options o;
        // A fixed seed and clock belong to what makes the play repeatable for the headless replay.
        o.seed = 7;
        o.clock = apex::kDefaultClock;
        o.online = false;
        o.scene = "GamePlay_Surface";
        return o;
    }

    // False (the test skips) when no GL window can be made here.
    bool open(const apex::Options& options) {
        // emplace destroys a game left from an earlier call before it builds the new one, so
        // references into the old engine end here.
        game.emplace(options);
        if (!game->backend().draws()) return false;
        game->engine().loadSceneNow(options.scene);
        return true;
    }

    engine::Engine& engine() { return game->engine(); }

    // A canvas point as the window reports it (pixels from the top left).
    SDL_Point windowPoint(glm::vec2 canvas) {
        // The canvas counts y upwards and the window downwards, with rows from 0 to height - 1. At
        // a height of 768, canvas y 100 becomes row 667; fractions are cut off.
        return {static_cast<int>(canvas.x), engine().screen().height - 1 - static_cast<int>(canvas.y)};
    }
    glm::vec2 centreOf(const std::string& widget) {
        auto* ui = engine::UiSystem::of(engine());
        engine::GameObject* o = ui ? ui->findButton(widget) : nullptr;
        auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
        // ASSERT cannot be used in a function that returns a value. A missing widget therefore
        // marks the test as failed and yields (0, 0).
        EXPECT_NE(rt, nullptr) << "no widget " << widget;
        return rt ? rt->screenRect().center() : glm::vec2(0.f);
    }

    // SDL copies the event into its queue, so the caller's local may go. It is handled only when a
    // later step() reads the queue, and several pushes before one step share a frame.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        push(e);
    }
    void mouse(Uint32 type, glm::vec2 canvas) {
        SDL_Point p = windowPoint(canvas);
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        const engine::Screen& s = engine().screen();
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window with y downwards: canvas y 192 of
        // 768 becomes 0.75.
        e.tfinger.x = canvas.x / static_cast<float>(s.width);
        e.tfinger.y = 1.f - canvas.y / static_cast<float>(s.height);
        push(e);
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    // A quick click: press and release in the same frame's events.
    void click(const std::string& widget) {
        glm::vec2 at = centreOf(widget);
        // The pointer moves there first, so that it is over the widget when the press arrives.
        mouse(SDL_MOUSEMOTION, at);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
    }

    void frames(apex::WindowedPlay& play, int n) {
        // A step that returns false ends only this helper, not the test that called it.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(play.step());
    }

    nlohmann::json state() { return nlohmann::json::parse(game->driver().stateJson()); }

    std::optional<GameHarness> game;
};

}  // namespace

TEST_F(WindowedPlay, RecordedSessionReplaysHeadlessToTheSameState) {
    TempDir out;
    const std::string file = out.str() + "/play.txt";
    nlohmann::json played;
    {
        apex::Options options = levelInWindow();
        options.record = file;
        if (!open(options)) GTEST_SKIP() << "no off-screen GL window here";
        std::ofstream script(file);
        auto& recorder = engine().addSystem<apex::Recorder>(engine(), script, options);
        apex::WindowedPlay play(engine(), game->backend(), options.fps, &recorder);
        play.paced = false;

        frames(play, 20);
        click("Btn_Help");
        frames(play, 10);
        // A finger drags the on-screen stick to the right and up, holds, and lets go.
        auto* stick = engine().findComponent<apex::Virtualjoystick>();
        ASSERT_NE(stick, nullptr);
        const engine::Rect pad = stick->gameObject().getComponent<engine::RectTransform>()->screenRect();
        glm::vec2 at = pad.center();
        // The recording numbers fingers its own way: SDL's id 42 is expected there as finger 0.
        finger(SDL_FINGERDOWN, 42, at);
        for (int i = 0; i < 12; ++i) {
            // Twelve steps carry the finger 36% of the pad's width and 24% of its height from the
            // centre.
            at += glm::vec2(pad.width * 0.03f, pad.height * 0.02f);
            finger(SDL_FINGERMOTION, 42, at);
            if (i % 3 == 0) finger(SDL_FINGERMOTION, 42, at + glm::vec2(1, 0));  // several moves in one frame
            frames(play, 1);
        }
        frames(play, 45);
        // No frame runs between this and the arrow key below, so the lift and the key press reach
        // the game in the same step.
        finger(SDL_FINGERUP, 42, at);
        // Keys: swim on with the arrow held, a quick tap of Space, Tab a frame long.
        key(SDLK_UP, true);
        frames(play, 25);
        // Both halves fall within one frame, yet the recording must hold a down and an up line for
        // Space.
        key(SDLK_SPACE, true);
        key(SDLK_SPACE, false);
        frames(play, 1);
        key(SDLK_TAB, true);
        frames(play, 1);
        key(SDLK_TAB, false);
        frames(play, 30);
        key(SDLK_UP, false);
        // The mouse drags the stick the other way.
        mouse(SDL_MOUSEMOTION, pad.center());
        mouse(SDL_MOUSEBUTTONDOWN, pad.center());
        // The last pass, i = 7, stands 0.35 of the width left of the centre, which is where the
        // button is released below.
        for (int i = 0; i < 8; ++i) {
            mouse(SDL_MOUSEMOTION, pad.center() - glm::vec2(pad.width * 0.05f * static_cast<float>(i), 0));
            frames(play, 2);
        }
        frames(play, 30);
        mouse(SDL_MOUSEBUTTONUP, pad.center() - glm::vec2(pad.width * 0.35f, 0));
        frames(play, 10);
        // Minimised and back: the pause page, left by its Resume button.
        window(SDL_WINDOWEVENT_MINIMIZED);
        frames(play, 15);
        // Restoring the window does not resume play, so the page's own button is clicked after
        // some more frames.
        window(SDL_WINDOWEVENT_RESTORED);
        frames(play, 15);
        click("Btn_Resume");
        frames(play, 40);
        // Taken before finish, with no frame in between, so it describes the same moment as the
        // recording's closing dump.
        played = state();
        recorder.finish(played.dump());
    }
    // The block above has closed the script stream, so all its lines are in the file by now.
    std::stringstream recording;
    recording << std::ifstream(file).rdbuf();
    const std::string text = recording.str();
    for (const char* line : {"finger down 0 ", "finger move 0 ", "finger up 0 ", "# Btn_Help", "# Btn_Resume", "key Up down",
                             "key Space down", "key Space up", "key Tab down", "app background", "app foreground",
                             "ads player human", "\ndump state\n# the play ended in: state {"})
        EXPECT_NE(text.find(line), std::string::npos) << "the recording lacks '" << line << "':\n" << text;
    EXPECT_EQ(played["GameManager"]["m_GameState"], "GamePlay");
    // Each step counts as one frame, the paused ones too: 270 in all. The 16 is the mouse drag,
    // eight moves of two frames.
    EXPECT_EQ(played["frame"], 20 + 10 + 12 + 45 + 25 + 1 + 1 + 30 + 16 + 30 + 10 + 15 + 15 + 40);

    // A folder of its own keeps saved data from other runs out of the replay.
    TempDir replayData;
    const std::string options = testing_support::replayOptionsOf(text);
    ASSERT_FALSE(options.empty()) << text;
    auto r = testing_support::runGame("--headless --script " + file + " --data-dir " + replayData.str() + " " + options, "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string replayed = r.lastLine("state");
    // Parsing an empty string would throw, so a missing state line is caught first, with the
    // program's output shown.
    ASSERT_FALSE(replayed.empty()) << r.out;
    // Both states pass through the same filter, and the indented dump puts each value on its own
    // line, so a failure shows which ones differ.
    EXPECT_EQ(withoutDevice(nlohmann::json::parse(replayed)).dump(1), withoutDevice(played).dump(1));
}

TEST_F(WindowedPlay, GoingToTheBackgroundDuringPlayOpensThePausePageAndComingBackLeavesIt) {
    struct Case {
        const char* what;
        SDL_EventType type;
        Uint8 away, back;  // window events, when type is SDL_WINDOWEVENT
    };
    // Each case opens a new game and window, so the second does not start from the first one's
    // pause page.
    for (const Case& c : {Case{"minimise and restore", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                          Case{"a phone's background and foreground", SDL_APP_WILLENTERBACKGROUND, 0, 0}}) {
        SCOPED_TRACE(c.what);
        if (!open(levelInWindow())) GTEST_SKIP() << "no off-screen GL window here";
        apex::WindowedPlay play(engine(), game->backend(), 60);
        play.paced = false;
        frames(play, 5);
        click("Btn_Help");
        frames(play, 20);
        ASSERT_EQ(state()["GameManager"]["m_GameState"], "GamePlay");

        SDL_Event e{};
        e.type = c.type;
        // The phone's events are told apart by type alone, so the zero written here has no meaning
        // for them.
        e.window.event = c.away;
        push(e);
        frames(play, 3);
        auto s = state();
        EXPECT_EQ(s["GameManager"]["m_GameState"], "Pause");
        EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], true);
        EXPECT_EQ(s["timeScale"], 0.f);

        // A window keeps its event type and changes only the code inside; the phone's return is a
        // type of its own.
        e.type = c.type == SDL_WINDOWEVENT ? SDL_WINDOWEVENT : SDL_APP_DIDENTERFOREGROUND;
        e.window.event = c.back;
        push(e);
        frames(play, 30);
        s = state();
        // Two separate states are checked: the application is running again while the game stays
        // paused with time stopped. "Leaves it" in the test's name means that the page remains
        // open, even after thirty frames.
        EXPECT_FALSE(engine().applicationPaused());
        EXPECT_EQ(s["GameManager"]["m_GameState"], "Pause");
        EXPECT_EQ(s["InGameUIHandler"]["mg_Pause"], true);
        EXPECT_EQ(s["timeScale"], 0.f);
        game.reset();
    }
}
