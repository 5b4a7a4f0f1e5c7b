#include "progress/card_draw_animation.h"

#include <algorithm>

#include "engine/core/float_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "progress/data_manager.h"
#include "ui/audio_manager.h"
#include "ui/hud_mgr.h"

namespace capy {

namespace {

using eng::Log;

constexpr int kMaxCountedSteps = 100000;  // a designer's zero pauses must not hang the count

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The shortest text that reads back as the same float ("3.25", "4.0172").
std::string FloatText(float v) {
    return eng::ShortestFloatText(v);
}

}  // namespace

void CardDrawAnimation::Start() {
    InitializeCards();
}

void CardDrawAnimation::OnDestroy() {
    AnnounceUnrevealed();
}

void CardDrawAnimation::AnnounceUnrevealed() {
    if (unrevealed_.empty()) return;
    const std::string id = std::move(unrevealed_);
    unrevealed_.clear();
    if (DataManager* data = DataManager::Instance()) data->AnnounceCapybaraUnlocked(id);
}

// ---- the press ----

void CardDrawAnimation::OnDrawButtonClick() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    if (isAnimating) {
        Log::Warning("动画正在播放中");
        return;
    }
    if (data->GetTickets() < drawCost) {
        Log::Info("[CardDraw] 票券不足，需要" + std::to_string(drawCost) + "票券，当前" +
                  std::to_string(data->GetTickets()) + "票券");
        ShowTicketNotEnoughTips();
        return;
    }
    if (!capybaraConfig) {
        Log::Error("[CardDraw] 没有卡皮巴拉配置，无法抽卡");
        return;
    }
    const std::vector<std::string> candidates = capybaraConfig->GetUnlockedCapybaraIds();
    if (candidates.empty()) {
        Log::Info("[CardDraw] 所有卡皮巴拉都已解锁");
        ShowAllUnlockedTips();
        return;
    }
    // Without boxes no animation could ever pay the draw out: refuse before the tickets are spent.
    if (cardObjects.empty()) {
        Log::Error("没有找到卡片物体");
        return;
    }
    {
        // The price and the prize reach the store in one commit: the highlight that follows takes
        // seconds, and a phone may end the game at any moment of them.
        DataManager::Batch oneCommit;
        if (!data->ConsumeTickets(drawCost)) return;
        drawnCapybaraId =
            candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
        data->UnlockCapybaraUnannounced(drawnCapybaraId);
    }
    AnnounceUnrevealed();  // a draw before this one that never reached its end
    unrevealed_ = drawnCapybaraId;
    Log::Info("[CardDraw] 抽到卡皮巴拉: " + drawnCapybaraId);
    StartDrawAnimation();
}

void CardDrawAnimation::OnCardAnimationComplete() {
    DataManager* data = DataManager::Instance();
    if (!data || drawnCapybaraId.empty()) return;
    if (unrevealed_ == drawnCapybaraId) {
        AnnounceUnrevealed();  // saved at the press
    } else {
        data->UnlockCapybara(drawnCapybaraId);
    }
    const CapybaraData* entry = capybaraConfig ? capybaraConfig->GetCapybaraById(drawnCapybaraId) : nullptr;
    if (entry && entry->sprite)
        if (eng::Image* image = rewardImage.get()) image->SetSprite(entry->sprite);
}

// ---- boxes and highlight ----

void CardDrawAnimation::InitializeCards() {
    cardObjects.clear();
    selectObjects.clear();
    for (eng::GameObject* child : gameObject()->children()) {
        if (!child->IsAlive() || child->name != "Box") continue;
        cardObjects.emplace_back(child);
        // Kept aligned with the boxes (an empty slot for a box without one), so index i is always
        // box i's highlight.
        eng::GameObject* select = child->Find("Select");
        selectObjects.emplace_back(select);
        if (select) select->SetActive(false);
    }
    Log::Info("初始化完成：找到 " + std::to_string(cardObjects.size()) + " 个卡片物体");
}

