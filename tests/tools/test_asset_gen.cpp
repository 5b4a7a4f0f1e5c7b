// The asset generator, run for real into temporary folders, and the data files the build copies
// next to the binaries (bin/assets).
#include <SDL_ttf.h>
#include <set>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Resolves the link to the running executable, so the generator and the assets are looked up
// beside the test binary whatever the working directory is.
fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path BuildAssets() { return BinDir() / "assets"; }
// Exists only in a build that bundled the whole font; FontHoldsEveryCharacterTheSourcesUse expects
// it to be absent whenever Subset() is there, so a test must check which of the two it has.
fs::path Font() { return BuildAssets() / "Fonts" / "wqy-microhei.ttc"; }
fs::path Subset() { return BuildAssets() / "Fonts" / "wqy-microhei-subset.ttf"; }
// The generator draws with the system's whole font, as the build runs it.
fs::path SystemFont() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

// Single quotes keep the shell from splitting or expanding a path; the text itself must hold no
// single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the generator with `args` (stdout/stderr kept out of the test log); the exit status.
int RunGenerator(const std::string& args) {
    // Only the program path is quoted here. `args` reaches the shell as it stands, so callers
    // quote each path they put in it.
    const std::string cmd = Quote((BinDir() / "capy_asset_gen").string()) + " " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // std::system answers a wait status, not an exit code. A generator ended by a signal gives -1,
    // which can't be mistaken for success.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Read in binary so that comparisons see the exact bytes. A file that can't be opened gives an
// empty string, not an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every regular file under `root`, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const fs::path& root) {
    // A missing root gives an empty list, so callers that need files must check for that
    // themselves.
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(out.begin(), out.end());
    return out;
}

// Pixels are packed row by row from the top, four bytes each with no padding, so pixel (x, y)
// starts at (y * w + x) * 4. A picture that failed to load keeps size 0 x 0 and no pixels.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Image LoadRgba(const fs::path& p) {
    Image img;
    SDL_Surface* raw = IMG_Load(p.string().c_str());
    if (!raw) return img;
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is what lets
    // the tests index channels as i to i + 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The loaded surface is released before the conversion is checked, so neither way out leaks
    // it.
    SDL_FreeSurface(raw);
    if (!s) return img;
    img.w = s->w;
    img.h = s->h;
    img.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Copied row by row because a surface's pitch may be wider than w * 4; one block copy would
    // carry the padding along and shift the later rows.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    img.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return img;
}

// `ok` tells a failed load from an empty clip. The samples are taken as 16-bit whatever `spec`
// says, so they mean something only once the format has been checked.
struct Sound {
    bool ok = false;
    SDL_AudioSpec spec{};
    std::vector<int16_t> samples;
};

Sound LoadWav(const fs::path& p) {
    Sound snd;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // On success SDL owns the format of the buffer and its allocation: it has to go back through
    // SDL_FreeWAV, after the copy.
    if (!SDL_LoadWAV(p.string().c_str(), &snd.spec, &buf, &len)) return snd;
    snd.ok = true;
    // `len` counts bytes and a sample takes two, so 88200 bytes become 44100 samples.
    snd.samples.resize(len / 2);
    std::copy_n(buf, snd.samples.size() * 2, reinterpret_cast<uint8_t*>(snd.samples.data()));
    SDL_FreeWAV(buf);
    return snd;
}

// With exceptions off, a missing or malformed file parses to a discarded value. is_object() is
// false for it, so the tests fail on an assertion instead of a throw.
nlohmann::json ReadJson(const fs::path& p) {
    return nlohmann::json::parse(ReadBytes(p), nullptr, /*allow_exceptions=*/false);
}

