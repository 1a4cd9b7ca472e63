/*
 * Moves a focus between the buttons on show and presses the focused one. Each frame onFrame turns
 * keys or axes into a direction for move(), drops a focus that is no longer a candidate, handles
 * the confirm keys and places the ring. The candidate list is rebuilt from the hierarchy at each
 * call, so pages may open, close or fade without telling this class. focused_ is the state that
 * links these steps, and focus() also scrolls the chosen button into view.
 */
#include "game/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/ui/ScrollContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace apex {
namespace {

// On screen with some size: not collapsed by its page and not faded out.
bool visible(const engine::GameObject& o) {
    auto* rt = o.getComponent<engine::RectTransform>();
    if (!rt) return false;
    const engine::Rect r = rt->screenRect();
    return r.width > 4 && r.height > 4 && engine::CanvasGroup::groupAlpha(o) > 0.05f;
}

glm::vec2 centreOf(const engine::GameObject& o) {
    auto* rt = o.getComponent<engine::RectTransform>();
    return rt ? rt->screenRect().center() : glm::vec2(0.f);
}

// Every button under o, o's own first, then its children's depth-first.
void buttonsUnder(const engine::GameObject& o, std::vector<engine::Button*>& out) {
    // An inactive object ends the walk here, so nothing below a hidden page is collected.
    if (!o.activeInHierarchy()) return;
    o.appendComponents(out);
    for (const engine::GameObject* c : o.children()) buttonsUnder(*c, out);
}

// Where the focus starts: the page's biggest button (Play, a level card), not the
// small Back in its corner that comes first in the hierarchy; ties keep that order.
engine::GameObject* firstFocus(const std::vector<engine::Button*>& list) {
    // Expects a list made by candidates(): visible() has already turned away buttons without a
    // RectTransform, so the pointer is used unchecked below. An empty list gives null.
    engine::GameObject* best = nullptr;
    float bestArea = -1.f;
    for (engine::Button* b : list) {
        const engine::Rect r = b->gameObject().getComponent<engine::RectTransform>()->screenRect();
        // A later button must be larger by more than one square pixel, so rounding cannot decide
        // between equals: after 5000.0, an area of 5000.6 does not take the focus.
        if (r.width * r.height > bestArea + 1.f) {
            bestArea = r.width * r.height;
            best = &b->gameObject();
        }
    }
    return best;
}

}  // namespace

const std::vector<engine::Button*>& FocusNavigator::candidates() const {
    found_.clear();
    if (roots.empty()) {
        buttonsUnder(gameObject(), found_);
    } else {
        for (auto& r : roots)
            if (engine::GameObject* g = r.get()) buttonsUnder(*g, found_);
    }
    // Filtered into a second list, so found_ keeps all the active buttons while shown_ holds just
    // those that can be pressed and seen.
    shown_.clear();
    for (engine::Button* b : found_)
        if (b->isInteractable() && visible(b->gameObject())) shown_.push_back(b);
    return shown_;
}

void FocusNavigator::focus(engine::GameObject* button) {
    // Stored before the null check, so focus(nullptr) clears the focus.
    focused_ = button;
    if (!button) return;
    if (auto* rt = button->getComponent<engine::RectTransform>())
        if (auto* scroll = button->getComponentInParent<ScrollContent>()) scroll->reveal(*rt);
}

bool FocusNavigator::move(glm::vec2 dir) {
    const auto& list = candidates();
    if (list.empty()) return false;
    engine::GameObject* from = focused_.get();
    bool stillThere = false;
    for (auto* b : list) stillThere |= &b->gameObject() == from;
    // With no focus, or one whose button has left the list, the first step only picks a starting
    // button and ignores the direction.
    if (!stillThere) {
        focus(firstFocus(list));
        return true;
    }
    // The nearest row (or column) that way first, then the closest along it.
    const glm::vec2 at = centreOf(*from);
    // along is the distance in the direction of travel and across the distance to the side of it.
    // Going right from (100, 100), a button at (300, 140) has along 200 and across 40. Buttons no
    // more than 8 pixels ahead are left out, so slight misalignment within a row does not count as
    // a step up or down.
    auto offset = [&](engine::Button* b, float& along, float& across) {
        const glm::vec2 d = centreOf(b->gameObject()) - at;
        along = d.x * dir.x + d.y * dir.y;
        across = std::fabs(d.x * dir.y - d.y * dir.x);
        return &b->gameObject() != from && along > 8.f;
    };
    float nearest = std::numeric_limits<float>::max();
    for (auto* b : list)
        if (float along, across; offset(b, along, across)) nearest = std::min(nearest, along);
    // Buttons up to 40 pixels beyond the nearest count as the same row. With along/across of
    // 100/200, 130/10 and 200/0, the limit is 140, so the second wins although the third is
    // straight ahead.
    engine::GameObject* best = nullptr;
    float bestAcross = std::numeric_limits<float>::max();
    for (auto* b : list)
        if (float along, across; offset(b, along, across) && along <= nearest + 40.f && across < bestAcross) {
            bestAcross = across;
            best = &b->gameObject();
        }
    if (!best) return false;
    focus(best);
    return true;
}

