// Services that touch the world, injected into whatever needs them. The real ones live in
// src/platform; tests use scripted fakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

enum class Answer { Yes, No, Cancel };

// Modal message boxes and the open- and save-file dialogs.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void error(const std::string& text) = 0; // one OK button
    // What an action did, where it went: an information box with one OK button.
    virtual void info(const std::string& text) = 0;
    virtual Answer confirm(const std::string& text) = 0;  // Yes / No
    virtual Answer confirm3(const std::string& text) = 0; // Yes / No / Cancel
    // Returns the chosen file, or nullopt when the user cancels. `filter` as "CSV (*.csv)".
    virtual std::optional<std::string> openFile(const std::string& dir,
                                                const std::string& filter) = 0;
    // Returns the file to write, or nullopt when the user cancels. `suggested` is the folder or
    // the file the dialog starts with; `filter` names one or more types separated by ";;", as
    // "HTML (*.html);;PDF (*.pdf)". A name typed without extension takes that of the chosen type.
    virtual std::optional<std::string> saveFile(const std::string& suggested,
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
    // Starts a program without keeping a handle or waiting; `parameters` is one command-line
    // text that the launcher splits into arguments (quotes group words).
    virtual bool startDetached(const std::string& program, const std::string& parameters) = 0;
    // The same with the arguments given one by one: each reaches the program as it stands, blanks
    // and quotes included.
    virtual bool startDetachedWithArguments(const std::string& program,
                                            const std::vector<std::string>& arguments) = 0;
    virtual bool openUrl(const std::string& url) = 0;
};

// What one ICMP echo request brought back.
struct EchoResult {
    enum class Kind {
        Reply,   // the echo reply came, carrying data
        NoReply, // none came (yet), or it carried no data
        Error,   // the address cannot be used or sending is not permitted; nothing was sent
    };
    Kind kind = Kind::NoReply;
    int ms = 0;          // round-trip time of a reply
    std::string message; // what went wrong, for an error

    static EchoResult reply(int ms) { return {Kind::Reply, ms, {}}; }
    static EchoResult noReply() { return {}; }
    static EchoResult error(std::string message) { return {Kind::Error, 0, std::move(message)}; }
};

// ICMP echo to an IPv4 address, in two steps so that a waiting screen goes on processing its
// events between them: send() sends one request, poll() collects its reply.
class Pinger {
public:
    virtual ~Pinger() = default;
    // Sends one echo request with sequence number 0 carrying `payload`. NoReply once it is sent;
    // Error, with nothing sent, when `ipv4` is no dotted IPv4 address or sending is not
    // permitted. A reply still due from an earlier request is dropped.
    virtual EchoResult send(const std::string& ipv4, const std::string& payload) = 0;
    // Waits at most `waitMs` (0: only looks) for the reply to the last request sent.
    virtual EchoResult poll(int waitMs) = 0;

    // One request and at most `timeoutMs` of waiting for its reply.
    EchoResult echo(const std::string& ipv4, const std::string& payload, int timeoutMs) {
        EchoResult sent = send(ipv4, payload);
        return sent.kind == EchoResult::Kind::Error ? sent : poll(timeoutMs);
    }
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
