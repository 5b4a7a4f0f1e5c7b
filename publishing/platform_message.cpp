/*
 * Keeps the platform values in one block of the world's context and fills them from two JSON
 * texts. ReadPlatformInfo sets the channel and display texts; ReadRemoteSwitch then uses that
 * channel to pick which member of the switch file counts, so it must run second. Bad input is
 * logged and falls back to kept values, channel 0 or a closed switch.
 */
#include "publishing/platform_message.h"

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/resources/json_util.h"

namespace ORN {

PlatformMessage::Globals& PlatformMessage::G() {
    return eng::World::Current().context().Get<Globals>();
}
namespace {

constexpr const char* kTag = "[PlatformMessage]";

// Reads the text member `name` into `out`, cut to the longest text kept.
void ReadInfoText(const eng::json::Json& info, const char* name, std::string& out) {
    std::string value;
    // On a failed read `out` keeps its earlier text.
    if (!eng::json::Read(info, name, value, kTag)) return;
    if (value.size() > PlatformMessage::kMaxInfoTextBytes) {
        eng::Log::Warning(std::string(kTag) + " " + name + " 有 " + std::to_string(value.size()) +
                          " 字节，只保留前 " + std::to_string(PlatformMessage::kMaxInfoTextBytes) + " 字节");
        // The result can be shorter than the limit: with three-byte characters, 256 bytes cut to
        // 255, which is 85 whole characters.
        value.assign(eng::Utf8Prefix(value, PlatformMessage::kMaxInfoTextBytes));
    }
    out = std::move(value);
}

}  // namespace

std::string PlatformMessage::url() {
    // Returning here also keeps back() below from being called on an empty string.
    if (fileServer().empty()) return kSwitchFilePath;
    return fileServer() + (fileServer().back() == '/' ? "" : "/") + kSwitchFilePath;
}

bool PlatformMessage::ReadPlatformInfo(std::string_view text) {
    eng::json::ParseResult parsed = eng::json::TryParse(text);
    if (!parsed.value || !parsed.value->is_object()) {
        // Nothing is taken from a text that cannot be read: no store, no server type, no names.
        eng::Log::Error(std::string(kTag) + " 平台信息读不出（" + std::to_string(text.size()) + " 字节，" +
                        (parsed.value ? std::string("不是 JSON 对象") : parsed.error) +
                        "），按无商店（渠道 0）的版本启动");
        return false;
    }
    const eng::json::Json& info = *parsed.value;
    ReadInfoText(info, "mServertype", mServertype());
    // Starts from the current channel, so a failed read leaves it unchanged.
    int channel = mChannel();
    if (eng::json::Read(info, "mChannel", channel, kTag)) {
        // For example 6 or -1 is logged and stored as 0, while 5 passes.
        if (channel < PLATFORM_EDITOR || channel > PLATFORM_XiaoMi) {
            eng::Log::Warning(std::string(kTag) + " 未知渠道 mChannel " + std::to_string(channel) +
                              "，按 0（无商店）处理");
            channel = PLATFORM_EDITOR;
        }
        mChannel() = channel;
    }
    ReadInfoText(info, "mCompany", mCompany());
    ReadInfoText(info, "mQQ", mQQ());
    return true;
}

const char* PlatformMessage::SwitchMember(int channel) {
    if (channel == PLATFORM_OPPO) return "oppo";
    if (channel == PLATFORM_VIVO) return "vivo";
    return "hw";
}

void PlatformMessage::ReadRemoteSwitch(std::string_view text) {
    // Cleared before parsing, so a switch left on by an earlier read does not survive a bad file.
    mNetSwitch() = false;
    auto file = eng::json::ParseObject(text, kTag);
    if (!file) return;
    const char* member = SwitchMember(mChannel());
    bool on = false;
    // A member of the wrong type ends in neither branch's assignment; the warning below is for an
    // absent member only.
    if (eng::json::Read(*file, member, on, kTag))
        mNetSwitch() = on;
    else if (!file->contains(member))
        eng::Log::Warning(std::string(kTag) + " 远程开关文件缺少 \"" + member + "\"，开关保持关闭");
}

void PlatformMessage::Reset() {
    eng::World::Current().context().Reset<Globals>();
}

}  // namespace ORN
