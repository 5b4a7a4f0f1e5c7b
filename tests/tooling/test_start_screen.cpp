// The start screen (UIComponent on the game's own pages) against the store simulator, pressed through
// the pointer path: the notices and the age badge, consent asked before any store is started and
// stored only when given, the dev_server path and its delay, each store's initialisation chain, the
// Huawei log-in retry, a store that refuses, and declining.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/start_scene.h"
#include "publishing/ui_component.h"
#include "tests/publishing/ad_fixture.h"
#include "tooling/autoplay_bot.h"
#include "tooling/start_bot.h"

namespace {

using ORN::UIComponent;

class StartScreenTest : public adtest::AdTest {
  protected:
    StartScreenTest() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        SetUpWorld("prefs.db");
    }

    // A new run on a store file of its own (cases of a table each start afresh).
    void Restart(const std::string& storeFile) {
        ResetWorld();
        SetUpWorld(storeFile);
    }

    // The start scene on the store of `channel`; the screen is built but not yet shown.
    UIComponent* Open(int channel, eng::StoreScript script = {}) {
        world().LoadScene(0);
        store = InstallStore(channel, std::move(script));
        BuildEntry();
        screen = capy::BuildStartScreen(world());
        return screen;
    }

    // Presses `b` where it is on screen, as a finger would.
    void Press(eng::Button* b) {
        ASSERT_NE(b, nullptr);
        const glm::vec2 at = capy::AutoplayBot::ScreenCentre(*b->gameObject());
        ui_->InjectPointerDown(at);
        ui_->InjectPointerUp(at);
        Tick();
    }
    eng::Button* ButtonIn(eng::GameObject* page, const char* name) {
        eng::GameObject* o = page ? page->FindDeep(name) : nullptr;
        return o ? o->GetComponent<eng::Button>() : nullptr;
    }
    std::string Page() const { return capy::StartBot::PageName(screen); }
    std::vector<int> Sent() const {
        std::vector<int> ids;
        for (const auto& r : store->received()) ids.push_back(r.msgId);
        return ids;
    }
    bool Shown(const char* path) const {
        eng::GameObject* o = screen->mysdk->Find(path);
        return o && o->activeInHierarchy();
    }
    // Frames until scene 1 is active, at most `seconds`; answers the game time it took.
    std::optional<double> SecondsUntilGame(double seconds) {
        const double start = world().time().time;
        while (world().time().time - start < seconds) {
            Tick();
            if (world().activeSceneIndex() == 1) return world().time().time - start;
        }
        return std::nullopt;
    }

    std::shared_ptr<eng::StoreSimulator> store;
    UIComponent* screen = nullptr;

  private:
    void SetUpWorld(const std::string& storeFile) {
        world().AddSystem<eng::KeyValueStore>(tempDir() / storeFile);
        ui_ = &world().AddSystem<eng::UiSystem>(world());
        world().RegisterScene(0, "Start", [](eng::World&) {});
        world().RegisterScene(1, "Game", [](eng::World& w) { w.CreateObject("GameThing"); });
    }

    eng::UiSystem* ui_ = nullptr;
};

