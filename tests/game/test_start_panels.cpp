// The self-contained start panels and the small start-up components: StartAll's first and next start,
// the clearing that keeps a player's progress aside, the advice page with its privacy window made
// from the template, the log-off button and its dialog, the privacy button, and the application
// object's start-up order.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/start_templates.h"
#include "progress/data_manager.h"
#include "publishing/advise.h"
#include "publishing/game_app.h"
#include "publishing/log_off_btn.h"
#include "publishing/privacy_btn.h"
#include "publishing/privacy_wnd.h"
#include "publishing/start_all.h"
#include "tests/publishing/ad_fixture.h"
#include "ui/audio_manager.h"
#include "ui/hud_wnd.h"

namespace {

using namespace adtest;

// Begins each test in scene 0 with a store on disk. The active scene index then tells whether a
// panel went on to the game, which is scene 1.
class StartPanelsTest : public AdTest {
  protected:
    StartPanelsTest() {
        OpenStore();
        world().RegisterScene(0, "Start", [](eng::World&) {});
        world().RegisterScene(1, "Game", [](eng::World& w) { w.CreateObject("GameThing"); });
        world().LoadScene(0);
    }
    // The path stays the same within a test, so opening it again after a reset shows what was
    // really written to the file.
    void OpenStore() { world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db"); }
    // A new run on the same store file.
    void Restart() {
        // Only the store is opened again; the constructor's scene registrations are not repeated.
        // Pointers into the old world are dead after this call, and values that were never saved
        // may be missing.
        ResetWorld();
        OpenStore();
    }

    static constexpr const char* kAccession = "登记号：2024SR000000";

    // The start texts of a configuration whose age is `age`.
    static std::shared_ptr<AdParamScriptObject> Texts(Age age, std::string accession = kAccession) {
        return Config(Platform::OppoApk, ADLimitType::正常屏蔽, [age, accession](AdParamScriptObject& s) {
            s.adParams[0].startAllData = {"小水豚工作室", "著作权人：小水豚工作室", accession, age};
        });
    }

    // StartAll with the panel a designer would lay out.
    StartAll* BuildStartAll(bool inAdvise, Age age = Age::Age_16, std::string accession = kAccession) {
        // StartAll receives only the panel and the texts, so the names and nesting of these
        // children are what it has to go by. Renaming one here breaks the link to the component as
        // well as the tests' paths.
        eng::BuildScope scope(world());
        panel = world().CreateObject("Panel");
        eng::GameObject* advise = world().CreateObject("advise", panel.get());
        eng::GameObject* badges = world().CreateObject("age", advise);
        for (const char* a : {"8", "12", "16"}) world().CreateObject(a, badges);
        world().CreateObject("accession", advise)->AddComponent<eng::Text>();
        world().CreateObject("company", advise)->AddComponent<eng::Text>();
        eng::GameObject* ys = world().CreateObject("YS", panel.get());
        for (const char* b : {"ysok", "ysno", "ysknow"})
            world().CreateObject(b, ys)->AddComponent<eng::Button>();
        eng::GameObject* content = world().CreateObject(
            "Content", world().CreateObject("Viewport", world().CreateObject("Scroll View", ys)));
        // COMPANY is the marker that must be replaced: the first test expects "小水豚工作室 重视你的隐私"
        // here.
        world().CreateObject("Text", content)->AddComponent<eng::Text>()->SetText("COMPANY 重视你的隐私");
        auto* s = world().CreateObject("StartAll")->AddComponent<StartAll>();
        s->InAdvise = inAdvise;
        s->StartAllPanel = panel;
        s->startAllData = Texts(age, std::move(accession));
        return s;
    }
    // The panel reference turns false once its scene is gone, and that is reported here as a
    // failure. TextAt and Press use the result directly, so their paths must exist in the layout
    // above.
    eng::GameObject* At(const char* path) const {
        EXPECT_TRUE(panel) << "the panel went with its scene";
        return panel ? panel->Find(path) : nullptr;
    }
    std::string TextAt(const char* path) const { return At(path)->GetComponent<eng::Text>()->text(); }
    void Press(const char* path) { At(path)->GetComponent<eng::Button>()->onClick.Invoke(); }

    eng::Ref<eng::GameObject> panel;
};

// Follows a start without the consent key "quil" from the clearing of the store to the scene
// change, with the advice and privacy pages shown one at a time.
TEST_F(StartPanelsTest, AFirstStartClearsTheStoreShowsTheAdviceThenThePrivacyAndAgreeingOpensTheGame) {
    eng::Prefs::SetInt("SelectedVersion", 2);  // left by an earlier install
    BuildStartAll(true);
    Tick();
    // Without consent the store counts as left over, so an unrelated key must vanish in the first
    // frame.
    EXPECT_FALSE(eng::Prefs::HasKey("SelectedVersion"));
    EXPECT_TRUE(At("advise")->activeSelf());
    EXPECT_FALSE(At("YS")->activeSelf());
    EXPECT_FALSE(At("advise/age/8")->activeSelf());
    EXPECT_FALSE(At("advise/age/12")->activeSelf());
    EXPECT_TRUE(At("advise/age/16")->activeSelf());
    EXPECT_EQ(TextAt("advise/accession"), "登记号：2024SR000000");
    EXPECT_EQ(TextAt("advise/company"), "著作权人：小水豚工作室");
    EXPECT_EQ(TextAt("YS/Scroll View/Viewport/Content/Text"), "小水豚工作室 重视你的隐私");

    // Stops 0.1 s before the advice ends; the next 0.2 s carry it 0.1 s past. The two checks pin
    // the page change to that moment without depending on an exact frame.
    TickSeconds(StartAll::kAdviseSeconds - 0.1);
    EXPECT_FALSE(At("YS")->activeSelf());
    TickSeconds(0.2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(At("advise")->activeSelf());
    EXPECT_TRUE(At("YS")->activeSelf());

    Press("YS/ysno");  // changes nothing
    Tick();
    EXPECT_TRUE(At("YS")->activeSelf());
    EXPECT_FALSE(eng::Prefs::HasKey("quil"));
    Press("YS/ysok");  // between frames the scene switches at once
    // Consent has to be stored as part of the press, because the scene change it triggers takes
    // the panel away.
    EXPECT_EQ(eng::Prefs::GetInt("quil"), 1);
    EXPECT_TRUE(log.Contains("页面跳转"));
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_FALSE(panel) << "the panel went with the start scene";
}

// The same timing as a first start, but with consent stored the end of the advice leads straight
// to scene 1. The surviving SelectedVersion shows that the clearing depends on the consent key.
TEST_F(StartPanelsTest, TheNextStartFinishesAfterTheAdviceWithoutClearingAnything) {
    eng::Prefs::SetInt("quil", 1);
    eng::Prefs::SetInt("SelectedVersion", 2);
    BuildStartAll(true, Age::Age_8);
    Tick();
    EXPECT_TRUE(At("advise/age/8")->activeSelf());
    TickSeconds(StartAll::kAdviseSeconds - 0.1);
    EXPECT_EQ(world().activeSceneIndex(), 0);
    EXPECT_FALSE(At("YS")->activeSelf()) << "no privacy page";
    TickSeconds(0.2);
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_EQ(eng::Prefs::GetInt("SelectedVersion"), 2);
}

// Progress without a consent key is the risky case: the clearing would destroy it, so copies have
// to be made first under new names.
TEST_F(StartPanelsTest, ALostConsentKeySetsTheProgressAsideBeforeTheStoreIsCleared) {
    const std::string game = R"({"power":3,"ticket":1200,"currentLevel":9,"capybaras":["capy_02"]})";
    const std::string player = R"({"playerId":"p-1","playerIconId":"default"})";
    eng::Prefs::SetString("GameData", game);
    eng::Prefs::SetString("PlayerData", player);
    // An existing copy must not be overwritten. Numbers are counted for each key, so GameData
    // moves on to 2 while PlayerData, which has no copy yet, takes 1.
    eng::Prefs::SetString("GameData.setaside-1", "an older copy");
    eng::Prefs::SetInt("SelectedVersion", 1);
    eng::Prefs::Save();
    BuildStartAll(true);
    Tick();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "\"GameData.setaside-2\""));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "\"PlayerData.setaside-1\""));

    // What reached the file: the copies, the older copy, and nothing else.
    Restart();
    // Comparing the complete key list also proves that the originals and SelectedVersion are gone,
    // which checking the copies alone would not.
    EXPECT_EQ(eng::Prefs::Keys(), (std::vector<std::string>{"GameData.setaside-1", "GameData.setaside-2",
                                                            "PlayerData.setaside-1"}));
    EXPECT_EQ(eng::Prefs::GetString("GameData.setaside-2"), game);
    EXPECT_EQ(eng::Prefs::GetString("PlayerData.setaside-1"), player);
    EXPECT_EQ(eng::Prefs::GetString("GameData.setaside-1"), "an older copy");
}

