// The driver's own commands: time, input, the store, dumps, scenes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "app/Commands.h"
#include "app/Driver.h"
#include "app/GameMode.h"
#include "content/GamePlayScene.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

// Longer runs are a script's mistake (1e20 s once wrapped the frame count).
constexpr double kMaxWaitSeconds = 86400;
// 86,400,000 frames, which is what the longest wait comes to at 1000 frames a second.
constexpr std::int64_t kMaxFrames = 86400LL * 1000;

// The flush lets a program that reads the output through a pipe see the line at once, not when the
// buffer fills.
void printLine(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Hooks return an empty string on success. A reason logged here does not go through Driver::fail,
// so it leaves the exit code alone.
void report(const std::string& failure) {
    if (!failure.empty()) engine::log::error(failure);
}

// A named-widget or contact hook: missing in this build, or failing in this
// scene, is a log line and the script goes on.
CommandHandler named(const char* command, std::function<std::string(const std::string&)> DriverHooks::*hook) {
    // The hook is kept as a pointer to a member and looked up at each call, because these handlers
    // are built during static initialisation, before there is a driver with hooks. `command` is
    // stored as a bare pointer, so it must be a string literal or live as long as the handler.
    return [command, hook](CommandCall& c) -> std::string {
        auto& fn = c.hooks().*hook;
        if (!fn) engine::log::error(std::string(command) + " " + c.text(0) + ": there are no interface widgets in this build");
        else report(fn(c.text(0)));
        return "";
    };
}

// The result is null when no store is open. The three store commands that write then refuse the
// line, which ends the script with exit code 2.
engine::KeyValueStore* storeOf(CommandCall& c) { return c.engine().store(); }

// These rows are built during static initialisation, and gameModeChoices() is called at that time,
// so it must not depend on anything set up later. Arguments arrive checked for kind and range;
// handlers test just what a row cannot express, such as whether a key, scene or store exists.
const CommandRows coreRows{{
    {"wait", {Arg::number("SECONDS", 0, kMaxWaitSeconds)}, "run the game for that long (a frame is 1/fps s)",
     [](CommandCall& c) {
         // Seconds are rounded to the nearest whole frame: at 60 fps, 0.1 s gives 6 frames, 0.01 s
         // gives 1, and 0.005 s gives none.
         c.driver().frames(std::llround(c.number(0) * c.driver().fps()));
         return std::string();
     }},
    {"frames", {Arg::integer("N", 0, kMaxFrames)}, "run the game for N frames",
     [](CommandCall& c) {
         c.driver().frames(c.integer(0));
         return std::string();
     }},
    {"key", {Arg::word("NAME"), Arg::choice("ACTION", {"down", "up", "tap"})},
     "a key (Space, Escape/Back, T, H, P, arrows, W A S D, Return, Tab, M, R, Q, E, F11, F3, F4)",
     [](CommandCall& c) -> std::string {
         engine::Key k;
         // A wrong key name is the script's own mistake, so it is returned as a refusal and not
         // logged. `k` has no value in that case.
         if (!engine::keyFromName(c.text(0), k)) return "unknown key " + shownValue(c.text(0));
         auto& in = c.engine().input();
         const std::string& action = c.text(1);
         // Any word other than "down" and "up" must be "tap", since the row allows no fourth one.
         if (action == "down") in.setKey(k, true);
         else if (action == "up") in.setKey(k, false);
         else in.tapKey(k);
         return "";
     }},
    {"axis", {Arg::choice("AXIS", {"Horizontal", "Vertical"}), Arg::number("VALUE", -1, 1)},
     "hold an input axis at VALUE until changed",
     [](CommandCall& c) {
         c.engine().input().setAxisOverride(c.text(0), static_cast<float>(c.number(1)));
         return std::string();
     }},
    {"click", {Arg::text("NAME")}, "a click on the named interface element", named("click", &DriverHooks::click)},
    {"press", {Arg::text("NAME")}, "the pointer goes down on the named element", named("press", &DriverHooks::press)},
    {"release", {Arg::text("NAME")}, "the pointer comes up on the named element", named("release", &DriverHooks::release)},
    {"touch", {Arg::text("NAME|#TAG")}, "the player's shark touches that object as a physics contact would",
     named("touch", &DriverHooks::touch)},
    {"stick", {Arg::number("X", -1, 1), Arg::number("Y", -1, 1)}, "hold the on-screen stick at X, Y",
     [](CommandCall& c) {
         // Calling an empty std::function would throw, so the hook is tested first.
         if (!c.hooks().stick) engine::log::error("stick: there is no on-screen stick in this build");
         else report(c.hooks().stick(static_cast<float>(c.number(0)), static_cast<float>(c.number(1))));
         return std::string();
     }},
    {"stick release", {}, "let go of the on-screen stick",
     [](CommandCall& c) {
         if (!c.hooks().stickRelease) engine::log::error("stick release: there is no on-screen stick in this build");
         else report(c.hooks().stickRelease());
         return std::string();
     }},
    {"store set-int", {Arg::word("KEY"), Arg::integer("N", INT32_MIN, INT32_MAX)}, "store a 32-bit integer",
     [](CommandCall& c) -> std::string {
         engine::KeyValueStore* s = storeOf(c);
         if (!s) return "no store is open";
         // The row's limits are those of a 32-bit integer, so the cast loses nothing.
         s->setInt(c.text(0), static_cast<int>(c.integer(1)));
         return "";
     }},
    {"store set-str", {Arg::word("KEY"), Arg::text("TEXT", true)}, "store a text (the rest of the line)",
     [](CommandCall& c) -> std::string {
         engine::KeyValueStore* s = storeOf(c);
         if (!s) return "no store is open";
         // This text may be empty: "store set-str KEY" with nothing after the key stores an empty
         // string.
         s->setString(c.text(0), c.text(1));
         return "";
     }},
    {"store delete", {Arg::word("KEY")}, "remove a stored key",
     [](CommandCall& c) -> std::string {
         engine::KeyValueStore* s = storeOf(c);
         if (!s) return "no store is open";
         s->deleteKey(c.text(0));
         return "";
     }},
    {"dump state", {}, "print one line: state {...} (scene, time, every component's fields)",
     [](CommandCall& c) {
         printLine("state " + c.driver().stateJson());
         return std::string();
     }},
    {"dump store", {}, "print one line: store {...} (every saved key)",
     [](CommandCall& c) {
         printLine("store " + c.driver().storeJson());
         return std::string();
     }},
    {"dump objects", {}, "print one line: objects [...] (tagged objects with positions)",
     [](CommandCall& c) {
         if (!c.hooks().dumpObjects) engine::log::error("dump objects: not available in this build");
         else printLine("objects " + c.hooks().dumpObjects());
         return std::string();
     }},
    {"scene", {Arg::text("NAME")}, "load that scene (at time scale 1)",
     [](CommandCall& c) -> std::string {
         const std::string& name = c.text(0);
         // The name is checked before the time scale is touched, so a misspelt scene leaves the
         // running one as it was.
         if (!c.engine().hasScene(name)) return "unknown scene " + shownValue(name);
         // A scene left from the pause page would otherwise start frozen.
         c.engine().time().setTimeScale(1);
         c.engine().loadScene(name);
         // A frame is run before the next script line is read, so the commands that follow do not
         // act on an engine that has had no frame since the load was asked for.
         c.driver().frames(1);
         return "";
     }},
    {"mode", {Arg::choice("NAME", gameModeChoices())},
     "the game mode of the next level (as the menu sets it); multiplayer starts a match at once",
     [](CommandCall& c) {
         // The mode is a static variable and holds until something sets it again. The other modes
         // stop at this assignment; multiplayer goes on to load the match scene, if the engine has
         // it, with the same steps as the `scene` command.
         StaticVariables::m_GameMode = gameModeFromChoice(c.text(0));
         const std::string match(kSurfaceScene);
         if (StaticVariables::m_GameMode == e_GameMode::Multiplayer && c.engine().hasScene(match)) {
             c.engine().time().setTimeScale(1);
             c.engine().loadScene(match);
             c.driver().frames(1);
         }
         return std::string();
     }},
    {"net", {Arg::choice("STATE", {"online", "offline"})}, "what the reachability check reports",
     [](CommandCall& c) {
         // The row allows two words, so anything that is not "online" means offline.
         c.engine().setOnline(c.text(0) == "online");
         return std::string();
     }},
    {"app", {Arg::choice("STATE", {"background", "foreground"})},
     "the application goes to the background (as a phone's home key or a minimised window) or comes back",
     [](CommandCall& c) {
         c.engine().setApplicationPaused(c.text(0) == "background");
         return std::string();
     }},
    {"screenshot", {Arg::text("FILE")}, "write a PNG of the current frame",
     [](CommandCall& c) {
         // A picture asked for and not written fails the run.
         std::string failure = c.hooks().screenshot ? c.hooks().screenshot(c.text(0)) : std::string(kNotDrawnHeadless);
         // Driver::fail is used here instead of report: the script goes on, but run returns 1 at
         // its end. An absent hook takes the same path, with kNotDrawnHeadless as the reason.
         if (!failure.empty()) c.driver().fail(failure);
         return std::string();
     }},
    {"quit", {}, "end the script here",
     [](CommandCall& c) {
         // This just sets a flag, which run tests before it reads the next line. Failures counted
         // earlier still make the exit code 1.
         c.driver().requestQuit();
         return std::string();
     }},
}};

}  // namespace
}  // namespace apex
