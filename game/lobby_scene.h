#pragma once
// The lobby scene (scene 1, "Game"): power and tickets with their video buttons, the level label,
// the start button (1 power, then the puzzle through the loading view), one button per music set
// (stores "SelectedVersion" and opens the music stage), and a strip of two pages turned by swiping
// or by the two tabs: the card draw (8 boxes, the reward picture, the draw button) and the
// collection (every capybara of the catalogue: its figure when owned, its silhouette when not).
//
// LobbyScene is the scene's own controller: it keeps the tabs in step with the page shown, names
// the capybara just drawn, and counts the collection.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
class World;
}  // namespace eng

namespace capy {

class CapybaraUI;
class CardDrawAnimation;
class MainUI;
class SceneTrigger;
class UISwipe;

// Designer values of the lobby; screen points are logical pixels, origin bottom-left, y up.
struct LobbyLayout {
    static constexpr float kTopBarY = 1222.0f;
    static constexpr float kTabsY = 1110.0f;
    static constexpr float kPagesY = 715.0f;  // centre of the page strip
    static constexpr float kPageHeight = 710.0f;
    // The bottom 120 pixels stay clear for a store's banner.
    static constexpr float kStartY = 292.0f;
    static constexpr float kMusicY = 166.0f;
    static constexpr int kBoxCount = 8;
    static constexpr int kMusicSets = 3;
    static constexpr int kVideoPower = 2;      // power one lobby video grants
    static constexpr int kVideoTickets = 200;  // tickets one lobby video grants
};

class LobbyScene : public eng::Component {
  public:
    // ---- wired by the builder ----
    eng::Ref<MainUI> mainUI;
    eng::Ref<CardDrawAnimation> cardDraw;
    eng::Ref<CapybaraUI> collection;
    eng::Ref<UISwipe> pages;
    eng::Ref<SceneTrigger> sceneTrigger;
    eng::Ref<eng::Text> rewardName;       // under the reward picture
    eng::Ref<eng::Text> collectionCount;  // "已收集 3/12"
    eng::Ref<eng::Image> drawTabArt, collectionTabArt;
    // The buttons a player (or the bot) presses, by what they do.
    eng::Ref<eng::Button> startButton, drawButton, drawTab, collectionTab, powerVideoButton,
        ticketVideoButton;
    std::vector<eng::Ref<eng::Button>> musicButtons;

    // Hooks the buttons and events together. Called once by the builder.
    void Wire();
    void Start() override;
    void OnDestroy() override;
    // Keeps the tabs' look in step with the page shown.
    void Update() override;

    // True while the draw page is the one shown (or being turned to).
    bool showingDrawPage() const;
    // Capybaras owned, of those the catalogue lists.
    int ownedCount() const;

  private:
    void OnDrawEnd();
    void CountCollection();

    int shownTab_ = -1;  // 0 draw, 1 collection
};

// Builds scene 1 into `world` (the builder registered for it).
void BuildLobbyScene(eng::World& world);

}  // namespace capy
