/*
 * Sets up the advertising side of the game: painted posters, a local ad service and a long-lived
 * object holding the ad components with their canvas. The kPromoted table ties the first two
 * together, since addAdPosters registers a painter under each picture name and installAdNetworks
 * creates an ad that refers to the same name. Posters are drawn in software by testing every pixel
 * against simple shape functions, with later shapes covering earlier ones. createAdsFramework
 * registers the pictures first, then builds the loading ring and the reward pop-up and hands their
 * objects to the components that use them.
 */
#include "content/AdsFramework.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/EngagementServices.h"
#include "content/MenuKit.h"
#include "content/models/Icons.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

namespace {

using engine::GameObject;

// ----- posters: small paintings of the maker's other sea games

struct Canvas2D {
    int w, h;
    // Four bytes per pixel, row by row, with y growing downward. All bytes start at 255 and blend
    // writes only the first three, so the picture stays fully opaque.
    std::vector<std::uint8_t> px;
    Canvas2D(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_ * h_ * 4), 255) {}
    // Pixels outside the canvas are skipped, so shapes may hang over an edge. The result is
    // truncated to a byte: black at a = 0.5 over 255 gives 127.
    void blend(int x, int y, glm::vec3 c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        a = std::min(a, 1.f);
        auto* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(p[i] * (1 - a) + std::clamp(c[i], 0.f, 1.f) * 255 * a);
    }
    // Fills where inside(x, y) > 0, with a one-pixel soft edge.
    void shape(glm::vec3 c, const std::function<float(float, float)>& inside, float alpha = 1) {
        // Samples at the pixel centre and turns the distance into coverage: -0.5 or less gives 0,
        // 0 gives half, 0.5 or more gives 1. The function runs for every pixel, so each shape on a
        // 480 x 270 poster costs 129,600 calls.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) blend(x, y, c, std::clamp(inside(x + 0.5f, y + 0.5f) + 0.5f, 0.f, 1.f) * alpha);
    }
};

glm::vec3 mix(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// Distance-like value: positive inside an ellipse.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scales the point so the outline lies at radius 1, then multiplies by the shorter radius to
    // get back to roughly pixels. That is exact for a circle and approximate otherwise. With radii
    // 10 and 4 the centre gives 4 and the outline 0. Neither radius may be zero.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
}

// Positive inside triangle abc.
float triangle(float x, float y, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Signed distance from the point to the line through p and q, with the side deciding the sign.
    // The two corners must differ, or len is zero.
    auto edge = [&](glm::vec2 p, glm::vec2 q) {
        glm::vec2 d = q - p;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        return ((x - p.x) * d.y - (y - p.y) * d.x) / len;
    };
    // Corners may come in either order. Inside, the three distances share one sign, and the
    // all-negative case is flipped to positive; outside, the signs are mixed and the minimum is
    // negative.
    float e1 = edge(a, b), e2 = edge(b, c), e3 = edge(c, a);
    if (e1 < 0 && e2 < 0 && e3 < 0) return -std::max({e1, e2, e3});
    return std::min({e1, e2, e3});
}

void shark(Canvas2D& c, float cx, float cy, float len, glm::vec3 colour, bool facingRight = true) {
    // Mirrors every x offset for a shark facing left. This also reverses the corner order of the
    // fins, which triangle accepts.
    const float s = facingRight ? 1.f : -1.f;
    c.shape(colour, [&](float x, float y) { return ellipse(x, y, cx, cy, len * 0.5f, len * 0.13f); });
    // The fin's base sits at 0.1 of the length above the middle, inside the body's half height of
    // 0.13, so no gap shows. The tail pieces likewise start at 0.42, inside the half length of
    // 0.5.
    c.shape(colour, [&](float x, float y) {
        return triangle(x, y, {cx - s * len * 0.05f, cy - len * 0.1f}, {cx + s * len * 0.12f, cy - len * 0.1f},
                        {cx - s * len * 0.08f, cy - len * 0.32f});
    });
    c.shape(colour, [&](float x, float y) {
        return triangle(x, y, {cx - s * len * 0.42f, cy}, {cx - s * len * 0.68f, cy - len * 0.22f},
                        {cx - s * len * 0.6f, cy + len * 0.02f});
    });
    c.shape(colour, [&](float x, float y) {
        return triangle(x, y, {cx - s * len * 0.42f, cy}, {cx - s * len * 0.6f, cy - len * 0.02f},
                        {cx - s * len * 0.64f, cy + len * 0.16f});
    });
    c.shape(colour * 0.8f, [&](float x, float y) {
        return triangle(x, y, {cx + s * len * 0.05f, cy + len * 0.08f}, {cx - s * len * 0.05f, cy + len * 0.1f},
                        {cx - s * len * 0.12f, cy + len * 0.26f});
    });
    c.shape({0.96f, 0.96f, 0.96f}, [&](float x, float y) { return ellipse(x, y, cx + s * len * 0.36f, cy - len * 0.03f, len * 0.018f, len * 0.018f); });
}

