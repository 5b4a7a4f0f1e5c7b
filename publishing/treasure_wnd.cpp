/*
 * Runs a tapping game whose only progress value is the width of the fill image. Start decides
 * whether the chest shows, measures the bar and turns the window live; until then Update and
 * OnOpen do nothing. After that each frame shrinks a fill that is not empty, and a press either
 * widens it or, at maxWidth and above, trades it for a rewarded video.
 */
#include "publishing/treasure_wnd.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "publishing/ad_mgr.h"

namespace ORN::ADFrame {
namespace {

eng::RectTransform* RectOf(const eng::Ref<eng::Image>& image) {
    eng::Image* i = image.get();
    return i ? i->GetComponent<eng::RectTransform>() : nullptr;
}

}  // namespace

void TreasureWnd::Start() {
    if (!treasureGO) treasureGO = gameObject()->FindDeep("Treasure");
    eng::GameObject* chest = treasureGO.get();
    if (!chest) {
        eng::Log::Warning("没有宝箱");
        return;
    }
    if (ADMgr::Instance()->CanShowTreasure()) {
        eng::Log::Info("宝箱显示成功");
        chest->SetActive(true);
    } else {
        eng::Log::Info("宝箱显示失败");
        chest->SetActive(false);
    }
    eng::RectTransform* bar = RectOf(slider);
    if (!bar || !RectOf(hander)) {
        eng::Log::Warning("[TreasureWnd] 宝箱进度条不完整，窗口不响应");
        return;
    }
    // A bar 300 wide gives 210. With taps of 50 and the drain left aside, the fifth press brings
    // the fill to 250 and the sixth asks for the video.
    maxWidth = kFillShare * bar->rect().width;
    SetFillWidth(0.0f);
    if (eng::Button* b = open.get()) {
        eng::Ref<TreasureWnd> self(this);
        b->onClick.AddListener([self] {
            if (TreasureWnd* s = self.get()) s->OnOpen();
        });
    }
    live_ = true;
}

void TreasureWnd::Update() {
    if (!live_) return;
    const float w = fillWidth();
    if (w > 0.0f) SetFillWidth(w - kDrainPerFrame);
}

void TreasureWnd::OnOpen() {
    if (!live_) return;
    float w = fillWidth();
    if (w >= maxWidth) {
        eng::Log::Info("激励视频");
        // Captures a copy of the event and not `this`, since the window is hidden right away and
        // may be gone when the video ends.
        ADMgr::Instance()->ShowReward([opened = rewardEvent] { opened.Invoke(); });
        gameObject()->SetActive(false);
        w = 0.0f;
    } else {
        // Range leaves out its upper bound, hence the + 1 that makes 59 reachable.
        w += static_cast<float>(world().random().Range(kTapMin, kTapMax + 1));
    }
    SetFillWidth(w);
}

float TreasureWnd::fillWidth() const {
    const eng::RectTransform* fill = RectOf(hander);
    return fill ? fill->rect().width : 0.0f;
}

void TreasureWnd::SetFillWidth(float w) {
    if (eng::RectTransform* fill = RectOf(hander))
        fill->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, w);
}

}  // namespace ORN::ADFrame
