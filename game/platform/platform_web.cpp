// The web platform (a page in a browser, WebAssembly), the game's half: see game/platform/platform.h.
// The store simulator answers the store's messages, with a JavaScript hook (Module.capyStore) where a
// host's mini-game SDK would answer them.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/android_activity.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/platform/desktop/simulated_store.h"
#include "game/platform/platform.h"
#include "publishing/desktop/store_simulator.h"

namespace capy::platform {
namespace {

// The inbox the page's store hook answers into: the current world's.
std::weak_ptr<eng::PlatformInbox>& HookInbox() {
    static std::weak_ptr<eng::PlatformInbox> inbox;
    return inbox;
}

// The store side of a page: a host's mini-game SDK, reached through Module.capyStore, answers what
// it takes (onMessage answers true); the store simulator answers the rest.
class PageStoreSide : public eng::AndroidActivity {
  public:
    explicit PageStoreSide(std::shared_ptr<eng::StoreSimulator> simulator)
        : simulator_(std::move(simulator)) {}

    void SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) override {
        // The page's script (capy_pre.js) asks the hook and answers whether it took the message.
        const int taken = EM_ASM_INT({ return Module.capyStoreMessage($0, $1 ? UTF8ToString($2) : null); },
                                     msgId, param.has_value() ? 1 : 0, param ? param->c_str() : "");
        if (!taken) simulator_->SendVeloMessageToPlatform(msgId, param);
    }

    std::string getInfo() override {
        // The hook's text in memory of ours (wasm32: a pointer fits the int), or 0 for none.
        auto* info =
            reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({ return Module.capyStoreInfo(); })));
        if (!info) return simulator_->getInfo();
        std::string text(info);
        free(info);
        return text;
    }

    void OnFrameEnd() override { simulator_->OnFrameEnd(); }

  private:
    std::shared_ptr<eng::StoreSimulator> simulator_;
};

}  // namespace

void BindAndroidSide(eng::World& world, const StoreSide& side) {
    eng::PlatformBridge& bridge = eng::PlatformBridge::Of(world);
    HookInbox() = bridge.inbox();
    bridge.SetActivity(std::make_shared<PageStoreSide>(StartSimulatedStore(world, side)));
}

void InstallFallbackAdAdapter() {
    DesktopVideoSDK::InstallIfNoneSet();
}

}  // namespace capy::platform

// The page's store hook answers a message here (Module.capyStoreAnswer(text)): the text goes to the
// game as an answer of the store would.
extern "C" EMSCRIPTEN_KEEPALIVE void capy_store_answer(const char* text) {
    auto inbox = capy::platform::HookInbox().lock();
    if (!inbox || !text) {
        eng::Log::Warning("[Platform] a store answer from the page arrived with no game to take it");
        return;
    }
    inbox->Deliver(eng::StoreSimulator::kReceiverObject, eng::StoreSimulator::kReceiverMethod, text);
}