void gradient(Canvas2D& c, glm::vec3 top, glm::vec3 bottom) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.blend(x, y, mix(top, bottom, static_cast<float>(y) / c.h), 1);
}

void bubbles(Canvas2D& c, int n, unsigned seed) {
    for (int i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps by definition, so a given seed and canvas size always give
        // the same bubbles. Radii run from 2 to 8 pixels.
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % static_cast<unsigned>(c.w));
        seed = seed * 1664525u + 1013904223u;
        const float y = static_cast<float>(seed % static_cast<unsigned>(c.h));
        const float r = 2.f + static_cast<float>(seed % 7u);
        c.shape({0.9f, 0.97f, 1.f}, [&](float px, float py) {
            const float d = ellipse(px, py, x, y, r, r);
            // Keeps only a band about 1.5 pixels deep at the rim. With radius 5 the centre gives
            // 5, which becomes -1 and so no paint.
            return d > 1.5f ? -1.f : d;  // a ring
        }, 0.5f);
    }
}

std::vector<std::uint8_t> reefRush(int w, int h) {
    Canvas2D c(w, h);
    const float horizon = h * 0.34f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each half of the picture runs its own blend from 0 to 1, the sky down to the horizon
            // and the water from there to the bottom.
            glm::vec3 col = y < horizon ? mix({0.99f, 0.62f, 0.32f}, {1.f, 0.86f, 0.55f}, y / horizon)
                                        : mix({0.05f, 0.62f, 0.72f}, {0.02f, 0.2f, 0.38f}, (y - horizon) / (h - horizon));
            c.blend(x, y, col, 1);
        }
    // Taking the smaller of two inside values intersects the shapes: the circle is cut off where
    // horizon - y turns negative, so only its upper half shows.
    c.shape({1.f, 0.95f, 0.75f}, [&](float x, float y) { return std::min(ellipse(x, y, w * 0.72f, horizon, h * 0.16f, h * 0.16f), horizon - y); });
    for (int i = 0; i < 6; ++i)  // light rays
        c.shape({0.7f, 0.95f, 1.f}, [&](float x, float y) {
            return triangle(x, y, {w * (0.1f + 0.17f * i), horizon}, {w * (0.16f + 0.17f * i), horizon},
                            {w * (0.02f + 0.19f * i), static_cast<float>(h)});
        }, 0.12f);
    // The centres lie below the bottom edge at 1.02 h, so only the tops show. On a 270-row poster
    // they reach up to 0.9 h, row 243.
    for (int i = 0; i < 7; ++i)  // coral
        c.shape(i % 2 ? glm::vec3{0.95f, 0.35f, 0.45f} : glm::vec3{1.f, 0.6f, 0.2f},
                [&](float x, float y) { return ellipse(x, y, w * (0.06f + 0.15f * i), h * 1.02f, w * 0.07f, h * 0.12f); });
    shark(c, w * 0.45f, h * 0.62f, w * 0.5f, {0.3f, 0.42f, 0.52f});
    bubbles(c, 18, 7u);
    return c.px;
}

