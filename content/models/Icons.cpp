/*
 * Paints the interface's icons as white pictures and holds small components that keep labels and
 * graphics in step with others each frame. addInterfaceIcons describes each icon as a signed
 * distance function, where std::min joins shapes, std::max keeps their overlap and a negated shape
 * cuts a hole. paint samples that function once per pixel and stores the result in Pictures by
 * name. The components poll other objects' texts and states in onFrame through references they
 * resolve anew each time, so a target that is gone is skipped.
 */
#include "content/models/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {
namespace {

using engine::GameObject;

constexpr int kSize = 96;

// Signed distances in icon units (-1..1 across the picture); negative inside.
float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float round) {
    // Shrinking the box by round and subtracting it again at the end rounds the corners without
    // changing the size: half 0.16 with round 0.08 still reaches 0.16 from the centre. The next
    // line adds the distance outside to the negative depth inside; one of the two terms is zero at
    // any point.
    glm::vec2 q = glm::abs(p - centre) - half + round;
    return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - round;
}
float circle(glm::vec2 p, glm::vec2 centre, float r) { return glm::length(p - centre) - r; }
// A stroke of radius r from a to b, round-ended.
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // h is how far along the stroke the nearest point lies; the clamp holds it at an end, which
    // makes the ends round. a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
// A triangle pointing up, of half width w and height h, round-cornered.
float triangle(glm::vec2 p, float w, float h, float round) {
    // Puts the origin at 0.4 of the height, so a turned arrow stays roughly centred: with h 0.95
    // the base lies at -0.38 and the tip at 0.57, before round is added.
    p.y += h * 0.4f;
    const glm::vec2 a{-w, 0}, b{w, 0}, c{0, h};
    auto side = [&](glm::vec2 u, glm::vec2 v) {
        glm::vec2 e = v - u, n = glm::normalize(glm::vec2(-e.y, e.x));  // outward
        return glm::dot(p - u, n);
    };
    // The largest of the three half-plane distances is negative only behind all three sides.
    // Subtracting round moves each side outwards by that much.
    return std::max({side(a, c), side(c, b), side(b, a)}) - round;
}

void paint(engine::Pictures& pictures, const std::string& name, const std::function<float(glm::vec2)>& distance) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4));
    const float pixel = 2.f / kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Rows from the top: y grows downward in the picture, upward in the shape.
            glm::vec2 p{(x + 0.5f) * pixel - 1.f, 1.f - (y + 0.5f) * pixel};
            // Blends the edge over one pixel: a centre right on the outline gives 0.5, half a
            // pixel inside gives full cover, half a pixel outside none.
            float cover = std::clamp(0.5f - distance(p) / pixel, 0.f, 1.f);
            std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
            // Clear pixels are white too, so filtering between neighbours does not darken the
            // edges.
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
            rgba[i + 3] = static_cast<std::uint8_t>(std::lround(cover * 255.f));
        }
    pictures.set(name, kSize, kSize, std::move(rgba), false);
}

// Turns the sample point clockwise, so the shape drawn from it appears turned anticlockwise by the
// same number of quarters: with quarter 1, (-0.5, 0) is looked up at (0, 0.5), and an upward tip
// shows on the left.
glm::vec2 turned(glm::vec2 p, int quarter) {
    for (int i = 0; i < quarter; ++i) p = {p.y, -p.x};
    return p;
}

}  // namespace

