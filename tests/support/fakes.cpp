// The scripted services of the tests: recording and answering from their scripts.
#include "support/fakes.h"

namespace kw::test {

// The test doubles record every call in public lists and answer from queues or maps the test fills
// in. Prompts append each dialog to `shown` in the order it appeared, and the filter accessors
// pick out entries of one kind. Confirmations and file dialogs pop the next queued answer, falling
// back to No or to no file. The launcher hands out handles counting from 1 and reports a process
// as running until a set number of polls. The clock only adds slept time to its ticks, and the
// HTTP client answers by exact URL.
void FakePrompts::error(const std::string& text) {
    shown.push_back({Kind::Error, text});
}

void FakePrompts::info(const std::string& text) {
    shown.push_back({Kind::Info, text});
}

Answer FakePrompts::confirm(const std::string& text) {
    shown.push_back({Kind::Confirm, text});
    return next();
}

Answer FakePrompts::confirm3(const std::string& text) {
    shown.push_back({Kind::Confirm3, text});
    return next();
}

std::optional<std::string> FakePrompts::openFile(const std::string& dir,
                                                 const std::string& filter) {
    // The folder and filter are joined with a bar, so one string lets a test check both.
    shown.push_back({Kind::OpenFile, dir + "|" + filter});
    // With no queued file, the dialog behaves as if it was cancelled.
    if (files.empty())
        return std::nullopt;
    std::optional<std::string> file = files.front();
    files.pop_front();
    return file;
}

std::optional<std::string> FakePrompts::saveFile(const std::string& suggested,
                                                 const std::string& filter) {
    shown.push_back({Kind::SaveFile, suggested + "|" + filter});
    if (saveFiles.empty())
        return std::nullopt;
    std::optional<std::string> file = saveFiles.front();
    saveFiles.pop_front();
    return file;
}

std::vector<std::string> FakePrompts::errors() const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == Kind::Error)
            out.push_back(s.text);
    return out;
}

std::vector<std::string> FakePrompts::infos() const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == Kind::Info)
            out.push_back(s.text);
    return out;
}

std::vector<std::string> FakePrompts::openDialogs() const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == Kind::OpenFile)
            out.push_back(s.text);
    return out;
}

std::vector<std::string> FakePrompts::saveDialogs() const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == Kind::SaveFile)
            out.push_back(s.text);
    return out;
}

// Two-way and three-way confirmations are both listed, in the order they were asked.
std::vector<std::string> FakePrompts::questions() const {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        if (s.kind == Kind::Confirm || s.kind == Kind::Confirm3)
            out.push_back(s.text);
    return out;
}

// An empty answer queue gives No, so a confirm the test did not script is declined.
Answer FakePrompts::next() {
    if (answers.empty())
        return Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<Launcher::Handle> FakeLauncher::start(const std::string& program,
                                                    const std::string& parameters, bool hidden) {
    // The call is recorded before startFails is checked, so failed starts also appear in
    // `started`.
    started.push_back({program, parameters, hidden});
    if (startFails)
        return std::nullopt;
    // The handle is the 1-based position in `started`, which lets running() check it against the
    // list size.
    return Handle(started.size());
}

bool FakeLauncher::running(Handle handle) {
    // The poll count covers every call, including calls with unknown handles, and is shared by all
    // handles.
    ++polls;
    if (handle < 1 || handle > Handle(started.size()))
        return false;
    // A negative pollsUntilEnd means nothing ever ends. With pollsUntilEnd 2, the first two calls
    // return true and the third returns false.
    return pollsUntilEnd < 0 || polls <= pollsUntilEnd;
}

bool FakeLauncher::startDetached(const std::string& program, const std::string& parameters) {
    detached.push_back(program + "|" + parameters);
    return !startFails;
}

bool FakeLauncher::startDetachedWithArguments(const std::string& program,
                                              const std::vector<std::string>& arguments) {
    std::string call = program;
    for (const std::string& a : arguments)
        call += "|" + a;
    detached.push_back(std::move(call));
    return !startFails;
}

bool FakeLauncher::openUrl(const std::string& url) {
    urls.push_back(url);
    return true;
}

std::ostream& operator<<(std::ostream& os, const FakeLauncher::Started& s) {
    return os << '{' << s.program << '|' << s.parameters << '|' << (s.hidden ? "hidden" : "shown")
              << '}';
}

void FakeClock::sleepMs(int ms) {
    sleeps.push_back(ms);
    // Ticks advance by exactly the slept amount, so time passes only through sleeps.
    ticks += ms;
}

std::optional<std::string> FakeHttpClient::get(const std::string& url) {
    requests.push_back(url);
    const auto it = bodies.find(url);
    // A URL with no body answers as a failed request, and it is still recorded in `requests`.
    if (it == bodies.end())
        return std::nullopt;
    return it->second;
}

} // namespace kw::test
