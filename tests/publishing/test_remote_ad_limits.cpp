// The remote-switch strategies: the reading of the services' "GG"/"GD" answers, the request each
// strategy sends to a real local HTTP server, the levels they follow, and what a failed or
// nonsensical answer leaves.
#include <gtest/gtest.h>

#include "publishing/ad_limit_answer.h"
#include "publishing/remote_ad_limits.h"
#include "tests/publishing/ad_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace adtest;
using capytest::HttpTestServer;

// An answer is a list of items separated by "#", then "&" and the index of the item to read, 0
// when it is left out. "GG1GD0#GG3GD1&1" picks "GG3GD1" and so gives 3 and 1; without the "&1" the
// first item gives 1 and 0.
TEST(AdLimitAnswer, TheIndexedItemGivesTheDigitsAfterTheMarkers) {
    struct Case {
        std::string answer;
        std::optional<int> gg, gd;
    };
    // An index that cannot be read falls back to item 0, but one that reads well and lies outside
    // the list, such as 3 or -1, gives nothing. The text with a zero byte is built with its
    // length, or it would end at that byte. The last case has 100001 items with the marker in the
    // final one.
    const Case cases[] = {
        {"GG1GD0#GG3GD1&1", 3, 1},
        {"GG1GD0#GG3GD1", 1, 0},
        {"GG2", 2, std::nullopt},
        {"GD7", std::nullopt, 7},
        {"xxGG9yyGD8GG1", 9, 8},  // the first marker counts
        {"GG1#GG2#GG3&2", 3, std::nullopt},
        {"GG1#GG2& 1 ", 2, std::nullopt},
        {"GG1#GG2&+1", 2, std::nullopt},
        {"GG1#GG2&1&0", 2, std::nullopt},  // pieces after the second are ignored
        {"GG1#GG2&x", 1, std::nullopt},    // an index that is no number reads as 0
        {"GG1#GG2&", 1, std::nullopt},
        {"GG1#GG2&3", std::nullopt, std::nullopt},  // outside the list
        {"GG1#GG2&-1", std::nullopt, std::nullopt},
        {"GG1#GG2&99999999999999999999", 1, std::nullopt},  // too big to be a number
        {"GG", std::nullopt, std::nullopt},                 // nothing after the marker
        {"GGGD", std::nullopt, std::nullopt},
        {"GGx GD-", std::nullopt, std::nullopt},
        {"GG１", std::nullopt, std::nullopt},  // a full-width digit is no digit
        {"", std::nullopt, std::nullopt},
        {"#", std::nullopt, std::nullopt},
        {std::string("GG4\0GD5", 7), 4, 5},
        {std::string(100000, '#') + "GG6&100000", 6, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.substr(0, 40));
        const AdLimitAnswer a = ParseAdLimitAnswer(c.answer);
        EXPECT_EQ(a.GG, c.gg);
        EXPECT_EQ(a.GD, c.gd);
    }
}

// Points both services at a local server, so the tests check the real requests. One base address
// ends in a slash and the other does not; the targets seen by the server start with a single slash
// for both.
class RemoteLimitTest : public AdTest {
  protected:
    RemoteLimitTest() {
        ADLimit::adParamServer() = server.Url("/");
        ADLimit::switchServer() = server.Url("");
    }
    // Configuration with the remote parameters of the switch services.
    static std::shared_ptr<AdParamScriptObject> RemoteConfig(ADLimitType rule) {
        // These two values come back in the request, as pkm and canshu for one service and as
        // VRM_PKG and Changle for the other.
        return Config(Platform::VivoRpk, rule, [](AdParamScriptObject& so) {
            so.adParams[0].VRM_PKG = "com.capy.club";
            so.adParams[0].Changle = "hw01";
        });
    }
    template <class L>
    L* StartLimit() {
        // Starts a strategy without the manager, which is the way to reach those that no rule
        // selects. The rule in the configuration does not matter for the choice, since the type is
        // given by the caller.
        auto* limit = world().CreateObject("limit")->AddComponent<L>();
        limit->OnInit(RemoteConfig(ADLimitType::Qiv开关屏蔽), nullptr);
        return limit;
    }
    bool Answered() {
        // Success and failure both count, and old lines count too, so the log has to be cleared
        // before waiting for another answer.
        return PumpUntil([&] { return log.Contains("请求返回: ") || log.Contains("请求错误: "); });
    }
    HttpTestServer server;
};

// For this strategy level 2 opens the ads, level 3 the treasure as well, and levels 0 and 1
// neither. In the last case index 0 picks level 0, although the other item offers 5.
TEST_F(RemoteLimitTest, RuleOneAsksTheAdParameterServiceAndFollowsItsLevel) {
    struct Case {
        const char* answer;
        bool ads, treasure;
    };
    for (const Case& c : {Case{"GG2", true, false}, Case{"GG3", true, true}, Case{"GG1", false, false},
                          Case{"GG0GD1#GG5&0", false, false}}) {
        SCOPED_TRACE(c.answer);
        ResetWorld();
        log.Clear();
        server.Route("/api/index/params", {200, c.answer});
        ADLimit::adParamServer() = server.Url("/");
        ADMgr* m = StartManager(RemoteConfig(ADLimitType::Qiv开关屏蔽));
        ASSERT_TRUE(dynamic_cast<QvADLimit*>(ADMgr::CurLimit().get()));
        ASSERT_TRUE(Answered());
        EXPECT_TRUE(log.Contains(std::string("请求返回: ") + c.answer));
        EXPECT_TRUE(log.Contains("getGGType: "));
        EXPECT_EQ(ADMgr::CurLimit()->CanShowBanner(), c.ads);
        EXPECT_EQ(ADMgr::CurLimit()->CanShowOtherNative(), c.ads);
        EXPECT_EQ(m->CanShowTreasure(), c.treasure);
        if (!c.treasure) {
            EXPECT_TRUE(
                log.Contains("ORN_AD_Frame Block +  Treasure " + std::to_string(QvADLimit::getGGType())));
        }
    }
    EXPECT_EQ(server.targetsSeen().back(), "/api/index/params?pkm=com.capy.club&canshu=hw01&url=new&yys=yd");
}

