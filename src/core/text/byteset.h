#pragma once

// A set of bytes to test and search for, the one byte-set class of the core.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

// Built once from its bytes, so that a long set (a whole line given as a set) costs one pass instead of one pass
// per byte tested. Up to eight bytes are searched for sixteen bytes at a time where the processor has SSE2 (every
// x86-64 does); otherwise, and for more, byte by byte through a table.
class TByteSet
{
public:
    explicit TByteSet(std::string_view chars)
    {
        for (unsigned char c : chars)
            m_table[c] = true;
#ifdef __SSE2__
        m_count = chars.size() <= std::size(m_vectors) ? int(chars.size()) : -1;
        for (int k = 0; k < m_count; ++k)
            m_vectors[k] = _mm_set1_epi8(chars[size_t(k)]);
#endif
    }

    bool Contains(char c) const { return m_table[static_cast<unsigned char>(c)]; }

    // The first byte from p on that is in the set; end when none.
    const char *FindIn(const char *p, const char *end) const
    {
#ifdef __SSE2__
        const char *found = end;
        if (WithCount([&](auto n) { found = FindSse<decltype(n)::value>(p, end); }))
            return found;
#endif
        return FindByTable(p, end);
    }

    bool AnyIn(std::string_view text) const
    {
        return FindIn(text.data(), text.data() + text.size()) != text.data() + text.size();
    }

private:
    const char *FindByTable(const char *p, const char *end) const
    {
        for (; p < end; ++p) {
            if (m_table[static_cast<unsigned char>(*p)])
                return p;
        }
        return end;
    }

#ifdef __SSE2__
    // Calls search with the set's size as a constant (the SSE2 searches are made for each), for a set of 1 to 8
    // bytes; an empty set has nothing to find. False for a larger set, which is searched through the table.
    template <class F> bool WithCount(F &&search) const
    {
        switch (m_count) {
        case 0:
            return true;
        case 1:
            return search(std::integral_constant<int, 1>{}), true;
        case 2:
            return search(std::integral_constant<int, 2>{}), true;
        case 3:
            return search(std::integral_constant<int, 3>{}), true;
        case 4:
            return search(std::integral_constant<int, 4>{}), true;
        case 5:
            return search(std::integral_constant<int, 5>{}), true;
        case 6:
            return search(std::integral_constant<int, 6>{}), true;
        case 7:
            return search(std::integral_constant<int, 7>{}), true;
        case 8:
            return search(std::integral_constant<int, 8>{}), true;
        default:
            return false;
        }
    }

    template <int N> __m128i Hits(const char *p) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i hits = _mm_cmpeq_epi8(bytes, m_vectors[0]);
        for (int k = 1; k < N; ++k)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, m_vectors[k]));
        return hits;
    }

    // The hits among 64 bytes, a bit each.
    template <int N> uint64_t Mask64(const char *p) const
    {
        const __m128i a = Hits<N>(p);
        const __m128i b = Hits<N>(p + 16);
        const __m128i c = Hits<N>(p + 32);
        const __m128i d = Hits<N>(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
            return 0;
        return uint64_t(unsigned(_mm_movemask_epi8(a))) | uint64_t(unsigned(_mm_movemask_epi8(b))) << 16 |
               uint64_t(unsigned(_mm_movemask_epi8(c))) << 32 | uint64_t(unsigned(_mm_movemask_epi8(d))) << 48;
    }

    // Sixty-four bytes a round where there are that many (a file's lines are mostly longer), then sixteen.
    template <int N> const char *FindSse(const char *p, const char *end) const
    {
        for (; end - p >= 64; p += 64) {
            if (const uint64_t mask = Mask64<N>(p))
                return p + std::countr_zero(mask);
        }
        for (; end - p >= 16; p += 16) {
            if (const unsigned mask = unsigned(_mm_movemask_epi8(Hits<N>(p))))
                return p + std::countr_zero(mask);
        }
        return FindByTable(p, end);
    }
#endif

    std::array<bool, 256> m_table{};
#ifdef __SSE2__
    __m128i m_vectors[8]{};
    int m_count = 0;
#endif
};
