#pragma once
// StoreSimulatorView: draws what the desktop store simulator shows, over everything else: a banner
// as a strip at the bottom of the screen, an interstitial or native as a card in the middle of a
// dimmed screen with a close button. Each names its format, its unit id and the message that asked
// for it, so the way from a button through the ad manager to the simulated store can be seen.
//
//   eng::StoreSimulatorView::Create(world, simulator);   // desktop set-up; kept across scenes
//
// The view follows the simulator each frame and changes its texts only when a new advert comes.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace eng {

class Button;
class StoreSimulator;
class Text;
class World;

class StoreSimulatorView : public Component {
  public:
    // Over the game's dialogs (100) and toasts (200): a store's advert covers the whole app.
    static constexpr int kSortingOrder = 500;
    static constexpr float kBannerHeight = 120.0f;

    // The view's canvas object "StoreSimulatorView" with the strip and the card, kept across scene
    // changes.
    static StoreSimulatorView* Create(World& world, std::shared_ptr<StoreSimulator> simulator);

    std::weak_ptr<StoreSimulator> simulator;
    Ref<GameObject> bannerStrip;  // the strip and its label
    Ref<Text> bannerText;
    Ref<GameObject> card;  // the dimmed backdrop with the card, its labels and close button
    Ref<Text> cardTitle;
    Ref<Text> cardText;
    Ref<Button> closeButton;

    void Update() override;

  private:
    uint64_t bannerSerial_ = 0;
    uint64_t cardSerial_ = 0;
};

}  // namespace eng
