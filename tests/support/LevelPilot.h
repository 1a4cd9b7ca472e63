#pragma once
// A player who finishes any level with the stick and the keys alone. Every
// tenth of a second it reads where things are from `dump objects` (the
// shark, the camera's heading, the live targets, the mines) and answers with
// driver commands: "stick X Y" turning the follow camera towards the nearest
// target (hunters that are shooting first, what a live hunter guards last,
// a boat cut off on its way), Q/E to rise or dive underwater,
// Space to lunge at what is on the beach, and a swerve round a mine in the
// way. The commands it gave make a script the real program can replay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace testing_support {

struct PilotView {
    bool haveShark = false;
    glm::vec3 shark{0.f};
    float heading = 0;  // the follow camera's, degrees
    struct Target {
        std::string name;
        glm::vec3 at;
        bool shooting = false;  // a hunter that has started firing
        bool lunge = false;     // a person: worth a jump when on the sand
        bool hunter = false;
        bool bound = false;     // heading for `to` at `speed` (a boat on its way)
        glm::vec3 to{0.f};
        float speed = 0;
    };
    std::vector<Target> targets;
    std::vector<glm::vec3> mines;
};

inline glm::vec3 vecOf(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// What the pilot sees in one `dump objects` list.
inline PilotView readView(const nlohmann::json& objects) {
    PilotView v;
    for (const auto& o : objects) {
        const std::string tag = o["tag"];
        const glm::vec3 at = vecOf(o["position"]);
        const nlohmann::json state = o.value("state", nlohmann::json::object());
        auto field = [&](const char* behaviour, const char* name) {
            return state.contains(behaviour) ? state[behaviour].value(name, nlohmann::json()) : nlohmann::json();
        };
        if (tag == "Player") {
            v.haveShark = true;
            v.shark = at;
        } else if (tag == "MainCamera" && state.contains("MouseOrbitImproved")) {
            v.heading = field("MouseOrbitImproved", "x").get<float>();
        } else if (tag == "Bomb") {
            v.mines.push_back(at);
        } else if (tag == "Character") {
            if (field("HumanBehaviorHandler", "m_HumanState") != 5) v.targets.push_back({o["name"], at, false, true});
        } else if (tag == "Hunter" && state.contains("HunterBehavior")) {
            if (field("HunterBehavior", "m_HunterState") != "Die")
                v.targets.push_back({o["name"], at, field("HunterBehavior", "mb_CanShoot") == true, false, true});
        } else if (tag == "Boat") {
            if (field("BoatHandler", "mb_Rammed") != true) {
                PilotView::Target t{o["name"], at};
                if (state.contains("NavAgent") && state["NavAgent"].value("hasPath", false)) {
                    t.bound = true;
                    t.to = vecOf(state["NavAgent"]["destination"]);
                    t.speed = state["NavAgent"].value("speed", 0.f);
                }
                v.targets.push_back(t);
            }
        } else if (tag == "Scuba") {
            if (field("ScubaDiver", "m_ScubaState") != "Die") v.targets.push_back({o["name"], at});
        } else if (tag == "Star") {
            if (field("StarHandler", "mb_Taken") != true) v.targets.push_back({o["name"], at});
        } else if (tag == "Fish") {
            v.targets.push_back({o["name"], at});
        }
    }
    return v;
}

class LevelPilot {
public:
    explicit LevelPilot(bool surface, float shoreZ = 30) : surface_(surface), shoreZ_(shoreZ) {}

    // The commands for this tick (one tick is `frames 6`).
    std::vector<std::string> steer(const PilotView& v) {
        ++tick_;
        std::vector<std::string> out;
        const PilotView::Target* t = choose(v);
        if (!v.haveShark || !t) {
            if (holding_) out.push_back("stick release");
            holding_ = false;
            vertical(out, 0);
            return out;
        }
        // Lead what moves: aim where it will be when the shark gets there.
        glm::vec3 aim = t->at;
        auto seen = last_.find(t->name);
        if (t->bound) {
            // Cut it off: the first point of its way the shark reaches first, else where it is going.
            aim = t->to;
            const float way = glm::distance(t->at, t->to);
            for (float along = 0; along < way; along += 1.f) {
                const glm::vec3 p = t->at + (t->to - t->at) * (along / way);
                if (glm::distance(p, v.shark) / 4.f <= along / std::max(t->speed, 0.1f)) {
                    aim = p;
                    break;
                }
            }
        } else if (seen != last_.end() && t->name != "Fish") {
            const glm::vec3 velocity = (t->at - seen->second) * 10.f;  // per second, from the last tick
            const float eta = std::min(glm::distance(t->at, v.shark) / 4.f, 4.f);
            if (glm::length(velocity) < 8) aim += velocity * eta;
        }
        last_.clear();
        for (const auto& other : v.targets) last_[other.name] = other.at;
        // Sand is slow going: reach what is on the beach along the water's edge
        // and only then go up it. A hunter at the water's edge is met head on:
        // the less time in its range, the fewer shots.
        if (surface_ && !t->hunter && aim.z > shoreZ_ - 1 && std::abs(aim.x - v.shark.x) > 5) aim = {aim.x, 0, shoreZ_ - 5};
        const glm::vec3 to = aim - v.shark;
        float want = glm::degrees(std::atan2(to.x, to.z));
        const float flat = std::hypot(to.x, to.z);
        want += swerve(v, want, flat);
        const float error = wrap(want - v.heading);
        char line[64];
        // Close in, turn hard and ease off so the shark does not circle its prey.
        const bool close = flat < 8;
        // Up the sand the shark crawls and can hardly circle: it keeps pushing
        // and turns gently, ready to lunge.
        const bool onSand = surface_ && t->lunge && t->at.z > shoreZ_ + 1 && flat < 10;
        const float x = std::clamp(error / (close && !onSand ? 8.f : 20.f), -1.f, 1.f);
        const float y = onSand || std::abs(error) < (close ? 20 : 45) ? 1.f : (close ? 0.2f : 0.6f);
        std::snprintf(line, sizeof line, "stick %.2f %.2f", x, y);
        out.push_back(line);
        holding_ = true;
        if (surface_) {
            // What is on the sand is reached with a lunge from the shallows.
            if (t->lunge && t->at.z > shoreZ_ + 1 && flat < 10 && std::abs(error) < 30 && tick_ - lastJump_ > 21) {
                out.push_back("key Space tap");
                lastJump_ = tick_;
            }
        } else {
            vertical(out, to.y > 0.6f ? 1 : to.y < -0.6f ? -1 : 0);
        }
        return out;
    }

private:
    static float wrap(float a) {
        while (a > 180) a -= 360;
        while (a < -180) a += 360;
        return a;
    }

    // Hunters already shooting come first; otherwise the nearest. A target
    // chased for long without getting closer is left for a while.
    const PilotView::Target* choose(const PilotView& v) {
        const PilotView::Target* best = nullptr;
        float bestCost = 1e9f;
        for (const auto& t : v.targets) {
            auto skip = shunned_.find(t.name);
            if (skip != shunned_.end() && skip->second > tick_) continue;
            float d = glm::distance(t.at, v.shark);
            if (surface_ && t.at.z > shoreZ_) d += (t.at.z - shoreZ_) * 2;  // sand is slow going
            // Whatever a hunter guards waits until the hunter is eaten.
            if (!t.hunter)
                for (const auto& h : v.targets)
                    if (h.hunter && glm::distance(h.at, t.at) < 14) d += 25;
            const float cost = t.shooting ? d * 0.25f : d;
            if (cost < bestCost) bestCost = cost, best = &t;
        }
        if (!best) {
            shunned_.clear();
            return v.targets.empty() ? nullptr : &v.targets.front();
        }
        const float d = glm::distance(best->at, v.shark);
        if (best->name != chased_) {
            chased_ = best->name;
            closest_ = d;
            since_ = tick_;
        } else if (d < closest_ - 0.5f) {
            closest_ = d;
            since_ = tick_;
        } else if (tick_ - since_ > 80) {
            shunned_[chased_] = tick_ + 60;
            chased_.clear();
        }
        return best;
    }

    // Degrees to turn away from the nearest mine between the shark and its target.
    float swerve(const PilotView& v, float want, float flat) const {
        float best = 0, nearest = 1e9f;
        for (const glm::vec3& m : v.mines) {
            const glm::vec3 to = m - v.shark;
            const float d = std::hypot(to.x, to.z);
            if (d > flat + 1 || d > 9 || d >= nearest) continue;
            if (!surface_ && std::abs(to.y) > 3) continue;
            const float off = wrap(glm::degrees(std::atan2(to.x, to.z)) - want);
            if (std::abs(off) > 40) continue;
            nearest = d;
            best = (off > 0 ? -1.f : 1.f) * (55 - std::abs(off));
        }
        return best;
    }

    // -1 dive, 0 level, 1 rise: the height keys held while needed.
    void vertical(std::vector<std::string>& out, int want) {
        if (want == vertical_) return;
        if (vertical_ == 1) out.push_back("key Q up");
        if (vertical_ == -1) out.push_back("key E up");
        if (want == 1) out.push_back("key Q down");
        if (want == -1) out.push_back("key E down");
        vertical_ = want;
    }

    bool surface_;
    float shoreZ_;
    long tick_ = 0, lastJump_ = -100, since_ = 0;
    bool holding_ = false;
    int vertical_ = 0;
    std::string chased_;
    float closest_ = 0;
    std::map<std::string, long> shunned_;
    std::map<std::string, glm::vec3> last_;
};

}  // namespace testing_support
