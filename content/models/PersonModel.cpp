/*
 * Builds cartoon people out of scaled unit shapes and moves them with poses computed from sine
 * waves. A numbered look goes through buildPersonModel, which hangs coloured parts on a tree of
 * named pivots under "Body" and then adds a PersonRig. The rig finds those pivots again by name,
 * so the names in the builder and in findJoints have to agree. After that, onFrame advances just
 * the clock, state and blend, and onBeforeDraw turns them into joint angles when the person may be
 * in view. Body measurements are shares of the person's height, so one set of numbers serves every
 * size.
 */
#include "content/models/PersonModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/models/ModelKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/render/Mesh.h"

namespace apex {

using engine::Engine;
using engine::GameObject;
using engine::Mesh;
using modelkit::addPart;
using modelkit::addPivot;

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Where the hips stand, as a share of the height; the body hangs from them.
constexpr float kHips = 0.515f;

// Runs from light to dark. The skin number in personLook's tables is a direct index into this
// array, so valid values are 0 to 5.
const glm::vec3 kSkin[] = {
    {0.96f, 0.80f, 0.69f}, {0.92f, 0.72f, 0.58f}, {0.82f, 0.60f, 0.45f},
    {0.72f, 0.52f, 0.36f}, {0.55f, 0.37f, 0.25f}, {0.36f, 0.23f, 0.16f},
};
const glm::vec3 kBlack{0.07f, 0.06f, 0.06f}, kDarkBrown{0.22f, 0.14f, 0.08f}, kBrown{0.42f, 0.27f, 0.14f},
    kBlonde{0.88f, 0.74f, 0.44f}, kRed{0.62f, 0.26f, 0.1f}, kGrey{0.7f, 0.7f, 0.68f};

// The height passed in is the unscaled one; the look stores it multiplied by kPersonShowScale. A
// Bare top can pass {} as its shirt, because the builder then colours the trunk with the skin.
PersonLook man(int skin, glm::vec3 hair, HairStyle style, TopStyle top, glm::vec3 shirt, glm::vec3 shorts,
               float height, float build, bool glasses = false, bool longShorts = true) {
    PersonLook k;
    k.skin = kSkin[skin];
    k.hair = hair;
    k.hairstyle = style;
    k.top = top;
    k.shirt = shirt;
    k.shorts = shorts;
    k.height = height * kPersonShowScale;
    k.build = build;
    k.sunglasses = glasses;
    k.longShorts = longShorts;
    return k;
}

// Goes through man() with longShorts off, so a woman who wears long shorts has to have the flag
// set on the result, as numbers 6 and 9 do.
PersonLook woman(int skin, glm::vec3 hair, HairStyle style, TopStyle top, glm::vec3 shirt, glm::vec3 shorts,
                 float height, float build, bool glasses = false) {
    PersonLook k = man(skin, hair, style, top, shirt, shorts, height, build, glasses, false);
    k.female = true;
    return k;
}

// A capsule part of a given radius and overall length along its Y axis.
GameObject& limb(Engine& e, GameObject& parent, const char* name, glm::vec3 color, glm::vec3 at, float radius,
                 float length, glm::vec3 euler = {0, 0, 0}, float depth = 1.f) {
    // The pill mesh is 1 wide and 2 tall, hence twice the radius but half the length: radius 0.05
    // and length 0.27 give a scale of 0.1, 0.135, 0.1. A depth below 1 flattens the limb from
    // front to back.
    return addPart(e, parent, name, modelkit::pill(), color, at, euler,
                   {2.f * radius, 0.5f * length, 2.f * radius * depth});
}

GameObject& blob(Engine& e, GameObject& parent, const char* name, glm::vec3 color, glm::vec3 at, glm::vec3 size,
                 glm::vec3 euler = {0, 0, 0}) {
    // The ball has diameter 1, so size is the full extent along each axis, not a radius.
    return addPart(e, parent, name, modelkit::ball(), color, at, euler, size);
}

// c is the skull's centre in the head's space and is already multiplied by H; the offsets added to
// it here are still shares of the height. Hair is a ball that swallows most of the face ball but
// sits further back. For Buzz the hair ends 0.054 in front of c and the face 0.056, so the face
// shows through, while at the back the hair reaches 0.066 against 0.056.
void buildHair(Engine& e, GameObject& head, const PersonLook& k, float H, glm::vec3 c) {
    const glm::vec3 hair = k.hair;
    switch (k.hairstyle) {
        case HairStyle::Bald: break;
        case HairStyle::Buzz:
            blob(e, head, "Hair", hair, c + glm::vec3(0, 0.009f, -0.006f) * H, glm::vec3(0.104f, 0.118f, 0.12f) * H);
            break;
        case HairStyle::Cap:
            blob(e, head, "Hair", hair, c + glm::vec3(0, 0.004f, -0.01f) * H, glm::vec3(0.106f, 0.112f, 0.118f) * H);
            // The cap spans -0.019 to 0.071 in height around c and the hair -0.052 to 0.060, so
            // the cap hides the crown and leaves hair showing below its edge.
            blob(e, head, "Cap", k.accent, c + glm::vec3(0, 0.026f, -0.002f) * H, glm::vec3(0.112f, 0.09f, 0.124f) * H);
            addPart(e, head, "CapPeak", modelkit::block(), k.accent, c + glm::vec3(0, 0.034f, 0.07f) * H, {-8, 0, 0},
                    glm::vec3(0.09f, 0.008f, 0.065f) * H);
            break;
        case HairStyle::Curly: {
            blob(e, head, "Hair", hair, c + glm::vec3(0, 0.014f, -0.01f) * H, glm::vec3(0.112f, 0.118f, 0.124f) * H);
            const glm::vec3 curls[] = {{0.03f, 0.05f, 0.02f}, {-0.03f, 0.05f, 0.015f}, {0, 0.058f, -0.02f},
                                       {0.04f, 0.03f, -0.03f}, {-0.04f, 0.03f, -0.03f}, {0, 0.035f, 0.04f}};
            for (glm::vec3 p : curls) blob(e, head, "Curl", hair, c + p * H, glm::vec3(0.05f) * H);
            break;
        }
        default: {
            // Everyone else starts from a short cut: a cap of hair set back and up from the face.
            blob(e, head, "Hair", hair, c + glm::vec3(0, 0.014f, -0.01f) * H, glm::vec3(0.11f, 0.118f, 0.124f) * H);
            blob(e, head, "Fringe", hair, c + glm::vec3(0, 0.045f, 0.03f) * H, glm::vec3(0.09f, 0.035f, 0.05f) * H,
                 {-15, 0, 0});
            // Short matches none of these branches and keeps just the cap of hair and the fringe.
            if (k.hairstyle == HairStyle::Long) {
                addPart(e, head, "LongHair", modelkit::block(), hair, c + glm::vec3(0, -0.045f, -0.042f) * H, {8, 0, 0},
                        glm::vec3(0.105f, 0.15f, 0.04f) * H);
                for (float s : {1.f, -1.f})
                    addPart(e, head, "Lock", modelkit::block(), hair, c + glm::vec3(s * 0.048f, -0.03f, -0.012f) * H,
                            {4, 0, 0}, glm::vec3(0.018f, 0.11f, 0.05f) * H);
            } else if (k.hairstyle == HairStyle::Ponytail) {
                limb(e, head, "Ponytail", hair, c + glm::vec3(0, -0.02f, -0.075f) * H, 0.02f * H, 0.12f * H,
                     {-25, 0, 0});
                blob(e, head, "Tie", hair, c + glm::vec3(0, 0.025f, -0.06f) * H, glm::vec3(0.035f) * H);
            } else if (k.hairstyle == HairStyle::Bun) {
                blob(e, head, "Bun", hair, c + glm::vec3(0, 0.06f, -0.045f) * H, glm::vec3(0.055f) * H);
            }
            break;
        }
    }
}

}  // namespace