TEST_F(StartScreenTest, TheNoticesShowTheConfiguredLinesAndExactlyTheBadgeOfTheAge) {
    Open(0);
    // Taken from the shipped configuration at creation; it names no registration number yet.
    EXPECT_EQ(screen->comp, "著作权人：Capy Club Studio");
    EXPECT_EQ(screen->versionNum, "");
    EXPECT_EQ(screen->ageIndex, 1);

    struct Case {
        const char* accession;
        bool shown;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"登记号：2024SR000000", true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.accession ? c.accession : "shipped");
        Restart("accession" + std::to_string(i) + ".db");
        Open(0);
        if (c.accession) screen->versionNum = c.accession;
        Tick();
        ASSERT_TRUE(screen->shown());
        EXPECT_EQ(screen->adviseComp->text(), "著作权人：Capy Club Studio");
        eng::GameObject* line = screen->adviseComp->gameObject()->GetChild(0);
        EXPECT_EQ(line->activeSelf(), c.shown) << "a placeholder is never shown for a missing number";
        if (c.shown) {
            EXPECT_EQ(line->GetComponent<eng::Text>()->text(), c.accession);
        }
    }

    for (int ageIndex : {0, 1, 2}) {
        SCOPED_TRACE(ageIndex);
        Restart("age" + std::to_string(ageIndex) + ".db");
        Open(0);
        screen->ageIndex = ageIndex;
        screen->comp.clear();  // no rights holder: the line goes
        Tick();
        eng::GameObject* ages = screen->age.get();
        ASSERT_EQ(ages->childCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ages->GetChild(i)->activeSelf(), i == ageIndex) << i;
        EXPECT_FALSE(screen->adviseComp->gameObject()->activeSelf());
    }
}

TEST_F(StartScreenTest, AFreshDevStartShowsTheAdviceThenAsksAndOpensTheGameOnceAgreed) {
    Open(0);
    Tick();
    // The advice alone for the delay: no protocol yet, nothing stored, nothing asked of a store.
    TickSeconds(screen->delay - 0.1);
    EXPECT_EQ(Page(), "advice");
    TickSeconds(0.2);
    ASSERT_EQ(Page(), "consent");
    EXPECT_FALSE(eng::Prefs::HasKey(UIComponent::kConsentKey));
    TickSeconds(10.0);
    EXPECT_EQ(world().activeSceneIndex(), 0) << "the game waits for the answer";

    Press(screen->btn_ok.get());
    EXPECT_EQ(eng::Prefs::GetInt(UIComponent::kConsentKey), 1);
    EXPECT_EQ(world().GetSystem<eng::KeyValueStore>()->pendingChanges(), 0u) << "committed at once";
    EXPECT_FALSE(Shown("Protocol"));
    // The advice has had its time: the game opens at once, behind the loading page.
    Tick();
    EXPECT_EQ(Page(), "loading");
    const auto took = SecondsUntilGame(1.0);
    ASSERT_TRUE(took);
    EXPECT_LT(*took, 0.1);
    Tick();
    EXPECT_EQ(Page(), "none") << "the loading page goes once the lobby is there";
    EXPECT_TRUE(Sent().empty()) << "a dev_server build starts no store";
}

