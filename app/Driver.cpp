#include "app/Driver.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

bool parseLong(const std::string& s, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0' && !s.empty() && errno == 0;
}

// Everything after the first `skip` words, spacing kept.
std::string rest(const std::string& line, int skip) {
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

// '#' starts a comment at the start of a line or when a blank follows it;
// "#Character" is an argument (touch #TAG).
std::string stripComment(const std::string& raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '#') continue;
        const bool lineStart = raw.find_first_not_of(" \t") == i;
        const bool blankAfter = i + 1 == raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t' || raw[i + 1] == '\r';
        if (lineStart || blankAfter) return raw.substr(0, i);
    }
    return raw;
}

void printLine(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void report(const std::string& failure) {
    if (!failure.empty()) engine::log::error(failure);
}

}  // namespace

Driver::Driver(engine::Engine& engine, int fps, DriverHooks hooks) : engine_(engine), fps_(fps), hooks_(std::move(hooks)) {}

void Driver::frames(long n) {
    const float dt = 1.f / static_cast<float>(fps_);
    for (long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.runFrame(dt);
}

int Driver::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (!quit_ && !engine_.quitRequested() && std::getline(script, line)) {
        ++number;
        std::string error;
        if (!execute(line, error)) {
            std::fprintf(stderr, "script:%d: %s\n", number, error.c_str());
            return 2;
        }
    }
    return 0;
}

