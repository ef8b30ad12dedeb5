// The command-line tool's fixed clock.
#include "cli/clocks.h"

#include <chrono>

namespace kw::cli {

std::optional<LocalDateTime> parseLocalDateTime(std::string_view text) {
    static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
    // The pattern is fixed at 19 characters: any other length, such as a time without seconds, is
    // refused before any character is indexed.
    if (text.size() != kPattern.size())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Each 'd' of the pattern needs a digit and every other character must match it exactly,
        // so "2024-3-01T14:05:09" fails here.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i])
            return std::nullopt;
    }
    // Only positions already checked as digits are read, so each field is 0 or more; the widest,
    // the four-digit year, stays below 10000.
    auto number = [text](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    const LocalDateTime t{number(0, 4),  number(5, 2),  number(8, 2),
                          number(11, 2), number(14, 2), number(17, 2)};
    using namespace std::chrono;
    // year_month_day rejects impossible dates: 2023-02-29 and month 00 give ok() false while
    // 2024-02-29 passes; hour 24, minute 60 or second 60 are refused by the other tests.
    const year_month_day date{year(t.year), month(unsigned(t.month)), day(unsigned(t.day))};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

} // namespace kw::cli
