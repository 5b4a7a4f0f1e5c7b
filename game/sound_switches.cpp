/*
 * Builds one labelled on/off row, for the music or the effects, and ties it to the audio service.
 * The state is read once from AudioManager while building; after that, changes run through the
 * listener, which updates the word on the switch and then passes the value on. Without a service
 * the switch shows on, and a press changes only its own look.
 */
#include "game/sound_switches.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ui_builder.h"
#include "ui/audio_manager.h"

namespace capy {

namespace {

constexpr glm::vec2 kSwitchSize{120.0f, 60.0f};

const char* StateText(bool on) {
    return on ? "开" : "关";
}

}  // namespace

eng::Toggle* MakeSoundSwitch(eng::World& w, eng::GameObject* parent, SoundSwitch which, glm::vec2 at,
                             float width) {
    const bool music = which == SoundSwitch::Music;
    eng::GameObject* row = ui::Element(w, parent, music ? "MusicSwitch" : "SoundSwitch", {width, 64.0f}, at);
    // With a width of 400 the caption is 260 wide and centred at -70 (-200 to 60), and the switch
    // is centred at 140 (80 to 200), which leaves the gap of 20.
    const float captionWidth = width - kSwitchSize.x - 20.0f;
    ui::Label(w, row, "Label", music ? "音乐" : "音效", {captionWidth, 60.0f},
              {(captionWidth - width) * 0.5f, 0.0f}, 36);

    eng::Image* off = ui::Picture(w, row, "Toggle", "UI/button_gray", kSwitchSize,
                                  {(width - kSwitchSize.x) * 0.5f, 0.0f}, ui::kWhite, true);
    eng::Image* on = ui::Picture(w, off->gameObject(), "On", "UI/button_green", kSwitchSize, {0.0f, 0.0f});
    eng::Text* state =
        ui::Label(w, off->gameObject(), "State", "", kSwitchSize, {0.0f, 4.0f}, 30, ui::kWhite);
    auto* toggle = off->gameObject()->AddComponent<eng::Toggle>();
    toggle->SetGraphic(on);

    const AudioManager* audio = AudioManager::Instance();
    const bool now = !audio || (music ? audio->IsMusicOn() : audio->IsSoundOn());
    // Set before the listener is added and without notifying, so building the row neither writes
    // to the service nor plays the click.
    toggle->SetIsOnWithoutNotify(now);
    state->SetText(StateText(now));

    eng::Ref<eng::Text> stateRef(state);
    toggle->onValueChanged.AddListener([music, stateRef](bool value) {
        if (eng::Text* t = stateRef.get()) t->SetText(StateText(value));
        AudioManager* service = AudioManager::Instance();
        if (!service) {
            eng::Log::Warning("[SoundSwitch] 没有 AudioManager，开关未生效");
            return;
        }
        if (music)
            service->SetMusicOn(value);
        else
            service->SetSoundOn(value);
        // Heard only while the effects are on: switching them on answers with a click, off is silent.
        service->PlayEffect("按钮", 1.0f);
    });
    return toggle;
}

}  // namespace capy
