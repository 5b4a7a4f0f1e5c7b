#include "engine/resources/sound_decoder.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "engine/core/background.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kTag = "[Resources] ";
// Longer than any sound of the game; a header that says more is damaged, not a reason to allocate.
constexpr uint64_t kMaxFrames = uint64_t{1} << 24;  // 6 minutes at 44.1 kHz

// A few threads that decode sounds in the order asked, started on first use and joined at exit.
class DecodeQueue {
  public:
    ~DecodeQueue() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    void Submit(std::function<void()> job) {
        if (!background::Threads()) {
            job();  // a page has no threads: the sound is decoded as it is asked for
            return;
        }
        {
            std::lock_guard lock(m_);
            if (workers_.empty()) {
                const unsigned cores = static_cast<unsigned>(std::max(2, background::Cores()));
                const unsigned n = std::clamp(cores - 1, 1u, 4u);
                for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { Run(); });
            }
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }

  private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
};

DecodeQueue& Queue() {
    static DecodeQueue q;
    return q;
}

struct FlacOut {
    std::vector<int16_t> samples;
    std::string error;
    unsigned channels = 0;
};

FLAC__StreamDecoderWriteStatus OnFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* user) {
    auto& out = *static_cast<FlacOut*>(user);
    const unsigned ch = frame->header.channels;
    const int bits = static_cast<int>(frame->header.bits_per_sample);
    if (ch != out.channels || bits < 8 || bits > 24) {
        out.error = "a frame changes the format";
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const unsigned n = frame->header.blocksize;
    if (out.samples.size() + static_cast<size_t>(n) * ch > kMaxFrames * 2) {
        out.error = "longer than any sound";
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const size_t at = out.samples.size();
    out.samples.resize(at + static_cast<size_t>(n) * ch);
    int16_t* dst = out.samples.data() + at;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned c = 0; c < ch; ++c) {
            const FLAC__int32 v = buffer[c][i];
            *dst++ = static_cast<int16_t>(bits >= 16 ? v >> (bits - 16) : v * (1 << (16 - bits)));
        }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* md, void* user) {
    auto& out = *static_cast<FlacOut*>(user);
    if (md->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    out.channels = md->data.stream_info.channels;
    const uint64_t total = md->data.stream_info.total_samples;
    if (total > 0 && total <= kMaxFrames) out.samples.reserve(static_cast<size_t>(total) * out.channels);
}

void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* user) {
    auto& out = *static_cast<FlacOut*>(user);
    if (out.error.empty()) out.error = FLAC__StreamDecoderErrorStatusString[status];
}

// Where a WAV's format and samples are, as its header says.
struct WavLayout {
    uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
    size_t dataAt = 0, dataBytes = 0;
};

// Why the RIFF/WAVE bytes `b` are not a sound SDL may be given, or empty: only plain PCM and float
// samples, and no chunk longer than the file. SDL's loader sizes its buffers from the header (a
// compressed format's from the frame count it announces), so a few damaged bytes could make it ask
// for gigabytes. `layout` gets the format and the first data chunk.
std::string WavHeaderProblem(std::span<const uint8_t> b, WavLayout& layout) {
    const auto u16 = [&b](size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
    const auto u32 = [&u16](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    bool format = false, data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t length = u32(at + 4);
        if (length > b.size() - at - 8) return "a chunk runs past the end of the file";
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (length < 16) return "a short format chunk";
            const uint32_t tag = u16(at + 8), channels = u16(at + 10), rate = u32(at + 12),
                           bits = u16(at + 22);
            if (tag != 1 && tag != 3)
                return "not plain PCM or float samples (format " + std::to_string(tag) + ")";
            if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return "a format the game does not play";
            format = true;
            layout.tag = tag;
            layout.channels = channels;
            layout.rate = rate;
            layout.bits = bits;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && !data) {
            data = true;
            layout.dataAt = at + 8;
            layout.dataBytes = length;
        }
        at += 8 + length + (length & 1u);
    }
    if (!format || !data) return "no format or no data chunk";
    return {};
}

}  // namespace

std::vector<int16_t> DecodeFlacFile(const std::string& file, std::string& error) {
    FlacOut out;
    FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
    if (!d) {
        error = "out of memory";
        return {};
    }
    // The header's checksum of the samples catches damage that still decodes.
    FLAC__stream_decoder_set_md5_checking(d, true);
    const FLAC__StreamDecoderInitStatus init =
        FLAC__stream_decoder_init_file(d, file.c_str(), OnFrame, OnMetadata, OnError, &out);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        error = FLAC__StreamDecoderInitStatusString[init];
        FLAC__stream_decoder_delete(d);
        return {};
    }
    const bool ok = FLAC__stream_decoder_process_until_end_of_stream(d);
    const bool md5 = FLAC__stream_decoder_finish(d);
    FLAC__stream_decoder_delete(d);
    if (out.error.empty() && !ok) out.error = "the stream cannot be read";
    if (out.error.empty() && !md5) out.error = "the samples do not match their checksum";
    if (!out.error.empty()) {
        error = out.error;
        return {};
    }
    return std::move(out.samples);
}

