#pragma once
// The music stage's interface, built into its canvas: the top buttons, the tray of items and the
// recorder's panels. Laid out on the 720 x 1280 portrait screen (see MusicLayout).
#include <string>
#include <vector>

namespace eng {
class Button;
class GameObject;
class Image;
class World;
}  // namespace eng

namespace capy {

class AudioRecordManager;
class DragHandler;

namespace music_ui {

// The items of every set, in tray order, and those that start locked (a video opens them).
const std::vector<std::string>& TrayIds();
bool StartsLocked(const std::string& id);

struct TopButtons {
    eng::Button* back = nullptr;
    eng::Button* pause = nullptr;
    eng::Button* muteAll = nullptr;
    eng::Button* pushAll = nullptr;
    eng::Image* banner = nullptr;  // re-skinned with the set's "banner"
};
TopButtons BuildTopButtons(eng::World& w, eng::GameObject* canvas);

// The tray picture (re-skinned with the set's "tray") and its items, each looking for `targetTag`.
struct Tray {
    eng::Image* picture = nullptr;
    std::vector<DragHandler*> items;
};
Tray BuildTray(eng::World& w, eng::GameObject* canvas, const std::string& targetTag);

// The recorder's panels and buttons, wired into `recorder`; answers the record panel's own replay
// button (shown once there is a recording).
eng::Button* BuildRecorderPanels(eng::World& w, eng::GameObject* canvas, AudioRecordManager& recorder);

}  // namespace music_ui
}  // namespace capy
