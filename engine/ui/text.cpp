#include "engine/ui/text.h"

#include "engine/resources/resources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/ui/rich_text.h"

namespace eng {
namespace {

// The build puts the font into the assets root: cut down to the game's characters where it could,
// else whole.
constexpr const char* kBundledSubset = "Fonts/wqy-microhei-subset.ttf";
constexpr const char* kBundledFont = "Fonts/wqy-microhei.ttc";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Open fonts by (path, size). Main thread only, like all interface code. The fonts live until the
// program ends: a handful of sizes. Each font file is read into memory once and every size is opened
// over that copy: FreeType reading a file makes a system call per small read, several milliseconds
// of a frame for the first text of a size.
struct FontCache {
    std::string path;      // the setting; empty: search
    std::string resolved;  // where the font is looked for, worked out once per setting
    int generation = 0;    // bumps when the setting changes, so cached pictures are re-made
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::map<std::string, std::vector<unsigned char>> files;  // read once; the fonts read from them
    std::set<std::string> warned;
    bool initFailed = false;
};

FontCache& Fonts() {
    // Never destroyed: at exit the font engine may already be shut down by whoever else uses it, so
    // closing fonts from a static destructor could touch freed state.
    static FontCache& cache = *new FontCache;
    return cache;
}

void WarnOnce(const std::string& key, const std::string& line) {
    if (Fonts().warned.insert(key).second) Log::Warning(line);
}

// The bytes of the font file at `path`, read on first use; nullptr when it cannot be read (not
// cached, so a font that appears later is picked up).
const std::vector<unsigned char>* FontFile(const std::string& path) {
    FontCache& fc = Fonts();
    if (auto it = fc.files.find(path); it != fc.files.end()) return &it->second;
    // Through SDL's file layer, which also reads files packed into an Android application.
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) return nullptr;
    const auto* begin = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> bytes(begin, begin + size);
    SDL_free(data);
    // SDL's memory streams take an int size.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    return &fc.files.emplace(path, std::move(bytes)).first->second;
}

TTF_Font* OpenFont(const std::string& path, int size) {
    FontCache& fc = Fonts();
    if (!TTF_WasInit() && !fc.initFailed && TTF_Init() != 0) {
        fc.initFailed = true;
        WarnOnce("init",
                 std::string("[Text] font engine failed to start, texts are not drawn: ") + TTF_GetError());
    }
    if (fc.initFailed) return nullptr;
    const auto key = std::make_pair(path, size);
    if (auto it = fc.fonts.find(key); it != fc.fonts.end()) return it->second;
    const std::vector<unsigned char>* file = path.empty() ? nullptr : FontFile(path);
    SDL_RWops* rw = file ? SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())) : nullptr;
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;  // closes `rw` when done with it
    if (!f) {
        WarnOnce(path, "[Text] font not found, texts are not drawn: \"" + path + "\"");
        return nullptr;  // not cached, so a font that appears later is picked up
    }
    fc.fonts.emplace(key, f);
    return f;
}

float HorizontalFraction(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0.0f;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        default:
            return 1.0f;
    }
}

// 1: top edge, 0: bottom edge (y up).
float VerticalFraction(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 1.0f;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 0.0f;
    }
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Width of `s` in pixels; -1 when the font engine cannot measure it.
int WidthOf(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : -1;
}

// The longest run of whole characters at the start of `s` no wider than `avail` pixels (`s` itself
// is wider), found by halving over the character starts; `width` gets its width.
std::string FittingPrefix(TTF_Font* font, const std::string& s, int avail, int& width) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    size_t lo = 0, hi = starts.size() - 1;  // starts[lo] bytes fit, starts[hi] do not
    width = 0;
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        const int w = WidthOf(font, s.substr(0, starts[mid]));
        if (w >= 0 && w <= avail) {
            lo = mid;
            width = w;
        } else {
            hi = mid;
        }
    }
    return s.substr(0, starts[lo]);
}

}  // namespace

void Text::SetFontPath(std::string path) {
    FontCache& fc = Fonts();
    fc.path = std::move(path);
    fc.resolved.clear();
    ++fc.generation;
}

const std::string& Text::ResolvedFontPath() {
    FontCache& fc = Fonts();
    if (fc.resolved.empty()) {
        std::error_code ec;
        if (!fc.path.empty())
            fc.resolved = fc.path;
        else if (const auto subset = Resources::Root() / kBundledSubset; std::filesystem::exists(subset, ec))
            fc.resolved = subset.string();
        else if (const auto bundled = Resources::Root() / kBundledFont; std::filesystem::exists(bundled, ec))
            fc.resolved = bundled.string();
        else if (std::filesystem::exists(kSystemFont, ec))
            fc.resolved = kSystemFont;
        else
            fc.resolved = (Resources::Root() / kBundledFont).string();  // missing: the warning names it
    }
    return fc.resolved;
}

void Text::SetText(std::string_view t) {
    if (t == text_) return;
    text_.assign(t);
    dirty_ = true;
}

void Text::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void Text::SetSupportRichText(bool b) {
    if (b == richText_) return;
    richText_ = b;
    dirty_ = true;
}

void Text::OnColorChanged(const glm::vec4& previous) {
    // Colour is baked into the picture; alpha is applied when drawing, so fades stay cheap.
    if (glm::vec3(previous) != glm::vec3(color())) dirty_ = true;
}

