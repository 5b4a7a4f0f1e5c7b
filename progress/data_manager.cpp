#include "progress/data_manager.h"

#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/storage/key_value_store.h"
#include "progress/capybara_config.h"
#include "progress/initial_data.h"
#include "progress/stored_record.h"

namespace capy {

using Single = eng::WorldSingleton<DataManager>;

using eng::Log;
using eng::Prefs;

namespace {

constexpr const char* kTag = "[DataManager] ";

// Parses the initial-values resource, which the game ships: a member it cannot read means the
// resource is broken, and the caller's guarded block falls back to the built-in defaults.
InitialData ParseInitialData(const std::string& text) {
    // Stricter than LoadData, which repairs a player's record: here a single unreadable member
    // rejects the whole text.
    StoredRecordRead<InitialData> r = ReadStoredRecord<InitialData>(text, "InitialGameData");
    if (!r.record) throw std::runtime_error(r.error);
    if (!r.unreadable.empty()) throw std::runtime_error(r.unreadable.front());
    return std::move(*r.record);
}

// The date as the load log shows it: "yyyy-MM-dd HH:mm:ss".
std::string LogDate(const eng::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year(), t.month(), t.day(), t.hour(),
                  t.minute(), t.second());
    return buf;
}

void LogRepairs(const std::vector<RecordRepair>& repairs) {
    for (const RecordRepair& r : repairs) Log::Warning(kTag + r.line);
}

// Returns true when the amount must be refused. GameData's adding methods return nothing, so
// without this check an ignored -3 would still fire the event and save. Zero passes.
bool NegativeAmount(int amount, const char* op) {
    if (amount >= 0) return false;
    Log::Warning(std::string(kTag) + op + " 的数量不能为负: " + std::to_string(amount));
    return true;
}

}  // namespace

DataManager* DataManager::Instance() {
    return Single::Get();
}

void DataManager::Awake() {
    if (DataManager* other = Single::Get(); other && other != this) {
        world().Destroy(gameObject());
        return;
    }
    Single::Claim(this, this);
    world().DontDestroyOnLoad(gameObject());
    LoadData();
}

void DataManager::OnDestroy() {
    Single::Release(this, this);
    // Changes made inside a Batch that outlives this manager are written now, not dropped.
    if (savePending_) {
        batchDepth_ = 0;
        SaveData();
    }
}

void DataManager::LoadData() {
    const std::string gameText = Prefs::GetString(GAME_DATA_KEY, "");
    const std::string playerText = Prefs::GetString(PLAYER_DATA_KEY, "");
    Log::Info("[DataManager] 开始加载数据...");

    // A record under its key in a number slot is unreadable, not absent: keep it like any other.
    for (const char* key : {GAME_DATA_KEY, PLAYER_DATA_KEY}) {
        if (Prefs::HasKey(key) && !Prefs::HasString(key)) {
            Log::Error(std::string("[DataManager] 加载数据失败: ") + key + " 不是文本记录");
            FallBack();
            return;
        }
    }

    if (gameText.empty() || playerText.empty()) {
        Log::Info("[DataManager] 未找到已保存的数据，将从初始数据JSON加载");
        FallBack();
        return;
    }

    StoredRecordRead<GameData> g = ReadStoredRecord<GameData>(gameText, GAME_DATA_KEY);
    StoredRecordRead<PlayerData> p = ReadStoredRecord<PlayerData>(playerText, PLAYER_DATA_KEY);
    if (!g.record || !p.record) {
        Log::Error(std::string("[DataManager] 加载数据失败: ") + (g.record ? p.error : g.error));
        FallBack();
        return;
    }
    // Members that could not be read took their defaults, and values out of range are brought to the
    // nearest sound one; the rest is the player's and stays. Where that loses what was stored, the
    // original text is kept aside, and the repaired records are saved with it in one commit.
    for (const std::string& line : g.unreadable) Log::Warning(kTag + line);
    for (const std::string& line : p.unreadable) Log::Warning(kTag + line);
    const std::vector<RecordRepair> gameRepairs = g.record->RepairOutOfRange(Bounds(), GAME_DATA_KEY);
    const std::vector<RecordRepair> playerRepairs = p.record->RepairOutOfRange(PLAYER_DATA_KEY);
    LogRepairs(gameRepairs);
    LogRepairs(playerRepairs);
    if (!g.unreadable.empty())
        SetAsideStored(GAME_DATA_KEY, "有无法读取的成员");
    else if (AnyLosesInformation(gameRepairs))
        SetAsideStored(GAME_DATA_KEY, "有超出范围的值");
    if (!p.unreadable.empty())
        SetAsideStored(PLAYER_DATA_KEY, "有无法读取的成员");
    else if (AnyLosesInformation(playerRepairs))
        SetAsideStored(PLAYER_DATA_KEY, "有超出范围的值");
    gameData = std::move(*g.record);
    playerData = std::move(*p.record);

    Log::Info(std::string("[DataManager] 游戏数据加载成功:\n") + "体力: " + std::to_string(gameData.power) +
              "\n" + "票券: " + std::to_string(gameData.ticket) + "\n" +
              "当前关卡: " + std::to_string(gameData.currentLevel) + "\n" +
              "已解锁卡皮巴拉数量: " + std::to_string(gameData.capybaras.size()));
    for (const std::string& id : gameData.capybaras) Log::Info("[DataManager] 已解锁卡皮巴拉: " + id);
    Log::Info("[DataManager] 玩家数据加载成功:\n玩家ID: " + playerData.playerId + "\n头像ID: " +
              playerData.playerIconId + "\n" + "上次登录时间: " + LogDate(playerData.lastLoginTime) + "\n" +
              "是否首次游戏: " + (playerData.isFirstPlay ? "True" : "False"));
    if (!g.unreadable.empty() || !p.unreadable.empty() || !gameRepairs.empty() || !playerRepairs.empty())
        SaveData();
}

