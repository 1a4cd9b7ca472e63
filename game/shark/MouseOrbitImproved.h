#pragma once
// The follow camera: sits behind and above the player's shark and eases
// toward that place every physics step. Its orbit heading `x` is the
// steering wheel: the shark adds to it and takes the camera's heading.
#include "platform/core/Engine.h"

namespace engine {
class Camera;
}

namespace apex {

class MouseOrbitImproved : public engine::Component {
public:
    static MouseOrbitImproved* _instance;

    engine::ObjectRef target;
    float distance = 10;
    float height = 10;
    float yMinLimit = -20, yMaxLimit = 80;
    float distanceMin = 0.5f, distanceMax = 15;
    float x = 0, y = 0;
    float Speedofcam = 5;
    float Desiredcamspeed = 8;

    static float ClampAngle(float angle, float min, float max);
    void Follownow();

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onPhysicsStep() override { Follownow(); }
    const char* stateName() const override { return "MouseOrbitImproved"; }
    void writeState(engine::StateWriter& w) const override;
};

// Shortens the drawing distance of layer 9 (small scenery) to 70 units.
class CameraRenderingScript : public engine::Component {
public:
    void onFirstFrame() override;
};

// A touch-look camera: pitches with vertical finger drags that are not on
// the stick, and sways slightly. Not the follow camera.
class CameraControlles : public engine::Component {
public:
    static CameraControlles* myScript;
    static float _targetFieldOfView;
    static float speed;

    float _minYAngle = -10, _maxYAngle = 30;
    engine::Camera* _targetCamera = nullptr;
    float rotationY = 0, rotationX = 0;
    glm::vec3 FinalRotWithLerp{0.f};
    float extraXVal = 0, extraYVal = 0;
    bool Ignorenow = false;
    int Ignorevalue = -1;

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onFrame() override;
};

}  // namespace apex
