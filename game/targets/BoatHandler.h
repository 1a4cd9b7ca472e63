#pragma once
// A boat cruising between random points of open water. Rammed, it sinks
// under gravity slowed by drag, its wake goes out, its marker leaves the
// minimap, and the level looks for completion 2 s later. It is removed 4 s
// after the hit.
#include "platform/core/Engine.h"

namespace engine {
class NavAgent;
class MapMarker;
}  // namespace engine

namespace apex {

class BoatHandler : public engine::Component {
public:
    engine::NavAgent* m_Agent = nullptr;
    engine::ObjectRef mg_WaterEffect;  // the wake
    engine::ObjectRef mg_SinkEffect;   // the splash shown where it goes down, when there is one
    engine::ObjectRef mt_Player;
    engine::Ref<engine::MapMarker> mg_MapMarker;
    bool mb_Rammed = false;  // a boat is rammed once
    bool mb_Sinking = false;

    void ApplyDamage();
    void TakeRandomPosition();
    void StopBlastEffect();
    // The switch a minimap reads; off once the boat is rammed.
    bool markerActive() const;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "BoatHandler"; }
    void writeState(engine::StateWriter& w) const override;

private:
    void sink();
};

}  // namespace apex
