/*
 * Sets up and clears away what each test runs in, giving every world it makes the same random
 * seed.
 */
#include "tests/support/test_world.h"

#include <atomic>
#include <unistd.h>

namespace capytest {

TestWorld::TestWorld() : world_(std::make_unique<eng::World>()) {
    world_->random().Seed(kSeed);
    eng::Log::SetPrintLevel(eng::LogLevel::Warning);
}

TestWorld::~TestWorld() {
    world_.reset();
    if (!tempDir_.empty()) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

void TestWorld::ResetWorld() {
    // Destroyed first, so the old and new worlds never exist together.
    world_.reset();
    world_ = std::make_unique<eng::World>();
    world_->random().Seed(kSeed);
}

const std::filesystem::path& TestWorld::tempDir() {
    if (tempDir_.empty()) {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "capytest";
        // Parameterised test names contain slashes, which would otherwise create nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        tempDir_ = std::filesystem::temp_directory_path() /
                   ("capy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
        std::filesystem::create_directories(tempDir_);
    }
    return tempDir_;
}

}  // namespace capytest
