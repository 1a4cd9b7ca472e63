#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace apex {

const char* usageText() {
    return "usage: apextide [options]\n"
           "  --headless            run without a window (SDL_VIDEODRIVER=offscreen draws off screen)\n"
           "  --script FILE         play the automation script FILE ('-' reads standard input)\n"
           "  --seed N              seed of the random source (default 1)\n"
           "  --data-dir DIR        keep the saved game in DIR\n"
           "  --fps N               frames per second of game time in headless runs (default 60)\n"
           "  --scene NAME          the scene to start in\n"
           "  --online, --offline   what the reachability check reports\n"
           "  --debug-keys          let the developer keys (T, H, P) act\n"
           "  --screenshot FILE     write a PNG after --at SECONDS of game time, then quit\n"
           "  --at SECONDS          when to take the --screenshot (default 0)\n"
           "  --help                this text\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--online") o.online = true;
        else if (a == "--offline") o.online = false;
        else if (a == "--debug-keys") o.debugKeys = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--script") {
            const char* v = value("a file name or -");
            if (!v) return false;
            o.script = v;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--seed") {
            const char* v = value("a whole number");
            if (!v) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(v, &end, 10);
            if (!*v || *end || errno || *v == '-') {
                error = std::string("--seed needs a whole number, not '") + v + "'";
                return false;
            }
            o.seed = n;
        } else if (a == "--fps") {
            const char* v = value("a whole number from 1 to 1000");
            if (!v) return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (!*v || *end || n < 1 || n > 1000) {
                error = std::string("--fps needs a whole number from 1 to 1000, not '") + v + "'";
                return false;
            }
            o.fps = static_cast<int>(n);
        } else if (a == "--at") {
            const char* v = value("a number of seconds");
            if (!v) return false;
            char* end = nullptr;
            float s = std::strtof(v, &end);
            if (!*v || *end || !std::isfinite(s) || s < 0) {
                error = std::string("--at needs a number of seconds >= 0, not '") + v + "'";
                return false;
            }
            o.at = s;
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace apex