// People are numbered from 1. A number outside the range is logged and wrapped round, so the
// caller still gets a complete look.
PersonLook personLook(bool female, int n) {
    // These counts have to agree with the switches below, where the last person of each sex is the
    // default case. A new case needs a higher count too, or its number is wrapped before it gets
    // there.
    const int count = female ? 9 : 10;
    if (n < 1 || n > count) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one. With 9 women, 10 becomes 1 and 0 becomes 9.
        int wrapped = ((n - 1) % count + count) % count + 1;
        engine::log::error(std::string("personLook: there is no ") + (female ? "woman " : "man ") + std::to_string(n) +
                           "; using " + std::to_string(wrapped));
        n = wrapped;
    }
    PersonLook k;
    if (!female) {
        switch (n) {
            case 1: k = man(1, kBrown, HairStyle::Short, TopStyle::Bare, {}, {0.85f, 0.16f, 0.14f}, 1.78f, 1.f); break;
            case 2: k = man(4, kBlack, HairStyle::Buzz, TopStyle::Tank, {0.96f, 0.8f, 0.2f}, {0.13f, 0.18f, 0.38f}, 1.82f, 1.05f); break;
            case 3: k = man(2, kDarkBrown, HairStyle::Curly, TopStyle::TShirt, {0.12f, 0.6f, 0.62f}, {0.76f, 0.66f, 0.46f}, 1.74f, 1.1f, true); break;
            case 4: k = man(0, kRed, HairStyle::Short, TopStyle::Bare, {}, {0.18f, 0.62f, 0.3f}, 1.7f, 0.9f, false, false); break;
            case 5: k = man(5, kBlack, HairStyle::Bald, TopStyle::Bare, {}, {0.96f, 0.5f, 0.14f}, 1.85f, 1.15f); break;
            case 6: k = man(3, kBlack, HairStyle::Cap, TopStyle::TShirt, {0.95f, 0.95f, 0.93f}, {0.2f, 0.3f, 0.62f}, 1.76f, 1.f);
                    // The accent is no parameter of man(), so it is set afterwards; buildHair uses
                    // it for the cap and its peak.
                    k.accent = {0.85f, 0.12f, 0.12f}; break;
            case 7: k = man(1, kBlonde, HairStyle::Long, TopStyle::Bare, {}, {0.08f, 0.7f, 0.76f}, 1.8f, 0.95f); break;
            case 8: k = man(2, kGrey, HairStyle::Short, TopStyle::Bare, {}, {0.56f, 0.5f, 0.42f}, 1.72f, 1.25f, true); break;
            case 9: k = man(4, kBlack, HairStyle::Curly, TopStyle::TShirt, {0.86f, 0.16f, 0.16f}, {0.93f, 0.93f, 0.9f}, 1.79f, 1.f); break;
            default: k = man(0, kBlonde, HairStyle::Buzz, TopStyle::Tank, {0.25f, 0.46f, 0.86f}, {0.1f, 0.1f, 0.12f}, 1.68f, 0.88f, false, false); break;
        }
    } else {
        switch (n) {
            case 1: k = woman(1, kBlonde, HairStyle::Long, TopStyle::Bikini, {0.95f, 0.35f, 0.6f}, {0.95f, 0.35f, 0.6f}, 1.68f, 0.95f); break;
            case 2: k = woman(4, kBlack, HairStyle::Ponytail, TopStyle::Swimsuit, {0.86f, 0.12f, 0.16f}, {0.86f, 0.12f, 0.16f}, 1.7f, 1.f); break;
            case 3: k = woman(2, kBrown, HairStyle::Bun, TopStyle::Bikini, {0.98f, 0.8f, 0.2f}, {0.98f, 0.8f, 0.2f}, 1.63f, 0.92f, true); break;
            case 4: k = woman(0, kRed, HairStyle::Long, TopStyle::Swimsuit, {0.12f, 0.2f, 0.48f}, {0.12f, 0.2f, 0.48f}, 1.66f, 1.f); break;
            case 5: k = woman(5, kBlack, HairStyle::Curly, TopStyle::Bikini, {0.96f, 0.96f, 0.96f}, {0.96f, 0.96f, 0.96f}, 1.72f, 0.95f); break;
            case 6: k = woman(3, kDarkBrown, HairStyle::Short, TopStyle::Tank, {0.98f, 0.5f, 0.4f}, {0.3f, 0.45f, 0.72f}, 1.6f, 1.05f);
                    k.longShorts = true; break;
            case 7: k = woman(1, kBrown, HairStyle::Ponytail, TopStyle::Bikini, {0.1f, 0.74f, 0.74f}, {0.1f, 0.74f, 0.74f}, 1.7f, 0.9f); break;
            case 8: k = woman(2, kGrey, HairStyle::Bun, TopStyle::Swimsuit, {0.5f, 0.26f, 0.62f}, {0.5f, 0.26f, 0.62f}, 1.62f, 1.15f); break;
            default: k = woman(4, kDarkBrown, HairStyle::Long, TopStyle::TShirt, {0.36f, 0.7f, 0.3f}, {0.12f, 0.12f, 0.14f}, 1.65f, 1.f, true);
                     k.longShorts = true; break;
        }
    }
    // Stores the number after wrapping; buildPersonModel derives the rig's phase offset from it.
    k.variant = n;
    return k;
}

