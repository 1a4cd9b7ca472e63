/*
 * Drives XMLReader through whole launches against a local web host, with a fake orchestrator
 * plugged in through RemoteAdSettings::instance. The fixture wires the static host, category and
 * callbacks first, then startReader builds the scene and play alternates finished requests with
 * frames. Results are read back from the fake's fields, the reader's states, the captured log and
 * the host's hit counts. A test that changes a route, the store or the host does so before
 * startReader, so that the reader sees it from its first frame.
 */
#include "game/remote/XMLReader.h"

#include <gtest/gtest.h>

#include "game/remote/LCMoreGames.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/WebViewController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Pictures.h"
#include "platform/services/bridge/NativeBridge.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "tests/support/LocalWebHost.h"
#include "tests/support/TempDir.h"

using namespace apex;
using testing_support::LocalWebHost;
using testing_support::WebReply;

namespace {

// The orchestrator as the reader sees it, recording what it is asked.
class FakeOrchestrator : public RemoteAdSettings {
public:
    RemoteAdFields fields;
    bool online = true;
    int menuOpens = 0;
    int rotationResets = 0;
    RemoteAdFields readAdFields() const override { return fields; }
    // The whole set of fields is replaced at once. A rotation reset is not visible in the fields,
    // so it is counted from the report.
    void writeAdFields(const RemoteAdFields& f, const ApplyReport& r) override {
        fields = f;
        if (r.rotationReset) ++rotationResets;
    }
    // The argument checks run on every call, so any test that opens the menu also verifies that it
    // opens without delay and as coming from the XML.
    void OpenMenuScene(float waitTime, bool IsFromXml) override {
        EXPECT_EQ(waitTime, 0.f);
        EXPECT_TRUE(IsFromXml);
        ++menuOpens;
    }
    bool isWifi_OR_Data_Availble() const override { return online; }
    bool IsMenuLoaded() const override { return false; }
    std::string AllCommonUrl() const override { return kAllCommonPath; }
    // Category 2 matches the DefaultCategory set by the fixture and the path that the
    // malformed-document test reroutes.
    std::string MenuAdUrl() const override { return CategoryDocumentPath(2); }
};

class XMLReaderTest : public ::testing::Test {
protected:
    // The body runs after all members are constructed, which is why host.url() can be used here
    // although host is declared near the end.
    XMLReaderTest() {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        e.setStore(store.get());
        http = &e.addSystem<engine::HttpClient>(e);
        pictures = &e.addSystem<engine::Pictures>();
        bridge = &e.addSystem<engine::NativeBridge>(e);
        RemoteAdSettings::instance = &ads;
        XMLReader::ConfigHost = host.url();
        XMLReader::DefaultCategory = 2;
        XMLReader::StartPush = [this] { ++pushStarts; };
        // Both identifiers are joined into one string, and each call overwrites the last, so a
        // test sees only the final pair.
        XMLReader::SetPushIdentifiers = [this](const std::string& a, const std::string& s) { beacon = a + "|" + s; };
        XMLReader::IsWelcomeGiftShowing = [this] { return giftShowing; };
    }
    // The callbacks capture this fixture and the instance points at its member, so they must be
    // cleared before the next test builds its own.
    ~XMLReaderTest() override {
        RemoteAdSettings::instance = nullptr;
        XMLReader::StartPush = nullptr;
        XMLReader::SetPushIdentifiers = nullptr;
        XMLReader::IsWelcomeGiftShowing = nullptr;
        XMLReader::ConfigHost = kDefaultConfigHost;
    }

    XMLReader& startReader(bool withPages = true) {
        engine::Engine::BuildScope scope(e);
        if (withPages) {
            auto& panel = e.createObject("LCMoreGames");
            auto& mg = panel.addComponent<LCMoreGames>();
            // Ten buttons are more than the documents here fill: the sample host supplies five
            // images, so MgListCount ends at 5 and not at 10.
            for (int i = 0; i < 10; ++i) {
                auto& b = e.createObject("MG" + std::to_string(i), &panel);
                b.addComponent<engine::Image>();
                mg.MGList.push_back(&b);
            }
            e.createObject("WebViewController").addComponent<WebViewController>();
        }
        return e.createObject("XMLReader").addComponent<XMLReader>();
    }

    // Frames until nothing is in flight and the sequences have seen it.
    void play(int frames = 30) {
        // Settling before each frame means a request started in one frame is complete by the next.
        // Images are requested only once their document has been read, so a launch needs several
        // rounds. A failed ASSERT leaves this method only; the calling test goes on.
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(http->settle());
            e.runFrame(1.f / 60);
        }
    }

