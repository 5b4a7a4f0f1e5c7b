#pragma once
// The puzzle scene's panels, built in code: the tip line, pause, victory, defeat, the slot-unlock
// tip, the tool offer and the level error, each a full-screen UIBaseSample whose dim backdrop takes
// every press while it shows. The pause, result and error panels carry a "返回大厅" button; the pause
// panel also the "音乐" and "音效" switches.
namespace eng {
class Button;
class GameObject;
class World;
}  // namespace eng

namespace capy {

class BrickManager;
class GameCenter;
class PuzzleScene;

// Plays the button sound when `button` is clicked.
void ButtonSound(eng::Button* button);

// Builds the panels under `panelRoot` (a canvas) and hands them and their buttons to `scene`,
// `board` (tip line, defeat panel, slot-unlock tip) and `center` (ticket labels, tool picture,
// and the panels that hold the level while they show).
void BuildPuzzlePanels(eng::World& w, eng::GameObject* panelRoot, PuzzleScene* scene, BrickManager* board,
                       GameCenter* center);

}  // namespace capy
