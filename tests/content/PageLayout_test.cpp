// Every page the driver can open, laid out on the phones, the tablet and the
// desktop the game is made for, with and without a notch: a check of the
// widgets' screen rectangles, not of pictures.
//
// The pages and the driver's lines that open each are content/pages.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/core/HoldButton.h"
#include "game/menus/MenuHandler.h"
#include "game/ui/ScrollContent.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextRaster.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::GameObject;
using engine::Rect;

// One screen to lay the pages out on, in pixels. A dpi of 0 turns off the fingertip check and also
// skips the notched runs.
struct ScreenCase {
    const char* name;
    int width, height;
    float dpi;  // 0: a desktop, where touch sizes are not checked
};

// The phones' densities are typical of those sizes.
const ScreenCase kScreens[] = {
    {"phone 2400x1080", 2400, 1080, 400},
    {"phone 1920x1080", 1920, 1080, 420},
    {"tablet 2732x2048", 2732, 2048, 264},
    {"desktop 1280x720", 1280, 720, 0},
};

// One set of screen edges to keep clear, kept as text so that it goes through the same parser as
// the command line option.
struct InsetCase {
    const char* name;
    const char* insets;  // as --safe-area takes them
};

const InsetCase kInsets[] = {
    {"no notch", "0,0,0,0"},
    {"notch", apex::kNotchInsets},
    {"cut-out on the left", "170,0,0,0"},
};

struct PageCase {
    std::string name;
    // Driver commands, one a line, run in order to open the page.
    std::string script;
    std::vector<std::string> shows;  // widgets on top once the page is open
};

// Found by GoogleTest through the argument's type, so a failure names the page instead of dumping
// its bytes.
void PrintTo(const PageCase& page, std::ostream* os) { *os << page.name; }

// The blocks of content/pages.txt.
std::vector<PageCase> pages() {
    // "page X" opens a block, "shows W" adds a widget name to it, and any other line is a driver
    // command for it. Lines before the first page are dropped.
    std::vector<PageCase> out;
    // If the file cannot be opened the loop reads nothing and the list is empty; PageList below
    // turns that into a failure.
    std::ifstream in(std::string(APEX_SOURCE_DIR) + "/content/pages.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // rfind with position 0 matches only at the start of the line, and substr(5) then skips
        // "page ".
        if (line.rfind("page ", 0) == 0) out.push_back({line.substr(5), "", {}});
        else if (out.empty()) continue;
        else if (line.rfind("shows ", 0) == 0) out.back().shows.push_back(line.substr(6));
        else out.back().script += line + "\n";
    }
    return out;
}

// One thing on screen. The object pointer is borrowed from the engine, so a list of widgets holds
// good only until the scene changes.
struct Widget {
    GameObject* object;
    Rect rect;             // on screen; for a pressable widget, where it takes touches
    // A button is narrower than a pressable: it handles clicks or is a HoldButton, and only
    // buttons must reach the fingertip size.
    bool pressable, button, text, scrolled;
    bool blocker = false;  // takes every touch on the screen: what is drawn before it is covered
    bool group = false;    // a panel holding text or buttons (a badge, a card)
};

// True if an enabled component that is not marked as removed passes the test. Taking a test lets
// callers ask for an interface such as a click handler.
bool has(const GameObject& o, auto test) {
    for (auto& c : o.components())
        if (c->enabled() && !c->removed() && test(c.get())) return true;
    return false;
}

