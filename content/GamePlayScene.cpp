#include "content/GamePlayScene.h"

#include <array>
#include <functional>
#include <limits>
#include <string>

#include "content/CoreTemplates.h"
#include "content/LevelLayout.h"
#include "content/TargetTemplates.h"
#include "content/models/Icons.h"
#include "game/menus/CoinLabels.h"
#include "content/models/SharkModel.h"
#include "content/MenuKit.h"
#include "content/RemotePages.h"
#include "game/core/CreateObjs.h"
#include "game/core/FadeInOut.h"
#include "game/core/GameManager.h"
#include "game/core/HoldButton.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/MinimapDisc.h"
#include "game/core/Text_Effect.h"
#include "game/core/TimerHandler.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageAnimHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace apex {
namespace {

using engine::GameObject;

// The revive offer says what ran out and what the video gives back.
class ReviveReason : public engine::Component {
public:
    void onFrame() override {
        auto* t = gameObject().getComponent<engine::Text>();
        const GameManager* gm = GameManager::_instance;
        if (!t || !gm) return;
        const char* says = gm->_isTimeBasedLF ? "Time's up! A video gives you 30 more seconds." : "Out of health! A video heals you halfway.";
        if (t->text != says) t->text = says;
    }
};

// Widgets are placed by their centre in canvas units (1280 x 720, origin at the centre).
class UiBuilder {
public:
    static constexpr glm::vec2 kDesign{1280, 720};

    UiBuilder(engine::Engine& e, InGameUIHandler& ui) : e_(e), ui_(&ui) {}

