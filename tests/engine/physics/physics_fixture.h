#pragma once
// A test world with a physics system and helpers to build boxes and a floor.
#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/support/test_world.h"

namespace capytest {

// Counts contact calls and keeps the last one heard.
class ContactRecorder : public eng::Component {
public:
    int enters = 0, stays = 0, exits = 0;
    eng::Collision last, enter;
    float enterSpeed = -1.0f;
    bool sleepingAtEnter = false;
    void OnCollisionEnter(const eng::Collision& c) override {
        ++enters;
        last = enter = c;
        enterSpeed = glm::length(c.relativeVelocity);
        if (auto* rb = GetComponent<eng::Rigidbody>()) sleepingAtEnter = rb->IsSleeping();
    }
    void OnCollisionStay(const eng::Collision& c) override {
        ++stays;
        last = c;
    }
    void OnCollisionExit(const eng::Collision& c) override {
        ++exits;
        last = c;
    }
};

class PhysicsTest : public TestWorld {
protected:
    PhysicsTest() : physics(world().AddSystem<eng::PhysicsWorld>()) {}

    // A static floor whose top face is at y = 0.
    eng::GameObject* Floor(float half = 10.0f) {
        auto* go = world().CreateObject("floor");
        go->transform().SetPosition({0, -0.5f, 0});
        go->AddComponent<eng::BoxCollider>()->SetSize({2 * half, 1, 2 * half});
        return go;
    }
    // A dynamic box (a game tile is 0.5 on each side).
    eng::Rigidbody* Box(const glm::vec3& pos, float size = 0.5f, const char* name = "box") {
        auto* go = world().CreateObject(name);
        go->transform().SetPosition(pos);
        go->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(size));
        return go->AddComponent<eng::Rigidbody>();
    }
    // Whole fixed steps of 0.02 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Tick(0.02f);
    }

    eng::PhysicsWorld& physics;
};

}  // namespace capytest