// Maps all four corners and takes the box around them, since a rotated rectangle no longer has its
// extremes at min and max. A square of side 10 turned by 45 degrees gets a box about 14.1 wide.
Rect toScreen(const Rect& local, const glm::mat3& m) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 p : {local.min(), local.max(), glm::vec2(local.x, local.y + local.height), glm::vec2(local.x + local.width, local.y)}) {
        // The third coordinate of 1 lets the matrix apply its translation as well.
        const glm::vec2 s(m * glm::vec3(p, 1.f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The slack forgives rounding to pixels: a left edge at -0.8 still counts as inside the screen,
// one at -1.2 does not.
bool inside(const Rect& r, const Rect& area, float slack = 1.f) {
    return r.x >= area.x - slack && r.y >= area.y - slack && r.x + r.width <= area.x + area.width + slack &&
           r.y + r.height <= area.y + area.height + slack;
}
// The arguments are swapped on purpose: r covers the area when the area lies inside r, here
// without slack.
bool covers(const Rect& r, const Rect& area) { return inside(area, r, 0.f); }
// Both the shared width and the shared height must exceed the slack, so widgets that merely touch,
// or share half a pixel, do not overlap.
bool overlap(const Rect& a, const Rect& b, float slack = 1.f) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > slack &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > slack;
}
// Where a label's glyphs are drawn (a label's rectangle is often wider than
// its words), as the drawing system lays them out.
Rect textExtent(const engine::Text& t, const Rect& local, const glm::mat3& m) {
    // One rasteriser serves all calls, so it is set up only once.
    static engine::TextRaster raster;
    // The length of the matrix's first column is the number of pixels per local unit. Text is
    // measured at its real pixel size and then brought back to local units.
    const float scale = glm::length(glm::vec2(m[0]));
    engine::TextRaster::Block block;
    const glm::vec2 anchor = engine::anchorPoint(t.alignment);
    // The horizontal anchor runs from 0 at the left to 1 at the right; the middle half of that
    // range counts as centred.
    const auto align = anchor.x < 0.25f ? engine::TextRaster::Left : anchor.x > 0.75f ? engine::TextRaster::Right : engine::TextRaster::Center;
    // Without a usable font, scale or rendering the whole rectangle stands in for the words. The
    // scale is tested here, before anything is divided by it.
    if (!raster.ready() || scale <= 0 ||
        !raster.render(t.text, std::max(2, static_cast<int>(std::lround(t.fontSize * scale))), t.bold, t.font,
                       std::max(0, static_cast<int>(std::lround(local.width * scale))), align, block))
        return toScreen(local, m);
    const glm::vec2 size = glm::vec2(block.width, block.height) / scale;
    // The anchor shares out the spare room: words 150 wide in a rectangle of 200 with anchor 0.5
    // start 25 in from the left.
    const glm::vec2 lo{local.x + (local.width - size.x) * anchor.x, local.y + (local.height - size.y) * anchor.y};
    return toScreen(Rect{lo.x, lo.y, size.x, size.y}, m);
}

// What a player sees and touches: active, not faded out, not squashed to nothing.
void collect(GameObject& o, const engine::RectLayout& layout, float alpha, bool scrolled, float minTouch, const Rect& display,
             std::vector<Widget>& out) {
    // Fading multiplies on the way down: a group at 0.5 inside another at 0.5 leaves its children
    // at 0.25.
    if (auto* group = o.getComponent<engine::CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
    const Rect local = layout.rect;
    const Rect screen = toScreen(local, layout.toScreen);
    // A collapsed page is squashed to nothing; an empty holder's children still show.
    if (alpha <= 0.01f || glm::length(glm::vec2(layout.toScreen[0])) < 1e-3f || glm::length(glm::vec2(layout.toScreen[1])) < 1e-3f)
        return;
    const bool empty = screen.width < 0.5f || screen.height < 0.5f;
    const bool pressable = has(o, [](engine::Component* c) {
        return dynamic_cast<engine::PointerDownHandler*>(c) || dynamic_cast<engine::PointerClickHandler*>(c);
    });
    const bool button = has(o, [](engine::Component* c) { return dynamic_cast<engine::PointerClickHandler*>(c) != nullptr; }) ||
                        o.getComponent<apex::HoldButton>() != nullptr;
    const auto* text = o.getComponent<engine::Text>();
    const bool shownText = text && text->enabled() && !text->text.empty() && text->color.a * alpha > 0.01f;
    const auto* image = o.getComponent<engine::Image>();
    const bool shownImage = image && image->enabled() && image->color.a * alpha > 0.01f;
    // An image that takes touches over the whole display blocks even when it is fully transparent.
    // Its blocker entry is pushed before its ordinary one, so the cut in shownWidgets keeps what
    // the same object draws.
    if (!empty && image && image->enabled() && image->raycastTarget && covers(screen, display))
        out.push_back({&o, screen, false, false, false, scrolled, true});
    if (!empty && (pressable || shownText || shownImage)) {
        Rect r = screen;
        // A pressable is measured by the area that takes its touches, which may be larger than
        // what is drawn. The growing happens in local units before the result is mapped to the
        // screen.
        if (pressable) r = toScreen(engine::UiSystem::grownToTouch(local, layout.toScreen, minTouch), layout.toScreen);
        else if (shownText) r = textExtent(*text, local, layout.toScreen);
        out.push_back({&o, r, pressable, button, shownText, scrolled});
    }
    // A panel is a visible image that neither takes presses nor shows text and does not fill the
    // screen.
    const bool drawnPanel = !empty && shownImage && !pressable && !shownText && !covers(screen, display);
    // An index and not a pointer, because the recursion below adds to the vector and may move its
    // elements.
    const std::size_t mine = drawnPanel ? out.size() - 1 : 0;  // pushed just above
    // The cards of a scrolling strip pass under its edges by design.
    const auto* scroll = o.getComponent<apex::ScrollContent>();
    // Parents are added before their children, and siblings in order, so the list comes out in
    // drawing order. The blocker cut depends on that.
    for (GameObject* child : o.children()) {
        if (!child->activeSelf() || child->removed()) continue;
        engine::RectLayout cl;
        engine::childLayout(*child, layout, cl);
        // Once set, the flag passes to everything below the scrolled content, not just to its
        // direct children.
        collect(*child, cl, alpha, scrolled || (scroll && scroll->content.get() == child->getComponent<engine::RectTransform>()),
                minTouch, display, out);
    }
    // Everything after this entry was added by the children, so one button or text among them is
    // enough to make the panel a group.
    if (drawnPanel)
        for (std::size_t i = mine + 1; i < out.size(); ++i)
            if (out[i].pressable || out[i].text) out[mine].group = true;
}

// In drawing order, from the last widget that covers the whole screen and
// takes its touches (a page's backdrop, an ad): nothing under it is seen.
std::vector<Widget> shownWidgets(engine::Engine& e, const Rect& display) {
    // Only root canvases are gathered, since anything below them is reached by the walk through
    // their children.
    std::vector<engine::Canvas*> canvases;
    for (auto& o : e.objects()) {
        if (o->removed() || !o->activeInHierarchy()) continue;
        auto* canvas = o->getComponent<engine::Canvas>();
        if (canvas && canvas->isRoot() && canvas->usable()) canvases.push_back(canvas);
    }
    // A stable sort keeps canvases of equal sortOrder in the engine's own order.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Widget> out;
    for (engine::Canvas* canvas : canvases) {
        engine::RectLayout root;
        engine::layoutOf(canvas->gameObject(), root);
        collect(canvas->gameObject(), root, 1.f, false, canvas->minTouchPixels(), display, out);
    }
    // Finds the last blocker. With blockers at 4 and 9, entries 0 to 8 are erased and the one at 9
    // goes in the next step; with none, top stays 0 and nothing is cut.
    std::size_t top = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].blocker) top = i;
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(top));
    // What a slide has taken off the screen altogether is hidden, not cut off.
    std::erase_if(out, [&](const Widget& w) { return w.blocker || !overlap(w.rect, display, 0.f); });
    return out;
}

