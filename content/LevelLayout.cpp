/*
 * Turns the JSON text of the gameplay scenes into LevelLayout records and keeps them in a
 * LevelCatalog. LevelCatalog::load reads one file per scene and hands its text to
 * parseLevelLayouts, which walks the "levels" list and passes spawners, hazards and the look to
 * the read helpers above it. The small helpers answer false for a part they cannot use, the caller
 * logs that, and reading goes on, so a bad part does not cost the rest of the document. find and
 * pick then return pointers into the catalog's own lists.
 */
#include "content/LevelLayout.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "content/GamePlayScene.h"
#include "content/TargetTemplates.h"
#include "platform/core/Log.h"

namespace apex {
namespace {

using nlohmann::json;

// Keeps the document's name for the log lines. bad() logs and changes nothing else, so the caller
// itself has to skip the part it reports.
struct Reader {
    std::string_view source;
    void bad(const std::string& where, const std::string& what) const {
        engine::log::error("level layouts " + std::string(source) + ": " + where + ": " + what + "; left out");
    }
};

// Numbers are stored as they are checked, so `out` may be partly overwritten when this returns
// false: [1, 2, "x"] has already set x and y.
bool readVec3(const json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return true;
}

// The match is exact, including case, and `out` keeps its value when the name is unknown.
bool peopleStateFrom(const std::string& s, e_PeopleBehaviorState& out) {
    static const std::pair<const char*, e_PeopleBehaviorState> names[] = {
        {"SwimIdle", e_PeopleBehaviorState::SwimIdle}, {"Swim", e_PeopleBehaviorState::Swim},
        {"Idle", e_PeopleBehaviorState::Idle},         {"Walk", e_PeopleBehaviorState::Walk},
        {"Run", e_PeopleBehaviorState::Run},           {"Dead", e_PeopleBehaviorState::Dead}};
    for (auto& [name, value] : names)
        if (s == name) return out = value, true;
    return false;
}

// Takes either a bare [x, y, z] or an object with a position and optional template, rotation,
// state and range. Optional keys that are absent leave the field as it was. After false, `out` may
// be half filled and has to be dropped, as the callers here do.
bool readTarget(const json& j, const char* fallbackTemplate, PlacedTarget& out) {
    out.templateName = fallbackTemplate;
    if (j.is_array()) return readVec3(j, out.position);
    // The key is tested with contains first because operator[] on a const json must not be given a
    // missing key; the other readers follow the same order.
    if (!j.is_object() || !j.contains("position") || !readVec3(j["position"], out.position)) return false;
    if (j.contains("template")) {
        if (!j["template"].is_string() || j["template"].get<std::string>().empty()) return false;
        out.templateName = j["template"].get<std::string>();
    }
    if (j.contains("rotation") && !readVec3(j["rotation"], out.rotation)) return false;
    if (j.contains("state")) {
        e_PeopleBehaviorState state;
        if (!j["state"].is_string() || !peopleStateFrom(j["state"].get<std::string>(), state)) return false;
        // The state is kept as a plain int here, while a spawner keeps the enum itself.
        out.state = static_cast<int>(state);
    }
    if (j.contains("range")) {
        if (!j["range"].is_number() || !(j["range"].get<float>() > 0)) return false;
        out.range = j["range"].get<float>();
    }
    return true;
}

// A school needs a position; way-points that are missing leave it where it
// is (said here), bad ones leave the school out.
bool readSchool(const json& j, SchoolLayout& out, std::string& why) {
    // The comma expression stores the reason in `why` and then yields false, so the caller can log
    // it beside the entry's number. The spawner and prop readers answer the same way.
    if (!j.is_object() || !j.contains("position") || !readVec3(j["position"], out.position))
        return why = "needs a position of three numbers", false;
    if (j.contains("points")) {
        if (!j["points"].is_array()) return why = "has points that are not a list", false;
        for (const json& p : j["points"]) {
            // A point goes into the list after all three numbers were read, so a half-read one is
            // not stored.
            glm::vec3 v;
            if (!readVec3(p, v)) return why = "has a way-point that is not three numbers", false;
            out.points.push_back(v);
        }
    }
    if (j.contains("speed")) {
        if (!j["speed"].is_number() || !(j["speed"].get<float>() > 0)) return why = "has a speed that is not above 0", false;
        out.speed = j["speed"].get<float>();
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

// Gives the kind as an int, or -1 both for a key that no kind has and for a kind that is laid out
// as a bare count, since such a kind has no group to join.
int groupFrom(const std::string& s) {
    const TargetKindRow* row = targetKindByLayoutKey(s);
    return row && row->laidOutInGroup() ? static_cast<int>(row->kind) : -1;
}

// Has to name each key that the parser reads from a level. A key that is read but not added here
// would still work, yet be logged as not a key of a level. The keys of the target kinds come from
// their table and need no entry.
bool knownLevelKey(const std::string& key) {
    return key == "level" || key == "time" || key == "start" || key == "spawners" || key == "mines" ||
           key == "schools" || key == "look" || key == "props" || targetKindByLayoutKey(key);
}

// Kind and position are required; rotation, state and group may be absent and then keep the
// defaults of SpawnerLayout.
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
        // A group that is not a string becomes -1 as well, so the one test below refuses both a
        // wrong type and an unknown name.
        out.group = j["group"].is_string() ? groupFrom(j["group"].get<std::string>()) : -1;
        if (out.group < 0) return why = "an unknown group", false;
    }
    return true;
}

bool isProp(const std::string& s) {
    static const char* const props[] = {"palm", "umbrella", "towel", "chair", "rocks",
                                        "buoy", "tube", "tower", "pier", "castle"};
    for (const char* p : props)
        if (s == p) return true;
    return false;
}

// Stricter than the other readers: a key it does not know refuses the whole prop, where an unknown
// key of a level is logged and the level kept.
bool readProp(const json& j, PropLayout& out, std::string& why) {
    if (!j.is_object() || !j.contains("prop") || !j["prop"].is_string() || !isProp(j["prop"].get<std::string>()))
        return why = "no known prop", false;
    out.prop = j["prop"].get<std::string>();
    const json* p = j.contains("position") ? &j["position"] : nullptr;
    // Two numbers are x and z, with y set to 0 and onGround raised: [3, 8] becomes (3, 0, 8).
    // Three numbers are taken as a full position and leave onGround alone. This form must be tried
    // first, because readVec3 refuses a list of two.
    if (p && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number()) {
        out.position = {(*p)[0].get<float>(), 0.f, (*p)[1].get<float>()};
        out.onGround = true;
    } else if (!p || !readVec3(*p, out.position)) {
        return why = "no position ([x, z] on the ground or [x, y, z])", false;
    }
    // Both keys share one check through pointers to their fields, so an absent key keeps the
    // default of PropLayout.
    for (auto [key, field] : {std::pair{"yaw", &out.yaw}, std::pair{"scale", &out.scale}})
        if (j.contains(key)) {
            if (!j[key].is_number()) return why = std::string("a ") + key + " that is not a number", false;
            *field = j[key].get<float>();
        }
    // Both ends are excluded, so 0 and 20 are refused while 0.5 and 19.9 pass. The default scale
    // goes through the same test.
    if (!(out.scale > 0 && out.scale < 20)) return why = "a scale outside 0..20", false;
    if (j.contains("variant")) {
        if (!j["variant"].is_number_integer()) return why = "a variant that is not a whole number", false;
        out.variant = j["variant"].get<int>();
    }
    for (auto& [key, value] : j.items())
        if (key != "prop" && key != "position" && key != "yaw" && key != "scale" && key != "variant")
            return why = "an unknown key \"" + key + "\"", false;
    return true;
}

// The look's colours are [r, g, b] from 0 to 1; a bad one keeps the scene's own.
void readLook(const Reader& r, const json& lj, const std::string& at, LevelLayout& L) {
    if (lj.contains("look")) {
        const json& look = lj["look"];
        LevelLook& out = L.look;
        // Maps the keys of the file to optional fields. A field that stays empty means the level
        // says nothing about it, so a refused value has the same effect as an absent one.
        const std::pair<const char*, std::optional<glm::vec3>*> colours[] = {
            {"sky", &out.skyTop},   {"horizon", &out.skyHorizon}, {"fog", &out.fog},    {"ambient", &out.ambient},
            {"sunColor", &out.sunColor}, {"sea", &out.shallow},   {"deep", &out.deep}};
        const std::pair<const char*, std::optional<float>*> numbers[] = {
            {"fogDensity", &out.fogDensity}, {"waves", &out.waves}, {"sunPitch", &out.sunPitch},
            {"sunHeading", &out.sunHeading}, {"sunIntensity", &out.sunIntensity}};
        if (!look.is_object()) {
            r.bad(at + " look", "not an object");
        } else {
            // Walks the keys that the file has, not the tables, so a misspelt key matches neither
            // table and can be reported.
            for (auto& [key, value] : look.items()) {
                bool known = false;
                for (auto& [name, field] : colours)
                    if (key == name) {
                        known = true;
                        // Read into a local first, because readVec3 may write some components
                        // before it fails and the range test comes after it.
                        glm::vec3 c;
                        if (readVec3(value, c) && c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x <= 1 && c.y <= 1 && c.z <= 1)
                            *field = c;
                        else
                            r.bad(at + " look " + key, "not a colour of three numbers 0..1");
                    }
                for (auto& [name, field] : numbers)
                    if (key == name) {
                        known = true;
                        // One range, -360 to 360 with both ends allowed, serves all five numbers,
                        // whether they are angles or not.
                        if (value.is_number() && std::isfinite(value.get<float>()) && value.get<float>() >= -360 &&
                            value.get<float>() <= 360)
                            *field = value.get<float>();
                        else
                            r.bad(at + " look " + key, "not a number");
                    }
                if (!known) r.bad(at + " look \"" + key + "\"", "not a key of a look");
            }
        }
    }
    if (lj.contains("props")) {
        // Leaving early skips nothing else because the props are read last; a section added below
        // this one would be skipped too.
        if (!lj["props"].is_array()) return r.bad(at + " props", "not a list");
        int n = 0;
        for (const json& pj : lj["props"]) {
            // Counted before the entry is read, so the number in a log line is the place in the
            // file's list, starting at 1.
            ++n;
            PropLayout p;
            std::string why;
            if (readProp(pj, p, why))
                L.props.push_back(std::move(p));
            else
                r.bad(at + " props " + std::to_string(n), "has " + why);
        }
    }
}

// Reads the mines and the schools, then settles how many fish are to be eaten. The level's own
// fish count has to be read before this call, since the last step compares it with the schools.
void readHazards(const Reader& r, const json& lj, const std::string& at, LevelLayout& L) {
    if (lj.contains("mines")) {
        if (!lj["mines"].is_array()) {
            r.bad(at + " mines", "not a list");
        } else {
            int n = 0;
            for (const json& mj : lj["mines"]) {
                PlacedTarget m;
                // Refused mines are counted too, so `entry` is the place in the file and not in
                // L.mines: when the second of three is bad, the two kept have entries 1 and 3.
                m.entry = ++n;
                if (readTarget(mj, "SeaMine", m))
                    L.mines.push_back(std::move(m));
                else
                    r.bad(at + " mines " + std::to_string(n), "needs a position of three numbers");
            }
        }
    }
    // Asks for the key alone, so a fish value that was refused earlier still counts as given and
    // is not replaced by the schools' number.
    const bool fishGiven = lj.contains("fish");
    if (lj.contains("schools")) {
        if (!lj["schools"].is_array()) {
            r.bad(at + " schools", "not a list");
        } else {
            int n = 0;
            for (const json& sj : lj["schools"]) {
                SchoolLayout school;
                school.entry = ++n;
                std::string why;
                if (!readSchool(sj, school, why)) {
                    r.bad(at + " schools " + std::to_string(n), why);
                    continue;
                }
                // A school with a speed above 0 needs two points to move between, any other needs
                // one. With a speed of 3 and a single point the message is logged and the school
                // is still kept, which is why this does not go through bad(), whose text ends in
                // "left out".
                if (school.points.size() < (school.speed > 0 ? 2u : 1u))
                    engine::log::error("level layouts " + std::string(r.source) + ": " + at + " schools " +
                                       std::to_string(n) + ": too few way-points; the school stays where it is");
                L.schools.push_back(std::move(school));
            }
        }
    }
    // The fish to eat are those of the schools, unless the level says otherwise.
    int& fish = L.of(TargetKind::Fish).count;
    // Counts the schools that were kept, so a refused one also lowers this number: three listed
    // with one refused give 2 * kFishPerSchool.
    const int inSchools = static_cast<int>(L.schools.size()) * kFishPerSchool;
    // `fish` is a reference into the level, so this assignment sets the count itself. A given
    // count that is too high is logged but left as it is.
    if (!fishGiven) fish = inSchools;
    else if (fish > inSchools)
        engine::log::error("level layouts " + std::string(r.source) + ": " + at + " fish: " + std::to_string(fish) +
                           " to eat but its schools hold " + std::to_string(inSchools) +
                           ": the level cannot be completed");
}

}  // namespace

// Returns the usable levels in the order of the file, and an empty list when the document as a
// whole cannot be used. A level is dropped for a missing, out-of-range or repeated number; faults
// further inside are logged and cost that part alone.
std::vector<LevelLayout> parseLevelLayouts(std::string_view text, std::string_view source) {
    Reader r{source};
    std::vector<LevelLayout> out;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next, and does not throw.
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
        // Names the entry by its place in the list until its level number is known; from then on
        // messages use the number.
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
        // The first entry with a number wins. insert reports false in `second` when the number is
        // already there, and a later duplicate is dropped even if the first had faulty parts.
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
        if (lj.contains("start")) {
            const json& s = lj["start"];
            if (!s.is_object() || !s.contains("position") || !readVec3(s["position"], L.startPosition) ||
                (s.contains("rotation") && !readVec3(s["rotation"], L.startRotation)))
                r.bad(at + " start", "needs a position (and may have a rotation) of three numbers");
        } else {
            r.bad(at, "no start point (the origin stays)");
        }
        // The table of kinds decides how a key is read: a kind laid out in a group takes a list of
        // targets, another kind takes a whole number from 0 up.
        for (const TargetKindRow& row : targetKinds()) {
            const char* key = row.layoutKey;
            if (!lj.contains(key)) continue;
            KindLayout& kind = L.of(row.kind);
            if (!row.laidOutInGroup()) {
                if (lj[key].is_number_integer() && lj[key].get<int>() >= 0)
                    kind.count = lj[key].get<int>();
                else
                    r.bad(at + " " + key, "not a count (0 stays)");
                continue;
            }
            if (!lj[key].is_array()) {
                r.bad(at + " " + key, "not a list");
                continue;
            }
            // Set before the entries are read, so an empty list, or one whose entries are all
            // refused, still gives the level this group.
            kind.hasGroup = true;
            int n = 0;
            for (const json& tj : lj[key]) {
                ++n;
                PlacedTarget t;
                t.entry = n;
                if (readTarget(tj, row.defaultTemplate, t))
                    kind.targets.push_back(std::move(t));
                else
                    r.bad(at + " " + key + " " + std::to_string(n), "needs a position of three numbers");
            }
        }
        // A report and nothing more: the level is kept, and the message helps to find a misspelt
        // key that would otherwise go unnoticed.
        for (auto& [key, value] : lj.items())
            if (!knownLevelKey(key)) r.bad(at + " \"" + key + "\"", "not a key of a level");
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
                    // A spawner can name a group for which the level lists no targets; the group
                    // is then marked as present here. The cast is sound because readSpawner takes
                    // group numbers from the table of kinds.
                    if (s.group >= 0) L.of(static_cast<TargetKind>(s.group)).hasGroup = true;
                    L.spawners.push_back(s);
                }
            }
        }
        // Comes after the loop over the kinds, which fills the fish count that readHazards reads
        // or replaces.
        readHazards(r, lj, at, L);
        readLook(r, lj, at, L);
        out.push_back(std::move(L));
    }
    return out;
}

