// The real clock.
#include "platform/system_clock.h"

#include <QDateTime>
#include <QThread>
#include <chrono>

namespace kw::platform {

LocalDateTime SystemClock::now() {
    const QDateTime t = QDateTime::currentDateTime();
    return {t.date().year(), t.date().month(), t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

// Steady time, so differences are unaffected by changes to the wall clock; only differences are
// meaningful.
std::int64_t SystemClock::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Negative values sleep for 0 ms.
void SystemClock::sleepMs(int ms) { QThread::msleep(ulong(ms < 0 ? 0 : ms)); }

} // namespace kw::platform
