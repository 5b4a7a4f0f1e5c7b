/*
 * Binds two counters to the save data and trades power for game starts. Values flow from
 * DataManager's change events through the listeners into the labels, so the spending and granting
 * methods here never touch a label themselves. A paid start raises usePowerBtn at once; a refused
 * one goes through a dialog and a rewarded video, whose callback looks up the lobby and the
 * service again.
 */
#include "progress/main_ui.h"

#include <string>

#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"

namespace capy {

void MainUI::Start() {
    // Comes before the service check, so the lobby has music even without save data.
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
    // ConsumePower both tests and deducts: with 0 power the cost of 1 is refused and nothing
    // changes.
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
            // Both are checked before the grant, so a lobby destroyed during the video gets
            // neither the power nor a game start.
            MainUI* lobby = self.get();
            DataManager* d = DataManager::Instance();
            if (!lobby || !d) return;
            d->AddPower(kPowerFromVideo);
            // The game starts on the video's power without spending it.
            lobby->usePowerBtn.Invoke();
        });
    };
    HUDMgr::ShowHUD(m);
}

void MainUI::AddPower(int power) {
    eng::Ref<MainUI> self(this);
    // The amount is captured by value because the callback can outlive this call.
    ORN::ADFrame::ADMgr::Instance()->ShowReward([self, power] {
        DataManager* d = DataManager::Instance();
        if (self && d) d->AddPower(power);
    });
}

void MainUI::AddTicket(int ticket) {
    eng::Ref<MainUI> self(this);
    ORN::ADFrame::ADMgr::Instance()->ShowReward([self, ticket] {
        DataManager* d = DataManager::Instance();
        if (self && d) d->AddTickets(ticket);
    });
}

}  // namespace capy
