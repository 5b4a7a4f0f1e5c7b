/*
 * Receives text messages from the Android side, queues them as parsed JSON and hands them to store
 * components later. ReceiveMessage only fills the queue; Update empties it, so store callbacks run
 * in the frame update and not inside the receiving call. Dispatch picks the store by the message
 * number.
 */
#include "publishing/common_sdk_helper.h"

#include "engine/core/log.h"
#include "engine/platform/platform_bridge.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace ORN {
namespace {
constexpr const char* kTag = "[CommonSDKHelper]";
}

bool CommonSDKHelper::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method != kMethodName) return false;
    OnMessageFromPlatform2Velo(text);
    return true;
}

void CommonSDKHelper::OnMessageFromPlatform2Velo(const std::string& text) {
    // The size is counted in bytes and checked before parsing, so an oversized text is never
    // parsed or queued.
    if (text.size() > eng::PlatformInbox::kMaxTextBytes) {
        eng::Log::Warning(std::string(kTag) + " 安卓消息过长（" + std::to_string(text.size()) +
                          " 字节），已丢弃");
        return;
    }
    auto message = eng::json::ParseObject(text, kTag);
    if (!message) return;  // logged by the parser
    msgQueue.push_back(std::move(*message));
}

void CommonSDKHelper::Update() {
    // Only what was queued before the pump began: a callback that answers itself at once cannot keep
    // the pump in this frame for ever.
    for (size_t n = msgQueue.size(); n > 0 && !msgQueue.empty(); --n) {
        // The message leaves the queue before its handler runs, so the handler may queue more.
        // With two waiting and one added meanwhile, two are handled now and the third in the next
        // update.
        eng::json::Json message = std::move(msgQueue.front());
        msgQueue.pop_front();
        Dispatch(message);
    }
}

bool CommonSDKHelper::Dispatch(const eng::json::Json& message) {
    int id = 0;
    const auto it = message.find("iMsgId");
    if (it == message.end() || !eng::json::ReadValue(*it, id)) {
        eng::Log::Warning(std::string(kTag) + " 安卓消息没有整数 iMsgId，已丢弃");
        return false;
    }
    const StoreProtocol::Store* owner = StoreProtocol::ForMessage(id);
    if (!owner) return false;  // not a store's number
    // Stores number their messages from their own base, and handlers see only the difference: with
    // base 200, message 203 becomes event 3.
    const int event = id - owner->base;
    StoreSDKComponent* store = StoreSDKComponent::OfChannel(owner->channel);
    if (!store) {
        eng::Log::Warning(std::string(kTag) + " 消息 " + std::to_string(id) +
                          " 所属的商店组件不存在，已丢弃");
        return false;
    }
    store->HandlerCallBack(event, message);
    return true;
}

}  // namespace ORN