bool Driver::execute(const std::string& raw, std::string& error) {
    std::string line = stripComment(raw);
    auto w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n, const char* usage) {
        if (w.size() != n) {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };

    if (cmd == "wait") {
        float s;
        if (!need(2, "wait SECONDS")) return false;
        if (!parseFloat(w[1], s) || s < 0) return error = "wait needs a number of seconds >= 0, not '" + w[1] + "'", false;
        frames(std::lround(static_cast<double>(s) * fps_));
        return true;
    }
    if (cmd == "frames") {
        long n;
        if (!need(2, "frames N")) return false;
        if (!parseLong(w[1], n) || n < 0) return error = "frames needs a whole number >= 0, not '" + w[1] + "'", false;
        frames(n);
        return true;
    }
    if (cmd == "key") {
        if (!need(3, "key NAME down|up|tap")) return false;
        engine::Key k;
        if (!engine::keyFromName(w[1], k)) return error = "unknown key '" + w[1] + "'", false;
        auto& in = engine_.input();
        if (w[2] == "down") in.setKey(k, true);
        else if (w[2] == "up") in.setKey(k, false);
        else if (w[2] == "tap") in.tapKey(k);
        else return error = "key action must be down, up or tap, not '" + w[2] + "'", false;
        return true;
    }
    if (cmd == "axis") {
        float v;
        if (!need(3, "axis Horizontal|Vertical VALUE")) return false;
        if (w[1] != "Horizontal" && w[1] != "Vertical") return error = "unknown axis '" + w[1] + "'", false;
        if (!parseFloat(w[2], v) || v < -1 || v > 1) return error = "axis value must be -1..1, not '" + w[2] + "'", false;
        engine_.input().setAxisOverride(w[1], v);
        return true;
    }
    if (cmd == "click" || cmd == "press" || cmd == "release" || cmd == "touch") {
        if (w.size() < 2) return error = "usage: " + cmd + " NAME", false;
        std::string name = rest(line, 1);
        auto& hook = cmd == "click" ? hooks_.click : cmd == "press" ? hooks_.press : cmd == "release" ? hooks_.release : hooks_.touch;
        if (!hook) engine::log::error(cmd + " " + name + ": there are no interface widgets in this build");
        else report(hook(name));
        return true;
    }
    if (cmd == "stick") {
        if (w.size() == 2 && w[1] == "release") {
            if (!hooks_.stickRelease) engine::log::error("stick release: there is no on-screen stick in this build");
            else report(hooks_.stickRelease());
            return true;
        }
        float x, y;
        if (!need(3, "stick X Y | stick release")) return false;
        if (!parseFloat(w[1], x) || !parseFloat(w[2], y)) return error = "stick needs two numbers", false;
        if (!hooks_.stick) engine::log::error("stick: there is no on-screen stick in this build");
        else report(hooks_.stick(x, y));
        return true;
    }
    if (cmd == "store") {
        engine::KeyValueStore* store = engine_.store();
        if (w.size() < 3) return error = "usage: store set-int KEY N | store set-str KEY TEXT | store delete KEY", false;
        if (!store) return error = "no store is open", false;
        if (w[1] == "set-int") {
            long n;
            if (!need(4, "store set-int KEY N")) return false;
            if (!parseLong(w[3], n) || n < INT32_MIN || n > INT32_MAX)
                return error = "store set-int needs a 32-bit integer, not '" + w[3] + "'", false;
            store->setInt(w[2], static_cast<int>(n));
        } else if (w[1] == "set-str") {
            store->setString(w[2], rest(line, 3));
        } else if (w[1] == "delete") {
            if (!need(3, "store delete KEY")) return false;
            store->deleteKey(w[2]);
        } else {
            return error = "unknown store command '" + w[1] + "'", false;
        }
        return true;
    }
    if (cmd == "dump") {
        if (!need(2, "dump state|store|objects")) return false;
        if (w[1] == "state") printLine("state " + stateJson());
        else if (w[1] == "store") printLine("store " + storeJson());
        else if (w[1] == "objects") {
            if (!hooks_.dumpObjects) engine::log::error("dump objects: not available in this build");
            else printLine("objects " + hooks_.dumpObjects());
        } else return error = "unknown dump '" + w[1] + "'", false;
        return true;
    }
    if (cmd == "scene") {
        if (w.size() < 2) return error = "usage: scene NAME", false;
        std::string name = rest(line, 1);
        if (!engine_.hasScene(name)) return error = "unknown scene '" + name + "'", false;
        engine_.loadScene(name);
        frames(1);
        return true;
    }
    if (cmd == "net") {
        if (!need(2, "net online|offline")) return false;
        if (w[1] == "online") engine_.setOnline(true);
        else if (w[1] == "offline") engine_.setOnline(false);
        else return error = "net must be online or offline, not '" + w[1] + "'", false;
        return true;
    }
    if (cmd == "screenshot") {
        if (w.size() < 2) return error = "usage: screenshot FILE", false;
        if (!hooks_.screenshot) engine::log::error("screenshot: nothing is drawn in this run (use SDL_VIDEODRIVER=offscreen without --no-draw)");
        else report(hooks_.screenshot(rest(line, 1)));
        return true;
    }
    if (cmd == "quit") {
        if (!need(1, "quit")) return false;
        quit_ = true;
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

std::string Driver::stateJson() const {
    nlohmann::json j;
    j["scene"] = engine_.sceneName();
    j["frame"] = engine_.time().frameCount();
    j["time"] = engine_.time().time();
    j["timeScale"] = engine_.time().timeScale();
    for (auto& [name, provider] : engine_.globalState()) {
        nlohmann::json fields = nlohmann::json::object();
        engine::StateWriter writer(fields);
        provider(writer);
        j[name] = std::move(fields);
    }
    for (auto& o : engine_.objects()) {
        if (o->removed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            const char* name = c->stateName();
            if (!name || c->removed()) continue;
            std::string key = name;
            for (int n = 2; j.contains(key); ++n) key = std::string(name) + "#" + std::to_string(n);
            nlohmann::json fields = nlohmann::json::object();
            engine::StateWriter writer(fields);
            c->writeState(writer);
            j[key] = std::move(fields);
        }
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Driver::storeJson() const {
    nlohmann::json j = nlohmann::json::object();
    if (engine::KeyValueStore* store = engine_.store())
        for (auto& [key, value] : store->all()) std::visit([&](auto& v) { j[key] = v; }, value);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace apex
