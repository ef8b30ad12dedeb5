// Helpers shared by the core tests: fixture paths, a scratch folder, small file utilities and
// scripted fakes of the launcher and the clock.
#pragma once

#include "services.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kw::test {

inline std::filesystem::path fixture(const std::string& relative) {
    return std::filesystem::path(KW_FIXTURES_DIR) / relative;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kw_test_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

    // Every entry below the folder, as paths relative to it.
    std::set<std::string> entries() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_path))
            out.insert(std::filesystem::relative(e.path(), m_path).string());
        return out;
    }

private:
    std::filesystem::path m_path;
};

// A clock whose time moves only when the code under test sleeps.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 0) : nowMs(startMs) {}
    LocalDateTime now() override { return {}; }
    std::int64_t tickMs() override { return nowMs; }
    void sleepMs(int ms) override {
        nowMs += ms;
        ++sleeps;
    }
    std::int64_t nowMs;
    int sleeps = 0;
};

// A launcher whose program "ends" once the fake clock reaches endsAtMs (never when negative).
class FakeLauncher : public Launcher {
public:
    FakeLauncher(FakeClock& clock, bool starts, std::int64_t endsAtMs)
        : m_clock(clock), m_starts(starts), m_endsAtMs(endsAtMs) {}
    std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                bool hidden) override {
        started.push_back(program + "|" + parameters + "|" + (hidden ? "hidden" : "normal"));
        return m_starts ? std::optional<Handle>(42) : std::nullopt;
    }
    bool running(Handle handle) override {
        ++polls;
        if (handle != 42)
            return false;
        return m_endsAtMs < 0 || m_clock.tickMs() < m_endsAtMs;
    }
    bool startDetached(const std::string&, const std::string&) override { return true; }
    bool openUrl(const std::string&) override { return true; }

    std::vector<std::string> started;
    int polls = 0;

private:
    FakeClock& m_clock;
    bool m_starts;
    std::int64_t m_endsAtMs;
};

} // namespace kw::test
