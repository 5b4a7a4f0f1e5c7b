#pragma once
// ShareCodePanel: the music stage's share code on screen. After a take (and while the stage is idle
// with one in memory) a strip under the recorder's row shows the code, shortened, with a copy
// button that puts the whole code on the clipboard. While the stage is idle a paste button reads the
// clipboard and plays the code there as --replay-code does: the stage opens again on the code's set
// and replays it. A code that cannot be read shows a short toast and is logged.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class GameObject;
class Text;
class World;
}  // namespace eng

namespace capy {

class AudioRecordManager;
class MusicScene;

class ShareCodePanel : public eng::Component {
  public:
    static constexpr const char* kCopiedToast = "分享码已复制";
    static constexpr const char* kNotCopiedToast = "无法复制分享码";
    static constexpr const char* kBadCodeToast = "这不是可用的分享码";

    eng::Ref<MusicScene> scene;
    eng::Ref<AudioRecordManager> recorder;
    eng::Ref<eng::GameObject> strip;  // the code and its copy button
    eng::Ref<eng::Text> codeText;
    eng::Ref<eng::Button> copyButton, pasteButton;
    // Plays a code that was read (the stage opens again with it); set by the scene's builder.
    std::function<void(const std::string& code)> playCode;

    // Shows the strip while there is a code and the recorder is idle or showing its result, and the
    // paste button while it is idle.
    void Update() override;
    // The shown code onto the clipboard; a toast says whether it went.
    void Copy();
    // The clipboard's text, played by Play.
    void Paste();
    // Plays `code` when it reads as a share code (true); otherwise a toast and a log line (false).
    bool Play(std::string_view code);
    // The code as the strip shows it: its start and end around an ellipsis when it is long.
    static std::string Shortened(const std::string& code);

  private:
    std::string shownCode_;  // the code the strip's text was made from, so a frame makes no text
};

// The strip and the paste button in `canvas`, wired to a new ShareCodePanel on the canvas.
ShareCodePanel* BuildSharePanel(eng::World& w, eng::GameObject* canvas, MusicScene& scene,
                                AudioRecordManager& recorder);

}  // namespace capy