// Works on a copy of the look, so the corrections to height and build below don't reach the
// caller's. Root keeps its own transform; everything visible goes under the new Body child.
void buildPersonModel(Engine& e, GameObject& root, const PersonLook& in) {
    // A second body would give two sets of joints with the same names, and the rig can drive just
    // one.
    if (root.child("Body")) {
        engine::log::error("buildPersonModel: " + root.name() + " already has a body");
        return;
    }
    PersonLook k = in;
    // Written as a negated range so that NaN, which fails both comparisons, also ends up with the
    // default height.
    if (!(k.height > 0.5f && k.height < 4.f)) {
        engine::log::error("buildPersonModel: height " + std::to_string(k.height) + " is out of range; using " +
                           std::to_string(1.75f * kPersonShowScale));
        k.height = 1.75f * kPersonShowScale;
    }
    // Build multiplies widths and depths, not heights, so the clamp limits how thin or stout a
    // figure gets without affecting how tall it is.
    k.build = std::clamp(k.build, 0.7f, 1.4f);
    Engine::BuildScope scope(e);
    const float H = k.height, B = k.build;
    const bool f = k.female;
    const glm::vec3 skin = k.skin;
    // Bare and Bikini leave the trunk in skin colour; the bikini top is added further down as
    // parts of its own.
    const bool clothedTorso = k.top == TopStyle::Tank || k.top == TopStyle::TShirt || k.top == TopStyle::Swimsuit;
    const glm::vec3 torsoColor = clothedTorso ? k.shirt : skin;
    const glm::vec3 pelvisColor = k.top == TopStyle::Swimsuit ? k.shirt : k.shorts;

    // The root stays at the soles and Body sits at the hips, so tipping Body turns the whole
    // figure about its hips.
    GameObject& body = addPivot(e, root, "Body", {0, kHips * H, 0});
    // Hips and seat.
    blob(e, body, "Pelvis", pelvisColor, glm::vec3(0, 0.012f, -0.005f) * H,
         glm::vec3((f ? 0.205f : 0.185f) * B, 0.13f, 0.12f * B) * H);

    // Carries the chest, head and arms, while the legs hang from Body. A twist of the spine
    // therefore turns the upper body and leaves the legs alone.
    GameObject& spine = addPivot(e, body, "Spine", glm::vec3(0, 0.085f, 0) * H);
    // A separate pivot at the same spot as the spine, because breathing scales it. The head and
    // arms are its siblings, not its children, so they don't swell with it.
    GameObject& chest = addPivot(e, spine, "Chest", {0, 0, 0});
    // The trunk: a waist, and a broader chest on top (narrower for women).
    limb(e, chest, "Waist", torsoColor, glm::vec3(0, 0.05f, 0) * H, (f ? 0.072f : 0.082f) * B * H, 0.2f * H, {0, 0, 0},
         0.8f);
    blob(e, chest, "Torso", torsoColor, glm::vec3(0, 0.165f, 0) * H,
         glm::vec3((f ? 0.2f : 0.25f) * B, 0.16f, (f ? 0.13f : 0.135f) * B) * H);
    // A belly appears just above build 1.12, so a build of 1.1 has none and 1.15 does.
    if (B > 1.12f) blob(e, chest, "Belly", torsoColor, glm::vec3(0, 0.06f, 0.03f) * H, glm::vec3(0.17f * B, 0.15f, 0.12f * B) * H);
    if (f) {
        glm::vec3 cup = k.top == TopStyle::Bikini ? k.shirt : torsoColor;
        for (float s : {1.f, -1.f})
            blob(e, chest, "Bust", cup, glm::vec3(s * 0.04f * B, 0.155f, 0.05f * B) * H, glm::vec3(0.065f, 0.06f, 0.055f) * H);
        if (k.top == TopStyle::Bikini)
            limb(e, chest, "BikiniBand", k.shirt, glm::vec3(0, 0.155f, -0.004f) * H, 0.094f * B * H, 0.02f * H, {0, 0, 0},
                 0.72f);
    }

    // Head on its neck.
    GameObject& head = addPivot(e, spine, "Head", glm::vec3(0, 0.245f, 0) * H);
    // The rod is 2 tall, so a scale of 0.03 makes a neck 0.06 of the height long.
    addPart(e, head, "Neck", modelkit::rod(), skin, glm::vec3(0, 0.005f, 0) * H, {0, 0, 0},
            glm::vec3(0.058f, 0.03f, 0.058f) * H);
    // Adding up the pivots, 0.515 + 0.085 + 0.245 + 0.075 puts this centre at 0.92 of the height.
    // Half the face ball, 0.0625, brings the bald crown to about 0.98, and hair fills most of the
    // rest.
    const glm::vec3 c = glm::vec3(0, 0.075f, 0.004f) * H;  // the skull's centre
    blob(e, head, "Face", skin, c, glm::vec3(0.1f, 0.125f, 0.112f) * H);
    blob(e, head, "Nose", skin * 0.96f, c + glm::vec3(0, -0.004f, 0.055f) * H, glm::vec3(0.018f, 0.026f, 0.022f) * H);
    for (float s : {1.f, -1.f}) {
        blob(e, head, "Eye", {0.08f, 0.07f, 0.07f}, c + glm::vec3(s * 0.021f, 0.01f, 0.05f) * H, glm::vec3(0.013f) * H);
        blob(e, head, "Ear", skin * 0.95f, c + glm::vec3(s * 0.049f, 0.002f, -0.004f) * H,
             glm::vec3(0.014f, 0.03f, 0.022f) * H);
    }
    blob(e, head, "Mouth", skin * glm::vec3(0.8f, 0.6f, 0.6f), c + glm::vec3(0, -0.03f, 0.048f) * H,
         glm::vec3(0.026f, 0.007f, 0.01f) * H);
    if (k.sunglasses) {
        addPart(e, head, "Sunglasses", modelkit::block(), {0.05f, 0.05f, 0.06f}, c + glm::vec3(0, 0.011f, 0.053f) * H, {0, 0, 0},
                glm::vec3(0.092f, 0.02f, 0.01f) * H);
    }
    buildHair(e, head, k, H, c);

    // Arms hang from the shoulders; forearms from the elbows.
    const float shoulder = (f ? 0.105f : 0.125f) * B;
    // Colours the shoulder ball: a tank top or swimsuit leaves it bare, and just the T-shirt
    // covers it.
    const glm::vec3 sleeve = k.top == TopStyle::TShirt ? k.shirt : skin;
    // L is on the -X side and R on the +X side of a figure whose face looks along +Z.
    for (float s : {-1.f, 1.f}) {
        const char* side = s < 0 ? "L" : "R";
        GameObject& arm = addPivot(e, spine, std::string("Arm") + side, glm::vec3(s * shoulder, 0.215f, 0) * H);
        // Arms thicken with the square root of the build, more slowly than the trunk: a build of
        // 1.21 widens the chest by 21 percent but the shoulder by 10.
        blob(e, arm, "Shoulder", sleeve, glm::vec3(s * -0.008f, -0.014f, 0) * H,
             glm::vec3(0.068f, 0.06f, 0.066f) * std::sqrt(B) * H);
        // Spans from 0.01 above the shoulder pivot to 0.18 below it, just past the elbow at 0.175,
        // so no gap opens when the elbow bends.
        limb(e, arm, "UpperArm", skin, glm::vec3(0, -0.085f, 0) * H, (f ? 0.028f : 0.033f) * std::sqrt(B) * H, 0.19f * H);
        if (k.top == TopStyle::TShirt)
            limb(e, arm, "Sleeve", k.shirt, glm::vec3(0, -0.04f, 0) * H, 0.042f * std::sqrt(B) * H, 0.1f * H);
        GameObject& elbow = addPivot(e, arm, std::string("Elbow") + side, glm::vec3(0, -0.175f, 0) * H);
        blob(e, elbow, "ElbowJoint", skin, {0, 0, 0}, glm::vec3((f ? 0.046f : 0.052f) * std::sqrt(B)) * H);
        limb(e, elbow, "Forearm", skin, glm::vec3(0, -0.07f, 0) * H, (f ? 0.024f : 0.028f) * H, 0.17f * H);
        blob(e, elbow, "Hand", skin, glm::vec3(0, -0.168f, 0.004f) * H, glm::vec3(0.038f, 0.065f, 0.028f) * H);
    }

    // Legs from the hips; shins from the knees.
    const float hip = 0.055f * B;
    for (float s : {-1.f, 1.f}) {
        const char* side = s < 0 ? "L" : "R";
        GameObject& leg = addPivot(e, body, std::string("Leg") + side, glm::vec3(s * hip, 0, 0) * H);
        // Ends 0.25 below the hip, 0.02 past the knee pivot, so that thigh and knee ball stay
        // joined while the knee bends.
        limb(e, leg, "Thigh", skin, glm::vec3(0, -0.115f, 0) * H, (f ? 0.05f : 0.048f) * B * H, 0.27f * H);
        if (k.top != TopStyle::Swimsuit && k.top != TopStyle::Bikini) {
            // The tube starts 0.05 above the hip and ends at len - 0.01 below it: 0.18 for long
            // shorts and 0.08 for short ones. Both end above the knee at 0.23, so the tube can
            // follow the thigh alone.
            float len = k.longShorts ? 0.19f : 0.09f;
            limb(e, leg, "ShortsLeg", k.shorts, glm::vec3(0, -0.5f * len + 0.03f, 0) * H, 0.058f * B * H,
                 (len + 0.04f) * H);
        }
        GameObject& knee = addPivot(e, leg, std::string("Knee") + side, glm::vec3(0, -0.23f, 0) * H);
        blob(e, knee, "KneeJoint", skin, {0, 0, 0.004f * H}, glm::vec3(0.068f * B) * H);
        limb(e, knee, "Shin", skin, glm::vec3(0, -0.11f, 0) * H, 0.036f * B * H, 0.26f * H);
        // The sole is 0.23 + 0.268 + half of 0.034 = 0.515 below the hips. That equals kHips,
        // which puts the feet at the root's own height; a change to the leg lengths needs kHips
        // changed with it.
        addPart(e, knee, "Foot", modelkit::block(), skin * 0.97f, glm::vec3(0, -0.268f, 0.03f) * H, {0, 0, 0},
                glm::vec3(0.05f, 0.034f, 0.13f) * H);
    }

    // Added last, since the rig looks up the pivots made above.
    auto& rig = root.addComponent<PersonRig>();
    rig.personHeight = H;
    // Shifts the clock by an amount fixed by the look, so that people in the same state don't move
    // in step: man 2 runs 0.74 seconds ahead and woman 2 runs 0.93.
    rig.phaseOffset = 0.37f * static_cast<float>(k.variant) + (f ? 0.19f : 0.f);
}

