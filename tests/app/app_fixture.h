#pragma once
// Shared pieces of the app suite: a probe component that records what reaches it, a registrar
// that puts a red box (with a collider, so presses hit it) in front of the camera, and helpers.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_input.h"
#include "host/app_options.h"
#include "host/game_hooks.h"

namespace apptest {

// What the probes of the current test saw. Registrars are plain function pointers, so the
// record is a global, cleared by the fixture before each test.
struct ProbeRecord {
    std::vector<glm::vec2> downs;  // pointer-down positions, logical pixels
    std::vector<bool> pauses;      // OnApplicationPause arguments, in order
    int quits = 0;
    int levelSeen = 0;  // --level as the registrar got it
};
ProbeRecord& Record();

// Takes presses on its object and writes "QuitFrame" into the store when the application quits
// (without saving: the host must).
class Probe : public eng::Component, public eng::IPointerDownHandler {
  public:
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

// Scene 0: a camera at z = -10 looking along +z, a 4 x 4 x 4 red box with a collider and a Probe
// at the origin (so the screen centre is on the box).
void RegisterBoxScene(eng::World& world, const capy::GameConfig& options);

class AppTest : public ::testing::Test {
  protected:
    AppTest();
    ~AppTest() override;
    // A folder of this test's own, removed afterwards.
    std::string TempPath(const std::string& name);

  private:
    std::string dir_;
};

// The capyclub binary built beside the test executable.
std::string CapyclubPath();

}  // namespace apptest
