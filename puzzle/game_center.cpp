#include "puzzle/game_center.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/item_brick.h"
#include "puzzle/tool_charge_bank.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"
#include "ui/ui_base_sample.h"

namespace capy {

using Single = eng::WorldSingleton<GameCenter>;

namespace {

constexpr std::array<std::string_view, 60> MakeDigitStrings() {
    constexpr std::string_view all =
        "00010203040506070809101112131415161718192021222324252627282930"
        "313233343536373839404142434445464748495051525354555657585960";
    std::array<std::string_view, 60> out{};
    // Entry n starts at offset 2n, so 7 reads the characters at 14 and 15, "07". The views point
    // into a string literal, which outlives this function.
    for (size_t n = 0; n < out.size(); ++n) out[n] = all.substr(2 * n, 2);
    return out;
}

// Writes `n` (0..99) into `out`: the tens digit only from 10 up. Returns the characters written.
size_t WriteSmall(char* out, int n) {
    if (n >= 10) {
        out[0] = static_cast<char>('0' + n / 10);
        out[1] = static_cast<char>('0' + n % 10);
        return 2;
    }
    out[0] = static_cast<char>('0' + n);
    return 1;
}

// `n` in decimal into a caller's buffer, without allocating; the view points into `buf`.
template <size_t N>
std::string_view Decimal(std::array<char, N>& buf, int n) {
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), n);
    return ec == std::errc() ? std::string_view(buf.data(), static_cast<size_t>(end - buf.data()))
                             : std::string_view("0");
}

// `what` completes the logged sentence with the action that could not be done. Callers must still
// test the result for null.
DataManager* SaveData(const char* what) {
    DataManager* dm = DataManager::Instance();
    if (!dm) eng::Log::Error(std::string("[GameCenter] 没有存档数据，无法") + what);
    return dm;
}

void AddTicketsToSave(int tickets) {
    if (DataManager* dm = SaveData("发放门票")) dm->AddTickets(tickets);
}

}  // namespace

const std::array<std::string_view, 60> GameCenter::digitStrings = MakeDigitStrings();

GameCenter* GameCenter::Instance() {
    return Single::Get();
}

void GameCenter::Start() {
    if (Single::Get() && Single::Get() != this) {
        eng::Log::Warning("[GameCenter] 场景中已有关卡控制器，销毁重复的 " + gameObject()->name);
        world().Destroy(gameObject());
        return;
    }
    Single::Claim(this, this);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(kLevelMusic, true, kLevelMusicVolume);
    ResetLevel();
    timerBuffer[2] = ':';
    brickCountBuffer[0] = '0';
    brickCountBuffer[1] = '/';
    brickCountBuffer[2] = '0';
    StartGame();
}

void GameCenter::OnDestroy() {
    Single::Release(this, this);
}

void GameCenter::ResetLevel() {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite catches
    // infinity. The duration must be valid before the clock is set from it and GetTimePercentage
    // divides by it.
    if (!(gameDuration > 0.0f) || !std::isfinite(gameDuration)) {
        eng::Log::Warning("[GameCenter] 游戏时长无效 (" + std::to_string(gameDuration) + ")，使用 600 秒");
        gameDuration = kDefaultGameDuration;
    }
    hasFiftyPercentTriggered = false;
    hasTwentyFivePercentTriggered = false;
    hasZeroPercentTriggered = false;
    currentTime = gameDuration;
    // A new level has cleared nothing yet and has paid nothing out.
    ticketBuffer = 0;
    rewardGranted_ = false;
    for (const auto& star : {star1, star2, star3})
        if (eng::GameObject* s = star.get()) s->SetActive(true);
}

void GameCenter::StartGame() {
    // Set before dealing because LevelCanBeDealt clears it again when the level has a problem. In
    // the other order, a level that was never dealt would run with no live tiles and count as won.
    // The restart and next-level paths keep the same order.
    isGameRunning = true;
    if (brickManager) DealLevel(&BrickManager::StartGame);
}

