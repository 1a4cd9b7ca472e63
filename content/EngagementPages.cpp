/*
 * Builds the engagement pages out of the menu kit's parts and hands their components the objects
 * they work with. A pop-up is a large shade that carries the page component, with the visible
 * panel as its child. Presses go through small listeners to the components, which hold the
 * behaviour; here there is only layout and wiring. The pop-ups and the menu's buttons are built by
 * separate calls, so the menu's share button reaches its pop-up through a shared pointer. The
 * follow panel is filled while inactive and switched on once its controller is complete.
 */
#include "content/EngagementPages.h"

#include <array>
#include <functional>
#include <string>

#include "content/MenuKit.h"
#include "game/ads/AdManager.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/SocialBtnsController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

namespace {

using engine::GameObject;

constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kFacebook{0.23f, 0.35f, 0.6f, 1.f};

// Pictures take no touches, so one laid over a button leaves the press to the button.
engine::Image& picture(MenuKit& k, const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size, const char* sprite) {
    auto& img = k.panel(name, parent, ui::kCentre, pos, size, ui::kWhite);
    img.sprite = sprite;
    img.preserveAspect = true;
    img.raycastTarget = false;
    return img;
}

// The shade over the screen and the pop-up panel with its gold band and title,
// as the framework's other pop-ups look.
GameObject& popUpPanel(MenuKit& k, GameObject& page, const std::string& prefix, glm::vec2 size, const std::string& title) {
    GameObject& panel = k.panel(prefix + "_PopUp", page, ui::kCentre, {0, 0}, size, ui::kNavySolid).gameObject();
    // Flush with the panel's top edge: for a height of 460 the edge is at 230 and the band,
    // centred at 218, runs from 206 to 230.
    k.panel(prefix + "_Rim", panel, ui::kCentre, {0, size.y * 0.5f - 12}, {size.x, 24}, ui::kGold).raycastTarget = false;
    // Leaves 70 units free on either side; in the 680 wide rate panel the title's box ends at 270,
    // short of the close button centred at 315.
    k.label(prefix + "_Title", panel, {0, size.y * 0.5f - 80}, {size.x - 140, 60}, title, 42, ui::kWhite, true);
    return panel;
}

GameObject& shadePage(MenuKit& k, GameObject& canvas, const std::string& name) {
    return k.panel(name, canvas, ui::kCentre, {0, 0}, {4000, 4000}, kShade).gameObject();
}

}  // namespace

