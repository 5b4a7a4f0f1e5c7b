/*
 * Chooses a clip of one music object, either at random or by index, for both sounds and
 * animations. The public methods only pass their list to one of two shared helpers, which hand
 * back the stored shared pointer and start no playback.
 */
#include "music/music_object_data.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace capy {

namespace {

template <class T>
std::shared_ptr<T> Pick(const std::vector<std::shared_ptr<T>>& list) {
    // An empty list has no index to draw. A null entry can still be drawn, so callers must test
    // the result either way.
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

template <class T>
std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& list, int index, const std::string& id,
                      const char* what) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        eng::Log::Warning("[MusicObjectData] " + id + ": " + what + " 索引 " + std::to_string(index) +
                          " 超出范围 (共 " + std::to_string(list.size()) + " 个)");
        return nullptr;
    }
    return list[static_cast<size_t>(index)];
}

}  // namespace

std::shared_ptr<eng::AnimationClip> MusicObjectData::PlayRandomAnimation() const {
    return Pick(animationClips);
}

std::shared_ptr<eng::AudioClip> MusicObjectData::PlayRandomAudio() const {
    return Pick(audioClips);
}

std::shared_ptr<eng::AnimationClip> MusicObjectData::GetAnimationClip(int index) const {
    return At(animationClips, index, id, "动画");
}

std::shared_ptr<eng::AudioClip> MusicObjectData::GetAudioClip(int index) const {
    return At(audioClips, index, id, "音频");
}

}  // namespace capy