bool GameCenter::LevelCanBeDealt() {
    BrickManager* board = brickManager.get();
    if (!board) return true;  // nothing to deal; each caller logs its own missing board
    // Asked anew on each call, so an error left by an earlier level is cleared once the board
    // reports no problem.
    levelError = board->LevelProblem();
    if (levelError.empty()) return true;
    // Dealing nothing would leave no live tile, which reads as a victory: the level is an error.
    isGameRunning = false;
    eng::Log::Error("[GameCenter] 关卡无法开始，不结算也不进入下一关: " + levelError);
    onLevelError.Invoke();
    return false;
}

bool GameCenter::DealLevel(void (BrickManager::*deal)()) {
    if (!LevelCanBeDealt()) return false;
    BrickManager* board = brickManager.get();
    (board->*deal)();
    // The labels show this level from its first frame, not the last one's numbers until the first
    // count after the victory delay.
    std::array<char, 10> buffer{};
    // A local buffer is enough, since the text is handed over before this returns, and
    // ticketBuffer is already 0 from ResetLevel.
    ShowCount(buffer, 0, board->GetTotalBricksCount());
    if (eng::Text* text = ticketText.get()) text->SetText("0");
    return true;
}

bool GameCenter::IsModalOpen() const {
    for (const eng::Ref<UIBaseSample>& panel : modalPanels)
        if (panel && panel->IsShowing()) return true;
    for (const eng::Ref<HUDWnd>& dialog : HUDMgr::promptQueue())
        if (dialog && dialog->gameObject()->activeInHierarchy()) return true;
    return false;
}

void GameCenter::GameOver() {
    // The clock stops before the listeners run, so they see a frozen currentTime, and the victory
    // reward can still be worked out from it.
    isGameRunning = false;
    onGameOver.Invoke();
}

void GameCenter::PauseGame() {
    ORN::ADFrame::ADMgr::Instance()->ShowNative(ORN::ADFrame::NativeType::Pause);
    isGameRunning = false;
}

void GameCenter::ResumeGame() {
    isGameRunning = true;
}

void GameCenter::ShowResult() {
    ORN::ADFrame::ADMgr::Instance()->ShowNative(ORN::ADFrame::NativeType::Result);
}

float GameCenter::GetTimePercentage() const {
    return gameDuration > 0.0f ? currentTime / gameDuration * 100.0f : 0.0f;
}

int GameCenter::VictoryTickets(float percentLeft) {
    if (percentLeft >= 50.0f) return 800;
    if (percentLeft >= 25.0f) return 600;
    return 400;
}

// ---- the frame ----

void GameCenter::Update() {
    if (!isGameRunning) return;
    // A panel over the board holds the level: the clock stands still and victory waits for it.
    if (IsModalOpen()) return;
    // Clamped at zero, so a long last frame cannot make the percentage or the timer text negative.
    currentTime = std::max(0.0f, currentTime - eng::Time::deltaTime());
    UpdateTimerText();
    CheckTimeEvents();
    // The delay is measured on the level clock, so time under an open panel does not count towards
    // it. With 600 seconds, counting starts once 596 or fewer are left.
    if (currentTime <= gameDuration - kVictoryDelay) UpdateBrickCountAndCheckVictory();
}

void GameCenter::UpdateTimerText() {
    eng::Text* text = timerText.get();
    if (!text) return;
    // Both indexes are kept within the 60 cached strings. 599.5 seconds gives 9 and 59, shown as
    // "09:59"; 3725 seconds gives 62 minutes, capped to 59, and 5 seconds, shown as "59:05".
    const int minutes = std::min(59, static_cast<int>(currentTime / 60.0f));
    const int seconds = std::clamp(static_cast<int>(std::fmod(currentTime, 60.0f)), 0, 59);
    std::memcpy(timerBuffer.data(), digitStrings[minutes].data(), 2);
    timerBuffer[2] = ':';
    std::memcpy(timerBuffer.data() + 3, digitStrings[seconds].data(), 2);
    text->SetText(std::string_view(timerBuffer.data(), timerBuffer.size()));
}

