#pragma once
// A world with the publishing root "GameEntry" and its children, the store simulator as the Android
// side (or none), and helpers to answer as the Android side does.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/platform_bridge.h"
#include "publishing/common_sdk_component.h"
#include "publishing/common_sdk_helper.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/scene_component.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"
#include "tests/support/test_world.h"

namespace bridgetest {

class BridgeTest : public capytest::TestWorld {
  protected:
    BridgeTest() { ORN::PlatformMessage::Reset(); }
    ~BridgeTest() override { ORN::PlatformMessage::Reset(); }

    // The store simulator of `channel` as the current activity (before BuildEntry, as at start-up).
    std::shared_ptr<eng::StoreSimulator> InstallStore(int channel, eng::StoreScript script = {}) {
        auto& bridge = eng::PlatformBridge::Of(world());
        auto sim = std::make_shared<eng::StoreSimulator>(channel, std::move(script), bridge.inbox());
        bridge.SetActivity(sim);
        return sim;
    }

    // The GameEntry tree, less the children named in `skip`; `more` adds children of its own in the
    // same build, so the entry finds them at its creation.
    eng::GameObject* BuildEntry(std::initializer_list<std::string_view> skip = {},
                                const std::function<void(eng::GameObject*)>& more = {}) {
        eng::BuildScope scope(world());
        eng::GameObject* root = world().CreateObject("GameEntry");
        world().DontDestroyOnLoad(root);
        root->AddComponent<ORN::GameEntry>();
        const auto add = [&]<class T>(const char* name) {
            for (std::string_view s : skip)
                if (s == name) return;
            world().CreateObject(name, root)->AddComponent<T>();
        };
        add.operator()<ORN::CommonSDKComponent>("CommonSDK");
        add.operator()<ORN::VIVOSDKComponent>("VIVOSDK");
        add.operator()<ORN::OPPOSDKComponent>("OPPOSDK");
        add.operator()<ORN::HUAWEISDKComponent>("HUAWEISDK");
        add.operator()<ORN::OhayooSDKComponent>("OhayooSDK");
        add.operator()<ORN::XiaoMiSDKComponent>("XiaoMiSDK");
        add.operator()<ORN::SceneComponent>("SceneMgr");
        if (more) more(root);
        entry = root->GetComponent<ORN::GameEntry>();
        return root;
    }

    // Runs frames until the start-up's remote switch fetch is over (real time passes only so the
    // HTTP worker can finish), then forgets the log lines so far unless `keepLog`.
    void Settle(bool keepLog = false, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        Tick();
        while (entry && entry->remoteSwitchPending() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Tick();
        }
        if (!keepLog) log.Clear();
    }

    // An answer of the Android side: queued in the inbox, delivered at step 6 of the next frame.
    void Answer(std::string text) {
        eng::PlatformBridge::Of(world()).inbox()->Deliver(ORN::CommonSDKComponent::kReceiverName,
                                                          ORN::CommonSDKHelper::kMethodName, std::move(text));
    }

    ORN::CommonSDKHelper* helper() {
        auto* common = ORN::GameEntry::CommonSDK.get();
        return common ? common->m_CommonSDKHelper.get() : nullptr;
    }

    ORN::GameEntry* entry = nullptr;
};

}  // namespace bridgetest
