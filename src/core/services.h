// Services that touch the world, injected into whatever needs them. The real ones live in
// src/platform; tests use scripted fakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kw {

enum class Answer { Yes, No, Cancel };

// Modal message boxes and the open-file dialog.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void error(const std::string& text) = 0;                  // one OK button
    virtual Answer confirm(const std::string& text) = 0;              // Yes / No
    virtual Answer confirm3(const std::string& text) = 0;             // Yes / No / Cancel
    // Returns the chosen file, or nullopt when the user cancels. `filter` as "CSV (*.csv)".
    virtual std::optional<std::string> openFile(const std::string& dir,
                                                const std::string& filter) = 0;
};

// Starts programs and opens documents or URLs with the system's default handler.
class Launcher {
public:
    virtual ~Launcher() = default;
    using Handle = std::int64_t;
    // Starts `program` with `parameters`; `hidden` asks for no window. nullopt when it fails.
    virtual std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                        bool hidden) = 0;
    // True while the started program is still running.
    virtual bool running(Handle handle) = 0;
    // Starts a program without keeping a handle or waiting.
    virtual bool startDetached(const std::string& program, const std::string& parameters) = 0;
    virtual bool openUrl(const std::string& url) = 0;
};

// ICMP echo to an IPv4 address; the round-trip time in ms, or nullopt when no reply came.
class Pinger {
public:
    virtual ~Pinger() = default;
    virtual std::optional<int> echo(const std::string& ipv4, const std::string& payload,
                                    int timeoutMs) = 0;
};

// HTTP GET returning the body as text, or nullopt on any failure.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::optional<std::string> get(const std::string& url) = 0;
};

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Local date and time, a millisecond tick counter and a sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
    virtual std::int64_t tickMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

} // namespace kw
