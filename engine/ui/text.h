#pragma once
// Text: one or more lines of UTF-8 text drawn with the interface font (CJK through SDL_ttf), with
// <color=#RRGGBB> tags. The rendered picture is cached and re-made only when the text, size, colour
// or font change; alpha changes (fades) reuse it. Lines break at '\n' only.
//
// A text from outside the program (a store's company name, say) can be of any size, so the picture
// is bounded: at most kMaxTextBytes of the text are read, kMaxLines lines drawn, and the picture is at
// most kMaxPictureSide pixels wide and high (a texture size phone GPUs take). What lies beyond
// is left out, with one warning per picture made; no real screen text comes near these.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
  public:
    Text() { SetRaycastTarget(false); }

    static constexpr size_t kMaxTextBytes = 64 * 1024;
    static constexpr int kMaxLines = 512;
    static constexpr int kMaxPictureSide = 4096;

    const std::string& text() const { return text_; }
    // UTF-8 (plain literals: "第3关").
    void SetText(std::string_view t);
    // Pixel size of the font in canvas units, e.g. 32; values below 1 draw nothing.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // Whether <color> tags are read (true) or drawn as written.
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool b);

    // The cached picture (nullptr before the first draw, for empty text or without a font).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Size of the rendered text in canvas units (0 x 0 when nothing is drawn); renders if needed.
    glm::vec2 preferredSize();

    // The font every Text uses; an empty path (the default) looks for the build's cut-down
    // "Fonts/wqy-microhei-subset.ttf" in the assets, then the whole "Fonts/wqy-microhei.ttc",
    // beside the program, then the system's WenQuanYi font.
    static void SetFontPath(std::string path);
    static const std::string& ResolvedFontPath();

    void Populate(UiDrawList& list, const UiFrame& frame, float alpha, float screenHeight) override;

  protected:
    void OnColorChanged(const glm::vec4& previous) override;

  private:
    void Render();

    std::string text_;
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;

    bool dirty_ = true;
    int renderedGeneration_ = -1;
    std::shared_ptr<Texture> texture_;
};

}  // namespace eng