TEST_F(RemoteLimitTest, TheTwoStrategiesNoRuleSelectsAskTheirOwnServices) {
    server.Route("/tools/QvSwitch", {200, "GG1GD0#GG3GD1&1"});
    server.Route("/api/index/params", {200, "GG1"});
    auto* rn = StartLimit<RnAdLimit>();
    // Waits for the level itself; it starts at 0, so 3 can only come from the answer.
    ASSERT_TRUE(PumpUntil([] { return RnAdLimit::getGGType() == 3; }));
    EXPECT_EQ(RnAdLimit::GD(), 1);
    EXPECT_TRUE(log.Contains("GD: 1"));
    EXPECT_TRUE(rn->CanShowBanner() && rn->CanShowOtherNative() && rn->CanShowTreasure());
    EXPECT_EQ(RnAdLimit::VRM_PKG(), "com.capy.club");
    EXPECT_EQ(server.targetsSeen(),
              std::vector<std::string>{"/tools/QvSwitch?VRM_PKG=com.capy.club&Changle=hw01"});

    // Level 1 on the other: the treasure only.
    auto* tb = StartLimit<TbAdLimit>();
    // Answered() would return at once here, because the first strategy's answer is still in the
    // log.
    ASSERT_TRUE(PumpUntil([] { return TbAdLimit::getGGType() == 1; }));
    EXPECT_FALSE(tb->CanShowBanner());
    EXPECT_FALSE(tb->CanShowOtherNative());
    // The same level 1 keeps the treasure closed in QvADLimit, so levels cannot be compared
    // between strategies.
    EXPECT_TRUE(tb->CanShowTreasure());
    EXPECT_TRUE(log.Contains("ORN_AD_Frame Block + Banner 1"));
    EXPECT_TRUE(log.Contains("ORN_AD_Frame Block + OtherNative 1"));
    EXPECT_EQ(server.targetsSeen().back(), "/api/index/params?pkm=com.capy.club&canshu=hw01&url=new&yys=yd");
}

// The failing answers carry "GG9" in their bodies, so a strategy that read the body despite the
// status would end at level 9.
TEST_F(RemoteLimitTest, UntilAndUnlessTheServiceAnswersTheStartingLevelDecides) {
    // A failing service: each strategy keeps its starting level.
    server.Route("/api/index/params", {500, "GG9"});
    server.Route("/tools/QvSwitch", {404, "GG9"});
    auto* qv = StartLimit<QvADLimit>();
    auto* rn = StartLimit<RnAdLimit>();
    auto* tb = StartLimit<TbAdLimit>();
    // One error for each strategy; stopping at the first would check the others before their
    // answers came.
    ASSERT_TRUE(PumpUntil([&] { return log.Count("请求错误: ") == 3; }));
    EXPECT_EQ(QvADLimit::getGGType(), 1);
    EXPECT_EQ(RnAdLimit::getGGType(), 0);
    EXPECT_EQ(TbAdLimit::getGGType(), 0);
    EXPECT_FALSE(qv->CanShowBanner() || qv->CanShowTreasure());
    EXPECT_FALSE(rn->CanShowBanner() || rn->CanShowTreasure());
    EXPECT_FALSE(tb->CanShowBanner() || tb->CanShowTreasure());
}

// The first item of "GG3#GG&1" has a level, but the index picks the second, which has none; the
// level must stay at 1 and not fall back to 3.
TEST_F(RemoteLimitTest, AnAnswerWithoutALevelChangesNothing) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"empty", ""},
        {"marker at the end", "GG3#GG&1"},
        {"index outside", "GG3#GG3&5"},
        {"non-digits", "GGx&0"},
        {"binary", std::string("\x00\xff\x80GG", 5)},
        {"too long", std::string(ADLimit::kMaxAnswerBytes + 10, 'G')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        log.Clear();
        server.Route("/api/index/params", {200, c.body});
        StartLimit<QvADLimit>();
        ASSERT_TRUE(Answered());
        // Two more frames give a late change the time to show.
        TickFrames(2);
        EXPECT_EQ(QvADLimit::getGGType(), 1);
        EXPECT_EQ(QvADLimit::GD(), 0);
        // The level equals its starting value either way, so the absent line is what shows that it
        // was not set again.
        EXPECT_FALSE(log.Contains("getGGType: "));
        for (const auto& line : log.lines()) EXPECT_LT(line.text.size(), 1000u) << "answers are quoted short";
    }
}

}  // namespace
