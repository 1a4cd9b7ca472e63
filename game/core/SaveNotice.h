#pragma once
// A short notice at the top of the screen when the game could not be saved
// (a full disk, a save file that cannot be written): the player should know
// that progress of the last moments may be lost. Lives for the whole run.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace apex {

class SaveNotice : public engine::Component {
public:
    static inline const char* const kText = "The game could not be saved";
    static constexpr float kShownSeconds = 4.f;

    engine::GameObject* panel = nullptr;  // shown while the notice is up

    void onCreate() override;
    void onFrame() override;
    bool shown() const { return left_ > 0; }

    const char* stateName() const override { return "SaveNotice"; }
    void writeState(engine::StateWriter& w) const override;

private:
    int seenFailures_ = 0;
    float left_ = 0;  // seconds of real time
};

// Makes the notice's object (a canvas above every other, hidden panel).
SaveNotice& createSaveNotice(engine::Engine& e);

// Makes the notice only once a save has failed, so a run whose saves all go
// through holds no object of it and plays exactly as without it.
class SaveNoticeWatch : public engine::EngineSystem {
public:
    explicit SaveNoticeWatch(engine::Engine& e) : engine_(e) {}
    void beforeFrame() override;

private:
    engine::Engine& engine_;
    bool made_ = false;
};

void watchSaves(engine::Engine& e);

}  // namespace apex