// ----- the rig

const char* PersonRig::stateLabel(int state) {
    switch (state) {
        case SwimIdle: return "SwimIdle";
        case Swim: return "Swim";
        case Idle: return "Idle";
        case Walk: return "Walk";
        case Run: return "Run";
        case Dead: return "Dead";
        default: return "Idle";
    }
}

// Depends on nothing but its arguments, so a pose can be worked out for any moment without playing
// what came before. Angles are in degrees and offsets are added to the hips' rest position. Left
// and right sides mirror each other by opposite signs about Z. Fields a state doesn't set keep
// PersonPose's defaults.
PersonPose PersonRig::poseFor(int state, float t, float H) {
    PersonPose p;
    // hz is cycles per second of t; shift is a phase in radians.
    auto wave = [t](float hz, float shift = 0) { return std::sin(kTwoPi * hz * t + shift); };
    switch (state) {
        case SwimIdle: {
            // Treading water: shoulders at the water line, hands sculling, legs pedalling.
            float s = wave(0.8f);
            // The shoulders stand at 0.515 + 0.085 + 0.215 = 0.815 of the height, so lowering the
            // body by 0.8 leaves them just above the root. The root therefore belongs on the water
            // line.
            p.bodyOffset = {0, -0.8f * H + 0.025f * H * wave(0.8f, 1.2f), 0};
            p.spine = {-4, 0, 0};
            p.head = {-6, 18 * wave(0.17f), 0};
            p.armL = {-30, 0, -38 + 12 * s};
            p.armR = {-30, 0, 38 - 12 * s};
            p.elbowL = p.elbowR = {-45 + 20 * wave(1.6f), 0, 0};
            p.legL = {-35 + 22 * s, 0, -6};
            p.legR = {-35 - 22 * s, 0, 6};
            p.kneeL = {65 + 20 * wave(0.8f, 1.5f), 0, 0};
            p.kneeR = {65 - 20 * wave(0.8f, 1.5f), 0, 0};
            break;
        }
        case Swim: {
            // Front crawl, face down, head turned up to breathe every stroke.
            float cycle = std::fmod(0.55f * t, 1.f);
            // One turn of the arm takes 1 / 0.55, about 1.8 seconds; at t = 1 the angle is 198.
            // The jump from 360 back to 0 is the same rotation and doesn't show. The right arm
            // runs half a turn ahead, so its angle reaches nearly 540.
            float deg = 360.f * cycle;
            // Taking kHips off cancels the rest height, which leaves the hips about 0.05 of the
            // height below the root.
            p.bodyOffset = {0, -kHips * H - 0.05f * H + 0.01f * H * wave(1.1f), -0.22f * H};
            p.body = {82, 0, 6 * wave(0.55f)};
            p.head = {-38, 0, 20 * wave(0.55f)};
            p.armL = {deg, 0, -8};
            p.armR = {deg + 180.f, 0, 8};
            p.elbowL = {-25, 0, 0};
            p.elbowR = {-25, 0, 0};
            // The kick runs at 2.2 cycles a second, four to one full turn of the arms at 0.55.
            p.legL = {14 * wave(2.2f), 0, -3};
            p.legR = {-14 * wave(2.2f), 0, 3};
            p.kneeL = {12 + 10 * wave(2.2f, 1.f), 0, 0};
            p.kneeR = {12 - 10 * wave(2.2f, 1.f), 0, 0};
            break;
        }
        case Walk: {
            float s = wave(0.95f), c = std::cos(kTwoPi * 0.95f * t);
            // Bobs twice per stride, once for each step: no drop as the legs pass each other, and
            // 0.024 of the height when they are furthest apart.
            p.bodyOffset = {0.008f * H * s, 0.012f * H * (std::cos(2.f * kTwoPi * 0.95f * t) - 1.f), 0};
            p.body = {3, 0, 0};
            p.spine = {0, 5 * s, 0};
            p.head = {-2, -4 * s, 0};
            p.legL = {-26 * s, 0, 0};
            p.legR = {26 * s, 0, 0};
            // The cosine is positive while the left leg swings forward, so the knee bends up to 44
            // degrees then and keeps its 6 degrees while the leg goes back. The max also keeps pow
            // away from a negative base, which gives NaN with a fractional exponent.
            p.kneeL = {6 + 38 * std::pow(std::max(0.f, c), 1.5f), 0, 0};
            p.kneeR = {6 + 38 * std::pow(std::max(0.f, -c), 1.5f), 0, 0};
            p.armL = {22 * s, 0, -5};
            p.armR = {-22 * s, 0, 5};
            p.elbowL = {-14 - 8 * std::max(0.f, -s), 0, 0};
            p.elbowR = {-14 - 8 * std::max(0.f, s), 0, 0};
            break;
        }
        case Run: {
            float s = wave(1.4f), c = std::cos(kTwoPi * 1.4f * t);
            // Moves between 0.03 of the height below rest, with the legs apart, and 0.005 above it
            // as they pass.
            p.bodyOffset = {0, 0.035f * H * std::abs(c) - 0.03f * H, 0};
            p.body = {12, 0, 0};
            p.spine = {0, 9 * s, 0};
            p.head = {-10, -7 * s, 0};
            // The constant 8 degrees shift the swing forward: the thigh goes from 53 degrees in
            // front to 37 behind.
            p.legL = {-45 * s - 8, 0, 0};
            p.legR = {45 * s - 8, 0, 0};
            p.kneeL = {18 + 75 * std::pow(std::max(0.f, c), 1.2f), 0, 0};
            p.kneeR = {18 + 75 * std::pow(std::max(0.f, -c), 1.2f), 0, 0};
            p.armL = {48 * s, 0, -8};
            p.armR = {-48 * s, 0, 8};
            p.elbowL = p.elbowR = {-85, 0, 0};
            break;
        }
        case Dead: {
            // Flat on the back, limbs flung out; no time in it at all.
            p.bodyOffset = {0, 0.065f * H - kHips * H, 0.25f * H};
            // Turned about the hips, which the offset above leaves 0.065 of the height over the
            // root, roughly half the depth of the pelvis.
            p.body = {-90, 0, 0};
            p.head = {-8, 28, 0};
            p.armL = {-10, 0, -75};
            p.armR = {15, 0, 58};
            p.elbowL = {-25, 0, 0};
            p.elbowR = {-10, 0, 0};
            p.legL = {0, 0, -14};
            p.legR = {-12, 0, 17};
            p.kneeL = {6, 0, 0};
            p.kneeR = {22, 0, 0};
            break;
        }
        default: {  // Idle: breathing, weight shifting, looking about
            float b = 0.5f + 0.5f * wave(0.28f);
            p.breath = b;
            p.bodyOffset = {0.01f * H * wave(0.12f), -0.003f * H * b, 0};
            p.body = {0, 0, 1.5f * wave(0.12f)};
            // The sideways lean is the opposite of the body's, so the shoulders stay level while
            // the hips sway.
            p.spine = {-1.5f * b, 0, -1.5f * wave(0.12f)};
            // The second, slower wave scales the first, so the head turns up to 35 degrees at
            // times and hardly at others.
            p.head = {4 * wave(0.09f, 2.f), 35 * wave(0.11f) * std::abs(wave(0.05f)), 0};
            p.armL = {3 * wave(0.28f), 0, -5 - 2 * b};
            p.armR = {-3 * wave(0.28f), 0, 5 + 2 * b};
            p.elbowL = p.elbowR = {-10, 0, 0};
            p.legL = {0, 0, -2};
            p.legR = {0, 0, 2};
            p.kneeL = p.kneeR = {3, 0, 0};
            break;
        }
    }
    return p;
}

