/*
 * Forwards each press to the audio service, so quick presses can overlap.
 */
#include "ui/click_effect.h"

#include "ui/audio_manager.h"

namespace capy {

void ClickEffect::PlayEffect() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(kClip, 1.0f);
}

}  // namespace capy
