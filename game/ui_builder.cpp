/*
 * Builds the standard hidden panel with its fades, optional backdrop and card, and finds the card
 * again for callers that add content to it.
 */
#include "game/ui_builder.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/ui_base_sample.h"

namespace capy::ui {

UIBaseSample* MakePanel(eng::World& w, eng::GameObject* parent, std::string name, std::string_view title,
                        glm::vec2 cardSize, glm::vec2 cardAt, bool dim) {
    eng::GameObject* root = Element(w, parent, std::move(name), kFullScreen);
    root->AddComponent<eng::CanvasGroup>();
    auto* anim = root->AddComponent<eng::Animation>();
    // With automatic play off, the fades are only made available here and do not start by
    // themselves when the panel is activated.
    anim->playAutomatically = false;
    anim->AddClip(eng::AnimationClip::UIFadeIn(0.25f));
    anim->AddClip(eng::AnimationClip::UIFadeOut(0.25f));
    // The backdrop takes every press while the panel shows, so the board behind cannot be tapped.
    if (dim) Picture(w, root, "Mask", "", kFullScreen, {0.0f, 0.0f}, kDim, true);
    eng::Image* card = Picture(w, root, "Card", kPanelArt, cardSize, cardAt, kWhite, true);
    // On a card 900 high the title is centred at 388, so its 64-high box starts 30 below the top
    // edge.
    if (!title.empty())
        Label(w, card->gameObject(), "Title", title, {cardSize.x - 40.0f, 64.0f},
              {0.0f, cardSize.y * 0.5f - 62.0f}, 44);
    auto* panel = root->AddComponent<UIBaseSample>();
    // Equals the 0.25 s length of both fades; change them together.
    panel->delayTime = 0.25f;
    root->SetActive(false);
    return panel;
}

// A null panel gives null. The search is by name, so the card must keep the name MakePanel gives
// it.
eng::GameObject* Card(UIBaseSample* panel) {
    return panel ? panel->gameObject()->Find("Card") : nullptr;
}

}  // namespace capy::ui
