#pragma once
// Small scenes for the physics tests: an engine with a world, helpers that
// build bodies and volumes, and a component that writes down the contact
// events its object receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace physics_test {

using namespace engine;

inline constexpr float kStep = 0.02f;

// Writes "begin Other", "stay Other", "end Other", "enter Other", "exit Other".
// Writes into `outlive` as well when given, for objects removed during a test.
class ContactLog : public Component {
public:
    explicit ContactLog(std::vector<std::string>* outlive = nullptr) : outlive_(outlive) {}
    std::vector<std::string> lines;
    std::vector<Contact> begins;
    void onContactBegin(const Contact& c) override {
        add("begin " + c.other->name());
        begins.push_back(c);
    }
    void onContactStay(const Contact& c) override { add("stay " + c.other->name()); }
    void onContactEnd(const Contact& c) override { add("end " + c.other->name()); }
    void onTriggerEnter(Collider& c) override { add("enter " + c.gameObject().name()); }
    void onTriggerExit(Collider& c) override { add("exit " + c.gameObject().name()); }

    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // The lines without the stays, which are easier to compare.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind("stay ", 0) != 0) out.push_back(l);
        return out;
    }

private:
    void add(std::string line) {
        if (outlive_) outlive_->push_back(line);
        lines.push_back(std::move(line));
    }
    std::vector<std::string>* outlive_;
};

class PhysicsTest : public ::testing::Test {
public:
    Engine engine;
    PhysicsWorld& world = engine.addSystem<PhysicsWorld>(engine);

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kStep);
    }

    // A static box with its top face at y = 0.
    GameObject& ground(float halfWidth = 20.f) {
        GameObject& g = engine.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(2 * halfWidth, 1, 2 * halfWidth));
        return g;
    }

    GameObject& box(const std::string& name, const glm::vec3& at, bool body = true, float size = 1.f) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>(glm::vec3(0.f), glm::vec3(size));
        if (body) o.addComponent<RigidBody>();
        return o;
    }

    GameObject& ball(const std::string& name, const glm::vec3& at, float radius = 0.5f, bool body = true) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>(glm::vec3(0.f), radius);
        if (body) o.addComponent<RigidBody>();
        return o;
    }
};

}  // namespace physics_test
