#pragma once
// The looks of the people on the beach and in the water: a low-poly body
// with limbs on pivots, and the rig that poses it from the root's Animator
// integer "AnimCount":
//   0 SwimIdle  treading water upright, head and shoulders above the water
//   1 Swim      face-down strokes along the surface
//   2 Idle      standing, breathing, looking around
//   3 Walk      4 Run
//   5 Dead      limp, tipped over on its back; holds still. Carried by a
//               shark (its root a child of one with a "BloodEffect" mouth
//               marker), the body hangs limp across the shark's jaws.
// In the two water poses the root's origin is taken as the water line: the
// body sinks below it. Otherwise the feet stand on the root's origin.
// Playback follows Animator::speed and the game clock, so it is repeatable.
#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace apex {

// People are drawn this much larger than life so they read on a phone's
// screen from the follow camera; looks' heights include it.
inline constexpr float kPersonShowScale = 1.6f;

enum class HairStyle { Bald, Buzz, Short, Curly, Long, Ponytail, Bun, Cap };
enum class TopStyle { Bare, Tank, TShirt, Bikini, Swimsuit };

struct PersonLook {
    bool female = false;
    int variant = 0;  // which of the set; staggers the rigs' timing
    glm::vec3 skin{0.87f, 0.68f, 0.55f};
    glm::vec3 hair{0.2f, 0.13f, 0.08f};
    glm::vec3 shirt{0.9f, 0.3f, 0.25f};   // top, swimsuit or bikini
    glm::vec3 shorts{0.15f, 0.35f, 0.7f}; // shorts, trunks or bikini bottom
    glm::vec3 accent{0.9f, 0.9f, 0.9f};   // a cap's colour
    HairStyle hairstyle = HairStyle::Short;
    TopStyle top = TopStyle::Bare;
    float height = 1.75f * kPersonShowScale;  // metres, feet to crown, as drawn
    float build = 1.f;     // width: 0.85 slim .. 1.25 stocky
    bool sunglasses = false;
    bool longShorts = true;  // knee-length (board shorts) or brief
};

// Men 1..10 and women 1..9, all different; other numbers log an error and
// wrap into range.
PersonLook personLook(bool female, int n);

// Builds the body under root ("Body" and its joints) and adds a PersonRig.
void buildPersonModel(engine::Engine& engine, engine::GameObject& root, const PersonLook& look);

// A pose: joint angles in degrees (pitch, heading, roll) and the body's
// offset and tilt.
struct PersonPose {
    glm::vec3 bodyOffset{0.f};  // hips, from their standing place
    glm::vec3 body{0.f};        // the whole body's tilt round the hips
    glm::vec3 spine{0.f}, head{0.f};
    glm::vec3 armL{0.f}, armR{0.f}, elbowL{0.f}, elbowR{0.f};
    glm::vec3 legL{0.f}, legR{0.f}, kneeL{0.f}, kneeR{0.f};
    float breath = 0;  // chest swell, 0..1
};

class PersonRig : public engine::Component {
public:
    enum State { SwimIdle = 0, Swim = 1, Idle = 2, Walk = 3, Run = 4, Dead = 5 };
    static const char* stateLabel(int state);

    float blendTime = 0.25f;  // seconds to move from one pose to the next

    int state() const { return state_; }
    // The pose of this frame; the joints take it just before a frame is drawn.
    PersonPose pose() const;
    // The pose of a state at a time into its cycle, for a person of this height.
    static PersonPose poseFor(int state, float cycleTime, float height);
    // How a caught person hangs in a shark's jaws.
    PersonPose carriedPose() const;

    const char* stateName() const override { return "PersonRig"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFrame() override;
    void onBeforeDraw() override;

    // A figure with states of its own (a hunter, a diver) poses by this; its
    // states run 0..customStates - 1, and an unknown one shows state 0.
    std::function<PersonPose(int state, float cycleTime, float height)> customPose;
    int customStates = 0;

    float personHeight = 1.75f;  // buildPersonModel sets it
    float phaseOffset = 0;        // seconds; staggers a crowd

private:
    void findJoints();
    void apply(const PersonPose& p);

    engine::ObjectRef body_, spine_, chest_, head_, armL_, armR_, elbowL_, elbowR_, legL_, legR_, kneeL_, kneeR_;
    engine::Ref<engine::Animator> animator_;
    glm::vec3 hips_{0.f};
    int state_ = -1;
    float clock_ = 0, blend_ = 1;
    bool blending_ = false;  // this frame mixes from_ into the state's pose
    PersonPose from_;
};

}  // namespace apex
