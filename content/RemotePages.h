#pragma once
// The remote configuration's objects and the cross-promotion pages in the
// scenes: the reader and the web-view bridge on kept objects of the start
// scene, the menu image page and the Back-key exit pop-up in the menu, the
// promoted-games panel on the level-complete page.
#include "platform/services/bridge/DesktopWebView.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace apex {

class MenuKit;

// Once a run; later calls do nothing.
void addRemoteConfiguration(engine::Engine& e);
void addMenuAdPage(MenuKit& k, engine::GameObject& canvas);
// readsBackKey false: the menu's own Back handling hands Back on.
void addExitPopUp(MenuKit& k, engine::GameObject& canvas, bool readsBackKey);
void addLCMoreGames(MenuKit& k, engine::GameObject& lcPage);
// The desktop web views' captioned buttons, raised with their icons as the
// game's own pages draw them.
engine::DesktopWebView::ButtonMaker webViewButtons();

}  // namespace apex
