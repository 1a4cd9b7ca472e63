#pragma once
// What one played level asks of the parts of the game that live elsewhere:
// the ad orchestrator, the sound manager and the player's shark. Each owner
// installs itself here when it starts and takes itself out when it ends; the
// level tests for presence and skips whatever is missing, so a level plays
// (silently, without ads) on its own.
#include <functional>
#include <string_view>

namespace apex {

// Page kinds handed to the orchestrator's page action (stored as integers).
enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };

// What a rewarded video pays for (stored as integers).
enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };

// Called once with true when the player watched the video to its reward.
using RewardVideoCallback = std::function<void(bool rewarded)>;

class AdOrchestrator {
public:
    virtual ~AdOrchestrator() = default;
    virtual void RunActions(PageType CurrentPage, int LvlNo, int score) = 0;
    virtual void ShowRewardVideo(int coins, RewardType type) = 0;
    virtual void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) = 0;
    virtual void FacebookShare(int rewardCoins) = 0;
    virtual void ShowMoreGames() = 0;
    virtual void ShowLeaderBoards() = 0;
    virtual void ShowAchievements() = 0;

    // The running orchestrator; null when there is none.
    static AdOrchestrator* instance;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Stop_AllSounds() = 0;
    // Plays one of the named sources ("Sound_PlayBG", "Sound_Button", ...).
    virtual void Play(std::string_view source) = 0;

    static SoundPlayer* instance;
};

// Implemented by the player's shark controller next to engine::Component; the
// level finds it on the shark object it created.
class PlayerShark {
public:
    virtual ~PlayerShark() = default;
    virtual float healthValue() const = 0;      // maximum health
    virtual float currentHealth() const = 0;
    virtual void setCurrentHealth(float health) = 0;
    virtual void jump() = 0;
    // False for a stand-in the player cannot steer: such a shark is not played.
    virtual bool playerControlled() const { return true; }
};

}  // namespace apex
