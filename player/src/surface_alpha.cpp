// The alpha pass over two renderings of a rectangle, shared by the drivers.
//
// Per pixel: a = 255 - (W.red - B.red) in 8 bits, and each colour byte c of B becomes c * a / 255 to the
// nearest integer. An exact half cannot occur (2 * c * a is even, 255 odd), and for c * a <= 255 * 255
// the nearest integer is ((c * a + 128) * 257) >> 16. With a = 0 every byte comes out 0, as it must.
//
// On x86 the pass works on whole vectors of pixels: the red and blue bytes of a pixel sit in the two
// 16-bit halves of its word, green and alpha (shifted down) likewise, so two 16-bit multiplies scale all
// four bytes. AVX2 takes eight pixels at a time where the processor has it, SSE2 four.
#include "mv_surface_alpha.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MV_ALPHA_X86 1
#endif

namespace {

uint32_t Scale(uint32_t C, uint32_t A) {
    return ((C * A + 128) * 257) >> 16;
}

uint32_t DerivePixel(uint32_t B, uint32_t W) {
    const uint32_t a = (255u - ((W >> 16) & 0xFFu) + ((B >> 16) & 0xFFu)) & 0xFFu;
    return (a << 24) | (Scale((B >> 16) & 0xFFu, a) << 16) | (Scale((B >> 8) & 0xFFu, a) << 8) |
           Scale(B & 0xFFu, a);
}

void DeriveRowScalar(uint32_t* B, const uint32_t* W, int32_t From, int32_t To) {
    for (int32_t x = From; x < To; ++x)
        B[x] = DerivePixel(B[x], W[x]);
}

#if MV_ALPHA_X86
__m128i DeriveFour(__m128i B, __m128i W) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i pair = _mm_set1_epi32(0x00FF00FF);
    const __m128i a =
        _mm_and_si128(_mm_sub_epi32(_mm_add_epi32(byte, _mm_and_si128(_mm_srli_epi32(B, 16), byte)),
                                    _mm_and_si128(_mm_srli_epi32(W, 16), byte)),
                      byte);
    const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i round = _mm_set1_epi16(128), m257 = _mm_set1_epi16(257);
    const __m128i rb =
        _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(B, pair), a16), round), m257);
    const __m128i g = _mm_mulhi_epu16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(B, 8), byte), a16), round), m257);
    return _mm_or_si128(_mm_or_si128(rb, _mm_slli_epi32(g, 8)), _mm_slli_epi32(a, 24));
}

void DeriveRowSse2(uint32_t* B, const uint32_t* W, int32_t From, int32_t To) {
    int32_t x = From;
    for (; x + 4 <= To; x += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + x));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(W + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(B + x), DeriveFour(b, w));
    }
    DeriveRowScalar(B, W, x, To);
}

__attribute__((target("avx2"))) void DeriveRowAvx2(uint32_t* B, const uint32_t* W, int32_t From, int32_t To) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i pair = _mm256_set1_epi32(0x00FF00FF);
    const __m256i round = _mm256_set1_epi16(128), m257 = _mm256_set1_epi16(257);
    int32_t x = From;
    for (; x + 8 <= To; x += 8) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(B + x));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(W + x));
        const __m256i a = _mm256_and_si256(
            _mm256_sub_epi32(_mm256_add_epi32(byte, _mm256_and_si256(_mm256_srli_epi32(b, 16), byte)),
                             _mm256_and_si256(_mm256_srli_epi32(w, 16), byte)),
            byte);
        const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i rb = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(b, pair), a16), round), m257);
        const __m256i g = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(b, 8), byte), a16), round),
            m257);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(B + x),
            _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi32(g, 8)), _mm256_slli_epi32(a, 24)));
    }
    DeriveRowSse2(B, W, x, To);
}

__attribute__((target("avx512f,avx512bw"))) void DeriveRowAvx512(uint32_t* B, const uint32_t* W, int32_t From,
                                                                 int32_t To) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const __m512i pair = _mm512_set1_epi32(0x00FF00FF);
    const __m512i round = _mm512_set1_epi16(128), m257 = _mm512_set1_epi16(257);
    int32_t x = From;
    for (; x + 16 <= To; x += 16) {
        const __m512i b = _mm512_loadu_si512(B + x);
        const __m512i w = _mm512_loadu_si512(W + x);
        const __m512i a = _mm512_and_si512(
            _mm512_sub_epi32(_mm512_add_epi32(byte, _mm512_and_si512(_mm512_srli_epi32(b, 16), byte)),
                             _mm512_and_si512(_mm512_srli_epi32(w, 16), byte)),
            byte);
        const __m512i a16 = _mm512_or_si512(a, _mm512_slli_epi32(a, 16));
        const __m512i rb = _mm512_mulhi_epu16(
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(b, pair), a16), round), m257);
        const __m512i g = _mm512_mulhi_epu16(
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(b, 8), byte), a16), round),
            m257);
        _mm512_storeu_si512(
            B + x, _mm512_or_si512(_mm512_or_si512(rb, _mm512_slli_epi32(g, 8)), _mm512_slli_epi32(a, 24)));
    }
    DeriveRowAvx2(B, W, x, To);
}
#endif

using TDeriveRow = void (*)(uint32_t*, const uint32_t*, int32_t, int32_t);

TDeriveRow ChooseDeriveRow() {
#if MV_ALPHA_X86
    if (__builtin_cpu_supports("avx512bw")) return DeriveRowAvx512;
    return __builtin_cpu_supports("avx2") ? DeriveRowAvx2 : DeriveRowSse2;
#else
    return DeriveRowScalar;
#endif
}

} // namespace

void DeriveTransparentAlpha(uint32_t* Main, const uint32_t* Alpha, int32_t Width, const TRect& R) {
    static const TDeriveRow deriveRow = ChooseDeriveRow();
    for (int32_t y = R.top; y < R.bottom; ++y) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * Width;
        deriveRow(Main + row, Alpha + row, R.left, R.right);
    }
}
