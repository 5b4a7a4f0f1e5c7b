// The interface font is read into memory once and every size is opened over that copy: the pictures
// are the glyphs the font engine draws straight from the file, and a size first asked for after the
// file has gone (an update replacing the assets, a removable card) is still drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace capytest {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kWords = "第3关 Capy 水豚";

class TextFontFileTest : public UiTest {
  protected:
    ~TextFontFileTest() override { eng::Text::SetFontPath(""); }

    std::shared_ptr<eng::Texture> Picture(const std::string& text, int fontSize) {
        auto* t = Rect(canvasObj, "Label" + std::to_string(++labels_), {0, 0}, {700, 200})
                      ->gameObject()
                      ->AddComponent<eng::Text>();
        t->SetFontSize(fontSize);
        t->SetText(text);
        t->preferredSize();
        return t->texture();
    }

  private:
    int labels_ = 0;
};

TEST_F(TextFontFileTest, TheFontReadIntoMemoryDrawsTheFilesGlyphsAndOutlivesTheFile) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "WenQuanYi font not installed";
    const std::filesystem::path copy = tempDir() / "font-copy.ttc";
    std::filesystem::copy_file(kFont, copy);
    eng::Text::SetFontPath(copy.string());

    const std::shared_ptr<eng::Texture> ours = Picture(kWords, 28);
    ASSERT_TRUE(ours);
    ASSERT_TRUE(TTF_WasInit());
    TTF_Font* direct = TTF_OpenFontIndex(kFont, 28, 0);
    ASSERT_NE(direct, nullptr);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(direct, kWords, SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(direct);
    ASSERT_NE(glyphs, nullptr);
    const std::shared_ptr<eng::Texture> want = eng::Texture::FromSurface(glyphs);
    ASSERT_TRUE(want);
    ASSERT_EQ(ours->width(), want->width());
    const int rows = std::min(ours->height(), want->height());
    ASSERT_GT(rows, 10);
    int differing = 0, ink = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < want->width(); ++x) {
            uint8_t a[4], b[4];
            ours->GetPixel(x, y, a);
            want->GetPixel(x, y, b);
            differing += !std::equal(a, a + 4, b);
            ink += b[3] > 128;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 100) << "the words have ink to compare";

    std::filesystem::remove(copy);
    const std::shared_ptr<eng::Texture> later = Picture(kWords, 40);
    ASSERT_TRUE(later) << "a new size opens over the copy in memory";
    EXPECT_GT(later->width(), ours->width());
}

}  // namespace
}  // namespace capytest
