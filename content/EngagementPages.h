#pragma once
// The engagement pages as the player sees them: the welcome gift, rate and share pop-ups on
// the framework's canvas (they open over any scene), and on the menu the rate
// and share buttons, the follow panel and the legal links of the settings.
namespace engine {
class GameObject;
}

namespace apex {

class MenuKit;

void buildEngagementPopUps(MenuKit& k, engine::GameObject& canvas);
void addMenuEngagement(MenuKit& k, engine::GameObject& mainPage, engine::GameObject& settingsPage);

}  // namespace apex
