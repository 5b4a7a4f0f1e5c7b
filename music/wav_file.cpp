#include "music/wav_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

namespace capy {

namespace {

// Writes little-endian fields into a buffer sized in advance (growing a vector by ranges makes GCC 12
// report a false -Wstringop-overflow, and the size is known anyway).
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : at_(out.data()) {}
    void Put16(uint32_t v) {
        *at_++ = static_cast<uint8_t>(v & 0xFF);
        *at_++ = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    void Put32(uint32_t v) {
        Put16(v & 0xFFFF);
        Put16(v >> 16);
    }
    void PutTag(const char (&tag)[5]) {
        for (int i = 0; i < 4; ++i) *at_++ = static_cast<uint8_t>(tag[i]);
    }

  private:
    uint8_t* at_;
};

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A name beside `path` (same folder, so the rename stays on one file system) that no other file has:
// created here with O_EXCL, open on `fd`. Long names are cut so the suffix still fits a name's limit.
std::string CreateTemporaryBeside(const std::filesystem::path& path, int& fd) {
    static std::atomic<unsigned> counter{0};
    constexpr size_t kKeptNameBytes = 200;  // file names may be 255 bytes; the suffix needs < 40
    std::string base = path.filename().string().substr(0, kKeptNameBytes);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const std::filesystem::path tmp = path.parent_path() / name;
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return tmp.string();
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// Makes the rename itself survive a power cut; a folder that cannot be synced is not an error.
void SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::filesystem::path target(path);
    if (target.filename().empty()) {
        error = "not a file name";
        return false;
    }
    int fd = -1;
    const std::string tmp = CreateTemporaryBeside(target, fd);
    if (tmp.empty()) {
        error = ErrnoText("cannot create a file in its folder");
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) error = ErrnoText("write");
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = ErrnoText("fsync");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = ErrnoText("close");
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = ErrnoText("rename");
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels) {
    constexpr size_t kHeaderBytes = 44;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t ch = static_cast<uint32_t>(std::max(channels, 1));
    const uint32_t rate = static_cast<uint32_t>(std::max(sampleRate, 1));
    std::vector<uint8_t> out(kHeaderBytes + samples.size() * 2);
    ByteWriter w(out);
    w.PutTag("RIFF");
    w.Put32(36 + dataBytes);
    w.PutTag("WAVE");
    w.PutTag("fmt ");
    w.Put32(16);
    w.Put16(1);  // PCM
    w.Put16(ch);
    w.Put32(rate);
    w.Put32(rate * ch * 2);  // bytes a second
    w.Put16(ch * 2);         // bytes a frame
    w.Put16(16);
    w.PutTag("data");
    w.Put32(dataBytes);
    for (float s : samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        const auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        w.Put16(static_cast<uint16_t>(v));
    }
    return out;
}

bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels,
                std::string& error) {
    // The RIFF header counts bytes in 32 bits: a longer take cannot be described, only cut.
    if (samples.size() > (std::numeric_limits<uint32_t>::max() - 36) / 2) {
        error = "too long for a WAV file";
        return false;
    }
    return WriteFileReplacing(path, EncodeWav16(samples, sampleRate, channels), error);
}

bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels) {
    std::string error;
    if (!WriteWav16(path, samples, sampleRate, channels, error)) {
        eng::Log::Error("[WAV] 无法写入 " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace capy
