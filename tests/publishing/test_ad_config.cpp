// The two configuration assets: what the shipped files say, how names, numbers, wrong types and
// empty lists are read, the editor's field conditions, and the special dates.
#include <gtest/gtest.h>

#include "engine/resources/json_util.h"
#include "tests/publishing/ad_fixture.h"

namespace {

using namespace adtest;

// Only a text reader is added to the ad fixture. These tests build configurations directly and
// start no ad manager, so what they check is the reading itself.
class AdConfigTest : public AdTest {
  protected:
    // Gives null in two cases: the text does not parse, or it parses but FromJson refuses the
    // value, as with a top-level list. Callers that go on to use the result therefore assert it is
    // not null first.
    std::shared_ptr<AdParamScriptObject> Read(const std::string& text) {
        auto j = eng::json::Parse(text);
        return j ? AdParamScriptObject::FromJson(*j) : nullptr;
    }
};

TEST_F(AdConfigTest, TheShippedAssetsLoadByTheirNames) {
    // No test folder is set through UseAssets here, so the name is looked up under the resource
    // root the fixture started with.
    auto so = AdParamScriptObject::Load("广告参数SO");
    ASSERT_NE(so, nullptr);
    const AdParam* first = so->GetAdParam(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->platform, Platform::OppoApk);
    EXPECT_EQ(first->ADLimitType, ADLimitType::正常屏蔽);
    EXPECT_FALSE(so->LimitLocationOpen) << "a desktop run must not ask a location service it has not got";
    EXPECT_FALSE(first->BannerIDS.empty());
    EXPECT_TRUE(so->limitTime.ToDateTime().has_value());
    // The shipped asset has exactly one entry. An index past the end or below zero gives null
    // instead of the nearest entry.
    EXPECT_EQ(so->GetAdParam(1), nullptr);
    EXPECT_EQ(so->GetAdParam(-1), nullptr);

    auto dates = SelectedDatesScriptObject::Load("特殊屏蔽SO");
    ASSERT_NE(dates, nullptr);
}

TEST_F(AdConfigTest, EnumerationsReadByNameOrNumber) {
    auto so = Read(R"({"LimitLocationType": 3, "adParams": [
        {"platform": "HuaweiRpkTest", "ADLimitType": "Qiv开关屏蔽", "startAllData": {"age": "Age_16"}},
        {"platform": 8, "ADLimitType": 2, "startAllData": {"age": 0}},
        {"platform": "Rpk"},
        {"ADLimitType": 7}]})");
    ASSERT_NE(so, nullptr);
    ASSERT_EQ(so->adParams.size(), 4u);
    EXPECT_EQ(so->LimitLocationType, ADLocalEnum::大量地区屏蔽);
    EXPECT_EQ(so->adParams[0].platform, Platform::HuaweiRpkTest);
    EXPECT_EQ(so->adParams[0].ADLimitType, ADLimitType::Qiv开关屏蔽);
    EXPECT_EQ(so->adParams[0].startAllData.age, Age::Age_16);
    EXPECT_EQ(so->adParams[1].platform, Platform::XiaomiApk);
    EXPECT_EQ(so->adParams[1].ADLimitType, ADLimitType::Marn开关屏蔽);
    EXPECT_EQ(so->adParams[1].startAllData.age, Age::Age_8);
    EXPECT_EQ(so->adParams[2].platform, Platform::XiaomiRpk);
    // An unknown rule is kept: it counts as the normal one.
    EXPECT_EQ(static_cast<int>(so->adParams[3].ADLimitType), 7);
    EXPECT_EQ(PlatformName(Platform::Rpk), "XiaomiRpk");
}

TEST_F(AdConfigTest, APlatformThatIsNoneOfTheTargetsIsReadAsAndroidWithAWarning) {
    struct Case {
        const char* value;  // the JSON of the member
        Platform read;
        const char* line;  // what the one line names
    };
    const Case cases[] = {
        {"9", Platform::Android, "platform 9 不是已知平台"},
        {"-1", Platform::Android, "platform -1 不是已知平台"},
        {"4294967296", Platform::Android, "不是已知平台"},
        {"3.5", Platform::Android, "不是已知平台"},
        {R"("Switch")", Platform::Android, R"(platform "Switch" 不是已知平台)"},
        {R"("oppoapk")", Platform::Android, "不是已知平台"},
        // Not a name or a number at all: the default stays, with the type line.
        {"true", Platform::VivoRpk, "expected name or number"},
        {"{}", Platform::VivoRpk, "expected name or number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        log.Clear();
        auto so = Read(std::string(R"({"adParams": [{"adName": "x", "platform": )") + c.value + "}]}");
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->adParams[0].platform, c.read);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.line));
    }
    // The known ones are read without a word.
    for (const char* known : {"15", R"("Android")", "7", R"("Rpk")", "0"}) {
        SCOPED_TRACE(known);
        log.Clear();
        auto so = Read(std::string(R"({"adParams": [{"platform": )") + known + "}]}");
        ASSERT_NE(so, nullptr);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(AdConfigTest, BadMembersKeepTheirDefaultsWithALine) {
    auto so =
        Read(R"({"HasTreasure": "yes", "LimitLocationType": 2, "limitStrategy": {"start": {"hour": "7"}},
        "adParams": [{"platform": "Switch", "BannerIDS": [], "NativeIDS": ["a", 3], "RewardVideoIDS": "v"},
                     "not an object"]})");
    ASSERT_NE(so, nullptr);
    EXPECT_TRUE(so->HasTreasure);
    EXPECT_EQ(so->LimitLocationType, ADLocalEnum::少量地区屏蔽) << "there is no list 2";
    EXPECT_EQ(so->limitStrategy.start.hour, 7);
    ASSERT_EQ(so->adParams.size(), 1u) << "the entry that is no object is skipped";
    const AdParam& p = so->adParams[0];
    EXPECT_EQ(p.platform, Platform::Android) << "no target of that name: the one without adverts";
    // Every id list still holds one id to read.
    EXPECT_EQ(p.BannerIDS, std::vector<std::string>{""});
    EXPECT_EQ(p.NativeIDS, std::vector<std::string>{""});
    EXPECT_EQ(p.RewardVideoIDS, std::vector<std::string>{""});
    EXPECT_TRUE(log.Contains("BannerIDS 为空"));
    EXPECT_TRUE(log.Contains("HasTreasure"));
    EXPECT_TRUE(log.Contains("platform"));

    EXPECT_EQ(Read("[1, 2]"), nullptr);
    auto empty = Read(R"({"adParams": []})");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetAdParam(0), nullptr);
}

