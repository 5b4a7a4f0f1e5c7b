#pragma once
// The headless test world: a fresh World per test with a manual clock (Tick), a seeded random
// source, a log capture and a temporary folder that is removed afterwards.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace capytest {

class TestWorld : public ::testing::Test {
protected:
    TestWorld();
    ~TestWorld() override;

    eng::World& world() { return *world_; }
    // One frame of `dt` seconds (default 1/60).
    void Tick(float dt = 1.0f / 60.0f) { world_->Tick(dt); }
    void TickFrames(int n, float dt = 1.0f / 60.0f) { world_->TickFrames(n, dt); }
    void TickSeconds(double s, float dt = 1.0f / 60.0f) { world_->TickSeconds(s, dt); }
    // A folder of this test's own, created on first use.
    const std::filesystem::path& tempDir();
    // Throws the world away and makes a new one (a "restart" of the program).
    void ResetWorld();

    eng::LogCapture log;
    static constexpr uint32_t kSeed = 20261223;

private:
    std::unique_ptr<eng::World> world_;
    std::filesystem::path tempDir_;
};

}  // namespace capytest