// The file is named after the scene, so the surface levels are in GamePlay_Surface.json.
std::string levelFileName(e_GamePlay play) { return std::string(gamePlaySceneName(play)) + ".json"; }

// Replaces the scene's whole list, so pointers that find or pick gave out for this scene earlier
// must not be used afterwards.
void LevelCatalog::set(e_GamePlay play, std::vector<LevelLayout> levels, std::string source) {
    scenes_[index(play)] = {std::move(levels), std::move(source)};
}

// The scenes are read independently: when one file cannot be read, its scene gets an empty list
// and the other is still loaded.
LevelCatalog LevelCatalog::load(const std::filesystem::path& dir) {
    LevelCatalog catalog;
    for (e_GamePlay play : {e_GamePlay::Surface, e_GamePlay::UnderWater}) {
        const std::filesystem::path file = dir / levelFileName(play);
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        // Catches a file that did not open or failed while being read. An empty file gets past
        // this and is reported by the parser as not valid JSON.
        if (!in || in.bad()) {
            engine::log::error("level layouts " + file.string() + " cannot be read: its scene has no levels");
            catalog.set(play, {}, file.string());
            continue;
        }
        catalog.set(play, parseLevelLayouts(text.str(), file.string()), file.string());
    }
    return catalog;
}

// The pointer belongs to the catalog and lasts as long as that scene's list does; null means the
// scene has no such level.
const LevelLayout* LevelCatalog::find(e_GamePlay play, int level) const {
    for (const LevelLayout& L : levels(play))
        if (L.level == level) return &L;
    return nullptr;
}

// Tries the wanted level, then level 1, then the lowest number there is; null is left for a scene
// without levels. With levels 7 and 4 and a wish for 2, neither 2 nor 1 is found and 4 is
// returned. The scan is needed because the list keeps the file's order.
const LevelLayout* LevelCatalog::pick(e_GamePlay play, int wanted) const {
    if (const LevelLayout* L = find(play, wanted)) return L;
    if (const LevelLayout* L = find(play, 1)) return L;
    const LevelLayout* lowest = nullptr;
    for (const LevelLayout& L : levels(play))
        if (!lowest || L.level < lowest->level) lowest = &L;
    return lowest;
}

std::filesystem::path defaultLevelsDir() {
    // The program's own folder, so the files are found whatever the working folder.
    std::error_code ec;
    // This link is how Linux names the running program. Passing `ec` keeps a failure from
    // throwing, and the fallback is then a "levels" folder relative to the working folder.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "levels";
    return exe.parent_path() / "levels";
}

}  // namespace apex
