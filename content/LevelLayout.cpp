#include "content/LevelLayout.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace apex {
namespace {

constexpr std::string_view kSurfaceLayouts =
#include "content/levels/GamePlay_Surface.levels"
    ;
constexpr std::string_view kUnderWaterLayouts =
#include "content/levels/GamePlay_UnderWater.levels"
    ;

using nlohmann::json;

const char* const kDefaultTemplates[kLayoutGroups] = {"Char_Male_1", "Hunter", "ScubaDiver", "Boat_1", "Star"};

struct Reader {
    std::string_view source;
    void bad(const std::string& where, const std::string& what) const {
        engine::log::error("level layouts " + std::string(source) + ": " + where + ": " + what + "; left out");
    }
};

bool readVec3(const json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return true;
}

bool peopleStateFrom(const std::string& s, e_PeopleBehaviorState& out) {
    static const std::pair<const char*, e_PeopleBehaviorState> names[] = {
        {"SwimIdle", e_PeopleBehaviorState::SwimIdle}, {"Swim", e_PeopleBehaviorState::Swim},
        {"Idle", e_PeopleBehaviorState::Idle},         {"Walk", e_PeopleBehaviorState::Walk},
        {"Run", e_PeopleBehaviorState::Run},           {"Dead", e_PeopleBehaviorState::Dead}};
    for (auto& [name, value] : names)
        if (s == name) return out = value, true;
    return false;
}

bool readTarget(const json& j, const char* fallbackTemplate, PlacedTarget& out) {
    out.templateName = fallbackTemplate;
    if (j.is_array()) return readVec3(j, out.position);
    if (!j.is_object() || !j.contains("position") || !readVec3(j["position"], out.position)) return false;
    if (j.contains("template")) {
        if (!j["template"].is_string() || j["template"].get<std::string>().empty()) return false;
        out.templateName = j["template"].get<std::string>();
    }
    if (j.contains("rotation") && !readVec3(j["rotation"], out.rotation)) return false;
    if (j.contains("state")) {
        e_PeopleBehaviorState state;
        if (!j["state"].is_string() || !peopleStateFrom(j["state"].get<std::string>(), state)) return false;
        out.state = static_cast<int>(state);
    }
    return true;
}

bool objectTypeFrom(const std::string& s, e_ObjectType& out) {
    static const std::pair<const char*, e_ObjectType> names[] = {{"Hunters", e_ObjectType::Hunters},
                                                                 {"Peoples", e_ObjectType::Peoples},
                                                                 {"Boats", e_ObjectType::Boats},
                                                                 {"Stars", e_ObjectType::Stars},
                                                                 {"Scuba", e_ObjectType::Scuba}};
    for (auto& [name, value] : names)
        if (s == name) return out = value, true;
    return false;
}

int groupFrom(const std::string& s) {
    for (int g = 0; g < kLayoutGroups; ++g)
        if (s == layoutGroupKey(static_cast<LayoutGroup>(g))) return g;
    return -1;
}

bool readSpawner(const json& j, SpawnerLayout& out, std::string& why) {
    if (!j.is_object()) return why = "not an object", false;
    if (!j.contains("kind") || !j["kind"].is_string() || !objectTypeFrom(j["kind"].get<std::string>(), out.kind))
        return why = "no known kind", false;
    if (!j.contains("position") || !readVec3(j["position"], out.position)) return why = "no position", false;
    if (j.contains("rotation") && !readVec3(j["rotation"], out.rotation)) return why = "a bad rotation", false;
    if (j.contains("state") &&
        (!j["state"].is_string() || !peopleStateFrom(j["state"].get<std::string>(), out.state)))
        return why = "an unknown person state", false;
    if (j.contains("group")) {
        out.group = j["group"].is_string() ? groupFrom(j["group"].get<std::string>()) : -1;
        if (out.group < 0) return why = "an unknown group", false;
    }
    return true;
}

}  // namespace