void FocusNavigator::onFrame() {
    engine::Input& in = engine().input();
    // The d-pad and stick arrive as axes: a step each time one crosses half way.
    const glm::vec2 axes{in.axis("Horizontal"), in.axis("Vertical")};
    glm::vec2 dir{0.f};
    if (in.keyDown(engine::Key::Left)) dir = {-1, 0};
    else if (in.keyDown(engine::Key::Right)) dir = {1, 0};
    else if (in.keyDown(engine::Key::Up)) dir = {0, 1};
    else if (in.keyDown(engine::Key::Down)) dir = {0, -1};
    else if (axes.x <= -0.5f && lastAxes_.x > -0.5f) dir = {-1, 0};
    else if (axes.x >= 0.5f && lastAxes_.x < 0.5f) dir = {1, 0};
    else if (axes.y >= 0.5f && lastAxes_.y < 0.5f) dir = {0, 1};
    else if (axes.y <= -0.5f && lastAxes_.y > -0.5f) dir = {0, -1};
    // Remembered even when a key decided the direction. A stick going from 0.3 to 0.6 makes one
    // step, then must fall back below 0.5 before it makes another.
    lastAxes_ = axes;
    if (dir != glm::vec2(0.f)) move(dir);

    // Checked after the move and before the confirm keys, so a button that was hidden or disabled
    // since the last frame cannot be clicked.
    engine::GameObject* f = focused_.get();
    bool valid = false;
    if (f)
        for (auto* b : candidates()) valid |= &b->gameObject() == f;
    if (!valid) focused_ = nullptr;
    const bool enter = in.keyDown(engine::Key::Return);
    const bool padA = in.keyDown(engine::Key::Space);
    // The first Enter only shows where the focus is; the next one clicks. Space does nothing
    // without a focus.
    if (enter && !focused_) {
        if (const auto& list = candidates(); !list.empty()) focus(firstFocus(list));
    } else if ((enter || padA) && focused_) {
        if (engine::UiSystem* ui = engine::UiSystem::of(engine())) ui->click(*focused_.get());
    }
    placeRing();
}

void FocusNavigator::onBeforeDraw() { placeRing(false); }

void FocusNavigator::placeRing(bool showOrHide) {
    engine::GameObject* r = ring.get();
    if (!r) return;
    engine::GameObject* f = focused_.get();
    // Only the onFrame pass switches the ring on or off; the pass before drawing just moves a ring
    // that is already active.
    if (showOrHide) r->setActive(f != nullptr);
    if (!f || !r->activeSelf()) return;
    auto* rt = r->getComponent<engine::RectTransform>();
    auto* canvas = engine::Canvas::rootOf(*f);
    if (!rt || !canvas) return;
    const engine::Rect s = f->getComponent<engine::RectTransform>()->screenRect();
    const float k = canvas->scaleFactor();
    const glm::vec2 screen = canvas->screenSize();
    // Round the button and whatever of it stands out of its box: a face that
    // pulses past it (the store's highlight) stays inside the ring.
    glm::vec2 lo = s.min() - glm::vec2(8.f * k), hi = s.min() + s.size() + glm::vec2(8.f * k);
    for (engine::GameObject* part : f->children())
        if (auto* p = part->activeSelf() ? part->getComponent<engine::RectTransform>() : nullptr) {
            const engine::Rect r = p->screenRect();
            lo = glm::min(lo, r.min() - glm::vec2(2.f * k));
            hi = glm::max(hi, r.min() + r.size() + glm::vec2(2.f * k));
        }
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Screen pixels become canvas units measured from the screen's centre. On a screen 1920 wide
    // with k = 2, a box from 900 to 1100 has its centre at 1000, giving x = (1000 - 960) / 2 = 20
    // and a width of 100. This needs a ring whose parent is centred on the screen.
    rt->setAnchoredPosition(((lo + hi) * 0.5f - screen * 0.5f) / k);
    rt->setSizeDelta((hi - lo) / k);
}

}  // namespace apex