// Starts from the parent, so an object is not its own ancestor.
bool isAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}
std::string shownRect(const Rect& r) {
    std::ostringstream s;
    s << "(" << static_cast<int>(r.x) << "," << static_cast<int>(r.y) << " " << static_cast<int>(r.width) << "x"
      << static_cast<int>(r.height) << ")";
    return s.str();
}

// The faults of what is on screen now, one a line.
std::string layoutFaults(engine::Engine& e, float dpi) {
    const engine::Screen& s = e.screen();
    const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // Screen coordinates start at the bottom left, hence left and bottom as the origin. On a 2400
    // pixel wide phone with 170 cut off at the left, the safe area starts at 170 and is 2230 wide.
    const Rect safe{static_cast<float>(s.safeArea.left), static_cast<float>(s.safeArea.bottom),
                    static_cast<float>(s.width - s.safeArea.left - s.safeArea.right),
                    static_cast<float>(s.height - s.safeArea.top - s.safeArea.bottom)};
    // 9 mm in pixels, at 25.4 mm to the inch: about 141 at 400 dpi and 93 at 264.
    const float fingertip = dpi * 9.f / 25.4f;
    std::string faults;
    const std::vector<Widget> widgets = shownWidgets(e, screen);
    for (const Widget& w : widgets) {
        const std::string name = w.object->name() + " " + shownRect(w.rect);
        // Scrolled widgets are excused from the edge, notch and size checks, but still take part
        // in the overlap check below.
        if (w.scrolled) continue;
        // A widget larger than the screen on every side is a background and not cut off. Plain
        // images may reach into the notch; only pressables and texts may not.
        if (!inside(w.rect, screen) && !covers(w.rect, screen)) faults += name + " is cut off by the screen's edge\n";
        else if ((w.pressable || w.text) && !inside(w.rect, safe)) faults += name + " reaches into the notch\n";
        // The smaller side counts, with half a pixel allowed for rounding.
        if (w.button && dpi > 0 && std::min(w.rect.width, w.rect.height) < fingertip - 0.5f)
            faults += name + " is smaller than 9 mm (" + std::to_string(static_cast<int>(fingertip)) + " px)\n";
    }
    for (std::size_t i = 0; i < widgets.size(); ++i)
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget &a = widgets[i], &b = widgets[j];
            // Pure decoration may lie over or under anything, so both widgets must be pressable,
            // text or a group.
            if (!(a.pressable || a.text || a.group) || !(b.pressable || b.text || b.group)) continue;
            // A label on its own button, or a button on its card, overlaps by design.
            if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
            if (overlap(a.rect, b.rect))
                faults += a.object->name() + " " + shownRect(a.rect) + " overlaps " + b.object->name() + " " + shownRect(b.rect) + "\n";
        }
    return faults;
}

