/*
 * Turns bridge calls into pages and toasts drawn over the game, and turns button presses on them
 * into messages to the receiver object. Handlers registered by install() make the view on demand,
 * then store links and games or call showView(), hide() and showToast(). build() creates the whole
 * object tree once with its panels switched off, and showView() fills, resizes and repositions it
 * from games_ and the link. Closing runs through hide(), which gives back the keys showView()
 * held. stay() and quit() add a message queued on NativeBridge.
 */
#include "platform/services/bridge/DesktopWebView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/os/LinkOpener.h"
#include "platform/services/bridge/NativeBridge.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Caps games_ and sets how many picture buttons build() makes, so slot i in one matches slot i in
// the other. The card has height for two rows of five.
constexpr int kMaxGames = 10;
constexpr float kToastSeconds = 2.5f;
constexpr const char* kMarketPrefix = "market://details?id=";

// Both anchors sit on one point, so the size delta is the node's plain size and pos is an offset
// from that point.
RectTransform& node(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    auto& r = e.createObject(name, &parent).addComponent<RectTransform>();
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(pos);
    return r;
}

Image& box(Engine& e, const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size, glm::vec4 color) {
    auto& img = node(e, name, parent, {0.5f, 0.5f}, pos, size).gameObject().addComponent<Image>();
    img.color = color;
    return img;
}

Text& text(Engine& e, const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size, int fontSize,
           glm::vec4 color, bool bold = false) {
    auto& t = node(e, name, parent, {0.5f, 0.5f}, pos, size).gameObject().addComponent<Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = TextAnchor::MiddleCenter;
    // Labels ignore clicks so that they reach the button or panel underneath.
    t.raycastTarget = false;
    return t;
}

// The coloured box is the click target and the caption is a child of the same size. An empty
// caption makes no text object, as for the picture buttons.
GameObject& button(Engine& e, const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size,
                   const std::string& caption, glm::vec4 color, std::function<void()> onClick) {
    Image& face = box(e, name, parent, pos, size, color);
    face.gameObject().addComponent<Button>().addListener(std::move(onClick));
    if (!caption.empty()) text(e, "Caption", face.gameObject(), {0, 0}, size, 30, {1, 1, 1, 1}, true).text = caption;
    return face.gameObject();
}

}  // namespace