void addInterfaceIcons(engine::Engine& engine) {
    auto* pictures = engine.system<engine::Pictures>();
    // "icon_pause" is painted first and marks the whole set as present, so a repeated call returns
    // here.
    if (!pictures || pictures->find("icon_pause")) return;
    paint(*pictures, "icon_pause", [](glm::vec2 p) {
        return std::min(box(p, {-0.3f, 0}, {0.16f, 0.6f}, 0.08f), box(p, {0.3f, 0}, {0.16f, 0.6f}, 0.08f));
    });
    const char* arrows[] = {"icon_up", "icon_left", "icon_down", "icon_right"};  // a quarter turn each, anticlockwise
    for (int q = 0; q < 4; ++q)
        paint(*pictures, arrows[q], [q](glm::vec2 p) { return triangle(turned(p, q), 0.62f, 0.95f, 0.08f); });
    // The minimap's disc, its dots and its hazard rings.
    paint(*pictures, "ui_disc", [](glm::vec2 p) { return circle(p, {0, 0}, 0.98f); });
    paint(*pictures, "ui_dot", [](glm::vec2 p) { return circle(p, {0, 0}, 0.85f); });
    // Taking the absolute distance turns a circle into a band: 0.24 to either side of radius 0.66,
    // so from 0.42 to 0.90.
    paint(*pictures, "ui_ring", [](glm::vec2 p) { return std::abs(circle(p, {0, 0}, 0.66f)) - 0.24f; });
    paint(*pictures, "icon_heart", [](glm::vec2 p) {
        // Two circles over a point.
        float lobes = std::min(circle(p, {-0.33f, 0.22f}, 0.4f), circle(p, {0.33f, 0.22f}, 0.4f));
        // Two quarters turn the triangle upside down, and its tip becomes the heart's point at
        // about y -0.46.
        glm::vec2 q = turned(p - glm::vec2(0, 0.05f), 2);
        return std::min(lobes, triangle(q, 0.7f, 0.85f, 0.f));
    });
    paint(*pictures, "icon_person", [](glm::vec2 p) {
        return std::min(circle(p, {0, 0.5f}, 0.3f), box(p, {0, -0.45f}, {0.5f, 0.42f}, 0.3f));
    });
    paint(*pictures, "icon_jump", [](glm::vec2 p) {
        // An arrow leaping out of a wave.
        float arrow = std::min(triangle(p - glm::vec2(0, 0.35f), 0.5f, 0.6f, 0.f), box(p, {0, 0.0f}, {0.16f, 0.35f}, 0.05f));
        // Measured straight up and down from the sine curve, which is enough for a thin line; the
        // std::max below ends it at x -0.9 and 0.9.
        float wave = std::abs(p.y + 0.62f - 0.12f * std::sin(p.x * 7.f)) - 0.1f;
        return std::min(arrow, std::max(wave, std::abs(p.x) - 0.9f));
    });
    // The damage flash: clear in the middle, thick at the edges and corners.
    {
        const int w = 160, h = 90;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float dx = ((x + 0.5f) / w * 2.f - 1.f), dy = ((y + 0.5f) / h * 2.f - 1.f);
                // r is about 0.89 at the middle of an edge and 1.26 in a corner. With the clear
                // zone ending at 0.35, the smoothed alpha is about 0.82 at mid-edge and full in
                // the corners.
                float r = std::sqrt(dx * dx * 0.8f + dy * dy * 0.8f);
                float a = std::clamp((r - 0.35f) / 0.75f, 0.f, 1.f);
                std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
                rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
                rgba[i + 3] = static_cast<std::uint8_t>(std::lround(a * a * (3.f - 2.f * a) * 255.f));
            }
        pictures->set("ui_vignette", w, h, std::move(rgba), false);
    }
    // The pages' buttons: try again, home, next level, a video, more games.
    paint(*pictures, "icon_retry", [](glm::vec2 p) {
        // A ring open at the top right, its arrow head at the top pointing on round.
        const float ring = std::abs(circle(p, {0, 0}, 0.56f)) - 0.13f;
        const glm::vec2 from{std::cos(0.35f), std::sin(0.35f)}, to{0.f, 1.f};
        // Both cross products are positive only between the direction at 0.35 radians and straight
        // up. std::max with this value then removes that wedge from the ring.
        const float gap = std::min(from.x * p.y - from.y * p.x, p.x * to.y - p.y * to.x);  // > 0 inside the gap
        // Three quarters anticlockwise equal one clockwise, so the head points right, the way a
        // clockwise ring runs at its top.
        const float head = triangle(turned(p - glm::vec2(0.12f, 0.56f), 3), 0.34f, 0.46f, 0.02f);
        return std::min(std::max(ring, gap), head);
    });
    paint(*pictures, "icon_home", [](glm::vec2 p) {
        const float roof = triangle(p - glm::vec2(0, 0.32f), 0.9f, 0.68f, 0.04f);
        const float body = box(p, {0, -0.33f}, {0.56f, 0.42f}, 0.06f);
        const float door = box(p, {0, -0.52f}, {0.15f, 0.26f}, 0.04f);
        return std::max(std::min(roof, body), -door);
    });
    paint(*pictures, "icon_next", [](glm::vec2 p) {
        return std::min(triangle(turned(p - glm::vec2(-0.14f, 0), 3), 0.62f, 0.92f, 0.06f), box(p, {0.6f, 0}, {0.12f, 0.62f}, 0.05f));
    });
    paint(*pictures, "icon_film", [](glm::vec2 p) {
        // A strip of film with its sprocket holes and a play mark in the frame.
        float strip = box(p, {0, 0}, {0.9f, 0.66f}, 0.1f);
        for (float x : {-0.7f, 0.7f})
            for (float y : {-0.42f, 0.f, 0.42f}) strip = std::max(strip, -box(p, {x, y}, {0.08f, 0.1f}, 0.03f));
        // The frame has to be cut before the play mark is joined below; joined earlier, the mark
        // would be cut away with it.
        strip = std::max(strip, -box(p, {0, 0}, {0.46f, 0.5f}, 0.05f));
        return std::min(strip, triangle(turned(p - glm::vec2(0.04f, 0), 3), 0.26f, 0.4f, 0.02f));
    });
    paint(*pictures, "icon_check", [](glm::vec2 p) {
        return std::min(segment(p, {-0.6f, 0.02f}, {-0.16f, -0.42f}, 0.14f), segment(p, {-0.16f, -0.42f}, {0.64f, 0.5f}, 0.14f));
    });
    // The web views' buttons: close, leave the game.
    paint(*pictures, "icon_close", [](glm::vec2 p) {
        return std::min(segment(p, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.15f), segment(p, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.15f));
    });
    paint(*pictures, "icon_power", [](glm::vec2 p) {
        // A ring open at the top, a bar standing in the gap.
        const float ring = std::abs(circle(p, {0, -0.06f}, 0.6f)) - 0.13f;
        const float half = 0.6f;  // the gap's half angle from straight up, radians
        // The absolute x folds both halves of the gap into one test, and the 0.06 matches the
        // ring's lowered centre. Negated, it is positive inside the gap and so cuts the ring
        // there.
        const float wedge = std::abs(p.x) * std::cos(half) - (p.y + 0.06f) * std::sin(half);  // < 0 inside the gap
        return std::min(std::max(ring, -wedge), segment(p, {0, 0.02f}, {0, 0.74f}, 0.13f));
    });
    paint(*pictures, "icon_games", [](glm::vec2 p) {
        float d = 1e9f;
        for (float x : {-0.4f, 0.4f})
            for (float y : {-0.4f, 0.4f}) d = std::min(d, box(p, {x, y}, {0.3f, 0.3f}, 0.1f));
        return d;
    });
    paint(*pictures, "icon_coin", [](glm::vec2 p) {
        // The inner disc loses an upright bar before it is itself cut out of the coin, which
        // leaves a rim from 0.62 to 0.90 with the bar standing in it.
        return std::max(circle(p, {0, 0}, 0.9f), -std::max(circle(p, {0, 0}, 0.62f), -box(p, {0, 0}, {0.12f, 0.4f}, 0.04f)));
    });
}

