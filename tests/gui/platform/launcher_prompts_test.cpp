// The real launcher with real processes, and the message boxes' buttons mapped to answers.
#include "gui/test_registry.h"

#include "core/project/project_store.h"
#include "core/system_clock.h"
#include "platform/qt_launcher.h"
#include "platform/qt_prompts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kw;
using namespace kw::platform;

namespace {

// Time that moves only when the program sleeps, so a wait is abandoned without waiting.
class SteppingClock : public Clock {
public:
    // Starts at 0 and moves only through sleepMs.
    std::int64_t ticks = 0;
    // A default date: only tickMs matters to the waits tested here.
    LocalDateTime now() override { return {}; }
    std::int64_t tickMs() override { return ticks; }
    // Each sleep advances the time at once, so a wait measured in minutes of this clock ends in
    // real milliseconds.
    void sleepMs(int ms) override { ticks += ms; }
};

// Once the next message box is open, records its text (as its label shows it, markup rendered,
// when `shown` is given) and presses `button`.
void answerNextBox(QMessageBox::StandardButton button, QString* text, QString* shown = nullptr) {
    // Must be armed before the call that opens the box. The zero-time timer fires once the box's
    // own event loop runs, while the caller is blocked in it.
    QTimer::singleShot(0, [button, text, shown] {
        // The box must be the active modal widget at that moment. A failed QVERIFY returns only
        // from this lambda, but the failure is still recorded.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        *text = box->text();
        if (shown) {
            // qt_msgbox_label is the object name QMessageBox gives its text label. The label's
            // accessible name gives the text as displayed, whereas box->text() gives it raw.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label);
            *shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        // The click closes the box, so the prompt call that opened it returns.
        box->button(button)->click();
    });
}

} // namespace

class LauncherPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void startProgramWaitsForTheEnd();
    void startProgramAbandonsAProgramThatRunsOn();
    void missingProgramIsNotStarted();
    void boxesMapTheirButtons_data();
    void boxesMapTheirButtons();
    void boxesShowTheirTextAsWritten();
    void infoBoxSaysWhatWasDone();
    void saveDialogGivesTheChosenTypesExtension();
};

void LauncherPromptsTest::startProgramWaitsForTheEnd() {
    QtLauncher launcher;
    SystemClock clock;
    // Exit code 3 still gives Ended: the result tells that the process ended, not how.
    QCOMPARE(startProgram(launcher, clock, "/bin/sh", "-c \"exit 3\"", false), LaunchResult::Ended);
    QVERIFY(launcher.startDetached("/bin/sh", "-c \"exit 0\""));
}

void LauncherPromptsTest::startProgramAbandonsAProgramThatRunsOn() {
    QtLauncher launcher;
    SteppingClock clock;
    // sleep really runs for 3 s. The stepping clock runs the wait out first, and its ticks show
    // the wait gave up only after at least 150000 ms of its own time.
    QCOMPARE(startProgram(launcher, clock, "/bin/sleep", "3", true), LaunchResult::Abandoned);
    QVERIFY(clock.ticks >= 150000);
}

void LauncherPromptsTest::missingProgramIsNotStarted() {
    QtLauncher launcher;
    SystemClock clock;
    QCOMPARE(startProgram(launcher, clock, "/nonexistent/Lan_Loader.exe", "", false),
             LaunchResult::NotStarted);
    // A missing program gives false, even with a quoted argument that contains a space.
    QVERIFY(!launcher.startDetached("/nonexistent/ChipLoader.exe", "\"a b\" 1"));
    // A handle that was never started reads as not running.
    QVERIFY(!launcher.running(12345));
}

void LauncherPromptsTest::boxesMapTheirButtons_data() {
    QTest::addColumn<int>("kind"); // 2: Yes/No, 3: Yes/No/Cancel
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    // The enums are stored as ints, and the test casts them back.
    QTest::newRow("yes") << 2 << int(QMessageBox::Yes) << int(Answer::Yes);
    QTest::newRow("no") << 2 << int(QMessageBox::No) << int(Answer::No);
    QTest::newRow("3: yes") << 3 << int(QMessageBox::Yes) << int(Answer::Yes);
    QTest::newRow("3: no") << 3 << int(QMessageBox::No) << int(Answer::No);
    QTest::newRow("3: cancel") << 3 << int(QMessageBox::Cancel) << int(Answer::Cancel);
}