// A joint that isn't found leaves an empty reference, which apply passes over.
void PersonRig::findJoints() {
    GameObject& root = gameObject();
    body_ = root.child("Body");
    auto find = [&](const char* name) { return body_ ? body_->findDescendant(name) : nullptr; };
    spine_ = find("Spine");
    chest_ = find("Chest");
    head_ = find("Head");
    armL_ = find("ArmL");
    armR_ = find("ArmR");
    elbowL_ = find("ElbowL");
    elbowR_ = find("ElbowR");
    legL_ = find("LegL");
    legR_ = find("LegR");
    kneeL_ = find("KneeL");
    kneeR_ = find("KneeR");
    // Repeats the builder's position for Body, so personHeight has to hold the built height when
    // this runs.
    hips_ = glm::vec3(0, kHips * personHeight, 0);
}

void PersonRig::onCreate() { findJoints(); }

void PersonRig::writeState(engine::StateWriter& w) const {
    if (customPose)
        w.set("state", state_);  // a figure's own states have no person's names
    else
        w.set("state", stateLabel(state_));
    w.set("blend", blend_);
}

void PersonRig::apply(const PersonPose& p) {
    auto set = [](const engine::ObjectRef& r, glm::vec3 euler) {
        if (GameObject* o = r.get()) o->transform().setLocalEulerAngles(euler);
    };
    // The offset is added to the stored rest position, not to the current one, so repeated calls
    // don't make the body drift. The other joints are just rotated and keep the positions they
    // were built with.
    if (GameObject* b = body_.get()) {
        b->transform().setLocalPosition(hips_ + p.bodyOffset);
        b->transform().setLocalEulerAngles(p.body);
    }
    set(spine_, p.spine);
    set(head_, p.head);
    set(armL_, p.armL);
    set(armR_, p.armR);
    set(elbowL_, p.elbowL);
    set(elbowR_, p.elbowR);
    set(legL_, p.legL);
    set(legR_, p.legR);
    set(kneeL_, p.kneeL);
    set(kneeR_, p.kneeR);
    // A full breath widens the chest by 2.5 percent and deepens it by 4, without making it taller.
    if (GameObject* c = chest_.get()) c->transform().setLocalScale({1.f + 0.025f * p.breath, 1.f, 1.f + 0.04f * p.breath});
}