void buildEngagementPopUps(MenuKit& k, GameObject& canvas) {
    // ----- the welcome gift
    GameObject& giftPage = shadePage(k, canvas, "WelcomeGiftPage");
    auto& gift = giftPage.addComponent<WelcomeGiftPage>();
    // Listeners keep a Ref and not a plain pointer: get() gives null once the page is destroyed,
    // and the press is then dropped. The rate, share and legal listeners below work the same way.
    engine::Ref<WelcomeGiftPage> g = &gift;
    GameObject& gp = popUpPanel(k, giftPage, "WelcomeGift", {640, 460}, "WELCOME GIFT");
    picture(k, "WelcomeGift_Coin", gp, {-84, 36}, {120, 120}, "ui_coin");
    AdManager* m = AdManager::instance;
    // Read once, while building: nothing here renews the label if WelcomeGiftReward changes later.
    // With no AdManager yet, the label says 500.
    const int reward = m ? m->WelcomeGiftReward : 500;
    auto& amount = k.label("WelcomeGift_Amount", gp, {112, 36}, {200, 90}, std::to_string(reward), 64, ui::kGold, true);
    amount.alignment = engine::TextAnchor::MiddleLeft;
    auto& desc = k.label("WelcomeGift_Desc", gp, {0, -58}, {600, 44}, "Coins to start your hunt!", 30, ui::kWhite);
    gift.ClaimBtn = &k.iconButton("Btn_Claim", gp, ui::kCentre, {0, -150}, {320, 88}, "ui_coin", "CLAIM", ui::kGreen, [g] {
        if (WelcomeGiftPage* p = g.get()) p->claimBtnClick();
    }, 36);
    gift.PopUp = &gp;
    gift.Desc = &desc.gameObject();

    // ----- rate
    GameObject& ratePage = shadePage(k, canvas, "RatePage");
    auto& rate = ratePage.addComponent<RatePage>();
    engine::Ref<RatePage> r = &rate;
    GameObject& panel = popUpPanel(k, ratePage, "RatePage", {680, 480}, "RATE APEX TIDE");
    rate.Desc = &k.label("RatePage_Desc", panel, {0, 88}, {620, 44}, "Tap the stars to rate the hunt!", 28, ui::kMuted);
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Btn_Star" + std::to_string(i);
        // Star i sits at (i - 3) * 112, so the five run from -224 to 224 around the panel's middle
        // with 12 units between neighbours.
        auto& socket = k.panel(name, panel, ui::kCentre, {(i - 3) * 112.f, 0}, {100, 100}, ui::kWhite);
        socket.sprite = "ui_star_empty";
        socket.preserveAspect = true;
        socket.gameObject().addComponent<engine::Button>().addListener([r, i] {
            if (RatePage* p = r.get()) p->StarClick(i);
        });
        // The filled star lies exactly over the empty one as its child. They are pushed from left
        // to right, so star i, which sends StarClick(i) counted from 1, has its picture at
        // FillStars[i - 1]; another loop order would break that match.
        rate.FillStars.push_back(&picture(k, "FillStar" + std::to_string(i), socket.gameObject(), {0, 0}, {100, 100}, "ui_star").gameObject());
    }
    rate.RateBtn = &k.iconButton("Btn_RateNow", panel, ui::kCentre, {0, -140}, {340, 88}, "ui_star", "RATE NOW", ui::kGreen, [r] {
        if (RatePage* p = r.get()) p->RateClick();
    }, 34);
    // Has the same place and size as RATE NOW, so the two cover each other if both show; the page
    // holds both pointers.
    rate.ThankYouBtn = &k.iconButton("Btn_ThankYou", panel, ui::kCentre, {0, -140}, {340, 88}, "ui_star", "THANK YOU", ui::kBlue, [r] {
        if (RatePage* p = r.get()) p->ThankYouClick();
    }, 34);
    k.closeButton("Btn_RateClose", panel, ui::kCentre, {315, 205}, 60, [r] {  // a fingertip clear of the title
        if (RatePage* p = r.get()) p->Close();
    });
    rate.PopUp = &panel;

    // ----- share
    GameObject& sharePage = shadePage(k, canvas, "SharePage");
    auto& share = sharePage.addComponent<SharePage>();
    engine::Ref<SharePage> s = &share;
    GameObject& sp = popUpPanel(k, sharePage, "SharePage", {620, 440}, "SHARE THE HUNT");
    k.panel("SharePage_Badge", sp, ui::kCentre, {0, 36}, {120, 120}, ui::kBlue).raycastTarget = false;
    picture(k, "SharePage_Mark", sp, {0, 36}, {92, 92}, "ui_share");
    share.Desc = &k.label("SharePage_Desc", sp, {0, -52}, {580, 44}, "Tell your friends about Apex Tide!", 28, ui::kWhite);
    k.iconButton("Btn_ShareFB", sp, ui::kCentre, {0, -140}, {340, 88}, "ui_social_fb", "SHARE", kFacebook, [s] {
        if (SharePage* p = s.get()) p->ShareClick();
    }, 34);
    share.CloseBtn = &k.closeButton("Btn_ShareClose", sp, ui::kCentre, {280, 180}, 60, [s] {
        if (SharePage* p = s.get()) p->Close();
    });
    share.PopUp = &sp;
}

