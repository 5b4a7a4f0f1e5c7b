#pragma once
// Row kernels of the span rasterizer: texels tinted and blended onto a row of pixels, several at
// once through the compiler's vector types (SSE2 on x86-64, NEON on ARM, plain code elsewhere),
// two pixels per 16-bit vector, RGBA bytes in memory. They round as the one-pixel path does: every
// product is divided by 255 rounding down, so the pixels are the same bit for bit.
#include <cstdint>
#include <cstring>

#include <SDL_pixels.h>

namespace eng::span {

using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));

// floor(x / 255) for every x up to 255 * 255.
inline U16x8 Div255(U16x8 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline U16x8 Load2(const uint32_t* p) {
    U8x8 b;
    std::memcpy(&b, p, 8);
    return __builtin_convertvector(b, U16x8);
}
inline void Store2(uint32_t* p, U16x8 v) {
    const U8x8 b = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &b, 8);
}

// Source over destination on straight alpha, for two pixels.
inline U16x8 Over2(U16x8 src, U16x8 dst) {
    const U16x8 a = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
    const U16x8 alphaLane = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff};
    // Colours are multiplied by their alpha, the alpha itself is kept.
    const U16x8 m = (a & ~alphaLane) | (U16x8{255, 255, 255, 255, 255, 255, 255, 255} & alphaLane);
    return Div255(src * m) + Div255(dst * (255 - a));
}

inline U16x8 Tint(SDL_Color c) {
    return U16x8{c.r, c.g, c.b, c.a, c.r, c.g, c.b, c.a};
}

// The alpha bytes of four pixels, or-ed and and-ed.
inline void AlphaOf4(const uint32_t* t, uint8_t& any, uint8_t& all) {
    uint8_t b[16];
    std::memcpy(b, t, 16);
    any = static_cast<uint8_t>(b[3] | b[7] | b[11] | b[15]);
    all = static_cast<uint8_t>(b[3] & b[7] & b[11] & b[15]);
}

// out[i] = texel i, tinted by `c` when `modulate`, over out[i]. Blocks of four fully transparent
// texels are skipped, fully opaque untinted ones copied.
inline void BlendRow(uint32_t* out, const uint32_t* texels, int n, SDL_Color c, bool modulate) {
    const U16x8 tint = Tint(c);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint8_t any, all;
        AlphaOf4(texels + i, any, all);
        if (any == 0) continue;
        if (all == 255 && !modulate) {
            std::memcpy(out + i, texels + i, 16);
            continue;
        }
        U16x8 s0 = Load2(texels + i), s1 = Load2(texels + i + 2);
        if (modulate) {
            s0 = Div255(s0 * tint);
            s1 = Div255(s1 * tint);
        }
        Store2(out + i, Over2(s0, Load2(out + i)));
        Store2(out + i + 2, Over2(s1, Load2(out + i + 2)));
    }
    for (; i < n; i += 2) {
        // The last one to three pixels, through a two-pixel buffer.
        uint32_t s[2] = {texels[i], i + 1 < n ? texels[i + 1] : 0u},
                 d[2] = {out[i], i + 1 < n ? out[i + 1] : 0u};
        U16x8 sv = Load2(s);
        if (modulate) sv = Div255(sv * tint);
        Store2(d, Over2(sv, Load2(d)));
        out[i] = d[0];
        if (i + 1 < n) out[i + 1] = d[1];
    }
}

// out[i] = texel i tinted by `c`, written as it is (no blending).
inline void TintRow(uint32_t* out, const uint32_t* texels, int n, SDL_Color c) {
    const U16x8 tint = Tint(c);
    int i = 0;
    for (; i + 2 <= n; i += 2) Store2(out + i, Div255(Load2(texels + i) * tint));
    if (i < n) {
        uint32_t s[2] = {texels[i], 0u};
        Store2(s, Div255(Load2(s) * tint));
        out[i] = s[0];
    }
}

}  // namespace eng::span
