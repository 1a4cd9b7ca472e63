#pragma once
// Opens web and store links in the desktop's browser. Only http, https and
// market links are accepted (anything else is refused with an error line);
// the opener is started as a program with an argument vector, never through a
// shell, so a link cannot run a command. A market link has no handler on a
// desktop and goes to the store's web page instead.
//
// Every link is logged. Headless runs only log (launch off); the program
// turns launching on for a window.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class LinkOpener : public EngineSystem {
public:
    enum class Result { Opened, Logged, Refused, Failed };

    // Starts the opener with this argument vector; returns false when it could
    // not be started. Tests replace it.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    LinkOpener();
    static LinkOpener* of(Engine& e) { return e.system<LinkOpener>(); }

    bool launch = false;
    std::string program = "xdg-open";

    Result open(std::string_view url);
    void setLauncher(Launcher l) { launcher_ = std::move(l); }

    // An http, https or market link of printable characters, at most 2048 long.
    static bool acceptable(std::string_view url);
    // What the desktop opens for a link: market links become the store's web page.
    static std::string desktopLink(std::string_view url);

    // Every accepted link of the run, in order.
    const std::vector<std::string>& history() const { return history_; }

private:
    Launcher launcher_;
    std::vector<std::string> history_;
};

}  // namespace engine
