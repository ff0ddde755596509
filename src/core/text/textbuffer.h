#pragma once

// A growing buffer of text that is appended to in many short pieces, as a report's lines are.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

// Copies a short piece inline. The C library's copy is a call that picks its way by the size, and on some
// processors its widest ways are slow to start: for pieces of a few dozen bytes that start is most of the copy.
// Copies of a fixed size, as below, are compiled to plain moves.
inline void CopyShort(char *to, const char *from, size_t n)
{
    if (n >= 16) {
#ifdef __SSE2__
        for (size_t i = 0; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
        // The last 16 bytes again, overlapping: no byte-by-byte end.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + n - 16)));
#else
        uint64_t chunk;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&chunk, from + i, 8);
            std::memcpy(to + i, &chunk, 8);
        }
        std::memcpy(&chunk, from + n - 8, 8);
        std::memcpy(to + n - 8, &chunk, 8);
#endif
        return;
    }
    // Two copies of a fixed size that overlap cover any size between that size and its double.
    const auto pair = [&](auto word) {
        constexpr size_t size = sizeof word;
        decltype(word) last;
        std::memcpy(&word, from, size);
        std::memcpy(&last, from + n - size, size);
        std::memcpy(to, &word, size);
        std::memcpy(to + n - size, &last, size);
    };
    if (n >= 8)
        pair(uint64_t{});
    else if (n >= 4)
        pair(uint32_t{});
    else if (n >= 2)
        pair(uint16_t{});
    else if (n == 1)
        *to = *from;
}

class TTextBuffer
{
public:
    TTextBuffer &operator+=(std::string_view text)
    {
        Room(text.size());
        CopyShort(m_data.get() + m_size, text.data(), text.size());
        m_size += text.size();
        return *this;
    }
    TTextBuffer &operator+=(char c)
    {
        Room(1);
        m_data[m_size++] = c;
        return *this;
    }

    std::string_view View() const { return {m_data.get(), m_size}; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Grow(capacity);
    }
    // Drops the first n bytes.
    void EraseFront(size_t n)
    {
        n = std::min(n, m_size);
        std::memmove(m_data.get(), m_data.get() + n, m_size - n);
        m_size -= n;
    }

private:
    void Room(size_t more)
    {
        if (m_capacity - m_size < more)
            Grow(std::max(m_capacity * 2, m_size + more));
    }
    void Grow(size_t capacity)
    {
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