void GameCenter::CheckTimeEvents() {
    // Each event fires once per level because its flag stays set until ResetLevel. A 600-second
    // level triggers at 300, 150 and 0 seconds left; a frame long enough to cross several marks
    // fires them all here, in that order. At zero this plays the animation and fires its event,
    // but does not call GameOver itself.
    const float p = GetTimePercentage();
    if (!hasFiftyPercentTriggered && p <= 50.0f) {
        hasFiftyPercentTriggered = true;
        PlayTimeAnimation(fiftyPercentAnimation.get());
        onFiftyPercentTimeReached.Invoke();
    }
    if (p <= 25.0f && !hasTwentyFivePercentTriggered) {
        hasTwentyFivePercentTriggered = true;
        PlayTimeAnimation(twentyFivePercentAnimation.get());
        onTwentyFivePercentTimeReached.Invoke();
    }
    if (p <= 0.0f && !hasZeroPercentTriggered) {
        hasZeroPercentTriggered = true;
        PlayTimeAnimation(zeroPercentAnimation.get());
        onZeroPercentTimeReached.Invoke();
    }
}

void GameCenter::PlayTimeAnimation(eng::Animation* animation) {
    if (!animation) return;
    animation->Play();
    // An animation without a clip has length 0, so its child is hidden after a zero-second wait.
    const float length = animation->clip() ? animation->clip()->length : 0.0f;
    StartCoroutine(HideAfterClip(animation, length));
}

eng::Routine GameCenter::HideAfterClip(eng::Ref<eng::Animation> animation, float seconds) {
    co_await eng::WaitSeconds(seconds);
    // The animation may have been destroyed during the wait, so the Ref is read again only now.
    // Just the first child is hidden; the animation's own object stays active and can be played
    // again next level.
    eng::Animation* a = animation.get();
    if (!a) co_return;
    eng::GameObject* owner = a->gameObject();
    if (owner->childCount() > 0) owner->GetChild(0)->SetActive(false);
}

// The caller must have checked brickManager. References in allBricks that read as empty are tiles
// already gone, and they are not counted.
int GameCenter::LiveBrickCount() const {
    // As GetAllActiveBricks().size(), but this runs every frame.
    int live = 0;
    for (const BrickRef& b : brickManager->allBricks) live += b ? 1 : 0;
    return live;
}

void GameCenter::UpdateBrickCountAndCheckVictory() {
    if (!brickManager) return;
    const int live = LiveBrickCount();
    const int total = brickManager->GetTotalBricksCount();
    // Tiles still to come in a long deal are not on the board, but nobody has cleared them either.
    const int cleared = std::max(0, total - live - brickManager->UndealtBricksCount());

    // A missing label skips only its own text: the count and the victory check still run, so a
    // level cannot become unwinnable through a forgotten reference.
    if (brickCountText) {
        ShowCount(brickCountBuffer, cleared, total);
    } else if (!warnedNoCountText_) {
        warnedNoCountText_ = true;
        eng::Log::Warning("[GameCenter] 未设置 brickCountText，不显示砖块数量");
    }

    ticketBuffer = cleared;
    if (eng::Text* text = ticketText.get()) {
        std::array<char, 12> buf{};
        text->SetText(Decimal(buf, cleared));
    } else if (!warnedNoTicketText_) {
        warnedNoTicketText_ = true;
        eng::Log::Warning("[GameCenter] 未设置 ticketText，不显示门票数量");
    }

    if (live == 0) {
        onGameWin.Invoke();
        GameOver();
    }
}