// The strongest frequency of `x` between lo and hi Hz (1 Hz steps), by Goertzel's filter.
double DominantFrequency(const std::vector<int16_t>& x, int rate, int lo, int hi) {
    // Power is never negative in exact terms, so starting at -1 lets the first frequency win even
    // on silence, where the answer is `lo`.
    double best = 0, bestPower = -1;
    for (int f = lo; f <= hi; ++f) {
        // The filter is tuned to one frequency at a time, so the whole clip is run through again
        // for each step: 200 to 2500 Hz over 8820 samples is about 20 million rounds. Keep the
        // clip and the range short.
        const double coeff = 2 * std::cos(2 * M_PI * f / rate);
        double s1 = 0, s2 = 0;
        for (int16_t v : x) {
            const double s0 = v + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude of the filter's final state. Phase and scale are left out, as the
        // powers are only compared with one another over the same samples.
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        // Strictly greater, so of equal powers the lowest frequency stays.
        if (power > bestPower) bestPower = power, best = f;
    }
    return best;
}

// File names under Audio without their extension. A name holding "bgm" is judged as music by the
// clip test, the others as short effects.
const char* const kSounds[] = {"游戏内bgm", "大厅bgm", "点击", "按钮", "Combo1", "Combo2", "Combo3", "Combo4",
                                "Combo5",    "Combo6",  "Combo7", "Combo8", "消除", "抽奖"};

// The tests share one output folder per process and the exit status of each generator run. Each
// test that reads Out() must first assert that Generated() is 0, since that call is what fills the
// folder.
class AssetGenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        IMG_Init(IMG_INIT_PNG);
        // The process id keeps tests running in parallel out of each other's folders; the removal
        // clears what an earlier process with the same id may have left.
        base_ = fs::temp_directory_path() / ("capy_asset_gen_" + std::to_string(::getpid()));
        fs::remove_all(base_);
    }
    static void TearDownTestSuite() {
        fs::remove_all(base_);
        IMG_Quit();
    }
    static fs::path Out(int run = 0) { return base_ / ("run" + std::to_string(run)); }
    // Runs the generator into Out(run) once per test process (ctest runs each test on its own);
    // the exit status.
    static int Generated(int run = 0) {
        // The status is stored whether the run succeeded or not, so a failed run isn't repeated
        // and later callers see the same failure.
        if (rc_[run] == kNotRun)
            rc_[run] = RunGenerator("--out " + Quote(Out(run).string()) + " --font " + Quote(SystemFont().string()));
        return rc_[run];
    }
    // Counts upwards from face_01 and stops at the first gap, so with faces 1 to 9 and 11 present
    // the answer is 9. It is 0 before the generator has run.
    static int FaceCount() {
        int n = 0;
        while (fs::exists(Out() / "Bricks" / (FaceName(n + 1) + ".png"))) ++n;
        return n;
    }
    static std::string FaceName(int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "face_%02d", i);
        return buf;
    }

    static inline fs::path base_;
    // Outside what RunGenerator can answer, which is -1 or an exit status from 0 to 255.
    static constexpr int kNotRun = -100;
    static inline int rc_[2] = {kNotRun, kNotRun};
};