std::vector<std::uint8_t> hammerheadHavoc(int w, int h) {
    Canvas2D c(w, h);
    gradient(c, {0.02f, 0.16f, 0.36f}, {0.0f, 0.03f, 0.1f});
    for (int i = 0; i < 5; ++i)
        c.shape({0.4f, 0.7f, 1.f}, [&](float x, float y) {
            return triangle(x, y, {w * (0.3f + 0.1f * i), 0}, {w * (0.36f + 0.1f * i), 0}, {w * (0.1f + 0.2f * i), static_cast<float>(h)});
        }, 0.1f);
    // The nose ends at 0.38 w plus half of 0.6 w, which is 0.68 w, exactly where the hammer below
    // is centred. Move or resize the two together and keep their colours equal.
    shark(c, w * 0.38f, h * 0.45f, w * 0.6f, {0.42f, 0.5f, 0.58f});
    // The hammer.
    c.shape({0.42f, 0.5f, 0.58f}, [&](float x, float y) { return ellipse(x, y, w * 0.68f, h * 0.42f, w * 0.025f, h * 0.13f); });
    shark(c, w * 0.8f, h * 0.8f, w * 0.22f, {0.22f, 0.3f, 0.4f}, false);
    bubbles(c, 24, 11u);
    return c.px;
}

std::vector<std::uint8_t> tigerTide(int w, int h) {
    Canvas2D c(w, h);
    const float line = h * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The surface swings 6 pixels around line, while the blends below are measured from
            // line itself. Near the crests their fraction passes 0 or 1, and mix clamps it.
            const float wave = line + std::sin(x * 0.05f) * 6.f;
            glm::vec3 col = y < wave ? mix({0.35f, 0.7f, 0.95f}, {0.75f, 0.92f, 1.f}, y / line)
                                     : mix({0.0f, 0.45f, 0.55f}, {0.0f, 0.12f, 0.2f}, (y - line) / (h - line));
            c.blend(x, y, col, 1);
        }
    // A beach and a palm on the left.
    c.shape({0.96f, 0.84f, 0.58f}, [&](float x, float y) { return ellipse(x, y, w * 0.05f, line + 4, w * 0.3f, h * 0.08f); });
    c.shape({0.45f, 0.3f, 0.15f}, [&](float x, float y) {
        return triangle(x, y, {w * 0.1f, line}, {w * 0.12f, line}, {w * 0.16f, h * 0.12f});
    });
    for (int i = 0; i < 4; ++i)
        c.shape({0.15f, 0.55f, 0.2f}, [&](float x, float y) {
            return ellipse(x, y, w * (0.12f + 0.05f * (i - 1.5f)), h * (0.12f + 0.02f * (i % 2)), w * 0.07f, h * 0.03f);
        });
    // Just under the surface, its fin breaking it.
    shark(c, w * 0.6f, line + h * 0.2f, w * 0.55f, {0.5f, 0.45f, 0.35f});
    bubbles(c, 12, 5u);
    return c.px;
}

struct PromotedGame {
    // The key under which the poster is painted and by which the ad refers to it, so each row
    // needs its own.
    const char* picture;
    const char* title;
    const char* tagline;
    const char* package;
    glm::vec4 accent;
    // A plain function taking width and height and returning width * height * 4 bytes.
    std::vector<std::uint8_t> (*paint)(int, int);
};

const PromotedGame kPromoted[] = {
    {"ad_reef_rush", "Reef Rush", "Race through glowing reefs and outswim the tide.", "com.apextide.reefrush",
     {0.95f, 0.45f, 0.2f, 1.f}, reefRush},
    {"ad_hammerhead_havoc", "Hammerhead Havoc", "Rule the deep. Hunt in the dark. Upgrade your hammer.",
     "com.apextide.hammerhead", {0.2f, 0.55f, 0.95f, 1.f}, hammerheadHavoc},
    {"ad_tiger_tide", "Tiger Tide", "One bite at a time, take the whole beach.", "com.apextide.tigertide",
     {0.2f, 0.7f, 0.35f, 1.f}, tigerTide},
};

// ----- widgets by centre and size in canvas units (1280 x 720, origin at the centre)

