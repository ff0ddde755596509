#pragma once

// A set of bytes to test and search for, the one byte-set class of the core.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <string_view>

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
        if (m_count == 0)
            return end;
        if (m_count > 0) {
            for (; end - p >= 16; p += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                __m128i hits = _mm_cmpeq_epi8(bytes, m_vectors[0]);
                for (int k = 1; k < m_count; ++k)
                    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, m_vectors[k]));
                if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
                    return p + std::countr_zero(mask);
            }
        }
#endif
        for (; p < end; ++p) {
            if (m_table[static_cast<unsigned char>(*p)])
                return p;
        }
        return end;
    }

    bool AnyIn(std::string_view text) const
    {
        return FindIn(text.data(), text.data() + text.size()) != text.data() + text.size();
    }

private:
    std::array<bool, 256> m_table{};
#ifdef __SSE2__
    __m128i m_vectors[8]{};
    int m_count = 0;
#endif
};
