/*
 * Fetches an ad level over HTTP at initialisation and answers the questions about what may be
 * shown from it. OnInit stores the package and channel, RequestUrl builds the address from them,
 * and the coroutine MyHttpGet writes the parsed level back through GGType. The CanShow methods
 * compare the level of the moment with a threshold, so the same question can get another answer
 * once the reply is in.
 */
#include "publishing/remote_ad_limits.h"

#include "engine/core/log.h"
#include "engine/core/log_excerpt.h"
#include "engine/core/world.h"
#include "engine/net/http_request.h"
#include "publishing/ad_limit_answer.h"

namespace ORN::ADFrame {
namespace {
constexpr const char* kBlockBanner = "ORN_AD_Frame Block + Banner ";
constexpr const char* kBlockNative = "ORN_AD_Frame Block + OtherNative ";
constexpr const char* kBlockTreasure = "ORN_AD_Frame Block +  Treasure ";
}  // namespace

void RemoteADLimit::OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                           std::shared_ptr<const SelectedDatesScriptObject> selectedDates) {
    // adParam is passed as a copy because the next line still reads it; selectedDates has its last
    // use here and is moved.
    ADLimit::OnInit(adParam, std::move(selectedDates));
    if (const AdParam* first = adParam ? adParam->GetAdParam(0) : nullptr) {
        Pkg() = first->VRM_PKG;
        Channel() = first->Changle;
    }
    // The address is built at this point, so the parameters must be stored first. Without a first
    // AdParam the request still goes out, with the values already held.
    StartCoroutine(MyHttpGet(RequestUrl()));
}

eng::Routine RemoteADLimit::MyHttpGet(std::string url) {
    auto request = eng::HttpRequest::Get(std::move(url));
    request->timeout = serviceTimeout();
    request->maxBytes = kMaxAnswerBytes;
    request->SendWebRequest(world());
    co_await request->Wait();
    if (request->result() != eng::HttpResult::Success) {
        eng::Log::Error("请求错误: " + request->error());
        request->Dispose();
        co_return;
    }
    // `text` may refer to storage inside the request, so Dispose waits until logging and parsing
    // are done.
    const std::string& text = request->text();
    eng::Log::Info("请求返回: " + eng::LogExcerpt(text));
    const AdLimitAnswer answer = ParseAdLimitAnswer(text);
    // GG and GD are taken independently: an answer with only GG changes the level and leaves the
    // old GD.
    if (answer.GG) {
        GGType() = *answer.GG;
        eng::Log::Info("getGGType: " + std::to_string(*answer.GG));
    }
    if (answer.GD) {
        GDValue() = *answer.GD;
        eng::Log::Info("GD: " + std::to_string(*answer.GD));
    }
    request->Dispose();
}

bool RemoteADLimit::Allow(bool allowed, const char* blockText) {
    // For example, QvADLimit at its start level 1 refuses a banner, since 1 > 1 is false, and logs
    // "ORN_AD_Frame Block + Banner 1".
    if (!allowed) eng::Log::Info(blockText + std::to_string(GGType()));
    return allowed;
}

std::string RemoteADLimit::AdParamUrl(const std::string& pkg, const std::string& channel) {
    return JoinUrl(adParamServer(), "/api/index/params") + "?pkm=" + pkg + "&canshu=" + channel +
           "&url=new&yys=yd";
}

bool QvADLimit::CanShowBanner() {
    return Allow(getGGType() > 1, kBlockBanner);
}
bool QvADLimit::CanShowOtherNative() {
    return Allow(getGGType() > 1, kBlockNative);
}
// Level 2 allows banners and natives but not the treasure, which needs 3.
bool QvADLimit::CanShowTreasure() {
    return Allow(getGGType() > 2, kBlockTreasure);
}

bool RnAdLimit::CanShowBanner() {
    return Allow(getGGType() > 0, kBlockBanner);
}
bool RnAdLimit::CanShowOtherNative() {
    return Allow(getGGType() > 0, kBlockNative);
}
bool RnAdLimit::CanShowTreasure() {
    return Allow(getGGType() > 0, kBlockTreasure);
}
std::string RnAdLimit::RequestUrl() {
    return JoinUrl(switchServer(), "/tools/QvSwitch") + "?VRM_PKG=" + VRM_PKG() + "&Changle=" + Changle();
}

bool TbAdLimit::CanShowBanner() {
    return Allow(getGGType() > 1, kBlockBanner);
}
bool TbAdLimit::CanShowOtherNative() {
    return Allow(getGGType() > 1, kBlockNative);
}
// The other way round from QvADLimit: level 1 allows the treasure alone, and banners and natives
// need 2.
bool TbAdLimit::CanShowTreasure() {
    return Allow(getGGType() > 0, kBlockTreasure);
}

}  // namespace ORN::ADFrame
