#pragma once
// The interface's icons, drawn in code as white shapes on clear (tinted by
// the Image that shows them): "icon_pause", "icon_up", "icon_down",
// "icon_left", "icon_right", "icon_heart", "icon_person", "icon_jump",
// "icon_coin", the pages' "icon_retry", "icon_home", "icon_next",
// "icon_film", "icon_games", "icon_check", the web views' "icon_close" and
// "icon_power"; and "ui_vignette", the damage flash's red edges.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Engine;
class GameObject;
class Graphic;
class Text;
}  // namespace engine

namespace apex {

// Adds the icons to the engine's pictures once; nothing without a Pictures system.
void addInterfaceIcons(engine::Engine& engine);

// Shows its object's Image only while a label reads `text`: an icon standing
// in for a glyph the label must keep (the targets panel's "<" and ">").
class IconForText : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    std::string text;
    void onFrame() override;
};

// Hides a graphic (by its tint) unless at least `least` of `rows` are shown:
// the grand target line when the panel's one row already says the same.
class ShownWithRows : public engine::Component {
public:
    engine::Ref<engine::Graphic> graphic;
    std::vector<engine::Ref<engine::Graphic>> also;  // its strip and caption, shown and hidden with it
    std::vector<engine::ObjectRef> rows;
    int least = 2;
    void onFrame() override;
};

// Shows on its own Text the number another label reads, counting up to it
// over `seconds` of unscaled time each time that number changes (from 0 the
// first time): a reward that is seen being paid. The source keeps its text.
class CountUpLabel : public engine::Component {
public:
    engine::Ref<engine::Text> source;
    float seconds = 1.f;
    void onFrame() override;

private:
    std::string seen_;
    long from_ = 0, to_ = 0;
    float t_ = 1.f;
};

// The coin balance on a result page, on its object's Text: it rises with the
// count-up of the page's total (`shown`, counting to `paid`) from what the
// balance was when the page opened, then follows the balance.
class BalanceCountUp : public engine::Component {
public:
    engine::Ref<engine::Text> shown, paid;
    void onEnable() override;
    void onFrame() override;

private:
    int before_ = 0;
    bool settled_ = false;
    std::string lastPaid_;
    float still_ = 0;
};

}  // namespace apex