GameDataBounds DataManager::Bounds() const {
    GameDataBounds b;
    b.lastLevel = lastLevel_;
    b.capybaraIds = CapybaraConfig::LoadIds();
    return b;
}

void DataManager::FallBack() {
    SetAsideStored(GAME_DATA_KEY);
    SetAsideStored(PLAYER_DATA_KEY);
    LoadInitialData();
}

void DataManager::SetAsideStored(const char* key, const char* why) {
    // The fallback's save overwrites the key; keep what was there under a key of its own, in the
    // same transaction, so a player's progress never vanishes without a trace. An empty text holds
    // nothing to keep.
    if (!Prefs::HasKey(key) || (Prefs::HasString(key) && Prefs::GetString(key).empty())) return;
    std::string target;
    // Counts up to the first unused number, so earlier copies are kept: with 1 and 2 taken, the
    // value goes to 3.
    for (int n = 1;; ++n) {
        target = std::string(key) + SET_ASIDE_SUFFIX + std::to_string(n);
        if (!Prefs::HasKey(target)) break;
    }
    Prefs::CopyKey(key, target);
    Log::Warning(std::string(kTag) + "已保存的 " + key + " " + why + "，原内容已另存为 \"" + target + "\"");
}

void DataManager::LoadInitialData() {
    try {
        Log::Info("[DataManager] 尝试从Resources加载初始数据JSON...");
        auto asset = eng::Resources::Load<eng::TextAsset>("InitialGameData");
        if (asset) {
            const InitialData init = ParseInitialData(asset->text);
            if (!init.gameData) throw std::runtime_error("InitialGameData 缺少 gameData");
            if (!init.gameData->capybaras) throw std::runtime_error("InitialGameData 缺少 capybaras 数组");
            if (!init.playerData) throw std::runtime_error("InitialGameData 缺少 playerData");

            GameData g;
            g.power = init.gameData->power;
            g.ticket = init.gameData->ticket;
            g.currentLevel = init.gameData->currentLevel;
            g.capybaras = *init.gameData->capybaras;
            // The shipped values are held to the same bounds as a stored record (an absent level
            // reads 0); there is no stored text to keep aside.
            LogRepairs(g.RepairOutOfRange(Bounds(), "InitialGameData"));
            PlayerData p;  // fresh UUID, both times now
            if (init.playerData->playerIconId) {
                p.playerIconId = *init.playerData->playerIconId;
            } else {
                Log::Warning("[DataManager] InitialGameData 缺少 playerIconId，使用 \"default\"");
            }
            p.isFirstPlay = init.playerData->isFirstPlay;
            gameData = std::move(g);
            playerData = std::move(p);

            Log::Info(std::string("[DataManager] 初始数据加载成功:\n") + "初始体力: " +
                      std::to_string(gameData.power) + "\n" + "初始票券: " + std::to_string(gameData.ticket) +
                      "\n" + "初始关卡: " + std::to_string(gameData.currentLevel) + "\n" +
                      "初始卡皮巴拉数量: " + std::to_string(gameData.capybaras.size()) + "\n" +
                      "玩家ID: " + playerData.playerId + "\n初始头像: " + playerData.playerIconId);
        } else {
            Log::Warning("[DataManager] 未找到初始数据JSON文件，使用默认值");
            gameData = GameData{};
            playerData = PlayerData{};
            Log::Info(std::string("[DataManager] 使用默认构造函数创建数据:\n") + "默认体力: " +
                      std::to_string(gameData.power) + "\n" + "默认票券: " + std::to_string(gameData.ticket) +
                      "\n" + "默认关卡: " + std::to_string(gameData.currentLevel));
        }
        SaveData();
    } catch (const std::exception& e) {
        Log::Error(std::string("[DataManager] 加载初始数据失败: ") + e.what());
        Log::Info("[DataManager] 使用默认构造函数创建数据");
        gameData = GameData{};
        playerData = PlayerData{};
        SaveData();
    }
}