void IconForText::onFrame() {
    auto* image = gameObject().getComponent<engine::Image>();
    engine::Text* t = label.get();
    if (image && t) {
        const bool on = t->text == text;
        // Switches the image only on a change, not every frame.
        if (image->enabled() != on) image->setEnabled(on);
    }
}

void CountUpLabel::onFrame() {
    auto* own = gameObject().getComponent<engine::Text>();
    engine::Text* src = source.get();
    if (!own || !src) return;
    if (src->text != seen_) {
        seen_ = src->text;
        char* end = nullptr;
        const long v = std::strtol(seen_.c_str(), &end, 10);
        // The whole text must parse as a number: "250" starts a count, while "1,200" does not,
        // since parsing stops at the comma.
        if (!seen_.empty() && end && *end == '\0') {
            from_ = t_ >= 1.f ? (to_ == 0 ? 0 : to_) : from_ + static_cast<long>(static_cast<float>(to_ - from_) * t_);
            to_ = v;
            t_ = 0;
        } else {
            own->text = seen_;  // not a number: shown as it is
            return;
        }
    }
    // The lower bound on seconds avoids a division by zero, and the cap at 1 keeps a long frame
    // from overshooting the target.
    t_ = std::min(1.f, t_ + engine().time().unscaledDeltaTime() / std::max(seconds, 0.01f));
    // Fast at first, slowing at the end: halfway through the time, a count from 0 to 100 shows 75.
    const float eased = 1.f - (1.f - t_) * (1.f - t_);
    own->text = std::to_string(from_ + static_cast<long>(std::lround(static_cast<float>(to_ - from_) * eased)));
}