std::shared_ptr<AudioClip> LoadFlacClip(const ResourceFile& f) {
    const std::string file = f.file.string();
    FLAC__StreamMetadata info;
    if (!FLAC__metadata_get_streaminfo(file.c_str(), &info)) {
        Log::Error(std::string(kTag) + "cannot decode sound \"" + f.path + "\": no FLAC header");
        return nullptr;
    }
    const FLAC__StreamMetadata_StreamInfo& si = info.data.stream_info;
    if (si.channels < 1 || si.channels > 2 || si.bits_per_sample < 8 || si.bits_per_sample > 24 ||
        si.total_samples > kMaxFrames) {
        Log::Error(std::string(kTag) + "cannot decode sound \"" + f.path + "\": " +
                   std::to_string(si.channels) + " channels of " + std::to_string(si.bits_per_sample) +
                   " bits, " + std::to_string(si.total_samples) + " frames is not a sound this game plays");
        return nullptr;
    }
    const int channels = static_cast<int>(si.channels);
    const int rate = static_cast<int>(si.sample_rate);
    if (si.total_samples == 0) {
        // The length is not in the header: decode now, so the clip's length is right from the start.
        std::string why;
        std::vector<int16_t> s = DecodeFlacFile(file, why);
        if (!why.empty()) {
            Log::Error(std::string(kTag) + "cannot decode sound \"" + f.path + "\": " + why);
            return nullptr;
        }
        return std::make_shared<AudioClip>(f.path, channels, rate, std::move(s));
    }
    auto pending = std::make_shared<AudioClip::Pending>();
    auto clip = AudioClip::Decoding(f.path, channels, rate, static_cast<int64_t>(si.total_samples), pending);
    // The worker holds the clip's samples weakly: a clip dropped before its turn is not decoded.
    Queue().Submit([file, weak = std::weak_ptr<AudioClip::Pending>(pending)] {
        std::shared_ptr<AudioClip::Pending> p = weak.lock();
        if (!p) return;
        std::string why;
        std::vector<int16_t> s = DecodeFlacFile(file, why);
        p->Finish(std::move(s), std::move(why));
    });
    return clip;
}

std::shared_ptr<AudioClip> LoadWavClip(const ResourceFile& f) {
    // The whole file is read into the buffer that becomes the clip's samples: the game's own sounds
    // (16-bit PCM) are moved to its front and kept, with no second copy.
    std::vector<int16_t> words;
    size_t fileBytes = 0;
    std::error_code ec;
    // Longer than any sound of the game: a file this large is not one of its sounds.
    constexpr uintmax_t kMaxWavBytes = uintmax_t{64} << 20;
    if (const uintmax_t size = std::filesystem::file_size(f.file, ec); !ec && size <= kMaxWavBytes) {
        std::ifstream in(f.file, std::ios::binary);
        fileBytes = static_cast<size_t>(size);
        words.resize((fileBytes + 1) / 2);
        if (!in.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(fileBytes)))
            fileBytes = 0;
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(words.data()), fileBytes);
    WavLayout wav;
    if (const std::string why = WavHeaderProblem(bytes, wav); !why.empty()) {
        Log::Error(std::string(kTag) + "cannot decode sound \"" + f.path + "\": " + why);
        return nullptr;
    }
    if (wav.tag == 1 && wav.bits == 16 && SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        const size_t frameBytes = sizeof(int16_t) * wav.channels;  // an unfinished last frame is left out
        const size_t n = wav.dataBytes / frameBytes * wav.channels;
        if (n) std::memmove(words.data(), bytes.data() + wav.dataAt, n * sizeof(int16_t));
        words.resize(n);
        return std::make_shared<AudioClip>(f.path, static_cast<int>(wav.channels), static_cast<int>(wav.rate),
                                           std::move(words));
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buf,
                        &len)) {
        Log::Error(std::string(kTag) + "cannot decode sound \"" + f.path + "\": " + SDL_GetError());
        return nullptr;
    }
    std::vector<int16_t> samples;
    if (spec.format == AUDIO_S16SYS) {
        samples.resize(len / sizeof(int16_t));
        if (!samples.empty()) SDL_memcpy(samples.data(), buf, samples.size() * sizeof(int16_t));
        SDL_FreeWAV(buf);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                              spec.freq) < 0) {
            Log::Error(std::string(kTag) + "cannot convert sound \"" + f.path + "\": " + SDL_GetError());
            SDL_FreeWAV(buf);
            return nullptr;
        }
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        if (len) SDL_memcpy(work.data(), buf, len);
        SDL_FreeWAV(buf);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Error(std::string(kTag) + "cannot convert sound \"" + f.path + "\": " + SDL_GetError());
            return nullptr;
        }
        const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
        samples.resize(bytes / sizeof(int16_t));
        if (!samples.empty()) SDL_memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    }
    return std::make_shared<AudioClip>(f.path, spec.channels, spec.freq, std::move(samples));
}

}  // namespace eng