void GameCenter::ShowCount(std::array<char, 10>& buffer, int cleared, int total) {
    eng::Text* text = brickCountText.get();
    if (!text) return;
    // Below 100 the longest text is "99/99", well within the ten characters. Otherwise, as for
    // "100/240", a larger local buffer is used: an int takes at most 11 characters with its sign,
    // so two of them and the slash fit in 24.
    if (cleared < 100 && total < 100) {
        size_t n = WriteSmall(buffer.data(), cleared);
        buffer[n++] = '/';
        n += WriteSmall(buffer.data() + n, total);
        text->SetText(std::string_view(buffer.data(), n));
    } else {
        std::array<char, 24> buf{};
        auto [mid, ec1] = std::to_chars(buf.data(), buf.data() + 11, cleared);
        *mid++ = '/';
        auto [end, ec2] = std::to_chars(mid, buf.data() + buf.size(), total);
        text->SetText(std::string_view(buf.data(), static_cast<size_t>(end - buf.data())));
    }
}

// ---- results ----

void GameCenter::UpdateTicketDisplay_win() {
    eng::Text* text = ticketText_win.get();
    if (!text) return;
    if (rewardGranted_) {
        eng::Log::Warning("[GameCenter] 本关奖励已发放，忽略重复的胜利奖励");
        return;
    }
    rewardGranted_ = true;
    // The next level and the reward reach the store in one commit: a kill between two commits
    // would leave the level advanced and unpaid.
    DataManager::Batch oneCommit;
    if (BrickManager* board = brickManager.get()) {
        board->LoadNextLevel();
    } else {
        eng::Log::Error("[GameCenter] 没有棋盘，无法进入下一关");
    }
    // The clock stopped at the victory, so the time left is still the victory's.
    ticketBuffer = VictoryTickets(GetTimePercentage());
    std::array<char, 12> buf{};
    text->SetText(Decimal(buf, ticketBuffer));
    AddTicketsToSave(ticketBuffer);
}

void GameCenter::UpdateTicketDisplay_lose() {
    eng::Text* text = ticketText_lose.get();
    if (!text) return;
    if (rewardGranted_) {
        eng::Log::Warning("[GameCenter] 本关奖励已发放，忽略重复的失败奖励");
        return;
    }
    rewardGranted_ = true;
    std::array<char, 12> buf{};
    text->SetText(Decimal(buf, ticketBuffer));
    // No bonus for time here: ticketBuffer is still the cleared count from the last update, so 12
    // cleared tiles pay 12 tickets.
    AddTicketsToSave(ticketBuffer);
}

// ---- restart and next level ----

void GameCenter::NextLevel() {
    // The reward is taken now: by the time the video ends, ticketBuffer counts the new level.
    const int reward = ticketBuffer;
    // The callback captures only the number, so it can pay without this controller. The next level
    // is started right after the request and does not wait for the callback.
    ORN::ADFrame::ADMgr::Instance()->ShowReward([reward] { AddTicketsToSave(reward); });
    StartNextLevel();
}

void GameCenter::StartNextLevel() {
    isGameRunning = true;
    ResetLevel();
    if (brickManager) {
        DealLevel(&BrickManager::NextLevel);
    } else {
        eng::Log::Error("[GameCenter] 没有棋盘，无法开始下一关");
    }
}

void GameCenter::DoubleVictoryReward(std::function<void()> shown) {
    const int reward = ticketBuffer;  // the victory's reward, granted once already
    eng::Ref<GameCenter> self(this);
    // The Ref lets the callback notice that the controller is gone and skip the panel. Only one
    // more reward is saved, because the first was paid at the victory: for 800 the save gains
    // another 800 and the label shows 1600.
    ORN::ADFrame::ADMgr::Instance()->ShowReward([self, reward, shown = std::move(shown)] {
        // The tickets are the player's even if the level was left while the video played.
        AddTicketsToSave(reward);
        GameCenter* center = self.get();
        if (!center) return;
        if (eng::Text* text = center->ticketText_win.get()) {
            std::array<char, 12> buf{};
            text->SetText(Decimal(buf, 2 * reward));
        }
        if (shown) shown();
    });
}

