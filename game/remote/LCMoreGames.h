#pragma once
// The level-complete page's promoted-games panel: one game an opening, the
// next one at the next opening, across launches ("LastShownMGIndex").
// It sits on the level-complete page and opens with it; made after the
// pictures came in (a later scene), it fills itself from them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace apex {

class LCMoreGames : public engine::Component {
public:
    std::vector<engine::ObjectRef> MGList;  // one button a game, each with an Image
    static LCMoreGames* instance;
    bool IsCreatedMGList = false;
    int MgListCount = 0;
    engine::ObjectRef Panel;  // what Open shows and Close hides

    static constexpr const char* kLastShownMGIndex = "LastShownMGIndex";

    void onCreate() override;
    void onEnable() override;
    void onRemoved() override;
    void CreateMGList(int count);
    void Open();
    void SetMGList();
    void MGBtnClick(int index);
    void Close();

    // The button shown now, -1 when the panel is closed.
    int shownButton() const;
};

}  // namespace apex