    GameObject& node(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size) {
        GameObject& o = e_.createObject(name, &parent);
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(centre);
        return o;
    }
    engine::Image& image(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
        auto& img = node(name, parent, centre, size).addComponent<engine::Image>();
        img.color = color;
        return img;
    }
    engine::Text& label(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, const std::string& text,
                        int fontSize = 28) {
        auto& t = node(name, parent, centre, size).addComponent<engine::Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.raycastTarget = false;
        return t;
    }
    // A picture from the interface's icons, kept in shape, passing touches through.
    engine::Image& icon(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, const char* picture,
                        glm::vec4 color = {1, 1, 1, 1}) {
        auto& img = image(name, parent, centre, size, color);
        img.sprite = picture;
        img.preserveAspect = true;
        img.raycastTarget = false;
        return img;
    }
    static constexpr glm::vec4 kFace{0.15f, 0.35f, 0.6f, 1.f};
    // Raised like the menus' buttons: a sheen, and a darker lip along the bottom.
    void raise(engine::Image& img) {
        const glm::vec2 size = img.gameObject().getComponent<engine::RectTransform>()->sizeDelta();
        addButtonSheen(img, img.color);
        image(img.gameObject().name() + "_Lip", img.gameObject(), {0, 3.f - size.y * 0.5f}, {size.x, 6.f},
              img.color * glm::vec4(0.55f, 0.55f, 0.55f, 1.f))
            .raycastTarget = false;
    }
    // A raised button; with an icon, drawn before a bold caption as on the menus' buttons.
    GameObject& button(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, const std::string& caption,
                       std::function<void()> onClick, const char* icon = nullptr, glm::vec4 face = kFace) {
        engine::Image& img = image(name, parent, centre, size, face);
        GameObject& o = img.gameObject();
        o.addComponent<engine::Button>().addListener(std::move(onClick));
        raise(img);
        if (!icon) {
            label(name + "_Text", o, {0, 2}, size, caption, 26);
            return o;
        }
        MenuKit(e_).iconCaption(o, name, size, icon, caption, size.y < 75 ? 26 : 28, ui::captionOn(face));
        return o;
    }
    // A button whose click goes to the page's handler under its own name.
    GameObject& named(const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, const std::string& caption,
                      const char* icon = nullptr, glm::vec4 face = kFace) {
        engine::Ref<InGameUIHandler> ui = ui_;
        return button(name, parent, centre, size, caption, [ui, name] {
            if (InGameUIHandler* h = ui.get()) h->On_BtnClick(name);
        }, icon, face);
    }
    // A page's tint covers any screen, notch and all; what is on it stays in the safe area.
    GameObject& page(const std::string& name, GameObject& parent, glm::vec4 color) {
        GameObject& o = image(name, parent, {0, 0}, {4000, 4000}, color).gameObject();
        o.addComponent<engine::SafeArea>();
        o.setActive(false);
        return o;
    }
    // Keeps a widget where the 1280 x 720 design has it, measured from a point
    // of its parent instead of the centre, so it stays by that edge or corner
    // of a wider or taller screen.
    GameObject& pin(GameObject& o, glm::vec2 anchor) {
        auto& rt = *o.getComponent<engine::RectTransform>();
        const glm::vec2 at = rt.anchoredPosition();
        rt.setAnchors(anchor, anchor);
        rt.setAnchoredPosition(at - (anchor - glm::vec2(0.5f)) * kDesign);
        return o;
    }

private:
    engine::Engine& e_;
    engine::Ref<InGameUIHandler> ui_;
};

// A solid card with a gold band along its top, drawn behind a page's own
// widgets (they stay the page's children, so they grow in one by one); with
// a title `titleY` above its centre.
void pageCard(UiBuilder& b, GameObject& page, const std::string& name, glm::vec2 centre, glm::vec2 size, const std::string& title,
          float titleY) {
    engine::Image& c = b.image(name, page, centre, size, ui::kNavySolid);
    c.raycastTarget = false;
    b.image(name + "_Rim", c.gameObject(), {0, size.y * 0.5f - 6}, {size.x, 12}, ui::kGold).raycastTarget = false;
    if (title.empty()) return;
    engine::Text& t = b.label(name + "_Title", page, centre + glm::vec2(0, titleY), {size.x - 80, 56}, title, 40);
    t.bold = true;
    t.color = ui::kGold;
}

engine::Ref<engine::ParticleEffect> effect(engine::Engine& e, GameObject& parent, const char* name) {
    auto& p = e.createObject(name, &parent).addComponent<engine::ParticleEffect>();
    p.playOnAwake = false;
    return &p;
}

// The level's object with its LevelInfo, a group per kind the layout gives,
// the targets laid out in them, the spawners, and the start point.
LevelInfo& buildLevel(engine::Engine& e, const LevelLayout& L, std::string_view source, GameObject& root, GameManager& gm,
                      GameObject& starts) {
    GameObject& level = e.createObject("Level_" + std::to_string(L.level), &root);
    auto& info = level.addComponent<LevelInfo>();
    info.mf_LevelTime = L.time;
    std::array<GameObject*, kTargetKinds> groups{};
    for (const TargetKindRow& row : targetKinds()) {
        const KindLayout& kind = L.of(row.kind);
        if (!row.laidOutInGroup()) {
            info.*row.remaining = kind.count;
            continue;
        }
        if (!kind.hasGroup) continue;
        GameObject& group = e.createObject(row.groupName, &level);
        groups[static_cast<std::size_t>(row.kind)] = &group;
        info.*row.group = &group;
        for (const PlacedTarget& t : kind.targets) {
            if (!e.hasTemplate(t.templateName)) {
                engine::log::error("level layouts " + std::string(source) + ": level " + std::to_string(L.level) + " " +
                                   row.layoutKey + " " + std::to_string(t.entry) + ": no object template \"" +
                                   t.templateName + "\"; left out");
                continue;
            }
            GameObject* o = e.instantiate(t.templateName, t.position, engine::Transform::fromEuler(t.rotation));
            if (!o) continue;
            o->setParent(&group, true);
            o->setName(row.namePrefix + std::to_string(group.children().size()));
            if (t.state >= 0) o->sendMessage("SetBehaviorState", t.state);
            configureTarget(*o, t);
        }
    }
    placeHazards(e, L, source, level);
    int n = 0;
    for (const SpawnerLayout& s : L.spawners) {
        GameObject* parent = s.group >= 0 ? groups[static_cast<std::size_t>(s.group)] : &level;
        GameObject& o = e.createObject("Spawner_" + std::to_string(++n), parent);
        o.transform().setPosition(s.position);
        o.transform().setRotation(engine::Transform::fromEuler(s.rotation));
        auto& spawner = o.addComponent<CreateObjs>();
        spawner.m_ObjectType = s.kind;
        spawner.m_PeopleBehaviorState = s.state;
    }
    GameObject& start = e.createObject("LevelPos_" + std::to_string(L.level), &starts);
    start.transform().setPosition(L.startPosition);
    start.transform().setRotation(engine::Transform::fromEuler(L.startRotation));
    const auto at = static_cast<std::size_t>(L.level - 1);
    if (gm.mlist_Levels.size() <= at) gm.mlist_Levels.resize(at + 1);
    if (gm.mt_LevelPos.size() <= at) gm.mt_LevelPos.resize(at + 1);
    gm.mlist_Levels[at] = &info;
    gm.mt_LevelPos[at] = &start;
    return info;
}

// The minimap in the top right corner, under the pause button.
void buildMinimapDisc(engine::Engine& e, GameObject& canvas, engine::Minimap& kit, bool heights) {
    auto place = [&e](const std::string& name, GameObject& parent, glm::vec2 centre, float size, const char* sprite,
                      glm::vec4 color) -> engine::Image& {
        GameObject& o = e.createObject(name, &parent);
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.setSizeDelta({size, size});
        rt.setAnchoredPosition(centre);
        auto& img = o.addComponent<engine::Image>();
        img.sprite = sprite;
        img.color = color;
        img.raycastTarget = false;
        return img;
    };
    const float radius = 78;
    GameObject& disc = place("Minimap_Disc", canvas, {545 - 640, 185 - 360}, 2 * radius + 8, "ui_disc", {0.9f, 0.95f, 1.f, 0.55f}).gameObject();
    disc.getComponent<engine::RectTransform>()->setAnchors(ui::kTopRight, ui::kTopRight);
    disc.setSiblingIndex(1);  // with the HUD, under the pages (the stick is first)
    place("Minimap_Sea", disc, {0, 0}, 2 * radius, "ui_disc", {0.03f, 0.16f, 0.3f, 0.8f});
    auto& map = disc.addComponent<MinimapDisc>();
    map.kit = &kit;
    map.radius = radius;
    if (heights) map.heightCue = 1.f;  // a unit over or under the path is enough to swim past
    for (int i = 0; i < 48; ++i)
        map.dots.emplace_back(&place("Minimap_Dot", disc, {0, 0}, 10, "ui_dot", {1, 1, 1, 0}));
    // The player's shark, always in the middle and pointing ahead (the map turns with the camera).
    place("Minimap_Player", disc, {0, 0}, 20, "icon_up", {0.35f, 0.8f, 1.f, 1.f});
}

GameObject& buildCanvas(engine::Engine& e, TimerHandler& timer) {
    GameObject& canvasObj = e.createObject("GameCanvas");
    // Scaled by the height: on a wide phone (2400 x 1080) the HUD keeps to the screen's top and bottom.
    engine::addScreenCanvas(canvasObj);
    auto& ui = canvasObj.addComponent<InGameUIHandler>();
    auto& popups = canvasObj.addComponent<Text_Effect>();
    auto& fade = canvasObj.addComponent<FadeInOut>();
    UiBuilder b(e, ui);
    engine::Ref<InGameUIHandler> uiRef = &ui;
    const glm::vec4 panel{0.05f, 0.1f, 0.2f, 0.75f};

    // HUD
    addInterfaceIcons(e);
    makeMenuPictures(e);  // the coin and share marks: a run started straight in a level has not painted them yet
    GameObject& pauseBtn = b.pin(b.button("Btn_Pause", canvasObj, {590, 310}, {80, 80}, "", [uiRef] {
        if (InGameUIHandler* h = uiRef.get()) h->Call_Pause(true);
    }), ui::kTopRight);
    b.icon("PauseIcon", pauseBtn, {0, 0}, {44, 44}, "icon_pause");
    // Health: a heart, the word, and the bar on a dark rim.
    auto& healthFrame = b.image("HealthFrame", canvasObj, {-430, 320}, {356, 46}, {0.03f, 0.08f, 0.15f, 0.8f});
    healthFrame.raycastTarget = false;
    b.pin(healthFrame.gameObject(), ui::kTopLeft);
    b.pin(b.icon("HealthIcon", canvasObj, {-585, 320}, {36, 36}, "icon_heart", {1.f, 0.3f, 0.3f, 1.f}).gameObject(), ui::kTopLeft);
    GameObject& health = b.pin(b.image("HealthBar", canvasObj, {-410, 320}, {300, 30}, {0.25f, 0.04f, 0.04f, 0.9f}).gameObject(), ui::kTopLeft);
    auto& healthFill = b.image("im_HealthBar", health, {0, 0}, {300, 30}, {0.9f, 0.16f, 0.12f, 1.f});
    healthFill.type = engine::ImageType::Filled;
    healthFill.fillMethod = engine::FillMethod::Horizontal;
    healthFill.raycastTarget = false;
    ui.im_HealthBar = &healthFill;
    auto& healthWord = b.label("HealthLabel", health, {0, 0}, {300, 30}, "HEALTH", 20);
    healthWord.bold = true;

    GameObject& timerPanel = b.pin(b.image("TimerPanel", canvasObj, {0, 310}, {200, 60}, panel).gameObject(), ui::kTop);
    timer.Text_Timer = &b.label("Text_Timer", timerPanel, {0, 0}, {200, 60}, "00:00", 36);
    ui.mg_TimerPanel = &timerPanel;
    // The grand total on a strip of its own, named like the rows beside it.
    auto& totalStrip = b.image("TotalTargetStrip", canvasObj, {260, 310}, {260, 50}, panel);
    totalStrip.raycastTarget = false;
    b.pin(totalStrip.gameObject(), ui::kTop);
    auto& totalCaption = b.label("Text_TotalTargetCaption", canvasObj, {180, 310}, {90, 50}, "Total :", 24);
    b.pin(totalCaption.gameObject(), ui::kTop);
    ui.Text_TotalTargetCount = &b.label("Text_TotalTargetCount", canvasObj, {305, 310}, {160, 50}, "0 / 0", 32);
    ui.Text_TotalTargetCount->bold = true;
    b.pin(ui.Text_TotalTargetCount->gameObject(), ui::kTop);
    auto& grandLine = canvasObj.addComponent<ShownWithRows>();  // one counter when the panel has one row
    grandLine.graphic = ui.Text_TotalTargetCount.get();
    grandLine.also = {&totalStrip, &totalCaption};

    // The panel itself is clear: each shown row carries its own strip, so a
    // level with one kind of target shows one strip, not an empty box.
    // It slides by its local x: a dock by the left edge is the origin it slides about.
    GameObject& dock = b.pin(b.node("TargetsDock", canvasObj, {0, 0}, {0, 0}), ui::kLeft);
    auto& targetsImage = b.image("TargetsPanel", dock, {-403, 120}, {240, 280}, {0, 0, 0, 0});
    targetsImage.raycastTarget = false;
    GameObject& targets = targetsImage.gameObject();
    ui.mg_TargetsObj = &targets;
    for (int r = 0; r < kTargetKinds; ++r) {
        auto& strip = b.image("TargetRow_" + std::to_string(r + 1), targets, {0, 110.f - 44.f * r}, {220, 40}, panel);
        strip.raycastTarget = false;
        GameObject& row = strip.gameObject();
        // Names from the left edge and counts to the right one, every row in one size: the longest name fits it.
        engine::Text& name = b.label("Text_TargetName", row, {-30, 0}, {144, 40}, "", 20);
        name.alignment = engine::TextAnchor::MiddleLeft;
        engine::Text& count = b.label("Text_TargetCount", row, {72, 0}, {60, 40}, "", 24);
        count.alignment = engine::TextAnchor::MiddleRight;
        count.bold = true;
        ui.Text_TaragetNames[static_cast<std::size_t>(r)] = &name;
        ui.Text_TargetCounts[static_cast<std::size_t>(r)] = &count;
        ui.mg_TargetObjs[static_cast<std::size_t>(r)] = &row;
        grandLine.rows.emplace_back(&row);
        row.setActive(false);
    }
    // Its touch area a fingertip wide, clear of the rows.
    GameObject& slide = b.named("Btn_TargetsOpen", targets, {170, 0}, {50, 90}, "");
    ui.Text_TargetPlacementInfo = &b.label("Text_TargetPlacementInfo", slide, {0, 0}, {50, 90}, "<", 36);
    ui.Text_TargetPlacementInfo->color.a = 0;  // drawn as an arrow icon instead
    for (const char* glyph : {"<", ">"}) {
        auto& arrowIcon = b.icon(std::string("SlideIcon") + glyph, slide, {0, 0}, {34, 34}, *glyph == '<' ? "icon_left" : "icon_right");
        auto& follow = arrowIcon.gameObject().addComponent<IconForText>();
        follow.label = ui.Text_TargetPlacementInfo.get();
        follow.text = glyph;
    }

    GameObject& jump = b.pin(b.named("Btn_Jump", canvasObj, {520, -250}, {140, 140}, ""), ui::kBottomRight);
    ui.mg_BtnJump = &jump;
    b.icon("JumpIcon", jump, {0, 12}, {70, 70}, "icon_jump");
    b.label("JumpLabel", jump, {0, -45}, {140, 30}, "JUMP", 22).bold = true;
    GameObject& arrows = b.pin(b.node("YArrows", canvasObj, {520, -200}, {120, 260}), ui::kBottomRight);
    ui.YArrowsParent = &arrows;
    for (bool down : {false, true}) {
        engine::Image& face = b.image(down ? "Btn_Down" : "Btn_Up", arrows, {0, down ? -70.f : 70.f}, {110, 110}, UiBuilder::kFace);
        GameObject& arrow = face.gameObject();
        b.raise(face);
        b.icon(arrow.name() + "_Icon", arrow, {0, 0}, {56, 56}, down ? "icon_down" : "icon_up");
        auto& hold = arrow.addComponent<HoldButton>();
        hold.onPress = [uiRef, down] {
            if (InGameUIHandler* h = uiRef.get()) h->moveYBtn(down);
        };
        hold.onRelease = [uiRef] {
            if (InGameUIHandler* h = uiRef.get()) h->moveYBtnUp();
        };
    }

    // Help panels: shown once, on the first surface and the first underwater level.
    GameObject& help = b.page("SurfaceHelp", canvasObj, panel);
    pageCard(b, help, "HelpCard", {0, 0}, {980, 360}, "HOW TO PLAY", 128);
    b.label("Text_Help", help, {0, 30}, {900, 120}, "Steer with the stick, jump to catch what is on the beach.", 32);
    b.named("Btn_Help", help, {0, -110}, {240, 84}, "OK", "icon_check", ui::kGreen);
    ui.mg_SurfaceHelp = &help;
    GameObject& helpU = b.page("UnderWaterHelp", canvasObj, panel);
    pageCard(b, helpU, "HelpCardU", {0, 0}, {980, 360}, "HOW TO PLAY", 128);
    b.label("Text_HelpU", helpU, {0, 30}, {900, 120}, "Steer with the stick, climb and dive with the arrows.", 32);
    b.named("Btn_HelpU", helpU, {0, -110}, {240, 84}, "OK", "icon_check", ui::kGreen);
    ui.mg_UnderWaterHelp = &helpU;

    // Revive offer: shown by its height. A shade over the HUD takes the
    // touches meanwhile, the card on it holds the offer.
    GameObject& revive = b.image("RevivePanel", canvasObj, {0, 0}, {4000, 4000}, {0, 0, 0, 0.35f}).gameObject();
    revive.transform().setLocalScale({1.f, 0.f, 1.f});
    GameObject& card = b.image("ReviveCard", revive, {0, 0}, {600, 300}, ui::kNavySolid).gameObject();
    b.image("ReviveRim", card, {0, 144}, {600, 12}, ui::kGold).raycastTarget = false;
    b.label("Text_Revive", card, {0, 90}, {560, 60}, "Revive?", 44).bold = true;
    auto& reason = b.label("Text_ReviveReason", card, {0, 46}, {560, 30}, "", 22);
    reason.color = ui::kMuted;
    reason.gameObject().addComponent<ReviveReason>();
    b.image("ReviveBar", card, {0, 10}, {500, 30}, {0.2f, 0.2f, 0.2f, 1.f}).raycastTarget = false;
    auto& reviveFill = b.image("im_ReviveFill", card, {0, 10}, {500, 30}, {1.f, 0.8f, 0.1f, 1.f});
    reviveFill.type = engine::ImageType::Filled;
    reviveFill.fillMethod = engine::FillMethod::Horizontal;
    reviveFill.raycastTarget = false;
    reviveFill.setFillAmount(0);
    b.named("ResumeGame", card, {0, -90}, {300, 80}, "Watch video", "icon_film", ui::kGreen);
    ui.mg_ReviveObj = &revive;
    ui.im_ReviveFill = &reviveFill;

    // Pause page.
    GameObject& pause = b.page("PausePage", canvasObj, panel);
    pageCard(b, pause, "PauseCard", {0, 30}, {420, 440}, "", 0);
    b.label("Text_Paused", pause, {0, 186}, {380, 70}, "Paused", 52).bold = true;
    b.button("Btn_Resume", pause, {0, 80}, {300, 80}, "Resume", [uiRef] {
        if (InGameUIHandler* h = uiRef.get()) h->Call_Pause(false);
    }, "icon_right", ui::kGreen);
    b.named("Btn_PauseRetry", pause, {0, -20}, {300, 80}, "Retry", "icon_retry");
    b.named("Btn_Home", pause, {0, -120}, {300, 80}, "Home", "icon_home");
    ui.mg_Pause = &pause;

    // Level complete.
    GameObject& lc = b.page("LC_Page", canvasObj, {0.05f, 0.2f, 0.1f, 0.9f});
    // Rows a finger's width apart, so the page fits a notched phone's safe area.
    b.label("Text_LCTitle", lc, {0, 270}, {800, 80}, "Level Complete", 52).bold = true;
    const char* lcLines[] = {"Level", "Time", "Damage", "Total"};
    std::array<engine::Text*, 4> lcValues{};
    for (int i = 0; i < 4; ++i) {
        b.label(std::string("Text_LC") + lcLines[i], lc, {-120, 170.f - 55.f * i}, {240, 50}, lcLines[i], 32);
        lcValues[static_cast<std::size_t>(i)] = &b.label(std::string("Text_LC") + lcLines[i] + "Value", lc,
                                                         {120, 170.f - 55.f * i}, {240, 50}, "0", 32);
    }
    ui.Text_LevelReward = lcValues[0];
    ui.Text_TimerReward = lcValues[1];
    ui.Text_DamageReward = lcValues[2];
    ui.Text_TotalReward = lcValues[3];
    b.named("Btn_Next", lc, {160, -180}, {240, 80}, "Next", "icon_next", ui::kGreen);
    b.named("Btn_Home", lc, {-160, -180}, {240, 80}, "Home", "icon_home");
    b.named("Btn_FShare", lc, {-160, -285}, {240, 70}, "Share", "ui_share", ui::kBlue);
    b.named("Btn_MG", lc, {160, -285}, {240, 70}, "More games", "icon_games");
    ui.mg_DoubleCoinsLC = &b.named("Btn_DoubleCoins", lc, {0, -75}, {320, 70}, "Double coins", "icon_film", ui::kGold);
    ui.mg_DoubleCoinsLC->setActive(false);  // shown once the reward is paid
    ui.Obj_LC = &lc;

    // Level failed.
    GameObject& lf = b.page("LF_Page", canvasObj, {0.25f, 0.05f, 0.05f, 0.9f});
    b.label("Text_LFTitle", lf, {0, 260}, {800, 80}, "Level Failed", 52).bold = true;
    b.label("Text_LFLevel", lf, {-120, 120}, {240, 50}, "Level", 32);
    ui.Text_LFLevelReward = &b.label("Text_LFLevelValue", lf, {120, 120}, {240, 50}, "0", 32);
    b.label("Text_LFTotal", lf, {-120, 60}, {240, 50}, "Total", 32);
    ui.Text_LFTotalReward = &b.label("Text_LFTotalValue", lf, {120, 60}, {240, 50}, "0", 32);
    b.named("Btn_LFRetry", lf, {160, -180}, {240, 80}, "Retry", "icon_retry", ui::kGreen);
    b.named("Btn_Home", lf, {-160, -180}, {240, 80}, "Home", "icon_home");
    b.named("Btn_FreeCash", lf, {-160, -285}, {240, 70}, "Free coins", "ui_coin", ui::kBlue);
    b.named("Btn_MG", lf, {160, -285}, {240, 70}, "More games", "icon_games");
    ui.mg_DoubleCoinsLF = &b.named("Btn_DoubleCoins", lf, {0, -70}, {320, 70}, "Double coins", "icon_film", ui::kGold);
    ui.mg_DoubleCoinsLF->setActive(false);
    ui.Obj_LF = &lf;

    // The pages come and go with their element effects; keys and a pad reach
    // their buttons while play keeps them for steering.
    MenuKit kit(e);
    // The totals count up as they are paid, and the coin balance sits in the corner.
    // The menus' coin on a solid badge: the dimmed pause button under it does
    // not show through. Its balance rises with the total's count-up.
    const std::pair<GameObject*, engine::Text*> totals[] = {{&lc, ui.Text_TotalReward.get()}, {&lf, ui.Text_LFTotalReward.get()}};
    for (auto [page, total] : totals) {
        GameObject& badge = kit.coinBadge(*page, {1, 1}, {-140, -50});
        badge.getComponent<engine::Image>()->color = ui::kNavySolid;
        if (!total) continue;
        auto& shown = b.label("TotalCountUp", total->gameObject(), {0, 0}, {240, 50}, "0", 40);
        shown.bold = true;
        shown.color = {1.f, 0.82f, 0.2f, 1.f};
        shown.gameObject().addComponent<CountUpLabel>().source = total;
        total->color.a = 0;  // its text stays as paid; the count-up shows it
        if (GameObject* coins = badge.child("Text_TotalCoins")) {
            if (auto* follow = coins->getComponent<UpdateCoinCount>()) follow->setEnabled(false);
            auto& rising = coins->addComponent<BalanceCountUp>();
            rising.shown = &shown;
            rising.paid = total;
        }
    }
    addLCMoreGames(kit, lc);
    kit.animatePage(lc);
    kit.animatePage(lf);
    kit.animatePage(pause, /*unscaled=*/true);
    kit.focusNavigation(canvasObj, {&pause, &lc, &lf, &help, &helpU, &revive});

    // The blood flash over everything, the whole screen notch and all (a
    // canvas of its own, outside the safe area), and the pop-up template.
    GameObject& flashCanvas = e.createObject("FlashCanvas");
    auto& flashRoot = flashCanvas.addComponent<engine::Canvas>();
    flashRoot.screenMatchMode = engine::ScreenMatchMode::Expand;
    flashRoot.sortOrder = 1;
    flashCanvas.addComponent<engine::RectTransform>();
    auto& flash = b.image("FadeImage", flashCanvas, {0, 0}, {0, 0}, {0.85f, 0.f, 0.f, 0.f});
    flash.gameObject().getComponent<engine::RectTransform>()->fillParent();
    flash.sprite = "ui_vignette";  // red at the edges, the middle clear to play through
    flash.raycastTarget = false;
    fade.FadeImage = &flash.gameObject();
    auto& popup = b.label("MainText", canvasObj, {0, 110}, {300, 90}, "0", 64);
    popup.bold = true;
    popup.color = {1.f, 0.85f, 0.1f, 1.f};
    popup.gameObject().setActive(false);
    popups.GameCanvas = &canvasObj;
    popups.MainText = &popup.gameObject();
    return canvasObj;
}

// The match's result page: who won, the sharks ranked by what they took
// (the player's row in gold, a cup on the leaders'), and what the player is paid.
void buildMatchPage(engine::Engine& e, GameObject& canvas, InGameUIHandler& ui, AIMultiPlayerSetup& match) {
    UiBuilder b(e, ui);
    GameObject& page = b.page("Match_Page", canvas, {0.06f, 0.14f, 0.24f, 0.92f});
    pageCard(b, page, "MatchCard", {0, 5}, {640, 590}, "", 0);
    engine::Text& title = b.label("Text_MatchTitle", page, {0, 248}, {600, 70}, "Match over", 48);
    title.bold = true;
    match.Text_ResultTitle = &title;
    b.label("Text_MatchHeading", page, {0, 192}, {560, 36}, "Targets taken", 24).color = ui::kMuted;
    constexpr int kRows = 5;
    match.PlayerRowColor = {ui::kGold.r, ui::kGold.g, ui::kGold.b, 0.35f};
    match.RivalRowColor = {1, 1, 1, 0.07f};
    for (int i = 0; i < kRows; ++i) {
        const std::string n = "MatchRow" + std::to_string(i + 1);
        engine::Image& bar = b.image(n, page, {0, 140.f - 50.f * i}, {540, 44}, match.RivalRowColor);
        bar.raycastTarget = false;
        GameObject& row = bar.gameObject();
        engine::Text& rank = b.label(n + "_Rank", row, {-236, 0}, {44, 44}, "", 28);
        rank.color = ui::kMuted;
        engine::Image& cup = b.icon(n + "_Cup", row, {-236, 0}, {38, 38}, "ui_trophy");
        engine::Text& name = b.label(n + "_Name", row, {-30, 0}, {340, 44}, "", 30);
        name.alignment = engine::TextAnchor::MiddleLeft;
        engine::Text& count = b.label(n + "_Count", row, {220, 0}, {80, 44}, "", 30);
        count.alignment = engine::TextAnchor::MiddleRight;
        count.bold = true;
        match.mlist_ResultRows.push_back({&row, &bar, &rank, &name, &count, &cup.gameObject()});
    }
    b.label("Text_MatchRewardLabel", page, {-100, -138}, {200, 50}, "Reward", 32);
    auto& reward = b.label("Text_MatchReward", page, {100, -138}, {200, 50}, "0", 40);
    reward.bold = true;
    reward.color = ui::kGold;
    match.Text_ResultReward = &reward;
    b.named("Btn_Home", page, {0, -230}, {260, 80}, "Home", "icon_home", ui::kGreen);
    MenuKit kit(e);
    kit.coinBadge(page, {1, 1}, {-140, -50}, /*everyFrame=*/true).getComponent<engine::Image>()->color = ui::kNavySolid;
    kit.animatePage(page);
    page.addComponent<TweenInOnEnable>();  // the match shows it by enabling it
    // Keys and a pad reach its Home as they reach the other result pages'.
    if (auto* nav = canvas.getComponent<FocusNavigator>()) {
        nav->roots.emplace_back(&page);
        // Its ring is drawn over this page too.
        if (GameObject* ring = nav->ring.get()) ring->setSiblingIndex(std::numeric_limits<int>::max());
    }
    match.mg_ResultPage = &page;
}

// People and boats laid out in the level's groups join the match's lists,
// as the spawners' do.
void enlistLevelTargets(LevelInfo& level, AIMultiPlayerSetup& match) {
    for (const TargetKindRow& row : targetKinds()) {
        if (row.kind != TargetKind::People && row.kind != TargetKind::Boats) continue;
        GameObject* group = (level.*row.group).get();
        if (!group) continue;
        for (GameObject* o : group->children()) {
            if (auto* h = o->getComponent<HumanBehaviorHandler>()) match.mlist_Humans.emplace_back(h);
            if (auto* boat = o->getComponent<BoatHandler>()) match.mlist_Boats.emplace_back(boat);
        }
    }
}

}  // namespace

