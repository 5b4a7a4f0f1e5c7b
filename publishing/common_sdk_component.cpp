/*
 * Connects the game with the Android activity: Init prepares the receiver for answers first and
 * then takes the activity that the other two methods use.
 */
#include "publishing/common_sdk_component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "publishing/common_sdk_helper.h"

namespace ORN {

void CommonSDKComponent::Init() {
    // With a receiver already set, a repeated Init makes no second object of that name and leaves
    // m_CommonSDKHelper as it was.
    if (!m_PlatformObject) {
        eng::GameObject* receiver = world().CreateObject(kReceiverName);
        world().DontDestroyOnLoad(receiver);
        m_CommonSDKHelper = receiver->AddComponent<CommonSDKHelper>();
        m_PlatformObject = receiver;
    }
    // Taken again on each Init, even when the receiver is kept.
    m_GameHelperJavaClass = eng::PlatformBridge::CurrentActivity(world());
    eng::Log::Info("Platform Init com.vorda.minigame.MessageMaster");
}

void CommonSDKComponent::SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) {
    if (!m_GameHelperJavaClass) return;
    eng::Log::Info("SendVeloMessageToPlatform " + std::to_string(msgId));
    m_GameHelperJavaClass->SendVeloMessageToPlatform(msgId, param);
}

std::string CommonSDKComponent::GetPlatformInfo() {
    if (!m_GameHelperJavaClass) {
        eng::Log::Info("不存在安卓对象");
        return {};
    }
    return m_GameHelperJavaClass->getInfo();
}

}  // namespace ORN
