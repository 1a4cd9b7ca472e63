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

}  // namespace

std::vector<engine::Button*> FocusNavigator::candidates() const {
    std::vector<engine::Button*> out;
    auto take = [&](const engine::GameObject& root) {
        for (engine::Button* b : root.getComponentsInChildren<engine::Button>())
            if (b->isInteractable() && visible(b->gameObject())) out.push_back(b);
    };
    if (roots.empty()) {
        take(gameObject());
    } else {
        for (auto& r : roots)
            if (engine::GameObject* g = r.get(); g && g->activeInHierarchy()) take(*g);
    }
    return out;
}

void FocusNavigator::focus(engine::GameObject* button) {
    focused_ = button;
    if (!button) return;
    if (auto* rt = button->getComponent<engine::RectTransform>())
        if (auto* scroll = button->getComponentInParent<ScrollContent>()) scroll->reveal(*rt);
}

bool FocusNavigator::move(glm::vec2 dir) {
    auto list = candidates();
    if (list.empty()) return false;
    engine::GameObject* from = focused_.get();
    bool stillThere = false;
    for (auto* b : list) stillThere |= &b->gameObject() == from;
    if (!stillThere) {
        focus(&list.front()->gameObject());
        return true;
    }
    // The nearest row (or column) that way first, then the closest along it.
    const glm::vec2 at = centreOf(*from);
    struct Option {
        engine::GameObject* object;
        float along, across;
    };
    std::vector<Option> options;
    float nearest = std::numeric_limits<float>::max();
    for (auto* b : list) {
        engine::GameObject& o = b->gameObject();
        if (&o == from) continue;
        const glm::vec2 d = centreOf(o) - at;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 8.f) continue;
        options.push_back({&o, along, std::fabs(d.x * dir.y - d.y * dir.x)});
        nearest = std::min(nearest, along);
    }
    engine::GameObject* best = nullptr;
    float bestAcross = std::numeric_limits<float>::max();
    for (const Option& o : options)
        if (o.along <= nearest + 40.f && o.across < bestAcross) {
            bestAcross = o.across;
            best = o.object;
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
    lastAxes_ = axes;
    if (dir != glm::vec2(0.f)) move(dir);

    engine::GameObject* f = focused_.get();
    bool valid = false;
    if (f)
        for (auto* b : candidates()) valid |= &b->gameObject() == f;
    if (!valid) focused_ = nullptr;
    const bool enter = in.keyDown(engine::Key::Return);
    const bool padA = in.keyDown(engine::Key::Space);
    if (enter && !focused_) {
        if (auto list = candidates(); !list.empty()) focus(&list.front()->gameObject());
    } else if ((enter || padA) && focused_) {
        if (engine::UiSystem* ui = engine::UiSystem::of(engine())) ui->click(*focused_.get());
    }
    placeRing();
}

void FocusNavigator::placeRing() {
    engine::GameObject* r = ring.get();
    if (!r) return;
    engine::GameObject* f = focused_.get();
    r->setActive(f != nullptr);
    if (!f) return;
    auto* rt = r->getComponent<engine::RectTransform>();
    auto* canvas = engine::Canvas::rootOf(*f);
    if (!rt || !canvas) return;
    const engine::Rect s = f->getComponent<engine::RectTransform>()->screenRect();
    const float k = canvas->scaleFactor();
    const glm::vec2 screen = canvas->screenSize();
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setAnchoredPosition((s.center() - screen * 0.5f) / k);
    rt->setSizeDelta(s.size() / k + glm::vec2(16.f));
}

}  // namespace apex