// Covers two ways for the panel to close without going on to the game: the "ysknow" button, and a
// panel built with InAdvise off.
TEST_F(StartPanelsTest, IKnowStoresConsentAndAPanelNotForAdviceOnlyHides) {
    StartAll* s = BuildStartAll(true);
    Tick();
    // Opens the privacy page directly, without waiting for the advice to run out.
    s->YSshow();
    Press("YS/ysknow");
    EXPECT_EQ(eng::Prefs::GetInt("quil"), 1);
    EXPECT_FALSE(panel->activeSelf());
    Tick();
    EXPECT_EQ(world().activeSceneIndex(), 0) << "only agreeing goes on to the game";

    // A new run for the second half, with scene 0 registered again and a fresh key to watch for
    // clearing.
    Restart();
    world().RegisterScene(0, "Start", [](eng::World&) {});
    world().LoadScene(0);
    eng::Prefs::SetInt("SelectedVersion", 2);
    BuildStartAll(false);
    Tick();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(eng::Prefs::GetInt("SelectedVersion"), 2);
    // Gives a timer started by mistake time to fire; the scene must still be the first.
    TickSeconds(4.0);
    EXPECT_EQ(world().activeSceneIndex(), 0);
}

TEST_F(StartPanelsTest, ARegistrationNumberIsShownOnlyWhenTheConfigurationNamesOne) {
    // The empty string stands for a configuration without a number. Its line must then be hidden,
    // while the company line stays whatever the number is.
    for (const char* accession : {kAccession, ""}) {
        SCOPED_TRACE(accession);
        Restart();
        world().LoadScene(0);
        BuildStartAll(true, Age::Age_16, accession);
        Tick();
        EXPECT_EQ(At("advise/accession")->activeSelf(), *accession != 0);
        EXPECT_TRUE(At("advise/company")->activeSelf());
    }
}

