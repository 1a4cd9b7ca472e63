#pragma once
// The Back key: online (or with a native view open) it goes to the native
// exit view; otherwise it toggles the in-game exit pop-up.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace apex {

class ExitPopUp : public engine::Component {
public:
    static ExitPopUp* instance;
    engine::ObjectRef ExitInNoNet;
    engine::ObjectRef PopUp;
    engine::ObjectRef YesBtn;
    engine::ObjectRef NoBtn;
    bool isNativeExtiOpened = false;
    // Off where a page handler reads Back itself and hands it on here.
    bool readsBackKey = true;

    void onCreate() override;
    void onRemoved() override;
    void onFrame() override;
    // What one press of Back does.
    void BackPressed();
    void YesClick();
    void NoClick();

    const char* stateName() const override { return "ExitPopUp"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void openPopUp();
};

}  // namespace apex
