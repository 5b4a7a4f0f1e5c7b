#include "publishing/store_sdk_component.h"

#include "engine/core/log.h"
#include "publishing/common_sdk_component.h"
#include "publishing/game_entry.h"

namespace ORN {

ResultCallback* StoreSDKComponent::SlotFor(int event) {
    switch (event) {
        case 1:
            return &ADInitCallback;
        case 2:
            return &GameCenterCallback;
        case 5:
            return &ADVideoCallback;
        default:
            return nullptr;
    }
}

void StoreSDKComponent::HandlerCallBack(int event, const eng::json::Json& message) {
    ResultCallback* slot = SlotFor(event);
    if (!slot) {
        eng::Log::Error(std::string("PlatformMessage.PLATFORM_") + platformName_ +
                        " No EventId:" + std::to_string(event));
        return;
    }
    int code = 0;
    const auto it = message.is_object() ? message.find("iPararm1") : message.end();
    if (it == message.end() || !eng::json::ReadValue(*it, code)) {
        eng::Log::Warning(std::string("[") + platformName_ + "] 消息 " + std::to_string(GetMessageId(event)) +
                          " 没有整数 iPararm1，已丢弃");
        return;
    }
    Run(*slot, code);
}

void StoreSDKComponent::Common(const char* logText, int event) {
    eng::Log::Info(logText + std::to_string(event));
    Send(event, std::nullopt);
}

void StoreSDKComponent::Request(const char* logText, int event, const std::optional<std::string>& param,
                                ResultCallback& slot, ResultCallback callback) {
    eng::Log::Info(logText + param.value_or(std::string()));
    slot = std::move(callback);
    Send(event, param);
}

void StoreSDKComponent::Run(const ResultCallback& slot, int code) {
    if (!slot) return;
    ResultCallback running = slot;
    running(code);
}

void StoreSDKComponent::Send(int event, const std::optional<std::string>& param) {
    CommonSDKComponent* common = GameEntry::CommonSDK().get();
    if (!common) {
        eng::Log::Warning(std::string("[") + platformName_ + "] 没有 CommonSDK，消息 " +
                          std::to_string(GetMessageId(event)) + " 未发送");
        return;
    }
    common->SendVeloMessageToPlatform(GetMessageId(event), param);
}

}  // namespace ORN
