#pragma once
// PlatformBridge: the world's link to the Android side. It holds the current activity (none on a
// desktop build without the simulator, and in tests that set none) and the inbox through which the
// Android side delivers answers from any thread.
//
//   auto& bridge = eng::PlatformBridge::Of(world);
//   bridge.SetActivity(std::make_shared<eng::StoreSimulator>(config, bridge.inbox()));
//   bridge.activity()->SendVeloMessageToPlatform(305, std::nullopt);
//
// An answer posted to the inbox runs at step 6 of the next frame on the main thread: the first active
// scene object with the given name gets it through its MessageReceiver components. Answers posted
// after the world is gone are dropped.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/engine_system.h"

namespace eng {

class AndroidActivity;
class World;

// Thread-safe mailbox of one world; it outlives the world when a thread still holds it.
class PlatformInbox {
  public:
    explicit PlatformInbox(World& world) : world_(&world) {}

    // Longest answer text taken; longer ones are dropped with one log line. Answers are small JSON
    // objects, so this only stops a runaway peer.
    static constexpr size_t kMaxTextBytes = 64 * 1024;

    // Queues `text` for method `method` of the scene object named `object`. Any thread.
    void Deliver(std::string object, std::string method, std::string text);
    // Answers taken so far (queued for the main thread).
    size_t delivered() const;
    // Stops delivery; called when the world goes.
    void Close();

  private:
    mutable std::mutex mutex_;
    World* world_;
    size_t delivered_ = 0;
};

class PlatformBridge : public EngineSystem {
  public:
    explicit PlatformBridge(World& world);
    ~PlatformBridge() override;

    // The world's bridge, added on first use.
    static PlatformBridge& Of(World& world);
    // The current activity of `world`, or null when it has none (no bridge counts as none).
    static std::shared_ptr<AndroidActivity> CurrentActivity(World& world);

    std::shared_ptr<AndroidActivity> activity() const { return activity_; }
    // Makes `activity` the current one (null: none).
    void SetActivity(std::shared_ptr<AndroidActivity> activity) { activity_ = std::move(activity); }
    // The inbox answers are delivered to; hand it to the activity implementation.
    const std::shared_ptr<PlatformInbox>& inbox() const { return inbox_; }

    void EndFrame() override;

    // Main thread: hands `text` to method `method` of the first active object named `object`.
    // An unknown object or method drops the answer with one warning. Answers whether it was taken.
    static bool DeliverNow(World& world, const std::string& object, const std::string& method,
                           const std::string& text);

  private:
    std::shared_ptr<AndroidActivity> activity_;
    std::shared_ptr<PlatformInbox> inbox_;
};

}  // namespace eng