// Uses the same store and scenes for the separate advice page. The templates are registered up
// front because the privacy window is made from one of them.
class AdviseTest : public StartPanelsTest {
  protected:
    AdviseTest() { capy::RegisterStartTemplates(); }

    // The age badges are handed over as fields, whereas the two texts are only children of the
    // page, so their names matter.
    Advise* BuildAdvise(Age age, std::string accession = kAccession) {
        eng::BuildScope scope(world());
        eng::GameObject* page = world().CreateObject("Advise");
        auto* a = page->AddComponent<Advise>();
        a->startAllData = Texts(age, std::move(accession));
        a->age8 = world().CreateObject("8", page);
        a->age12 = world().CreateObject("12", page);
        a->age16 = world().CreateObject("16", page);
        world().CreateObject("accession", page)->AddComponent<eng::Text>();
        world().CreateObject("company", page)->AddComponent<eng::Text>();
        return a;
    }
};

// The window is an object of its own and not part of the page, so it has to outlive the scene that
// asked for it and then close by its own buttons.
TEST_F(AdviseTest, WithoutConsentThePrivacyWindowComesFromItsTemplateAndAgreeingClosesIt) {
    eng::Prefs::SetInt("SelectedVersion", 2);
    Advise* advise = BuildAdvise(Age::Age_12);
    Tick();
    EXPECT_FALSE(advise->age8->activeSelf());
    EXPECT_TRUE(advise->age12->activeSelf());
    EXPECT_FALSE(advise->age16->activeSelf());
    EXPECT_EQ(advise->gameObject()->Find("company")->GetComponent<eng::Text>()->text(),
              "著作权人：小水豚工作室");
    EXPECT_FALSE(eng::Prefs::HasKey("SelectedVersion"));

    PrivacyWnd* wnd = PrivacyWnd::Instance();
    ASSERT_NE(wnd, nullptr);
    Tick();  // first active: the buttons are bound
    EXPECT_TRUE(wnd->gameObject()->activeInHierarchy());
    // The marker must be gone altogether. The check after it uses rfind from position 0, which
    // matches only at the very start of the text.
    EXPECT_EQ(wnd->ysText->text().find("COMPANY"), std::string::npos);
    // The window reads its own configuration: the shipped one names the studio.
    EXPECT_EQ(wnd->ysText->text().rfind("Capy Club Studio", 0), 0u);

    // One window, kept across the scene change.
    world().LoadScene(1);
    Tick();
    // The same pointer and a count of one together rule out both a replaced window and a duplicate
    // left hidden in the new scene.
    EXPECT_EQ(PrivacyWnd::Instance(), wnd);
    EXPECT_EQ(world().FindObjectsOfType<PrivacyWnd>(true).size(), 1u);

    // Declining leaves the window open and agreeing hides it. Hiding does not destroy it, so wnd
    // can still be read afterwards.
    wnd->ysno->onClick.Invoke();
    EXPECT_TRUE(wnd->gameObject()->activeSelf());
    wnd->ysok->onClick.Invoke();
    EXPECT_EQ(eng::Prefs::GetInt(PrivacyWnd::kConsentKey), 1);
    EXPECT_FALSE(wnd->gameObject()->activeSelf());
}

