#pragma once
// The level-complete page's promoted-games panel: one game an opening, the
// next one at the next opening, across launches ("LastShownMGIndex").
// It sits on the level-complete page and opens with it; made after the
// pictures came in (a later scene), it fills itself from them.
#include <functional>
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace apex {

class LCMoreGames : public engine::Component, public FrameworkPage {
public:
    std::vector<engine::ObjectRef> MGList;  // one button a game, each with an Image
    static LCMoreGames* instance;
    bool IsCreatedMGList = false;
    int MgListCount = 0;
    engine::ObjectRef Panel;  // what Open shows and Close hides
    // Makes Panel and MGList when the page first shows, so a level that is
    // never completed carries no trace of them.
    std::function<void(LCMoreGames&)> buildPanel;

    static constexpr const char* kLastShownMGIndex = "LastShownMGIndex";

    void onCreate() override;
    void onEnable() override;
    void onRemoved() override;
    void CreateMGList(int count);
    void Open() override;
    void SetMGList();
    void MGBtnClick(int index);
    void Close() override;

    // The button shown now, -1 when the panel is closed.
    int shownButton() const;
};

}  // namespace apex
