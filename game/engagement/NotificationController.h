#pragma once
// Reminders that bring the player back: a short queue of notifications kept
// scheduled ahead on the push service, `duration` hours apart, topped up at
// each start, their texts used in turn; a coin reminder pays when opened.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine::push {
class PushService;
struct Notification;
struct Message;
}

namespace apex {

class NotificationController : public engine::Component {
public:
    enum class RewardType { None = 0, Coins = 1 };

    static NotificationController* instance;

    std::vector<std::string> LocalNotifications;
    std::vector<int> RewardTypeList;  // RewardType values, as configured
    std::vector<int> RewardCoins;
    int duration = 48;
    int TotalNotivationsCount = 1;
    std::string BeaconAppID;
    std::string GoogleProjectID;

    // Working state; times are universal seconds.
    int NotificationIndex = 0;
    static std::int64_t lasttime;
    static std::int64_t currentTime;
    std::int64_t nextTime = 0;
    int NoOfNotificationsToSet = 0;

    static inline const std::string kFirstTime = "firstTime";
    static inline std::string keyy = "NotificationTime";
    static inline const std::string kLastUsedNotificationID = "LastUsedNotificationID";

    // Fallback push ids by game category: one for Action, Tapping and Other,
    // one each for the rest; one sender number for all.
    std::array<std::string, 6> FallbackAppIDs{
        "5f0c2a61-9d3e-4b8a-a1c7-3e62d9b04f18",  // Action, Tapping, Other
        "c81e4b07-2f5a-4d96-8b3c-70a9e15d6c42",  // Casual
        "2a9d6f3c-81b4-4e07-9c5a-d4f80b1e3a67",  // Driving
        "e6b35c90-4a1f-4f28-b7d2-19c0a8e54f3b",  // Match3
        "7d41a8e2-c05b-4391-a6f8-5b2e93c17d04",  // Racing
        "93f0e7b5-6c28-4ad1-8e4f-0b7a2d61c95e",  // Simulation
    };
    std::string FallbackSenderID = "418205736194";

    void initBeaconLocally();
    void initBeaconWithDisID(const std::string& appID, const std::string& googleId);
    void GetTimeNSetNotification();
    void SetNotification(int NotificationsCount);
    void GoToNextNotification();
    void HandleNotificationReceived(const engine::push::Notification& notification);
    void HandleNotificationOpened(const engine::push::Notification& result);
    void sendTestNotification(int TimeValue);
    // Seconds from the stored "NotificationTime" to now; 0 when absent.
    std::int64_t GetFromLastTimer() const;

    bool started() const { return started_; }

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    const char* stateName() const override { return "NotificationController"; }
    void writeState(engine::StateWriter& w) const override;

private:
    engine::push::PushService* service() const;
    std::int64_t now() const;
    int safeDuration() const;
    int safeCount() const;
    // The reward of text `index`: kind and coins, with bad configuration read as no reward.
    RewardType rewardOf(std::size_t index, int* coins) const;
    void post(int remaining, const std::string& userId);
    engine::push::Message message(int index, const std::string& userId, std::int64_t at) const;
    bool started_ = false;
    bool chainRunning_ = false;
};

}  // namespace apex