TEST_F(AdviseTest, WithConsentNoWindowIsMadeAndNothingCleared) {
    eng::Prefs::SetInt(PrivacyWnd::kConsentKey, 1);
    eng::Prefs::SetInt("SelectedVersion", 2);
    BuildAdvise(Age::Age_8);
    Tick();
    // The world is searched instead of calling Instance(), because Instance() would itself try to
    // make the window. Passing true also finds a hidden one.
    EXPECT_EQ(world().FindObjectOfType<PrivacyWnd>(true), nullptr);
    EXPECT_EQ(eng::Prefs::GetInt("SelectedVersion"), 2);
}

TEST_F(AdviseTest, ARegistrationNumberIsShownOnlyWhenTheConfigurationNamesOne) {
    // With consent stored no privacy window is made and nothing is cleared, which leaves only the
    // page's own texts to check.
    eng::Prefs::SetInt(PrivacyWnd::kConsentKey, 1);
    for (const char* accession : {kAccession, ""}) {
        SCOPED_TRACE(accession);
        Advise* advise = BuildAdvise(Age::Age_8, accession);
        Tick();
        EXPECT_EQ(advise->gameObject()->Find("accession")->activeSelf(), *accession != 0);
        EXPECT_TRUE(advise->gameObject()->Find("company")->activeSelf());
        // Removed at once so that the next round's page is the only one in the world.
        world().DestroyImmediate(advise->gameObject());
    }
}

// Instance() makes the window on demand, so without its template it must return null and log the
// path that was looked up.
TEST_F(AdviseTest, AMissingTemplateIsLoggedByItsPath) {
    eng::Templates::Unregister(PrivacyWnd::kTemplatePath);
    EXPECT_EQ(PrivacyWnd::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "UI/Wnd/PrivacyWnd"));
    // Puts back what the test removed, leaving the template registry as the fixture set it up.
    capy::RegisterStartTemplates();
}