void DataManager::SaveData() {
    if (savingStopped_) {
        Log::Warning("[DataManager] 数据已清除，不再保存");
        return;
    }
    if (batchDepth_ > 0) {
        savePending_ = true;
        return;
    }
    try {
        const std::string gameText = eng::json::ToText(gameData);
        const std::string playerText = eng::json::ToText(playerData);
        Prefs::SetString(GAME_DATA_KEY, gameText);
        Prefs::SetString(PLAYER_DATA_KEY, playerText);
        // A commit that did not reach the disk is a failure, not a success to log.
        if (!Prefs::Save()) throw std::runtime_error("键值存储未能写入磁盘");
        Log::Info("[DataManager] 数据保存成功:\n游戏数据: " + gameText + "\n玩家数据: " + playerText);
    } catch (const std::exception& e) {
        Log::Error(std::string("[DataManager] 保存数据失败: ") + e.what());
    }
}

DataManager::Batch::Batch() : data_(DataManager::Instance()) {
    if (DataManager* d = data_.get()) ++d->batchDepth_;
}

DataManager::Batch::~Batch() {
    DataManager* d = data_.get();
    if (!d || --d->batchDepth_ > 0 || !d->savePending_) return;
    d->savePending_ = false;
    d->SaveData();
}

void DataManager::ResetAllData() {
    Log::Info("[DataManager] 重置所有数据");
    gameData = GameData{};
    playerData = PlayerData{};
    SaveData();
}

void DataManager::Init() {
    // Changes just the record in memory; it is stored with the next save, which happens here only
    // on a refill.
    playerData.UpdateLoginTime();
    if (playerData.ShouldResetPower()) {
        gameData.power = 5;  // also lowers a higher value
        // Starts the next 24 hours; without it the next start would refill again.
        playerData.UpdatePowerResetTime();
        SaveData();
    }
}

bool DataManager::ConsumePower(int amount) {
    if (!gameData.ConsumePower(amount)) return false;
    // Listeners run after the record changed and before this method saves, so the getters already
    // show the new value and a change they make is covered by the save that follows.
    onPowerChange.Invoke(gameData.power);
    SaveData();
    return true;
}

void DataManager::AddPower(int amount) {
    if (NegativeAmount(amount, "AddPower")) return;
    gameData.AddPower(amount);
    onPowerChange.Invoke(gameData.power);
    SaveData();
}

bool DataManager::ConsumeTickets(int amount) {
    if (!gameData.ConsumeTickets(amount)) return false;
    onTicketChange.Invoke(gameData.ticket);
    SaveData();
    return true;
}

void DataManager::AddTickets(int amount) {
    if (NegativeAmount(amount, "AddTickets")) return;
    // A total that would overflow stops at INT_MAX, and listeners get the stored total, not the
    // amount added.
    gameData.AddTickets(amount);
    onTicketChange.Invoke(gameData.ticket);
    SaveData();
}

void DataManager::SetCurrentLevel(int level) {
    gameData.currentLevel = level;
    onLevelChange.Invoke(level);
    SaveData();
}

bool DataManager::UnlockCapybara(const std::string& id) {
    // The early return makes repeated grants harmless: a draw granted during a pause is granted
    // again when its highlight stops, without a second event or save.
    if (!gameData.AddCapybara(id)) return false;
    onCapybaraUnlocked.Invoke(id);
    SaveData();
    return true;
}

bool DataManager::UnlockCapybaraUnannounced(const std::string& id) {
    if (!gameData.AddCapybara(id)) return false;
    SaveData();
    return true;
}

bool DataManager::AnnounceCapybaraUnlocked(const std::string& id) {
    if (!gameData.HasCapybara(id)) return false;
    onCapybaraUnlocked.Invoke(id);
    return true;
}

void DataManager::SetPlayerIcon(const std::string& iconId) {
    playerData.SetPlayerIcon(iconId);
    SaveData();
}

void DataManager::SetFirstPlayComplete() {
    playerData.isFirstPlay = false;
    SaveData();
}

}  // namespace capy