    testing_support::TempDir dir;
    // Members are destroyed in reverse order, so the engine, which holds a raw pointer to the
    // store, goes before the store, and the store before its directory.
    std::unique_ptr<engine::KeyValueStore> store;
    engine::Engine e;
    engine::HttpClient* http = nullptr;
    engine::Pictures* pictures = nullptr;
    engine::NativeBridge* bridge = nullptr;
    LocalWebHost host{LocalWebHost::sampleFolder()};
    FakeOrchestrator ads;
    engine::log::Capture log;
    int pushStarts = 0;
    std::string beacon;
    bool giftShowing = false;
};

}  // namespace

TEST_F(XMLReaderTest, ALaunchAgainstTheSampleHostAppliesBothDocumentsAndFillsThePanel) {
    XMLReader& reader = startReader();
    play();
    EXPECT_EQ(reader.commonState(), "applied") << reader.commonReport().failure;
    EXPECT_EQ(reader.categoryState(), "applied") << reader.categoryReport().failure;
    EXPECT_EQ(ads.fields.RateCoins, 500);
    // The default is 90, as the offline test shows, so 60 proves that the document was applied.
    EXPECT_EQ(ads.fields.AdDelay, 60);
    EXPECT_EQ(ads.fields.LastAdShownTime, -60.f);
    EXPECT_EQ(ads.rotationResets, 1);
    EXPECT_EQ(ads.fields.MenuAdImgLink, "/images/menu.png");
    EXPECT_TRUE(log.contains("---------- found"));
    // The package element's beacon comes last, so it wins.
    EXPECT_EQ(beacon, "9a4e2c71-3b5d-4f08-a6e2-7c1d9b3f5e84|418205736194");
    EXPECT_EQ(pushStarts, 1);
    EXPECT_EQ(reader.NextMGIndex, 5);

    // This must stop the test on a mismatch, because the loop over the buttons below indexes the
    // list from 0 to 4.
    ASSERT_EQ(ads.fields.MgImgList.size(), 5u);
    for (auto& name : ads.fields.MgImgList) {
        ASSERT_FALSE(name.empty());
        const engine::Picture* p = pictures->find(name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, 192);
    }
    ASSERT_NE(pictures->find(ads.fields.menuAdImg), nullptr);
    EXPECT_EQ(pictures->find(ads.fields.menuAdImg)->width, 640);
    ASSERT_TRUE(LCMoreGames::instance);
    EXPECT_TRUE(LCMoreGames::instance->IsCreatedMGList);
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 5);
    // Every button has its picture, the last one too.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LCMoreGames::instance->MGList[i]->getComponent<engine::Image>()->sprite, ads.fields.MgImgList[i]);

    // The web views were prepared with the pages' full locations.
    std::vector<std::string> ops;
    // Only the first argument is kept, and a call without arguments ends in a bare colon. The
    // ten-argument SetPromotedGames call thus becomes "SetPromotedGames:remote/mg0".
    for (auto& c : bridge->calls()) ops.push_back(c.operation + ":" + (c.args.empty() ? "" : c.args[0]));
    EXPECT_EQ(ops, (std::vector<std::string>{"SetToastObj:", "LoadDummyExitView:" + host.url() + "/exit.html",
                                             "LoadDummyMoreGamesView:" + host.url() + "/moregames.html",
                                             "SetPromotedGames:remote/mg0"}));
    EXPECT_EQ(bridge->calls().back().args.size(), 10u);  // five pictures and their links
    // No gift claimed yet: the image alone does not open the menu.
    EXPECT_EQ(ads.menuOpens, 0);
}