void addMenuEngagement(MenuKit& k, GameObject& mainPage, GameObject& settingsPage) {
    // Rate (until rated) and share, in the top-left corner: a finger's width
    // apart, and clear of the title on a notched phone.
    GameObject& rateBtn = k.iconButton("Btn_Rate", mainPage, ui::kTopLeft, {105, -60}, {180, 72}, "ui_star", "Rate Us", ui::kNavySolid,
                                     [] {}, 28, true);
    rateBtn.addComponent<RateBtnHandler>();
    k.iconButton("Btn_Share", mainPage, ui::kTopLeft, {105, -170}, {180, 72}, "ui_share", "Share", ui::kNavySolid, [] {
        // Looked up at the press and not captured, since the share page is built by another call;
        // while the pointer is null the press does nothing.
        if (FrameworkPage* p = FrameworkPages::Share) p->Open();
    }, 28, true);

    // The follow panel: one service at a time, with its coins.
    GameObject& social = k.panel("SocialBtns", mainPage, ui::kRight, {-150, 60}, {250, 170}, ui::kNavy).gameObject();
    social.setActive(false);  // opened once its buttons are in place
    k.label("SocialBtns_Title", social, {0, 54}, {230, 40}, "FOLLOW US", 24, ui::kGold, true);
    struct Service {
        const char* button;
        const char* icon;
        glm::vec4 color;
        int coins;
    };
    // The order of this table matters: the index picks the click method in the listener and the
    // controller's fields below, so a service moved here has to be moved in both places.
    const std::array<Service, 4> services{{{"Btn_FBLike", "ui_social_fb", kFacebook, 100},
                                            {"Btn_YTSubscribe", "ui_social_yt", {0.75f, 0.12f, 0.1f, 1}, 100},
                                            {"Btn_TwitterFollow", "ui_social_tw", {0.1f, 0.5f, 0.8f, 1}, 100},
                                            {"Btn_InstaFollow", "ui_social_ig", {0.62f, 0.22f, 0.6f, 1}, 100}}};
    std::array<GameObject*, 4> buttons{};
    std::array<engine::Text*, 4> coinTexts{};
    for (std::size_t i = 0; i < services.size(); ++i) {
        const Service& sv = services[i];
        GameObject& b = k.button(sv.button, social, ui::kCentre, {0, -22}, {210, 88}, "", sv.color, [i] {
            // The controller is added after the buttons, so there is none to capture yet; it is
            // found at the press, and the press is ignored if there is none.
            SocialBtnsController* c = SocialBtnsController::instance;
            if (!c) return;
            if (i == 0) c->FacebookBtnClick();
            else if (i == 1) c->YoutubeBtnClick();
            else if (i == 2) c->TwitterBtnClick();
            else c->InstagramBtnClick();
        }, 30, 0.f, false);
        picture(k, std::string(sv.button) + "_Icon", b, {-62, 2}, {60, 60}, sv.icon);
        picture(k, std::string(sv.button) + "_Coin", b, {-2, 2}, {40, 40}, "ui_coin");
        coinTexts[i] = &k.label(std::string(sv.button) + "_Coins", b, {58, 2}, {84, 60}, "", 32, ui::kGold, true);
        buttons[i] = &b;
    }
    auto& panel = social.addComponent<SocialBtnsController>();
    panel.FacebookBtn = buttons[0];
    panel.YoutubeBtn = buttons[1];
    panel.TwitterBtn = buttons[2];
    panel.InstagramBtn = buttons[3];
    panel.FBCoinsTxt = coinTexts[0];
    panel.YoutubeCoinsTxt = coinTexts[1];
    panel.TwitterCoinsTxt = coinTexts[2];
    panel.InstagramCoinsTxt = coinTexts[3];
    // Taken from the table above, so an amount is changed in one place.
    panel.FBRewardCoins = services[0].coins;
    panel.YoutubeRewardCoins = services[1].coins;
    panel.TwitterRewardCoins = services[2].coins;
    panel.InstagramRewardCoins = services[3].coins;
    // Has to come after the fields above are set, so that the controller doesn't go live with null
    // buttons and texts.
    social.setActive(true);

    // The legal pages, under the settings.
    auto& legal = settingsPage.addComponent<privacySystem>();
    engine::Ref<privacySystem> p = &legal;
    // At -170 and 170 with a width of 300, the two buttons leave 40 units between them.
    k.button("Btn_Privacy", settingsPage, ui::kBottom, {-170, 56}, {300, 64}, "Privacy Policy", ui::kNavySolid, [p] {
        if (privacySystem* s = p.get()) s->PrivacyPolicy();
    }, 26, 0.25f);
    k.button("Btn_Terms", settingsPage, ui::kBottom, {170, 56}, {300, 64}, "Terms of Use", ui::kNavySolid, [p] {
        if (privacySystem* s = p.get()) s->TermsOfUse();
    }, 26, 0.3f);
}

}  // namespace apex
