// The capybara catalogue and the pictures the build drew for it (bin/assets): every entry has a
// portrait and a silhouette, the portraits are told apart at a glance, a silhouette has its
// figure's outline, and the lobby's other pictures exist.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The path comes from the running executable, not the working directory, so the tests can start
// from anywhere. It relies on Linux's /proc, and read_symlink throws if the link can't be read.
fs::path Assets() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "assets";
}

// Pixels are packed row by row, four bytes each in R, G, B, A order, with no padding. Width and
// height of 0 with no pixels mean the picture could not be loaded.
struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // In a 256-wide image, (60, 196) starts at byte (196 * 256 + 60) * 4 = 200944. There is no
    // bounds check, so x and y must lie inside a loaded image.
    const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// A missing or undecodable picture gives an empty Rgba instead of an error, and the callers notice
// it through their size checks.
Rgba Load(const fs::path& p) {
    Rgba img;
    SDL_Surface* raw = IMG_Load(p.string().c_str());
    if (!raw) return img;
    // RGBA32 fixes the byte order in memory on every platform, which lets the tests read channels
    // as offsets 0 to 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return img;
    img.w = s->w;
    img.h = s->h;
    img.px.resize(static_cast<size_t>(s->w) * s->h * 4);
    // SDL may pad each row, so pitch can exceed w * 4. Copying row by row drops that padding,
    // which At depends on.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    img.px.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return img;
}

struct Entry {
    std::string id, sprite, name;
};

// Parsing runs with exceptions off, so a missing or malformed file yields a discarded value that
// fails is_object and gives an empty list. The contains check must precede the lookup, because
// operator[] on a const object requires the key to exist.
std::vector<Entry> Catalogue() {
    std::ifstream f(Assets() / "Capybaras" / "CapybaraConfig.json");
    const auto j = nlohmann::json::parse(f, nullptr, false);
    std::vector<Entry> out;
    if (!j.is_object() || !j.contains("capybaras")) return out;
    for (const auto& e : j["capybaras"])
        out.push_back({e.value("id", ""), e.value("sprite", ""), e.value("name", "")});
    return out;
}

class CapybaraArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(CapybaraArt, EveryCapybaraHasAPortraitAndASilhouetteOfItsOutline) {
    const std::vector<Entry> entries = Catalogue();
    // This also catches an unreadable catalogue, with which the loop below would check nothing and
    // pass.
    ASSERT_GE(entries.size(), 12u);
    std::set<std::string> ids;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.id);
        EXPECT_TRUE(ids.insert(e.id).second) << "ids are unique";
        EXPECT_FALSE(e.name.empty());
        const Rgba figure = Load(Assets() / (e.sprite + ".png"));
        const Rgba shadow = Load(Assets() / (e.sprite + "_silhouette.png"));
        // These are assertions because the loops below index a full 256 by 256 box in both
        // pictures.
        ASSERT_EQ(figure.w, 256);
        ASSERT_EQ(figure.h, 256);
        ASSERT_EQ(shadow.w, 256);
        ASSERT_EQ(shadow.h, 256);
        int opaque = 0, sameOutline = 0, shades = 0;
        std::set<uint32_t> colours;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t* f = figure.At(x, y);
                const uint8_t* s = shadow.At(x, y);
                // The three channels are packed into one number, so (74, 78, 105) becomes
                // 0x4A4E69. Transparent pixels are counted too, since the alpha test comes
                // afterwards.
                colours.insert(f[0] << 16 | f[1] << 8 | f[2]);
                // Soft edge pixels are left out, so antialiasing can't upset the counts.
                if (f[3] < 250) continue;
                ++opaque;
                sameOutline += s[3] >= 250;
                // The three channel distances are summed before the comparison: (78, 82, 108) is 4
                // + 4 + 3 = 11 away and counts, while (78, 82, 109) is 12 away and doesn't.
                shades += std::abs(s[0] - 0x4A) + std::abs(s[1] - 0x4E) + std::abs(s[2] - 0x69) < 12;
            }
        EXPECT_GT(opaque, 256 * 256 / 4) << "the figure fills a fair share of its box";
        EXPECT_GT(colours.size(), 200u) << "shaded, not flat";
        EXPECT_EQ(sameOutline, opaque) << "the silhouette covers exactly the figure";
        EXPECT_GT(shades, opaque * 8 / 10) << "in one flat colour, apart from its question mark";
    }
}

