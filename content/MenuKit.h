#pragma once
// The few interface pieces every page of the menus, the store and the loading
// scene is made of: panels, labels, raised buttons with press feedback, the
// coin badge, pages that tween in and out, and the pictures they show.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "game/ui/TweenHandler.h"
#include "platform/core/Engine.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace apex {

namespace ui {
// The palette of the interface.
inline constexpr glm::vec4 kNavy{0.063f, 0.141f, 0.243f, 0.82f};
inline constexpr glm::vec4 kNavySolid{0.063f, 0.141f, 0.243f, 1.f};
inline constexpr glm::vec4 kRim{0.28f, 0.45f, 0.66f, 0.9f};
inline constexpr glm::vec4 kGold{1.f, 0.784f, 0.239f, 1.f};
inline constexpr glm::vec4 kBlue{0.118f, 0.533f, 0.898f, 1.f};
inline constexpr glm::vec4 kTeal{0.247f, 0.776f, 0.784f, 1.f};
inline constexpr glm::vec4 kRed{0.898f, 0.224f, 0.208f, 1.f};
inline constexpr glm::vec4 kGreen{0.133f, 0.71f, 0.451f, 1.f};
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kInk{0.05f, 0.1f, 0.18f, 1.f};
inline constexpr glm::vec4 kMuted{0.72f, 0.8f, 0.9f, 1.f};
// A caption's colour on a button's face: dark ink on a light face.
inline constexpr glm::vec4 captionOn(glm::vec4 face) { return face.r + face.g + face.b > 1.9f ? kInk : kWhite; }

// Anchors: the point of the screen a widget is placed from.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f}, kTopLeft{0, 1}, kTopRight{1, 1},
    kLeft{0, 0.5f}, kRight{1, 0.5f}, kBottomLeft{0, 0}, kBottomRight{1, 0};
}  // namespace ui

class MenuKit {
public:
    explicit MenuKit(engine::Engine& e);

    engine::Engine& engine() { return e_; }

    engine::RectTransform& node(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
    engine::Image& panel(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                         glm::vec4 color = ui::kNavy);
    engine::Text& label(const std::string& name, engine::GameObject& parent, glm::vec2 pos, glm::vec2 size, const std::string& text,
                        int fontSize, glm::vec4 color = ui::kWhite, bool bold = false, glm::vec2 anchor = ui::kCentre);
    // A raised button (a darker lip under its face) with its caption, press
    // feedback and a grow-in effect for its page; the click goes to onClick.
    // The object returned carries the name and the Button; its children are
    // drawn over the face. A button the page shows and hides by itself takes
    // growIn false: enabling an element puts it back into its hidden state.
    engine::GameObject& button(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                               const std::string& caption, glm::vec4 color, std::function<void()> onClick, int fontSize = 32,
                               float delay = 0.f, bool growIn = true);
    // An icon before a caption on a button's face (its size): the icon on the
    // left, the caption in the room right of it; with no caption the icon is centred.
    void iconCaption(engine::GameObject& button, const std::string& name, glm::vec2 size, const std::string& icon,
                     const std::string& caption, int fontSize, glm::vec4 textColor = ui::kWhite);
    // A raised button (as `button`, shown and hidden by its page unless
    // growIn) with an icon before its caption, laid out by iconCaption.
    engine::GameObject& iconButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                   glm::vec2 size, const std::string& icon, const std::string& caption, glm::vec4 color,
                                   std::function<void()> onClick, int fontSize = 30, bool growIn = false);
    // The faces of buttons whose face alone pulses (the store highlight), with
    // their lips made to follow the face's size so the button stays whole.
    std::vector<engine::ObjectRef> pulsingFaces(std::initializer_list<engine::GameObject*> buttons);
    // A square red close button with a drawn cross (no glyph).
    engine::GameObject& closeButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, float size,
                                    std::function<void()> onClick);
    // The coin balance with its icon, kept current: written when it changes,
    // or every frame (everyFrame).
    engine::GameObject& coinBadge(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos, bool everyFrame = false);
    // A screen-sized page that hides by its tweens and a collapse to nothing.
    engine::GameObject& page(const std::string& name, engine::GameObject& parent);
    // The canvas of a scene, with its key and pad navigation and focus ring.
    engine::GameObject& canvas(const std::string& name);

    // Key and pad navigation for a canvas, with its focus ring; with roots,
    // only the buttons under a shown root take the focus.
    void focusNavigation(engine::GameObject& canvas, std::vector<engine::GameObject*> roots = {});
    // Gives an existing page its page animation: each direct child grows in,
    // one after the other. unscaled: the page is shown while time stands still.
    void animatePage(engine::GameObject& page, bool unscaled = false);

    // Adds an element effect to an object.
    TweenHandler& tween(engine::GameObject& o, e_EffectType effect, float time = 0.4f, float delay = 0.f,
                        e_SlideFrom from = e_SlideFrom::None);

private:
    engine::Engine& e_;
};

class LevelCatalog;

// The top-lit sheen of a button's face in `color`, as every page's buttons have it.
void addButtonSheen(engine::Image& face, glm::vec4 color);

// Pictures the menus draw, made once per drawn run: "ui_coin", "ui_lock", "ui_trophy",
// "ui_star" / "ui_star_empty", the follow services' marks "ui_social_fb",
// "_yt", "_tw", "_ig", the share mark "ui_share", the reminder's "ui_fin" and,
// given the levels, the level pictures (see levelPicture) painted from their layouts.
void makeMenuPictures(engine::Engine& e, const LevelCatalog* levels = nullptr);
// The picture of level n of a play type, and of a level still locked.
std::string levelPicture(int level, bool underwater);
inline constexpr const char* kLockedLevelPicture = "ui_level_locked";

}  // namespace apex