namespace {
// Mixes raw degrees, with t = 0 giving a and t = 1 giving b. It doesn't look for the shorter way
// round, so angles that may differ by whole turns have to go through nearest first.
PersonPose mixPose(const PersonPose& a, const PersonPose& b, float t) {
    PersonPose p;
    p.bodyOffset = glm::mix(a.bodyOffset, b.bodyOffset, t);
    p.body = glm::mix(a.body, b.body, t);
    p.spine = glm::mix(a.spine, b.spine, t);
    p.head = glm::mix(a.head, b.head, t);
    p.armL = glm::mix(a.armL, b.armL, t);
    p.armR = glm::mix(a.armR, b.armR, t);
    p.elbowL = glm::mix(a.elbowL, b.elbowL, t);
    p.elbowR = glm::mix(a.elbowR, b.elbowR, t);
    p.legL = glm::mix(a.legL, b.legL, t);
    p.legR = glm::mix(a.legR, b.legR, t);
    p.kneeL = glm::mix(a.kneeL, b.kneeL, t);
    p.kneeR = glm::mix(a.kneeR, b.kneeR, t);
    p.breath = a.breath + (b.breath - a.breath) * t;
    return p;
}

// Crawl strokes run past a full turn; bring angles near the pose we blend
// from so a change of state does not wind an arm round.
glm::vec3 nearest(glm::vec3 from, glm::vec3 to) {
    // From 10 to 350 becomes 10 to -10. The loops repeat because an angle can be more than one
    // turn away, and a difference of exactly 180 is left as it is.
    for (int i = 0; i < 3; ++i) {
        while (to[i] - from[i] > 180.f) to[i] -= 360.f;
        while (to[i] - from[i] < -180.f) to[i] += 360.f;
    }
    return to;
}
}  // namespace

