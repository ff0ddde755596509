#pragma once

// Russian nouns after a count. The caller gives the three forms in the case the sentence needs: «1 значение»,
// «2 значения», «5 значений» (nominative); «до 1 символа», «до 2 символов», «до 5 символов» (genitive after «до»).

#include <cstdint>
#include <string>
#include <string_view>

// one: 1, 21, 101, ...; few: 2-4, 22-24, ...; many: 0, 5-20, 25-30, 111-114, ...
constexpr std::string_view PluralForm(int64_t n, std::string_view one, std::string_view few, std::string_view many)
{
    const uint64_t a = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    const uint64_t last = a % 10;
    const uint64_t lastTwo = a % 100;
    if (last == 1 && lastTwo != 11)
        return one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

// The count and the noun: «5 значений».
inline std::string CountOf(int64_t n, std::string_view one, std::string_view few, std::string_view many)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += PluralForm(n, one, few, many);
    return text;
}