class PageLayout : public ::testing::TestWithParam<PageCase> {};

// Opens the page anew for each screen and inset, ten runs a page: three insets on each of the
// three touch devices and one on the desktop.
TEST_P(PageLayout, FitsEveryScreenWithNothingCutOffOrOverlapping) {
    const PageCase& page = GetParam();
    for (const ScreenCase& size : kScreens)
        for (const InsetCase& notch : kInsets) {
            if (size.dpi == 0 && std::string(notch.name) != "no notch") continue;  // a desktop has no notch
            // The flag is static and would otherwise carry over from the run before, since a new
            // harness does not make a new process.
            apex::MenuHandler::menuAdshowd = false;  // each run is a fresh launch
            testing_support::GameHarness game;
            // The screen is set before the script runs, so the page is opened and laid out at this
            // size.
            engine::Screen& s = game.engine().screen();
            s.width = size.width;
            s.height = size.height;
            s.dpi = size.dpi;
            ASSERT_TRUE(apex::parseInsets(notch.insets, s.safeArea));
            game.store().setString("IsGotWelcomeGift", "true");
            std::istringstream script(page.script);
            for (std::string line; std::getline(script, line);) {
                std::string error;
                // A command that fails ends the whole test for this page, because later checks
                // would look at the wrong screen.
                ASSERT_TRUE(game.driver().execute(line, error)) << page.name << ": " << line << ": " << error;
            }
            const std::string where = page.name + " on the " + size.name + ", " + notch.name;
            for (const std::string& name : page.shows) {
                // Covered widgets have already been taken out of this list, so finding the name
                // means that the widget can be seen, not just that it exists.
                const auto shown = shownWidgets(game.engine(), Rect{0, 0, float(size.width), float(size.height)});
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Widget& w) { return w.object->name() == name; }))
                    << where << ": " << name << " is not on top" << [&] {
                           // Runs only when the check fails, and lists what is on top instead.
                           std::string all;
                           for (const Widget& w : shown) all += " " + w.object->name() + shownRect(w.rect);
                           return all;
                       }();
            }
            // Comparing with an empty string makes the failure print all the faults at once.
            EXPECT_EQ(layoutFaults(game.engine(), size.dpi), "") << where;
        }
}

// Guards the list itself: a missing or emptied file would leave the suite above without pages to
// check, and a page without a script or shown widgets would prove nothing.
TEST(PageList, NamesEveryPage) {
    const auto list = pages();
    ASSERT_GE(list.size(), 20u) << "content/pages.txt";
    for (const PageCase& p : list) {
        EXPECT_FALSE(p.script.empty()) << p.name;
        EXPECT_FALSE(p.shows.empty()) << p.name << " names no widget it shows";
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore. Page names must still differ after that: "a b" and "a-b" would clash.
INSTANTIATE_TEST_SUITE_P(Pages, PageLayout, ::testing::ValuesIn(pages()), [](const auto& info) {
    std::string n;
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // have.
    for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

}  // namespace