void DesktopWebView::install(Engine& engine, NativeBridge& bridge, const std::string& className, std::string receiver,
                             std::function<bool(const std::string&)> clipboard, ButtonMaker buttons) {
    struct Setup {
        Engine* engine;
        std::string receiver;
        std::function<bool(const std::string&)> clipboard;
        ButtonMaker buttons;
        Ref<DesktopWebView> view;
    };
    // The handlers outlive this call, so they share ownership of the setup, and through it they
    // all work on the same view.
    auto setup = std::make_shared<Setup>(Setup{&engine, std::move(receiver), std::move(clipboard), std::move(buttons), {}});
    using Args = NativeBridge::Args;
    // A missing argument reads as an empty string, so a short call never indexes past the end.
    auto arg = [](const Args& a, std::size_t i) { return i < a.size() ? a[i] : std::string(); };
    // Wraps an operation so that it first finds the view, or makes one when the reference is null,
    // then runs fn on it. The result is "" in either case, which the bridge takes as no error.
    auto with = [setup](auto fn) {
        return [setup, fn](const Args& a) -> std::string {
            DesktopWebView* v = setup->view.get();
            if (!v) {
                GameObject& root = setup->engine->createObject("WebViewActivity");
                setup->engine->keepOnLoad(root);
                Engine::BuildScope scope(*setup->engine);
                v = &root.addComponent<DesktopWebView>();
                // build() reads makeButton_, so it has to be set before onCreate() runs. The
                // values are copied, not moved, because setup must still hold them if a view has
                // to be made again.
                v->makeButton_ = setup->buttons;
                v->receiver_ = setup->receiver;
                v->copyToClipboard = setup->clipboard;
                setup->view = v;
            }
            fn(*v, a);
            return "";
        };
    };
    // SetToastObj has an empty body, yet calling it still makes the view. The two LoadDummy
    // operations store a link for a later show and display nothing.
    bridge.registerClass(
        className,
        {
            {"SetToastObj", with([](DesktopWebView&, const Args&) {})},
            {"LoadDummyExitView", with([arg](DesktopWebView& v, const Args& a) { v.exitLink_ = arg(a, 0); })},
            {"LoadDummyMoreGamesView", with([arg](DesktopWebView& v, const Args& a) { v.moreGamesLink_ = arg(a, 0); })},
            {"ShowToastMessage", with([arg](DesktopWebView& v, const Args& a) { v.showToast(arg(a, 0)); })},
            {"showMoreGamesView", with([arg](DesktopWebView& v, const Args& a) {
                 // An empty argument keeps the link stored earlier, so the game can load the
                 // location first and show it later without repeating it.
                 if (!arg(a, 0).empty()) v.moreGamesLink_ = arg(a, 0);
                 v.showView(View::MoreGames, v.moreGamesLink_);
             })},
            {"showExitView", with([arg](DesktopWebView& v, const Args& a) {
                 if (!arg(a, 0).empty()) v.exitLink_ = arg(a, 0);
                 v.showView(View::Exit, v.exitLink_);
             })},
            {"hideWebView", with([](DesktopWebView& v, const Args&) { v.hide(); })},
            {"FBShare", with([arg](DesktopWebView& v, const Args& a) {
                 // Kept so that shareIt, which gets no link of its own, can share the same one
                 // again.
                 v.shareLink_ = arg(a, 0);
                 v.openLink(v.shareLink_);
                 // An unset clipboard function tests false here, and the toast then says "Shared"
                 // instead of claiming a copy.
                 const bool copied = v.copyToClipboard && v.copyToClipboard(v.shareLink_);
                 v.showToast(copied ? "Link copied: " + v.shareLink_ : "Shared: " + v.shareLink_);
             })},
            {"shareIt", with([](DesktopWebView& v, const Args&) {
                 if (v.shareLink_.empty()) {
                     v.showToast("Nothing to share yet");
                     return;
                 }
                 v.openLink(v.shareLink_);
                 const bool copied = v.copyToClipboard && v.copyToClipboard(v.shareLink_);
                 v.showToast(copied ? "Link copied: " + v.shareLink_ : "Shared: " + v.shareLink_);
             })},
            {"SetPromotedGames", with([](DesktopWebView& v, const Args& a) {
                 // The new list replaces the old one. Buttons already on screen keep their
                 // pictures until the next showView().
                 v.games_.clear();
                 // Takes whole pairs: five strings give two games and the fifth is ignored. Pairs
                 // beyond kMaxGames are dropped.
                 for (std::size_t i = 0; i + 1 < a.size() && v.games_.size() < kMaxGames; i += 2)
                     v.games_.push_back({a[i], a[i + 1]});
             })},
        });
}

void DesktopWebView::onCreate() {
    // showToast() schedules the hiding by this name, so the two strings must match.
    bindOperation("HideToast", [this](const Value&) { hideToast(); });
    build();
}

// Back goes through stay(), not hide(), so the receiver is told of the closing; on the exit view
// it counts as Stay.
void DesktopWebView::onFrame() {
    // The phone's activity takes Back while it shows: it closes the view and
    // never reaches the game's page underneath.
    // The Back that opened it, this frame, is not also the one that closes it.
    if (shown_ != View::None && engine().time().frameCount() != shownFrame_ &&
        engine().input().heldKeyDown(this, Key::Back))
        stay();
}

// Covers removal while a view is still up, when hide() has not released the keys.
void DesktopWebView::onRemoved() { engine().input().releaseKeys(this); }