GamePlayScene buildGamePlayScene(engine::Engine& e, e_GamePlay play, std::shared_ptr<const LevelCatalog> catalog,
                                 const GamePlaySettings& settings) {
    if (!catalog) catalog = std::make_shared<const LevelCatalog>();
    const std::string source = catalog->source(play).empty() ? std::string(gamePlaySceneName(play)) : catalog->source(play);
    if (StaticVariables::m_GamePlay != play) {
        engine::log::info("---- Scene " + std::string(gamePlaySceneName(play)) + " is " + gamePlayName(play) +
                          " play; the play type follows it");
        StaticVariables::m_GamePlay = play;
    }
    GamePlayScene scene;
    scene.play = play;
    auto& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition({0, 4, -35});
    cam.transform().setEulerAngles({8, 0, 0});  // a little down on the shark: more sea near it, the beach above
    scene.camera = &cam;

    GameObject& effects = e.createObject("Effects");
    scene.effects = &effects;
    // The match object comes before the controller, which asks it for the rivals as it starts.
    const bool match = StaticVariables::m_GameMode == e_GameMode::Multiplayer;
    AIMultiPlayerSetup* setup = match ? &e.createObject("AIMultiPlayerSetup").addComponent<AIMultiPlayerSetup>() : nullptr;
    GameObject& gmObj = e.createObject("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    scene.manager = &gm;
    gm.WaterSplash = effect(e, effects, "WaterSplash");
    gm.BloodSplash = effect(e, effects, "BloodSplash");
    gm.WaterBubbles = effect(e, effects, "WaterBubbles");
    gm.StartEffect = effect(e, effects, "StartEffect");
    gm.RippleEffect = effect(e, effects, "RippleEffect");
    for (engine::ParticleEffect* fx : {gm.WaterSplash.get(), gm.BloodSplash.get()}) {
        PlayAtTarget::styleSplash(*fx, fx == gm.BloodSplash.get());
        engine::Ref<GameManager> manager = &gm;
        fx->gameObject().addComponent<PlayAtTarget>().target = [manager]() -> GameObject* {
            GameManager* m = manager.get();
            return m ? m->mg_CurrentShark.get() : nullptr;
        };
    }
    // The minimap kit; the controller hands it the shark.
    GameObject& mapObj = e.createObject("Minimap");
    auto& kit = mapObj.addComponent<engine::Minimap>();
    kit.range = 70;
    gm.scr_Map = &mapObj;
    gm.mlist_Levels.resize(static_cast<std::size_t>(StaticVariables::mi_TotalLevelsC));
    gm.mt_LevelPos.resize(static_cast<std::size_t>(StaticVariables::mi_TotalLevelsC));
    gm.Is_Test = settings.isTest;
    gm.mi_TestLvlNum = settings.testLevel;
    gm.mi_SelectedShark = settings.testShark;

    // Only the level to be played is made; the controller picks the same one
    // (and says so when the saved level is not in this scene).
    GameObject& levels = e.createObject("Levels");
    GameObject& starts = e.createObject("LevelPositions");
    scene.levels = &levels;
    const int wanted = settings.isTest ? settings.testLevel : StaticVariables::mi_CurrentLevel;
    scene.catalog = catalog;
    if (const LevelLayout* L = catalog->pick(play, wanted)) {
        scene.layout = L;
        scene.level = &buildLevel(e, *L, source, levels, gm, starts);
        scene.levelNumber = L->level;
        scene.startPosition = L->startPosition;
        scene.startRotation = engine::Transform::fromEuler(L->startRotation);
    }
    if (setup) {
        GameObject& start = e.createObject("mt_PlayerPos", &setup->gameObject());
        start.transform().setPosition(scene.startPosition);
        start.transform().setRotation(scene.startRotation);
        setup->mt_PlayerPos = &start;
        setup->_pos = &start;
        gm.scr_Multiplayer = &setup->gameObject();
        // The level's hunters, divers, stars and fish still report to its tally.
        gm.scr_LevelInfo = scene.level;
        if (scene.level) enlistLevelTargets(*scene.level, *setup);
        scene.match = setup;
    }

    // The clock counts the limit down in timer-attack play; elsewhere it is
    // left counting up from 0, which never runs, so a revive cannot start a
    // hidden countdown that fails a career level by time.
    GameObject& timerObj = e.createObject("TimerHandler");
    auto& timer = timerObj.addComponent<TimerHandler>();
    const bool timed = StaticVariables::m_GameMode == e_GameMode::TimerAttack;
    timer.m_TimeType = timed ? e_TimeType::Decrement : e_TimeType::Increment;
    timer.m_TimeFormat = e_TimeFormat::MM_SS;
    timer.TimeInSec = 0;
    scene.timer = &timer;

    scene.canvas = &buildCanvas(e, timer);
    buildMinimapDisc(e, *scene.canvas, kit, play == e_GamePlay::UnderWater);
    scene.ui = scene.canvas->getComponent<InGameUIHandler>();
    if (setup) {
        buildMatchPage(e, *scene.canvas, *scene.ui, *setup);
        // The done / total line stands alone in a match: the targets panel is hidden.
        if (auto* grand = scene.canvas->getComponent<ShownWithRows>()) grand->least = 0;
        // The HUD's own set-up stops early in a match: no clock, and the play type's buttons.
        const bool surface = play == e_GamePlay::Surface;
        if (GameObject* o = scene.ui->mg_TimerPanel.get()) o->setActive(false);
        if (GameObject* o = scene.ui->mg_BtnJump.get()) o->setActive(surface);
        if (GameObject* o = scene.ui->YArrowsParent.get()) o->setActive(!surface);
    }
    return scene;
}

GamePlayScene buildGamePlayScene(engine::Engine& e, e_GamePlay play, std::string_view layouts, std::string_view source,
                                 const GamePlaySettings& settings) {
    auto catalog = std::make_shared<LevelCatalog>();
    catalog->set(play, parseLevelLayouts(layouts, source), std::string(source));
    return buildGamePlayScene(e, play, std::move(catalog), settings);
}

void registerCoreContent(engine::Engine& engine, std::shared_ptr<const LevelCatalog> catalog, GamePlayDressing dressing) {
    registerCoreTemplates(engine);
    engine.registerGlobalState("StaticVariables", &StaticVariables::writeProfile);
    for (e_GamePlay play : {e_GamePlay::Surface, e_GamePlay::UnderWater}) {
        const int index = play == e_GamePlay::UnderWater ? kUnderWaterSceneIndex : kSurfaceSceneIndex;
        engine.registerScene(std::string(gamePlaySceneName(play)), index, [play, catalog, dressing](engine::Engine& e) {
            GamePlayScene scene = buildGamePlayScene(e, play, catalog);
            if (dressing) dressing(e, scene);
        });
    }
}

void registerCoreContent(engine::Engine& engine) {
    registerCoreContent(engine, std::make_shared<const LevelCatalog>(LevelCatalog::load(defaultLevelsDir())));
}

}  // namespace apex
