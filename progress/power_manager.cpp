/*
 * Keeps a power counter in the key-value store and shows it on an optional label. Waking settles
 * which instance stays, applies the daily refill and then draws the label. Spending and granting
 * each read the stored count, write the new one, commit and redraw. A spend that cannot be covered
 * opens an offer whose confirmation plays a video, and that video's reward comes back through
 * AddPower.
 */
#include "progress/power_manager.h"

#include "ui/hud_message.h"
#include "ui/hud_mgr.h"

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/storage/key_value_store.h"
#include "ui/rewarded_video.h"

namespace capy {

PowerManager::Globals& PowerManager::G() {
    return eng::World::Current().context().Get<Globals>();
}

using Single = eng::WorldSingleton<PowerManager>;

using eng::Prefs;

PowerManager* PowerManager::Instance() {
    return Single::Get();
}

void PowerManager::Awake() {
    if (!Single::Get()) {
        Single::Claim(this, this);
        world().DontDestroyOnLoad(gameObject());
    } else if (Single::Get() != this) {
        world().Destroy(gameObject());  // goes at the end of the frame
    }
    // A duplicate runs the check once more before it goes; the result is the same.
    DailyCheck();
    RefreshDisplay();
}

void PowerManager::OnDestroy() {
    Single::Release(this, this);
}

void PowerManager::DailyCheck() {
    const std::string last = Prefs::GetString(LAST_LOGIN_KEY, "");
    const std::string today = eng::Clock::Current().Now().ToDateString();
    // Compares calendar dates, not elapsed hours: a start at 23:50 and another at 00:10 count as
    // two days.
    if (last == today) return;
    // Sets the count instead of adding to it: with maxPower 10, a stored 2 becomes 5.
    Prefs::SetInt(POWER_KEY, maxPower / 2);
    Prefs::SetString(LAST_LOGIN_KEY, today);
    Prefs::Save();
}

int PowerManager::GetCurrentPower() const {
    return Prefs::GetInt(POWER_KEY, maxPower);
}

bool PowerManager::UsePower(int amount) {
    const int current = GetCurrentPower();
    // Must come before the subtraction: -3 would pass the check below and raise the count by 3.
    if (amount < 0) {
        eng::Log::Warning("[PowerManager] 体力消耗不能为负: " + std::to_string(amount));
        return false;
    }
    if (current < amount) {
        ShowAdConfirmation();
        return false;
    }
    Prefs::SetInt(POWER_KEY, current - amount);
    Prefs::Save();
    RefreshDisplay();
    return true;
}

void PowerManager::AddPower(int amount) {
    const int current = GetCurrentPower();
    // 64-bit sum so a huge grant cannot wrap past maxPower.
    const long long sum = static_cast<long long>(current) + amount;
    // With maxPower 10, a count of 9 and a grant of 4 store 10.
    Prefs::SetInt(POWER_KEY, static_cast<int>(sum < maxPower ? sum : maxPower));
    Prefs::Save();
    RefreshDisplay();
}

void PowerManager::ShowAdConfirmation() {
    PowerAdOffer offer;
    eng::Ref<PowerManager> self(this);
    offer.ConfirmAction = [self] {
        ShowRewardedVideo([self] {
            // The video may end after this manager is gone; the reward then has nowhere to go.
            if (PowerManager* pm = self.get()) pm->AddPower(pm->adRewardPower);
        });
    };
    // A handler that is set takes over the whole offer, including its ConfirmAction, so HUDMgr is
    // not used.
    if (showDialog()) {
        showDialog()(std::move(offer));
        return;
    }
    HUDMessage m(offer.Title, offer.Content);
    m.ConfirmText = offer.ConfirmText;
    m.CancelText = offer.CancelText;
    m.BtnShow = offer.BtnShow;
    m.CloseBtnEnable = offer.CloseBtnEnable;
    m.CloseEnable = offer.CloseEnable;
    // The offer holds its size as a plain int, so that number has to match the values of
    // capy::Scale.
    m.Scale = static_cast<capy::Scale>(offer.Scale);
    m.ConfirmAction = std::move(offer.ConfirmAction);
    HUDMgr::ShowHUD(m);
}

void PowerManager::RefreshDisplay() {
    // Reads the store again, so callers write the new count before calling this.
    if (eng::Text* t = powerText.get())
        t->SetText(std::to_string(GetCurrentPower()) + "/" + std::to_string(maxPower));
}

}  // namespace capy