// Positions inside the card are those of its large size; showView() moves the parts each time to
// suit the number of games.
void DesktopWebView::build() {
    Engine& e = engine();
    GameObject& canvasObject = e.createObject("WebViewCanvas", &gameObject());
    addScreenCanvas(canvasObject).sortOrder = 900;  // over the game's pages
    canvas_ = &canvasObject;

    // The toast hangs on the canvas, beside the backdrop and not inside it, so it can show while
    // no view is up.
    GameObject& toast = box(e, "WebView_Toast", canvasObject, {0, -260}, {980, 76}, {0.02f, 0.05f, 0.1f, 0.88f})
                            .gameObject();
    toast.getComponent<Image>()->raycastTarget = false;
    toastLabel_ = &text(e, "Text_Toast", toast, {0, 0}, {950, 70}, 28, {1, 1, 1, 1});
    toastPanel_ = &toast;
    toast.setActive(false);

    // A dimmed screen under a card, so taps do not reach the game.
    GameObject& view = box(e, "WebView_Backdrop", canvasObject, {0, 0}, {4000, 4000}, {0, 0, 0, 0.72f}).gameObject();
    viewPanel_ = &view;
    GameObject& card = box(e, "WebView_Card", view, {0, 0}, {1080, 600}, {0.06f, 0.16f, 0.3f, 1.f}).gameObject();
    card_ = &card;
    rim_ = &box(e, "WebView_Rim", card, {0, 296}, {1080, 8}, {1.f, 0.78f, 0.24f, 1}).gameObject();
    titleLabel_ = &text(e, "Text_WebTitle", card, {0, 240}, {1000, 70}, 44, {1, 1, 1, 1}, true);
    locationLabel_ = &text(e, "Text_WebLocation", card, {0, 190}, {1000, 36}, 20, {0.72f, 0.8f, 0.9f, 1});
    subtitleLabel_ = &text(e, "Text_WebSubtitle", card, {0, 130}, {1000, 40}, 28, {1.f, 0.78f, 0.24f, 1});
    GameObject& row = node(e, "WebView_Games", card, {0.5f, 0.5f}, {0, -30}, {1040, 330}).gameObject();
    for (int i = 0; i < kMaxGames; ++i) {
        // Slot 7 is column 2 of row 1: x = -400 + 400 = 0, y = 80 - 170 = -90.
        const glm::vec2 at{-400.f + 200.f * static_cast<float>(i % 5), 80.f - 170.f * static_cast<float>(i / 5)};
        GameObject& b = button(e, "WebView_Game" + std::to_string(i), row, at, {156, 156}, "", {1, 1, 1, 1},
                               [this, i] { pickGame(i); });
        b.getComponent<Image>()->preserveAspect = true;
        b.setActive(false);
        gameButtons_.push_back(&b);
    }
    // The game's maker wins when there is one. The plain fallback has no use for the look's icon.
    auto captioned = [&](const ButtonLook& look, std::function<void()> onClick) -> GameObject& {
        if (makeButton_) return makeButton_(card, look, std::move(onClick));
        return button(e, look.name, card, look.pos, look.size, look.caption, look.color, std::move(onClick));
    };
    // Close and Stay share the right-hand place, Open page and Quit the left. showView() never
    // activates both of a sharing pair.
    closeBtn_ = &captioned({"WebView_Close", {230, -240}, {300, 80}, "Close", "icon_close", {0.12f, 0.53f, 0.9f, 1}},
                           [this] { stay(); });
    openBtn_ = &captioned({"WebView_OpenPage", {-230, -240}, {300, 80}, "Open page", "icon_next", {0.25f, 0.78f, 0.78f, 1}},
                          [this] { openPage(); });
    quitBtn_ = &captioned({"WebView_Quit", {-230, -240}, {300, 80}, "Quit", "icon_power", {0.9f, 0.22f, 0.21f, 1}},
                          [this] { quit(); });
    stayBtn_ = &captioned({"WebView_Stay", {230, -240}, {300, 80}, "Stay", "icon_check", {0.13f, 0.71f, 0.45f, 1}},
                          [this] { stay(); });
    view.setActive(false);
}