// Only the clock, state and blend are kept frame by frame; the pose is worked
// out from them when it is shown, so runs that draw nothing skip it.
void PersonRig::onFrame() {
    // Tries again on later frames as long as there is no body, so the rig also works when its
    // model is built after it.
    if (!body_) findJoints();
    if (!animator_) animator_ = gameObject().getComponent<engine::Animator>();
    engine::Animator* a = animator_.get();
    // A negative animator speed counts as 0, so the clock can stand still but not run backwards.
    float dt = engine().time().deltaTime() * (a ? std::max(a->speed, 0.f) : 1.f);
    int wanted = a ? a->getInteger("AnimCount") : Idle;
    if (customPose) {
        // Custom figures number their states from 0 to customStates - 1; anything else falls back
        // to 0.
        if (wanted < 0 || wanted >= customStates) wanted = 0;
    } else if (wanted < SwimIdle || wanted > Dead) {
        wanted = Idle;
    }

    if (wanted != state_) {
        bool first = state_ < 0;
        // Has to come before state_ and blend_ change, because pose() reads both. A change in the
        // middle of a blend thus starts from the half-mixed pose. The very first state has nothing
        // to blend from and starts complete.
        if (!first) from_ = pose();  // where the last frame left the body
        state_ = wanted;
        blend_ = first ? 1.f : 0.f;
    }
    clock_ += dt;
    // Read before blend_ moves on, so the frame that reaches 1 still goes through the mix and
    // lands on the target. A blendTime of 0 gets there in a single frame.
    blending_ = blend_ < 1.f;
    if (blending_) blend_ = blendTime > 0 ? std::min(1.f, blend_ + dt / blendTime) : 1.f;
}

