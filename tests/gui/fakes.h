// What the screen tests add to the shared fakes of tests/support: screens run without a modal
// loop, stand-in screens, controls found as a person finds them, and every fake wired into an
// AppContext.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/app_state.h"
#include "gui/app_context.h"
#include "gui/screen.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kw::test {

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

// What a label shows, its markup rendered, as a screen reader reads it out.
inline QString shownText(QLabel& label) {
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&label);
    return shown ? shown->text(QAccessible::Name) : QString();
}

// The room between two widgets of one row, `left` before `right`.
inline int gapBetween(const QWidget& left, const QWidget& right) {
    const QWidget* window = left.window();
    return right.mapTo(window, QPoint(0, 0)).x() -
           (left.mapTo(window, QPoint(0, 0)).x() + left.width());
}

// Shows `window` as the active window, so that keys go where a person's keys go: to the widget
// with the focus. False when it never became active.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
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

// A FakeApp with the English texts and an empty project "P" open in its PROJECTS folder.
struct OpenProject {
    FakeApp app;
    OpenProject() {
        app.state.strings.setEnglishTexts();
        app.state.Project_Dir = app.programDir() / "PROJECTS" / "P";
        std::filesystem::create_directories(app.state.Project_Dir);
        app.state.setFiles();
    }
    void write(const std::filesystem::path& p, const std::string& text) {
        QVERIFY(saveFileAtomic(p, text).ok());
    }
    std::string read(const std::filesystem::path& p) { return readBytes(p); }
};

} // namespace kw::test
