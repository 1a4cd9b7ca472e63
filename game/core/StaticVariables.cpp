#include "game/core/StaticVariables.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

engine::KeyValueStore* openStore(const std::string& key, bool writing) {
    engine::KeyValueStore* store = engine::Engine::exists() ? engine::Engine::current().store() : nullptr;
    if (!store) {
        // Said once: a run without a store keeps every default and forgets every write.
        static bool told = false;
        if (!told) {
            told = true;
            engine::log::error(std::string("no save store is open: the profile ") + (writing ? "cannot keep '" : "reads its default for '") +
                               key + "' (and every other key)");
        }
    }
    return store;
}

}  // namespace

const char* gameModeName(e_GameMode m) {
    switch (m) {
        case e_GameMode::Career: return "Career";
        case e_GameMode::TimerAttack: return "TimerAttack";
        case e_GameMode::Multiplayer: return "Multiplayer";
    }
    return "unknown";
}

const char* gamePlayName(e_GamePlay p) {
    switch (p) {
        case e_GamePlay::Surface: return "Surface";
        case e_GamePlay::UnderWater: return "UnderWater";
    }
    return "unknown";
}

int StoredInt::get() const {
    engine::KeyValueStore* s = openStore(*key_, false);
    return s ? s->getInt(*key_, fallback_) : fallback_;
}

void StoredInt::set(int value) const {
    if (engine::KeyValueStore* s = openStore(*key_, true)) s->setInt(*key_, value);
}

std::string StoredString::get() const {
    engine::KeyValueStore* s = openStore(*key_, false);
    return s ? s->getString(*key_, fallback_) : std::string(fallback_);
}

void StoredString::set(const std::string& value) const {
    if (engine::KeyValueStore* s = openStore(*key_, true)) s->setString(*key_, value);
}

void StaticVariables::AddTotalCoins(int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(mi_TotalCoins.get()) + amount;
    const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (sum > hi) engine::log::info("---- Coins are at the most a balance can hold");
    mi_TotalCoins = static_cast<int>(std::clamp(sum, lo, hi));
}

bool StaticVariables::IsSharkUnlocked(int sharkNumber) {
    if (sharkNumber < 1) return false;
    const std::string owned = strUnlockedSharks.get();
    const auto at = static_cast<std::size_t>(sharkNumber - 1);
    return at < owned.size() && owned[at] == '1';
}

void StaticVariables::SetSharkUnlocked(int sharkNumber, bool owned) {
    if (sharkNumber < 1 || sharkNumber > kSharkSlots) {
        engine::log::error("there is no shark number " + std::to_string(sharkNumber) + " to own");
        return;
    }
    std::string s = strUnlockedSharks.get();
    if (s.size() < static_cast<std::size_t>(kSharkSlots)) s.resize(kSharkSlots, '0');
    s[static_cast<std::size_t>(sharkNumber - 1)] = owned ? '1' : '0';
    strUnlockedSharks = s;
}

void StaticVariables::writeProfile(engine::StateWriter& w) {
    w.set("mi_TotalCoins", mi_TotalCoins.get());
    w.set("mi_SelectedShark", mi_SelectedShark.get());
    w.set("mi_CurrentLevel", mi_CurrentLevel.get());
    w.set("mi_UnlockedLevelsCr", mi_UnlockedLevelsCr.get());
    w.set("mi_UnlockedLevelsTa", mi_UnlockedLevelsTa.get());
    w.set("strUnlockedSharks", strUnlockedSharks.get());
    w.set("_iHelpDone", _iHelpDone.get());
    w.set("_iHelpDoneU", _iHelpDoneU.get());
    w.set("iSoundStatus", iSoundStatus.get());
    w.set("m_GameMode", gameModeName(m_GameMode));
    w.set("m_GamePlay", gamePlayName(m_GamePlay));
    w.set("_sSceneToLoad", _sSceneToLoad);
    w.set("mb_ShowLevelsel", mb_ShowLevelsel);
    w.set("mi_TotalLevelsC", mi_TotalLevelsC);
    w.set("mi_TotalLevelsT", mi_TotalLevelsT);
}

void StaticVariables::ResetInMemory() {
    m_GameMode = e_GameMode::Career;
    m_GamePlay = e_GamePlay::Surface;
    _sSceneToLoad = "0_Menu";
    mb_ShowLevelsel = false;
    mi_TotalLevelsC = 15;
    mi_TotalLevelsT = 10;
}

}  // namespace apex
