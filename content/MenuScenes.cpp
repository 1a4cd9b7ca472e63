/*
 * Builds the start, menu, loading, store and notifications scenes in code, each by one function
 * that registerMenuScenes hands to the engine under a name and an index. A builder makes its
 * pictures where it needs them, sets up camera and light if it has a world to show, then lays out
 * a canvas through MenuKit. Handler components on the canvas are filled with references to the
 * widgets as these are made, so a widget has to exist before the line that passes it on. Button
 * presses travel back as name strings to the handler's OnBtnClick, through references that are
 * tested at the moment of the press. Small components defined here cover what the handlers are not
 * asked to do: placing Play, flashing a refused price, and painting level pictures late.
 */
#include "content/MenuScenes.h"

#include <string>

#include "content/AdsFramework.h"
#include "content/CreatureTemplates.h"
#include "content/LevelLayout.h"
#include "content/EngagementPages.h"
#include "content/MenuKit.h"
#include "content/models/Icons.h"
#include "content/RemotePages.h"
#include "content/models/SharkModel.h"
#include "game/core/StaticVariables.h"
#include "game/menus/CoinLabels.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/LoadingPage.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/SceneRoute.h"
#include "game/menus/UpgradeManager.h"
#include "game/ui/BackKey.h"
#include "game/ui/ButtonEffects.h"
#include "game/menus/QualityButton.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageAnimHandler.h"
#include "game/ui/ScrollContent.h"
#include "game/ui/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/media/Animator.h"
#include "platform/render/Lighting.h"
#include "platform/render/WaterSurface.h"
#include "platform/scene/Camera.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace apex {
namespace {

using engine::GameObject;

// A shark of the cast, posed for showing: its rig swims gently in place.
GameObject& showShark(engine::Engine& e, const std::string& name, int kind, float size) {
    // Kinds count from one, in the order of kOffers: the menu asks for 2 and gets its great white,
    // and the store passes 1 upwards.
    GameObject& root = e.createObject(name);
    // The value is set once and never changed here, so the rig keeps one steady gentle stroke
    // while the root object stays where the caller puts it.
    root.addComponent<engine::Animator>().setFloat("Vertical", 0.35f);
    buildSharkModel(e, root, sharkLook(kind));
    // Scaling the root sizes the whole model evenly: 3.2 for the distant shark of the menu, 7.5
    // for the ones on show in the store.
    root.transform().setLocalScale(glm::vec3(size));
    return root;
}

// Makes the scene's one camera and tags it as the main one. The field of view is in degrees; the
// store narrows it to 50, the other callers keep 55.
void camera(engine::Engine& e, glm::vec3 at, glm::vec3 lookAt, float fov = 55.f) {
    auto& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>().fieldOfView = fov;
    // The position comes first because lookAt works out the turn from where the camera stands at
    // that moment.
    cam.transform().setPosition(at);
    cam.transform().lookAt(lookAt);
}

// Adds the sun and the render settings that a scene with a world needs. A deep scene takes the
// underwater atmosphere; otherwise the settings keep their defaults. The store looks these
// settings up again to brighten them, so it has to call this first.
void sunAndSky(engine::Engine& e, bool deep) {
    auto& sun = e.createObject("Sun");
    sun.addComponent<engine::Light>();
    sun.transform().setEulerAngles({50, 30, 0});
    auto& settings = e.createObject("Atmosphere").addComponent<engine::RenderSettings>();
    if (deep) {
        settings.atmosphere = engine::Atmosphere::underwater();
        // Set after the preset, since assigning the whole atmosphere would overwrite an ambient
        // colour set earlier.
        settings.atmosphere.ambient = {0.5f, 0.6f, 0.7f};
    }
}

// A title in gold fading to orange, as every page's header.
engine::Text& title(MenuKit& k, GameObject& page, const std::string& text, glm::vec2 pos, int size) {
    // The box is 1.4 times the font size high, so a size of 60 gets 84 units. The anchor is the
    // top edge, which is why callers pass a negative y to move the title down into the page.
    engine::Text& t = k.label("Title", page, pos, {1100, size * 1.4f}, text, size, ui::kWhite, true, ui::kTop);
    auto& g = t.gameObject().addComponent<Gradient>();
    // Gradient colours run from 0 to 255, unlike the palette in ui, which runs from 0 to 1.
    g.StartColor = {255, 226, 120, 255};
    g.EndColor = {255, 140, 40, 255};
    k.tween(t.gameObject(), e_EffectType::Slide, 0.5f, 0.f, e_SlideFrom::Up);
    return t;
}

// ----- the store

// Play stands alone in the middle when the shown shark is owned (no Buy beside it).
class StoreButtonRow : public engine::Component {
public:
    // Both are set by buildUpgrade, which places Buy at -200 and Play at 200. If either is gone,
    // onFrame leaves the row as it is.
    engine::ObjectRef buy, play;
    void onFrame() override {
        GameObject* b = buy.get();
        auto* rt = play ? play->getComponent<engine::RectTransform>() : nullptr;
        if (!b || !rt) return;
        // Only Buy's own switch is read, so whoever shows or hides Buy need not know about Play.
        // When Buy goes off, Play moves from 200 to 0 on the next run of this method, and it
        // returns to 200 when Buy comes back.
        const float x = b->activeSelf() ? 200.f : 0.f;
        // The exact comparison works because x is one of two constants that this line itself
        // writes; the position is then set only on a change, and y is kept.
        if (rt->anchoredPosition().x != x) rt->setAnchoredPosition({x, rt->anchoredPosition().y});
    }
};

// A buy the coins do not cover changes nothing; the price flashes red and the
// button shakes so the press is not met by silence.
class CannotAfford : public engine::Component {
public:
    // The three references are filled by buildUpgrade. Each is tested before use, so a missing one
    // costs only its part of the feedback, except the store, without which no press is judged at
    // all.
    engine::ObjectRef button;
    engine::Ref<engine::Text> price;
    engine::Ref<UpgradeManager> store;
    static constexpr float kFlash = 0.8f;
    static constexpr glm::vec4 kRefused{0.62f, 0.05f, 0.04f, 1.f};

