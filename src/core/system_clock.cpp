// The real clock, on the standard library.
#include "core/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kw {

// localtime_r fills a broken-down local time, whose year counts from 1900 and whose month from 0;
// the return shifts both, so tm_mon 0 becomes month 1.
LocalDateTime SystemClock::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::int64_t SystemClock::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms) {
    // A negative wait is clamped to zero before it reaches sleep_for, so such a call returns at
    // once.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms));
}

} // namespace kw
