#pragma once
// A puzzle board in a fresh test world: 8 slot anchors along x (slots 6 and 7 locked), the level
// controller, the audio service, the defeat panel, the tip panel and the slot-unlock tip. Bars are
// written as 8 characters: a letter is a tile of that type ('A' is "001"), '.' empty, '#' locked.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/eliminate_position.h"
#include "puzzle/game_center.h"
#include "tests/support/test_world.h"
#include "ui/audio_manager.h"
#include "ui/tip_ui.h"
#include "ui/ui_base_sample.h"

namespace capytest {

class BoardTest : public TestWorld {
protected:
    BoardTest();

    // World position of slot `i`'s anchor.
    static glm::vec3 Anchor(int i) { return {2.0f * i, 0.0f, -10.0f}; }
    // A loose tile of type `letter` on the board, in the live-tile list.
    capy::Brick* MakeBrick(char letter, glm::vec3 at = {0.0f, 1.0f, 5.0f});
    // Puts tiles into both bars as if every earlier operation had finished; returns them by slot.
    std::vector<capy::Brick*> SetBar(const std::string& bar);
    // The bar as text; locks read from `blocked`.
    static std::string BarText(const capy::EliminateAreaState::BrickArray& bricks,
                               const capy::EliminateAreaState::BlockedArray& blocked);
    std::string Logical() const;
    std::string Display() const;
    // How many times an effect named `name` was requested.
    int EffectCount(const std::string& name) const;
    void AdvanceTo(double gameTime);  // ticks 1/60 s frames until the game time reaches it

    capy::BrickManager* board = nullptr;
    capy::GameCenter* center = nullptr;
    capy::AudioManager* audio = nullptr;
    capy::UIBaseSample* losePanel = nullptr;
    capy::UIBaseSample* tipPanel = nullptr;
    capy::UIBaseSample* rewardTip = nullptr;
    capy::TipUI* tip = nullptr;
    eng::GameObject* bricksParent = nullptr;
    std::vector<capy::EliminatePosition*> slots;
    int gameOvers = 0;
};

}  // namespace capytest