void CardDrawAnimation::SetHighlight(int index, bool visible) {
    // Index -1, meaning no box, and a highlight that is missing or gone are ignored, so callers
    // need not check first.
    if (index < 0 || index >= static_cast<int>(selectObjects.size())) return;
    if (eng::GameObject* s = selectObjects[static_cast<size_t>(index)].get()) s->SetActive(visible);
}

void CardDrawAnimation::UpdateSelection() {
    const int n = static_cast<int>(cardObjects.size());
    if (n == 0) return;
    if (currentSelectedIndex != -1) SetHighlight(currentSelectedIndex, false);
    // From -1 the first step lands on box 0; with 8 boxes, 7 wraps back to 0. RequiredSteps counts
    // on exactly this order.
    currentSelectedIndex = (currentSelectedIndex + 1) % n;
    SetHighlight(currentSelectedIndex, true);
}

void CardDrawAnimation::SetFinalSelection() {
    for (int i = 0; i < static_cast<int>(selectObjects.size()); ++i) SetHighlight(i, i == finalSelectedIndex);
    currentSelectedIndex = finalSelectedIndex;
    if (eng::GameObject* p = panel.get()) p->SetActive(false);
    // Listeners run while finalSelectedIndex is still set, so GetSelectedCard works for them;
    // after StopAnimation it returns nullptr. isAnimating is also still true, so a press made from
    // a listener is refused.
    onAnimationEnd.Invoke();
    Log::Info("抽卡结束：选中索引 " + std::to_string(finalSelectedIndex));
}

void CardDrawAnimation::StopAnimation() {
    isAnimating = false;
    StopAllCoroutines();
    blink_ = {};
    blinkIndex_ = -1;
    for (int i = 0; i < static_cast<int>(selectObjects.size()); ++i) SetHighlight(i, false);
    currentSelectedIndex = -1;
    finalSelectedIndex = -1;
}

void CardDrawAnimation::Reset() {
    StopAnimation();
    InitializeCards();
}

eng::GameObject* CardDrawAnimation::GetSelectedCard() const {
    if (finalSelectedIndex < 0 || finalSelectedIndex >= static_cast<int>(cardObjects.size())) return nullptr;
    return cardObjects[static_cast<size_t>(finalSelectedIndex)].get();
}

// ---- notices ----

void CardDrawAnimation::ShowTicketNotEnoughTips() {
    HUDMessage m("提示", "票券不足");
    m.BtnShow = true;
    m.CloseBtnEnable = false;
    m.CloseEnable = true;
    m.CancelText = "取消";
    m.ConfirmText = "前往游戏";
    eng::Ref<CardDrawAnimation> self(this);
    // The notice holds a Ref instead of a plain this, so confirming after the screen is gone does
    // nothing.
    m.ConfirmAction = [self] {
        if (CardDrawAnimation* s = self.get()) s->onTicketNotEnough.Invoke();
    };
    HUDMgr::ShowHUD(m);
}

void CardDrawAnimation::ShowAllUnlockedTips() {
    HUDMessage m("提示", "所有卡皮巴拉都已解锁");
    m.BtnShow = false;
    HUDMgr::ShowHUD(m);
}

// ---- the run ----

float CardDrawAnimation::PauseAt(float p, float duration) const {
    if (!(duration > 0.0f)) return minDelay;
    const float up = speedUpDuration / duration;
    // Speeding up wins where the two phases overlap: with the defaults and 2 seconds it covers
    // progress below 0.75, although slowing down would begin at 0.5.
    if (p < up) return Lerp(initialDelay, minDelay, p / up);
    const float s = slowDownDuration / duration;
    // With the defaults and 4 seconds, progress 0.875 is halfway through the last quarter, which
    // gives 0.45.
    if (p > 1.0f - s) return Lerp(minDelay, maxDelay, (p - (1.0f - s)) / s);
    return minDelay;
}