TEST_F(AssetGenTest, WritesEveryPictureAtItsSize) {
    ASSERT_EQ(Generated(), 0);
    const int faces = FaceCount();
    // FaceCount() stops at a gap, so this lower bound also catches a missing face among the first
    // 18.
    EXPECT_GE(faces, 18);
    struct Pic {
        std::string path;
        int w, h;
    };
    std::vector<Pic> pics = {
        {"Bricks/back.png", 256, 256},      {"UI/slot.png", 128, 128},          {"UI/slot_locked.png", 128, 128},
        {"UI/slot_video.png", 128, 128},    {"UI/slot_flash.png", 128, 128},    {"UI/button_green.png", 320, 120},
        {"UI/button_orange.png", 320, 120}, {"UI/button_gray.png", 320, 120},   {"UI/button_round.png", 128, 128},
        {"UI/panel.png", 256, 256},         {"UI/panel_dark.png", 256, 256},    {"UI/background.png", 720, 1280},
        {"Board/floor.png", 512, 512},
    };
    pics.push_back({"Bricks/pickup.png", 256, 256});  // the tool pickup's face
    // The start-up pages and the lobby's ad buttons.
    pics.push_back({"Start/background.png", 720, 1280});
    pics.push_back({"Start/title.png", 560, 200});
    for (const char* age : {"8", "12", "16"}) pics.push_back({std::string("Start/age_") + age + ".png", 160, 200});
    for (const char* store : {"oppo", "vivo", "huawei", "ohayoo", "xiaomi"})
        pics.push_back({std::string("Start/brand_") + store + ".png", 400, 120});
    pics.push_back({"Lobby/chest.png", 256, 256});
    pics.push_back({"Lobby/bar_back.png", 400, 40});
    pics.push_back({"Lobby/bar_fill.png", 400, 40});
    for (const char* icon : {"gift", "more", "settings", "close", "recommend_on", "recommend_off"})
        pics.push_back({std::string("Lobby/icon_") + icon + ".png", 128, 128});
    for (const char* icon : {"magnet", "shuffle", "clear", "reverse", "pause", "power", "ticket", "star",
                             "star_empty", "clock", "video", "lock", "badge", "tiles"})
        pics.push_back({std::string("Icons/") + icon + ".png", 128, 128});
    for (int i = 1; i <= faces; ++i) pics.push_back({"Bricks/" + FaceName(i) + ".png", 256, 256});

    for (const Pic& p : pics) {
        SCOPED_TRACE(p.path);
        const Image img = LoadRgba(Out() / p.path);
        // A picture that is missing or can't be decoded has size 0 and stops the test here.
        ASSERT_EQ(img.w, p.w);
        ASSERT_EQ(img.h, p.h);
        // Something is drawn: shaded (not one flat colour) and covering a fair share of the box.
        std::set<uint32_t> colours;
        int covered = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            colours.insert(img.rgba[i] << 24 | img.rgba[i + 1] << 16 | img.rgba[i + 2] << 8 | img.rgba[i + 3]);
            // A pixel counts as covered from half opacity on, so faint shadows and soft edges add
            // nothing.
            covered += img.rgba[i + 3] >= 128;
        }
        EXPECT_GT(colours.size(), 20u);
        // More than a tenth of the box: at least 6554 pixels of a 256 x 256 face, or 1601 of a 400
        // x 40 bar.
        EXPECT_GT(covered, p.w * p.h / 10);
    }
    // The screen-wide pictures are fully opaque: nothing behind them may show through.
    for (const char* full : {"UI/background.png", "Board/floor.png", "Start/background.png"}) {
        const Image img = LoadRgba(Out() / full);
        // Starts at 3 and steps by 4, so only the alpha bytes are read.
        for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << full;
    }
}

