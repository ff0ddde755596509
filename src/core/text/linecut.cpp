#include "linecut.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARROWBY_LINE_SCAN_SSE2 1
#define TARROWBY_LINE_SCAN_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#define TARROWBY_LINE_SCAN_SSE2 1
#endif

namespace {

// The carriage returns and the line feeds among 64 bytes, a bit each.
struct Breaks64
{
    uint64_t Cr = 0;
    uint64_t Lf = 0;
};

#ifdef TARROWBY_LINE_SCAN_SSE2
Breaks64 BreaksSse2(const char *p)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i crs[4];
    __m128i lfs[4];
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        crs[k] = _mm_cmpeq_epi8(bytes, cr);
        lfs[k] = _mm_cmpeq_epi8(bytes, lf);
    }
    // Most blocks of a file hold no break: one test tells.
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(crs[0], crs[1]), _mm_or_si128(crs[2], crs[3])),
                                     _mm_or_si128(_mm_or_si128(lfs[0], lfs[1]), _mm_or_si128(lfs[2], lfs[3])));
    if (_mm_movemask_epi8(any) == 0)
        return {};
    Breaks64 breaks;
    for (int k = 0; k < 4; ++k) {
        breaks.Cr |= uint64_t(unsigned(_mm_movemask_epi8(crs[k]))) << (16 * k);
        breaks.Lf |= uint64_t(unsigned(_mm_movemask_epi8(lfs[k]))) << (16 * k);
    }
    return breaks;
}
#endif

#ifdef TARROWBY_LINE_SCAN_AVX2
[[gnu::target("avx2")]] Breaks64 BreaksAvx2(const char *p)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    const __m256i crLow = _mm256_cmpeq_epi8(low, cr);
    const __m256i crHigh = _mm256_cmpeq_epi8(high, cr);
    const __m256i lfLow = _mm256_cmpeq_epi8(low, lf);
    const __m256i lfHigh = _mm256_cmpeq_epi8(high, lf);
    // Most blocks of a file hold no break: one test tells.
    const __m256i any = _mm256_or_si256(_mm256_or_si256(crLow, crHigh), _mm256_or_si256(lfLow, lfHigh));
    if (_mm256_testz_si256(any, any))
        return {};
    return {uint64_t(uint32_t(_mm256_movemask_epi8(crLow))) | uint64_t(uint32_t(_mm256_movemask_epi8(crHigh))) << 32,
            uint64_t(uint32_t(_mm256_movemask_epi8(lfLow))) | uint64_t(uint32_t(_mm256_movemask_epi8(lfHigh))) << 32};
}
#endif

Breaks64 BreaksByByte(const char *p)
{
    Breaks64 breaks;
    for (int i = 0; i < 64; ++i) {
        breaks.Cr |= uint64_t(p[i] == '\r') << i;
        breaks.Lf |= uint64_t(p[i] == '\n') << i;
    }
    return breaks;
}

// CutLines with the given search: each 64 bytes are searched once for all their breaks, and a CR LF is one end.
template <Breaks64 (*Masks)(const char *)>
[[gnu::always_inline]] inline const char *CutLinesWith(const char *begin, const char *end, bool atEnd,
                                                       std::vector<std::string_view> &lines)
{
    const char *p = begin;
    // A CR last in the block before, whose LF (if one) is the first byte here.
    uint64_t crBefore = 0;
    // While a byte follows the block, a CR's LF is known from the masks and that byte: the last bytes, where a CR
    // may wait for more, are read one by one below.
    for (; end - p > 64; p += 64) {
        const Breaks64 breaks = Masks(p);
        // A line ends at each CR, and at each LF but one right after a CR.
        const uint64_t crLf = breaks.Cr & (breaks.Lf >> 1 | uint64_t(p[64] == '\n') << 63);
        for (uint64_t ends = breaks.Cr | (breaks.Lf & ~(breaks.Cr << 1 | crBefore)); ends != 0; ends &= ends - 1) {
            const int at = std::countr_zero(ends);
            lines.emplace_back(begin, size_t(p + at - begin));
            begin = p + at + 1 + (crLf >> at & 1);
        }
        crBefore = breaks.Cr >> 63;
    }
    for (const char *q = std::max(p, begin); q < end; ++q) {
        if (*q != '\r' && *q != '\n')
            continue;
        if (*q == '\r' && q + 1 == end && !atEnd)
            return begin;
        lines.emplace_back(begin, size_t(q - begin));
        begin = q + 1;
        if (*q == '\r' && begin < end && *begin == '\n')
            q = begin++;
    }
    if (atEnd && begin < end) {
        lines.emplace_back(begin, size_t(end - begin));
        begin = end;
    }
    return begin;
}

} // namespace

bool LineScanAvailable(TLineScan scan)
{
    switch (scan) {
    case TLineScan::Bytes:
        return true;
    case TLineScan::Sse2:
#ifdef TARROWBY_LINE_SCAN_SSE2
        return true;
#else
        return false;
#endif
    case TLineScan::Avx2:
#ifdef TARROWBY_LINE_SCAN_AVX2
        // Asks the processor, and whether the system saves its wide registers.
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

TLineScan BestLineScan()
{
    static const TLineScan best = LineScanAvailable(TLineScan::Avx2)   ? TLineScan::Avx2
                                  : LineScanAvailable(TLineScan::Sse2) ? TLineScan::Sse2
                                                                       : TLineScan::Bytes;
    return best;
}

namespace {

const char *CutLinesByBytes(const char *begin, const char *end, bool atEnd, std::vector<std::string_view> &lines)
{
    return CutLinesWith<BreaksByByte>(begin, end, atEnd, lines);
}

#ifdef TARROWBY_LINE_SCAN_SSE2
const char *CutLinesSse2(const char *begin, const char *end, bool atEnd, std::vector<std::string_view> &lines)
{
    return CutLinesWith<BreaksSse2>(begin, end, atEnd, lines);
}
#endif

#ifdef TARROWBY_LINE_SCAN_AVX2
[[gnu::target("avx2")]] const char *CutLinesAvx2(const char *begin, const char *end, bool atEnd,
                                                 std::vector<std::string_view> &lines)
{
    return CutLinesWith<BreaksAvx2>(begin, end, atEnd, lines);
}
#endif

} // namespace

const char *CutLines(const char *begin, const char *end, bool atEnd, std::vector<std::string_view> &lines,
                     TLineScan scan)
{
    switch (scan) {
    case TLineScan::Avx2:
#ifdef TARROWBY_LINE_SCAN_AVX2
        if (BestLineScan() == TLineScan::Avx2)
            return CutLinesAvx2(begin, end, atEnd, lines);
#endif
        [[fallthrough]];
    case TLineScan::Sse2:
#ifdef TARROWBY_LINE_SCAN_SSE2
        return CutLinesSse2(begin, end, atEnd, lines);
#else
        [[fallthrough]];
#endif
    case TLineScan::Bytes:
        break;
    }
    return CutLinesByBytes(begin, end, atEnd, lines);
}