void LauncherPromptsTest::boxesMapTheirButtons() {
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(int, answer);
    QtPrompts prompts;
    QString shown;
    answerNextBox(QMessageBox::StandardButton(button), &shown);
    // Kind 2 uses the two-button confirm, and kind 3 uses confirm3 with Cancel.
    const Answer got = kind == 2 ? prompts.confirm("Delete row 3?") : prompts.confirm3("Save?");
    QCOMPARE(int(got), answer);
    // The first argument gets the raw text, which must equal what was asked.
    QCOMPARE(shown, QString(kind == 2 ? "Delete row 3?" : "Save?"));

    // Error boxes are closed with OK and show their message unchanged.
    answerNextBox(QMessageBox::Ok, &shown);
    prompts.error("Error! Project not Valid");
    QCOMPARE(shown, QString("Error! Project not Valid"));
}

void LauncherPromptsTest::boxesShowTheirTextAsWritten() {
    QtPrompts prompts;
    QString text, shown;
    // The "<b>" in the path would disappear if the box rendered the message as rich text.
    const std::string message = "Cannot write PROJECTS/a<b>c/ParGen.xml";
    answerNextBox(QMessageBox::Ok, &text, &shown);
    prompts.error(message);
    // The displayed text must keep the tags literally.
    QCOMPARE(shown, QString::fromStdString(message));
    answerNextBox(QMessageBox::No, &text, &shown);
    QCOMPARE(int(prompts.confirm("Delete <i>row</i> 3?")), int(Answer::No));
    // Tags in a question are shown as typed too.
    QCOMPARE(shown, QString("Delete <i>row</i> 3?"));
}

// The box that says what an action did: an information box, its text as written, closed by OK.
void LauncherPromptsTest::infoBoxSaysWhatWasDone() {
    QtPrompts prompts;
    QString text, shown;
    int icon = -1;
    // Queued before answerNextBox's timer, this one runs first, while the box is still open, and
    // records its icon.
    QTimer::singleShot(0, [&icon] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            icon = int(box->icon());
    });
    answerNextBox(QMessageBox::Ok, &text, &shown);
    prompts.info("Exported to PROJECTS/a<b>c/RInfoCob.csv");
    QCOMPARE(shown, QString("Exported to PROJECTS/a<b>c/RInfoCob.csv"));
    QCOMPARE(icon, int(QMessageBox::Information));
}

// A name typed without extension takes that of the type picked in the dialog; cancelling gives
// no file.
void LauncherPromptsTest::saveDialogGivesTheChosenTypesExtension() {
    QtPrompts prompts;
    QTemporaryDir dir;
    const std::string filter = "HTML document (*.html);;PDF document (*.pdf)";
    // Arms a timer that fills the next save dialog: it picks file type number `type`, types `name`
    // and presses Return.
    const auto typeName = [](int type, const QString& name) {
        QTimer::singleShot(0, [type, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // fileTypeCombo and fileNameEdit exist only in Qt's own file dialog, so these lookups
            // fail against a native one.
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            QVERIFY(types);
            // As a person picks the type: with the arrow keys on the list.
            while (types->currentIndex() < type)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > type)
                QTest::keyClick(types, Qt::Key_Up);
            auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(field);
            field->setText(name);
            QTest::keyClick(field, Qt::Key_Return);
        });
    };
    // A cancelled dialog gives nullopt, shown here as "cancelled".
    const auto chosen = [&](const QString& suggested) {
        return QString::fromStdString(
            prompts.saveFile(suggested.toStdString(), filter).value_or("cancelled"));
    };
    typeName(1, "tags");
    // Type 1 is PDF, so "tags" gets .pdf even though the suggested name ended in .html.
    QCOMPARE(chosen(dir.filePath("P_report.html")), dir.filePath("tags.pdf"));
    typeName(0, "plant");
    // When the suggestion is a folder, the dialog opens in it, and type 0 gives "plant" the .html
    // extension.
    QCOMPARE(chosen(dir.path()), dir.filePath("plant.html"));
    // Closing the dialog without accepting it is a cancel.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QCOMPARE(chosen(dir.path()), QString("cancelled"));
}

KW_GUI_TEST(LauncherPromptsTest)
#include "launcher_prompts_test.moc"