TEST_F(AssetGenTest, TileFacesAreClearlyDistinct) {
    ASSERT_EQ(Generated(), 0);
    std::vector<Image> faces;
    // Face n sits at index n - 1, which is why the trace below adds 1; the back and the pickup
    // take the last two places.
    for (int i = 1; i <= FaceCount(); ++i) faces.push_back(LoadRgba(Out() / "Bricks" / (FaceName(i) + ".png")));
    faces.push_back(LoadRgba(Out() / "Bricks/back.png"));
    faces.push_back(LoadRgba(Out() / "Bricks/pickup.png"));  // a pickup must not pass for a tile
    // The 18 faces required at least, plus the back and the pickup.
    ASSERT_GE(faces.size(), 20u);

    // Colour histogram of the symbol: the pixels that differ clearly from the face's own corner
    // tint, in 8 x 8 x 8 bins, normalised. Two symbols of one colour share most of their bins.
    auto symbolColours = [](const Image& img) {
        // The pixel at column 20, row 20 stands for the face's tint; in a 256-pixel-wide picture
        // it is pixel 5140, byte 20560.
        const uint8_t* bg = &img.rgba[(static_cast<size_t>(img.w) * 20 + 20) * 4];
        std::vector<double> bins(512, 0.0);
        double n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            const int d = std::abs(img.rgba[i] - bg[0]) + std::abs(img.rgba[i + 1] - bg[1]) + std::abs(img.rgba[i + 2] - bg[2]);
            // The three channel differences are summed, 765 at most. Pixels within 120 of the tint
            // are taken as background and left out of the histogram.
            if (d <= 120) continue;
            // The shift keeps the top three bits of each channel. Colour (200, 100, 30) gives 6, 3
            // and 0, hence bin 6 * 64 + 3 * 8 + 0 = 408.
            bins[(img.rgba[i] >> 5) * 64 + (img.rgba[i + 1] >> 5) * 8 + (img.rgba[i + 2] >> 5)] += 1;
            n += 1;
        }
        // Dividing by the pixel count makes large and small symbols comparable. The floor of 1
        // avoids dividing by zero when no pixel stood out; the bins then stay 0.
        for (double& v : bins) v /= std::max(n, 1.0);
        return bins;
    };
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b) {
            SCOPED_TRACE("faces " + std::to_string(a + 1) + " and " + std::to_string(b + 1));
            // Shape: the share of pixels that differ strongly.
            int differing = 0;
            for (size_t i = 0; i < faces[a].rgba.size(); i += 4) {
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(faces[a].rgba[i + k] - faces[b].rgba[i + k]);
                differing += d > 90;
            }
            // At least 6554 of the 65536 pixels must differ by more than 90 over the three
            // channels.
            EXPECT_GT(differing, 256 * 256 / 10);
            // Colour: the symbols are painted in different colours.
            const auto ha = symbolColours(faces[a]), hb = symbolColours(faces[b]);
            double shared = 0;
            // The overlap of two histograms that each sum to 1: 0 for no common colour, 1 for the
            // same mix. Shares of 0.6 and 0.4 against 0.1 and 0.9 in the same two bins overlap by
            // 0.1 + 0.4 = 0.5, which is already too much.
            for (size_t i = 0; i < ha.size(); ++i) shared += std::min(ha[i], hb[i]);
            EXPECT_LT(shared, 0.5);
        }
}

TEST_F(AssetGenTest, SoundsDecodeAsShortMonoClips) {
    ASSERT_EQ(Generated(), 0);
    for (const char* name : kSounds) {
        SCOPED_TRACE(name);
        const Sound s = LoadWav(Out() / "Audio" / (std::string(name) + ".wav"));
        ASSERT_TRUE(s.ok) << SDL_GetError();
        EXPECT_EQ(s.spec.freq, 44100);
        EXPECT_EQ(s.spec.format, AUDIO_S16LSB);
        EXPECT_EQ(s.spec.channels, 1);
        const double seconds = static_cast<double>(s.samples.size()) / 44100.0;
        const bool music = std::string(name).find("bgm") != std::string::npos;
        if (music) {
            EXPECT_GE(seconds, 6.0);
            EXPECT_LE(seconds, 16.0);
        } else {
            // Effects are cut off after 2 seconds, so they must be done by then.
            EXPECT_GE(seconds, 0.03);
            EXPECT_LE(seconds, 2.0);
            // One-shots start and end in silence: no click when they start or stop.
            EXPECT_LT(std::abs(s.samples.front()), 300);
            EXPECT_LT(std::abs(s.samples.back()), 300);
        }
        int peak = 0;
        // Widened to int first, so -32768 becomes 32768 and counts as clipped too.
        for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 32768 / 3) << "too quiet";
        EXPECT_LT(peak, 32767) << "clipped";
    }
    // The in-game track is held to a tighter length than the 6 to 16 seconds allowed for music
    // above.
    const Sound game = LoadWav(Out() / "Audio/游戏内bgm.wav");
    EXPECT_NEAR(static_cast<double>(game.samples.size()) / 44100.0, 8.0, 0.5);
}

