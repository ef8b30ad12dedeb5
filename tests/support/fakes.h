// Scripted stand-ins for the services of core/services.h, one per service, shared by the core,
// command-line and screen tests: each records what the program asked for and answers from a
// script, falling back to the one default answer stated at its class.
#pragma once

#include "core/services.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kw::test {

// Message boxes. Every text is recorded in `shown`, in order, whatever the kind.
// Default answer: confirm() and confirm3() answer No once `answers` has run out, so a question a
// test did not script never agrees to anything; openFile() answers "cancelled" once `files` has
// run out; saveFile() likewise once `saveFiles` has run out.
class FakePrompts : public Prompts {
public:
    enum class Kind { Error, Info, Confirm, Confirm3, OpenFile, SaveFile };
    struct Shown {
        Kind kind;
        std::string text; // for OpenFile: "dir|filter"; for SaveFile: "suggested|filter"
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;                   // answers of confirm and confirm3, front first
    std::deque<std::optional<std::string>> files; // answers of openFile; nullopt: cancelled
    std::deque<std::optional<std::string>> saveFiles; // answers of saveFile; nullopt: cancelled

    void error(const std::string& text) override;
    void info(const std::string& text) override;
    Answer confirm(const std::string& text) override;
    Answer confirm3(const std::string& text) override;
    std::optional<std::string> openFile(const std::string& dir, const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& suggested,
                                        const std::string& filter) override;

    // The texts of the error boxes, in order.
    std::vector<std::string> errors() const;
    // The texts of the information boxes, in order.
    std::vector<std::string> infos() const;
    // The texts of the Yes/No and Yes/No/Cancel boxes, in order.
    std::vector<std::string> questions() const;
    // "dir|filter" of each open-file dialog, in order.
    std::vector<std::string> openDialogs() const;
    // "suggested|filter" of each save-file dialog, in order.
    std::vector<std::string> saveDialogs() const;
    // Forgets what was shown; the scripts stay.
    void clear() { shown.clear(); }

private:
    Answer next();
};

// Programs and URLs: every request is recorded. Handles count from 1 in the order of start().
// Default answer: start(), the detached starts and openUrl() succeed; a started program ends at
// once (running() answers false from its first call). `startFails` makes start() and the
// detached starts fail; `pollsUntilEnd` lets the program run for that many calls of running()
// (-1: it never ends).
class FakeLauncher : public Launcher {
public:
    struct Started {
        std::string program, parameters;
        bool hidden;
        bool operator==(const Started&) const = default;
    };
    std::vector<Started> started;
    // Detached starts, as "program|parameters", or "program|argument1|argument2..." for a start
    // with an argument list.
    std::vector<std::string> detached;
    std::vector<std::string> urls;
    bool startFails = false;
    int pollsUntilEnd = 0;
    int polls = 0;

    std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                bool hidden) override;
    // Counts the call; a handle start() never gave out is not running.
    bool running(Handle handle) override;
    bool startDetached(const std::string& program, const std::string& parameters) override;
    bool startDetachedWithArguments(const std::string& program,
                                    const std::vector<std::string>& arguments) override;
    bool openUrl(const std::string& url) override;
};

std::ostream& operator<<(std::ostream& os, const FakeLauncher::Started& s);

// Time that moves only when the program sleeps.
// Default answer: now() is 1 March 2024, 14:05:09 unless `time` is set; the tick counter starts
// at 1000 ms and moves by exactly the time slept; every sleep is recorded in `sleeps`.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    explicit FakeClock(LocalDateTime t) : time(t) {}

    LocalDateTime time{2024, 3, 1, 14, 5, 9};
    std::int64_t ticks = 1000;
    std::vector<int> sleeps;

    LocalDateTime now() override { return time; }
    std::int64_t tickMs() override { return ticks; }
    void sleepMs(int ms) override;
};

// HTTP GET answered by URL from `bodies`; every request is recorded.
// Default answer: a URL without a body fails (nullopt), as when the server cannot be reached.
class FakeHttpClient : public HttpClient {
public:
    std::map<std::string, std::string> bodies;
    std::vector<std::string> requests;

    std::optional<std::string> get(const std::string& url) override;
};

// ICMP echo answered from a script: each request takes the next scripted answer.
// Default answer: with no answer left, no reply ever comes.
class FakePinger : public Pinger {
public:
    // Reply: the reply comes at the look after `afterPolls` empty ones. NoReply: none comes.
    // Error: send() refuses the request with `message`.
    struct Scripted {
        EchoResult::Kind kind = EchoResult::Kind::Reply;
        int afterPolls = 0;
        std::string message;
    };
    struct Sent {
        std::string address, payload;
    };

    std::deque<Scripted> script;
    std::vector<Sent> sent;
    int polls = 0;

    EchoResult send(const std::string& ipv4, const std::string& payload) override {
        sent.push_back({ipv4, payload});
        m_current = Scripted{EchoResult::Kind::NoReply, 0, {}};
        if (!script.empty()) {
            m_current = script.front();
            script.pop_front();
        }
        m_looks = 0;
        if (m_current.kind == EchoResult::Kind::Error)
            return EchoResult::error(m_current.message);
        return EchoResult::noReply();
    }
    EchoResult poll(int) override {
        ++polls;
        if (m_current.kind == EchoResult::Kind::Reply && m_looks++ >= m_current.afterPolls)
            return EchoResult::reply(1);
        return EchoResult::noReply();
    }

private:
    Scripted m_current{EchoResult::Kind::NoReply, 0, {}};
    int m_looks = 0;
};

} // namespace kw::test
