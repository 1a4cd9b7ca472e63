/*
 * Sets up the reminders, the game services and their screens on the framework's object.
 * buildEngagement is the way in: it puts the controllers on the root object, builds the pages on
 * the canvas and joins the remote configuration to the reminders through static hooks. The screens
 * are made with blank texts; the builders store pointers to their parts in GameServicesScreens and
 * NotificationBanner, which work with them from then on. Order counts on the canvas, where later
 * children lie over earlier ones. Listeners and hooks look whether their target exists before they
 * call it.
 */
#include "content/EngagementServices.h"

#include <functional>
#include <string>
#include <vector>

#include "content/EngagementPages.h"
#include "content/MenuKit.h"
#include "content/models/Icons.h"
#include "game/engagement/GameServicesScreens.h"
#include "game/engagement/NotificationBanner.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/engagement/NotificationController.h"
#include "game/engagement/PlayServicesController.h"
#include "game/remote/XMLReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/services/games/GamesService.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

namespace {

// The local push service needs no network: when the remote configuration could
// not be reached (offline, or the fetch failed) it starts no push, so the
// reminders start here on the built-in ids once the reader has given up.
class LocalPushStart : public engine::Component {
public:
    // Polls until there is nothing left to do, then switches itself off. It waits while there is
    // no reader, or while the reader is in a state other than the two below, so a configuration
    // that is still loading gets the chance to start the push with its own ids.
    void onFrame() override {
        NotificationController* n = NotificationController::instance;
        XMLReader* reader = XMLReader::instance;
        // Checked before the reader's state: once the push has been started through the StartPush
        // hook, this component must not start it a second time.
        if (!n || n->started()) {
            setEnabled(false);
            return;
        }
        if (!reader) return;
        const std::string& s = reader->categoryState();
        if (s == "skipped" || s == "failed") {
            engine::log::info("NotificationController: no configuration reached; reminders start on the built-in ids");
            // Starts the push with the ids the controller already has, since no configuration
            // replaced them.
            n->initBeaconLocally();
            setEnabled(false);
        }
    }
};

void configureReminders(NotificationController& n) {
    // The three lists run in step by index: text 1 promises 100 coins and has type 1 and 100
    // coins, text 0 promises none and has type 0 and 0 coins. A text added, removed or moved needs
    // the same change in the other two.
    n.LocalNotifications = {
        "The beach is packed again. Time to hunt!",
        "Your shark is hungry: come back for 100 free coins!",
        "Divers spotted in the deep. Dive in!",
        "250 coins are waiting for you in the water!",
    };
    n.RewardTypeList = {0, 1, 0, 1};
    n.RewardCoins = {0, 100, 0, 250};
    n.duration = 48;
    n.TotalNotivationsCount = 3;
}

void buildBanner(engine::Engine& e, engine::GameObject& canvas) {
    MenuKit k(e);
    // The component sits on this holder and not on the panel, because the panel is switched off at
    // the end; the holder stays active while the banner is hidden.
    engine::GameObject& holder = k.node("NotificationBanner", canvas, ui::kCentre, {0, 0}, {10, 10}).gameObject();
    auto& banner = holder.addComponent<NotificationBanner>();
    engine::Ref<NotificationBanner> ref = &banner;
    // A light rim so the banner stands out over the navy pages.
    engine::GameObject& panel = k.panel("Notification_Panel", holder, ui::kCentre, {0, 270}, {928, 140}, ui::kTeal).gameObject();
    // 8 units smaller than the teal panel in both directions, which leaves a rim of 4 on each
    // side.
    engine::GameObject& face = k.panel("Notification_Face", panel, ui::kCentre, {0, 0}, {920, 132}, ui::kNavySolid).gameObject();
    // A strip along the left edge: the face ends at -460, and the strip, 12 wide and centred at
    // -454, runs from there to -448.
    k.panel("Notification_Rim", face, ui::kCentre, {-454, 0}, {12, 132}, ui::kGold).raycastTarget = false;
    auto& icon = k.panel("Notification_Icon", face, ui::kCentre, {-390, 0}, {84, 84}, ui::kWhite);
    icon.sprite = "ui_fin";
    icon.raycastTarget = false;
    banner.Icon = &icon;
    auto& title = k.label("Notification_Title", face, {-60, 34}, {560, 34}, "APEX TIDE", 22, ui::kGold, true, ui::kCentre);
    title.alignment = engine::TextAnchor::MiddleLeft;
    auto& body = k.label("Notification_Body", face, {-60, -14}, {560, 60}, "", 28, ui::kWhite, false, ui::kCentre);
    body.alignment = engine::TextAnchor::MiddleLeft;
    k.button("Btn_NotificationOpen", face, ui::kCentre, {330, 0}, {150, 72}, "OPEN", ui::kGreen, [ref] {
        if (NotificationBanner* b = ref.get()) b->OpenClick();
    }, 28, 0.f, false);
    // In the upper right corner of the face: with a size of 44 it reaches 456 of 460 to the right
    // and 64 of 66 upwards.
    k.closeButton("Btn_NotificationClose", face, ui::kCentre, {434, 42}, 44, [ref] {
        if (NotificationBanner* b = ref.get()) b->DismissClick();
    });
    banner.Panel = &panel;
    banner.Title = &title;
    banner.Body = &body;
    // Starts hidden; the banner keeps the pointer to the panel to show it later.
    panel.setActive(false);
}

// ----- game services

// The levels whose completion unlocks achievement i, in either mode.
const std::vector<int> kAchievementLevels{1, 2, 3, 5, 7, 9, 10, 12, 14, 15};

void defineGameServices(engine::games::GamesService& s) {
    // Matched by index with the controller's identifiers and with kAchievementLevels. The loop
    // runs over the identifiers, so both other lists need at least as many entries. Entry 3, for
    // example, is "Boat Breaker" and is described with level 5.
    const char* names[] = {"First Bite",   "Beach Panic",  "Hungry Hunter", "Boat Breaker",   "Deep Diver",
                           "Reef Raider",  "Shore Terror", "Sea Menace",    "Apex Predator", "Ruler of the Tide"};
    std::vector<engine::games::AchievementInfo> list;
    for (std::size_t i = 0; i < PlayServicesController::kAchievementIdentifiers.size(); ++i)
        list.push_back({PlayServicesController::kAchievementIdentifiers[i], names[i],
                        "Complete level " + std::to_string(kAchievementLevels[i]) + " in any mode"});
    s.define(list, {{PlayServicesController::kLeaderboardIdentifier, "Coin Balance"}});
}

// A full-screen shade that takes every touch, and the slide-in panel on it
// with its title and Back button.
engine::GameObject& screenPanel(MenuKit& k, engine::GameObject& canvas, const std::string& name, glm::vec2 size,
                                const std::string& title, const std::string& back, const std::function<void()>& close,
                                engine::GameObject*& panelOut) {
    // Pages of this kind come in two parts: the shade is returned, and the panel on it is handed
    // out through panelOut. Callers place their content on the panel, so that it moves with the
    // panel when that slides in.
    engine::GameObject& page = k.panel(name, canvas, ui::kCentre, {0, 0}, {4000, 4000}, {0.01f, 0.03f, 0.07f, 0.78f}).gameObject();
    // 4 units larger than the face, so a rim of 2 shows on each side. The face and the band are
    // siblings on the rim, and the band, made later, lies over the face.
    engine::GameObject& rim = k.panel(name + "_Panel", page, ui::kCentre, {0, 0}, size + glm::vec2(4, 4), ui::kRim).gameObject();
    k.panel(name + "_Face", rim, ui::kCentre, {0, 0}, size, ui::kNavySolid).raycastTarget = false;
    // Flush with the top of the face: for a height of 650 the edge is at 325 and the band, centred
    // at 315, runs from 305 to 325.
    k.panel(name + "_Band", rim, ui::kCentre, {0, size.y / 2 - 10}, {size.x, 20}, ui::kGold).raycastTarget = false;
    k.label(name + "_Title", rim, {0, size.y / 2 - 58}, {size.x - 360, 60}, title, 48, ui::kWhite, true);
    k.button(back, rim, ui::kCentre, {-size.x / 2 + 110, size.y / 2 - 58}, {170, 70}, "Back", ui::kBlue, close, 30, 0.f, false);
    panelOut = &rim;
    return page;
}

// Lays out ten blank rows and gives their parts to the screens component. The rows stand in the
// order they are pushed, so AchievementRows[i] is the object "Ach_" + (i + 1).
void buildAchievementsScreen(MenuKit& k, engine::GameObject& canvas, GameServicesScreens& screens,
                             const std::function<void()>& close) {
    engine::GameObject* panel = nullptr;
    // Narrow enough for a notched 16:9 phone's safe area (1104 canvas units across).
    const glm::vec2 size{1080, 650};
    engine::GameObject& page = screenPanel(k, canvas, "AchievementsScreen", size, "ACHIEVEMENTS", "Btn_AchBack", close, panel);
    screens.Text_AchCount = &k.label("Text_AchCount", *panel, {size.x / 2 - 150, size.y / 2 - 58}, {260, 40}, "", 26, ui::kGold, true);
    for (int i = 0; i < 10; ++i) {
        // Even numbers go left and odd ones right, and the integer division i / 2 gives the line.
        // For i = 5 that is x = 268 and y = 170 - 2 * 104 = -38; the last line is at -246, with
        // its lower edge at -293, inside the panel's -325.
        const glm::vec2 at{i % 2 == 0 ? -268.f : 268.f, 170.f - static_cast<float>(i / 2) * 104.f};
        const std::string n = "Ach_" + std::to_string(i + 1);
        GameServicesScreens::AchievementRow row;
        engine::Image& face = k.panel(n, *panel, ui::kCentre, at, {520, 94}, ui::kNavy);
        face.raycastTarget = false;
        row.face = &face;
        auto& icon = k.panel(n + "_Icon", face.gameObject(), ui::kCentre, {-213, 0}, {70, 70}, ui::kWhite);
        icon.raycastTarget = false;
        icon.preserveAspect = true;
        row.icon = &icon;
        // Captures by reference, which holds because it is used only within this pass of the loop,
        // while n and face exist. The box is 8 units higher than the font size.
        auto line = [&](const char* part, float y, int font, bool bold) {
            engine::Text& t = k.label(n + part, face.gameObject(), {40, y}, {420, font + 8.f}, "", font, ui::kWhite, bold);
            t.alignment = engine::TextAnchor::MiddleLeft;
            return &t;
        };
        row.name = line("_Name", 24, 28, true);
        row.desc = line("_Desc", -4, 20, false);
        row.when = line("_When", -28, 19, false);
        // The row is stored by value, so it has to be complete before this line; later changes to
        // the local one would be lost.
        screens.AchievementRows.push_back(row);
    }
    screens.AchievementsPage = &page;
    screens.AchievementsPanel = panel;
}

// Builds the player's card in the upper half and five rows for recent scores below it. The
// captions are fixed here; the texts that depend on the player or the scores start blank.
void buildLeaderboardScreen(MenuKit& k, engine::GameObject& canvas, GameServicesScreens& screens,
                            const std::function<void()>& close) {
    engine::GameObject* panel = nullptr;
    const glm::vec2 size{960, 650};
    engine::GameObject& page = screenPanel(k, canvas, "LeaderboardScreen", size, "LEADERBOARD", "Btn_LBBack", close, panel);
    screens.Text_BoardName = &k.label("Text_BoardName", *panel, {0, size.y / 2 - 108}, {600, 36}, "", 26, ui::kMuted);

    // The player's own card, lit in gold.
    engine::GameObject& card = k.panel("LB_PlayerRim", *panel, ui::kCentre, {0, 120}, {844, 134}, ui::kGold).gameObject();
    // 8 units smaller than the gold panel behind it, which shows as a border of 4.
    engine::GameObject& cardFace = k.panel("LB_Player", card, ui::kCentre, {0, 0}, {836, 126}, {0.12f, 0.24f, 0.4f, 1}).gameObject();
    auto& disc = k.panel("LB_PlayerDisc", cardFace, ui::kCentre, {-350, 0}, {88, 88}, ui::kGold);
    disc.sprite = "ui_disc";
    auto& person = k.panel("LB_PlayerIcon", disc.gameObject(), ui::kCentre, {0, 0}, {56, 56}, ui::kNavySolid);
    person.sprite = "icon_person";
    for (engine::Image* im : {&disc, &person}) im->raycastTarget = false;
    // Returns the pointer as well, so that a label can be made, aligned and stored in one
    // statement.
    auto left = [](engine::Text& t) {
        t.alignment = engine::TextAnchor::MiddleLeft;
        return &t;
    };
    left(k.label("LB_You", cardFace, {-95, 34}, {330, 30}, "YOU", 22, ui::kGold, true));
    screens.Text_PlayerName = left(k.label("Text_PlayerName", cardFace, {-95, 0}, {330, 44}, "", 34, ui::kWhite, true));
    // Wider than the name above it, so its centre is moved to keep the left edges in line: 45 -
    // 305 = -260, the same as -95 - 165.
    screens.Text_BestWhen = left(k.label("Text_BestWhen", cardFace, {45, -38}, {610, 28}, "", 19, ui::kMuted));
    k.label("LB_BestCaption", cardFace, {280, 34}, {260, 30}, "BEST SCORE", 22, ui::kGold, true);
    auto& coin = k.panel("LB_Coin", cardFace, ui::kCentre, {180, -10}, {44, 44}, ui::kWhite);
    coin.sprite = "ui_coin";
    coin.raycastTarget = false;
    screens.Text_BestScore = &k.label("Text_BestScore", cardFace, {300, -10}, {200, 54}, "", 44, ui::kGold, true);

    k.label("LB_Recent", *panel, {-300, 20}, {300, 34}, "Latest scores", 26, ui::kMuted, true).alignment =
        engine::TextAnchor::MiddleLeft;
    // Lies over the place of the second and third score rows (y from -150 to -70), so it is
    // readable only while those rows are hidden.
    screens.Text_NoScores = &k.label("Text_NoScores", *panel, {0, -110}, {800, 80},
                                     "No scores yet. Complete a level to post your coin balance.", 26, ui::kMuted);
    for (int i = 0; i < 5; ++i) {
        const std::string n = "LB_Score_" + std::to_string(i + 1);
        // A step of 58 for rows 50 high leaves gaps of 8. The fifth row is centred at -262 and
        // ends at -287, just above the line of earlier scores, whose box starts at -293.
        engine::Image& face = k.panel(n, *panel, ui::kCentre, {0, -30.f - i * 58.f}, {800, 50}, ui::kNavy);
        face.raycastTarget = false;
        GameServicesScreens::ScoreRow row;
        row.root = &face.gameObject();
        row.face = &face;
        // Value and time keep the same margin: the value starts at -190 - 190 = -380 and the time
        // ends at 190 + 190 = 380, each 20 units inside the 800 wide row.
        row.score = left(k.label(n + "_Value", face.gameObject(), {-190, 0}, {380, 40}, "", 28, ui::kWhite, true));
        row.tag = &k.label(n + "_Tag", face.gameObject(), {-40, 0}, {100, 32}, "", 22, ui::kGold, true);
        engine::Text& when = k.label(n + "_When", face.gameObject(), {190, 0}, {380, 36}, "", 22, ui::kMuted);
        when.alignment = engine::TextAnchor::MiddleRight;
        row.when = &when;
        screens.ScoreRows.push_back(row);
    }
    screens.Text_Earlier = &k.label("Text_Earlier", *panel, {0, -306}, {600, 26}, "", 19, ui::kMuted);
    screens.LeaderboardPage = &page;
    screens.LeaderboardPanel = panel;
}

// The sign-in prompt of a first visit: who signs in, what for, and the answer.
void buildSignInScreen(MenuKit& k, engine::GameObject& canvas, GameServicesScreens& screens) {
    // Built without screenPanel because that adds a Back button, while this prompt is left through
    // one of its two answers.
    engine::Image& page = k.panel("SignInScreen", canvas, ui::kCentre, {0, 0}, {4000, 4000}, {0.01f, 0.03f, 0.07f, 0.78f});
    const glm::vec2 size{640, 430};
    engine::GameObject& rim = k.panel("SignInScreen_Panel", page.gameObject(), ui::kCentre, {0, 0}, size + glm::vec2(4, 4), ui::kRim)
                                  .gameObject();
    k.panel("SignInScreen_Face", rim, ui::kCentre, {0, 0}, size, ui::kNavySolid).raycastTarget = false;
    k.panel("SignInScreen_Band", rim, ui::kCentre, {0, size.y / 2 - 10}, {size.x, 20}, ui::kGold).raycastTarget = false;
    k.label("SignInScreen_Title", rim, {0, 140}, {560, 56}, "GAME SERVICES", 42, ui::kWhite, true);
    auto& disc = k.panel("SignInScreen_Disc", rim, ui::kCentre, {-190, 50}, {96, 96}, ui::kGold);
    disc.sprite = "ui_disc";
    auto& person = k.panel("SignInScreen_Person", disc.gameObject(), ui::kCentre, {0, 0}, {60, 60}, ui::kNavySolid);
    person.sprite = "icon_person";
    for (engine::Image* im : {&disc, &person}) im->raycastTarget = false;
    k.label("SignInScreen_As", rim, {60, 72}, {360, 30}, "Sign in as", 24, ui::kMuted).alignment = engine::TextAnchor::MiddleLeft;
    engine::Text& name = k.label("Text_SignInName", rim, {60, 36}, {360, 46}, "", 36, ui::kWhite, true);
    name.alignment = engine::TextAnchor::MiddleLeft;
    k.label("SignInScreen_Why", rim, {0, -40}, {580, 60}, "Unlock achievements and post your coins to the leaderboard.", 22,
            ui::kMuted);
    engine::Ref<GameServicesScreens> ref = &screens;
    // Both answers go to the same method: false for later, true for signing in. The screens
    // component decides what follows.
    k.button("Btn_SignInLater", rim, ui::kCentre, {-140, -140}, {230, 80}, "Not now", ui::kNavy, [ref] {
        if (GameServicesScreens* s = ref.get()) s->SignInClick(false);
    }, 30, 0.f, false);
    k.button("Btn_SignIn", rim, ui::kCentre, {140, -140}, {230, 80}, "Sign in", ui::kGreen, [ref] {
        if (GameServicesScreens* s = ref.get()) s->SignInClick(true);
    }, 30, 0.f, false);
    screens.SignInPage = &page.gameObject();
    screens.SignInPanel = &rim;
    screens.Text_SignInName = &name;
}

// The services' pop-up: a welcome at sign-in, each achievement as it unlocks.
// It rests at the top unless that hides a title or a button of the page
// under it; then by the left or right edge, low on the left, or at the bottom.
void buildServicesToast(MenuKit& k, engine::GameObject& canvas, GameServicesScreens& screens) {
    engine::RectTransform& area = k.node("ServicesToastArea", canvas, ui::kCentre, {0, 0}, {0, 0});
    // Stretched over the whole canvas: with the anchors in opposite corners and no size
    // difference, the area is as large as its parent. The places below are therefore measured from
    // the canvas's real edges on a screen of any shape.
    area.setAnchors({0, 0}, {1, 1});
    area.setSizeDelta({0, 0});
    const glm::vec2 size{320, 64}, half = size * 0.5f;
    const float edge = 16;
    // A place is an anchor and the centre of the pop-up relative to it. At the top that is -(16 +
    // 32) = -48, which leaves 16 units above it; at the left edge it is 16 + 160 = 176. The order
    // is the order of preference, with the resting place first.
    screens.ToastPlaces = {{ui::kTop, {0, -(edge + half.y)}},
                           {ui::kTopLeft, {edge + half.x, -(edge + half.y)}},
                           {ui::kTopRight, {-(edge + half.x), -(edge + half.y)}},
                           {ui::kLeft, {edge + half.x, 40}},
                           {ui::kRight, {-(edge + half.x), 40}},
                           {ui::kLeft, {edge + half.x, -110}},
                           {ui::kBottom, {0, edge + half.y}}};
    // Neither this nor its face and icon take touches, so a button under the pop-up can still be
    // pressed while it shows.
    engine::Image& rim = k.panel("ServicesToast", area.gameObject(), ui::kTop, screens.ToastPlaces[0].position, size, ui::kGold);
    rim.raycastTarget = false;
    engine::Image& face = k.panel("ServicesToast_Face", rim.gameObject(), ui::kCentre, {0, 0}, size - glm::vec2(8), ui::kNavySolid);
    face.raycastTarget = false;
    engine::Image& icon = k.panel("ServicesToast_Icon", face.gameObject(), ui::kCentre, {-half.x + 32, 0}, {42, 42}, ui::kWhite);
    icon.raycastTarget = false;
    icon.preserveAspect = true;
    auto left = [](engine::Text& t) {
        t.alignment = engine::TextAnchor::MiddleLeft;
        return &t;
    };
    // The text fills what the icon leaves: 320 - 74 = 246 wide, centred at 160 - 8 - 123 = 29, so
    // it runs from -94 to 152. The icon ends at -107, 13 units before it.
    const float textWidth = size.x - 74, textX = half.x - 8 - textWidth * 0.5f;
    screens.Text_ToastTitle = left(k.label("Text_ToastTitle", face.gameObject(), {textX, 13}, {textWidth, 22}, "", 17, ui::kGold, true));
    screens.Text_ToastLine = left(k.label("Text_ToastLine", face.gameObject(), {textX, -11}, {textWidth, 28}, "", 22, ui::kWhite, true));
    // The rim is the parent of the other parts, so moving or hiding it takes them along.
    screens.Toast = &rim.gameObject();
    screens.ToastIcon = &icon;
    screens.PlayerIconColor = ui::kGold;
}

// Adds the controller to the root and defines the achievements before the screens that show them
// are built. The holder gets the three pages, and the screens component on it stays active
// whichever page is open.
void buildGameServices(engine::Engine& e, engine::GameObject& root, engine::GameObject& canvas) {
    auto& services = root.addComponent<PlayServicesController>();
    // The same list writes the achievements' descriptions, so the level a player reads is the one
    // the controller is given.
    services.UnlockAchievementsInLvls = kAchievementLevels;
    // Without a games service there is nothing to define, but the screens are still built, so
    // their pointers are set either way.
    if (engine::games::GamesService* s = engine::games::GamesService::of(e)) defineGameServices(*s);
    addInterfaceIcons(e);
    MenuKit k(e);
    engine::GameObject& holder = k.node("GameServicesScreens", canvas, ui::kCentre, {0, 0}, {10, 10}).gameObject();
    auto& screens = holder.addComponent<GameServicesScreens>();
    screens.UnlockedFace = {0.12f, 0.26f, 0.43f, 1};
    screens.LockedFace = {0.04f, 0.08f, 0.14f, 0.92f};
    screens.UnlockedText = ui::kWhite;
    screens.UnlockedTime = ui::kGold;
    screens.LockedText = ui::kMuted;
    screens.BestRowFace = {0.34f, 0.27f, 0.08f, 1};
    screens.RowFace = {0.09f, 0.18f, 0.3f, 1};
    engine::Ref<GameServicesScreens> ref = &screens;
    // Copied into both Back buttons; it owns its own Ref and so doesn't depend on this function's
    // locals.
    auto close = [ref] {
        if (GameServicesScreens* s = ref.get()) s->Close();
    };
    buildAchievementsScreen(k, holder, screens, close);
    buildLeaderboardScreen(k, holder, screens, close);
    buildSignInScreen(k, holder, screens);
    // Goes on the canvas and not on the holder: its area stretches over its parent, and on the
    // holder it would be just 10 by 10 units.
    buildServicesToast(k, canvas, screens);
}

// A page listed by `dump state` whether it shows or not: its stored keys matter either way.
template <class Page>
void listState(engine::Engine& e, const char* name) {
    // Captures nothing and reads Page::instance at each dump, so it can be registered for the
    // whole run; while there is no page the entry says that it isn't present.
    e.registerGlobalState(name, [](engine::StateWriter& w) {
        if (Page* p = Page::instance) p->writeState(w);
        else w.set("present", false);
    });
}

}  // namespace

