/*
 * Shows one promoted game at a time in a panel and moves to the next at each opening. CreateMGList
 * puts the downloaded pictures on the buttons and records their count; Open then hides all the
 * buttons and SetMGList shows the one after the stored position. Pictures and links are read from
 * RemoteAdSettings when needed, so changes there show up at the next use.
 */
#include "game/remote/LCMoreGames.h"

#include "game/remote/OpenURL.h"
#include "game/remote/RemoteAdSettings.h"
#include "game/remote/XMLReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"

namespace apex {

LCMoreGames* LCMoreGames::instance = nullptr;

void LCMoreGames::onCreate() {
    instance = this;
    FrameworkPages::LCMoreGames = this;
    // This has to come before the rest of onCreate, which hides Panel and fills MGList.
    if (buildPanel) {
        engine::Engine::BuildScope scope(engine());
        buildPanel(*this);
    }
    IsCreatedMGList = false;
    bind("Open", &LCMoreGames::Open);
    bind("Close", &LCMoreGames::Close);
    bind("MGBtnClick", &LCMoreGames::MGBtnClick);
    if (Panel) Panel->setActive(false);
    if (XMLReader::instance && XMLReader::instance->promotedImagesDone())
        CreateMGList(static_cast<int>(RemoteAdSettings::current().readAdFields().MgImgList.size()));
}

void LCMoreGames::onEnable() { Open(); }

void LCMoreGames::onRemoved() {
    if (instance == this) instance = nullptr;
    if (FrameworkPages::LCMoreGames == this) FrameworkPages::LCMoreGames = nullptr;
}

void LCMoreGames::CreateMGList(int count) {
    MgListCount = count;
    IsCreatedMGList = true;
    const auto images = RemoteAdSettings::current().readAdFields().MgImgList;
    // Pictures and buttons may differ in number; extra ones on either side are left alone.
    for (std::size_t i = 0; i < images.size() && i < MGList.size(); ++i) {
        if (!MGList[i]) continue;
        if (auto* img = MGList[i]->getComponent<engine::Image>()) img->sprite = images[i];
    }
}

void LCMoreGames::Open() {
    // With no pictures the panel stays as it is and the stored position does not advance.
    if (RemoteAdSettings::current().readAdFields().MgImgList.empty()) return;
    if (Panel) Panel->setActive(true);
    for (auto& b : MGList)
        if (b) b->setActive(false);
    SetMGList();
}

void LCMoreGames::SetMGList() {
    if (MGList.empty()) return;
    engine::KeyValueStore* store = engine().store();
    const int k = store ? store->getInt(kLastShownMGIndex, -1) : -1;
    // With a count of 3, a stored 1 gives 2, a stored 2 wraps to 0, and no stored value (-1) gives
    // 0.
    int next = k + 1 >= MgListCount ? 0 : k + 1;
    // A stored position from a run with more buttons must not point past them.
    if (next < 0 || next >= static_cast<int>(MGList.size())) next = 0;
    if (MGList[static_cast<std::size_t>(next)]) MGList[static_cast<std::size_t>(next)]->setActive(true);
    if (store) store->setInt(kLastShownMGIndex, next);
}

void LCMoreGames::MGBtnClick(int index) {
    const auto links = RemoteAdSettings::current().readAdFields().MgLinkToList;
    // The links form a list of their own that may be shorter than the buttons, so the index is
    // checked against the links.
    if (index < 0 || index >= static_cast<int>(links.size())) {
        engine::log::error("LCMoreGames: no link for promoted game " + std::to_string(index));
        return;
    }
    OpenURL(engine(), links[static_cast<std::size_t>(index)]);
}

void LCMoreGames::Close() {
    if (Panel) Panel->setActive(false);
}

int LCMoreGames::shownButton() const {
    // Buttons keep their active flag when Close hides the panel, so the panel has to be checked
    // first.
    if (!Panel || !Panel->activeSelf()) return -1;
    for (std::size_t i = 0; i < MGList.size(); ++i)
        if (MGList[i] && MGList[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

}  // namespace apex