TEST_F(StartScreenTest, WithConsentStoredADevStartOpensTheGameTheDelayAfterTheAdvice) {
    eng::Prefs::SetInt(UIComponent::kConsentKey, 1);
    Open(0);
    Tick();  // OnShow
    const auto took = SecondsUntilGame(10.0);
    ASSERT_TRUE(took);
    EXPECT_GE(*took, screen->delay - 1e-6);
    EXPECT_LT(*took, screen->delay + 0.1) << "the load takes a few frames, no more";
    EXPECT_FALSE(Shown("Protocol"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(world().FindObject("GameThing"), nullptr);
}

TEST_F(StartScreenTest, WithoutAStoreTheGameOpensAfterTheNoticesWhateverTheServerType) {
    struct Case {
        const char* name;
        std::optional<std::string> servertype;
        std::string company;
        bool consent;  // stored from an earlier start
        const char* line;
    };
    const Case cases[] = {
        {"public_server", "public_server", "", true, "按无商店的版本进入游戏"},
        {"public_server, consent asked", "public_server", "", false, "按无商店的版本进入游戏"},
        {"an unknown server type", "staging", "", true, "按无商店的版本进入游戏"},
        // The simulated Android side reports a company name so long that its information is over
        // the parse limit: nothing can be read from it.
        {"unreadable platform information", std::nullopt, std::string((1 << 20) - 40, 'x'), true,
         "平台信息读不出"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart("nostore" + std::to_string(n++) + ".db");
        if (c.consent) eng::Prefs::SetInt(UIComponent::kConsentKey, 1);
        eng::StoreScript script;
        script.servertype = c.servertype;
        if (!c.company.empty()) script.company = c.company;
        Open(0, script);
        log.Clear();
        Tick();  // OnShow
        std::optional<double> took;
        if (c.consent) {
            took = SecondsUntilGame(10.0);
            ASSERT_TRUE(took) << "the start screens must not wait for a store that is not there";
            EXPECT_GE(*took, screen->delay - 1e-6) << "the notices still have their time";
            EXPECT_LT(*took, screen->delay + 0.1);
        } else {
            TickSeconds(screen->delay + 0.1);
            ASSERT_EQ(Page(), "consent");
            Press(screen->btn_ok.get());
            took = SecondsUntilGame(1.0);
            ASSERT_TRUE(took);
            EXPECT_LT(*took, 0.1) << "the notices have had their time while the protocol was read";
        }
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "按无商店的版本进入游戏"));
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(StartScreenTest, TheProtocolNamesTheContactOnlyWhenTheBuildHasOne) {
    struct Case {
        int channel;
        const char* qq;
        const char* protocol;  // the text shown: the common one, or the store's own
    };
    const Case cases[] = {{0, "", "Text"}, {0, "10086", "Text"}, {1, "", "oppopro"}, {1, "10086", "oppopro"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " qq=" + c.qq);
        Restart("contact" + std::to_string(c.channel) + c.qq + ".db");
        eng::StoreScript script;
        script.qq = c.qq;
        Open(c.channel, script);
        Tick();
        eng::GameObject* shown = screen->rt_content->gameObject()->Find(c.protocol);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->activeSelf());
        const std::string text = shown->GetComponent<eng::Text>()->text();
        EXPECT_EQ(text.find("@Pararm"), std::string::npos);
        EXPECT_NE(text.find("本游戏由 Capy Club Studio 提供服务。\n"), std::string::npos);
        if (*c.qq) {
            EXPECT_NE(text.find("如有疑问，请联系客服 QQ：10086\n"), std::string::npos) << text;
        } else {
            // No contact: the sentence goes whole, the text around it stays as it was.
            EXPECT_EQ(text.find("QQ"), std::string::npos) << text;
            EXPECT_NE(text.find("提供服务。\n\n点击“同意”"), std::string::npos) << text;
        }
    }
}

TEST_F(StartScreenTest, EachStoreStartsOnlyAfterConsentAndRunsItsChainToTheGame) {
    struct Case {
        int channel;
        std::vector<int> chain;  // messages sent, in order, from consent to the game
        int answered;            // how many of them the store answers (half a second each)
        const char* image;       // the store's branding on the advice page
        const char* protocol;    // its protocol under the common one's place
        const char* startPage;   // the notice shown (vivo and Huawei have their own)
    };
    const Case cases[] = {
        {1, {101, 106, 102}, 2, "oppoImage", "oppopro", "Notice"},
        {2, {201, 206, 202}, 2, "vivoImage", "vivopro", "NoticeVivo"},
        {3, {301, 302, 307, 306}, 3, "hwImage", "huaweipro", "NoticeHuawei"},
        {4, {401, 402}, 2, "ohayooImage", "ohayoopro", "Notice"},
        {5, {501, 502}, 2, "xiaomiImage", "xiaomipro", "Notice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Restart("store" + std::to_string(c.channel) + ".db");
        eng::StoreScript script;
        script.company = "小水豚工作室";
        script.qq = "10086";
        Open(c.channel, script);
        Tick();
        EXPECT_TRUE(Shown((std::string("Advise/") + c.image).c_str()));
        EXPECT_TRUE(Shown((std::string("Advise/") + c.startPage).c_str()));
        EXPECT_FALSE(screen->text_protocol->gameObject()->activeSelf());
        eng::GameObject* own = screen->rt_content->gameObject()->Find(c.protocol);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->activeSelf());
        const std::string text = own->GetComponent<eng::Text>()->text();
        EXPECT_NE(text.find("小水豚工作室"), std::string::npos);
        EXPECT_NE(text.find("10086"), std::string::npos);
        EXPECT_EQ(text.find("@Pararm"), std::string::npos);

        // The store's SDK is not started while the player reads.
        TickSeconds(screen->delay + 5.0);
        ASSERT_EQ(Page(), "consent");
        EXPECT_TRUE(Sent().empty());

        Press(screen->btn_ok.get());
        const auto took = SecondsUntilGame(15.0);
        ASSERT_TRUE(took);
        EXPECT_EQ(Sent(), c.chain);
        // Every answer takes half a second, then the advice stays the delay.
        EXPECT_GE(*took, screen->delay + 0.5 * c.answered - 0.05);
        EXPECT_LT(*took, screen->delay + 0.5 * c.answered + 0.2);
    }
}

TEST_F(StartScreenTest, AFailedHuaweiLogInOffersARetryThatLeadsIntoTheGameOrAWayOut) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "exit");
        Restart(retry ? "retry.db" : "exit.db");
        eng::Prefs::SetInt(UIComponent::kConsentKey, 1);  // a later start: the chain begins at once
        eng::StoreScript script;
        script.answers[307] = {eng::StoreOutcome::Code(0), eng::StoreOutcome::Code(1)};
        Open(3, script);
        Tick();
        TickSeconds(2.0);
        EXPECT_EQ(Sent(), (std::vector<int>{301, 302, 307}));
        ASSERT_EQ(Page(), "hwlogin");
        EXPECT_EQ(world().activeSceneIndex(), 0);
        if (!retry) {
            Press(ButtonIn(screen->pag_hwlogin.get(), "BtnExit"));
            EXPECT_TRUE(world().quitRequested());
            continue;
        }
        Press(ButtonIn(screen->pag_hwlogin.get(), "BtnEnter"));
        EXPECT_NE(Page(), "hwlogin");
        const auto took = SecondsUntilGame(10.0);
        ASSERT_TRUE(took);
        EXPECT_EQ(Sent(), (std::vector<int>{301, 302, 307, 307, 306}));
        EXPECT_GE(*took, screen->delay);
        EXPECT_FALSE(world().quitRequested());
    }
}