GameObject& node(engine::Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size) {
    // Sets no anchors, so the centre is an offset from the default anchor of the new
    // RectTransform.
    GameObject& o = e.createObject(name, &parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(centre);
    return o;
}
engine::Image& box(engine::Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size,
                   glm::vec4 color) {
    auto& img = node(e, name, parent, centre, size).addComponent<engine::Image>();
    img.color = color;
    return img;
}
engine::Text& label(engine::Engine& e, const std::string& name, GameObject& parent, glm::vec2 centre, glm::vec2 size,
                    const std::string& text, int fontSize) {
    auto& t = node(e, name, parent, centre, size).addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = engine::TextAnchor::MiddleCenter;
    // Lets touches pass through the text to whatever lies under it, such as a button.
    t.raycastTarget = false;
    return t;
}
constexpr glm::vec4 kPanel{0.06f, 0.14f, 0.26f, 0.97f};
constexpr glm::vec4 kGold{1.f, 0.78f, 0.18f, 1.f};
constexpr glm::vec4 kGreen{0.16f, 0.68f, 0.32f, 1.f};
constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

void buildCoinsPopUp(engine::Engine& e, GameObject& canvas) {
    // Far larger than the 1280 x 720 canvas, so the shade still reaches the edges on unusually
    // wide or tall screens.
    GameObject& page = box(e, "CoinsAddedPopUp", canvas, {0, 0}, {4000, 4000}, kShade).gameObject();
    auto& popup = page.addComponent<CoinsAddedPopUp>();
    // The click handlers hold this Ref and not a raw pointer, and do nothing when get() returns
    // null. They keep name as a bare pointer, so pass string literals.
    engine::Ref<CoinsAddedPopUp> ref = &popup;
    auto click = [ref](const char* name) {
        return [ref, name] {
            if (CoinsAddedPopUp* p = ref.get()) p->OnBtnClick(name);
        };
    };
    GameObject& panel = box(e, "PopUp", page, {0, 0}, {560, 400}, kPanel).gameObject();
    // The panel's top edge is at 200, and the rim spans 176 to 200, flush with it.
    box(e, "PopUp_Rim", panel, {0, 188}, {560, 24}, kGold).raycastTarget = false;
    label(e, "Title", panel, {0, 130}, {520, 60}, "REWARD", 44).bold = true;
    auto& coin = box(e, "CoinIcon", panel, {-200, 40}, {90, 90}, kWhite);
    coin.sprite = "ui_coin";
    coin.raycastTarget = false;
    // Both lines start empty and are handed to the pop-up through its Desc and RewardDesc fields.
    auto& desc = label(e, "Desc", panel, {50, 64}, {400, 44}, "", 28);
    auto& amount = label(e, "RewardDesc", panel, {50, 18}, {400, 44}, "", 28);
    amount.color = kGold;
    amount.bold = true;
    popup.Desc = &desc;
    popup.RewardDesc = &amount;
    // Raised, with drawn icons, as every page's buttons.
    MenuKit kit(e);
    // The string given to click is what OnBtnClick receives, so it has to stay in step with the
    // names that method handles.
    kit.iconButton("Btn_WatchVideo", panel, ui::kCentre, {0, -90}, {380, 84}, "icon_film", "WATCH AGAIN", kGreen, click("Btn_WatchVideo"));
    label(e, "Btn_WatchVideo_Hint", panel, {0, -160}, {520, 30}, "Watch another video for more coins", 20).color = {0.75f, 0.82f, 0.9f, 1.f};
    GameObject& close = kit.closeButton("Btn_Close", panel, ui::kCentre, {250, 170}, 64, click("Btn_Close"));
    popup.PopUp = &panel;
    popup.CloseBtn = &close;
}

// A spinning ring of dots and a line of text while the first scene waits.
class LoadingSpinner : public engine::Component {
public:
    void onFrame() override {
        // The angle comes from total time and not from per-frame steps, so the speed does not
        // depend on frame rate: 240 degrees a second, one turn in 1.5 seconds. Unscaled time keeps
        // it turning when game time is slowed or stopped.
        if (engine::GameObject* r = ring.get())
            r->transform().setLocalEulerAngles({0, 0, static_cast<float>(-engine().time().unscaledTime() * 240.0)});
    }
    engine::ObjectRef ring;
};

void buildLoading(engine::Engine& e, GameObject& canvas, AdManager& m) {
    GameObject& loading = box(e, "Loading", canvas, {0, -250}, {360, 120}, {0, 0, 0, 0}).gameObject();
    // The box is fully transparent and serves only as a parent, so it must not catch touches meant
    // for what lies beneath.
    loading.getComponent<engine::Image>()->raycastTarget = false;
    GameObject& ring = node(e, "Loading_Ring", loading, {0, 20}, {64, 64});
    for (int i = 0; i < 8; ++i) {
        // An eighth of a turn per dot on a circle of radius 26; i = 2 lands at about (0, 26).
        // Opacity rises from 0.25 to 0.88 around the ring, which makes the rotation visible.
        const float a = i * 0.785398f;
        auto& dot = box(e, "Loading_Dot", ring, {std::cos(a) * 26, std::sin(a) * 26}, {12, 12},
                        {1.f, 1.f, 1.f, 0.25f + 0.09f * i});
        dot.raycastTarget = false;
    }
    label(e, "Loading_Text", loading, {0, -36}, {360, 32}, "LOADING...", 24);
    loading.addComponent<LoadingSpinner>().ring = &ring;
    // Stays hidden until something activates it through the manager's Loading field.
    loading.setActive(false);
    m.Loading = &loading;
}

}  // namespace

