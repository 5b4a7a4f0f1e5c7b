#include "progress/main_ui.h"

#include <string>

#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"

namespace capy {

void MainUI::Start() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(kMusic, true, kMusicVolume);
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data_ = data;
    eng::Ref<MainUI> self(this);
    data->onPowerChange.AddListener(
        [self](int p) {
            if (MainUI* m = self.get()) m->OnPowerChanged(p);
        },
        this);
    data->onTicketChange.AddListener(
        [self](int t) {
            if (MainUI* m = self.get()) m->OnTicketChanged(t);
        },
        this);
    RefreshUI();
}

void MainUI::OnDestroy() {
    if (DataManager* data = data_.get()) {
        data->onPowerChange.RemoveListeners(this);
        data->onTicketChange.RemoveListeners(this);
    }
}

void MainUI::RefreshUI() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    OnPowerChanged(data->GetPower());
    OnTicketChanged(data->GetTickets());
}

void MainUI::OnPowerChanged(int newPower) {
    if (eng::Text* t = powerText.get()) t->SetText(std::to_string(newPower));
}

void MainUI::OnTicketChanged(int newTickets) {
    if (eng::Text* t = ticketText.get()) t->SetText(std::to_string(newTickets));
}

void MainUI::UsePower() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    if (data->ConsumePower(kGameCost)) {
        usePowerBtn.Invoke();
        return;
    }
    HUDMessage m("提示", "体力不足");
    m.BtnShow = true;
    m.CloseBtnEnable = false;
    m.CloseEnable = true;
    m.CancelText = "取消";
    m.ConfirmText = "获取体力";
    eng::Ref<MainUI> self(this);
    m.ConfirmAction = [self] {
        ORN::ADFrame::ADMgr::Instance()->ShowReward([self] {
            // A watched video is paid whatever screen is up by the time it ends.
            if (DataManager* d = DataManager::Instance()) d->AddPower(kPowerFromVideo);
            // The game starts on the video's power without spending it; with the lobby gone there
            // is no game to start, and the power stays the player's.
            if (MainUI* lobby = self.get()) lobby->usePowerBtn.Invoke();
        });
    };
    HUDMgr::ShowHUD(m);
}

// The rewards go to the save data, not to this screen: a video that ends after the lobby has gone
// (a scene change while it played) still pays, in one commit.
void MainUI::AddPower(int power) {
    ORN::ADFrame::ADMgr::Instance()->ShowReward([power] {
        if (DataManager* d = DataManager::Instance()) d->AddPower(power);
    });
}

void MainUI::AddTicket(int ticket) {
    ORN::ADFrame::ADMgr::Instance()->ShowReward([ticket] {
        if (DataManager* d = DataManager::Instance()) d->AddTickets(ticket);
    });
}

}  // namespace capy
