/*
 * Keeps the platform values as static state filled from two JSON texts. The platform information
 * must be read before the remote switch, because the channel it stores selects which switch member
 * is used.
 */
#include "publishing/platform_message.h"

#include "engine/core/log.h"
#include "engine/resources/json_util.h"

namespace ORN {
namespace {
constexpr const char* kTag = "[PlatformMessage]";
}

std::string PlatformMessage::url() {
    // Also keeps back() below from being called on an empty string, which is undefined.
    if (fileServer.empty()) return kSwitchFilePath;
    // Adds a slash only when needed: "host" and "host/" both give "host/VeloAD/tkvmrqpz.txt".
    return fileServer + (fileServer.back() == '/' ? "" : "/") + kSwitchFilePath;
}

bool PlatformMessage::ReadPlatformInfo(std::string_view text) {
    auto info = eng::json::ParseObject(text, kTag);
    if (!info) return false;
    eng::json::Read(*info, "mServertype", mServertype, kTag);
    // Read into a local so an out-of-range number never reaches mChannel; 7, for instance, is
    // logged and stored as 0.
    int channel = mChannel;
    if (eng::json::Read(*info, "mChannel", channel, kTag)) {
        if (channel < PLATFORM_EDITOR || channel > PLATFORM_XiaoMi) {
            eng::Log::Warning(std::string(kTag) + " 未知渠道 mChannel " + std::to_string(channel) +
                              "，按 0（无商店）处理");
            channel = PLATFORM_EDITOR;
        }
        mChannel = channel;
    }
    eng::json::Read(*info, "mCompany", mCompany, kTag);
    eng::json::Read(*info, "mQQ", mQQ, kTag);
    return true;
}

const char* PlatformMessage::SwitchMember(int channel) {
    if (channel == PLATFORM_OPPO) return "oppo";
    if (channel == PLATFORM_VIVO) return "vivo";
    // Channels 0, 3, 4 and 5 all end up here, as does any unknown number.
    return "hw";
}

void PlatformMessage::ReadRemoteSwitch(std::string_view text) {
    // Cleared first, so a failed parse cannot leave an earlier fetch's value in force.
    mNetSwitch = false;
    auto file = eng::json::ParseObject(text, kTag);
    if (!file) return;
    const char* member = SwitchMember(mChannel);
    bool on = false;
    if (eng::json::Read(*file, member, on, kTag))
        mNetSwitch = on;
    else if (!file->contains(member))
        eng::Log::Warning(std::string(kTag) + " 远程开关文件缺少 \"" + member + "\"，开关保持关闭");
}

void PlatformMessage::Reset() {
    fileServer.clear();
    switchTimeout = 10.0f;
    mChannel = PLATFORM_EDITOR;
    mServertype.clear();
    mCompany.clear();
    mQQ.clear();
    mNetSwitch = false;
}

}  // namespace ORN