// Expects the framework's object and its canvas. The hooks it sets are static, so a second call
// would replace them and add a second set of components.
void buildEngagement(engine::Engine& e, engine::GameObject& root, engine::GameObject& canvas) {
    auto& reminders = root.addComponent<NotificationController>();
    configureReminders(reminders);
    // The remote configuration gives the push ids and starts the reminders once it has read, or failed to read, its documents.
    XMLReader::SetPushIdentifiers = [](const std::string& appId, const std::string& senderId) {
        // Found at the call and not captured, so the hook stays usable when the controller is
        // gone; the ids are then dropped.
        if (NotificationController* n = NotificationController::instance) {
            n->BeaconAppID = appId;
            n->GoogleProjectID = senderId;
        }
    };
    XMLReader::StartPush = [] {
        // Uses whatever ids the controller has at this moment, so SetPushIdentifiers has to be
        // called first for the configured ones to count.
        if (NotificationController* n = NotificationController::instance) n->initBeaconLocally();
    };
    // The fallback for a run in which the hook above isn't called.
    root.addComponent<LocalPushStart>();
    buildGameServices(e, root, canvas);  // under the banner
    MenuKit k(e);
    buildEngagementPopUps(k, canvas);
    listState<WelcomeGiftPage>(e, "WelcomeGiftPage");
    listState<RatePage>(e, "RatePage");
    listState<SharePage>(e, "SharePage");
    // Built last so that it lies over the pop-ups as well and its buttons can be reached while one
    // is open.
    buildBanner(e, canvas);
}

}  // namespace apex
