// Integer text conversion and case-insensitive comparison.
#include "core/text/convert.h"

#include <limits>

namespace kw {

namespace {

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename Int> std::optional<Int> toInt(std::string_view s) {
    // Most texts are a few plain decimal digits, which cannot overflow: no prefix, sign or
    // limit to look at.
    constexpr std::size_t kSafeDigits = std::numeric_limits<Int>::digits10;
    if (!s.empty() && s.size() <= kSafeDigits) {
        Int value = 0;
        std::size_t k = 0;
        for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k)
            value = Int(value * 10 + (s[k] - '0'));
        if (k == s.size())
            return value;
    }
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;
    const int base = hex ? 16 : 10;
    // Accumulate the magnitude unsigned; the negative range is one larger than the positive.
    using U = std::make_unsigned_t<Int>;
    const U limit =
        negative ? U(std::numeric_limits<Int>::max()) + 1u : U(std::numeric_limits<Int>::max());
    // value * base + d stays within limit exactly when value < cutoff, or value == cutoff and
    // d <= lastDigit.
    const U cutoff = limit / U(base);
    const U lastDigit = limit % U(base);
    U value = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], hex);
        if (d < 0)
            return std::nullopt;
        if (value > cutoff || (value == cutoff && U(d) > lastDigit))
            return std::nullopt;
        value = value * U(base) + U(d);
    }
    if (negative)
        return value == 0 ? Int(0) : Int(-Int(value - 1) - 1);
    return Int(value);
}

} // namespace

std::optional<std::int32_t> toInt32(std::string_view text) {
    return toInt<std::int32_t>(text);
}
std::optional<std::int64_t> toInt64(std::string_view text) {
    return toInt<std::int64_t>(text);
}

std::string_view trimView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

bool sameText(std::string_view a, std::string_view b) {
    return upper(a) == upper(b);
}

bool sameTextTrimmed(std::string_view a, std::string_view b) {
    return sameText(trimView(a), trimView(b));
}

} // namespace kw
