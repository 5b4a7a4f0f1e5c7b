// A small stage drawn by the real offscreen renderer: a set's background with performers from the
// template, some playing (body with its instrument, tip menu above) and some empty.
#include <SDL_image.h>

#include <algorithm>
#include <array>

#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "music/music_templates.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // RGBA at screen point (x, y up), as the camera reports it.
    std::array<int, 4> At(float x, float y) const {
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        const size_t i = (static_cast<size_t>(py) * w + px) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Pixels LoadPng(const std::filesystem::path& file) {
    Pixels p;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    p.w = s->w;
    p.h = s->h;
    p.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    p.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_FreeSurface(s);
    return p;
}

class StagePicture : public MusicWorld {};

TEST_F(StagePicture, PerformersShowTheirInstrumentsOverTheSetsBackground) {
    capy::RegisterMusicTemplates();
    auto sets = capy::MusicObjectDataSO::LoadAll();
    ASSERT_FALSE(sets.empty());
    stage->MusicObjectDatas = {sets[0]};
    stage->MusicObjectData = sets[0];
    eng::SdlBackend::Options o;
    o.mode = eng::SdlBackend::Mode::Offscreen;
    auto& rs = world().AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
    eng::GameObject* cam = world().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6.4f;  // 100 pixels a unit, as the pictures are drawn

    auto* bg = world().CreateObject("Background")->AddComponent<eng::SpriteRenderer>();
    bg->sprite = sets[0]->GetUISprite("background");
    bg->sortingOrder = -10;
    bg->transform().SetPosition({0.0f, 0.0f, 5.0f});

    const struct {
        glm::vec3 at;
        const char* id;
    } cast[] = {{{-2.1f, 2.6f, 0}, "1"},  {{0.0f, 2.2f, 0}, "7"},  {{2.1f, 2.6f, 0}, "4"},
                {{-2.1f, -1.4f, 0}, "8"}, {{0.0f, -1.8f, 0}, "0"}, {{2.1f, -1.4f, 0}, "6"}};
    std::vector<capy::Character*> performers;
    for (const auto& c : cast) {
        auto* p = eng::Instantiate(capy::kCharacterTemplate, c.at, glm::quat(1, 0, 0, 0))
                      ->GetComponent<capy::Character>();
        p->id = c.id;
        performers.push_back(p);
    }
    TickSeconds(capy::Character::kInitDelay + stage->waitTime + 0.5);

    const std::filesystem::path shot = tempDir() / "stage.png";
    ASSERT_TRUE(rs.Screenshot(shot.string()));
    const Pixels img = LoadPng(shot);
    ASSERT_EQ(img.w, 720);
    ASSERT_EQ(img.h, 1280);
    for (size_t i = 0; i < performers.size(); ++i) {
        SCOPED_TRACE(cast[i].id);
        // The body's middle is capybara brown, not the background.
        const glm::vec3 s =
            camera->WorldToScreenPoint(performers[i]->transform().position() + glm::vec3(0, -0.3f, 0));
        const auto px = img.At(s.x, s.y);
        EXPECT_GT(px[0], px[2] + 20) << "warm fur";
        // The tip menu shows above the head exactly when an object is held.
        const glm::vec3 tip =
            camera->WorldToScreenPoint(performers[i]->tipMenu->Find("Solo")->transform().position());
        const auto star = img.At(tip.x, tip.y);
        const bool white = star[0] > 240 && star[1] > 240 && star[2] > 240;
        EXPECT_EQ(white, std::string(cast[i].id) != "0");
    }
}

}  // namespace
}  // namespace musictest
