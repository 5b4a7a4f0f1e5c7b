/*
 * Supplies the note times of a clip, either read from a JSON resource or found in its samples, and
 * answers which note is strongest in a stretch of the loop. OnsetsOf is the entry that chooses the
 * source, with FindOnsets as its fallback. Both return onsets sorted by frame, and StrongestOnset
 * takes such a list together with the playback range to search.
 */
#include "music/clip_onsets.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace capy {

std::vector<Onset> FindOnsets(const eng::AudioClip& clip) {
    std::vector<Onset> out;
    const int channels = std::max(1, clip.channels);
    const int64_t frames = clip.samplesPerChannel();
    // At 44100 Hz a block is 88 frames; the minimum of 1 keeps the loop below advancing at very
    // low rates.
    const int64_t block = std::max(1, clip.frequency / 500);
    const size_t memory = 12;
    const std::vector<int16_t>& samples = clip.samples();
    std::vector<float> peak;
    // A last block that would be incomplete is left out.
    for (int64_t b = 0; b + block <= frames; b += block) {
        float p = 0;
        for (int64_t i = b; i < b + block; ++i)
            p = std::max(
                p, std::fabs(samples[static_cast<size_t>(i * channels)] * eng::AudioClip::kSampleScale));
        peak.push_back(p);
    }
    // At least 14 blocks are needed, so that looking back 13 never comes round to the block
    // itself.
    if (peak.size() <= memory + 1) return out;
    const float top = *std::max_element(peak.begin(), peak.end());
    if (top <= 0) return out;
    const size_t n = peak.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: k = 0, back =
    // 2, n = 500 gives 498.
    auto at = [&](size_t k, size_t back) { return peak[(k + n - back) % n]; };
    for (size_t j = 0; j < n; ++j) {
        float before = 0;
        // The look-back starts two blocks away, because the block just before may already hold the
        // start of this attack.
        for (size_t k = 2; k <= memory + 1; ++k) before = std::max(before, at(j, k));
        // With a top of 0.8 and an earlier peak of 0.1, a block must reach both 0.12 and 0.25 to
        // count.
        if (peak[j] < 0.15f * top || peak[j] < 2.5f * before) continue;
        // A note's attack can take most of a block: it starts in the block before the one that peaks.
        const size_t startBlock = j > 0 ? j - 1 : 0;
        out.push_back({static_cast<int64_t>(startBlock) * block, peak[j] / top});
        // Together with the loop's own increment this moves on 13 blocks, so one attack is not
        // reported twice: after a hit at 20, block 33 is next.
        j += memory;
    }
    std::sort(out.begin(), out.end(), [](const Onset& a, const Onset& b) { return a.frame < b.frame; });
    return out;
}

std::vector<Onset> OnsetsOf(const eng::AudioClip& clip) {
    const std::string path = clip.name + ".onsets";
    if (clip.name.empty() || !eng::Resources::Resolve(path, {".json"})) return FindOnsets(clip);
    const auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    const int64_t frames = clip.samplesPerChannel();
    std::vector<Onset> out;
    bool ok = asset && asset->json.is_object() && asset->json.contains("onsets") &&
              asset->json["onsets"].is_array();
    if (ok)
        for (const auto& item : asset->json["onsets"]) {
            if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer() ||
                !item[1].is_number()) {
                ok = false;
                break;
            }
            const int64_t frame = item[0].get<int64_t>();
            const double strength = item[1].get<double>();
            // The range test on strength is negated so that NaN is rejected as well.
            if (frame < 0 || frame >= frames || !(strength >= 0.0 && strength <= 1.0)) {
                ok = false;
                break;
            }
            out.push_back({frame, static_cast<float>(strength)});
        }
    // One bad entry discards the whole list, including the entries already read.
    if (!ok) {
        eng::Log::Warning("ClipOnsets: unreadable note times in " + path + ", finding them in the sound");
        return FindOnsets(clip);
    }
    std::sort(out.begin(), out.end(), [](const Onset& a, const Onset& b) { return a.frame < b.frame; });
    return out;
}

float StrongestOnset(const std::vector<Onset>& onsets, int64_t from, int64_t to, int64_t length) {
    float best = 0.0f;
    const bool wraps = to < from;
    for (const Onset& o : onsets) {
        if (o.frame >= length) continue;
        // The start is excluded and the end included, so back-to-back ranges count a note once.
        // From 900 to 50 in a 1000 frame loop, notes at 950 and 50 count but one at 900 does not.
        const bool inside = wraps ? (o.frame > from || o.frame <= to) : (o.frame > from && o.frame <= to);
        if (inside) best = std::max(best, o.strength);
    }
    return best;
}

}  // namespace capy