// The state and the log line are set even if the panel is gone; in that case the function returns
// before it holds any keys.
void DesktopWebView::showView(View v, const std::string& location) {
    shown_ = v;
    shownLink_ = location;
    log::info(std::string("web view: ") + (v == View::Exit ? "exit" : "more games") + " view of " +
              (location.empty() ? "(no page)" : location));
    if (!viewPanel_) return;
    viewPanel_->setActive(true);
    if (titleLabel_) titleLabel_->text = v == View::Exit ? "Leaving so soon?" : "More games";
    if (locationLabel_) locationLabel_->text = location;
    const bool exit = v == View::Exit;
    if (quitBtn_) quitBtn_->setActive(exit);
    if (stayBtn_) stayBtn_->setActive(exit);
    if (closeBtn_) closeBtn_->setActive(!exit);
    // The exit view gets no Open page button, since Quit takes that place.
    const bool canOpen = !exit && !location.empty();
    if (openBtn_) openBtn_->setActive(canOpen);
    // With no games to show, the card closes round its text and buttons.
    const glm::vec2 half = games_.empty() ? glm::vec2(420, 190) : glm::vec2(540, 300);
    const float pairX = games_.empty() ? 175.f : 230.f;  // a pair of buttons, either side of the middle
    // A width of 0 leaves the size alone; otherwise the width changes and the height stays.
    auto place = [](const ObjectRef& o, glm::vec2 at, float width = 0) {
        if (GameObject* g = o.get())
            if (auto* rt = g->getComponent<RectTransform>()) {
                rt->setAnchoredPosition(at);
                if (width > 0) rt->setSizeDelta({width, rt->sizeDelta().y});
            }
    };
    if (GameObject* c = card_.get())
        if (auto* rt = c->getComponent<RectTransform>()) rt->setSizeDelta(half * 2.f);
    // The rim is 8 high, so a centre 4 below the card's top edge makes the edges meet: y = 296 on
    // the large card, 186 on the small one.
    place(rim_, {0, half.y - 4}, half.x * 2);
    // Each number is the distance below the card's top edge. The title's 60 gives y = 240 on the
    // large card and 130 on the small.
    const std::pair<Text*, float> lines[] = {{titleLabel_.get(), 60}, {locationLabel_.get(), 110}, {subtitleLabel_.get(), 170}};
    for (auto [label, below] : lines)
        if (label) place(&label->gameObject(), {0, half.y - below}, half.x * 2 - 80);
    const float buttonY = -(half.y - 60);
    place(openBtn_, {-pairX, buttonY});
    place(quitBtn_, {-pairX, buttonY});
    place(stayBtn_, {pairX, buttonY});
    // Alone, Close sits in the middle.
    place(closeBtn_, {canOpen ? pairX : 0.f, buttonY});
    // Five a row, the rows centred in the card.
    const std::size_t rows = (games_.size() + 4) / 5;
    // Walks all the slots, not just the used ones, so buttons left from a longer list are switched
    // off.
    for (std::size_t i = 0; i < gameButtons_.size(); ++i) {
        GameObject* b = gameButtons_[i].get();
        if (!b) continue;
        const bool used = i < games_.size();
        b->setActive(used);
        if (!used) continue;
        b->getComponent<Image>()->sprite = games_[i].picture;
        // With 7 games the second row holds 7 - 5 = 2, so slots 5 and 6 land at x = -100 and 100,
        // and with two rows their y is 85 - 170 = -85.
        const std::size_t inRow = std::min<std::size_t>(5, games_.size() - (i / 5) * 5);
        const float x = (static_cast<float>(i % 5) - (static_cast<float>(inRow) - 1) * 0.5f) * 200.f;
        const float y = (static_cast<float>(rows) - 1) * 85.f - static_cast<float>(i / 5) * 170.f;
        b->getComponent<RectTransform>()->setAnchoredPosition({x, y});
    }
    // The "no games" line appears only on a more-games view that has neither games nor a page to
    // open.
    if (subtitleLabel_) {
        if (!games_.empty()) subtitleLabel_->text = exit ? "Before you go, try one of our other games" : "Tap a game to get it";
        else subtitleLabel_->text = exit || canOpen ? "" : "No games to show right now";
    }
    engine().input().holdKeys(this);  // the page under it hears no keys
    shownFrame_ = engine().time().frameCount();
}

// Sends no message itself: when the game asks for the hiding through hideWebView, it gets no
// closing answer back.
void DesktopWebView::hide() {
    shown_ = View::None;
    engine().input().releaseKeys(this);
    if (viewPanel_) viewPanel_->setActive(false);
}

void DesktopWebView::showToast(const std::string& message) {
    toastText_ = message;
    log::info("toast: " + message);
    if (toastLabel_) toastLabel_->text = message;
    if (toastPanel_) toastPanel_->setActive(true);
    // Drops the timer of an earlier toast. Without this, a toast shown 2 seconds after another
    // would vanish after half a second instead of staying its full 2.5.
    cancelInvoke("HideToast");
    invoke("HideToast", kToastSeconds, true);
}

void DesktopWebView::hideToast() {
    toastText_.clear();
    if (toastPanel_) toastPanel_->setActive(false);
}

void DesktopWebView::openLink(const std::string& url) {
    if (auto* opener = LinkOpener::of(engine())) opener->open(url);
    else log::info("web view: open " + url + " (no link opener in this run)");
}

void DesktopWebView::openPage() {
    if (!shownLink_.empty()) openLink(shownLink_);
}

// The index is checked against games_ as it is now, because the list can shrink while older
// buttons are still showing. Picking a game leaves the view open.
void DesktopWebView::pickGame(int index) {
    if (index < 0 || index >= static_cast<int>(games_.size())) return;
    const std::string& link = games_[static_cast<std::size_t>(index)].link;
    // The phone's page hands store links back to the game by package.
    if (link.rfind(kMarketPrefix, 0) == 0) answer("OpenLink", link.substr(std::string(kMarketPrefix).size()));
    else openLink(link);
}

// The message is queued, so the view is already gone when the receiver hears it.
void DesktopWebView::quit() {
    hide();
    answer("ExitApp", "quit");
}

void DesktopWebView::stay() {
    hide();
    answer("kestrelhideWebView", "closed");
}

// Without a bridge in the engine the answer is dropped.
void DesktopWebView::answer(const char* operation, const std::string& argument) {
    if (auto* bridge = NativeBridge::of(engine())) bridge->sendMessage(receiver_, operation, argument);
}

}  // namespace engine
