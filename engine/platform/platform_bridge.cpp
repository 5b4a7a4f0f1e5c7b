/*
 * Carries answers from any thread to a named scene object on the main thread. Deliver checks the
 * size, then posts a task to the world, and that task calls DeliverNow, which finds the object and
 * offers the text to its receivers. The inbox's mutex guards the world pointer and the counter,
 * and the bridge closes the inbox before it lets go of the activity.
 */
#include "engine/platform/platform_bridge.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/android_activity.h"
#include "engine/platform/message_receiver.h"

namespace eng {

// ---------------------------------------------------------------- PlatformInbox

void PlatformInbox::Deliver(std::string object, std::string method, std::string text) {
    if (text.size() > kMaxTextBytes) {
        Log::Warning("[Platform] answer of " + std::to_string(text.size()) + " bytes for " + object + "." +
                     method + " is over " + std::to_string(kMaxTextBytes) + " bytes; dropped");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!world_) return;  // the world is gone; nobody is listening
    // Counts answers queued, including those DeliverNow later drops for want of an object or
    // method.
    ++delivered_;
    World* w = world_;
    // Posting happens under the lock, so Close() cannot return between the null test and the post.
    // The task owns its strings, as the caller's are gone when it runs.
    w->PostToMainThread([w, object = std::move(object), method = std::move(method), text = std::move(text)] {
        PlatformBridge::DeliverNow(*w, object, method, text);
    });
}

size_t PlatformInbox::delivered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
}

void PlatformInbox::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    world_ = nullptr;
}

// ---------------------------------------------------------------- PlatformBridge

PlatformBridge::PlatformBridge(World& world) : inbox_(std::make_shared<PlatformInbox>(world)) {}

PlatformBridge::~PlatformBridge() {
    // Close first: a thread delivering right now either finished its post or sees the closed inbox.
    inbox_->Close();
    activity_.reset();
}

PlatformBridge& PlatformBridge::Of(World& world) {
    if (auto* b = world.GetSystem<PlatformBridge>()) return *b;
    return world.AddSystem<PlatformBridge>(world);
}

// Unlike Of(), this only looks and adds no bridge to the world.
std::shared_ptr<AndroidActivity> PlatformBridge::CurrentActivity(World& world) {
    auto* b = world.GetSystem<PlatformBridge>();
    return b ? b->activity() : nullptr;
}

void PlatformBridge::EndFrame() {
    if (activity_) activity_->OnFrameEnd();
}

bool PlatformBridge::DeliverNow(World& world, const std::string& object, const std::string& method,
                                const std::string& text) {
    GameObject* target = world.FindObject(object);
    if (!target) {
        Log::Warning("[Platform] no active object \"" + object + "\" for " + method + "; answer dropped");
        return false;
    }
    // By index: a receiver may add components while it runs.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (!c->IsAlive()) continue;
        // The first receiver that knows the method ends the search; later ones do not see the
        // text. Those returning false are passed over.
        if (auto* r = dynamic_cast<MessageReceiver*>(c); r && r->ReceiveMessage(method, text)) return true;
    }
    Log::Warning("[Platform] object \"" + object + "\" has no method " + method + "; answer dropped");
    return false;
}

}  // namespace eng
