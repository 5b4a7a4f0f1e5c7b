#pragma once
// PowerManager: the stand-alone power counter with a once-per-calendar-day refill. The counter lives
// only in the key-value store ("CurrentPower", "LastLoginDate"); nothing is cached, every query
// reads the store. Separate from GameData.power: the two never touch each other's keys.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace capy {

// The "watch a video for power" offer, in the fields of the confirmation dialog it opens.
struct PowerAdOffer {
    std::string Title = "体力提示";
    std::string Content = "是否观看广告获取体力？";
    std::string ConfirmText = "观看";
    std::string CancelText = "取消";
    bool BtnShow = true;
    bool CloseBtnEnable = false;
    bool CloseEnable = true;
    int Scale = 2;                        // Middle
    std::function<void()> ConfirmAction;  // requests the rewarded video
};

class PowerManager : public eng::Component {
  public:
    static constexpr const char* POWER_KEY = "CurrentPower";
    static constexpr const char* LAST_LOGIN_KEY = "LastLoginDate";

    // The singleton; set by the first PowerManager created, cleared when its object is destroyed.
    static PowerManager* Instance();
    // Replaces the dialog an offer opens (tests set it); unset, the offer opens HUDMgr's dialog.
    static std::function<void(PowerAdOffer)>& showDialog() { return G().showDialog; }

    eng::Ref<eng::Text> powerText;  // may be absent; shows "current/maximum"
    int maxPower = 10;              // also the value read when nothing is stored
    int adRewardPower = 1;          // granted by one finished rewarded video

    void Awake() override;
    void OnDestroy() override;

    // Spends `amount` when that much is stored (true); else offers the video and answers false.
    bool UsePower(int amount);
    // Adds up to maxPower.
    void AddPower(int amount);
    // The stored counter, or maxPower when nothing is stored.
    int GetCurrentPower() const;
    // Offers a rewarded video that grants adRewardPower.
    void ShowAdConfirmation();

  private:
    void DailyCheck();
    void RefreshDisplay();

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        std::function<void(PowerAdOffer)> showDialog;
    };
    static Globals& G();
};

}  // namespace capy
