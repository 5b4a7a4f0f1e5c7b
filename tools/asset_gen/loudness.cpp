/*
 * Measures how loud sounds are and prints a table comparing the music sets. ReadSound turns a WAV
 * or FLAC file into interleaved floats, and IntegratedLoudness filters them, averages the energy
 * in overlapping blocks and leaves out the quiet ones. PrintLoudnessTable joins the two for a
 * single file or a whole asset folder, and also mixes a band from the loops of each set. Read
 * failures come back as false with an error text; the table reports them and carries on with the
 * next sound.
 */
#include "tools/asset_gen/loudness.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace gen {
namespace {

// Stands for sound that is too short or too quiet to measure. It is finite, so it can still be
// compared and printed.
constexpr double kSilence = -200.0;

// A biquad in direct form I, designed from its analog prototype for the sound's own rate (the
// standard's coefficients are given for 48 kHz only).
struct Biquad {
    double b0, b1, b2, a1, a2;
    // Carries the history of one signal, so each channel needs its own pair of filters, starting
    // from zero.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be shifted before the newer one replaces it, or both would end up
        // equal.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad HighShelf(int rate) {
    const double db = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
    const double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, db / 20.0),
                 vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // Fills b0, b1, b2, a1, a2 in declaration order, divided by a0 so that Step needs no division.
    // The history keeps its zero defaults.
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The weights 1, -2, 1 add up to zero, so a constant offset in the sound is removed.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double ToLufs(double meanSquare) {
    // A mean square of 1 gives -0.691 and 0.01 gives -20.691. Zero is caught because its logarithm
    // would be minus infinity.
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

uint32_t U32(const unsigned char* p) {
    // The top byte is widened to unsigned first, since shifting it as an int could run into the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

double IntegratedLoudness(const std::vector<float>& s, int channels, int rate) {
    if (channels < 1 || rate <= 0) return kSilence;
    const size_t frames = s.size() / static_cast<size_t>(channels);
    // Blocks last 0.4 seconds and start a quarter block apart: at 44100 Hz that is 17640 frames
    // with a hop of 4410.
    const size_t block = static_cast<size_t>(rate) * 4 / 10, hop = block / 4;
    // A rate below 10 Hz gives a hop of zero, with which the loop over the blocks would never
    // advance.
    if (frames < block || hop == 0) return kSilence;
    // The K-weighted square of every frame, summed over channels (front channels weigh 1).
    std::vector<double> sq(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = HighShelf(rate), pass = HighPass(rate);
        for (size_t i = 0; i < frames; ++i) {
            const double y =
                pass.Step(shelf.Step(s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]));
            sq[i] += y * y;
        }
    }
    std::vector<double> blocks;
    double run = 0;
    for (size_t i = 0; i < block; ++i) run += sq[i];
    for (size_t start = 0;; start += hop) {
        blocks.push_back(run / static_cast<double>(block));
        if (start + hop + block > frames) break;
        // Slides the window without summing it anew: the hop that leaves is subtracted and the one
        // that enters is added. One second at 44100 Hz yields 7 blocks, the last starting at
        // 26460; leftover frames shorter than a hop are not counted.
        for (size_t i = start; i < start + hop; ++i) run -= sq[i];
        for (size_t i = start + block; i < start + block + hop; ++i) run += sq[i];
    }
    // Averages the energy of the blocks louder than the gate, not their decibel values. With no
    // such block it returns 0, which ToLufs maps to kSilence.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double b : blocks)
            if (ToLufs(b) > gate) sum += b, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return kSilence;
    // The second gate depends on the first result, so two passes are needed: if the first gives
    // -20 LUFS, blocks at or below -30 are left out.
    return ToLufs(gatedMean(ToLufs(absolute) - 10.0));
}

double IntegratedLoudness(const std::vector<int16_t>& mono, int rate) {
    std::vector<float> f(mono.size());
    // Maps -32768 to -1.0 and 16384 to 0.5, the same scale the file readers use.
    for (size_t i = 0; i < mono.size(); ++i) f[i] = static_cast<float>(mono[i]) / 32768.0f;
    return IntegratedLoudness(f, 1, rate);
}

bool ReadWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0, bits = 0;
    out = {};
    for (size_t p = 12; p + 8 <= b.size();) {
        const uint32_t size = U32(&b[p + 4]);
        // `end` is clipped to the file, so a data chunk that claims more bytes than exist gives
        // the samples that are there.
        const size_t body = p + 8, end = std::min(b.size(), body + size);
        if (std::memcmp(&b[p], "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            format = U16(&b[body]);
            out.channels = U16(&b[body + 2]);
            out.rate = static_cast<int>(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
        } else if (std::memcmp(&b[p], "data", 4) == 0) {
            // Needs the fmt chunk to come before the data; otherwise both values are still 0 and
            // the file is refused. Format 1 is integer PCM and 3 is floating point.
            if (format == 1 && bits == 16) {
                for (size_t i = body; i + 2 <= end; i += 2)
                    out.samples.push_back(static_cast<float>(static_cast<int16_t>(U16(&b[i]))) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (size_t i = body; i + 4 <= end; i += 4) {
                    const uint32_t u = U32(&b[i]);
                    float f;
                    // Copies the bit pattern; a cast would convert the number instead.
                    std::memcpy(&f, &u, 4);
                    out.samples.push_back(f);
                }
            } else {
                error = "unsupported sample format";
                return false;
            }
        }
        // Chunks are padded to an even length, so a chunk of 5 bytes is followed by the next one 6
        // bytes after its body starts.
        p = body + size + (size & 1u);
    }
    if (out.channels < 1 || out.channels > 2 || out.rate <= 0) {
        error = "no usable fmt chunk";
        return false;
    }
    return true;
}

namespace {

struct FlacRead {
    WavData* out;
    std::string error;
};

FLAC__StreamDecoderWriteStatus OnFlacFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const buffer[], void* data) {
    auto* r = static_cast<FlacRead*>(data);
    const unsigned channels = frame->header.channels;
    // The scale of 32768 below holds for 16 bits only. Aborting makes the decode call fail, and
    // the text set here becomes the caller's error.
    if (frame->header.bits_per_sample != 16 || channels < 1 || channels > 2) {
        r->error = "not 16-bit mono or stereo";
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    r->out->channels = static_cast<int>(channels);
    r->out->rate = static_cast<int>(frame->header.sample_rate);
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
        for (unsigned c = 0; c < channels; ++c)
            r->out->samples.push_back(static_cast<float>(buffer[c][i]) / 32768.0f);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void OnFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
    // Decoding may go on after such an error, so it is kept here and ReadSound checks it at the
    // end.
    static_cast<FlacRead*>(data)->error = FLAC__StreamDecoderErrorStatusString[status];
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The name must be longer than the tail, so a bare ".flac" does not match. Case matters.
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

bool ReadSound(const std::string& path, WavData& out, std::string& error) {
    if (!EndsWith(path, ".flac")) return ReadWav(path, out, error);
    out = {};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (!decoder) {
        error = "no FLAC decoder";
        return false;
    }
    FlacRead read{&out, {}};
    bool ok = FLAC__stream_decoder_init_file(decoder, path.c_str(), OnFlacFrame, nullptr, OnFlacError,
                                             &read) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    if (!ok) read.error = "cannot open";
    // Reaching the end of the stream is not enough, as damaged frames are reported only through
    // the callback.
    ok = ok && FLAC__stream_decoder_process_until_end_of_stream(decoder) && read.error.empty();
    FLAC__stream_decoder_delete(decoder);
    // Zero channels means that no frame was decoded, as the frame callback sets the count.
    if (!ok || out.channels == 0) {
        error = read.error.empty() ? "not a FLAC file" : read.error;
        return false;
    }
    return true;
}

std::string SoundFile(const std::string& stem) {
    std::ifstream flac(stem + ".flac", std::ios::binary);
    // FLAC wins when both exist. The .wav name is returned without checking that it exists, so
    // callers must handle a missing file.
    return flac ? stem + ".flac" : stem + ".wav";
}

int PrintLoudnessTable(const std::string& dir) {
    // A path ending in a sound's extension is measured alone; anything else is taken as the asset
    // folder.
    if (EndsWith(dir, ".wav") || EndsWith(dir, ".flac")) {
        WavData w;
        std::string error;
        if (!ReadSound(dir, w, error)) {
            std::fprintf(stderr, "loudness: %s: %s\n", dir.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s %.1f LUFS\n", dir.c_str(), IntegratedLoudness(w.samples, w.channels, w.rate));
        return 0;
    }
    struct Set {
        const char* folder;
        const char* objects[9];
    };
    static const Set sets[] = {
        {"Pond", {"kick", "snare", "hats", "bass", "keys", "pad", "lead", "voice", "fx"}},
        {"Lounge", {"kick", "snare", "hats", "bass", "keys", "pad", "lead", "voice", "fx"}},
        {"Fair", {"kick", "snare", "hats", "bass", "keys", "pad", "lead", "voice", "fx"}},
    };
    int status = 0;
    auto read = [&](const std::string& rel, WavData& w) {
        std::string error;
        if (ReadSound(dir + "/" + rel, w, error)) return true;
        std::fprintf(stderr, "loudness: %s: %s\n", rel.c_str(), error.c_str());
        // A failed read turns the exit status to 1 but does not stop the table.
        status = 1;
        return false;
    };
    WavData lobby;
    const double lobbyLufs = read("Audio/大厅bgm.wav", lobby)
                                 ? IntegratedLoudness(lobby.samples, lobby.channels, lobby.rate)
                                 : kSilence;
    std::printf("%-22s %8s\n", "clip", "LUFS");
    for (const Set& set : sets) {
        // The extremes start reversed, so the first measured value replaces both.
        double lo = 1e9, hi = -1e9, worstVariants = 0, quietest = 1e9, loudest = -1e9;
        std::vector<float> band;  // the first variant of every object, each repeated to the longest
        std::vector<std::vector<float>> firsts;
        int rate = 44100;
        for (const char* object : set.objects) {
            double olo = 1e9, ohi = -1e9;
            for (char v = 'a'; v <= 'c'; ++v) {
                const std::string stem = std::string("Music/") + set.folder + "/" + object + "_" + v;
                // Strips the folder and its slash again, because `read` adds them itself.
                const std::string rel = SoundFile(dir + "/" + stem).substr(dir.size() + 1);
                std::FILE* probe = std::fopen((dir + "/" + rel).c_str(), "rb");
                // An absent variant is skipped without a message, whereas one that exists but
                // cannot be read counts as a failure.
                if (!probe) continue;
                std::fclose(probe);
                WavData w;
                if (!read(rel, w)) continue;
                const double l = IntegratedLoudness(w.samples, w.channels, w.rate);
                std::printf("%-22s %8.1f\n", rel.substr(6).c_str(), l);
                olo = std::min(olo, l), ohi = std::max(ohi, l);
                quietest = std::min(quietest, l), loudest = std::max(loudest, l);
                // Only variant a goes into the band, so the mix holds at most one loop per object.
                if (v == 'a') firsts.push_back(w.samples), rate = w.rate;
            }
            // Still reversed means that no variant was measured, so the object must not touch the
            // set's figures.
            if (ohi < olo) continue;
            // Objects are compared by the midpoint of their variants: -20, -18 and -19 give a
            // midpoint of -19 and a variant spread of 2.
            lo = std::min(lo, (olo + ohi) / 2), hi = std::max(hi, (olo + ohi) / 2);
            worstVariants = std::max(worstVariants, ohi - olo);
        }
        size_t longest = 0;
        for (const auto& f : firsts) longest = std::max(longest, f.size());
        band.assign(longest, 0.0f);
        // Shorter loops repeat until the longest ends: in a band of 8 samples, a loop of 4
        // supplies its sample 1 at index 5. The empty check prevents a remainder by zero.
        for (const auto& f : firsts)
            for (size_t i = 0; i < longest && !f.empty(); ++i) band[i] += f[i % f.size()];
        WavData jingle;
        std::string jingleError;
        const std::string jinglePath = dir + "/Music/" + set.folder + "/celebration.wav";
        const bool hasJingle = ReadWav(jinglePath, jingle, jingleError);
        std::printf(
            "%-22s spread of objects %.1f LU (of loops %.1f LU), widest variants %.1f LU, band %.1f LUFS",
            set.folder, hi - lo, loudest - quietest, worstVariants, IntegratedLoudness(band, 1, rate));
        if (hasJingle)
            std::printf(", jingle %.1f LUFS",
                        IntegratedLoudness(jingle.samples, jingle.channels, jingle.rate));
        std::printf("\n");
    }
    WavData old;
    std::string oldError;
    // This clip is optional, so its absence leaves the status unchanged.
    if (ReadWav(dir + "/Music/Sfx/celebration.wav", old, oldError))
        std::printf("%-22s %8.1f\n", "Sfx/celebration",
                    IntegratedLoudness(old.samples, old.channels, old.rate));
    std::printf("%-22s %8.1f\n", "lobby music", lobbyLufs);
    return status;
}

}  // namespace gen
