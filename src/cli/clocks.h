// The command-line tool's fixed clock: a time given on the command line for reproducible images.
#pragma once

#include "core/system_clock.h"

#include <optional>
#include <string_view>

namespace kw::cli {

class FixedClock : public SystemClock {
public:
    explicit FixedClock(const LocalDateTime& when) : m_when(when) {}
    LocalDateTime now() override { return m_when; }

private:
    LocalDateTime m_when;
};

// "YYYY-MM-DDTHH:MM:SS" naming a real calendar date and time of day; nullopt otherwise.
std::optional<LocalDateTime> parseLocalDateTime(std::string_view text);

} // namespace kw::cli
