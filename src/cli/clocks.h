// Clocks for the command-line tool: the local time of the machine, or a fixed time given on the
// command line for reproducible images.
#pragma once

#include "core/services.h"

#include <optional>
#include <string_view>

namespace kw::cli {

class LocalClock : public Clock {
public:
    LocalDateTime now() override;
    std::int64_t tickMs() override;
    void sleepMs(int ms) override;
};

class FixedClock : public LocalClock {
public:
    explicit FixedClock(const LocalDateTime& when) : m_when(when) {}
    LocalDateTime now() override { return m_when; }

private:
    LocalDateTime m_when;
};

// "YYYY-MM-DDTHH:MM:SS" naming a real calendar date and time of day; nullopt otherwise.
std::optional<LocalDateTime> parseLocalDateTime(std::string_view text);

} // namespace kw::cli
