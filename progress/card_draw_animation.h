#pragma once
// CardDrawAnimation: the card draw screen. One press of the draw button spends drawCost tickets and
// picks a capybara the player does not own yet, uniformly at random; a highlight then runs over the
// boxes (the children named "Box" of this object, each with its highlight "Select"), fast at first,
// then slowing down, and stops on a box chosen independently of the capybara. The spent tickets
// and the won capybara are saved together at the press, in one commit, so a game killed during
// the highlight has neither lost the tickets nor missed the card; the highlight only reveals it.
// When it stops (OnCardAnimationComplete, bound to onAnimationEnd by the scene) the unlock is
// announced and the picture shown, and the final box then blinks until the next draw.
//
// The pace: for an animation of D seconds and progress p = elapsed / D the pause after a step falls
// linearly from initialDelay to minDelay over speedUpDuration, stays at minDelay, and rises from
// minDelay to maxDelay over the last slowDownDuration. With the defaults and D = 3 s the pauses run
// 0.5, 0.367, 0.269, 0.197, 0.145, 0.106, 0.1 ... and 0.158, 0.269, 0.458, 0.778 over the last
// second: 15 steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "progress/capybara_config.h"

namespace eng {
class GameObject;
}

namespace capy {

class CardDrawAnimation : public eng::Component {
  public:
    static constexpr const char* kTickSound = "抽奖";
    static constexpr float kTickVolume = 0.5f;

    // ---- 动画设置 / 动画时间 (designer-set, seconds) ----
    float initialDelay = 0.5f;        // pause after the first highlight step
    float minDelay = 0.1f;            // shortest pause, at full speed
    float maxDelay = 0.8f;            // longest pause, at the end of the slow-down
    float speedUpDuration = 1.5f;     // length of the speed-up phase
    float slowDownDuration = 1.0f;    // length of the slow-down phase
    float finalBlinkInterval = 0.3f;  // blink period of the final box
    float minAnimationTime = 3.0f;    // shortest animation
    float maxAnimationTime = 5.0f;    // longest animation

    std::vector<eng::Ref<eng::GameObject>> cardObjects;    // the boxes, in child order
    std::vector<eng::Ref<eng::GameObject>> selectObjects;  // the highlight of each box (empty if it has none)
    bool isAnimating = false;
    int currentSelectedIndex = -1;    // box now highlighted, -1 for none
    int finalSelectedIndex = -1;      // box the animation stops on, -1 for none
    eng::EventList<> onAnimationEnd;  // raised when the highlight stops

    // ---- 配置 ----
    std::shared_ptr<CapybaraConfig> capybaraConfig;  // the catalogue
    int drawCost = 400;                              // tickets per draw
    eng::Ref<eng::Image> rewardImage;                // shows the drawn capybara
    eng::Ref<eng::GameObject> panel;                 // shown while the animation runs
    std::string drawnCapybaraId;                     // the last drawn capybara
    eng::EventList<> onTicketNotEnough;              // the player accepted the not-enough notice

    void Start() override;
    // A screen that goes away during the highlight still announces the capybara it saved.
    void OnDestroy() override;

    // The draw button: picks the capybara, saves it with the spent tickets in one commit, and
    // starts the highlight that reveals it.
    void OnDrawButtonClick();
    // Announces the drawn capybara (granting it first if this screen's press did not) and shows
    // its picture; bound to onAnimationEnd.
    void OnCardAnimationComplete();

    // Collects the boxes and their highlights (hidden); logs how many were found.
    void InitializeCards();
    // Starts the highlight run towards a random box; refused (error logged) without boxes.
    void StartDrawAnimation();
    // Moves the highlight one box on (wrapping).
    void UpdateSelection();
    // Shows only the final box's highlight, hides the panel and raises onAnimationEnd.
    void SetFinalSelection();
    // Ends any run or blink: every highlight hidden, both indices -1.
    void StopAnimation();
    // StopAnimation, then InitializeCards.
    void Reset();
    // The box the animation stops on, or nullptr.
    eng::GameObject* GetSelectedCard() const;
    int GetCurrentSelectedIndex() const { return currentSelectedIndex; }
    // The "票券不足" notice; its confirm raises onTicketNotEnough.
    void ShowTicketNotEnoughTips();
    // The "所有卡皮巴拉都已解锁" notice (no buttons; closes itself).
    void ShowAllUnlockedTips();

    // The pause after a step at progress p (elapsed / duration) of an animation `duration` seconds long.
    float PauseAt(float p, float duration) const;
    // How many steps fit into `duration` seconds (0 unless duration > 0).
    int CountSteps(float duration) const;
    // Steps that bring a highlight at `current` (-1: none) onto `final` among `boxes` boxes, from a
    // budget of `steps`: steps - steps mod boxes + (final - current + boxes) mod boxes.
    static int RequiredSteps(int steps, int boxes, int current, int final);

    // The box blinking after the last draw, or -1.
    int blinkingIndex() const { return blinkIndex_; }

  private:
    eng::Routine DrawRoutine();
    eng::Routine BlinkRoutine(int index);
    void Finish();
    void AnnounceUnrevealed();
    void StopBlink();
    void SetHighlight(int index, bool visible);

    std::string unrevealed_;  // saved at the press, not yet announced
    eng::RoutineHandle blink_;
    int blinkIndex_ = -1;
};

}  // namespace capy