// Held across the jaws, the limbs and head hang limp towards the water
// instead of lying flung out as on the sand.
PersonPose PersonRig::carriedPose() const {
    // Body's own offset and rotation are left alone here, since onBeforeDraw places the body
    // itself after applying this pose.
    PersonPose p;
    p.head = {24, 0, 0};
    p.armL = {-45, 0, -30};
    p.armR = {-38, 0, 26};
    p.elbowL = {-25, 0, 0};
    p.elbowR = {-15, 0, 0};
    p.legL = {-28, 0, -12};
    p.legR = {-18, 0, 10};
    p.kneeL = {10, 0, 0};
    p.kneeR = {18, 0, 0};
    return p;
}

PersonPose PersonRig::pose() const {
    if (state_ < 0) return {};
    PersonPose target = customPose ? customPose(state_, clock_ + phaseOffset, personHeight)
                                   : poseFor(state_, clock_ + phaseOffset, personHeight);
    if (!blending_) return target;
    // Eases in and out: a blend of 0.25 gives 0.16, 0.5 gives 0.5 and 0.75 gives 0.84.
    float t = blend_ * blend_ * (3.f - 2.f * blend_);
    // The crawl is what takes arm angles past a full turn. Going from 500 to 0, the target becomes
    // 360, so the arm turns 140 degrees instead of 500, and dropping back to the plain target
    // after the blend shows no jump.
    target.armL = nearest(from_.armL, target.armL);
    target.armR = nearest(from_.armR, target.armR);
    return mixPose(from_, target, t);
}

void PersonRig::onBeforeDraw() {
    // Out of the picture, the joints can wait until it comes back in.
    const glm::vec3 middle = transform().position() + glm::vec3(0, personHeight * 0.5f, 0);
    // The sphere is centred at half the height with a radius of 1.5 heights, which leaves room for
    // poses that stretch well away from the root. Skipping loses nothing, because the next visible
    // frame works its pose out afresh from the clock.
    if (state_ < 0 || !engine().maySee(middle, personHeight * 1.5f)) return;
    // Caught: across the shark's jaws, wherever the catch put the root.
    GameObject* mouth = nullptr;
    // Only a dead person is checked for a carrier, and a parent without a "BloodEffect" child
    // doesn't count as one; the ordinary Dead pose is used then.
    engine::Transform* carrier = state_ == Dead ? transform().parent() : nullptr;
    if (carrier) mouth = carrier->gameObject().child("BloodEffect");
    apply(mouth ? carriedPose() : pose());
    if (mouth && body_) {
        engine::Transform& b = body_.get()->transform();
        // Has to follow apply, which writes Body's local position and rotation; these calls
        // replace both with world values. Once the person is no longer carried, the next apply
        // puts the body back relative to the root.
        b.setPosition(mouth->transform().position() + carrier->up() * 0.3f);
        // Lying sideways through the mouth, head to the shark's left, face up.
        b.setRotation(carrier->rotation() * glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)) *
                      glm::angleAxis(glm::radians(-90.f), glm::vec3(0, 1, 0)));
    }
}

}  // namespace apex
