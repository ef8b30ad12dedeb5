// Scripted services for the screen tests: they record what the program asked for and answer
// from a script, so a test can assert the exact texts shown and drive modal screens.
#pragma once

#include "core/project/app_state.h"
#include "core/services.h"
#include "gui/app_context.h"
#include "gui/screen.h"
#include "support/fake_pinger.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kw::test {

// Message boxes: every text is recorded in `shown` (in order, whatever the kind); confirmations
// take the next scripted answer, or `defaultAnswer` when none is left.
class FakePrompts : public Prompts {
public:
    enum class Kind { Error, Confirm, Confirm3, OpenFile };
    struct Shown {
        Kind kind;
        std::string text;
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::No;
    std::deque<std::optional<std::string>> files; // answers of openFile; empty: cancelled

    void error(const std::string& text) override { shown.push_back({Kind::Error, text}); }
    Answer confirm(const std::string& text) override {
        shown.push_back({Kind::Confirm, text});
        return next();
    }
    Answer confirm3(const std::string& text) override {
        shown.push_back({Kind::Confirm3, text});
        return next();
    }
    std::optional<std::string> openFile(const std::string& dir,
                                        const std::string& filter) override {
        shown.push_back({Kind::OpenFile, dir + "|" + filter});
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }

    // The texts of the error boxes, in order.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& s : shown)
            if (s.kind == Kind::Error)
                out.push_back(s.text);
        return out;
    }
    void clear() { shown.clear(); }

private:
    Answer next() {
        if (answers.empty())
            return defaultAnswer;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Runs screens without a modal loop. Each run records the screen's objectName, shows the
// screen (so its show handler loads it), then acts by the script for that name:
//  - returns(r): the user closed it with result r;
//  - drive(fn): fn works the screen like a user (fills fields, clicks buttons); the result is
//    the screen's own when it closed itself, Rejected when it is still open (the user gave up);
//  - fillThen(fn, r): fn fills the screen, then the user closes it with result r.
// A screen without a script is closed with `defaultResult`.
class FakeDialogRunner : public gui::DialogRunner {
public:
    using Script = std::function<int(QDialog&)>;

    std::vector<QString> ran;
    std::map<QString, std::deque<Script>> scripts; // per objectName, used in order
    int defaultResult = QDialog::Rejected;

    static Script returns(int result) {
        return [result](QDialog&) { return result; };
    }
    static Script drive(std::function<void(QDialog&)> act) {
        return [act = std::move(act)](QDialog& d) {
            d.setResult(QDialog::Rejected);
            act(d);
            return d.isVisible() ? int(QDialog::Rejected) : d.result();
        };
    }
    // fn fills the screen (without pressing its buttons); the user then closes it with `result`.
    static Script fillThen(std::function<void(QDialog&)> fill, int result = QDialog::Accepted) {
        return [fill = std::move(fill), result](QDialog& d) {
            fill(d);
            return result;
        };
    }

    void script(const QString& screen, Script s) { scripts[screen].push_back(std::move(s)); }

    int run(QDialog& dialog) override {
        ran.push_back(dialog.objectName());
        dialog.show();
        int result = defaultResult;
        auto it = scripts.find(dialog.objectName());
        if (it != scripts.end() && !it->second.empty()) {
            Script s = std::move(it->second.front());
            it->second.pop_front();
            result = s(dialog);
        }
        dialog.hide();
        return result;
    }
};

// Programs and URLs: records every request; start() succeeds unless `startFails`, and the
// started program runs for `pollsUntilEnd` calls of running() (-1: never ends).
class FakeLauncher : public Launcher {
public:
    struct Started {
        std::string program, parameters;
        bool hidden;
    };
    std::vector<Started> started;
    std::vector<Started> detached;
    struct StartedWithArguments {
        std::string program;
        std::vector<std::string> arguments;
    };
    std::vector<StartedWithArguments> detachedWithArguments;
    std::vector<std::string> urls;
    bool startFails = false;
    int pollsUntilEnd = 0;
    int polls = 0;

    std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                bool hidden) override {
        started.push_back({program, parameters, hidden});
        if (startFails)
            return std::nullopt;
        return Handle(started.size());
    }
    bool running(Handle) override {
        ++polls;
        return pollsUntilEnd < 0 || polls <= pollsUntilEnd;
    }
    bool startDetached(const std::string& program, const std::string& parameters) override {
        detached.push_back({program, parameters, false});
        return !startFails;
    }
    bool startDetachedWithArguments(const std::string& program,
                                    const std::vector<std::string>& arguments) override {
        detachedWithArguments.push_back({program, arguments});
        return !startFails;
    }
    bool openUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
};

// Time that moves only when the program sleeps.
class FakeClock : public Clock {
public:
    LocalDateTime time{2024, 3, 1, 14, 5, 9};
    std::int64_t ticks = 1000;
    std::vector<int> sleeps;

    LocalDateTime now() override { return time; }
    std::int64_t tickMs() override { return ticks; }
    void sleepMs(int ms) override {
        sleeps.push_back(ms);
        ticks += ms;
    }
};

// HTTP answers by URL; a URL without an answer fails. Every request is recorded.
class FakeHttpClient : public HttpClient {
public:
    std::map<std::string, std::string> bodies;
    std::vector<std::string> requests;

    std::optional<std::string> get(const std::string& url) override {
        requests.push_back(url);
        const auto it = bodies.find(url);
        if (it == bodies.end())
            return std::nullopt;
        return it->second;
    }
};

// A stand-in for a screen: it carries the screen's objectName and logs its Set_Lang calls,
// so a test sees which screen a button opens and in which order screens were re-texted.
class StubScreen : public gui::Screen {
public:
    StubScreen(gui::AppContext& ctx, QWidget* parent, const QString& name,
               std::vector<QString>* setLangLog = nullptr)
        : Screen(ctx, parent), m_log(setLangLog) {
        setObjectName(name);
    }
    void Set_Lang() override {
        if (m_log)
            m_log->push_back(objectName());
    }

private:
    std::vector<QString>* m_log;
};

// The field a person finds by its label's caption (QLabel::setBuddy), or null.
template <typename Field = QWidget>
Field* fieldByLabel(const QWidget& screen, const QString& caption) {
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->text() == caption)
            return qobject_cast<Field*>(label->buddy());
    return nullptr;
}

// The button a person finds by its caption, or by its tool tip for an image button; or null.
inline QAbstractButton* buttonBy(const QWidget& screen, const QString& captionOrHint) {
    for (QAbstractButton* b : screen.findChildren<QAbstractButton*>())
        if (b->text() == captionOrHint || (b->text().isEmpty() && b->toolTip() == captionOrHint))
            return b;
    return nullptr;
}

inline std::filesystem::path toPath(const QString& s) {
    const QByteArray u8 = s.toUtf8();
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(u8.constData()), std::size_t(u8.size())));
}

// A program folder of its own (removed afterwards), an application state and every fake,
// wired into an AppContext. The state is empty until the test runs the start-up.
struct FakeApp {
    QTemporaryDir dir;
    AppState state;
    FakePrompts prompts;
    FakeLauncher launcher;
    FakeClock clock;
    FakeDialogRunner dialogs;
    FakeHttpClient http;
    FakePinger pinger;
    gui::AppContext ctx{state, prompts, launcher, clock, dialogs, &http, &pinger};

    std::filesystem::path programDir() const { return toPath(dir.path()); }
};

} // namespace kw::test