// Remembers the balance to count up from, and clears what the last showing left behind, so a page
// opened again starts over.
void BalanceCountUp::onEnable() {
    before_ = StaticVariables::mi_TotalCoins;
    settled_ = false;
    lastPaid_.clear();
    still_ = 0;
}

void BalanceCountUp::onFrame() {
    auto* own = gameObject().getComponent<engine::Text>();
    engine::Text* s = shown.get();
    engine::Text* p = paid.get();
    const int balance = StaticVariables::mi_TotalCoins;
    if (!own) return;
    if (!settled_ && s && p) {
        // Paid and shown in full, and the total has stopped moving: done counting.
        still_ = p->text == lastPaid_ ? still_ + engine().time().unscaledDeltaTime() : 0.f;
        lastPaid_ = p->text;
        // Needs both: the total unchanged for more than 0.3 seconds and the count level with it. A
        // total of "0" does not settle, which keeps the label at the opening balance while nothing
        // has been counted.
        settled_ = still_ > 0.3f && s->text == p->text && p->text != "0";
    }
    const long counted = s ? std::strtol(s->text.c_str(), nullptr, 10) : 0;
    // Opened at 500 with the balance already at 620, a count of 40 shows 540; the cap stops it at
    // 620 whatever the count says. Once settled, or without a shown label, the balance appears
    // directly, so later spending is seen too.
    const long value = settled_ || !s ? balance : std::min<long>(balance, before_ + std::max(0L, counted));
    const std::string text = std::to_string(value);
    if (own->text != text) own->text = text;
}

// Counts the rows by their own active flag and skips those that are gone. The alpha is overwritten
// with 0 or 1 each frame, so a partial alpha set elsewhere on these graphics is lost.
void ShownWithRows::onFrame() {
    engine::Graphic* g = graphic.get();
    if (!g) return;
    int shown = 0;
    for (const engine::ObjectRef& r : rows)
        if (GameObject* o = r.get(); o && o->activeSelf()) ++shown;
    g->tint.a = shown >= least ? 1.f : 0.f;
    for (const engine::Ref<engine::Graphic>& a : also)
        if (engine::Graphic* o = a.get()) o->tint.a = g->tint.a;
}

}  // namespace apex
