/*
 * Builds a full-screen advert out of interface objects and runs it until it closes. create() makes
 * the widgets and takes the keys; it sets none of the callbacks, so they are for the caller to
 * fill in on the returned page. onFrame() advances elapsed_, from which refresh() works out what
 * the timers, bar and poster show. The close button, the Back key, autoCloseAt and WatchToEnd()
 * all end in Close(), which reports once whether the ad was completed.
 */
#include "platform/services/ads/AdPage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ads {

namespace {

// Widgets by centre and size in canvas units (1280 x 720, origin at the centre).
GameObject& node(Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size) {
    GameObject& o = e.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(centre);
    return o;
}

// Measured from a corner of the screen instead of its centre.
template <class W>
W& pinned(W& w, glm::vec2 corner) {
    // The widget has to come from node(), which gives it the RectTransform used here. Its offset
    // is written again once the anchors have moved, so the same numbers now count from the corner:
    // {30, -28} at {0, 1} is 30 right of and 28 below the top left.
    auto& rt = *w.gameObject().template getComponent<RectTransform>();
    const glm::vec2 at = rt.anchoredPosition();
    rt.setAnchors(corner, corner);
    rt.setAnchoredPosition(at);
    return w;
}

Image& box(Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size, glm::vec4 color) {
    auto& img = node(e, name, parent, centre, size).addComponent<Image>();
    img.color = color;
    return img;
}

Text& label(Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size,
            const std::string& text, int fontSize, TextAnchor align = TextAnchor::MiddleCenter) {
    auto& t = node(e, name, parent, centre, size).addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kGrey{0.72f, 0.76f, 0.82f, 1.f};

}  // namespace

AdPage& AdPage::create(Engine& e, AdPageKind kind, const AdCreative& c, const std::string& networkLabel) {
    Engine::BuildScope scope(e);
    GameObject& root = e.createObject("AdPage");
    auto& canvas = addScreenCanvas(root);
    canvas.sortOrder = 30000;  // over every page of the game
    root.addComponent<RectTransform>();
    e.keepOnLoad(root);
    auto& page = root.addComponent<AdPage>();
    page.kind = kind;
    e.input().holdKeys(&page);

    // Takes every press, so nothing under the ad reacts.
    box(e, "AdBackdrop", root, {0, 0}, {4000, 4000}, {0.03f, 0.04f, 0.07f, 1.f});
    // Poster and column fit a notched 16:9 phone's safe area (1104 canvas units across).
    const glm::vec2 posterAt{-195, 0}, posterSize{700, 394};
    box(e, "AdPosterFrame", root, posterAt, posterSize + glm::vec2(8, 8), c.accent);
    auto& poster = box(e, "AdPoster", root, posterAt, posterSize, c.picture.empty() ? glm::vec4(0.1f, 0.2f, 0.35f, 1.f) : kWhite);
    poster.sprite = c.picture;
    poster.raycastTarget = false;
    page.poster_ = &poster;

    // Widgets 300 wide here span 230 to 530: clear of the framed poster, which ends at 159, and
    // inside the 552 that a width of 1104 leaves on each side of the centre.
    const float column = 380;
    label(e, "AdTitle", root, {column, 150}, {300, 130}, c.title, 40).bold = true;
    label(e, "AdTagline", root, {column, 50}, {300, 90}, c.tagline, 22).color = kGrey;
    label(e, "AdRating", root, {column, -20}, {300, 40}, "\u2605\u2605\u2605\u2605\u2605  4.8", 24).color = {1.f, 0.8f, 0.2f, 1.f};
    auto& install = box(e, "Btn_AdInstall", root, {column, -120}, {300, 84}, c.accent);
    install.gameObject().addComponent<Button>().addListener([&page] { page.Install(); });
    label(e, "Btn_AdInstall_Text", install.gameObject(), {0, 0}, {300, 84}, "INSTALL", 32).bold = true;
    label(e, "AdFreeLine", root, {column, -190}, {300, 30}, "Free \u00b7 In-app purchases", 18).color = kGrey;

    pinned(box(e, "AdBadge", root, {30, -28}, {44, 28}, {1.f, 0.78f, 0.1f, 1.f}), {0, 1}).raycastTarget = false;
    pinned(label(e, "AdBadge_Text", root, {30, -28}, {44, 28}, "Ad", 18), {0, 1}).color = {0.1f, 0.1f, 0.1f, 1.f};
    pinned(label(e, "AdSponsor", root, {210, -28}, {300, 30}, "Sponsored \u00b7 " + networkLabel, 18, TextAnchor::MiddleLeft), {0, 1})
        .color = kGrey;

    // A finger's width from the corner, so its touch area stays on the screen.
    auto& close = pinned(box(e, "Btn_AdClose", root, {-60, -60}, {64, 64}, {0.f, 0.f, 0.f, 0.7f}), {1, 1});
    close.gameObject().addComponent<Button>().addListener([&page] { page.Close(); });
    label(e, "Btn_AdClose_Text", close.gameObject(), {0, 0}, {64, 64}, "\u2715", 34);
    page.closeButton_ = &close.gameObject();
    // Shares the close button's place; refresh() shows one of the two at a time.
    auto& timer = pinned(label(e, "AdCloseTimer", root, {-60, -60}, {64, 64}, "", 26), {1, 1});
    page.closeTimer_ = &timer.gameObject();

    // An interstitial leaves these handles empty, and refresh() returns before it needs them.
    if (kind == AdPageKind::RewardedVideo) {
        page.countdown_ = &label(e, "AdCountdown", root, {posterAt.x, 240}, {posterSize.x, 40}, "", 24);
        // The bar's centre is at y -189 (0 - 394 / 2 + 8), so its lower side lies 4 units above
        // the poster's edge.
        box(e, "AdProgressTrack", root, {posterAt.x, posterAt.y - posterSize.y / 2 + 8}, {posterSize.x, 8}, {0, 0, 0, 0.6f})
            .raycastTarget = false;
        auto& bar = box(e, "AdProgress", root, {posterAt.x, posterAt.y - posterSize.y / 2 + 8}, {posterSize.x, 8},
                        {1.f, 0.8f, 0.2f, 1.f});
        bar.type = ImageType::Filled;
        bar.fillMethod = FillMethod::Horizontal;
        bar.setFillAmount(0);
        bar.raycastTarget = false;
        page.progress_ = &bar;
    }
    page.refresh();
    return page;
}

// A rewarded video can be left at any time, though leaving early does not count as completed; an
// interstitial only once closeAfter has passed.
bool AdPage::closeShown() const { return kind == AdPageKind::RewardedVideo || elapsed_ >= closeAfter; }

void AdPage::onFrame() {
    if (closed_) return;
    // Real time: the game's clock is stopped under the ad.
    elapsed_ += engine().time().unscaledDeltaTime();
    // Comes before refresh() and Close(), so the frame that reaches the end shows the reward text,
    // and a close in that frame counts as completed.
    if (kind == AdPageKind::RewardedVideo && !finished_ && elapsed_ >= videoSeconds) finish();
    refresh();
    if (autoCloseAt >= 0 && elapsed_ >= autoCloseAt) Close();
    else if (closeShown() && engine().input().heldKeyDown(this, Key::Back)) Close();
}

// Covers a page that is removed without Close().
void AdPage::onRemoved() { engine().input().releaseKeys(this); }

void AdPage::finish() {
    if (finished_) return;
    // Set before the callback, so a finish() from within it does nothing.
    finished_ = true;
    if (onFinished) onFinished();
}

void AdPage::refresh() {
    const bool video = kind == AdPageKind::RewardedVideo;
    if (GameObject* b = closeButton_.get()) b->setActive(closeShown());
    if (GameObject* t = closeTimer_.get()) {
        t->setActive(!closeShown());
        // Rounded up: with closeAfter 5 and 3.2 s gone it shows 2, and it reaches 0 only when the
        // timer hides.
        if (auto* text = t->getComponent<Text>())
            text->text = std::to_string(static_cast<int>(std::ceil(std::max(0.f, closeAfter - elapsed_))));
    }
    if (!video) return;
    const float left = std::max(0.f, videoSeconds - elapsed_);
    if (Text* c = countdown_.get())
        c->text = finished_ ? "Reward earned! Close the video to collect it"
                            : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    // A video of no length shows a full bar instead of dividing by zero.
    if (Image* p = progress_.get()) p->setFillAmount(videoSeconds > 0 ? std::min(1.f, elapsed_ / videoSeconds) : 1.f);
    // A slow push-in makes the picture read as footage.
    if (Component* poster = poster_.get()) {
        // Grows from 1 to 1.06 over the video, 1.03 at half time; the 0.1 floor keeps the divisor
        // above zero.
        const float s = 1.f + 0.06f * std::min(1.f, elapsed_ / std::max(0.1f, videoSeconds));
        poster->gameObject().transform().setLocalScale({s, s, 1.f});
    }
}

void AdPage::Close() {
    if (closed_) return;
    closed_ = true;
    const bool completed = kind == AdPageKind::RewardedVideo ? finished_ : elapsed_ >= closeAfter;
    // Moved into a local so the handler does not depend on the page, which is already given up for
    // destruction when the handler runs last.
    auto done = std::move(onClosed);
    onClosed = nullptr;
    onFinished = nullptr;
    engine().input().releaseKeys(this);
    engine().destroy(gameObject());
    if (done) done(completed);
}

void AdPage::WatchToEnd() {
    if (closed_) return;
    // Moves the clock forward, never back, to where the ad counts as completed. finish() has to
    // precede Close(), which drops onFinished and reads finished_.
    elapsed_ = std::max(elapsed_, kind == AdPageKind::RewardedVideo ? videoSeconds : closeAfter);
    if (kind == AdPageKind::RewardedVideo) finish();
    Close();
}

void AdPage::Install() {
    // Only passes the press on; nothing here closes the page or stops its clock.
    if (!closed_ && onInstall) onInstall();
}

void AdPage::writeState(StateWriter& w) const {
    w.set("kind", kind == AdPageKind::RewardedVideo ? "RewardedVideo" : "Interstitial");
    w.set("elapsed", elapsed_);
    w.set("finished", finished_);
    w.set("closeShown", closeShown());
}

}  // namespace engine::ads
