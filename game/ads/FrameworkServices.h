#pragma once
// The services and pages the ad framework reaches that other parts of the
// framework own: game services, the native bridge and a few pages. Each owner
// installs itself here when it is created and takes itself out when it goes;
// the framework tests for presence and skips (with a log line) what is missing.
#include <string>

namespace apex {

// What a rewarded grant says in the coins pop-up (stored as integers).
enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };

// The game's family; chooses the category document of the remote configuration.
enum class GameCategory { Driving = 0, Simulation = 1, Action = 2, Racing = 3, Casual = 4, Tapping = 5, Match3 = 6, Other = 7 };

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void CheckAutoSignIn() = 0;
    virtual void Check_UnlockAchievement(int LvlNo) = 0;
    virtual void SubmitScoreToLB(int score) = 0;
    virtual void ShowLeaderBoards() = 0;
    virtual void ShowAchievements() = 0;
    static GameServices* instance;
};

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    virtual void ShowMoreGames() = 0;
    virtual void ShowToastMsg(const std::string& msg) = 0;
    virtual void FBShare(const std::string& url) = 0;
    virtual void shareIt(int descType) = 0;
    static NativeBridge* instance;
};

class FrameworkPage {
public:
    virtual ~FrameworkPage() = default;
    virtual void Open() = 0;
    virtual void Close() {}
    virtual bool IsShowing() const { return false; }
};

struct FrameworkPages {
    static inline FrameworkPage* WelcomeGift = nullptr;
    static inline FrameworkPage* Rate = nullptr;
    static inline FrameworkPage* Share = nullptr;
    static inline FrameworkPage* MenuAd = nullptr;
    static inline FrameworkPage* SocialBtns = nullptr;
    static inline FrameworkPage* LCMoreGames = nullptr;
};

}  // namespace apex
