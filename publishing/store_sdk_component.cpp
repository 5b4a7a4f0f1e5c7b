/*
 * Carries a game request to a store's Android side and brings the numeric answer back to the
 * caller's callback. Request parks the callback in the slot that the store's table row gives the
 * event, then Send adds the store's base to the event number and hands it to the common SDK
 * component. HandlerCallBack later finds the same slot through SlotFor and runs it. A slot holds
 * one callback, so events that share a slot also share the latest callback.
 */
#include "publishing/store_sdk_component.h"

#include "engine/core/log.h"
#include "publishing/common_sdk_component.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace ORN {

// An event missing from the table is treated as Slot::None, so both cases give null. A new Slot
// value needs its own case here, or its events count as having no answer.
ResultCallback* StoreSDKComponent::SlotFor(int event) {
    const StoreProtocol::Event* e = StoreProtocol::Find(store_, event);
    switch (e ? e->answers : StoreProtocol::Slot::None) {
        case StoreProtocol::Slot::ADInit:
            return &ADInitCallback;
        case StoreProtocol::Slot::GameCenter:
            return &GameCenterCallback;
        case StoreProtocol::Slot::ADVideo:
            return &ADVideoCallback;
        case StoreProtocol::Slot::ADInsterVideo:
            return &ADInsterVideoCallback;
        case StoreProtocol::Slot::Login:
            return &HWLoginCallback;
        case StoreProtocol::Slot::None:
            break;
    }
    return nullptr;
}

void StoreSDKComponent::HandlerCallBack(int event, const eng::json::Json& message) {
    ResultCallback* slot = SlotFor(event);
    if (!slot) {
        eng::Log::Error(std::string("PlatformMessage.PLATFORM_") + platformName() +
                        " No EventId:" + std::to_string(event));
        return;
    }
    int code = 0;
    // A message that is not an object takes end() here, so the test below covers it along with a
    // missing or unreadable field.
    const auto it = message.is_object() ? message.find("iPararm1") : message.end();
    if (it == message.end() || !eng::json::ReadValue(*it, code)) {
        eng::Log::Warning(std::string("[") + platformName() + "] 消息 " +
                          std::to_string(GetMessageId(event)) + " 没有整数 iPararm1，已丢弃");
        return;
    }
    Run(*slot, code);
}

void StoreSDKComponent::Common(int event) {
    eng::Log::Info(std::string(store_.commonLog) + std::to_string(event));
    Send(event, std::nullopt);
}

void StoreSDKComponent::Request(int event, const std::optional<std::string>& param, ResultCallback callback) {
    const StoreProtocol::Event* e = StoreProtocol::Find(store_, event);
    ResultCallback* slot = SlotFor(event);
    // Checked before anything is stored, so a refused request leaves the slots as they were and
    // its callback is not kept.
    if (!e || !slot) {
        eng::Log::Error(std::string("[") + platformName() + "] event " + std::to_string(event) +
                        " has no answer slot; not sent");
        return;
    }
    eng::Log::Info(std::string(e->logText) + param.value_or(std::string()));
    *slot = std::move(callback);
    // The slot is filled before this call, so an early answer meets the new callback and not the
    // previous one.
    Send(event, param);
}

void StoreSDKComponent::Run(const ResultCallback& slot, int code) {
    if (!slot) return;
    // Assigning to a std::function destroys its old target; without the copy, a Request made
    // inside the callback could destroy the code that is still running.
    ResultCallback running = slot;
    running(code);
}

StoreSDKComponent* StoreSDKComponent::OfChannel(int channel) {
    switch (channel) {
        case StoreProtocol::kOppo.channel:
            return GameEntry::OPPOSDK.get();
        case StoreProtocol::kVivo.channel:
            return GameEntry::VIVOSDK.get();
        case StoreProtocol::kHuawei.channel:
            return GameEntry::HUAWEISDK.get();
        case StoreProtocol::kOhayoo.channel:
            return GameEntry::OhayooSDK.get();
        case StoreProtocol::kXiaoMi.channel:
            return GameEntry::XiaoMiSDK.get();
        default:
            return nullptr;
    }
}

void StoreSDKComponent::Send(int event, const std::optional<std::string>& param) {
    CommonSDKComponent* common = GameEntry::CommonSDK.get();
    if (!common) {
        eng::Log::Warning(std::string("[") + platformName() + "] 没有 CommonSDK，消息 " +
                          std::to_string(GetMessageId(event)) + " 未发送");
        return;
    }
    common->SendVeloMessageToPlatform(GetMessageId(event), param);
}

}  // namespace ORN