void GameCenter::RestartGame() {
    // A level that cannot be dealt costs nothing: no power is taken for it.
    if (!LevelCanBeDealt()) return;
    DataManager* dm = SaveData("扣除体力");
    // A missing save takes the same path as too little power, since the null test comes first and
    // ConsumePower is then not called. Nothing has been reset at this point, so the current level
    // stays as it is if the player cancels.
    if (!dm || !dm->ConsumePower(kRestartPowerCost)) {
        HUDMessage m("提示", "体力不足");
        m.ConfirmText = "获取体力";
        m.CancelText = "取消";
        m.BtnShow = true;
        m.CloseBtnEnable = false;
        m.CloseEnable = true;
        eng::Ref<GameCenter> self(this);
        // The restart happens inside the video's callback, and no power is consumed there: the
        // player keeps all 4 and the level is dealt again for free.
        m.ConfirmAction = [self] {
            ORN::ADFrame::ADMgr::Instance()->ShowReward([self] {
                // The power is the player's even if the level was left while the video played.
                if (DataManager* data = SaveData("增加体力")) data->AddPower(kVideoPowerReward);
                GameCenter* center = self.get();
                if (!center) return;
                center->isGameRunning = true;
                center->ResetLevel();
                if (center->brickManager) center->DealLevel(&BrickManager::RestartGame);
            });
        };
        HUDMgr::ShowHUD(m);
        return;
    }
    isGameRunning = true;
    ResetLevel();
    if (brickManager) {
        DealLevel(&BrickManager::RestartGame);
    } else {
        eng::Log::Error("[GameCenter] 没有棋盘，无法重新开始");
    }
}

// ---- tool pickups ----

void GameCenter::ShowGetToolUI(ItemBrick* itemBrick) {
    // Stored before the event fires, so listeners that open the offer can already read which
    // pickup it is for.
    currentItemBrick = itemBrick;
    onItemBrickClick.Invoke();
}

void GameCenter::ReSetItemBrick() {
    if (BrickManager* board = brickManager.get()) {
        // The pickup is held by Ref, so the board may be handed null if the tile was destroyed
        // while the offer was open.
        board->ReSetItemBrick(currentItemBrick.get());
    } else {
        eng::Log::Error("[GameCenter] 没有棋盘，无法放回道具砖块");
    }
}

namespace {
// A pickup's video ended after the puzzle was left: the charge is the player's all the same, kept in
// the store for the next board.
void PayToolIntoSave(int level) {
    const std::optional<ToolKind> kind = BrickManager::DrawPickupTool(level, eng::World::Current().random());
    if (!kind) return;
    if (BankToolCharge(*kind)) {
        eng::Log::Info(std::string("[GameCenter] 棋盘已关闭，获得的") + ToolName(*kind) +
                       "道具已存入存档，下次进入关卡时发放");
    } else {
        eng::Log::Error(std::string("[GameCenter] 没有棋盘，无法发放道具: ") + ToolName(*kind) +
                        "道具未能存入存档");
    }
}
}  // namespace

void GameCenter::GetTool() {
    // The video pays for the pickup on offer now, even if another one is offered before it ends.
    eng::Ref<BrickManager> board = brickManager;
    eng::Ref<ItemBrick> item = currentItemBrick;
    // The level the pickup fell on decides its tool, also when the board is gone by the video's end.
    const std::optional<int> level = board ? std::optional<int>(board->currentLevel) : std::nullopt;
    ORN::ADFrame::ADMgr::Instance()->ShowReward([board, item, level] {
        if (BrickManager* b = board.get()) {
            b->GetTool(item.get());
        } else if (level) {
            PayToolIntoSave(*level);
        } else {
            eng::Log::Error("[GameCenter] 没有棋盘，无法发放道具");
        }
    });
}

void GameCenter::UpdateBrickToolImage(std::shared_ptr<eng::Sprite> sprite) {
    if (eng::Image* image = brickToolImage.get()) image->SetSprite(std::move(sprite));
}

void GameCenter::PlayEffect(const std::string& effectName) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(effectName, 1.0f);
}

}  // namespace capy