TEST_F(CapybaraArt, PortraitsAreClearlyDifferentFromEachOther) {
    const std::vector<Entry> entries = Catalogue();
    std::vector<Rgba> figures;
    for (const Entry& e : entries) figures.push_back(Load(Assets() / (e.sprite + ".png")));
    // The fur, at the side of the body, and the share of pixels that differ strongly (the hat, the
    // accessory, the fur).
    auto fur = [](const Rgba& img) { return img.At(60, 196); };
    // Starting b after a compares each pair once and no portrait with itself; 12 entries make 66
    // pairs.
    for (size_t a = 0; a < figures.size(); ++a)
        for (size_t b = a + 1; b < figures.size(); ++b) {
            SCOPED_TRACE(entries[a].id + " and " + entries[b].id);
            // The loop uses offsets from the first picture to read the second, so their sizes must
            // match.
            ASSERT_EQ(figures[a].px.size(), figures[b].px.size());
            int differing = 0;
            for (size_t i = 0; i < figures[a].px.size(); i += 4) {
                // The distance starts with alpha, so a hat over an empty background counts even if
                // the hidden colours agree.
                int d = std::abs(figures[a].px[i + 3] - figures[b].px[i + 3]);
                for (int k = 0; k < 3; ++k) d += std::abs(figures[a].px[i + k] - figures[b].px[i + k]);
                differing += d > 90;
            }
            EXPECT_GT(differing, 256 * 256 / 8);
            const uint8_t *fa = fur(figures[a]), *fb = fur(figures[b]);
            EXPECT_GT(std::abs(fa[0] - fb[0]) + std::abs(fa[1] - fb[1]) + std::abs(fa[2] - fb[2]), 40);
        }
}

TEST_F(CapybaraArt, TheLobbyPicturesExist) {
    const struct {
        const char* path;
        int w, h;
    } pics[] = {
        {"Lobby/box", 128, 128},          {"Lobby/box_select", 128, 128},
        {"Lobby/reward_glow", 256, 256},  {"Lobby/mystery", 256, 256},
        {"Lobby/button_start", 420, 150}, {"Lobby/button_plus", 96, 96},
        {"Lobby/tab_on", 240, 88},        {"Lobby/tab_off", 240, 88},
        {"Lobby/page_draw", 340, 400},    {"Lobby/page_collection", 340, 400},
        {"Lobby/cell", 128, 152},         {"Lobby/background", 720, 1280},
        {"Lobby/music_1", 160, 160},      {"Lobby/music_2", 160, 160},
        {"Lobby/music_3", 160, 160},
    };
    for (const auto& p : pics) {
        SCOPED_TRACE(p.path);
        const Rgba img = Load(Assets() / (std::string(p.path) + ".png"));
        EXPECT_EQ(img.w, p.w);
        EXPECT_EQ(img.h, p.h);
        int covered = 0;
        // Index 3 is the first alpha byte, and steps of 4 stay on alpha. A 128 by 128 box needs
        // more than 16384 / 20 = 819 such pixels.
        for (size_t i = 3; i < img.px.size(); i += 4) covered += img.px[i] >= 128;
        EXPECT_GT(covered, p.w * p.h / 20) << "something is drawn";
    }
    // The highlight must read clearly over a box: it is bright where it is drawn.
    const Rgba select = Load(Assets() / "Lobby/box_select.png");
    // This is the centre column, 8 pixels below the top edge.
    const uint8_t* rim = select.At(64, 64 - 56);
    // A channel holds at most 255, so a sum above 400 needs at least 146 in both red and green.
    EXPECT_GT(rim[0] + rim[1], 400);
    EXPECT_GT(rim[3], 200);
}

}  // namespace