const char* layoutGroupKey(LayoutGroup g) {
    switch (g) {
        case LayoutGroup::People: return "people";
        case LayoutGroup::Hunters: return "hunters";
        case LayoutGroup::Scuba: return "scuba";
        case LayoutGroup::Boats: return "boats";
        case LayoutGroup::Stars: return "stars";
    }
    return "unknown";
}

std::string_view builtInLayouts(e_GamePlay play) {
    return play == e_GamePlay::UnderWater ? kUnderWaterLayouts : kSurfaceLayouts;
}

std::vector<LevelLayout> parseLevelLayouts(std::string_view text, std::string_view source) {
    Reader r{source};
    std::vector<LevelLayout> out;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        engine::log::error("level layouts " + std::string(source) + " are not valid JSON: no levels");
        return out;
    }
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        engine::log::error("level layouts " + std::string(source) + " have no \"levels\" list: no levels");
        return out;
    }
    std::set<int> seen;
    int index = 0;
    for (const json& lj : doc["levels"]) {
        const std::string where = "entry " + std::to_string(++index);
        if (!lj.is_object() || !lj.contains("level") || !lj["level"].is_number_integer()) {
            r.bad(where, "no level number");
            continue;
        }
        LevelLayout L;
        L.level = lj["level"].get<int>();
        const std::string at = "level " + std::to_string(L.level);
        if (L.level < 1 || L.level > StaticVariables::mi_TotalLevelsC) {
            r.bad(at, "the level number is outside 1.." + std::to_string(StaticVariables::mi_TotalLevelsC));
            continue;
        }
        if (!seen.insert(L.level).second) {
            r.bad(at, "the level is given twice");
            continue;
        }
        if (lj.contains("time")) {
            if (lj["time"].is_number() && lj["time"].get<float>() > 0)
                L.time = lj["time"].get<float>();
            else
                r.bad(at + " time", "not a positive number of seconds (the default stays)");
        }
        if (lj.contains("fish")) {
            if (lj["fish"].is_number_integer() && lj["fish"].get<int>() >= 0)
                L.fish = lj["fish"].get<int>();
            else
                r.bad(at + " fish", "not a count (0 stays)");
        }
        if (lj.contains("start")) {
            const json& s = lj["start"];
            if (!s.is_object() || !s.contains("position") || !readVec3(s["position"], L.startPosition) ||
                (s.contains("rotation") && !readVec3(s["rotation"], L.startRotation)))
                r.bad(at + " start", "needs a position (and may have a rotation) of three numbers");
        } else {
            r.bad(at, "no start point (the origin stays)");
        }
        for (int g = 0; g < kLayoutGroups; ++g) {
            const char* key = layoutGroupKey(static_cast<LayoutGroup>(g));
            if (!lj.contains(key)) continue;
            if (!lj[key].is_array()) {
                r.bad(at + " " + key, "not a list");
                continue;
            }
            L.hasGroup[static_cast<std::size_t>(g)] = true;
            int n = 0;
            for (const json& tj : lj[key]) {
                ++n;
                PlacedTarget t;
                if (readTarget(tj, kDefaultTemplates[g], t))
                    L.groups[static_cast<std::size_t>(g)].push_back(std::move(t));
                else
                    r.bad(at + " " + key + " " + std::to_string(n), "needs a position of three numbers");
            }
        }
        if (lj.contains("spawners")) {
            if (!lj["spawners"].is_array()) {
                r.bad(at + " spawners", "not a list");
            } else {
                int n = 0;
                for (const json& sj : lj["spawners"]) {
                    ++n;
                    SpawnerLayout s;
                    std::string why;
                    if (!readSpawner(sj, s, why)) {
                        r.bad(at + " spawner " + std::to_string(n), "has " + why);
                        continue;
                    }
                    if (s.group >= 0) L.hasGroup[static_cast<std::size_t>(s.group)] = true;
                    L.spawners.push_back(s);
                }
            }
        }
        out.push_back(std::move(L));
    }
    return out;
}

}  // namespace apex