TEST_F(XMLReaderTest, OfflineMakesNoRequestAndKeepsTheDefaults) {
    ads.online = false;
    XMLReader& reader = startReader();
    play(5);
    EXPECT_EQ(host.totalHits(), 0);
    // One message for each of the two documents.
    EXPECT_EQ(log.count("No Internet Connection to get XML data"), 2);
    EXPECT_EQ(reader.commonState(), "skipped");
    EXPECT_EQ(reader.categoryState(), "skipped");
    EXPECT_EQ(ads.fields.AdDelay, 90);
    EXPECT_EQ(ads.fields.AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
    EXPECT_EQ(pushStarts, 0);
}

TEST_F(XMLReaderTest, FailedRequestsAndMalformedDocumentsLeaveTheDefaults) {
    // The two documents fail in different ways: one request gets an error status, while the other
    // succeeds but its XML breaks off. Each way has its own log line, checked below.
    host.route(kAllCommonPath, WebReply::with(500, "oops"));
    host.route(CategoryDocumentPath(2), WebReply::with(200, "<games><common mimg='x'"));
    XMLReader& reader = startReader();
    play();
    EXPECT_EQ(reader.commonState(), "failed");
    EXPECT_EQ(reader.categoryState(), "failed");
    EXPECT_TRUE(log.contains("[error] ---------- error DoSomething"));
    EXPECT_TRUE(log.contains("[error] ----------------Error loading :\n"));
    EXPECT_EQ(ads.fields.RateCoins, 0);
    EXPECT_EQ(ads.fields.MenuAdImgLink, "");
    // A category document that does not parse still starts the push service.
    EXPECT_EQ(pushStarts, 1);
    EXPECT_TRUE(ads.fields.MgImgList.empty());
}

TEST_F(XMLReaderTest, AnUnreachableHostRunsOnTheDefaults) {
    // Replaces the host set by the constructor, and has to happen before the reader starts.
    XMLReader::ConfigHost = testing_support::kDeadHost;
    XMLReader& reader = startReader();
    play();
    EXPECT_EQ(reader.commonState(), "failed");
    EXPECT_EQ(reader.categoryState(), "failed");
    EXPECT_EQ(log.count("---------- error DoSomething"), 2);
    EXPECT_EQ(log.count("the built-in settings stay"), 1);  // the reason, once
    // Unlike the malformed document above, no category reply arrives at all, so push is not
    // started.
    EXPECT_EQ(pushStarts, 0);
    EXPECT_EQ(ads.fields.AdDelay, 90);
}

TEST_F(XMLReaderTest, ARepeatedImageIsFetchedOnceAndFailedImagesStayEmpty) {
    // Four links with one repeated and one that the host cannot serve, so three distinct paths are
    // requested and two pictures arrive.
    host.route(kAllCommonPath, WebReply::with(200, R"(<GameData>
      <PopUpLvls RateInLvls="1" ShareInLvls="1"/><Coins RateCoins="1" ShareCoins="1"/>
      <AdType RotationType="1" RotationRewardType="1"/><Desc RateDesc="r" ShareDesc="s"/>
      <Addelay lcaddelay="0" lfaddelay="0" prelfdelay="0" upldelay="0" Addelay="1"/>
      <shareLink urlFB="u"/><AdIn pages="1"/>
      <moregames mgImgLink1="/images/mg1.png" mgImgLink2="/images/mg1.png" mgImgLink3="/nothing.png" mgImgLink4="/images/mg2.png"
                 mgLinkto1="a" mgLinkto2="b" mgLinkto3="c" mgLinkto4="d"/></GameData>)"));
    startReader();
    play();
    EXPECT_EQ(host.hits("/images/mg1.png"), 1);
    ASSERT_EQ(ads.fields.MgImgList.size(), 4u);
    EXPECT_EQ(ads.fields.MgImgList[0], ads.fields.MgImgList[1]);
    EXPECT_FALSE(ads.fields.MgImgList[0].empty());
    // A failed image keeps its slot as an empty name instead of being dropped, so the picture
    // after it stays at index 3, in line with its link.
    EXPECT_EQ(ads.fields.MgImgList[2], "");
    EXPECT_FALSE(ads.fields.MgImgList[3].empty());
    EXPECT_TRUE(LCMoreGames::instance->IsCreatedMGList);
}

TEST_F(XMLReaderTest, TheMenuImageOpensTheMenuOnlyOnceTheGiftIsClaimed) {
    // The flag is stored as the text "true", and has to be in the store before the reader runs.
    store->setString("IsGotWelcomeGift", "true");
    startReader();
    play();
    EXPECT_EQ(ads.menuOpens, 1);
}

TEST_F(XMLReaderTest, TheMenuImageArrivingDuringTheGiftOnlySetsTheImage) {
    store->setString("IsGotWelcomeGift", "true");
    // The callback reads this member when it is called, so setting it after the constructor still
    // takes effect. The gift counts as claimed here, which leaves the showing gift as the only
    // thing holding the menu back.
    giftShowing = true;
    startReader();
    play();
    EXPECT_EQ(ads.menuOpens, 0);
    EXPECT_FALSE(ads.fields.menuAdImg.empty());
}

TEST_F(XMLReaderTest, WorksWithoutTheOrchestratorOrThePages) {
    RemoteAdSettings::instance = nullptr;
    RemoteAdSettings::ResetStandIn();
    XMLReader& reader = startReader(false);
    play();
    EXPECT_EQ(reader.commonState(), "applied");
    EXPECT_EQ(RemoteAdSettings::current().readAdFields().RateCoins, 500);
    RemoteAdSettings::ResetStandIn();
}
