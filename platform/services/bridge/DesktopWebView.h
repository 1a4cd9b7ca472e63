#pragma once
// The desktop's side of the web-view activity the game talks to through the
// native bridge: toasts drawn over the game, and the more-games and exit
// views as pages over the game (their promoted games as picture buttons,
// a button opening the page's location in the browser, Quit / Stay on the
// exit view). It answers as the phone's activity does, by messages to the
// object named `receiver`: "OpenLink" (a store package), "ExitApp",
// "kestrelhideWebView".
//
// Besides the phone's operations it takes "SetPromotedGames" (picture name,
// link, picture name, link, ...): a desktop has no web view to show the
// page, so the game hands over what the page would show.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {

class NativeBridge;
class Text;

class DesktopWebView : public Component {
public:
    // What a captioned button of the views is: its object's name, place
    // (from the card's centre), size, caption, the name of an icon picture
    // for its face, and its colour.
    struct ButtonLook {
        std::string name;
        glm::vec2 pos{0.f}, size{0.f};
        std::string caption, icon;
        glm::vec4 color{1.f};
    };
    // Makes such a button under `parent`, calling onClick when clicked; the
    // object returned carries the name, a RectTransform and the Button. The
    // game hands in its own, so the views' buttons look like its pages';
    // without one they are flat boxes with their caption.
    using ButtonMaker = std::function<GameObject&(GameObject& parent, const ButtonLook& look, std::function<void()> onClick)>;

    // Registers `className`'s operations. The view itself (a kept object)
    // is made by the first call, so a run that never calls has no trace of it.
    static void install(Engine& engine, NativeBridge& bridge, const std::string& className, std::string receiver,
                        std::function<bool(const std::string&)> clipboard = {}, ButtonMaker buttons = {});

    enum class View { None, MoreGames, Exit };
    View shown() const { return shown_; }
    const std::string& toast() const { return toastText_; }  // "" when none shows
    const std::string& exitLocation() const { return exitLink_; }
    const std::string& moreGamesLocation() const { return moreGamesLink_; }

    // Puts a link on the system's clipboard; unset or false: not copied.
    std::function<bool(const std::string&)> copyToClipboard;

    // What the buttons do; public for the driver and tests.
    void openPage();
    void pickGame(int index);
    void quit();
    void stay();

    void onCreate() override;
    void onFrame() override;
    void onRemoved() override;

private:
    struct Game {
        std::string picture, link;
    };
    void build();
    void showView(View v, const std::string& location);
    void hide();
    void showToast(const std::string& text);
    void hideToast();
    void openLink(const std::string& url);
    void answer(const char* operation, const std::string& argument);

    std::string receiver_;
    std::string exitLink_, moreGamesLink_, shownLink_, shareLink_;
    std::vector<Game> games_;
    ButtonMaker makeButton_;
    View shown_ = View::None;
    long long shownFrame_ = -1;
    std::string toastText_;
    ObjectRef canvas_, toastPanel_, viewPanel_, card_, rim_, quitBtn_, stayBtn_, closeBtn_, openBtn_;
    std::vector<ObjectRef> gameButtons_;
    Ref<Text> toastLabel_, titleLabel_, locationLabel_, subtitleLabel_;
};

}  // namespace engine
