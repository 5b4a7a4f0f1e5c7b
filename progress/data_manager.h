#pragma once
// DataManager: the one owner of the player's persisted progress. Loads "GameData" and "PlayerData"
// from the key-value store at creation (falling back to the resource "InitialGameData", then to
// built-in defaults), writes both records after every change, and announces changes through its
// four event lists. Survives scene changes; Instance() is cleared when its object is destroyed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "progress/game_data.h"
#include "progress/player_data.h"

namespace capy {

class DataManager : public eng::Component {
  public:
    static constexpr const char* GAME_DATA_KEY = "GameData";
    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";

    // `lastLevel` is the last level the game ships (the puzzle knows it; 0 when unknown): a saved
    // level past it is brought back to it on load, as a level below 1 is brought to 1.
    explicit DataManager(int lastLevel = 0) : lastLevel_(lastLevel) {}

    // The singleton, or nullptr before one was created (and after it was destroyed).
    static DataManager* Instance();

    eng::EventList<int> onPowerChange;               // new power
    eng::EventList<int> onTicketChange;              // new ticket count
    eng::EventList<int> onLevelChange;               // new level
    eng::EventList<std::string> onCapybaraUnlocked;  // id of the newly unlocked capybara

    void Awake() override;
    void OnDestroy() override;

    // Start-up bookkeeping (once, from the application root): login time = now, and the power is
    // set back to 5 when 24 hours have passed since the last refill.
    void Init();
    // Writes both records as compact JSON and commits the store; logged either way. Inside a Batch
    // the write waits for the end of the outermost one.
    void SaveData();

    // Groups the changes of one player action into one commit: while a Batch lives, every change
    // still applies and announces itself at once, but the saves it asks for become one SaveData
    // when the outermost Batch ends. A phone may kill the game between two commits, so an action
    // that changes several things (tickets spent and a card won, a level and its reward) must not
    // be split across them. Without a DataManager a Batch does nothing.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        eng::Ref<DataManager> data_;
    };
    // Fresh default records (new player id), saved; no event fires.
    void ResetAllData();
    // After a log-off has erased the store: the records still in memory are never written again,
    // so a late reward (a video ending as the game quits) cannot bring the erased progress back.
    void StopSaving() { savingStopped_ = true; }

    int GetPower() const { return gameData.power; }
    // False and no change when `amount` is more than held; else fires onPowerChange and saves.
    bool ConsumePower(int amount);
    // No upper limit; fires onPowerChange and saves.
    void AddPower(int amount);

    int GetTickets() const { return gameData.ticket; }
    bool HasEnoughTickets(int required) const { return gameData.HasEnoughTickets(required); }
    bool ConsumeTickets(int amount);
    void AddTickets(int amount);

    int GetCurrentLevel() const { return gameData.currentLevel; }
    // Stores `level` as given (levels count from 1), fires onLevelChange, saves.
    void SetCurrentLevel(int level);

    // False (no event, no save) when `id` is already held; else appends, fires, saves.
    bool UnlockCapybara(const std::string& id);
    // UnlockCapybara without the event, for a capybara the player is shown later (a draw's
    // highlight): saved now, announced with AnnounceCapybaraUnlocked when it is revealed.
    bool UnlockCapybaraUnannounced(const std::string& id);
    // Fires onCapybaraUnlocked for a held id; false (nothing fired) for one not held.
    bool AnnounceCapybaraUnlocked(const std::string& id);
    bool HasCapybara(const std::string& id) const { return gameData.HasCapybara(id); }
    // A copy in unlock order.
    std::vector<std::string> GetAllCapybaras() const { return gameData.GetAllCapybaras(); }

    const std::string& GetPlayerId() const { return playerData.playerId; }
    const std::string& GetPlayerIconId() const { return playerData.playerIconId; }
    // Stores the icon id and saves; no event.
    void SetPlayerIcon(const std::string& iconId);
    eng::DateTime GetLastLoginTime() const { return playerData.lastLoginTime; }
    // Whole days since lastLoginTime (0 for the rest of the run once Init ran).
    int GetDaysSinceLastLogin() const { return playerData.GetDaysSinceLastLogin(); }
    bool IsFirstPlay() const { return playerData.isFirstPlay; }
    void SetFirstPlayComplete();

    // Prefix of the keys under which stored texts that could not be used are kept before they are
    // overwritten: "GameData.setaside-1", "PlayerData.setaside-1", ...
    static constexpr const char* SET_ASIDE_SUFFIX = ".setaside-";

  private:
    void LoadData();
    void LoadInitialData();
    // Keeps both stored values aside, then builds the records from the initial values.
    void FallBack();
    // Copies the value stored under `key` (any slot type) to the next free "<key>.setaside-<n>"
    // before it is overwritten; an absent key or an empty text is left alone. `why` ends the warning.
    void SetAsideStored(const char* key, const char* why = "无法使用");
    // What a sound game record keeps to: the last level and the catalogue's ids, where known.
    GameDataBounds Bounds() const;

    int lastLevel_ = 0;
    int batchDepth_ = 0;        // Batches open on this manager
    bool savePending_ = false;  // a save was asked for inside them
    bool savingStopped_ = false;
    GameData gameData;
    PlayerData playerData;
};

}  // namespace capy