TEST_F(AssetGenTest, MusicLoopsWithoutAClick) {
    ASSERT_EQ(Generated(), 0);
    for (const char* name : {"游戏内bgm", "大厅bgm"}) {
        SCOPED_TRACE(name);
        const Sound s = LoadWav(Out() / "Audio" / (std::string(name) + ".wav"));
        ASSERT_TRUE(s.ok);
        ASSERT_GT(s.samples.size(), 2u);
        // The step across the loop point is no bigger than the music's own steps nearby.
        int localStep = 0;
        // Takes the 63 steps after the start and the 63 before the end; i = 1 compares the first
        // two samples and the last two.
        for (size_t i = 1; i < 64; ++i) {
            localStep = std::max(localStep, std::abs(s.samples[i] - s.samples[i - 1]));
            localStep = std::max(localStep, std::abs(s.samples[s.samples.size() - i] - s.samples[s.samples.size() - i - 1]));
        }
        const int seam = std::abs(s.samples.back() - s.samples.front());
        EXPECT_LT(seam, 1000);
        // The allowance follows the music: with a largest nearby step of 200 the seam may reach
        // 450. The fixed limit of 1000 still holds for loud passages.
        EXPECT_LE(seam, localStep * 2 + 50);
    }
}

TEST_F(AssetGenTest, CombosRiseInPitch) {
    ASSERT_EQ(Generated(), 0);
    double previous = 0;
    for (int n = 1; n <= 8; ++n) {
        const Sound s = LoadWav(Out() / "Audio" / ("Combo" + std::to_string(n) + ".wav"));
        ASSERT_TRUE(s.ok);
        // The first 0.2 seconds at 44100 Hz, or the whole clip if it is shorter. This keeps the
        // frequency search quick and judges the pitch at the start of the sound.
        const std::vector<int16_t> head(s.samples.begin(), s.samples.begin() + std::min<size_t>(s.samples.size(), 8820));
        const double f = DominantFrequency(head, 44100, 200, 2500);
        // Each combo must lie over 3% above the one before, well beyond the 1 Hz search step:
        // after 500 Hz the next needs more than 515. The first is compared with 0.
        EXPECT_GT(f, previous * 1.03) << "Combo" << n;
        previous = f;
    }
}

TEST_F(AssetGenTest, OutputIsTheSameBytesEveryRun) {
    ASSERT_EQ(Generated(0), 0);
    ASSERT_EQ(Generated(1), 0);
    const auto files = FilesUnder(Out(0));
    ASSERT_FALSE(files.empty());
    // The lists must match first; comparing only the files of run 0 would miss one that run 1
    // wrote in addition.
    ASSERT_EQ(files, FilesUnder(Out(1)));
    // Compared inside EXPECT_TRUE so that a difference reports the file's name rather than
    // printing both files' bytes.
    for (const std::string& f : files) EXPECT_TRUE(ReadBytes(Out(0) / f) == ReadBytes(Out(1) / f)) << f;
}

