/*
 * Turns queued voice commands into interleaved stereo float and hands positions and recent samples
 * back without locks. Send numbers the commands on the main thread; Render applies them in that
 * order, mixes in chunks of at most 512 frames, then publishes the state of the voices. In a chunk
 * a voice runs freely or follows the transport, and both paths end in the same resampler, Advance.
 * Voice state is touched by the audio side alone: the main thread sees atomics, namely the
 * feedback records, the history rings and the counters.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"

namespace eng {

namespace {
// Frame numbers grow without end and this mask folds them into the ring: frame 4100 lands in slot
// 4. That equals a modulo only for a power of two, hence the assert below.
constexpr uint64_t kHistoryMask = AudioMixer::kHistoryFrames - 1;
static_assert((AudioMixer::kHistoryFrames & (AudioMixer::kHistoryFrames - 1)) == 0);
// With the present values this is 2048 + 2 * 512 = 3072 of 4096 frames, so the longest read leaves
// the writer some room before a copy has to be repeated.
static_assert(AudioMixer::kMaxReadFrames + 2 * AudioMixer::kChunkFrames <= AudioMixer::kHistoryFrames,
              "a reader must be able to copy while the writer fills one chunk");

void InitHistory(std::unique_ptr<std::atomic<float>[]>& data) {
    const size_t n = static_cast<size_t>(AudioMixer::kHistoryFrames) * AudioMixer::kChannels;
    data = std::make_unique<std::atomic<float>[]>(n);
    for (size_t i = 0; i < n; ++i) data[i].store(0.0f, std::memory_order_relaxed);
}
}  // namespace

AudioMixer::AudioMixer(int rate)
    : rate_(rate),
      voices_(std::make_unique<Voice[]>(kMaxVoices)),
      voiceHistory_(std::make_unique<History[]>(kMaxVoices)),
      feedback_(std::make_unique<Feedback[]>(kMaxVoices)) {
    backlog_.reserve(256);
    // A voice's history is made when a source first takes the voice (most never are).
    InitHistory(mixHistory_.data);
}

// The number is given before the queue is tried, so a command that has to wait in the backlog
// still keeps its place in the sequence.
uint64_t AudioMixer::Send(VoiceCommand c) {
    c.seq = nextSeq_++;
    // Made here, before the command that lets the audio side write it is queued, and kept for the
    // mixer's life: the audio side only touches the history of a voice it has seen acquired.
    if (c.op == VoiceOp::Acquire && c.voice >= 0 && c.voice < kMaxVoices && !voiceHistory_[c.voice].data)
        InitHistory(voiceHistory_[c.voice].data);
    // Keep the order: once something waits in the backlog, everything after it waits too.
    if (!backlog_.empty() || !queue_.TryPush(c)) backlog_.push_back(c);
    return c.seq;
}

// Stops at the first command the ring refuses and drops just the ones that went in. Until the
// backlog is empty again, Send goes on appending to it, so this has to be called regularly.
void AudioMixer::FlushBacklog() {
    size_t pushed = 0;
    while (pushed < backlog_.size() && queue_.TryPush(backlog_[pushed])) ++pushed;
    backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(pushed));
}

// Reader side of the seqlock that Publish writes: copy the fields, then accept them if the version
// was even and has not moved. A voice out of range answers the defaults, with appliedSeq 0.
AudioMixer::VoiceStatus AudioMixer::ReadVoice(int voice) const {
    VoiceStatus s;
    if (voice < 0 || voice >= kMaxVoices) return s;
    const Feedback& f = feedback_[voice];
    for (;;) {
        const uint32_t v1 = f.version.load(std::memory_order_acquire);
        if (v1 & 1u) continue;  // the audio side is mid-write; it takes a few stores
        s.position = f.position.load(std::memory_order_relaxed);
        s.appliedSeq = f.appliedSeq.load(std::memory_order_relaxed);
        s.endedGen = f.endedGen.load(std::memory_order_relaxed);
        // Keeps the field loads above from sliding past the second look at the version, which
        // would let a mixed set of fields through.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (f.version.load(std::memory_order_relaxed) == v1) return s;
    }
}

// Copies first and checks afterwards whether the writer came too close. The attempts are bounded,
// so a reader cannot be held here for long.
void AudioMixer::ReadHistory(const History& h, int channel, float* out, int n) {
    if (!h.data) {  // a voice never taken: silence
        std::fill(out, out + n, 0.0f);
        return;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint64_t w1 = h.written.load(std::memory_order_acquire);
        const uint64_t from = h.validFrom.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) {
            // Signed on purpose: with 100 frames written and n = 256 the first frame is -156 and
            // reads as silence, and out[156] is frame 0. Unsigned arithmetic would wrap to a huge
            // frame number.
            const int64_t frame = static_cast<int64_t>(w1) - n + i;
            if (frame < 0 || static_cast<uint64_t>(frame) < from) {
                out[i] = 0.0f;
                continue;
            }
            const size_t slot = (static_cast<uint64_t>(frame) & kHistoryMask) * kChannels + channel;
            out[i] = h.data[slot].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        // The extra kChunkFrames stands for a chunk being written but not yet counted in written.
        // For n = 2048 the writer may move on by 4096 - 2048 - 512 = 1536 frames, three full
        // chunks, before the copy is repeated.
        const uint64_t w2 = h.written.load(std::memory_order_relaxed);
        // The copied frames are intact unless the writer has since come round to them.
        if (w2 - w1 + static_cast<uint64_t>(n) + kChunkFrames <= kHistoryFrames) return;
    }
}

// Arguments out of range leave `out` untouched; the caller gets no silence in that case.
void AudioMixer::ReadVoiceHistory(int voice, int channel, float* out, int n) const {
    if (voice < 0 || voice >= kMaxVoices || channel < 0 || channel >= kChannels || n <= 0 ||
        n > kMaxReadFrames || !out)
        return;
    ReadHistory(voiceHistory_[voice], channel, out, n);
}

void AudioMixer::ReadMixHistory(int channel, float* out, int n) const {
    if (channel < 0 || channel >= kChannels || n <= 0 || n > kMaxReadFrames || !out) return;
    ReadHistory(mixHistory_, channel, out, n);
}

void AudioMixer::Apply(const VoiceCommand& c) {
    // Taken before the voice check, so a command with a bad voice index still counts as completed
    // and nobody waits for it forever.
    pendingSeq_ = std::max(pendingSeq_, c.seq);
    if (c.voice < 0 || c.voice >= kMaxVoices) return;
    Voice& v = voices_[c.voice];
    switch (c.op) {
        case VoiceOp::Acquire: {
            v = Voice{};
            v.acquired = true;
            History& h = voiceHistory_[c.voice];
            // Hides what the previous owner of the voice played by moving the start of valid
            // frames up to now; the ring itself need not be cleared.
            h.validFrom.store(h.written.load(std::memory_order_relaxed), std::memory_order_release);
            break;
        }
        case VoiceOp::Release:
            // Clears acquired, so RenderChunk skips the voice, and drops the sample pointer, so
            // the clip is not read again through it.
            v = Voice{};
            break;
        // Null samples force frames to 0, which the mix functions treat as nothing to play.
        // Volume, loop, mute and active outlive a change of clip.
        case VoiceOp::SetClip:
            v.samples = c.samples;
            v.frames = c.samples ? c.frames : 0;
            v.channels = c.channels;
            v.clipRate = c.rate;
            v.playing = v.paused = v.locked = false;
            v.index = v.rem = 0;
            break;
        case VoiceOp::Play:
        case VoiceOp::PlayLocked:
            v.playing = true;
            v.paused = false;
            v.locked = c.op == VoiceOp::PlayLocked;
            v.index = v.rem = 0;
            v.gen = c.gen;
            v.startFrame = c.startFrame;
            break;
        case VoiceOp::Stop:
            v.playing = v.paused = v.locked = false;
            v.index = v.rem = 0;
            break;
        case VoiceOp::Pause:
            // playing stays true under a pause, so UnPause has only to clear the flag. A stopped
            // voice cannot become paused.
            if (v.playing) v.paused = true;
            break;
        case VoiceOp::UnPause:
            v.paused = false;
            break;
        case VoiceOp::SetVolume:
            v.volume = c.value;
            break;
        case VoiceOp::SetLoop:
            v.loop = c.flag;
            break;
        case VoiceOp::SetMute:
            v.mute = c.flag;
            break;
        case VoiceOp::SetActive:
            v.active = c.flag;
            break;
        case VoiceOp::SetPosition:  // an explicit place takes the voice off the transport
            v.locked = false;
            // Holds the index inside the clip, which Advance relies on when it reads samples. With
            // no clip, frames is 0 and the inner max keeps the upper bound at 0 instead of -1.
            v.index = std::clamp<int64_t>(c.index, 0, std::max<int64_t>(0, v.frames - 1));
            v.rem = std::clamp<int64_t>(c.rem, 0, rate_ - 1);
            break;
    }
    // Set after the switch because Acquire and Release overwrite the whole Voice, this field
    // included.
    v.appliedSeq = c.seq;
}

// Needs samples, a history buffer and an index below frames. It leaves h.written alone: the
// callers move it once silence and sound together fill the chunk.
int AudioMixer::Advance(Voice& v, History& h, float* out, int from, int frames, float gain) {
    const uint64_t w = h.written.load(std::memory_order_relaxed);
    std::atomic<float>* hd = h.data.get();
    const int64_t rate = rate_;
    const float invRate = 1.0f / static_cast<float>(rate_);
    const int16_t* s = v.samples;
    auto at = [s](int64_t k) { return static_cast<float>(s[k]) * AudioClip::kSampleScale; };
    int i = from;
    for (; i < frames; ++i) {
        // The frame after the last one is the first again when looping, silence otherwise.
        const int64_t next = v.index + 1 < v.frames ? v.index + 1 : (v.loop ? 0 : -1);
        const float t = static_cast<float>(v.rem) * invRate;
        float l, r;
        if (v.channels == 1) {
            const float a = at(v.index);
            const float b = next >= 0 ? at(next) : 0.0f;
            l = r = a + (b - a) * t;
        } else {
            const float al = at(v.index * 2), ar = at(v.index * 2 + 1);
            const float bl = next >= 0 ? at(next * 2) : 0.0f;
            const float br = next >= 0 ? at(next * 2 + 1) : 0.0f;
            l = al + (bl - al) * t;
            r = ar + (br - ar) * t;
        }
        l *= gain;
        r *= gain;
        // Added, not stored, since the voices share this buffer. The sum may pass 1 here;
        // RenderChunk clamps it after the master gain.
        out[i * 2] += l;
        out[i * 2 + 1] += r;
        const size_t slot = ((w + static_cast<uint64_t>(i)) & kHistoryMask) * kChannels;
        hd[slot].store(l, std::memory_order_relaxed);
        hd[slot + 1].store(r, std::memory_order_relaxed);
        // The phase is whole numbers, so no rounding error builds up. A 44100 Hz clip on a 48000
        // Hz device goes from rem 0 to 44100, then to 88200, which is one clip frame and rem
        // 40200.
        v.rem += v.clipRate;
        if (v.rem >= rate) {
            const int64_t q = v.rem / rate;
            v.index += q;
            v.rem -= q * rate;
        }
        if (v.index >= v.frames) {
            if (v.loop) {
                // A modulo, because a clip faster than the device can step over a very short loop
                // more than once.
                v.index %= v.frames;  // the remainder stays: the phase runs on across the seam
            } else {
                v.playing = false;
                // Names the Play that ran out, so the main thread can tell this end from that of
                // an earlier or later start.
                v.endedGen = v.gen;
                v.index = v.rem = 0;
                // Frame i has already been written, so the caller's silence begins one after it.
                return i + 1;
            }
        }
    }
    return i;
}

// Writes zeros to the history alone, not to the output. Without them the ring would replay what it
// held 4096 frames ago.
void AudioMixer::FillSilence(History& h, int from, int frames) {
    const uint64_t w = h.written.load(std::memory_order_relaxed);
    std::atomic<float>* hd = h.data.get();
    for (int i = from; i < frames; ++i) {
        const size_t slot = ((w + static_cast<uint64_t>(i)) & kHistoryMask) * kChannels;
        hd[slot].store(0.0f, std::memory_order_relaxed);
        hd[slot + 1].store(0.0f, std::memory_order_relaxed);
    }
}

void AudioMixer::MixVoice(Voice& v, History& h, float* out, int frames, uint64_t chunkStart, bool paused) {
    int i = 0;
    // A paused or inactive voice is skipped and keeps its place, while a muted one runs on at gain
    // 0 below.
    const bool sounding = v.playing && !v.paused && v.active && v.samples && v.frames > 0 && !paused;
    if (sounding) {
        if (v.startFrame > chunkStart) {
            // A start at frame 1000 in a chunk of 512 that begins at 512 gives 488 silent frames
            // and 24 sounding ones. For a later start i equals frames and Advance does nothing.
            i = static_cast<int>(std::min<uint64_t>(frames, v.startFrame - chunkStart));
            FillSilence(h, 0, i);
        }
        i = Advance(v, h, out, i, frames, v.mute ? 0.0f : v.volume);
    }
    FillSilence(h, i, frames);
    // Moves on by the full chunk even in silence. The release store makes the samples visible
    // before the count that ReadHistory loads with acquire.
    h.written.store(h.written.load(std::memory_order_relaxed) + static_cast<uint64_t>(frames),
                    std::memory_order_release);
}

void AudioMixer::MixLocked(Voice& v, History& h, float* out, int frames, uint64_t transportStart, bool held) {
    int i = 0;
    if (v.playing && v.samples && v.frames > 0 && !held) {
        if (v.startFrame > transportStart) {
            i = static_cast<int>(std::min<uint64_t>(frames, v.startFrame - transportStart));
            FillSilence(h, 0, i);
        }
        if (i < frames) {
            // The playhead is where the transport says, whatever happened to the voice before: a
            // muted, disabled or paused voice runs on in silence and comes back in time.
            const int64_t elapsed =
                static_cast<int64_t>(transportStart + static_cast<uint64_t>(i) - v.startFrame);
            // Recomputed from the start in each chunk. 72000 frames at 48000 Hz of a 44100 Hz clip
            // give 3175200000, beyond a signed 32-bit integer, and then index 66150, rem 0.
            const int64_t clipPos = elapsed * v.clipRate;
            v.index = clipPos / rate_;
            v.rem = clipPos % rate_;
            // A one-shot whose end has passed on the transport, for example one started late, is
            // finished here without a sound.
            if (v.index >= v.frames && !v.loop) {
                v.playing = false;
                v.endedGen = v.gen;
                v.index = v.rem = 0;
            } else {
                v.index %= v.frames;
                const bool heard = !v.mute && !v.paused && v.active;
                i = Advance(v, h, out, i, frames, heard ? v.volume : 0.0f);
            }
        }
    }
    FillSilence(h, i, frames);
    h.written.store(h.written.load(std::memory_order_relaxed) + static_cast<uint64_t>(frames),
                    std::memory_order_release);
}

void AudioMixer::RenderChunk(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
    const uint64_t chunkStart = framesMixed_.load(std::memory_order_relaxed);
    // The flags and the transport are read once per chunk, so all voices in it agree on them even
    // if the main thread changes one meanwhile.
    const bool paused = paused_.load(std::memory_order_relaxed);
    const bool held = paused || transportHeld_.load(std::memory_order_relaxed);
    const uint64_t transportStart = transport_.load(std::memory_order_relaxed);
    for (int vi = 0; vi < kMaxVoices; ++vi) {
        Voice& v = voices_[vi];
        if (!v.acquired) continue;
        if (v.locked)
            MixLocked(v, voiceHistory_[vi], out, frames, transportStart, held);
        else
            MixVoice(v, voiceHistory_[vi], out, frames, chunkStart, paused);
    }
    // Moved after the voice loop, so the locked voices of a chunk share one start; a hold simply
    // leaves it where it is.
    if (!held) transport_.store(transportStart + static_cast<uint64_t>(frames), std::memory_order_release);
    const float master = masterVolume_.load(std::memory_order_relaxed);
    const uint64_t w = mixHistory_.written.load(std::memory_order_relaxed);
    std::atomic<float>* hd = mixHistory_.data.get();
    for (int i = 0; i < frames * kChannels; ++i) {
        const float x = std::clamp(out[i] * master, -1.0f, 1.0f);
        out[i] = x;
        hd[((w + static_cast<uint64_t>(i / kChannels)) & kHistoryMask) * kChannels + (i % kChannels)].store(
            x, std::memory_order_relaxed);
    }
    mixHistory_.written.store(w + static_cast<uint64_t>(frames), std::memory_order_release);
    framesMixed_.store(chunkStart + static_cast<uint64_t>(frames), std::memory_order_release);
}

// Writer side of the seqlock: the version is odd while the fields change and even again
// afterwards.
void AudioMixer::Publish(int vi) {
    const Voice& v = voices_[vi];
    Feedback& f = feedback_[vi];
    const uint32_t ver = f.version.load(std::memory_order_relaxed);
    f.version.store(ver + 1, std::memory_order_relaxed);
    // Keeps the field stores below from becoming visible before the odd version does.
    std::atomic_thread_fence(std::memory_order_release);
    // Index 10 with rem 24000 at 48000 Hz is published as 10.5 clip frames.
    const double pos = static_cast<double>(v.index) + static_cast<double>(v.rem) / rate_;
    f.position.store(pos, std::memory_order_relaxed);
    f.appliedSeq.store(v.appliedSeq, std::memory_order_relaxed);
    f.endedGen.store(v.endedGen, std::memory_order_relaxed);
    f.version.store(ver + 2, std::memory_order_release);
}

void AudioMixer::Render(float* out, int frames) {
    VoiceCommand c;
    while (queue_.TryPop(c)) Apply(c);
    for (int done = 0; done < frames;) {
        // 1200 frames become chunks of 512, 512 and 176. ReadHistory's overwrite check depends on
        // this upper limit.
        const int n = std::min(kChunkFrames, frames - done);
        RenderChunk(out + static_cast<size_t>(done) * kChannels, n);
        done += n;
    }
    for (int vi = 0; vi < kMaxVoices; ++vi) Publish(vi);
    // Only now may the main thread free clips that the applied commands replaced.
    completedSeq_.store(pendingSeq_, std::memory_order_release);
}

}  // namespace eng
