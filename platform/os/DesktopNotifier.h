#pragma once
// Hands a notification to the desktop's notification service (notify-send),
// when the desktop has one. Started as a program with an argument vector,
// never through a shell; the texts lose control characters and are capped.
// Off unless the program turns it on for a window: headless runs and tests
// send nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class DesktopNotifier : public EngineSystem {
public:
    enum class Result { Sent, Off, Unavailable, Failed };
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    DesktopNotifier();
    static DesktopNotifier* of(Engine& e) { return e.system<DesktopNotifier>(); }

    bool launch = false;
    std::string program = "notify-send";
    std::string appName = "Apex Tide";

    Result notify(std::string_view title, std::string_view body);
    // Tests replace how the program is found and started.
    void setLauncher(Launcher l, std::function<bool(std::string_view)> found = nullptr);

    // Printable text of at most 256 characters (cut at a whole UTF-8 character).
    static std::string clean(std::string_view text);
    int sent() const { return sent_; }

private:
    Launcher launcher_;
    std::function<bool(std::string_view)> found_;
    int available_ = -1;  // -1 not looked for yet
    int sent_ = 0;
};

}  // namespace engine
