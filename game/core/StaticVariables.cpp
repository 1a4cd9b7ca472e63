/*
 * Reads and writes the player's profile in the key-value store, and holds the rules for coins and
 * owned sharks. Each get goes to the store, puts an invalid value right and writes the correction
 * back, so later readers find it valid. Purchases combine the coin and shark writes in one group.
 * Mode, scene and level totals are plain memory, which ResetInMemory sets back without touching
 * what is saved.
 */
#include "game/core/StaticVariables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/core/Check.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

// Gives null when there is no engine or no store, so callers must test the result. The log line
// names just the key that happened to be asked for first.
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

// A value put right is logged once per key and run; a save that keeps
// failing must not fill the log with the same line.
std::set<std::string>& toldKeys() {
    static std::set<std::string> told;
    return told;
}

void toldOnce(const std::string& key, const std::string& text) {
    // insert reports true only for a key not yet in the set, which lets the first message through
    // and drops the rest.
    if (toldKeys().insert(key).second) engine::log::error(text);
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

// The fallback passes through the same range check as a saved value. With a range of 1 to 15, a
// saved 20 is logged, stored as 15 and returned as 15.
int StoredInt::get() const {
    engine::KeyValueStore* s = openStore(*key_, false);
    const int value = s ? s->getInt(*key_, fallback_) : fallback_;
    if (!ranged_) return value;
    // A referenced limit is read at each call, so the range follows the variable when it changes.
    const int hi = hiRef_ ? *hiRef_ : hi_;
    if (value >= lo_ && value <= hi) return value;
    // std::clamp needs its upper bound to be no less than its lower one. If the limit falls below
    // lo_, the result is lo_.
    const int fixed = std::clamp(value, lo_, std::max(lo_, hi));
    toldOnce(*key_, "---- The saved " + *key_ + " " + std::to_string(value) + " is outside " + std::to_string(lo_) +
                        ".." + std::to_string(hi) + ": using " + std::to_string(fixed));
    if (s) s->setInt(*key_, fixed);
    return fixed;
}

// The value is stored unchecked; the range is applied by the next get. False means there was no
// store or the write failed.
bool StoredInt::set(int value) const {
    engine::KeyValueStore* s = openStore(*key_, true);
    return s && s->setInt(*key_, value);
}

std::string StoredString::get() const {
    engine::KeyValueStore* s = openStore(*key_, false);
    std::string value = s ? s->getString(*key_, fallback_) : std::string(fallback_);
    if (!repair_ || !s) return value;
    // The repair edits the string in place, so the old text is kept for the log.
    const std::string before = value;
    if (repair_(value)) {
        toldOnce(*key_, "---- The saved " + *key_ + " '" + before + "' is not valid: using '" + value + "'");
        s->setString(*key_, value);
    }
    return value;
}

bool StoredString::set(const std::string& value) const {
    engine::KeyValueStore* s = openStore(*key_, true);
    return s && s->setString(*key_, value);
}

// Forces the text to one '0' or '1' per shark slot and returns true only if that changed it. With
// four slots, "01x" is padded to "01x0", cleaned to "0100" and becomes "1100".
bool StaticVariables::RepairOwnedSharks(std::string& owned) {
    std::string fixed = owned.substr(0, std::min<std::size_t>(owned.size(), kSharkSlots));
    fixed.resize(kSharkSlots, '0');
    for (char& c : fixed)
        if (c != '0' && c != '1') c = '0';
    fixed[0] = '1';  // the first shark is always the player's
    if (fixed == owned) return false;
    owned = std::move(fixed);
    return true;
}

// The sum is taken in 64 bits so that it cannot overflow before it is clamped. A balance of
// 2147483600 plus 100 is stored as 2147483647, and 30 minus 50 is stored as 0.
bool StaticVariables::AddTotalCoins(int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(mi_TotalCoins.get()) + amount;
    const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (sum > hi) engine::log::info("---- Coins are at the most a balance can hold");
    return mi_TotalCoins.set(static_cast<int>(std::clamp<std::int64_t>(sum, 0, hi)));
}

// Without a store the writes still run, so the caller gets their own result.
bool StaticVariables::SaveTogether(const std::function<bool()>& writes) {
    engine::KeyValueStore* store = engine::Engine::exists() ? engine::Engine::current().store() : nullptr;
    return store ? store->writeTogether(writes) : writes();
}

bool StaticVariables::BuyShark(int sharkNumber, int price) {
    // A negative price would add coins instead of taking them.
    if (sharkNumber < 1 || sharkNumber > kSharkSlots || price < 0) return false;
    if (IsSharkUnlocked(sharkNumber) || mi_TotalCoins.get() < price) return false;
    // The shark is granted only if the coin write succeeded. A balance equal to the price is
    // enough and leaves 0.
    return SaveTogether([&] { return AddTotalCoins(-price) && SetSharkUnlocked(sharkNumber, true); });
}

bool StaticVariables::IsSharkUnlocked(int sharkNumber) {
    if (sharkNumber < 1) return false;
    const std::string owned = strUnlockedSharks.get();
    // Shark numbers start at 1 and characters at 0: shark 3 is the character at index 2. A number
    // past the end of the text counts as not owned.
    const auto at = static_cast<std::size_t>(sharkNumber - 1);
    return at < owned.size() && owned[at] == '1';
}

bool StaticVariables::SetSharkUnlocked(int sharkNumber, bool owned) {
    if (!APEX_CHECK(sharkNumber >= 1 && sharkNumber <= kSharkSlots,
                    "there is no shark number " + std::to_string(sharkNumber) + " to own"))
        return false;
    std::string s = strUnlockedSharks.get();
    // A short text is padded with '0' first, so the index below always falls inside it.
    if (s.size() < static_cast<std::size_t>(kSharkSlots)) s.resize(kSharkSlots, '0');
    s[static_cast<std::size_t>(sharkNumber - 1)] = owned ? '1' : '0';
    return strUnlockedSharks.set(s);
}

// The saved values are read through get, so writing this report can itself correct the store.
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
    // Forgetting the told keys lets a repeated correction be logged again after a reset.
    toldKeys().clear();
    m_GameMode = e_GameMode::Career;
    m_GamePlay = e_GamePlay::Surface;
    _sSceneToLoad = "0_Menu";
    mb_ShowLevelsel = false;
    mi_TotalLevelsC = 15;
    mi_TotalLevelsT = 10;
}

}  // namespace apex