TEST_F(StartPanelsTest, LogOffShowsOnHuaweiBuildsAndConfirmingErasesEverythingAndQuits) {
    struct Case {
        int channel;
        Platform platform;
        bool shown;
    };
    // Channel 3 shows the button even on an Oppo configuration. With channel 0 the platform
    // decides: HuaweiApk and HuaweiRpk show it and HuaweiRpkTest does not. Channels 1 and 2 hide
    // it for the platforms tried here.
    const Case cases[] = {{3, Platform::OppoApk, true},   {0, Platform::HuaweiApk, true},
                          {0, Platform::HuaweiRpk, true}, {1, Platform::OppoApk, false},
                          {2, Platform::VivoApk, false},  {0, Platform::HuaweiRpkTest, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SCOPED_TRACE(static_cast<int>(c.platform));
        // Every case gets a new world, since the channel and the ad manager's configuration would
        // otherwise carry over from the case before.
        Restart();
        InstallStore(c.channel);
        BuildEntry();
        Settle();
        StartManager(Config(c.platform));
        eng::GameObject* o = world().CreateObject("LogOff");
        o->AddComponent<eng::Button>();
        o->AddComponent<ORN::LogOffBtn>();
        Tick();
        EXPECT_EQ(o->activeSelf(), c.shown);
    }

    // The dialog, and its confirm button.
    eng::Prefs::SetString("GameData", "{}");
    eng::Prefs::SetInt("IsAgree", 1);
    eng::Prefs::Save();
    // The last case left its button hidden, so the search has to include inactive objects and the
    // handler is called directly instead of through a press.
    ORN::LogOffBtn* button = world().FindObjectOfType<ORN::LogOffBtn>(true);
    ASSERT_NE(button, nullptr);
    button->BtnOnClick();
    Tick();
    capy::HUDWnd* dialog = world().FindObjectOfType<capy::HUDWnd>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText->text(), "是否注销");
    EXPECT_EQ(dialog->contentText->text(), "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
    EXPECT_EQ(dialog->confirmText->text(), "注销");
    // Opening the dialog must not quit by itself; only the confirm button may do that.
    EXPECT_FALSE(world().quitRequested());
    dialog->confirmBtn->onClick.Invoke();
    EXPECT_TRUE(world().quitRequested());
    Restart();
    EXPECT_TRUE(eng::Prefs::Keys().empty()) << "the erasing reached the file";
}

// The save data object still holds the old progress after the store is erased, so any later save
// could bring it back. The test tries the moments at which that might happen.
TEST_F(StartPanelsTest, AfterALogOffTheSaveDataInMemoryNeverWritesTheErasedProgressBack) {
    auto* data = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
    data->AddTickets(500);
    // Establishes that adding tickets writes the store at once. Without this the empty store at
    // the end would prove little.
    ASSERT_TRUE(eng::Prefs::HasKey("GameData"));
    ORN::LogOffBtn::LogOff();
    // A video that was playing pays as the game goes down; the host's last save follows.
    data->AddTickets(200);
    // A payment after the erasing, the quit message and a final save follow in the order of a
    // shutdown, and none of them may write a key.
    world().SendApplicationQuit();
    eng::Prefs::Save();
    Restart();
    EXPECT_TRUE(eng::Prefs::Keys().empty()) << "the erased progress stayed erased";
}

// Both ways of opening the policy again, the button and the panel's YSAgain, must send the same
// message. The store double records what reached it.
TEST_F(StartPanelsTest, ThePrivacyButtonAndThePanelsAgainAskTheAndroidSideForThePolicy) {
    auto store = InstallStore(2);
    BuildEntry();
    Settle();
    eng::GameObject* o = world().CreateObject("Privacy");
    o->AddComponent<eng::Button>();
    o->AddComponent<ORN::PrivacyBtn>();
    Tick();
    o->GetComponent<eng::Button>()->onClick.Invoke();
    // YSAgain is called before a frame has passed, so it must work without the panel having
    // started.
    BuildStartAll(false)->YSAgain();
    ASSERT_EQ(store->received().size(), 2u);
    for (const auto& r : store->received()) {
        EXPECT_EQ(r.msgId, -2);
        EXPECT_FALSE(r.param);
    }
}

// Prepares save data and audio so that each shows whether the application object has started it:
// power that is due a refill, and a music source that is missing.
TEST_F(StartPanelsTest, TheApplicationObjectIsOneAndStartsTheSaveDataThenTheAudio) {
    auto* data = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
    auto* audio = world().CreateObject("AudioManager")->AddComponent<capy::AudioManager>();
    // Takes the power from 5 to 2, so a refill shows as a return to 5.
    ASSERT_TRUE(data->ConsumePower(3));
    world().DestroyImmediate(audio->bgmSource.get());
    clock.AdvanceHours(25);  // a day since the last refill

    auto* app = world().CreateObject("GameApp")->AddComponent<ORN::GameApp>();
    // Held as a reference that turns false when the object is destroyed, so it can still be tested
    // after the frame that removes the copy.
    eng::Ref<eng::GameObject> second = world().CreateObject("GameApp (2)");
    second->AddComponent<ORN::GameApp>();
    EXPECT_EQ(ORN::GameApp::Instance(), app);
    EXPECT_EQ(data->GetPower(), 2) << "nothing happens before the first frame";
    Tick();
    EXPECT_FALSE(second) << "a second copy removes its own object";
    EXPECT_EQ(data->GetPower(), 5);
    EXPECT_EQ(data->GetLastLoginTime(), clock.Now());
    // The source was destroyed above, so finding one here means that the audio was set up again.
    EXPECT_TRUE(audio->bgmSource);
    world().LoadScene(1);
    Tick();
    EXPECT_EQ(ORN::GameApp::Instance(), app) << "it survives the scene change";
}

}  // namespace
