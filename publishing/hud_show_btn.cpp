#include "publishing/hud_show_btn.h"

#include "engine/core/log.h"
#include "publishing/ad_mgr.h"
#include "ui/hud_mgr.h"

namespace capy {

void HUDShowBtn::Start() {
    btn = GetComponent<eng::Button>();
    if (!btn) return;

    message_ = HUDMessage("提示", "要观看视频解锁角色吗");
    message_.BtnShow = true;
    message_.CloseBtnEnable = false;
    message_.CloseEnable = true;
    message_.ConfirmText = "观看";
    message_.CancelText = "取消";
    message_.Scale = Scale::Middle;
    // The window outlives scenes and the reward comes frames later: both reach this component
    // through a reference that reads absent once it is gone.
    eng::Ref<HUDShowBtn> self(this);
    message_.ConfirmAction = [self] {
        HUDShowBtn* me = self.get();
        if (!me || me->rewardEvent.empty()) return;
        if (auto* ads = ORN::ADFrame::ADMgr::Instance()) {
            ads->ShowReward([self] {
                if (HUDShowBtn* still = self.get()) still->rewardEvent.Invoke();
            });
        }
    };
    message_.CancelAction = [self] {
        if (HUDShowBtn* me = self.get())
            if (HUDWnd* wnd = me->hudwnd.get()) wnd->CloseWnd();
        eng::Log::Info("取消观看视频");
    };
    btn->onClick.AddListener([this] { hudwnd = HUDMgr::ShowHUD(message_); }, this);
}

}  // namespace capy
