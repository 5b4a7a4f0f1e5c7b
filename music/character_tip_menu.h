#pragma once
// CharacterTipMenu: lays a performer's tip menu out on the screen each frame. The buttons stand in a
// row of a fixed screen size, facing the camera, over the point above the head; the row is kept
// inside the screen and its centre inside a band of screen heights, so wherever give-backs have left
// the performers, the menus of one row never reach another row's band or leave the screen.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace capy {

class CharacterTipButton;

class CharacterTipMenu : public eng::Component {
  public:
    float buttonPixels = 64.0f;  // screen size of one button
    float pitchPixels = 70.0f;   // from one button's centre to the next
    float marginPixels = 4.0f;   // kept clear of the screen's edges
    float minCentreY = 0.0f;     // band of the row's centre, screen pixels from the bottom
    float maxCentreY = 1280.0f;
    glm::vec3 anchor{0.0f};  // the point, in the performer's frame, the row is centred on when it can be

    void OnEnable() override;
    void Update() override;
    // Moves the row onto the screen point it should have now (no-op without a main camera).
    void Place();
    // The screen rectangle the row covers when placed: x, y of its bottom-left corner, width, height.
    glm::vec4 ScreenRect() const;

  private:
    // The row's buttons, gathered when the menu is switched on, so a frame's layout gathers nothing.
    std::vector<eng::Ref<CharacterTipButton>> buttons_;
};

}  // namespace capy
