/*
 * Writes play in a window as a script the driver can replay. The constructor puts down the options
 * and the service settings the replay needs; after that, capture compares the engine's input with
 * what was last written and adds only what changed. Elapsed frames are not written one by one:
 * catchUp turns them into a frames line just before the next event, counting from lastFrame_.
 * finish closes the script with a state dump, after which nothing more is written.
 * keepStartingSave has to run before the store is opened and play changes the save.
 */
#include "app/Recorder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/GameMode.h"
#include "app/Options.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/services/games/GamesService.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace apex {
namespace {

// Longest `frames N` the driver takes in one line.
constexpr long kMaxFramesLine = 86400L * 1000;

// Shortest text that reads back as the same float.
std::string number(float v) {
    char buf[32];
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and reads
    // back as the same value.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// A value for a shell command line.
std::string shellWord(const std::string& s) {
    // Words made only of these characters pass as they are. An empty string does not, and comes
    // out as a pair of quotes so that the shell still sees an argument.
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=") ==
                          std::string::npos)
        return s;
    std::string q = "'";
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// These are the words the finger command takes as its ACTION, so the two must change together.
const char* touchAction(engine::Input::TouchEvent::Kind k) {
    switch (k) {
        case engine::Input::TouchEvent::Begin: return "down";
        case engine::Input::TouchEvent::Move: return "move";
        case engine::Input::TouchEvent::End: return "up";
        case engine::Input::TouchEvent::Cancel: return "cancel";
    }
    return "?";
}

// The same ranges as --width and --height take. A size outside them would make the replay's
// command line fail, so it is left out there.
bool widthFits(int w) { return w >= 320 && w <= 7680; }
bool heightFits(int h) { return h >= 240 && h <= 4320; }

}  // namespace

// Appends to the whole file name, so play.txt gives play.txt.start. The recording's header names
// the copy this way too.
std::filesystem::path Recorder::startingSaveOf(const std::filesystem::path& recording) {
    return recording.string() + ".start";
}

// Replaces any earlier copy with the save as it is now. Returns an empty string on success, else
// the reason.
std::string Recorder::keepStartingSave(const std::filesystem::path& dataDir, const std::filesystem::path& recording) {
    namespace fs = std::filesystem;
    const fs::path to = startingSaveOf(recording);
    std::error_code ec;
    fs::remove_all(to, ec);
    if (ec) return "cannot replace '" + to.string() + "': " + ec.message();
    fs::create_directories(to, ec);
    if (ec) return "cannot make '" + to.string() + "': " + ec.message();
    if (!fs::is_directory(dataDir, ec)) return "";  // a fresh save: the copy stays empty
    for (const fs::directory_entry& e : fs::directory_iterator(dataDir, ec)) {
        const std::string name = e.path().filename().string();
        // The recording and its copy may be kept in the data folder itself.
        if (name == "navmesh" || name == "save.lock" || fs::equivalent(e.path(), to, ec) ||
            fs::equivalent(e.path(), recording, ec))
            continue;
        // The skips above matter here: copying the folder into itself would not end well when the
        // recording lies in the data folder. Subfolders are copied with their contents.
        fs::copy(e.path(), to / name, fs::copy_options::recursive, ec);
        if (ec) return "cannot copy '" + e.path().string() + "': " + ec.message();
    }
    // If the folder could not be opened, the loop had no entries and ec still holds the reason.
    return ec ? "cannot read '" + dataDir.string() + "': " + ec.message() : "";
}

// Seed, frame rate and mode are written even at their defaults, so a replay does not depend on
// those. Free text goes through shellWord because the line is meant to be pasted into a shell.
std::string Recorder::replayOptions(const Options& o, const engine::Screen& screen) {
    std::string s = "--seed " + std::to_string(o.seed) + " --fps " + std::to_string(o.fps);
    if (widthFits(screen.width) && heightFits(screen.height))
        s += " --width " + std::to_string(screen.width) + " --height " + std::to_string(screen.height);
    // A negative clock means none was given; runProgram fills in the clock and the network state
    // before a recording starts.
    if (o.clock >= 0) s += " --clock " + std::to_string(o.clock);
    if (o.online) s += *o.online ? " --online" : " --offline";
    s += std::string(" --mode ") + gameModeChoice(o.mode);
    if (!o.scene.empty()) s += " --scene " + shellWord(o.scene);
    if (!o.levelsDir.empty()) s += " --levels-dir " + shellWord(o.levelsDir);
    if (o.debugKeys) s += " --debug-keys";
    if (!o.configHost.empty()) s += " --config-host " + shellWord(o.configHost);
    return s;
}

Recorder::Recorder(engine::Engine& engine, std::ostream& out, const Options& options) : engine_(engine), out_(out) {
    const engine::Screen& screen = engine.screen();
    // Stays "?" if the time cannot be converted.
    char when[32] = "?";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
    write(std::string("# Apex Tide: play in the window, recorded ") + when);
    write("# Replay it headless from a copy of the save it started from (THIS-FILE.start):");
    write("#   cp -r THIS-FILE.start COPY && apextide --headless --script THIS-FILE --data-dir COPY " +
          replayOptions(options, screen));
    write(std::string(kOptionsLine) + replayOptions(options, screen));
    // Remembers the size the options already state, so capture writes a screen line only once it
    // differs.
    if (widthFits(screen.width) && heightFits(screen.height)) width_ = screen.width, height_ = screen.height;
    // A headless run watches ads to their end unless told what the player does.
    if (auto* ads = engine::ads::LocalAdService::of(engine))
        write(std::string("ads player ") + engine::ads::playerActionName(ads->settings().player));
    // ...and accepts the game services' sign-in as "Player", where a window asks and uses the login name.
    if (auto* games = engine::games::GamesService::of(engine)) {
        using engine::games::SignInAnswer;
        const SignInAnswer a = games->signInAnswer;
        write(std::string("games answer ") + (a == SignInAnswer::Accept ? "accept" : a == SignInAnswer::Decline ? "decline" : "ask"));
        write("games player " + games->displayName);
    }
    // Frames run before this point are not counted in the script.
    lastFrame_ = engine.time().frameCount();
}

void Recorder::write(const std::string& line) {
    out_ << line << '\n';
}

// Brings the script up to the current frame, and must come before an event's line so that the
// replay has run as many frames when the event arrives. A long gap is split: 100000000 frames
// become lines of 86400000 and 13600000. No gap writes nothing.
void Recorder::catchUp() {
    for (long n = engine_.time().frameCount() - lastFrame_; n > 0; n -= kMaxFramesLine)
        write("frames " + std::to_string(std::min(n, kMaxFramesLine)));
    lastFrame_ = engine_.time().frameCount();
}

// Starts at the topmost object under the point and climbs to the nearest one with a Button;
// without one, the object hit gives its own name. Empty when nothing is hit or there is no UI
// system.
std::string Recorder::widgetAt(glm::vec2 point) const {
    auto* ui = engine::UiSystem::of(engine_);
    engine::GameObject* hit = ui ? ui->raycastTop(point) : nullptr;
    // The button a label or an icon belongs to says more than the label.
    for (engine::GameObject* o = hit; o; o = o->parent())
        if (o->getComponent<engine::Button>()) return o->name();
    return hit ? hit->name() : "";
}

// Collects this frame's lines first, so a frame without changes writes nothing and just lengthens
// the next frames line.
void Recorder::capture() {
    if (finished_) return;
    const engine::Input& in = engine_.input();
    std::vector<std::string> lines;
    const engine::Screen& screen = engine_.screen();
    if (screen.width != width_ || screen.height != height_) {
        width_ = screen.width;
        height_ = screen.height;
        lines.push_back("screen " + std::to_string(width_) + " " + std::to_string(height_));
    }
    // keys_ holds the last written state of each key, indexed by its engine::Key value, so a held
    // key gives one down and one up.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto k = static_cast<engine::Key>(i);
        if (in.keyFed(k) == keys_[i]) continue;
        keys_[i] = in.keyFed(k);
        lines.push_back(std::string("key ") + engine::keyName(k) + (keys_[i] ? " down" : " up"));
    }
    if (in.gamepadAxes() != pad_) {
        pad_ = in.gamepadAxes();
        lines.push_back("pad " + number(pad_.x) + " " + number(pad_.y));
    }
    // An amount for this frame rather than a held state, so it is written whenever it is not zero.
    if (in.scrollFed() != 0) lines.push_back("scroll " + number(in.scrollFed()));
    const auto& touches = in.touchesFed();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const auto& t = touches[i];
        // Moves in a row add up to the last one: the frame sees the same position and delta.
        if (t.kind == engine::Input::TouchEvent::Move && i + 1 < touches.size() &&
            touches[i + 1].kind == engine::Input::TouchEvent::Move && touches[i + 1].finger == t.finger)
            continue;
        std::string line = std::string("finger ") + touchAction(t.kind) + " " + std::to_string(t.finger) + " " +
                           number(t.p.x) + " " + number(t.p.y);
        // The widget's name follows as a script comment for the reader; the replay goes by the
        // coordinates.
        if (t.kind == engine::Input::TouchEvent::Begin)
            if (std::string w = widgetAt(t.p); !w.empty()) line += "  # " + w;
        lines.push_back(std::move(line));
    }
    if (lines.empty()) return;
    catchUp();
    for (auto& l : lines) write(l);
    out_.flush();  // a crash keeps what was played
}

// Writes the elapsed frames first, so the replay changes state at the same frame as the play did.
void Recorder::applicationPaused(bool paused) {
    if (finished_) return;
    catchUp();
    write(paused ? "app background" : "app foreground");
    out_.flush();
}

void Recorder::finish(const std::string& endState) {
    if (finished_) return;
    // Covers the frames after the last input, so the dump shows the state at the play's real end.
    catchUp();
    write("dump state");
    if (!endState.empty()) write(kEndStateLine + endState);
    out_.flush();
    // Turns later calls of capture, applicationPaused and finish into no-ops, which keeps the dump
    // at the end of the script.
    finished_ = true;
}

}  // namespace apex
