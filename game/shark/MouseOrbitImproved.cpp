/*
 * Eases the follow camera toward its place behind the shark, shortens one layer's draw distance
 * and runs a separate touch-look camera. The follow camera takes its first heading from its own
 * transform and its distance and height from the shark's component, then blends toward a pose
 * computed from x, y and the target. The shark's physics step adds to x and reads back the main
 * camera's heading, so steering passes through this camera. The touch-look camera gathers pitch
 * from fingers and shows a smoothed copy of it.
 */
#include "game/shark/MouseOrbitImproved.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameManager.h"
#include "game/core/StaticVariables.h"
#include "game/shark/SharkControlls_New.h"
#include "platform/core/StateWriter.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UiSystem.h"

namespace apex {

MouseOrbitImproved* MouseOrbitImproved::_instance = nullptr;
CameraControlles* CameraControlles::myScript = nullptr;
float CameraControlles::_targetFieldOfView = 60;
float CameraControlles::speed = 20;

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
}  // namespace

// Takes off or adds one turn at most before clamping: 370 with limits -20 and 80 becomes 10. min
// must not exceed max, as std::clamp requires.
float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void MouseOrbitImproved::onCreate() { _instance = this; }
void MouseOrbitImproved::onRemoved() {
    // A newer instance may have registered since; clearing only our own pointer keeps that one
    // reachable.
    if (_instance == this) _instance = nullptr;
}

void MouseOrbitImproved::onFirstFrame() {
    glm::vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
    Speedofcam = 0;
    engine().input().setMultiTouchEnabled(true);
    engine::GameObject* sharkObject = GameManager::_instance ? GameManager::_instance->mg_CurrentShark.get() : nullptr;
    // The controller hands over the shark it created; take it if it did not.
    if (!target.get() && sharkObject) target = sharkObject;
    if (sharkObject)
        if (auto* shark = sharkObject->getComponent<SharkControlls_New>()) {
            // Equal limits pin the distance: with 8 in both, the clamp in Follownow returns 8
            // whatever the scroll wheel adds.
            distanceMin = distanceMax = shark->mf_Distval;
            height = shark->mf_Heightval;
        }
    if (StaticVariables::m_GamePlay == e_GamePlay::UnderWater) y = ClampAngle(y, yMinLimit, yMaxLimit);
}

void MouseOrbitImproved::Follownow() {
    engine::GameObject* t = target.get();
    const float step = engine().time().fixedDeltaTime();
    Desiredcamspeed = 6;
    // The follow rate climbs from 0 toward 6, so the camera starts gently: with a step of 0.02 it
    // goes 0, 0.12, 0.2376. At the full 6, each step closes 12 percent of the gap. It climbs even
    // while there is no target.
    Speedofcam = Speedofcam + (6 - Speedofcam) * step;
    if (!t) return;
    glm::quat wanted = engine::Transform::fromEuler({y, x, 0});
    distance = std::clamp(distance - 5 * engine().input().axis("Mouse ScrollWheel"), distanceMin, distanceMax);
    // The offset is turned by the wanted rotation, not the eased one, so position and rotation
    // head for the same final pose.
    glm::vec3 place = t->transform().position() + wanted * glm::vec3(0, height, -distance);
    const float f = std::clamp(Speedofcam * step, 0.f, 1.f);
    glm::quat now = transform().rotation();
    if (glm::dot(now, wanted) < 0) wanted = -wanted;  // the short way round
    transform().setRotation(glm::normalize(glm::mix(now, wanted, f)));
    transform().setPosition(glm::mix(transform().position(), place, f));
}

void MouseOrbitImproved::writeState(engine::StateWriter& w) const {
    w.set("x", x);
    w.set("y", y);
    w.set("distance", distance);
    w.set("height", height);
    w.set("Speedofcam", Speedofcam);
}

void CameraRenderingScript::onFirstFrame() {
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        cam->layerCullDistances.fill(0.f);
        cam->layerCullDistances[9] = 70;
    }
}

void CameraControlles::onCreate() { myScript = this; }
void CameraControlles::onRemoved() {
    if (myScript == this) myScript = nullptr;
}

void CameraControlles::onFirstFrame() {
    transform().setLocalEulerAngles({extraXVal - rotationY, rotationX + extraYVal, 0});
    _targetFieldOfView = 60;
    speed = 20;
    _targetCamera = gameObject().getComponent<engine::Camera>();
    engine().input().setMultiTouchEnabled(true);
}

void CameraControlles::onFrame() {
    auto& time = engine().time();
    if (time.timeScale() == 0 || Ignorenow) return;
    const float dt = time.deltaTime();
    if (_targetCamera) {
        float& fov = _targetCamera->fieldOfView;
        // At speed 20 a frame of 0.016 s moves the view by 0.32 degrees. Within 1 degree it snaps
        // to the target, which keeps it from stepping back and forth around it.
        if (fov > _targetFieldOfView + 1) fov -= speed * dt;
        else if (fov < _targetFieldOfView - 1) fov += speed * dt;
        else fov = _targetFieldOfView;
    }
    auto& touches = engine().input().touches();
    const int count = static_cast<int>(touches.size());
    for (int i = 0; i < count; ++i) {
        const engine::Touch& t = touches[static_cast<std::size_t>(i)];
        using P = engine::TouchPhase;
        if (t.phase == P::Began || t.phase == P::Stationary || t.phase == P::Moved)
            if (auto* ui = engine::UiSystem::of(engine()))
                for (auto& name : ui->raycastNames(t.position))
                    if (name.find("Joystick") != std::string::npos) Ignorevalue = i;
        // Drag is scaled by view width and finger count: at 60 degrees, 10 units with one finger
        // add 10 * 1.5 * 0.5 = 7.5. The stick test comes first, so a finger on the stick adds
        // nothing even in its first frame.
        if (i != Ignorevalue) rotationY += t.deltaPosition.y * (_targetFieldOfView / 40) * (count * 0.5f);
        if (i == Ignorevalue && Ignorevalue != -1 && (t.phase == P::Ended || t.phase == P::Cancelled)) Ignorevalue = -1;
        // With a 60 degree view the default limits become -8.5 and 33.
        rotationY = std::clamp(rotationY, _minYAngle + _targetFieldOfView / 40, _maxYAngle + _targetFieldOfView / 20);
    }
    const float t = static_cast<float>(time.time());
    // The sway of at most 0.01 degrees is added only to the final angles, so it never builds up in
    // the smoothed pitch.
    extraXVal = std::sin(t) / 100;
    extraYVal = std::cos(t) / 100;
    FinalRotWithLerp.x = lerp(FinalRotWithLerp.x, rotationX, 2 * dt);
    FinalRotWithLerp.y = lerp(FinalRotWithLerp.y, rotationY, 2 * dt);
    transform().setLocalEulerAngles({extraXVal - FinalRotWithLerp.y, FinalRotWithLerp.x + extraYVal, 0});
}

}  // namespace apex
