#pragma once
// Flushes the engine's save when the application goes to the background: a
// phone may end a background app without warning.
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace engine {

class SaveOnPause : public EngineSystem {
public:
    explicit SaveOnPause(Engine& engine) : engine_(engine) {}
    void applicationPaused(bool paused) override {
        if (paused && engine_.store()) engine_.store()->flush();
    }

private:
    Engine& engine_;
};

}  // namespace engine
