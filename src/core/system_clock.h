// The real clock of both programs: local date and time, a monotonic millisecond tick and a sleep.
#pragma once

#include "core/services.h"

namespace kw {

class SystemClock : public Clock {
public:
    LocalDateTime now() override;
    std::int64_t tickMs() override;
    void sleepMs(int ms) override;
};

} // namespace kw