TEST_F(AssetGenTest, BuildFolderHoldsCurrentArtFontAndData) {
    ASSERT_EQ(Generated(), 0);
    // What the build generated matches what the generator makes now.
    for (const std::string& f : FilesUnder(Out())) {
        ASSERT_TRUE(fs::exists(BuildAssets() / f)) << f;
        EXPECT_TRUE(ReadBytes(Out() / f) == ReadBytes(BuildAssets() / f)) << f;
    }
    // The font: cut down to the game's characters (see FontHoldsEveryCharacterTheSourcesUse), or
    // the whole one when the build had no fontTools.
    if (!fs::exists(Subset())) {
        EXPECT_EQ(fs::file_size(Font()), fs::file_size("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    }
    // The data files are copied as they are in the source tree.
    const fs::path src = fs::path(CAPY_SOURCE_DIR) / "assets";
    for (const std::string& f : FilesUnder(src)) {
        // The build script of the assets folder is not game data and isn't expected among the
        // copies.
        if (f == "CMakeLists.txt") continue;
        ASSERT_TRUE(fs::exists(BuildAssets() / f)) << f;
        EXPECT_TRUE(ReadBytes(src / f) == ReadBytes(BuildAssets() / f)) << f;
    }
}

TEST_F(AssetGenTest, LevelsAreClearableAndGetHarder) {
    int previousTotal = 0;
    // Runs until the first missing number, so added levels are checked without a change here.
    for (int level = 1;; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d.json", level);
        const fs::path file = BuildAssets() / "Levels" / name;
        if (!fs::exists(file)) {
            // `level` is the first number without a file, so anything above 20 proves that 1 to 20
            // exist.
            EXPECT_GT(level, 20) << "levels 1 to 20 are all there";
            break;
        }
        SCOPED_TRACE(name);
        const nlohmann::json j = ReadJson(file);
        ASSERT_TRUE(j.is_object());
        // The key is tested before it is read: indexing a const JSON object with a missing key is
        // not allowed.
        ASSERT_TRUE(j.contains("brickTypes") && j["brickTypes"].is_array());
        ASSERT_FALSE(j["brickTypes"].empty());
        ASSERT_TRUE(j.contains("reversePercent") && j["reversePercent"].is_number());
        EXPECT_GE(j["reversePercent"].get<double>(), 0);
        EXPECT_LE(j["reversePercent"].get<double>(), 100);
        EXPECT_EQ(j.value("_iconFolderPath", ""), "Bricks");
        int total = 0;
        std::set<std::string> icons;
        for (const auto& t : j["brickTypes"]) {
            ASSERT_TRUE(t.is_object());
            ASSERT_TRUE(t.contains("count") && t["count"].is_number_integer());
            ASSERT_TRUE(t.contains("spawnWeight") && t["spawnWeight"].is_number_integer());
            const int count = t["count"].get<int>();
            EXPECT_GT(count, 0);
            EXPECT_EQ(count % 3, 0) << "every type must clear in triples";
            total += count;
            EXPECT_EQ(t.value("brickTemplate", ""), "Prefabs/Brick");
            const std::string icon = t.value("icon", "");
            EXPECT_TRUE(fs::exists(BuildAssets() / (icon + ".png"))) << icon;
            // Two types sharing a face would look alike yet never match each other.
            EXPECT_TRUE(icons.insert(icon).second) << "duplicate " << icon;
        }
        if (level == 1) {
            // Three triples, none of them face down through reversePercent, which must be 0 here.
            EXPECT_EQ(total, 9);
            EXPECT_EQ(j["reversePercent"].get<double>(), 0);
        }
        // Difficulty is measured by the number of bricks alone. Equal totals in a row are
        // accepted, a drop is not.
        EXPECT_GE(total, previousTotal);
        previousTotal = total;
    }
    // By now this is the total of the last level found: at least 40 triples.
    EXPECT_GE(previousTotal, 120);
}

TEST_F(AssetGenTest, InitialValuesHoldTheStartingProgress) {
    const nlohmann::json j = ReadJson(BuildAssets() / "InitialGameData.json");
    ASSERT_TRUE(j.is_object());
    const auto& g = j["gameData"];
    // The fallbacks here differ from the expected values, so a missing key fails the check instead
    // of passing by default.
    EXPECT_EQ(g.value("power", -1), 5);
    EXPECT_EQ(g.value("ticket", -1), 10);
    EXPECT_EQ(g.value("currentLevel", -1), 1);
    ASSERT_TRUE(g.contains("capybaras") && g["capybaras"].is_array());
    EXPECT_TRUE(g["capybaras"].empty());
    const auto& p = j["playerData"];
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p.value("playerIconId", ""), "default");
    ASSERT_TRUE(p.contains("isFirstPlay") && p["isFirstPlay"].is_boolean());
    EXPECT_TRUE(p["isFirstPlay"].get<bool>());
}

TEST_F(AssetGenTest, RefusesBadArgumentsWithAnErrorExit) {
    // One folder serves all the cases and is never created by the test, so its mere existence
    // shows that a refused run wrote something.
    const fs::path dir = base_ / "bad";
    const struct {
        const char* what;
        std::string args;
    } cases[] = {
        {"no arguments", ""},
        {"no font", "--out " + Quote(dir.string())},
        {"unknown option", "--out " + Quote(dir.string()) + " --font " + Quote(SystemFont().string()) + " --fast"},
        {"missing font file", "--out " + Quote(dir.string()) + " --font " + Quote((base_ / "nope.ttc").string())},
    };
    for (const auto& c : cases) {
        EXPECT_NE(RunGenerator(c.args), 0) << c.what;
        EXPECT_FALSE(fs::exists(dir)) << c.what << ": nothing is written";
    }
}

}  // namespace

namespace {

// Every code point outside ASCII in a UTF-8 text.
void NonAscii(const std::string& text, std::set<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length: 110 for two bytes, 1110 for three,
        // 11110 for four. ASCII, and a byte that can't start a sequence, counts as one and is
        // stepped over.
        const int n = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is dropped rather than read past the end.
        if (n > 1 && i + n <= text.size()) {
            // The mask strips the length bits from the lead byte, and each following byte adds six
            // bits. E9 BC B9 gives 9, then 0x27C, then 0x9F39.
            uint32_t cp = c & (0x7f >> n);
            for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
            out.insert(cp);
        }
        i += n;
    }
}

}  // namespace

