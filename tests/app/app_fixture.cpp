/*
 * Lets app tests run a one-box scene and collects what its Probe receives in a single global
 * record. AppTest clears the record when a fixture is built; RegisterBoxScene stores the level it
 * was given, and the Probe adds presses, pauses and quits as they arrive. Temporary files go to a
 * folder made on the first TempPath call and deleted with the fixture.
 */
#include "tests/app/app_fixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/storage/key_value_store.h"

namespace apptest {

ProbeRecord& Record() {
    static ProbeRecord r;
    return r;
}

void Probe::OnPointerDown(const eng::PointerEventData& e) {
    Record().downs.push_back(e.position);
}
void Probe::OnApplicationPause(bool paused) {
    Record().pauses.push_back(paused);
}
void Probe::OnApplicationQuit() {
    ++Record().quits;
    eng::Prefs::SetInt("QuitFrame", static_cast<int>(eng::Time::frameCount()));
}

void RegisterBoxScene(eng::World& world, const capy::GameConfig& options) {
    // Stored when the registrar runs, outside the scene lambda, which therefore needs no capture.
    Record().levelSeen = options.level;
    world.RegisterScene(0, "Start", [](eng::World& w) {
        eng::GameObject* cam = w.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
        cam->AddComponent<eng::Camera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
        eng::GameObject* box = w.CreateObject("Box");
        auto* r = box->AddComponent<eng::BoxRenderer>();
        r->size = glm::vec3(4.0f);
        r->topColor = r->sideColor = {1.0f, 0.0f, 0.0f, 1.0f};
        box->AddComponent<eng::BoxCollider>()->SetSize(glm::vec3(4.0f));
        box->AddComponent<Probe>();
    });
}

AppTest::AppTest() {
    Record() = ProbeRecord{};
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
}

AppTest::~AppTest() {
    if (!dir_.empty()) {
        // With an error_code a failed removal is not thrown out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string AppTest::TempPath(const std::string& name) {
    if (dir_.empty()) {
        static std::atomic<int> counter{0};
        // Process id and counter keep folders apart between test processes and between fixtures of
        // one process, e.g. capy-app-4711-0.
        dir_ = (std::filesystem::temp_directory_path() /
                ("capy-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                   .string();
        std::filesystem::create_directories(dir_);
    }
    return dir_ + "/" + name;
}

std::string CapyclubPath() {
    std::error_code ec;
    // Taken from the running test's own path, so the working directory does not matter.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "capyclub").string();
}

}  // namespace apptest