glm::vec2 Text::preferredSize() {
    Render();
    if (!texture_) return glm::vec2(0.0f);
    return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

void Text::Render() {
    if (!dirty_ && renderedGeneration_ == Fonts().generation) return;
    dirty_ = false;
    renderedGeneration_ = Fonts().generation;
    const std::string& fontPath = ResolvedFontPath();
    texture_.reset();
    if (text_.empty() || fontSize_ < 1) return;
    if (fontSize_ > kMaxPictureSide) {
        Log::Warning("[Text] font size " + std::to_string(fontSize_) + " is over " +
                     std::to_string(kMaxPictureSide) + " px; the text is not drawn");
        return;
    }
    TTF_Font* font = OpenFont(fontPath, fontSize_);
    if (!font) return;
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    const int maxLines = std::min(kMaxLines, kMaxPictureSide / lineSkip);
    if (maxLines < 1) {
        Log::Warning("[Text] a line of font size " + std::to_string(fontSize_) + " is over " +
                     std::to_string(kMaxPictureSide) + " px high; the text is not drawn");
        return;
    }

    // A text from outside may be any size: read only so much of it, and lay out only what fits.
    std::string_view source = text_;
    const bool cutBytes = source.size() > kMaxTextBytes;
    if (cutBytes) source = Utf8Prefix(source, kMaxTextBytes);
    bool cutLines = false, cutWidth = false;

    // Untagged text takes the colour's RGB at full alpha; the alpha is applied per draw.
    const glm::vec4 base(glm::vec3(color()), 1.0f);
    std::vector<TextRun> runs =
        richText_ ? ParseRichText(source, base) : std::vector<TextRun>{{std::string(source), base}};

    struct Piece {
        std::string text;
        glm::vec4 color;
        int x = 0, w = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };
    std::vector<Line> lines(1);
    for (const TextRun& run : runs) {
        if (cutLines) break;
        size_t start = 0;
        while (start <= run.text.size()) {
            const size_t nl = run.text.find('\n', start);
            const size_t end = nl == std::string::npos ? run.text.size() : nl;
            Line& line = lines.back();
            if (end > start && line.width >= kMaxPictureSide) {
                cutWidth = true;
            } else if (end > start) {
                Piece p{run.text.substr(start, end - start), run.color};
                int w = WidthOf(font, p.text);
                if (w >= 0 && line.width + w > kMaxPictureSide) {
                    p.text = FittingPrefix(font, p.text, kMaxPictureSide - line.width, w);
                    cutWidth = true;
                }
                if (w >= 0 && !p.text.empty()) {
                    p.x = line.width;
                    p.w = w;
                    line.width += w;
                    line.pieces.push_back(std::move(p));
                }
            }
            if (nl == std::string::npos) break;
            if (static_cast<int>(lines.size()) == maxLines) {
                cutLines = true;
                break;
            }
            lines.emplace_back();
            start = nl + 1;
        }
    }
    int width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    const int height = lineSkip * static_cast<int>(lines.size());
    if (cutBytes || cutLines || cutWidth) {
        std::string over;
        const auto add = [&over](const std::string& what) { over += (over.empty() ? "" : ", ") + what; };
        if (cutBytes) add("over " + std::to_string(kMaxTextBytes) + " bytes");
        if (cutLines)
            add(maxLines == kMaxLines ? "over " + std::to_string(kMaxLines) + " lines"
                                      : "over " + std::to_string(kMaxPictureSide) + " px high");
        if (cutWidth) add("over " + std::to_string(kMaxPictureSide) + " px wide");
        Log::Warning("[Text] a text of " + std::to_string(text_.size()) + " bytes is " + over +
                     "; drawing the part that fits (" + std::to_string(lines.size()) + " lines, " +
                     std::to_string(width) + " x " + std::to_string(height) + " px)");
    }
    if (width <= 0) return;

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        Log::Warning(std::string("[Text] could not make the text picture: ") + SDL_GetError());
        return;
    }
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    const float hFrac = HorizontalFraction(alignment_);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const int lineX = static_cast<int>(std::lround((width - line.width) * hFrac));
        for (const Piece& p : line.pieces) {
            const SDL_Color c{ToByte(p.color.r), ToByte(p.color.g), ToByte(p.color.b), ToByte(p.color.a)};
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, p.text.c_str(), c);
            if (!glyphs) continue;
            // Copy, not blend: pieces do not overlap and the target is transparent.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect dst{lineX + p.x, static_cast<int>(li) * lineSkip, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, canvas, &dst);
            SDL_FreeSurface(glyphs);
        }
    }
    texture_ = Texture::FromSurface(canvas, "text");
}

void Text::Populate(UiDrawList& list, const UiFrame& frame, float alpha, float screenHeight) {
    Render();
    if (!texture_) return;
    const glm::vec4 tint = stateTint();
    const glm::vec4 c(glm::vec3(tint), tint.a * color().a * alpha);
    if (c.a <= 0.0f) return;
    const UiRect area = frame.ScreenRect();
    const glm::vec2 size =
        glm::vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height())) *
        glm::abs(frame.scale);
    UiRect r;
    r.width = size.x;
    r.height = size.y;
    r.x = area.x + (area.width - size.x) * HorizontalFraction(alignment_);
    r.y = area.y + (area.height - size.y) * VerticalFraction(alignment_);
    AddScreenQuad(list, r, screenHeight, {0.0f, 0.0f}, {1.0f, 1.0f}, c, texture_);
}

}  // namespace eng
