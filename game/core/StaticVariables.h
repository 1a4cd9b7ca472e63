#pragma once
// The player's profile: progress kept in the key-value store, read and written
// through on every access (no cache, so every scene sees the last write), plus
// the choices that travel between scenes in memory for the life of the process.
// Everything is class-wide; the class is never attached to an object.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace engine {
class StateWriter;
}

namespace apex {

enum class e_GameMode : std::int32_t { Career = 0, TimerAttack = 1, Multiplayer = 2 };
enum class e_GamePlay : std::int32_t { Surface = 0, UnderWater = 1 };

const char* gameModeName(e_GameMode m);
const char* gamePlayName(e_GamePlay p);

// An integer under a key of the store. Reads give the default while the key
// is absent (or no store is open); writes go to the store at once. A value
// with a range that reads outside it (an edited or damaged save) is put back
// into the range, stored so, and logged once.
class StoredInt {
public:
    constexpr StoredInt(const std::string* key, int fallback) : key_(key), fallback_(fallback) {}
    // Within lo..hi; `hiRef`, when given, is read at every get instead of hi.
    constexpr StoredInt(const std::string* key, int fallback, int lo, int hi, const std::int32_t* hiRef = nullptr)
        : key_(key), fallback_(fallback), ranged_(true), lo_(lo), hi_(hi), hiRef_(hiRef) {}
    StoredInt(const StoredInt&) = delete;

    int get() const;
    // False when the value could not be saved (logged by the store).
    bool set(int value) const;
    operator int() const { return get(); }  // NOLINT: reads like the stored value
    StoredInt& operator=(int value) {
        set(value);
        return *this;
    }
    // Copies the value, not the key.
    StoredInt& operator=(const StoredInt& other) {
        set(other.get());
        return *this;
    }
    const std::string& key() const { return *key_; }
    int fallback() const { return fallback_; }

private:
    const std::string* key_;
    int fallback_;
    bool ranged_ = false;
    int lo_ = 0, hi_ = 0;
    const std::int32_t* hiRef_ = nullptr;
};

// A text under a key of the store. A `repair` function, when given, puts a
// read value right (stored so, logged once); it returns false for a value
// that is fine as it is.
class StoredString {
public:
    using Repair = bool (*)(std::string& value);
    constexpr StoredString(const std::string* key, const char* fallback, Repair repair = nullptr)
        : key_(key), fallback_(fallback), repair_(repair) {}
    StoredString(const StoredString&) = delete;

    std::string get() const;
    bool set(const std::string& value) const;
    operator std::string() const { return get(); }  // NOLINT
    StoredString& operator=(const std::string& value) {
        set(value);
        return *this;
    }
    StoredString& operator=(const StoredString& other) {
        set(other.get());
        return *this;
    }
    const std::string& key() const { return *key_; }
    const char* fallback() const { return fallback_; }

private:
    const std::string* key_;
    const char* fallback_;
    Repair repair_;
};

class StaticVariables : public engine::Component {
public:
    // Key names.
    static inline std::string _sTotalCoins = "TotalCoinsA";
    static inline std::string _sSelectedShark = "SelectedSharkA";
    static inline std::string _sSelectedLevel = "SelectedLevelA";
    static inline std::string _sUnlockedLevelsC = "UnlockedLevelsA";
    static inline std::string _sUnlockedLevelsT = "UnlockedLevelsB";
    static inline std::string _SHelpDone = "HelpDone";
    static inline std::string _SHelpDoneU = "HelpDoneU";
    static inline std::string str_SoundStatus = "SC_Sound";
    static inline const std::string kUnlockedSharksKey = "strUnlockedSharks";

    // The level totals (in memory; nothing changes them after start-up) and
    // the length of the owned-sharks text.
    static inline std::int32_t mi_TotalLevelsC = 15;
    static inline std::int32_t mi_TotalLevelsT = 10;
    static constexpr int kSharkSlots = 20;

    // The owned-sharks text as it must be: kSharkSlots characters of "0" or
    // "1" with shark 1 owned. True when it had to be changed.
    static bool RepairOwnedSharks(std::string& owned);

    // Stored progress. The unlock counts stay within 1 and the mode's level
    // total, the balance within 0 and the largest 32-bit integer.
    static inline StoredInt mi_TotalCoins{&_sTotalCoins, 0, 0, INT32_MAX};
    static inline StoredInt mi_SelectedShark{&_sSelectedShark, 1};
    static inline StoredInt mi_CurrentLevel{&_sSelectedLevel, 1};
    static inline StoredInt mi_UnlockedLevelsCr{&_sUnlockedLevelsC, 1, 1, 15, &mi_TotalLevelsC};
    static inline StoredInt mi_UnlockedLevelsTa{&_sUnlockedLevelsT, 1, 1, 10, &mi_TotalLevelsT};
    static inline StoredString strUnlockedSharks{&kUnlockedSharksKey, "10000000000000000000", &RepairOwnedSharks};
    static inline StoredInt _iHelpDone{&_SHelpDone, 0};
    static inline StoredInt _iHelpDoneU{&_SHelpDoneU, 0};
    static inline StoredInt iSoundStatus{&str_SoundStatus, 1};

    // The sound system's shared switches; absent reads as 0.
    static inline const std::string kSoundOn = "SoundOn";
    static inline const std::string kMusicOn = "MusicOn";
    static inline StoredInt SoundOn{&kSoundOn, 0};
    static inline StoredInt MusicOn{&kMusicOn, 0};

    // In memory for the life of the process.
    static inline e_GameMode m_GameMode = e_GameMode::Career;
    static inline e_GamePlay m_GamePlay = e_GamePlay::Surface;
    static inline std::string _sSceneToLoad = "0_Menu";
    static inline bool mb_ShowLevelsel = false;

    // Adds to the coin balance without wrapping: the sum stays within 0 and
    // the 32-bit limit. False when the balance could not be saved.
    static bool AddTotalCoins(int amount);
    // Runs `writes` as one save: all of its profile writes are kept or none
    // is (a level's unlock with its reward, a purchase's price with the
    // shark). False when it was not saved.
    static bool SaveTogether(const std::function<bool()>& writes);
    // Buys shark n for `price` coins as one save: false (and nothing changed)
    // when it is owned already, the balance is short, or the save failed.
    static bool BuyShark(int sharkNumber, int price);
    // Whether shark n (1-based) is owned; characters missing from a short
    // string, and numbers outside it, read as not owned.
    static bool IsSharkUnlocked(int sharkNumber);
    // Marks shark n owned or not, padding a short string with "0" first.
    static bool SetSharkUnlocked(int sharkNumber, bool owned);

    // Every stored property and in-memory member, for `dump state`.
    static void writeProfile(engine::StateWriter& w);
    // Back to the values a fresh process starts with (the in-memory members only).
    static void ResetInMemory();
};

}  // namespace apex