TEST_F(AdConfigTest, DatesThatAreNoDatesReadAsNone) {
    struct Case {
        SerializableDateTime d;
        bool valid;
    };
    // 2024 is a leap year and 2023 is not, so the same month and day is valid in the first and not
    // in the second. A date with no parts set is no date either.
    for (const Case& c :
         {Case{SerializableDateTime(2024, 2, 29), true}, Case{SerializableDateTime(2023, 2, 29), false},
          Case{SerializableDateTime(), false}, Case{SerializableDateTime(2024, 13, 1), false}}) {
        SCOPED_TRACE(std::to_string(c.d.year) + "-" + std::to_string(c.d.month) + "-" +
                     std::to_string(c.d.day));
        EXPECT_EQ(c.d.ToDateTime().has_value(), c.valid);
    }
    // Made from a date-time, all six parts are kept and read back at the clock's offset.
    const SerializableDateTime s(Wednesday(18, 30, 15));
    // The fixture's clock runs at +08:00, the offset Wednesday() uses. At another clock offset the
    // same six parts would name a different moment.
    ASSERT_TRUE(s.ToDateTime());
    EXPECT_TRUE(s.ToDateTime()->IdenticalTo(Wednesday(18, 30, 15)));
}

TEST_F(AdConfigTest, TheEditorShowsConditionalFieldsOnlyWhileTheirConditionHolds) {
    // Both switches start off, which hides the fields depending on them; HasTreasure depends on no
    // switch.
    AdParamScriptObject so;
    EXPECT_FALSE(so.FieldShown("LimitLocationType"));
    EXPECT_FALSE(so.FieldShown("limitStrategy"));
    EXPECT_TRUE(so.FieldShown("HasTreasure"));
    so.LimitLocationOpen = true;
    so.LimitWorkingTimeOpen = true;
    EXPECT_TRUE(so.FieldShown("LimitLocationType"));
    EXPECT_TRUE(so.FieldShown("limitStrategy"));

    struct Case {
        Platform platform;
        ADLimitType rule;
        bool appID;
        bool remoteParams;
    };
    // The app id follows the exact platform: HuaweiRpk shows it and HuaweiApk does not. The remote
    // parameters follow the rule alone, appearing for both switch rules on different platforms.
    for (const Case& c : {Case{Platform::HuaweiRpk, ADLimitType::正常屏蔽, true, false},
                          Case{Platform::HuaweiApk, ADLimitType::Qiv开关屏蔽, false, true},
                          Case{Platform::OppoApk, ADLimitType::Marn开关屏蔽, false, true}}) {
        SCOPED_TRACE(PlatformName(c.platform) + " " + ADLimitTypeName(c.rule));
        AdParam p;
        p.platform = c.platform;
        p.ADLimitType = c.rule;
        EXPECT_EQ(p.FieldShown("appID"), c.appID);
        EXPECT_EQ(p.FieldShown("VRM_PKG"), c.remoteParams);
        EXPECT_EQ(p.FieldShown("Changle"), c.remoteParams);
        EXPECT_TRUE(p.FieldShown("BannerIDS"));
    }
}

TEST_F(AdConfigTest, SpecialDatesKeepTheirTextFormAndSkipBadEntries) {
    SelectedDatesScriptObject so;
    // Month and day are padded to two digits in the text form, so 1 and 7 become "01" and "07".
    so.AddDate(SerializableDateTime(2025, 1, 7), 2);
    ASSERT_EQ(so.GetSelectedDates().size(), 1u);
    EXPECT_EQ(so.GetSelectedDates()[0].GetDateString(), "2025-01-07");
    EXPECT_EQ(so.GetSelectedDates()[0].type, 2);

    // Three entries give two dates: the bare 7 is dropped, while the object with an unreadable
    // date stays. Order is kept, so the third entry is found at index 1.
    auto j = eng::json::Parse(
        R"({"selectedDates": [{"date": {"year": 2025, "month": 10, "day": 1}, "type": 3}, 7,
                              {"date": "today", "type": 1}]})");
    ASSERT_TRUE(j);
    auto read = SelectedDatesScriptObject::FromJson(*j);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetSelectedDates().size(), 2u);
    EXPECT_EQ(read->GetSelectedDates()[0].GetDateString(), "2025-10-01");
    EXPECT_EQ(read->GetSelectedDates()[0].type, 3);
    EXPECT_EQ(read->GetSelectedDates()[1].GetDateString(), "0000-00-00")
        << "a date of the wrong type stays empty";
}

}  // namespace
