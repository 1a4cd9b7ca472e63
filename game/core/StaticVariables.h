#pragma once
// The player's profile: progress kept in the key-value store, read and written
// through on every access (no cache, so every scene sees the last write), plus
// the choices that travel between scenes in memory for the life of the process.
// Everything is class-wide; the class is never attached to an object.
#include <cstdint>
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
// is absent (or no store is open); writes go to the store at once.
class StoredInt {
public:
    constexpr StoredInt(const std::string* key, int fallback) : key_(key), fallback_(fallback) {}
    StoredInt(const StoredInt&) = delete;

    int get() const;
    void set(int value) const;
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
};

class StoredString {
public:
    constexpr StoredString(const std::string* key, const char* fallback) : key_(key), fallback_(fallback) {}
    StoredString(const StoredString&) = delete;

    std::string get() const;
    void set(const std::string& value) const;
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

    // Stored progress.
    static inline StoredInt mi_TotalCoins{&_sTotalCoins, 0};
    static inline StoredInt mi_SelectedShark{&_sSelectedShark, 1};
    static inline StoredInt mi_CurrentLevel{&_sSelectedLevel, 1};
    static inline StoredInt mi_UnlockedLevelsCr{&_sUnlockedLevelsC, 1};
    static inline StoredInt mi_UnlockedLevelsTa{&_sUnlockedLevelsT, 1};
    static inline StoredString strUnlockedSharks{&kUnlockedSharksKey, "10000000000000000000"};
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
    static inline std::int32_t mi_TotalLevelsC = 15;
    static inline std::int32_t mi_TotalLevelsT = 10;

    static constexpr int kSharkSlots = 20;

    // Adds to the coin balance without wrapping: the sum stops at the 32-bit limits.
    static void AddTotalCoins(int amount);
    // Whether shark n (1-based) is owned; characters missing from a short
    // string, and numbers outside it, read as not owned.
    static bool IsSharkUnlocked(int sharkNumber);
    // Marks shark n owned or not, padding a short string with "0" first.
    static void SetSharkUnlocked(int sharkNumber, bool owned);

    // Every stored property and in-memory member, for `dump state`.
    static void writeProfile(engine::StateWriter& w);
    // Back to the values a fresh process starts with (the in-memory members only).
    static void ResetInMemory();
};

}  // namespace apex
