/*
 * Checks the player's profile: static properties that read and write the key-value store of the
 * current engine, with defaults for missing keys and correction of values out of range. The
 * fixture gives each test a fresh folder, and reopening it stands for a restart. Tests write
 * through the properties and look in the store, or put raw values in the store and read them back
 * through the properties. Because the profile is static, it outlives each fixture and has to be
 * reset between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/core/Log.h"
#include "tests/support/BlockedSave.h"
#include "tests/support/TempDir.h"

using apex::StaticVariables;

namespace {

// Both pointers can be replaced during a test, which is what lets reopen() play a restart while
// the folder stays.
class CoreProfile : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> e;
    void SetUp() override { reopen(); }
    // Members such as m_GameMode live in memory only; without the reset, a test that sets
    // TimerAttack would break the one that expects Career by default.
    void TearDown() override { StaticVariables::ResetInMemory(); }
    // A new run of the program on the same save folder.
    void reopen() {
        // The engine goes first because it holds a plain pointer to the store, and the old store
        // is closed before the same folder is opened again.
        e.reset();
        store.reset();
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        e = std::make_unique<engine::Engine>();
        e->setStore(store.get());
    }
};

}  // namespace

// The keys are part of the save format: renaming one would make existing saves read as the
// default.
TEST_F(CoreProfile, FreshInstallationReadsTheDefaultsUnderTheirKeys) {
    struct Case {
        // A reference, so that get() reads the real property when the loop reaches it, not a copy
        // made when the table was built.
        const apex::StoredInt& property;
        const char* key;
        int fallback;
    } cases[] = {
        {StaticVariables::mi_TotalCoins, "TotalCoinsA", 0},      {StaticVariables::mi_SelectedShark, "SelectedSharkA", 1},
        {StaticVariables::mi_CurrentLevel, "SelectedLevelA", 1}, {StaticVariables::mi_UnlockedLevelsCr, "UnlockedLevelsA", 1},
        {StaticVariables::mi_UnlockedLevelsTa, "UnlockedLevelsB", 1}, {StaticVariables::_iHelpDone, "HelpDone", 0},
        {StaticVariables::_iHelpDoneU, "HelpDoneU", 0},          {StaticVariables::iSoundStatus, "SC_Sound", 1},
        {StaticVariables::SoundOn, "SoundOn", 0},                {StaticVariables::MusicOn, "MusicOn", 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.property.key(), c.key);
        EXPECT_EQ(c.property.get(), c.fallback) << c.key;
    }
    // One character per shark, twenty in all, with shark 1 at the front as the only one owned.
    EXPECT_EQ(StaticVariables::strUnlockedSharks.get(), "10000000000000000000");
    EXPECT_TRUE(StaticVariables::IsSharkUnlocked(1));
    EXPECT_FALSE(StaticVariables::IsSharkUnlocked(2));
    // Checked after all the reads above, since a getter that stored its default would have left an
    // entry by now.
    EXPECT_TRUE(store->all().empty()) << "reading must not store anything";

    EXPECT_EQ(StaticVariables::m_GameMode, apex::e_GameMode::Career);
    EXPECT_EQ(StaticVariables::m_GamePlay, apex::e_GamePlay::Surface);
    EXPECT_EQ(StaticVariables::_sSceneToLoad, "0_Menu");
    EXPECT_FALSE(StaticVariables::mb_ShowLevelsel);
    EXPECT_EQ(StaticVariables::mi_TotalLevelsC, 15);
    EXPECT_EQ(StaticVariables::mi_TotalLevelsT, 10);
}

// The properties keep no copy of their own: a write is in the store at once, and a value put there
// directly is seen on the next read.
TEST_F(CoreProfile, WritesGoStraightToTheStoreAndSurviveARestart) {
    StaticVariables::mi_TotalCoins = 1234;
    StaticVariables::mi_CurrentLevel = 7;
    StaticVariables::strUnlockedSharks = std::string("11000000000000000000");
    EXPECT_EQ(store->getInt("TotalCoinsA"), 1234);  // no save step
    EXPECT_EQ(store->getInt("SelectedLevelA"), 7);
    // The level to play is shared by both modes: changing the mode leaves it.
    StaticVariables::m_GameMode = apex::e_GameMode::TimerAttack;
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 7);

    store->setInt("UnlockedLevelsB", 4);  // written by someone else: seen on the next read
    EXPECT_EQ(StaticVariables::mi_UnlockedLevelsTa, 4);

    // Everything below must come from the folder, as the store and the engine are both new.
    reopen();
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 1234);
    EXPECT_EQ(StaticVariables::mi_CurrentLevel, 7);
    EXPECT_TRUE(StaticVariables::IsSharkUnlocked(2));
}

// Each property is tied to its key, so plain memberwise copying would turn mi_CurrentLevel into a
// second name for the unlock count.
TEST_F(CoreProfile, AssigningOnePropertyToAnotherCopiesTheValueNotTheKey) {
    StaticVariables::mi_UnlockedLevelsCr = 5;
    StaticVariables::mi_CurrentLevel = StaticVariables::mi_UnlockedLevelsCr;
    EXPECT_EQ(StaticVariables::mi_CurrentLevel.key(), "SelectedLevelA");
    // Read from the store under the old key, to show that the value 5 really went there.
    EXPECT_EQ(store->getInt("SelectedLevelA"), 5);
}

// The sum is held between 0 and INT_MAX: INT_MAX - 10 plus 100 would overflow an int, and 50 - 100
// would give -50.
TEST_F(CoreProfile, CoinsSaturateInsteadOfWrapping) {
    struct Case {
        int start, add, expected;
    } cases[] = {
        {0, 1500, 1500},
        {INT_MAX - 10, 100, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {100, -30, 70},
        {50, -100, 0},            // a balance is never negative
        {INT_MIN + 5, -100, 0},
    };
    // The start value is written through the property, so the last row begins from a balance that
    // is itself out of range and must still end at 0.
    for (auto& c : cases) {
        StaticVariables::mi_TotalCoins = c.start;
        StaticVariables::AddTotalCoins(c.add);
        EXPECT_EQ(StaticVariables::mi_TotalCoins, c.expected) << c.start << " + " << c.add;
    }
}

// Shark numbers start at 1, so shark 3 is the third character. Numbers past the end of the string,
// zero and negative numbers must read as not owned and never index outside it.
TEST_F(CoreProfile, ShortOwnedSharksStringReadsMissingSharksAsNotOwned) {
    store->setString("strUnlockedSharks", "101");
    struct Case {
        int shark;
        bool owned;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {20, false}, {21, false}, {0, false}, {-3, false}};
    for (auto& c : cases) EXPECT_EQ(StaticVariables::IsSharkUnlocked(c.shark), c.owned) << c.shark;

    StaticVariables::SetSharkUnlocked(5, true);  // pads to the full length first
    // "101" is first filled with zeros to twenty characters, then the fifth becomes 1. Without the
    // filling there would be no fifth character to set.
    EXPECT_EQ(StaticVariables::strUnlockedSharks.get(), "10101000000000000000");
    // In a debug build the call runs in a child process that must die with this message; in other
    // builds it simply runs here, so the next line has to prove that the string is unchanged.
    EXPECT_DEBUG_DEATH(StaticVariables::SetSharkUnlocked(21, true), "no shark number 21");  // nothing written
    EXPECT_EQ(StaticVariables::strUnlockedSharks.get(), "10101000000000000000");
}

// The field names are the ones readers of the written state look up, so a property left out of
// writeProfile fails here by name.
TEST_F(CoreProfile, StateListsEveryPropertyAndMember) {
    StaticVariables::mi_TotalCoins = 9;
    StaticVariables::m_GameMode = apex::e_GameMode::TimerAttack;
    nlohmann::json j = nlohmann::json::object();
    engine::StateWriter w(j);
    StaticVariables::writeProfile(w);
    for (const char* field : {"mi_TotalCoins", "mi_SelectedShark", "mi_CurrentLevel", "mi_UnlockedLevelsCr",
                              "mi_UnlockedLevelsTa", "strUnlockedSharks", "_iHelpDone", "_iHelpDoneU", "iSoundStatus",
                              "m_GameMode", "m_GamePlay", "_sSceneToLoad", "mb_ShowLevelsel", "mi_TotalLevelsC",
                              "mi_TotalLevelsT"})
        EXPECT_TRUE(j.contains(field)) << field;
    EXPECT_EQ(j["mi_TotalCoins"], 9);
    // Enums are written by name and not by number.
    EXPECT_EQ(j["m_GameMode"], "TimerAttack");
}

// A damaged value is brought to the nearest allowed one, which is also written back: a stored 99
// for the first mode's unlocked levels becomes 15, the number of its levels, and 0 becomes 1.
TEST_F(CoreProfile, OutOfRangeValuesAreCorrectedWhereReadAndLoggedOnce) {
    engine::log::Capture log;
    struct Case {
        const char* key;
        int stored;
        const apex::StoredInt& property;
        int read;
    } cases[] = {
        {"UnlockedLevelsA", 0, StaticVariables::mi_UnlockedLevelsCr, 1},
        {"UnlockedLevelsA", -1, StaticVariables::mi_UnlockedLevelsCr, 1},
        {"UnlockedLevelsA", INT_MIN, StaticVariables::mi_UnlockedLevelsCr, 1},
        {"UnlockedLevelsA", 99, StaticVariables::mi_UnlockedLevelsCr, 15},
        {"UnlockedLevelsA", INT_MAX, StaticVariables::mi_UnlockedLevelsCr, 15},
        {"UnlockedLevelsA", 15, StaticVariables::mi_UnlockedLevelsCr, 15},
        {"UnlockedLevelsB", 11, StaticVariables::mi_UnlockedLevelsTa, 10},
        {"UnlockedLevelsB", 0, StaticVariables::mi_UnlockedLevelsTa, 1},
        {"TotalCoinsA", -1, StaticVariables::mi_TotalCoins, 0},
        {"TotalCoinsA", INT_MIN, StaticVariables::mi_TotalCoins, 0},
        {"TotalCoinsA", INT_MAX, StaticVariables::mi_TotalCoins, INT_MAX},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // Each row starts from a reset profile and an empty log, so a report caused by the row
        // before cannot be counted for this one.
        StaticVariables::ResetInMemory();
        log.clear();
        store->setInt(c.key, c.stored);
        EXPECT_EQ(c.property.get(), c.read);
        // The second read is deliberate: it must give the same value without adding another log
        // line.
        EXPECT_EQ(c.property.get(), c.read);
        EXPECT_EQ(store->getInt(c.key), c.read);  // put right in the save too
        // One report if the value had to change, none if it was fine, as with 15 read as 15.
        EXPECT_EQ(log.count(std::string("---- The saved ") + c.key), c.read == c.stored ? 0 : 1);
    }

    // In "01x1" the first character is forced to 1, the x turns into 0 and the rest is filled with
    // zeros, giving 1101 and sixteen zeros. The string of 25 ones is cut to twenty.
    const std::pair<const char*, const char*> owned[] = {
        {"", "10000000000000000000"},
        {"0", "10000000000000000000"},                        // shark 1 is always owned
        {"01x1", "11010000000000000000"},                     // not 0/1: not owned
        {"1111111111111111111111111", "11111111111111111111"},  // too long
        {"10100000000000000001", "10100000000000000001"},
    };
    for (auto& [stored, read] : owned) {
        store->setString("strUnlockedSharks", stored);
        EXPECT_EQ(StaticVariables::strUnlockedSharks.get(), read) << stored;
        EXPECT_EQ(store->getString("strUnlockedSharks"), read);
    }
}

// Price and shark must be saved together; otherwise a failure between the two could take the coins
// and give nothing.
TEST_F(CoreProfile, BuyingASharkTakesThePriceAndGivesTheSharkAsOneSave) {
    StaticVariables::mi_TotalCoins = 1000;
    EXPECT_TRUE(StaticVariables::BuyShark(2, 600));
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 400);
    EXPECT_TRUE(StaticVariables::IsSharkUnlocked(2));
    // Each refusal has a single cause: with 400 coins left, 100 would be affordable, 600 is not,
    // and a price of 0 leaves only the shark number to object to.
    EXPECT_FALSE(StaticVariables::BuyShark(2, 100));  // owned already
    EXPECT_FALSE(StaticVariables::BuyShark(3, 600));  // too dear
    EXPECT_FALSE(StaticVariables::BuyShark(21, 0));   // no such shark
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 400);

    // Only the key of the owned sharks is blocked, so the coins alone could still be saved; the
    // balance staying at 400 shows that they were not taken on their own.
    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "strUnlockedSharks"));
    engine::log::setConsoleEnabled(false);
    EXPECT_FALSE(StaticVariables::BuyShark(3, 100));  // the shark cannot be saved: the coins stay
    EXPECT_EQ(StaticVariables::mi_TotalCoins, 400);
    EXPECT_FALSE(StaticVariables::IsSharkUnlocked(3));
}
