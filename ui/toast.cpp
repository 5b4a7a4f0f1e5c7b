/*
 * Creates a short-lived message from a template, places it, and animates it until it removes
 * itself. MakeToast hands the new toast to Show, which sizes the background, sets the text and
 * starts FadeOutAndDestroy; that routine then runs the rest of the toast's life. The blocker's
 * active flag is shared state: Show sets it, the routine reads it to decide on the extra hold, and
 * ModalShowing reads it from outside.
 */
#include "ui/toast.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas_group.h"

namespace capy {

void Toast::MakeToast(const ToastObj& toastObj) {
    const eng::TemplateBuilder* build = eng::Resources::LoadTemplate("Utilities/Toast");
    if (!build) {
        eng::Log::Error("没有获取到 Toast 预制体");
        return;
    }
    eng::GameObject* obj = eng::Instantiate(*build);
    if (!obj) {
        eng::Log::Error("没有获取到 Toast 预制体");
        return;
    }
    Toast* toast = obj->GetComponent<Toast>();
    if (!toast) {
        eng::Log::Error("Toast 预制体上没有找到 Toast 脚本");
        return;
    }
    toast->Show(toastObj);
}

// Goes by the blocker, not by the request: a toast without a blocker is not counted, even if it
// was asked to be modal.
bool Toast::ModalShowing(const eng::World& world) {
    for (const Toast* t : world.FindObjectsOfType<Toast>())
        if (const eng::GameObject* b = t->blocker.get(); b && b->activeInHierarchy()) return true;
    return false;
}

glm::vec2 Toast::OffsetFor(ToastPos pos, float w, float h) {
    const float dx = w / 5.0f;
    // Two fifths of the height from the centre leaves a tenth to the edge: with h = 1280, TOP
    // gives 512 of the 640 units.
    const float dy = 2.0f * h / 5.0f;
    switch (pos) {
        case ToastPos::CENTER:
            return {0.0f, 0.0f};
        case ToastPos::TOP:
            return {0.0f, dy};
        case ToastPos::TOP_LEFT:
            return {dx, dy};
        case ToastPos::LEFT:
            return {dx, 0.0f};
        case ToastPos::BOTTOM_LEFT:
            return {dx, -dy};
        case ToastPos::BOTTOM:
            return {0.0f, -dy};
        case ToastPos::BOTTOM_RIGHT:
            return {-dx, -dy};
        case ToastPos::RIGHT:
            return {-dx, 0.0f};
        case ToastPos::TOP_RIGHT:
            return {-dx, dy};
    }
    return {0.0f, -dy};  // values outside the enumeration sit where BOTTOM does
}

void Toast::Show(const ToastObj& toastObj) {
    auto* root = GetComponent<eng::RectTransform>();
    if (!root) {
        eng::Log::Error("Toast: 根节点没有 RectTransform，Toast 未显示");
        return;
    }
    const eng::UiRect r = root->rect();
    const float w = r.width, h = r.height;

    eng::RectTransform* bg = nullptr;
    if (eng::Image* image = toastBg.get()) bg = image->GetComponent<eng::RectTransform>();
    if (bg) {
        // Any other length value leaves the background at the size it already has.
        if (toastObj.length == ToastLength::LENGTH_LONG)
            bg->SetSizeDelta({w, kBgHeight});
        else if (toastObj.length == ToastLength::LENGTH_SHORT)
            bg->SetSizeDelta({w * 0.5f, kBgHeight});
    }
    if (eng::Text* label = toastText.get()) label->SetText(toastObj.text);
    // Set both ways, so a blocker left on in the template does not make a plain toast take
    // presses.
    if (eng::GameObject* b = blocker.get())
        b->SetActive(toastObj.modal);
    else if (toastObj.modal)
        eng::Log::Warning("Toast: 预制体没有遮挡层，模态 Toast 挡不住点击");

    const glm::vec2 offset = OffsetFor(toastObj.pos, w, h);
    if (bg) bg->SetAnchoredPosition(offset);
    root->SetAnchoredPosition(offset);
    StartCoroutine(FadeOutAndDestroy(toastObj.duration, root));
}

eng::Routine Toast::FadeOutAndDestroy(float duration, eng::RectTransform* bgNode) {
    eng::GameObject* node = bgNode->gameObject();
    eng::CanvasGroup* group = node->GetComponent<eng::CanvasGroup>();
    if (!group) group = node->AddComponent<eng::CanvasGroup>();
    const glm::vec2 start = bgNode->anchoredPosition();
    const glm::vec2 mid = start + glm::vec2(0.0f, kRise);
    const glm::vec2 end = start + glm::vec2(0.0f, 2.0f * kRise);

    // The toast is the root of bgNode's object, so both go together; the routine stops with it.
    float elapsed = 0.0f;
    // A duration of zero or less skips this loop, so the division never sees zero and the fade
    // starts at once from mid.
    while (elapsed < duration) {
        bgNode->SetAnchoredPosition(start + (mid - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame();
    }
    bgNode->SetAnchoredPosition(mid);
    elapsed = 0.0f;
    while (elapsed < kFadeSeconds) {
        const float k = std::clamp(elapsed / kFadeSeconds, 0.0f, 1.0f);
        group->SetAlpha(1.0f - k);
        // At 0.15 s k is 0.5: alpha 0.5 and 150 units above start, 100 from the drift and 50 from
        // the fade.
        bgNode->SetAnchoredPosition(mid + (end - mid) * k);
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame();
    }
    // The last step drawn in the loop has k below 1, so the end state is set outright; a modal
    // toast lives on after this and must not stay faintly visible.
    group->SetAlpha(0.0f);
    bgNode->SetAnchoredPosition(end);
    if (const eng::GameObject* b = blocker.get(); b && b->activeSelf())
        co_await eng::WaitSeconds(kModalAfterSeconds);
    world().Destroy(gameObject());
}

}  // namespace capy
