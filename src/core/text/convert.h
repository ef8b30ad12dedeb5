// Integer text conversion and case-insensitive comparison used wherever a text becomes a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

// Optional leading blanks, optional sign, then decimal digits or hexadecimal digits after "$",
// "x", "X", "0x" or "0X". Anything else (a trailing blank included) does not convert, and
// neither does a value outside the signed range of the result type.
std::optional<std::int32_t> toInt32(std::string_view text);
std::optional<std::int64_t> toInt64(std::string_view text);

// toInt32 with the value that applies when the text does not convert.
inline std::int32_t toInt32Or(std::string_view text, std::int32_t fallback) {
    return toInt32(text).value_or(fallback);
}

// Removes blanks and control characters (every byte up to 0x20) at both ends.
std::string_view trimView(std::string_view text);
inline std::string trim(std::string_view text) {
    return std::string(trimView(text));
}

// ASCII upper case, byte by byte; other bytes are kept.
std::string upper(std::string_view text);
bool sameText(std::string_view a, std::string_view b);
bool sameTextTrimmed(std::string_view a, std::string_view b);

// Calls visit(item) for each item of a comma-separated list until it returns false: the text
// before each comma, trimmed, then the trimmed rest; the last item is whatever remains. An empty
// text has no item, and nothing after a final comma is no item either.
template <typename Visit> void forEachCommaItem(std::string_view text, Visit visit) {
    bool remains = !text.empty();
    while (remains) {
        std::string_view item = text;
        const std::size_t comma = text.find(',');
        if (comma != std::string_view::npos) {
            item = trimView(text.substr(0, comma));
            text = trimView(text.substr(comma + 1));
            remains = !text.empty();
        } else {
            remains = false;
        }
        if (!visit(item))
            return;
    }
}

} // namespace kw
