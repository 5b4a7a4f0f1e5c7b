// The player is told on screen, once per run, when progress cannot be saved; a store that saves
// shows nothing.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "game/register_game_scenes.h"
#include "game/store_notice.h"
#include "host/game_hooks.h"
#include "tests/game/game_fixture.h"
#include "ui/toast.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

class StoreNoticeTest : public GameTest {
  protected:
    void Open(const std::string& store) {
        capy::AppOptions o;
        o.headless = true;
        o.autoplay = false;
        o.seed = 3;
        o.noRender = true;
        o.store = store;
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, SceneHooks());
    }
    eng::World& world() { return host_->world(); }
    // Toasts on screen that carry the notice.
    int NoticesShown() {
        int n = 0;
        for (capy::Toast* t : world().FindObjectsOfType<capy::Toast>())
            if (t->toastText && t->toastText->text() == capy::kStoreNoticeText) ++n;
        return n;
    }
    // A store file with one saved value.
    std::string SavedStore() {
        const std::string path = TempPath("prefs.db");
        eng::KeyValueStore s(path);
        s.SetInt("CurrentPower", 7);
        EXPECT_TRUE(s.Save());
        return path;
    }

    eng::LogCapture log;
    std::unique_ptr<capy::GameHost> host_;
};

TEST_F(StoreNoticeTest, AStoreThatCannotBeWrittenIsToldOncePerRun) {
    const std::string path = SavedStore();
    fs::create_directory(path + "-wal");  // read, never written: the run plays from memory
    Open(path);
    ASSERT_FALSE(host_->store().persistent());
    world().Tick(1.0f / 60.0f);
    EXPECT_EQ(NoticesShown(), 1);
    // Later scenes, and the first one opened again, say nothing more.
    for (int scene : {capy::kLobbySceneIndex, capy::kStartSceneIndex}) {
        world().LoadScene(scene);
        EXPECT_FALSE(capy::ShowStoreNotice(world()));
        for (int i = 0; i < 30; ++i) world().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(log.Count(std::string("progress is not saved this run")), 1);
    EXPECT_EQ(NoticesShown(), 0) << "the toast has gone";
}

TEST_F(StoreNoticeTest, AStoreThatSavesShowsNothing) {
    Open(SavedStore());
    ASSERT_TRUE(host_->store().persistent());
    world().Tick(1.0f / 60.0f);
    EXPECT_EQ(NoticesShown(), 0);
    EXPECT_EQ(log.Count(std::string("progress is not saved this run")), 0);
}

}  // namespace
}  // namespace gametest