    // After the store has handled a press of Buy, or of Play on a locked shark.
    void pressed() {
        // The outcome is read from the store instead of being passed in: if the shown shark is
        // unlocked by now, the purchase went through or the shark was already owned, and nothing
        // flashes. This only holds when the store's own click handler has run before.
        UpgradeManager* u = store.get();
        if (!u || StaticVariables::IsSharkUnlocked(u->mi_SharkID)) return;
        // A further refused press sets the timer back to the full 0.8 seconds; it does not add to
        // what is left.
        left_ = kFlash;
        if (engine::Tweener* tw = engine::Tweener::of(engine()); tw && button) {
            engine::TweenArgs a;
            a.duration = 0.4f;
            // Unscaled, like the countdown in onFrame, so the shake and the flash keep the same
            // clock even if game time is slowed or stopped. The shake takes 0.4 seconds, half the
            // flash.
            a.unscaled = true;
            tw->shakeRotation(*button.get(), {0, 0, 10}, a);
        }
    }
    bool flashing() const { return left_ > 0; }
    // While the timer runs the price is painted dark red on each frame. The frame that takes it to
    // zero or below paints it white once, and from then on the early return leaves the colour to
    // others. At 60 frames a second that is about 48 frames of red.
    void onFrame() override {
        if (left_ <= 0) return;
        left_ -= engine().time().unscaledDeltaTime();
        if (engine::Text* t = price.get()) t->color = left_ > 0 ? kRefused : ui::kWhite;
    }

private:
    float left_ = 0;
};

// ----- the menu

// The level cards' pictures are painted when a level page first shows, not
// on every launch into the menu: they were most of the menu's build.
class LevelPictures : public engine::Component {
public:
    // Not owned: the catalog is kept alive by the scene registration. It may be null, in which
    // case the level pictures are not painted.
    const LevelCatalog* catalog = nullptr;
    void onEnable() override { makeMenuPictures(engine(), catalog); }
};

// Builds one level page, career or timer, and files its parts in the matching fields of the two
// handlers. Both pages share this code, so a change to the layout reaches both; the flag picks the
// level count, the names, the texts and the target lists.
void levelPage(MenuKit& k, GameObject& canvas, MenuHandler& menu, LevelSelectionHandler& levels, bool career,
               const LevelCatalog* catalog) {
    const int count = career ? StaticVariables::mi_TotalLevelsC : StaticVariables::mi_TotalLevelsT;
    GameObject& page = k.page(career ? "LvlSel_Career" : "LvlSel_Timer", canvas);
    page.addComponent<TweenInOnEnable>();
    page.addComponent<LevelPictures>().catalog = catalog;
    // Level pages are hidden by being switched off, not by a zero scale like the pages in
    // mg_UIObjs. LevelPictures works from onEnable, so the cost of painting falls when the page is
    // turned on.
    page.setActive(false);
    engine::Ref<MenuHandler> m = &menu;
    // Makes a click handler for a button name. The pointer is stored, not the characters, so only
    // string literals or other text that outlives the button may be passed.
    auto click = [m](const char* name) {
        return [m, name] {
            if (MenuHandler* h = m.get()) h->OnBtnClick(name);
        };
    };
    title(k, page, career ? "CAREER" : "TIMER ATTACK", {0, -60}, 60);
    k.label("Subtitle", page, {0, -122}, {900, 40},
            career ? "Clear every target to open the next level" : "Every level against its clock", 26, ui::kWhite, false, ui::kTop);
    k.button("Btn_LSBack", page, ui::kTopLeft, {110, -60}, {170, 76}, "Back", ui::kNavySolid, click("Btn_LSBack"), 30);
    k.coinBadge(page, ui::kTopRight, {-150, -60});

    // The strip of level cards scrolls under a full-width viewport.
    const float cardW = 230, cardH = 270, gap = 36;
    // One gap fewer than there are cards: ten cards take 10 * 230 + 9 * 36 = 2624 units.
    const float stripW = count * cardW + (count - 1) * gap;
    engine::RectTransform& view = k.node("Viewport", page, ui::kCentre, {0, -20}, {1280, 330});
    // The anchors are stretched over the full width of the page, after which the size delta counts
    // as a difference from that width. It is therefore set again to 0 across; the 1280 given above
    // would make the view that much wider than the page.
    view.setAnchors({0, 0.5f}, {1, 0.5f});
    view.setSizeDelta({0, 330});
    auto& viewImg = view.gameObject().addComponent<engine::Image>();
    viewImg.color = {0, 0, 0, 0};
    engine::RectTransform& content = k.node(career ? "_contentC" : "_contentT", view.gameObject(), ui::kLeft, {0, 0}, {stripW, cardH});
    // With the pivot on the left edge, the x position is where the strip begins, and its width no
    // longer matters. The 80 is the margin before the first card and has to agree with
    // scroll.startX.
    content.setPivot({0, 0.5f});
    content.setAnchoredPosition({80, 0});
    engine::Ref<LevelSelectionHandler> ls = &levels;
    for (int n = 1; n <= count; ++n) {
        // The level number alone decides the setting, so level n has the same kind on the career
        // and the timer page.
        const bool underwater = GamePlaySceneOf(n) == "GamePlay_UnderWater";
        // Cards are placed by their centres, hence the half width: with a step of 230 + 36 = 266,
        // the first lies at 115 and the second at 381.
        engine::RectTransform& card = k.node("Btn_Level" + std::to_string(n), content.gameObject(), ui::kLeft,
                                             {(n - 1) * (cardW + gap) + cardW * 0.5f, 0}, {cardW, cardH});
        GameObject& c = card.gameObject();
        auto& face = c.addComponent<engine::Image>();
        face.color = ui::kNavySolid;
        // The number is captured by value, so each card keeps its own level after the loop has
        // moved on.
        c.addComponent<engine::Button>().addListener([ls, n] {
            if (LevelSelectionHandler* h = ls.get()) h->Select_Level(n);
        });
        c.addComponent<ButtonClickAnimation>();  // cards squash and stretch
        // Child order matters to the page: picture, number label, lock.
        auto& pic = k.panel("Picture", c, ui::kTop, {0, -90}, {cardW - 20, 145}, {0.4f, 0.42f, 0.5f, 1});
        // A card starts out with the locked picture. The name of its own picture is appended to
        // the handler's list at the end of this pass, so level n is found at index n - 1.
        pic.sprite = kLockedLevelPicture;
        // Taken out of hit testing, as the lock is, so a press on the picture reaches the card's
        // button.
        pic.raycastTarget = false;
        k.label("Text_LevelNum", c, {0, 70}, {cardW, 44}, "LEVEL", 32, ui::kWhite, true, ui::kBottom);
        auto& lockIcon = k.panel("Lock", c, ui::kTop, {0, -90}, {72, 72}, ui::kWhite);
        lockIcon.sprite = "ui_lock";
        lockIcon.raycastTarget = false;
        k.label("Text_Kind", c, {0, 32}, {cardW, 30}, underwater ? "Underwater" : "Surface", 22, underwater ? ui::kTeal : ui::kGold,
                false, ui::kBottom);
        (career ? levels.mlist_sprULC : levels.mlist_sprULT).push_back(levelPicture(n, underwater));
    }
    // The bar under the strip.
    auto& barBack = k.panel(career ? "_scrollCareer" : "_scrollTimer", page, ui::kBottom, {0, 90}, {700, 22}, ui::kNavy);
    // Made without a size of its own, since the scrollbar takes charge of it through handleRect.
    // The size of 0.2 is a share of the track, about 140 of its 700 units.
    auto& handle = k.panel("Handle", barBack.gameObject(), ui::kLeft, {0, 0}, {0, 0}, ui::kTeal);
    handle.raycastTarget = false;
    auto& bar = barBack.gameObject().addComponent<engine::Scrollbar>();
    bar.handleRect = handle.gameObject().getComponent<engine::RectTransform>();
    bar.setSize(0.2f);
    auto& scroll = view.gameObject().addComponent<ScrollContent>();
    scroll.bar = &bar;
    scroll.content = &content;
    scroll.startX = 80;
    // How far the strip can travel: its width plus an 80 margin at both ends, less a view of 1280.
    // Ten cards give 2624 + 160 - 1280 = 1504; a strip that fits gives a negative number, which is
    // held at 0.
    scroll.range = std::max(0.f, stripW + 160 - 1280);
    scroll.fitToViewport = true;
    (career ? levels._contentC : levels._contentT) = &content.gameObject();
    (career ? levels._scrollCareer : levels._scrollTimer) = &bar;
    (career ? menu.mg_LvlSelC : menu.mg_LvlSelT) = &page;
}

// Builds the menu scene: the sea and its shark behind, and on one canvas the four pages of
// MenuHandler, the two level pages, and the advert and exit pages. The catalog may be null and is
// only passed through to the level pages.
void buildMenu(engine::Engine& e, const LevelCatalog* catalog) {
    // Called without the catalog on purpose: this makes the shared icons, while the level pictures
    // wait for LevelPictures.
    makeMenuPictures(e);
    MenuKit k(e);
    // A live sea behind the pages: a great white circling under the surface.
    // Low over the water, so the circling shark reads against the sea.
    camera(e, {0, 2.4f, -16}, {0, 1.4f, 10});
    sunAndSky(e, false);
    e.createObject("Sea").addComponent<engine::WaterSurface>();
    GameObject& shark = showShark(e, "MenuShark", 2, 3.2f);
    auto& swim = shark.addComponent<SwimCircle>();
    // Riding the surface, so the back and the fin break it.
    // A wide circle: its near side crosses the screen from left to right.
    swim.centre = {0, 0.55f, 30};
    // The camera stands at z -16 and the circle is centred at z 30, so the shark passes 28 units
    // away on its near side and 64 on its far side.
    swim.radius = 18;
    swim.degreesPerSecond = -16;
    swim.bob = 0.15f;
    swim.angle = 245;
    swim.degreesPerSecond = 16;

    GameObject& canvas = k.canvas("MenuCanvas");
    auto& menu = canvas.addComponent<MenuHandler>();
    auto& levels = canvas.addComponent<LevelSelectionHandler>();
    engine::Ref<MenuHandler> m = &menu;
    auto click = [m](const char* name) {
        return [m, name] {
            if (MenuHandler* h = m.get()) h->OnBtnClick(name);
        };
    };

    // 0: the main page.
    GameObject& main = k.page("Page_Main", canvas);
    // Sized to clear the corner buttons on a notched phone.
    engine::Text& logo = k.label("Title", main, {0, -120}, {1100, 140}, "APEX TIDE", 96, ui::kWhite, true, ui::kTop);
    auto& grad = logo.gameObject().addComponent<Gradient>();
    grad.StartColor = {255, 236, 150, 255};
    grad.EndColor = {255, 122, 26, 255};
    k.tween(logo.gameObject(), e_EffectType::Slide, 0.6f, 0.f, e_SlideFrom::Up);
    // Both fades of a text in these scenes, this one and the loading status, set mb_IsText; the
    // scale and slide effects do without it.
    k.tween(k.label("Tagline", main, {0, -215}, {900, 40}, "Hunt the coast. Rule the sea.", 30, ui::kWhite, false, ui::kTop)
                .gameObject(),
            e_EffectType::AlphaFade, 0.6f, 0.3f)
        .mb_IsText = true;
    // The delays spread the entrance: Play at 0.1 seconds, the two coloured buttons at 0.18 and
    // 0.22, then the bottom row from 0.3 to 0.38 in steps of 0.02. A new button should take a
    // delay that fits this order.
    GameObject& play = k.button("Btn_Play", main, ui::kCentre, {0, -10}, {400, 120}, "PLAY", ui::kGold, click("Btn_Play"), 56, 0.1f);
    play.addComponent<ButtonHighLightScript>();
    GameObject& store = k.button("Btn_Upgrade", main, ui::kCentre, {-230, -160}, {300, 86}, "Shark Store", ui::kBlue,
                                 click("Btn_Upgrade"), 32, 0.18f);
    GameObject& free = k.button("Btn_FreeCash", main, ui::kCentre, {230, -160}, {300, 86}, "Free Coins", ui::kGreen,
                                click("Btn_FreeCash"), 32, 0.22f);
    k.button("Btn_Settings", main, ui::kBottomLeft, {120, 70}, {190, 70}, "Settings", ui::kNavySolid, click("Btn_Settings"), 28, 0.3f);
    k.button("Btn_LB", main, ui::kBottom, {-230, 70}, {210, 70}, "Leaders", ui::kNavySolid, click("Btn_LB"), 28, 0.32f);
    k.button("Btn_Ach", main, ui::kBottom, {0, 70}, {210, 70}, "Awards", ui::kNavySolid, click("Btn_Ach"), 28, 0.34f);
    k.button("Btn_MG", main, ui::kBottom, {230, 70}, {210, 70}, "More Games", ui::kNavySolid, click("Btn_MG"), 24, 0.36f);
    k.button("Btn_Exit", main, {1, 0}, {-120, 70}, {190, 70}, "Leave", ui::kNavySolid, click("Btn_Exit"), 28, 0.38f);
    k.coinBadge(main, ui::kTopRight, {-150, -60});
    auto& highlight = main.addComponent<StoreBtnHighlight>();
    // The faces pulse: the buttons themselves grow in and out with the page.
    highlight.mlist_Btns = k.pulsingFaces({&store, &free});

    // 1: settings.
    GameObject& settings = k.page("Page_Settings", canvas);
    // Clear of the links along the bottom edge.
    // Near solid, as dialogs are: the menu's shark swims behind them.
    constexpr glm::vec4 kDialog{ui::kNavy.x, ui::kNavy.y, ui::kNavy.z, 0.96f};
    auto& box = k.panel("Panel", settings, ui::kCentre, {0, 0}, {620, 450}, kDialog);
    box.raycastTarget = false;
    // The settings buttons are children of the panel, so they grow with it on top of their own
    // delayed effects.
    k.tween(box.gameObject(), e_EffectType::Scale, 0.35f);
    title(k, settings, "SETTINGS", {0, -70}, 60);
    // The caption is empty because two labels, one for on and one for off, lie on the same spot
    // over the face; MenuHandler is given both. The music button below is made the same way.
    GameObject& sound = k.button("Btn_Sound", box.gameObject(), ui::kCentre, {0, 150}, {460, 88}, "", ui::kBlue, click("Btn_Sound"), 34, 0.1f);
    menu.Text_SoundOn = &k.label("Text_SoundOn", sound, {0, 2}, {440, 84}, "Sound: ON", 36, ui::kWhite, true).gameObject();
    menu.Text_SoundOff = &k.label("Text_SoundOff", sound, {0, 2}, {440, 84}, "Sound: OFF", 36, ui::kMuted, true).gameObject();
    GameObject& music = k.button("Btn_Music", box.gameObject(), ui::kCentre, {0, 48}, {460, 88}, "", ui::kBlue, click("Btn_Music"), 34, 0.15f);
    // The menu sets the music labels from the saved switch on its first frame.
    menu.Text_MusicOn = &k.label("Text_MusicOn", music, {0, 2}, {440, 84}, "Music: ON", 36, ui::kWhite, true).gameObject();
    menu.Text_MusicOff = &k.label("Text_MusicOff", music, {0, 2}, {440, 84}, "Music: OFF", 36, ui::kMuted, true).gameObject();
    menu.Text_MusicOff->setActive(false);
    // The drawing quality, which a phone has no F4 for.
    GameObject& qualityBtn = k.button("Btn_Quality", box.gameObject(), ui::kCentre, {0, -54}, {460, 88}, "", ui::kBlue, click("Btn_Quality"), 34, 0.18f);
    auto& quality = qualityBtn.addComponent<QualityButton>();
    quality.label = &k.label("Text_Quality", qualityBtn, {0, 2}, {440, 84}, "Quality", 36, ui::kWhite, true);
    engine::Ref<QualityButton> q = &quality;
    // A second listener beside the one k.button installed: MenuHandler hears the name of the
    // button, and the QualityButton gets the press itself.
    qualityBtn.getComponent<engine::Button>()->addListener([q] {
        if (QualityButton* b = q.get()) b->Press();
    });
    k.button("Btn_SetBack", box.gameObject(), ui::kCentre, {0, -160}, {300, 80}, "Back", ui::kNavySolid, click("Btn_SetBack"), 32, 0.2f);

    // 2: leaving asks first.
    GameObject& leave = k.page("Page_Leave", canvas);
    auto& ask = k.panel("Panel", leave, ui::kCentre, {0, 0}, {640, 330}, kDialog);
    ask.raycastTarget = false;
    k.tween(ask.gameObject(), e_EffectType::Scale, 0.35f);
    k.label("Text_Leave", ask.gameObject(), {0, 80}, {600, 70}, "Leave Apex Tide?", 46, ui::kWhite, true);
    k.button("Btn_Stay", ask.gameObject(), ui::kCentre, {-150, -70}, {250, 90}, "Stay", ui::kGold, click("Btn_Stay"), 36, 0.1f);
    k.button("Btn_Quit", ask.gameObject(), ui::kCentre, {150, -70}, {250, 90}, "Leave", ui::kRed, click("Btn_Quit"), 36, 0.15f);

    // 3: the mode choice.
    GameObject& modes = k.page("Page_Mode", canvas);
    title(k, modes, "CHOOSE YOUR HUNT", {0, -70}, 48);
    // One row per mode button. The name goes on to click, which keeps the pointer, so it has to be
    // a literal.
    struct Mode {
        const char* button;
        const char* caption;
        const char* line;
        glm::vec4 color;
        float x;
    };
    for (const Mode& mode : {Mode{"Btn_Career", "CAREER", "15 levels, one coast", ui::kBlue, -250},
                             Mode{"Btn_Timer", "TIMER ATTACK", "10 levels against the clock", ui::kRed, 250}}) {
        // At 440 wide and centred on -250 and 250, the two buttons span -470 to -30 and 30 to 470,
        // which leaves 60 between them. The caption is empty because two labels of different sizes
        // are laid over the face instead.
        GameObject& b = k.button(mode.button, modes, ui::kCentre, {mode.x, 0}, {440, 240}, "", mode.color, click(mode.button), 40, 0.1f);
        k.label("Caption", b, {0, 40}, {420, 70}, mode.caption, 46, ui::kWhite, true);
        k.label("Line", b, {0, -40}, {420, 50}, mode.line, 26, ui::kWhite);
    }
    k.button("Btn_MenuBack", modes, ui::kTopLeft, {110, -60}, {170, 76}, "Back", ui::kNavySolid, click("Btn_MenuBack"), 30);
    k.coinBadge(modes, ui::kTopRight, {-150, -60});

    addMenuEngagement(k, main, settings);

    // The position in this list is the page number given in the comments above: 0 main, 1
    // settings, 2 leave, 3 mode. A new page belongs at the end, or the numbers of the others
    // shift. The level pages stay out and have their own fields.
    menu.mg_UIObjs = {&main, &settings, &leave, &modes};
    // These pages stay switched on and are hidden by a scale of zero, the state they also collapse
    // to when closed.
    for (GameObject* p : {&main, &settings, &leave, &modes}) p->transform().setLocalScale({0, 0, 0});
    levelPage(k, canvas, menu, levels, true, catalog);
    levelPage(k, canvas, menu, levels, false, catalog);
    addMenuAdPage(k, canvas);
    addExitPopUp(k, canvas, false);  // the menu hands Back on from its main page
    k.focusNavigation(canvas);
}

// ----- loading

void buildLoading(engine::Engine& e) {
    makeMenuPictures(e);
    MenuKit k(e);
    // The view is level, four units below zero height, to go with the underwater atmosphere set
    // next.
    camera(e, {0, -4, -20}, {0, -4, 10});
    sunAndSky(e, true);
    GameObject& canvas = k.canvas("LoadingCanvas");
    auto& page = canvas.addComponent<LoadingPage>();
    GameObject& p = k.page("Page_Loading", canvas);
    k.tween(k.label("Title", p, {0, 90}, {1000, 140}, "APEX TIDE", 100, ui::kWhite, true).gameObject(), e_EffectType::Scale, 0.5f);
    // Picks up the title as the last child of the page, so this has to follow directly after the
    // title is made; any widget added in between would get the gradient instead.
    auto& g = p.children().back()->addComponent<Gradient>();
    g.StartColor = {255, 236, 150, 255};
    g.EndColor = {255, 122, 26, 255};
    auto& status = k.label("txt_Loading", p, {0, -40}, {800, 50}, "Diving in...", 32, ui::kMuted);
    k.tween(status.gameObject(), e_EffectType::AlphaFade, 0.6f, 0.2f).mb_IsText = true;
    auto& back = k.panel("Bar", p, ui::kCentre, {0, -120}, {720, 34}, ui::kNavy);
    back.raycastTarget = false;
    k.tween(back.gameObject(), e_EffectType::Scale_X, 0.4f, 0.1f);
    // Four units smaller than the bar on each side (712 by 26 inside 720 by 34), so the bar shows
    // as a rim around it.
    auto& fill = k.panel("_ProgressBarSlider", back.gameObject(), ui::kCentre, {0, 0}, {712, 26}, ui::kGold);
    // The fill is drawn as a share of its full width, so progress is shown by the amount and the
    // rectangle never changes. It starts at 0, matching the "0 %" text.
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.raycastTarget = false;
    fill.setFillAmount(0);
    auto& percent = k.label("txt_Loading1", p, {0, -180}, {300, 50}, "0 %", 34, ui::kWhite, true);
    // LoadingPage was added before its widgets existed, so it gets them here.
    page._ProgressBarSlider = &fill;
    page.txt_Loading1 = &percent;
    page.txt_Loading = &status;
    auto& tip = k.label("Tip", p, {0, 60}, {1000, 40}, "Tip: jump out of the water to catch walkers on the sand.", 26,
                        ui::kMuted, false, ui::kBottom);
    (void)tip;
    p.addComponent<TweenInOnEnable>();
}

// ----- the store

struct SharkOffer {
    // The ratings and the price are copied into the store's lists as they stand; a price of 0
    // marks a shark that costs nothing.
    const char* name;
    float speed, power, immunity;
    int price;
};
// Row n - 1 describes shark kind n, so the order has to follow the kinds of sharkLook, and there
// must be at least kSharkCount rows, as the loop in buildUpgrade reads that many.
constexpr SharkOffer kOffers[] = {
    {"Reef Shark", 55, 40, 45, 0},
    {"Great White", 70, 75, 60, 3000},
    {"Tiger Shark", 82.5f, 85, 75, 8000},
    {"Hammerhead", 95, 92, 90, 15000},
};

// The height at which the sharks are shown. The camera is placed relative to it, at 26 and looking
// down to 17, so changing this one number moves the whole stage.
constexpr float kShowHeight = 20;

void buildUpgrade(engine::Engine& e) {
    makeMenuPictures(e);
    addInterfaceIcons(e);
    MenuKit k(e);
    camera(e, {0, kShowHeight + 6, -44}, {0, kShowHeight - 3, 0}, 50);
    sunAndSky(e, true);
    // Replaces the ambient light that sunAndSky has just set with a brighter one, so it can only
    // come after that call.
    if (auto* settings = e.findComponent<engine::RenderSettings>()) settings->atmosphere.ambient = {0.75f, 0.82f, 0.9f};
    // A weaker second light, turned 170 degrees from the sun's heading (-140 against 30), so the
    // side the sun leaves dark still shows its shape.
    auto& fill = e.createObject("FillLight").addComponent<engine::Light>();
    fill.intensity = 0.7f;
    fill.gameObject().transform().setEulerAngles({20, -140, 0});

    GameObject& canvas = k.canvas("UpgradeCanvas");
    auto& store = canvas.addComponent<UpgradeManager>();
    // All the sharks are built on the same spot. The lists filled here run in parallel: index n -
    // 1 means the same shark in each, so an entry added to one has to be added to all.
    for (int n = 1; n <= kSharkCount; ++n) {
        const SharkOffer& o = kOffers[n - 1];
        // Above the sea's level, so nothing of the underwater look lands on them.
        GameObject& shark = showShark(e, "StoreShark_" + std::to_string(n), n, 7.5f);
        shark.transform().setPosition({0, kShowHeight, 0});
        
        shark.transform().setEulerAngles({0, 90, 0});
        // At 18 degrees a second, a full turn takes 20 seconds.
        shark.addComponent<Turntable>().degreesPerSecond = 18;
        store.mg_Sharks.emplace_back(&shark);
        store.ms_SharkNames.emplace_back(o.name);
        store.mf_SwimSpeed.push_back(o.speed);
        store.mf_KillPower.push_back(o.power);
        store.mf_ImmunityPower.push_back(o.immunity);
        store.mi_SharkCost.push_back(o.price);
    }
    engine::Ref<UpgradeManager> u = &store;
    auto click = [u](const char* name) {
        return [u, name] {
            if (UpgradeManager* h = u.get()) h->OnBtnClick(name);
        };
    };
    GameObject& page = k.page("Page_Sharks", canvas);
    title(k, page, "SHARK STORE", {0, -56}, 58);
    // Read once while the scene is built, so the line shows the level that was current on entering
    // the store.
    const int level = StaticVariables::mi_CurrentLevel;
    k.label("Text_Level", page, {0, -112}, {700, 36},
            "Level " + std::to_string(level) + (GamePlaySceneOf(level) == "GamePlay_UnderWater" ? "  -  Underwater" : "  -  Surface"),
            26, ui::kMuted, false, ui::kTop);
    canvas.addComponent<BackKey>().button =
        &k.button("Btn_Back", page, ui::kTopLeft, {110, -60}, {170, 76}, "Back", ui::kNavySolid, click("Btn_Back"), 30);
    // The store's balance changes under the player's hands: rewritten every frame.
    k.coinBadge(page, ui::kTopRight, {-150, -60}, /*everyFrame=*/true);
    // The first pass makes the left arrow, the second the right one, mirrored at 90 units from
    // their edges. They are made without the grow-in effect because the store receives them as
    // buttons of its own to show and hide.
    for (bool next : {false, true}) {
        const std::string name = next ? "Btn_NextUpgrade" : "Btn_PrevUpgrade";
        GameObject& arrow = k.button(name, page, next ? ui::kRight : ui::kLeft, {next ? -90.f : 90.f, 40}, {110, 150}, "",
                                     ui::kNavySolid, click(next ? "Btn_NextUpgrade" : "Btn_PrevUpgrade"), 64, 0, false);
        // With no caption the icon is centred, so the font size of 0 has no effect. The size
        // passed is a 110 square, not the 110 by 150 face.
        k.iconCaption(arrow, name, {110, 110}, next ? "icon_right" : "icon_left", "", 0);
        (next ? store.mg_BtnNextS : store.mg_BtnPrevS) = &arrow;
    }

    // The card with the shown shark's name and ratings.
    auto& card = k.panel("SharkCard", page, ui::kBottom, {0, 222}, {760, 160});
    card.raycastTarget = false;
    k.tween(card.gameObject(), e_EffectType::Slide, 0.45f, 0.05f, e_SlideFrom::Down);
    store.Text_SharkName = &k.label("Text_SharkName", card.gameObject(), {0, 52}, {700, 56}, "", 44, ui::kWhite, true);
    const char* ratingNames[] = {"SPEED", "POWER", "ARMOUR"};
    // Pointers to the store's own fields, in the same order as the rating names, so that one loop
    // can fill three separate members at x -240, 0 and 240.
    engine::Ref<engine::Text>* ratings[] = {&store.Text_SwimSpeed, &store.Text_KillPower, &store.Text_ImmunityPower};
    for (int i = 0; i < 3; ++i) {
        const float x = -240.f + 240.f * i;
        k.label(std::string("Label_") + ratingNames[i], card.gameObject(), {x, -8}, {220, 30}, ratingNames[i], 22, ui::kMuted);
        *ratings[i] = &k.label(std::string("Text_") + ratingNames[i], card.gameObject(), {x, -48}, {220, 46}, "", 38, ui::kGold, true);
    }
    // The loop names the value labels after their captions, such as "Text_SPEED"; here they get
    // the names of the store's fields. It has to follow the loop, which sets these references.
    store.Text_SwimSpeed->gameObject().setName("Text_SwimSpeed");
    store.Text_KillPower->gameObject().setName("Text_KillPower");
    store.Text_ImmunityPower->gameObject().setName("Text_ImmunityPower");

    GameObject& buy = k.button("Btn_Buy", page, ui::kBottom, {-200, 72}, {300, 84}, "", ui::kGreen, click("Btn_Buy"), 34, 0, false);
    // The coin is centred 44 from the left edge and so covers 22 to 66. The price label beside it,
    // 220 wide and shifted by 26, begins at 150 + 26 - 110 = 66, just where the coin ends.
    auto& coin = k.panel("CoinIcon", buy, ui::kLeft, {44, 0}, {44, 44}, ui::kWhite);
    coin.sprite = "ui_coin";
    coin.raycastTarget = false;
    store.Text_SharkCost = &k.label("Text_SharkCost", buy, {26, 2}, {220, 70}, "0", 38, ui::kWhite, true);
    store.mg_BtnBuy = &buy;
    GameObject& playBtn = k.button("Btn_Play", page, ui::kBottom, {200, 72}, {300, 84}, "PLAY", ui::kGold, click("Btn_Play"), 44, 0.15f);
    store.mg_BtnPlay = &playBtn;
    GameObject& share = k.button("Btn_Youtube", page, ui::kBottomLeft, {130, 72}, {220, 70}, "Share", ui::kRed, click("Btn_Youtube"), 28, 0, false);
    store.mg_BtnYoutube = &share;
    // Buy waits until the first display step decides; play is the one that pulses.
    buy.setActive(!StaticVariables::IsSharkUnlocked(StaticVariables::mi_SelectedShark));
    auto& highlight = page.addComponent<StoreBtnHighlight>();
    highlight.mlist_Btns = k.pulsingFaces({&buy, &playBtn});
    auto& row = page.addComponent<StoreButtonRow>();
    row.buy = &buy;
    row.play = &playBtn;
    // Wired up after the buttons and the price label exist, since the price reference is copied
    // from the store's field as it is now.
    auto& refusal = page.addComponent<CannotAfford>();
    refusal.button = &buy;
    refusal.price = store.Text_SharkCost;
    refusal.store = &store;
    engine::Ref<CannotAfford> r = &refusal;
    // These listeners are added after the click handlers k.button installed, so that pressed()
    // judges the state the store has left behind. Play gets one too, because it can be pressed
    // while a locked shark is shown.
    for (GameObject* b : {&buy, &playBtn})
        b->getComponent<engine::Button>()->addListener([r] {
            if (CannotAfford* c = r.get()) c->pressed();
        });

    // Built complete but switched off, with an empty text; the store holds both the panel and its
    // label for when it has something to warn about.
    auto& warn = k.panel("mg_WarnPanel", page, ui::kTop, {0, -170}, {720, 60}, {0.55f, 0.12f, 0.1f, 0.88f});
    warn.raycastTarget = false;
    store.Text_Warnmsg = &k.label("Text_Warnmsg", warn.gameObject(), {0, 0}, {700, 56}, "", 28, ui::kWhite, true);
    warn.gameObject().setActive(false);
    store.mg_WarnPanel = &warn.gameObject();
    // The store has a single page, which starts at zero scale just as the menu's pages do.
    store.mg_UIObjs = {&page};
    page.transform().setLocalScale({0, 0, 0});
    k.focusNavigation(canvas);
}

// ----- the start scene and the notifications page

void buildStart(engine::Engine& e) {
    // This scene makes no camera, light or page: a backdrop of 4000 by 4000 about the centre
    // covers the screen while the first step is decided.
    MenuKit k(e);
    GameObject& canvas = k.canvas("StartCanvas");
    k.panel("Backdrop", canvas, ui::kCentre, {0, 0}, {4000, 4000}, ui::kNavySolid).raycastTarget = false;
    // The ad framework's orchestrator takes the first step from here: the
    // welcome gift on a first launch, else the wait for the menu.
    createAdsFramework(e);
    addRemoteConfiguration(e);
}

// Builds a plain scene with no handler component, so its Back button carries its own action: it
// asks for the current engine at the moment of the press and goes to the menu through the loading
// scene.
void buildPush(engine::Engine& e) {
    MenuKit k(e);
    GameObject& canvas = k.canvas("PushCanvas");
    k.panel("Backdrop", canvas, ui::kCentre, {0, 0}, {4000, 4000}, ui::kNavySolid).raycastTarget = false;
    k.label("Text_Title", canvas, {0, 40}, {900, 80}, "Notifications", 54, ui::kWhite, true);
    k.label("Text_Empty", canvas, {0, -30}, {900, 50}, "Nothing here yet.", 30, ui::kMuted);
    canvas.addComponent<BackKey>().button =
        &k.button("Btn_Back", canvas, ui::kTopLeft, {110, -60}, {170, 76}, "Back", ui::kNavySolid,
                  [] { GoThroughLoading(engine::Engine::current(), std::string(kMenuScene)); }, 30, 0.f,
                  /*growIn=*/false);  // no page here to grow it in: it would stay hidden
}

}  // namespace

// Registers the five scenes under their names and fixed indices. Nothing is built here; each
// function runs when the engine calls it for its scene.
void registerMenuScenes(engine::Engine& engine, std::shared_ptr<const LevelCatalog> levels) {
    engine.registerScene(std::string(kStartScene), kStartSceneIndex, buildStart);
    // The function holds a shared pointer to the catalog, while buildMenu and LevelPictures work
    // with the bare one. That copy is what keeps the levels alive until a level page is opened,
    // long after the scene was built.
    engine.registerScene(std::string(kMenuScene), kMenuSceneIndex, [levels](engine::Engine& e) { buildMenu(e, levels.get()); });
    engine.registerScene(std::string(kLoadingScene), kLoadingSceneIndex, buildLoading);
    engine.registerScene(std::string(kUpgradeScene), kUpgradeSceneIndex, buildUpgrade);
    engine.registerScene(std::string(kPushScene), kPushSceneIndex, buildPush);
}

}  // namespace apex