int CardDrawAnimation::CountSteps(float duration) const {
    if (!(duration > 0.0f)) return 0;
    float sum = 0.0f, pause = initialDelay;
    int count = 0;
    // Adds up the pauses DrawRoutine will use, without waiting. The body runs before the test, so
    // the step that reaches or crosses the duration is counted too.
    do {
        sum += pause;
        ++count;
        pause = PauseAt(sum / duration, duration);
    } while (sum < duration && count < kMaxCountedSteps);
    return count;
}

int CardDrawAnimation::RequiredSteps(int steps, int boxes, int current, int final) {
    if (boxes <= 0) return 0;
    // The inner remainder can be negative in C++, hence the added boxes. With 15 steps, 8 boxes,
    // current -1 and final 3 the offset is 4 and the result 15 - 7 + 4 = 12; twelve moves from -1
    // end on box 3.
    const int offset = ((final - current) % boxes + boxes) % boxes;
    return steps - steps % boxes + offset;
}

void CardDrawAnimation::StartDrawAnimation() {
    if (cardObjects.empty()) {
        Log::Error("没有找到卡片物体");
        return;
    }
    // The last draw's box blinks until now.
    StopBlink();
    // Set before the coroutine starts, so a pause or quit during the run grants the draw. The old
    // blink has to end first, or it would keep toggling its box meanwhile.
    isAnimating = true;
    finalSelectedIndex = eng::Random::Range(0, static_cast<int>(cardObjects.size()));
    if (eng::GameObject* p = panel.get()) p->SetActive(true);
    StartCoroutine(DrawRoutine());
}

eng::Routine CardDrawAnimation::DrawRoutine() {
    const float duration = eng::Random::Range(minAnimationTime, maxAnimationTime);
    float elapsed = 0.0f;
    float frameTime = 0.0f;  // frame time spent at the ends of the waits: a guard against a stuck run
    Log::Info("开始抽卡动画：动画时长 " + FloatText(duration) + "秒，最终选中索引 " +
              std::to_string(finalSelectedIndex));
    const int required = RequiredSteps(CountSteps(duration), static_cast<int>(cardObjects.size()),
                                       currentSelectedIndex, finalSelectedIndex);
    int steps = 0;
    // A duration of 0 fails the second test at once, so the division below never sees it. For 3
    // seconds the guard trips at 4.5 seconds of summed frame time, and Finish then jumps to the
    // final box.
    while (steps < required && frameTime < 1.5f * duration) {
        const float pause = PauseAt(elapsed / duration, duration);
        UpdateSelection();
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(kTickSound, kTickVolume);
        co_await eng::WaitSeconds(pause);
        // The planned pause is added, not the measured time, so a slow frame does not shift the
        // pauses that follow away from those CountSteps assumed.
        elapsed += pause;
        frameTime += eng::Time::deltaTime();
        if (currentSelectedIndex == finalSelectedIndex && elapsed >= duration) break;
        ++steps;
    }
    Finish();
}

void CardDrawAnimation::Finish() {
    const int final = finalSelectedIndex;
    SetFinalSelection();  // puts the highlight on the final box if the run ended elsewhere
    StopAnimation();      // also ends this routine, at its end
    InitializeCards();
    // The final box blinks until the next draw; its index is kept before StopAnimation cleared it.
    if (final >= 0 && final < static_cast<int>(selectObjects.size()) && gameObject()->activeInHierarchy()) {
        blinkIndex_ = final;
        blink_ = StartCoroutine(BlinkRoutine(final));
    }
}

void CardDrawAnimation::StopBlink() {
    if (blinkIndex_ < 0) return;
    StopCoroutine(blink_);
    SetHighlight(blinkIndex_, false);
    blink_ = {};
    blinkIndex_ = -1;
}

eng::Routine CardDrawAnimation::BlinkRoutine(int index) {
    bool visible = true;
    // Has no exit of its own; StopBlink or StopAnimation ends it. The interval is one half of the
    // blink: 0.3 seconds shown, then 0.3 hidden, 0.6 for a full cycle.
    for (;;) {
        SetHighlight(index, visible);
        visible = !visible;
        co_await eng::WaitSeconds(finalBlinkInterval);
    }
}

}  // namespace capy