void addAdPosters(engine::Engine& engine) {
    // Only a run that draws needs them.
    auto* renderer = engine.system<engine::Renderer>();
    auto* pictures = engine.system<engine::Pictures>();
    if (!renderer || !renderer->active() || !pictures) return;
    // Names already registered are skipped, so calling this again is harmless. The painter
    // captures only the function pointer and holds no reference to the loop variable.
    for (const auto& g : kPromoted)
        if (!pictures->has(g.picture))
            pictures->paintLater(g.picture, [paint = g.paint] {
                engine::Picture p;
                // The size is set before painting because paint reads it, and the returned bytes
                // must match it: 480 x 270 x 4 = 518,400.
                p.width = 480;
                p.height = 270;
                p.rgba = paint(p.width, p.height);
                p.repeat = false;
                return p;
            });
}

void installAdNetworks(engine::Engine& engine, bool headless, std::uint64_t seed) {
    auto& ads = engine.addSystem<engine::ads::LocalAdService>(engine);
    ads.seed(seed);
    // A headless run keeps the service's own player setting; otherwise a person is expected to
    // respond to the ads.
    if (!headless) ads.settings().player = engine::ads::PlayerAction::Human;
    for (const auto& g : kPromoted)
        ads.creatives.push_back({g.title, g.tagline, g.picture, std::string("market://details?id=") + g.package, g.accent});
    // Without a store there is no folder to look in, so no settings file is read. With one,
    // ads.json is expected beside the store's file.
    if (engine::KeyValueStore* store = engine.store())
        ads.loadSettingsFile((store->file().parent_path() / "ads.json").string());
}

GameObject& createAdsFramework(engine::Engine& e) {
    // Once AdManager::instance is set, further calls return that object and build nothing.
    if (AdManager* existing = AdManager::instance) return existing->gameObject();
    addAdPosters(e);
    makeMenuPictures(e);  // the coin
    addInterfaceIcons(e);  // the pop-up's film
    // Lives until the function returns, so the whole tree, including the fields wired up by the
    // build functions, is made inside one scope.
    engine::Engine::BuildScope scope(e);
    GameObject& root = e.createObject("AdManager");
    // Only the root is marked; the canvas and its pages are created beneath it.
    e.keepOnLoad(root);
    auto& manager = root.addComponent<AdManager>();
    root.addComponent<AdController>();
    root.addComponent<CallbacksController>();
    root.addComponent<FullScreenController>();

    GameObject& canvasObj = e.createObject("AdsCanvas", &root);
    engine::addScreenCanvas(canvasObj).sortOrder = 20000;  // over the game's pages, under an ad
    buildLoading(e, canvasObj, manager);
    buildCoinsPopUp(e, canvasObj);
    buildEngagement(e, root, canvasObj);
    return root;
}

}  // namespace apex
