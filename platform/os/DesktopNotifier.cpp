/*
 * Passes a title and a body as arguments to a helper program and reports the outcome. The program
 * is looked for at the first notification made while launch is on, and the result is kept until
 * setLauncher() replaces the launcher.
 */
#include "platform/os/DesktopNotifier.h"

#include "platform/core/Log.h"
#include "platform/os/Spawn.h"

namespace engine {

DesktopNotifier::DesktopNotifier() : launcher_(spawnDetached), found_(onPath) {}

void DesktopNotifier::setLauncher(Launcher l, std::function<bool(std::string_view)> found) {
    launcher_ = std::move(l);
    if (found) found_ = std::move(found);
    available_ = -1;
}

std::string DesktopNotifier::clean(std::string_view text) {
    constexpr std::size_t kMost = 256;
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) c = ' ';
        // The limit counts bytes, but UTF-8 continuation bytes still pass, so a character already
        // begun is completed: a three-byte one starting after 255 bytes gives 258.
        if (out.size() >= kMost && (c & 0xC0) != 0x80) break;
        out += static_cast<char>(c);
    }
    return out;
}

DesktopNotifier::Result DesktopNotifier::notify(std::string_view title, std::string_view body) {
    if (!launch) return Result::Off;
    if (available_ < 0) {
        available_ = found_ && found_(program) ? 1 : 0;
        if (!available_) log::info("Desktop notifications: no " + program + " on this desktop; the game's banner only");
    }
    if (!available_) return Result::Unavailable;
    // "--" ends the options, so a text beginning with '-' stays a text.
    if (!launcher_ || !launcher_({program, "--app-name=" + appName, "--", clean(title), clean(body)})) {
        log::error("Desktop notification could not be sent: " + program + " did not start");
        return Result::Failed;
    }
    // Counts programs started; whether a notification was shown is not known here.
    ++sent_;
    return Result::Sent;
}

}  // namespace engine
