/*
 * Checks that assets load by a path without extension, where the requested type decides which file
 * extensions fit and which loader reads the file. The tests write small files into a temporary
 * assets folder, load them through the static `Resources` functions, and then look at the returned
 * object or at the log. A failed load gives an empty pointer and a log line. Loaded assets stay in
 * a shared cache while someone holds them, and registered loaders and templates are shared as
 * well, so tests that change these put them back.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "tests/support/test_world.h"

namespace {

using eng::Resources;
namespace fs = std::filesystem;

// Points the shared `Resources` root at this test's own folder, and empties the cache at the end
// so that no asset reaches the next test. The derived destructor runs before the base one, so the
// base is still whole while the assets are let go.
class ResourcesTest : public capytest::TestWorld {
  protected:
    ResourcesTest() { Resources::SetRoot(tempDir() / "assets"); }
    ~ResourcesTest() override { Resources::UnloadAll(); }

    // Creates the folders on the way, replaces an existing file and returns the full path. The
    // stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before a following `Load`. `rel` is not checked, which lets a test place a file outside the
    // assets folder.
    fs::path Write(const std::string& rel, const std::string& bytes) {
        fs::path p = tempDir() / "assets" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

// Low byte first, as WAV files need on any machine: 0x1234 is stored as 34 12.
void Put16(std::string& s, uint16_t v) {
    s.append({char(v & 0xff), char(v >> 8)});
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file, written by hand.
std::string Wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    std::string s = "RIFF";
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    // This field counts the bytes after itself: 4 for "WAVE", 24 for the format chunk with its
    // header and 8 for the data header make 36, plus the samples. Six samples are 12 bytes, so it
    // holds 48.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    // The format chunk is 16 bytes long for plain PCM, and the tag 1 after it says PCM.
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(channels));
    Put32(s, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame below: 22050 Hz in stereo gives 88200 and 4.
    Put32(s, static_cast<uint32_t>(rate * channels * 2));
    Put16(s, static_cast<uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    // The cast to unsigned keeps the bit pattern, so -16384 becomes 0xC000 and is stored as 00 C0.
    for (int16_t v : samples) Put16(s, static_cast<uint16_t>(v));
    return s;
}

TEST_F(ResourcesTest, TextAndJsonAssetsLoadByExtensionlessUtf8Paths) {
    // The text starts with the three bytes of the UTF-8 byte-order mark, which must not end up in
    // the loaded text.
    Write("InitialGameData.json", "\xEF\xBB\xBF{\"gameData\":{\"power\":5}}");
    Write("广告参数SO.json", R"({"platform":3,"参数":[1,2]})");
    Write("Notes/说明.txt", "第一行\n第二行");

    auto initial = Resources::Load<eng::TextAsset>("InitialGameData");
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->text, "{\"gameData\":{\"power\":5}}");  // byte-order mark dropped
    auto notes = Resources::Load<eng::TextAsset>("Notes/说明");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text, "第一行\n第二行");

    auto ad = Resources::Load<eng::JsonAsset>("广告参数SO");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->json.dump(), R"({"platform":3,"参数":[1,2]})");  // member order kept
    EXPECT_EQ(ad->name, "广告参数SO");
    EXPECT_FALSE(Resources::Load<eng::JsonAsset>("Notes/说明"));  // .txt is not a configuration asset
}

TEST_F(ResourcesTest, MissingMalformedAndEscapingPathsAnswerNone) {
    Write("Broken.json", "{\"a\":");
    Write("secret.txt", "outside");  // lives at <tmp>/assets; the escapes below aim one level up
    // A real file waits where the escaping paths lead, so a refusal cannot be mistaken for a
    // missing file.
    Write("../outside.txt", "nope");

    EXPECT_FALSE(Resources::Load<eng::TextAsset>("UI/Wnd/Nothing"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "resource not found: \"UI/Wnd/Nothing\""));

    EXPECT_FALSE(Resources::Load<eng::JsonAsset>("Broken"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "\"Broken\": malformed JSON"));
    EXPECT_TRUE(Resources::Load<eng::TextAsset>("Broken"));  // as plain text it is fine

    // `a/../../outside` goes down one folder and up two, so looking at the start of the path is
    // not enough. The backslash form must count as a step up too, and the empty path has a message
    // of its own.
    for (const char* bad : {"../outside", "a/../../outside", "/etc/hostname", "..\\outside", ""}) {
        SCOPED_TRACE(bad);
        // Without this, the line logged for one path would satisfy the check for the next.
        log.Clear();
        EXPECT_FALSE(Resources::Load<eng::TextAsset>(bad));
        EXPECT_TRUE(
            log.Contains(eng::LogLevel::Error, std::string(bad).empty() ? "empty" : "leaves the assets"));
    }
}

TEST_F(ResourcesTest, LoadsAreCachedUntilNobodyHoldsThem) {
    Write("a.txt", "one");
    auto first = Resources::Load<eng::TextAsset>("a");
    ASSERT_TRUE(first);
    Write("a.txt", "two");  // the cache answers; the disk is not read again
    // Compares pointers: the second load must give the same object, not an equal copy.
    EXPECT_EQ(Resources::Load<eng::TextAsset>("a"), first);
    // `first` still holds the asset, so nothing may be dropped.
    EXPECT_EQ(Resources::UnloadUnused(), 0u);

    // Gives up the last outside holder. The cache's own reference does not count as use, so one
    // asset goes and the next load reads "two" from disk.
    first.reset();
    EXPECT_EQ(Resources::UnloadUnused(), 1u);
    auto again = Resources::Load<eng::TextAsset>("a");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, "two");
    // Missing assets are not cached: a file added later is found.
    EXPECT_FALSE(Resources::Load<eng::TextAsset>("late"));
    Write("late.txt", "here");
    EXPECT_TRUE(Resources::Load<eng::TextAsset>("late"));
}

TEST_F(ResourcesTest, SpritesComeFromPngFiles) {
    // RGBA32 names the byte order in memory, red first, whatever the machine's byte order is.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(img);
    SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 10, 20, 30, 255));
    // One pixel at the bottom right differs. If rows were flipped or x and y swapped, reading (2,
    // 1) would not find it.
    const SDL_Rect corner{2, 1, 1, 1};
    // `SDL_FillRect` stores the colour without blending, so alpha 128 reaches the file as it is.
    // Reading back 200, 100, 50 also shows that the colour is not multiplied by alpha.
    SDL_FillRect(img, &corner, SDL_MapRGBA(img->format, 200, 100, 50, 128));
    fs::create_directories(tempDir() / "assets" / "Icons");
    ASSERT_EQ(IMG_SavePNG(img, (tempDir() / "assets" / "Icons" / "卡皮.png").string().c_str()), 0);
    SDL_FreeSurface(img);

    auto sprite = Resources::Load<eng::Sprite>("Icons/卡皮");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->w, 3);
    EXPECT_EQ(sprite->h, 2);
    uint8_t px[4];
    sprite->texture->GetPixel(2, 1, px);
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[1], 100);
    EXPECT_EQ(px[2], 50);
    EXPECT_EQ(px[3], 128);
    sprite->texture->GetPixel(0, 0, px);
    EXPECT_EQ(px[0], 10);

    // The extension fits but the bytes do not, so the error is about decoding and not about a
    // missing file.
    Write("Icons/bad.png", "not a png at all");
    EXPECT_FALSE(Resources::Load<eng::Sprite>("Icons/bad"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot decode image \"Icons/bad\""));
}

TEST_F(ResourcesTest, WavClipsKeepTheir16BitSamplesRateAndChannels) {
    // Covers silence, both ends of the 16-bit range and simple fractions. Dividing by 32768 maps
    // 16384 to 0.5 and -32768 to -1, while 32767 stays just below 1.
    const std::vector<int16_t> pcm = {0, 16384, -16384, 32767, -32768, 8192};
    Write("Audio/点击.wav", Wav16(2, 22050, pcm));
    Write("Audio/mono.wav", Wav16(1, 8000, {1000, -1000}));

    auto clip = Resources::Load<eng::AudioClip>("Audio/点击");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->samples(), pcm);
    const float expected[] = {0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f, 0.25f};
    // Exact comparison works because a 16-bit integer divided by a power of two fits a float
    // without rounding.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(clip->sample(i), expected[i]) << i;
    // Six samples interleaved over two channels make three per channel.
    EXPECT_EQ(clip->samplesPerChannel(), 3);

    auto mono = Resources::Load<eng::AudioClip>("Audio/mono");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->frequency, 8000);
    // Two samples at 8000 Hz last 0.00025 seconds.
    EXPECT_NEAR(mono->length(), 2.0 / 8000.0, 1e-9);

    // Twenty bytes end right after the length of the format chunk, before its first field.
    Write("Audio/truncated.wav", Wav16(1, 8000, {1, 2}).substr(0, 20));
    EXPECT_FALSE(Resources::Load<eng::AudioClip>("Audio/truncated"));
}

// A type that exists only in this test, so `Resources` can load it solely through the loader
// registered below.
struct CurveAsset {
    std::vector<float> keys;
};

TEST_F(ResourcesTest, OtherPartsRegisterLoadersAndTemplatesResolveByPath) {
    // The loader gets the found file and returns a shared pointer. Reading stops at the first
    // thing that is not a number, here the end of the file, so "0 0.5 1" gives three keys.
    Resources::RegisterLoader<CurveAsset>({".curve"}, [](const eng::ResourceFile& f) {
        std::ifstream in(f.file);
        auto c = std::make_shared<CurveAsset>();
        for (float v; in >> v;) c->keys.push_back(v);
        return c;
    });
    Write("Anim/bounce.curve", "0 0.5 1");
    auto curve = Resources::Load<CurveAsset>("Anim/bounce");
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->keys, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(Resources::Load<eng::TextAsset>("Anim/bounce"));  // extensions are per type

    // Templates are found by their registered name, not by a file: nothing is written to disk for
    // this path.
    eng::Templates::Register("Utilities/Toast", [](eng::World& w) { return w.CreateObject("Toast"); });
    const eng::TemplateBuilder* toast = Resources::LoadTemplate("Utilities/Toast");
    ASSERT_TRUE(toast);
    eng::GameObject* made = eng::Instantiate(*toast);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Toast");
    EXPECT_FALSE(Resources::LoadTemplate("UI/Wnd/Missing"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "template not found: \"UI/Wnd/Missing\""));
    // The registry outlives the test, so the entry is taken out again.
    eng::Templates::Unregister("Utilities/Toast");
}

}  // namespace

namespace {

TEST_F(ResourcesTest, AnimationClipsAndControllersLoadByPath) {
    Write(
        "Anim/TileTap.json",
        R"({"name":"TileTap","length":0.2,"curves":[{"path":"","property":"scale.y","keys":[[0,1],[0.2,0.5]]}]})");
    // `curves` must be a list. A wrong type here refuses the whole clip instead of falling back to
    // a clip without curves.
    Write("Anim/Broken.json", R"({"name":"Broken","curves":"nope"})");
    auto clip = Resources::Load<eng::AnimationClip>("Anim/TileTap");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "TileTap");
    EXPECT_FLOAT_EQ(clip->length, 0.2f);
    EXPECT_EQ(Resources::Load<eng::AnimationClip>("Anim/Broken"), nullptr);
    // The controller names its clip by file name without a folder, and the clip next to it in
    // `Anim` is found.
    Write("Anim/Tapper.json", R"({"name":"Tapper","states":[{"name":"Tap","clip":"TileTap.json"}]})");
    auto controller = Resources::Load<eng::AnimatorController>("Anim/Tapper");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->states.size(), 1u);
    ASSERT_TRUE(controller->states[0].clip);
    EXPECT_EQ(controller->states[0].clip->name, "TileTap");
    EXPECT_EQ(Resources::Load<eng::AnimatorController>("Anim/Missing"), nullptr);
}

// A loader registered for a type that brings its own is the one used, before and after the first load.
TEST_F(ResourcesTest, ARegisteredLoaderIsKeptOverTheTypesOwn) {
    // The name in the file differs from that of the clip the test loader returns, so the result
    // tells which loader ran.
    Write("Anim/Any.json", R"({"name":"Any","length":0.2})");
    int calls = 0;
    // The lambda refers to the local `calls`, so it must not stay registered after this test ends.
    Resources::RegisterLoader<eng::AnimationClip>({".json"}, [&](const eng::ResourceFile&) {
        ++calls;
        return eng::AnimationClip::UIFadeIn();
    });
    auto clip = Resources::Load<eng::AnimationClip>("Anim/Any");
    // Later suites get the type's own loader back.
    Resources::RegisterLoader<eng::AnimationClip>(eng::AnimationClip::ResourceExtensions(),
                                                  &eng::AnimationClip::LoadResource);
    // Checked after the type's own loader is back, because a failing ASSERT leaves the test at
    // once and would skip that step.
    ASSERT_TRUE(clip);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clip->name, "UIFadeIn");
}

// A configuration asset or an animation file nested far too deep is unreadable like a malformed
// one: nothing is answered, one line is logged, and nothing crashes.
TEST_F(ResourcesTest, DeeplyNestedFilesAnswerNone) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    Write("Levels/level_99.json", deep);
    const fs::path clip = Write("Anim/deep.anim.json", R"({"name":"deep","curves":)" + deep + "}");
    EXPECT_FALSE(Resources::Load<eng::JsonAsset>("Levels/level_99"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "nested deeper than 64 levels"));
    // Drops the line from the configuration asset, so the count below covers just the two
    // `FromFile` calls.
    log.Clear();
    // Both readers get the same file by its full path, without going through `Resources`, and each
    // must log its own line.
    EXPECT_FALSE(eng::AnimationClip::FromFile(clip));
    EXPECT_FALSE(eng::AnimatorController::FromFile(clip));
    EXPECT_EQ(log.Count("nested deeper than 64 levels"), 2);
}

}  // namespace
