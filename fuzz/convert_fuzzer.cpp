// Feeds arbitrary text to the integer text conversion and checks it against the rule it follows:
// optional leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$",
// "x", "X", "0x" or "0X", in the range of the result type. A second, plain reading of the rule
// here must agree; a value printed in decimal or hexadecimal converts back to itself; leading
// blanks change nothing and a trailing one makes any text fail.
#include "core/text/convert.h"

#include "property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The rule read plainly: the magnitude in 128 bits, so no range test can overflow.
template <typename Int> std::optional<Int> byTheRule(std::string_view s) {
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    unsigned base = 10;
    if (s.substr(i, 2) == "0x" || s.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    unsigned __int128 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        magnitude = magnitude * base + d;
        if (magnitude > (unsigned __int128)(1) << 64)
            return std::nullopt; // beyond every range; stop before the 128 bits overflow
    }
    const __int128 value = negative ? -__int128(magnitude) : __int128(magnitude);
    if (value < __int128(std::numeric_limits<Int>::min()) ||
        value > __int128(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(value);
}

template <typename Int>
void checkOne(std::string_view text, std::optional<Int> (*convert)(std::string_view)) {
    const std::optional<Int> got = convert(text);
    require(got == byTheRule<Int>(text));
    require(convert(" " + std::string(text)) == got);
    require(!convert(std::string(text) + " "));
    if (!got)
        return;
    require(convert(std::to_string(*got)) == got);
    if (*got >= 0) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(*got));
        require(convert(hex) == got);
        require(convert(std::string("$") + (hex + 2)) == got);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkOne<std::int32_t>(text, kw::toInt32);
    checkOne<std::int64_t>(text, kw::toInt64);
    // Where both convert, they agree; a 64-bit value within 32 bits converts as 32 bits too.
    const std::optional<std::int32_t> small = kw::toInt32(text);
    const std::optional<std::int64_t> large = kw::toInt64(text);
    if (small)
        require(large == std::int64_t(*small));
    if (large && *large >= INT32_MIN && *large <= INT32_MAX)
        require(small == std::int32_t(*large));
    require(kw::toInt32Or(text, -7) == small.value_or(-7));
    return 0;
}