TEST(FontSubset, FontHoldsEveryCharacterTheSourcesUse) {
    if (!fs::exists(Subset())) GTEST_SKIP() << "built without fontTools: the whole font is used";
    const fs::path system = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    EXPECT_LT(fs::file_size(Subset()), fs::file_size(system) / 10);
    EXPECT_FALSE(fs::exists(Font())) << "the whole font should not be bundled beside the subset";

    std::set<uint32_t> used;
    const fs::path src(CAPY_SOURCE_DIR);
    // The tests folder is left out, so a character that appears only in a test need not be in the
    // subset.
    for (const char* dir : {"engine", "app", "game", "puzzle", "music", "progress", "ui", "publishing", "assets"}) {
        if (!fs::exists(src / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(src / dir)) {
            // Files are read as raw text, comments included, so a character that stands only in a
            // source comment counts as used too.
            const std::string ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h" || ext == ".json" || ext == ".txt") NonAscii(ReadBytes(e.path()), used);
        }
    }
    ASSERT_GT(used.size(), 50u) << "the game's texts should hold Chinese";
    // Starts SDL_ttf only if nothing in this process has done so yet.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    // The system font is a collection, so the face is picked by index; the subset is a single
    // font.
    TTF_Font* full = TTF_OpenFontIndex(system.string().c_str(), 20, 0);
    TTF_Font* cut = TTF_OpenFont(Subset().string().c_str(), 20);
    ASSERT_TRUE(full && cut);
    int missing = 0;
    // A character the whole font lacks can't have been lost by cutting and isn't counted. The
    // first five losses are named, while the count goes on for the check below.
    for (uint32_t cp : used)
        if (TTF_GlyphIsProvided32(full, cp) && !TTF_GlyphIsProvided32(cut, cp) && ++missing <= 5)
            ADD_FAILURE() << "U+" << std::hex << cp << " is used but not in the subset";
    EXPECT_EQ(missing, 0);
    // And it is a subset: a character no text uses is left out.
    EXPECT_TRUE(TTF_GlyphIsProvided32(full, 0x9F39));  // 鼹
    // The probe works only while no scanned file uses this character; if a game text comes to need
    // it, choose another one here and in the line above.
    EXPECT_FALSE(TTF_GlyphIsProvided32(cut, 0x9F39));
    TTF_CloseFont(full);
    TTF_CloseFont(cut);
}