TEST_F(StartScreenTest, AStoreThatRefusesItsAdStartLeavesThePlayerOnTheStartScreen) {
    eng::Prefs::SetInt(UIComponent::kConsentKey, 1);
    eng::StoreScript script;
    script.answers[501] = {eng::StoreOutcome::Code(0)};
    Open(5, script);
    Tick();
    EXPECT_FALSE(SecondsUntilGame(10.0));
    EXPECT_EQ(Sent(), std::vector<int>{501});
    EXPECT_TRUE(log.Contains("安卓传来信息 广告 : 0"));
    EXPECT_EQ(Page(), "advice");
}

TEST_F(StartScreenTest, DecliningEndsTheApplicationAndStoresNoConsent) {
    Open(1);
    Tick();
    TickSeconds(screen->delay + 0.1);
    ASSERT_EQ(Page(), "consent");
    Press(screen->btn_no.get());
    EXPECT_TRUE(world().quitRequested());
    EXPECT_FALSE(eng::Prefs::HasKey(UIComponent::kConsentKey));
    TickSeconds(2.0);
    EXPECT_TRUE(Sent().empty()) << "no store is started for a player who declined";
}

TEST_F(StartScreenTest, WithoutTheAdConfigurationTheNoticesGoButConsentStillWorks) {
    UseAssets({});  // no "广告参数SO" (nor any art)
    Open(0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "广告参数SO没找到"));
    Tick();
    EXPECT_FALSE(screen->adviseComp->gameObject()->activeSelf());
    TickSeconds(screen->delay + 0.1);
    ASSERT_EQ(Page(), "consent");
    Press(screen->btn_ok.get());
    EXPECT_TRUE(SecondsUntilGame(1.0));
}

}  // namespace
