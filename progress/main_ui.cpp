#include "progress/main_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/rect_transform.h"

#include "progress/compact_count.h"
#include "progress/data_manager.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"
#include "ui/rewarded_video.h"

namespace capy {
namespace {

constexpr int kMinCountFontSize = 20;

// The count at the label's authored size, or smaller where even the compact form is wider than the
// label (four digits of 万 in the ticket label, a compact power): a counter never runs into its
// neighbours.
void ShowCount(eng::Text& label, int count, int& authoredSize) {
    if (authoredSize <= 0) authoredSize = label.fontSize();
    label.SetFontSize(authoredSize);
    label.SetText(CompactCount(count));
    const eng::RectTransform* rt = label.GetComponent<eng::RectTransform>();
    const float room = rt ? rt->rect().width : 0.0f;
    if (!(room > 0.0f)) return;
    // Width follows the size nearly in proportion; glyph rounding may ask for one more step.
    for (int step = 0; step < 4; ++step) {
        const float wide = label.preferredSize().x;
        if (wide <= room || label.fontSize() <= kMinCountFontSize) return;
        const int scaled = static_cast<int>(std::floor(static_cast<float>(label.fontSize()) * room / wide));
        label.SetFontSize(std::max(kMinCountFontSize, std::min(scaled, label.fontSize() - 1)));
    }
}

}  // namespace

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

// Compact from 10 000 on: five digits no longer fit the top bar's labels.
void MainUI::OnPowerChanged(int newPower) {
    if (eng::Text* t = powerText.get()) ShowCount(*t, newPower, powerFontSize_);
}

void MainUI::OnTicketChanged(int newTickets) {
    if (eng::Text* t = ticketText.get()) ShowCount(*t, newTickets, ticketFontSize_);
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
        ShowRewardedVideo([self] {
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
    ShowRewardedVideo([power] {
        if (DataManager* d = DataManager::Instance()) d->AddPower(power);
    });
}

void MainUI::AddTicket(int ticket) {
    ShowRewardedVideo([ticket] {
        if (DataManager* d = DataManager::Instance()) d->AddTickets(ticket);
    });
}

}  // namespace capy
