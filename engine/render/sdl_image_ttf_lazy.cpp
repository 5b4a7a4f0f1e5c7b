// SDL_image and SDL_ttf opened on first use instead of linked (CAPY_SDL_IMAGE_TTF_LAZY, set by the
// build): together with their codecs, FreeType and HarfBuzz they are a quarter of the shared objects
// a start would load, and a start without drawing needs neither. Each function the program calls is
// defined here under its own name and forwards to the library, opened once on the first call that
// needs it; asking whether it was started or stopping it never opens it. A library that cannot be
// opened is logged once and every call fails the way the library itself reports failure.
#if CAPY_SDL_IMAGE_TTF_LAZY
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace {

// One shared library and the state of its single opening. The once_flag and the atomic make it
// neither copyable nor movable, so Resolve takes it by reference and each library lives as one
// global.
struct LazyLibrary {
    // Tried in this order. The first is also the name that error messages show, whichever of the
    // two failed last.
    const char* names[2];
    const char* tag;
    // Set after the first attempt whether it worked or not, so a library that could not be opened
    // is not tried again in this run.
    std::once_flag once;
    // Null until an open succeeds. It is atomic because opened() reads it without passing through
    // call_once, possibly while another thread is inside Open.
    std::atomic<void*> handle{nullptr};

    // Returns the library's handle, or null if neither name could be opened. Threads that arrive
    // during the first attempt wait in call_once, so the load after it sees the final result.
    void* Open() {
        std::call_once(once, [this] {
            std::string why;
            for (const char* name : names) {
                // RTLD_NOW binds every function the library needs right here, so a missing
                // dependency fails while the second name can still be tried, not in the middle of
                // a later call. RTLD_LOCAL keeps the library's symbols out of the global scope,
                // where they would share names with the forwarders below.
                if (void* h = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
                    // Kept open for the life of the process, as a linked library would be.
                    handle.store(h);
                    // Leaves only the lambda. It skips the second name and the error log; Open
                    // itself goes on to return the handle.
                    return;
                }
                // The text is copied at once because the next dl call may overwrite it. Each
                // failure replaces the one before, so the log gets the reason of the last name
                // tried.
                if (const char* e = dlerror()) why = e;
            }
            eng::Log::Error(std::string(tag) + "cannot open " + names[0] + " (" + why + ")");
        });
        return handle.load();
    }
    // Asks without opening, which is what the quit functions and TTF_WasInit rely on.
    bool opened() const { return handle.load() != nullptr; }
};

// Both globals are built from constants, so a forwarder called from another file's static
// initialiser already finds them ready.
LazyLibrary g_image{{"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "[Render] ", {}, {}};
LazyLibrary g_ttf{{"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "[Text] ", {}, {}};

// Finds one function in the library, opening it if needed. On null the SDL error says whether the
// library or just the function is absent. The forwarders keep the result in a static, null
// included, so each looks its function up once and a failed lookup sets the error text only on
// that first call.
template <class F>
F Resolve(LazyLibrary& lib, const char* name) {
    void* h = lib.Open();
    if (!h) {
        SDL_SetError("%s is not available", lib.names[0]);
        return nullptr;
    }
    // Searching through the handle matters: it looks in the library and its dependencies, so it
    // finds the real function and not the forwarder of the same name, which would end up calling
    // itself.
    auto f = reinterpret_cast<F>(dlsym(h, name));
    if (!f) SDL_SetError("%s lacks %s", lib.names[0], name);
    return f;
}

}  // namespace

// Defines NAME(PARAMS) forwarding ARGS to the library's own NAME, or returning FAIL without it.
#define CAPY_FORWARD(LIB, FAIL, RET, NAME, PARAMS, ARGS)                 \
    extern "C" RET SDLCALL NAME PARAMS {                                 \
        static const auto real = Resolve<decltype(&::NAME)>(LIB, #NAME); \
        if (!real) return FAIL;                                          \
        return real ARGS;                                                \
    }
// With no return value there is nothing to report failure with: without the real function the call
// does nothing.
#define CAPY_FORWARD_VOID(LIB, NAME, PARAMS, ARGS)                       \
    extern "C" void SDLCALL NAME PARAMS {                                \
        static const auto real = Resolve<decltype(&::NAME)>(LIB, #NAME); \
        if (real) real ARGS;                                             \
    }

// ---- SDL_image ----
CAPY_FORWARD(g_image, 0, int, IMG_Init, (int flags), (flags))
CAPY_FORWARD(g_image, nullptr, SDL_Surface*, IMG_Load, (const char* file), (file))
CAPY_FORWARD(g_image, nullptr, SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
CAPY_FORWARD(g_image, nullptr, SDL_Surface*, IMG_LoadTyped_RW,
             (SDL_RWops * src, int freesrc, const char* type), (src, freesrc, type))
CAPY_FORWARD(g_image, nullptr, SDL_Texture*, IMG_LoadTexture, (SDL_Renderer * renderer, const char* file),
             (renderer, file))
CAPY_FORWARD(g_image, -1, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
CAPY_FORWARD(g_image, -1, int, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst),
             (surface, dst, freedst))

extern "C" void SDLCALL IMG_Quit(void) {
    // Must come before Resolve, which would open the library just to quit it. A failed open
    // returns here too.
    if (!g_image.opened()) return;  // never started
    // The library stays open after this, so the pointers held by the forwarders remain valid and
    // IMG_Init can be called again.
    if (auto real = Resolve<decltype(&::IMG_Quit)>(g_image, "IMG_Quit")) real();
}

// ---- SDL_ttf ----
CAPY_FORWARD(g_ttf, -1, int, TTF_Init, (void), ())
CAPY_FORWARD(g_ttf, nullptr, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
CAPY_FORWARD(g_ttf, nullptr, TTF_Font*, TTF_OpenFontIndex, (const char* file, int ptsize, long index),
             (file, ptsize, index))
CAPY_FORWARD(g_ttf, nullptr, TTF_Font*, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize),
             (src, freesrc, ptsize))
CAPY_FORWARD(g_ttf, nullptr, TTF_Font*, TTF_OpenFontIndexRW,
             (SDL_RWops * src, int freesrc, int ptsize, long index), (src, freesrc, ptsize, index))
CAPY_FORWARD_VOID(g_ttf, TTF_CloseFont, (TTF_Font * font), (font))
CAPY_FORWARD(g_ttf, 0, int, TTF_FontHeight, (const TTF_Font* font), (font))
CAPY_FORWARD(g_ttf, 0, int, TTF_FontAscent, (const TTF_Font* font), (font))
CAPY_FORWARD(g_ttf, 0, int, TTF_FontDescent, (const TTF_Font* font), (font))
CAPY_FORWARD(g_ttf, 0, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
CAPY_FORWARD(g_ttf, 0, int, TTF_GetFontStyle, (const TTF_Font* font), (font))
CAPY_FORWARD_VOID(g_ttf, TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
CAPY_FORWARD_VOID(g_ttf, TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
CAPY_FORWARD_VOID(g_ttf, TTF_SetFontKerning, (TTF_Font * font, int allowed), (font, allowed))
CAPY_FORWARD_VOID(g_ttf, TTF_SetFontOutline, (TTF_Font * font, int outline), (font, outline))
CAPY_FORWARD(g_ttf, -1, int, TTF_SetFontSize, (TTF_Font * font, int ptsize), (font, ptsize))
CAPY_FORWARD(g_ttf, -1, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h),
             (font, text, w, h))
CAPY_FORWARD(g_ttf, -1, int, TTF_SizeText, (TTF_Font * font, const char* text, int* w, int* h),
             (font, text, w, h))
CAPY_FORWARD(g_ttf, -1, int, TTF_MeasureUTF8,
             (TTF_Font * font, const char* text, int measure_width, int* extent, int* count),
             (font, text, measure_width, extent, count))
CAPY_FORWARD(g_ttf, 0, int, TTF_GlyphIsProvided, (TTF_Font * font, Uint16 ch), (font, ch))
CAPY_FORWARD(g_ttf, 0, int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch))
CAPY_FORWARD(g_ttf, -1, int, TTF_GlyphMetrics,
             (TTF_Font * font, Uint16 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance),
             (font, ch, minx, maxx, miny, maxy, advance))
CAPY_FORWARD(g_ttf, -1, int, TTF_GlyphMetrics32,
             (TTF_Font * font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance),
             (font, ch, minx, maxx, miny, maxy, advance))
CAPY_FORWARD(g_ttf, nullptr, SDL_Surface*, TTF_RenderUTF8_Blended,
             (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg))
CAPY_FORWARD(g_ttf, nullptr, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
             (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
             (font, text, fg, wrapLength))
CAPY_FORWARD(g_ttf, nullptr, SDL_Surface*, TTF_RenderText_Blended,
             (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg))
CAPY_FORWARD(g_ttf, nullptr, SDL_Surface*, TTF_RenderGlyph_Blended,
             (TTF_Font * font, Uint16 ch, SDL_Color fg), (font, ch, fg))
CAPY_FORWARD(g_ttf, nullptr, SDL_Surface*, TTF_RenderGlyph32_Blended,
             (TTF_Font * font, Uint32 ch, SDL_Color fg), (font, ch, fg))

extern "C" int SDLCALL TTF_WasInit(void) {
    if (!g_ttf.opened()) return 0;  // never started
    // Reached only once the library is open. Were the static initialised before the check above,
    // merely asking would load the library.
    static const auto real = Resolve<decltype(&::TTF_WasInit)>(g_ttf, "TTF_WasInit");
    return real ? real() : 0;
}

// Works like IMG_Quit: nothing happens unless an earlier call opened the library.
extern "C" void SDLCALL TTF_Quit(void) {
    if (!g_ttf.opened()) return;
    if (auto real = Resolve<decltype(&::TTF_Quit)>(g_ttf, "TTF_Quit")) real();
}

#undef CAPY_FORWARD
#undef CAPY_FORWARD_VOID
#endif
