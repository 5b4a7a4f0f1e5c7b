/*
 * Decides whether adverts must be withheld by date, working time, place or special day. OnInit
 * copies the configuration into one block held by the current world, and the static checks compare
 * that block with the engine clock. The place check needs a network answer first:
 * CheckLimitLocalition starts a coroutine, which sets the flags that IsLimitLocation reads later.
 * OnInit has to come before the lookup, because the answer is searched with the list configured
 * when it arrives.
 */
#include "publishing/ad_limit.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_request.h"

namespace ORN::ADFrame {
namespace {

// 719162 days lie between 1 January of year 1 and 1 January 1970, so subtracting this moves the
// tick origin to the Unix epoch.
constexpr int64_t kTicksTo1970 = 719162LL * eng::DateTime::kTicksPerDay;

eng::DateTime Now() {
    return eng::Clock::Current().Now();
}

// The configured moment, or the moment it is read when the configuration holds no date.
eng::DateTime DateOrNow(const SerializableDateTime& d, const char* name) {
    // Falling back to the present lifts the date limit because the checks compare with a strict
    // ">": a limit equal to now has already passed.
    if (auto t = d.ToDateTime()) return *t;
    eng::Log::Warning(std::string("[ADLimit] ") + name + " 不是有效日期，不按日期屏蔽");
    return Now();
}

}  // namespace

// The long list is no superset of the others: 东莞市, 深圳市 and 广州市 are missing and match there through
// 广东省, which needs an answer that names the province.
const std::map<ADLocalEnum, std::vector<std::string>> ADLimit::limitLocationDict{
    {ADLocalEnum::少量地区屏蔽, {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市"}},
    {ADLocalEnum::少量地区屏蔽加部分屏蔽,
     {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市", "长沙市", "武汉市", "杭州市", "南京市"}},
    {ADLocalEnum::大量地区屏蔽,
     {"襄阳市", "石家庄", "太原市", "沈阳市", "长春市", "哈尔滨市", "南京市", "杭州市", "合肥市", "福州市",
      "南昌市", "济南市", "郑州市", "长沙市", "武汉市", "海口市",   "成都市", "贵阳市", "昆明市", "西安市",
      "兰州市", "西宁市", "北京市", "天津市", "上海市", "重庆市",   "大连市", "厦门市", "青岛市", "广东省"}},
};

void ADLimit::OnInit(std::shared_ptr<const AdParamScriptObject> adParam,
                     std::shared_ptr<const SelectedDatesScriptObject> selectedDates) {
    selectedDatesSO() = std::move(selectedDates);
    // A null configuration leaves the earlier switches and dates in force, while the special dates
    // above are replaced even by null.
    if (adParam) GetParamData(*adParam);
}

void ADLimit::GetParamData(const AdParamScriptObject& so) {
    BlackWhiteOpen() = so.BlackWhiteOpen;
    HasTreasure() = so.HasTreasure;
    LimitLocationOpen() = so.LimitLocationOpen;
    LimitWorkingTimeOpen() = so.LimitWorkingTimeOpen;
    limitTime() = DateOrNow(so.limitTime, "limitTime");
    limitTime_treasure() = DateOrNow(so.limitTime_treasure, "limitTime_treasure");
    limit_start() = so.limitStrategy.start;
    limit_end() = so.limitStrategy.end;
    limitLocaltionType() = so.LimitLocationType;
    if (const AdParam* first = so.GetAdParam(0)) platform() = first->platform;
}

int64_t ADLimit::ToUnixEpochDate(const eng::DateTime& t) {
    // Division truncates toward zero, hence the separate negative branch: one tick before 1970
    // gives -1, not 0.
    const int64_t ticks = t.utcTicks() - kTicksTo1970;
    // Whole seconds, rounded down also before 1970.
    return ticks >= 0 ? ticks / eng::DateTime::kTicksPerSecond
                      : -((-ticks + eng::DateTime::kTicksPerSecond - 1) / eng::DateTime::kTicksPerSecond);
}

bool ADLimit::IsLimitTime() {
    if (ToUnixEpochDate(limitTime()) > ToUnixEpochDate(Now())) {
        eng::Log::Info("ORN_AD_Frame - NormalDate");
        return true;
    }
    return false;
}

bool ADLimit::IsLimitOver_treasure() {
    if (ToUnixEpochDate(limitTime_treasure()) > ToUnixEpochDate(Now())) {
        eng::Log::Info("ORN_AD_Frame - NormalDate");
        return true;
    }
    return false;
}

bool ADLimit::IsWorkingDay() {
    const int d = Now().dayOfWeek();  // 0 Sunday .. 6 Saturday
    return d >= 1 && d <= 5;
}

bool ADLimit::IsWorkingHour() {
    // One reading serves both hour and minute; two readings around 9:59 could combine into 9:00.
    const eng::DateTime now = Now();
    const int h = now.hour();
    const int m = now.minute();
    // The window must lie within one day: with start 22 and end 6, every hour gives false. With
    // 9:00 to 18:30, 18:30 still counts and 18:31 does not.
    if (h < limit_start().hour) return false;
    if (h < limit_end().hour) return true;
    if (h == limit_end().hour) return m <= limit_end().minute;
    return false;
}

bool ADLimit::IsWorkingTime() {
    if (LimitWorkingTimeOpen() && IsWorkingHour() && IsWorkingDay()) {
        eng::Log::Info("ORN_AD_Frame - Time");
        return true;
    }
    return false;
}

bool ADLimit::IsLimitLocation() {
    if (!LimitLocationOpen()) return false;
    if (isLimitLocation()) eng::Log::Info("ORN_AD_Frame - Pos");
    // A pending lookup and a failed one look the same here, so both block and both write the
    // failure line below.
    if (isAdInit()) return isLimitLocation();
    eng::Log::Info("广告初始化失败");
    return true;
}

bool ADLimit::CheckLimitLocalition() {
    if (!LimitLocationOpen()) return false;
    if (!isAdInit() && !isLimitLocation() && !G().locationLookupStarted) {
        // Set before the start so that repeated calls send no second request. The lookup does not
        // clear it on failure, so a retry needs Reset first.
        G().locationLookupStarted = true;
        StartCoroutine(GetLocationAndCheckLimit(JoinUrl(locationServer(), kLocationPath)));
    }
    // This is the flag as it stands now, so it can be false while the answer is pending;
    // IsLimitLocation gives true in that case.
    return isLimitLocation();
}

eng::Routine ADLimit::GetLocationAndCheckLimit(std::string url) {
    auto request = eng::HttpRequest::Get(std::move(url));
    request->timeout = serviceTimeout();
    request->maxBytes = kMaxAnswerBytes;
    request->SendWebRequest(world());
    co_await request->Wait();
    if (request->result() != eng::HttpResult::Success) {
        eng::Log::Error(request->error());
        request->Dispose();
        co_return;
    }
    isAdInit() = true;
    const std::string& answer = request->text();
    const auto list = limitLocationDict.find(limitLocaltionType());
    // A list type without an entry in the dictionary blocks no place, yet the lookup still counts
    // as answered.
    if (list != limitLocationDict.end()) {
        for (const std::string& place : list->second) {
            if (answer.find(place) != std::string::npos) {
                isLimitLocation() = true;
                break;
            }
        }
    }
    request->Dispose();
}

int ADLimit::TodayEnforceAdType() {
    if (!selectedDatesSO()) return 0;
    const eng::DateTime now = Now();
    for (const DateInfo& d : selectedDatesSO()->GetSelectedDates()) {
        // Skipping type 0 lets a later entry for the same day count: today listed with 0 and then
        // 2 gives 2.
        if (d.type == 0) continue;
        if (d.date.year == now.year() && d.date.month == now.month() && d.date.day == now.day()) {
            eng::Log::Info(" AD - Special Date" + std::to_string(d.type));
            return d.type;
        }
    }
    return 0;
}

std::string ADLimit::JoinUrl(std::string_view base, std::string_view path) {
    std::string url(base);
    // Drops one slash when both sides have one but adds none when both lack it: "a" and "b" give
    // "ab".
    if (!url.empty() && url.back() == '/' && !path.empty() && path.front() == '/') url.pop_back();
    url += path;
    return url;
}

ADLimit::Globals& ADLimit::G() {
    return eng::World::Current().context().Get<Globals>();
}

void ADLimit::Reset() {
    eng::World::Current().context().Reset<Globals>();
}

}  // namespace ORN::ADFrame
