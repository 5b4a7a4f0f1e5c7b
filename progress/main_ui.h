#pragma once
// MainUI: the lobby's counters and its paid actions. Shows power and tickets (compact from
// 10 000: "1.2万", see compact_count.h) and follows their changes, starts the lobby music, spends
// one power to start a game (raising usePowerBtn, which the scene wires to the puzzle) and offers
// rewarded videos for power and tickets. Without the save-data service it stays as authored.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace capy {

class DataManager;

class MainUI : public eng::Component {
  public:
    static constexpr const char* kMusic = "大厅bgm";
    static constexpr float kMusicVolume = 0.5f;
    static constexpr int kGameCost = 1;        // power one game costs
    static constexpr int kPowerFromVideo = 4;  // power the "体力不足" video grants

    // ---- UI引用 ----
    eng::Ref<eng::Text> powerText;   // the power count
    eng::Ref<eng::Text> ticketText;  // the ticket count
    eng::EventList<> usePowerBtn;    // raised once a game has been paid for

    void Start() override;
    void OnDestroy() override;

    // Spends one power and raises usePowerBtn; short of power, offers a video for 4 power that then
    // starts the game without spending them.
    void UsePower();
    // A rewarded video that grants `power` power (e.g. 2).
    void AddPower(int power);
    // A rewarded video that grants `ticket` tickets (e.g. 200).
    void AddTicket(int ticket);
    // Shows the current power and tickets again.
    void RefreshUI();
    void OnPowerChanged(int newPower);
    void OnTicketChanged(int newTickets);

  private:
    eng::Ref<DataManager> data_;  // the service subscribed to
    // The labels' authored font sizes (0 until first shown): a count too wide for its label is
    // drawn smaller, and the next one that fits at full size again.
    int powerFontSize_ = 0;
    int ticketFontSize_ = 0;
};

}  // namespace capy
