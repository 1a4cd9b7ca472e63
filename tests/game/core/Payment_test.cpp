// A completed level's unlock and reward are one save: a failed save keeps
// neither, and a run killed at any moment leaves both or neither.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "tests/game/core/CoreFixture.h"
#include "tests/support/BlockedSave.h"

using namespace core_test;
using apex::StaticVariables;

namespace {

class CorePayment : public CoreFixture {};

}  // namespace

TEST_F(CorePayment, AFailedSaveKeepsNeitherTheUnlockNorTheReward) {
    StaticVariables::mi_TotalCoins = 777;
    play(1);
    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "TotalCoinsA"));
    ui().Show_LCProperties();
    EXPECT_EQ(StaticVariables::mi_UnlockedLevelsCr, 1);
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 777);
    EXPECT_TRUE(log.contains("[error] ---- The level's reward and unlock could not be saved"));
    EXPECT_GT(store->failedWrites(), 0);
}

TEST_F(CorePayment, ADamagedUnlockCountStillLetsTheNextLevelOpen) {
    for (int stored : {0, -1, INT_MIN}) {
        store->setInt("UnlockedLevelsA", stored);
        play(1);
        ui().Show_LCProperties();
        EXPECT_EQ(StaticVariables::mi_UnlockedLevelsCr, 2) << stored;
    }
}

// Children complete level 1 over and over from a fresh profile and are
// killed at random moments; every save left behind is whole. Every other
// child is killed only after its first payment, and a paid save stands
// through the next scene load, so a loaded machine (slow children) still
// leaves some paid saves behind.
TEST(CorePaymentKills, RandomKillsLeaveBothOrNeitherOfUnlockAndReward) {
    testing_support::TempDir dir;
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> delayUs(2000, 40000);
    int paid = 0;
    for (int round = 0; round < 200; ++round) {
        int paidPipe[2];
        ASSERT_EQ(pipe(paidPipe), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(paidPipe[0]);
            signal(SIGPIPE, SIG_IGN);  // the parent may not be listening
            engine::log::setConsoleEnabled(false);
            std::string error;
            auto store = engine::KeyValueStore::open(dir.path(), &error);
            if (!store) _exit(3);
            engine::Engine e;
            e.setStore(store.get());
            e.addSystem<engine::Tweener>();
            e.addSystem<engine::UiSystem>(e);
            apex::registerCoreTemplates(e);
            e.registerScene("CoreTest", 50, [](engine::Engine& en) {
                apex::buildGamePlayScene(en, apex::e_GamePlay::Surface, kLevels, "test levels");
            });
            apex::StaticVariables::ResetInMemory();
            for (;;) {
                // The scene load is the long part of a round; the profile is
                // reset only after it, so a paid save stands through it.
                StaticVariables::mi_CurrentLevel = 1;
                e.loadSceneNow("CoreTest");
                StaticVariables::SaveTogether([] {
                    return StaticVariables::mi_TotalCoins.set(0) && StaticVariables::mi_UnlockedLevelsCr.set(1);
                });
                apex::InGameUIHandler::_instance->Show_LCProperties();
                if (paidPipe[1] >= 0) {
                    (void)!write(paidPipe[1], "p", 1);
                    close(paidPipe[1]);
                    paidPipe[1] = -1;
                }
            }
        }
        close(paidPipe[1]);
        if (round % 2 == 1) {
            char byte = 0;
            ASSERT_EQ(read(paidPipe[0], &byte, 1), 1) << "the child never paid";
        }
        close(paidPipe[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << WEXITSTATUS(status);

        std::string error;
        auto store = engine::KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        const int unlocked = store->getInt("UnlockedLevelsA", 1);
        const int coins = store->getInt("TotalCoinsA", 0);
        ASSERT_TRUE((unlocked == 1 && coins == 0) || (unlocked == 2 && coins > 0))
            << "kill " << round << ": level " << unlocked << " unlocked with " << coins << " coins";
        paid += unlocked == 2;
    }
    EXPECT_GT(paid, 0);  // some kills came after a payment
}
