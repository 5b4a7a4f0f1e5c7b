#include "publishing/log_off_btn.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "publishing/platform_message.h"
#include "publishing/quit_game.h"
#include "ui/hud_mgr.h"

namespace ORN {

bool LogOffBtn::ShownOnThisBuild() {
    if (PlatformMessage::mChannel() == PlatformMessage::PLATFORM_HUAWEI) return true;
    const ADFrame::Platform p = ADFrame::ADMgr::Instance()->Platform;
    return p == ADFrame::Platform::HuaweiApk || p == ADFrame::Platform::HuaweiRpk;
}

void LogOffBtn::Start() {
    gameObject()->SetActive(ShownOnThisBuild());
    eng::Button* button = GetComponent<eng::Button>();
    if (!button) return;
    // The listener holds a Ref and checks it on each press, so a destroyed component is not
    // called.
    eng::Ref<LogOffBtn> self(this);
    button->onClick.AddListener([self] {
        if (LogOffBtn* s = self.get()) s->BtnOnClick();
    });
}

void LogOffBtn::BtnOnClick() {
    capy::HUDMessage m("是否注销", "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
    m.BtnShow = true;
    m.ConfirmText = "注销";
    // LogOff is static, so this action does not depend on the button still existing.
    m.ConfirmAction = [] { LogOff(); };
    capy::HUDMgr::ShowHUD(m);
}

void LogOffBtn::LogOff() {
    eng::Log::Info("[LogOffBtn] 注销：清除所有数据并退出");
    eng::Prefs::DeleteAll();
    // The save data in memory must not write the erased progress back before the game is gone.
    if (capy::DataManager* data = capy::DataManager::Instance()) data->StopSaving();
    // Committed now: the player asked for it, and the quit that follows must not find it pending.
    eng::Prefs::Save();
    QuitGame::Quit();
}

}  // namespace ORN
