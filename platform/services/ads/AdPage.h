#pragma once
// The full-screen page a local ad network shows over the game: a promoted
// game's picture, name and line, an install button and a close button.
//   interstitial    the close button shows after closeAfter seconds
//   rewarded video  a countdown of videoSeconds; the close button is there
//                   from the start, and closing before the end earns nothing
// The page counts real (unscaled) time: the game under it stands still.
// It takes the keys while it is up (Back closes it once it may be closed),
// so nothing under it hears them.
#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Text;
class Image;
}

namespace engine::ads {

// What an ad promotes; the game supplies its own.
struct AdCreative {
    std::string title = "Sponsored";
    std::string tagline;
    std::string picture;  // a picture name; empty: a plain panel
    std::string link;     // opened by the install button
    glm::vec4 accent{0.1f, 0.6f, 0.3f, 1.f};
};

enum class AdPageKind { Interstitial, RewardedVideo };

class AdPage : public Component {
public:
    AdPageKind kind = AdPageKind::Interstitial;
    float closeAfter = 3.f;
    float videoSeconds = 10.f;
    // Seconds after which nobody-at-the-screen closes the page; negative: never.
    float autoCloseAt = -1.f;

    std::function<void()> onFinished;             // a video reached its end
    std::function<void(bool finished)> onClosed;  // once; the page is gone after it
    std::function<void()> onInstall;

    float elapsed() const { return elapsed_; }
    bool finished() const { return finished_; }
    bool closeShown() const;
    // The close button: ends the page now (early for a video that has not ended).
    void Close();
    // Runs a video to its end (the driver's "watch"), then closes it.
    void WatchToEnd();
    void Install();

    // Builds the page on a canvas of its own, above every other canvas.
    static AdPage& create(Engine& e, AdPageKind kind, const AdCreative& creative, const std::string& networkLabel);

    void onFrame() override;
    void onRemoved() override;
    const char* stateName() const override { return "AdPage"; }
    void writeState(StateWriter& w) const override;

private:
    void finish();
    void refresh();

    float elapsed_ = 0;
    bool finished_ = false;
    bool closed_ = false;
    Ref<Text> countdown_;
    Ref<Image> progress_;
    Ref<Component> poster_;
    ObjectRef closeButton_;
    ObjectRef closeTimer_;
};

}  // namespace engine::ads
