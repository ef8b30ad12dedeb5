// The text grid and the frame list screens: the grid model, spreadsheet editing, the row
// buttons, the load messages on show, a receive list filled, checked and written end to end,
// Enter and Escape, leaving with changes, and the main window opening the list of the device kind.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFReceiveCANFrames_A.h"
#include "gui/tables/TFReceiveCANFrames_K.h"
#include "gui/tables/TFTransmitCANFrames_A.h"
#include "gui/tables/TFTransmitCANFrames_K.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/text_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

using Project = OpenProject;

// The key goes where a person's key goes: to the widget that has the focus.
void press(Qt::Key key) {
    // Keys go to whichever widget has the focus, so each test also checks where the focus is;
    // after a button's setFocus, for example, Return reaches that button and not the grid.
    QTest::keyClick(QApplication::focusWidget(), key);
}
// Looks up the focus widget again for every character, so if the first key opens a cell editor
// that takes the focus, the later characters go to that editor.
void type(const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
}

// Picks the screen class from its object name; any name other than the first three gives
// TFTransmitCANFrames_K.
std::unique_ptr<FrameListScreen> makeScreen(const QString& name, AppContext& ctx) {
    if (name == "TFReceiveCANFrames_A")
        return std::make_unique<TFReceiveCANFrames_A>(ctx);
    if (name == "TFReceiveCANFrames_K")
        return std::make_unique<TFReceiveCANFrames_K>(ctx);
    if (name == "TFTransmitCANFrames_A")
        return std::make_unique<TFTransmitCANFrames_A>(ctx);
    return std::make_unique<TFTransmitCANFrames_K>(ctx);
}

// Rows are counted from 1 as in the table, so row 1 is model row 0; columns are passed through
// unchanged because column 0 holds the row numbers. For example, centre(grid, 1, 6) is the centre
// of model index (0, 6).
QPoint centre(TextGrid* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row - 1, col)).center();
}

// A plain left click, with no modifiers, in the middle of the cell on the grid's viewport.
void click(TextGrid* grid, int row, int col) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(grid, row, col));
}

// Picks `item` in the list of the drop-down cell (row, col), opened by a click.
void pick(TextGrid* grid, int row, int col, const QString& item) {
    // The click opens the drop-down; the list may appear only after the click returns.
    click(grid, row, col);
    QComboBox* combo = nullptr;
    // Polls until the grid has a child combo named "GridDropDown" and that combo's popup list is
    // visible.
    QTRY_VERIFY((combo = grid->findChild<QComboBox*>("GridDropDown")) &&
                combo->view()->isVisible());
    // A caption that is not in the list fails the test here rather than picking a wrong row.
    const int at = combo->findText(item);
    QVERIFY(at >= 0);
    // Moves the popup's current row to the item and presses Return on the popup, as a user
    // choosing from the list would.
    combo->view()->setCurrentIndex(combo->model()->index(at, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // Waits until the grid reports that the drop-down edit has ended, so the next step sees the
    // committed value.
    QTRY_VERIFY(!grid->editing());
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name runs once each.
class FrameListScreensTest : public QObject {
    Q_OBJECT
private slots:
    void gridModelIsSound();
    void gridEditsLikeASpreadsheet();
    void typingRightAfterAClickLandsInTheCell_data();
    void typingRightAfterAClickLandsInTheCell();
    void enterPressesTheFocusedButtonOnly();
    void leavingWithChangesAsksFirst_data();
    void leavingWithChangesAsksFirst();
    void neighbouringButtonsAreSpaced_data();
    void neighbouringButtonsAreSpaced();
    void captionsAndColumns_data();
    void captionsAndColumns();
    void receiveListFilledCheckedAndWritten();
    void deleteAsksAndPasteNeedsACopyOfThisShowing();
    void loadProblemsAreSaidOnceOnShow();
    void failedCheckShowsTheFailingCell_data();
    void failedCheckShowsTheFailingCell();
    void failedWriteKeepsTheScreenOpen();
    void mainWindowOpensTheListOfTheDeviceKind_data();
    void mainWindowOpensTheListOfTheDeviceKind();
};

// Builds a four-column, five-row table directly, without a screen, and checks the model over it.
void FrameListScreensTest::gridModelIsSound() {
    // Each column gives a kind, a width and, for a drop-down, its items.
    tables::Table table({{tables::ColumnKind::Number, 40, {}},
                         {tables::ColumnKind::Text, 100, {}},
                         {tables::ColumnKind::DropDown, 100, {"a", "b"}},
                         {tables::ColumnKind::CheckBox, 30, {}}},
                        5);
    // Table row 0 holds the headers, so this sets the caption of column 1.
    table.setCell(0, 1, "Cob-ID");
    // Table rows start at 1 and model rows at 0, so model index (r, c) reads table cell (r + 1,
    // c).
    TextGridModel model(table);
    // Checks the model's structure and signals for as long as it lives, reporting any breach as a
    // QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Cob-ID"));
    // The number column shows the row's position counted from 1: model row 2 shows "3".
    QCOMPARE(model.index(2, 0).data().toString(), QString("3"));
    // The numbers are neither edited nor selected.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    // The refused write must also leave the stored number unchanged.
    QVERIFY(!model.setData(model.index(0, 0), "9"));
    QCOMPARE(table.cell(1, 0), std::string("1"));
    // A checkbox cell shows its state, stores "Y" / "N" and counts an empty cell as cleared.
    const QModelIndex check = model.index(1, 3);
    // The checkbox column is checkable but not editable, so it never opens a text editor.
    QVERIFY(model.flags(check) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(check) & Qt::ItemIsEditable));
    // A cell that holds no text yet reads as unchecked.
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(check, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(table.cell(2, 3), std::string("Y"));
    QVERIFY(model.setData(check, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(table.cell(2, 3), std::string("N"));
    // An ordinary text cell takes the value as given: model index (4, 1) writes table cell (5, 1).
    QVERIFY(model.setData(model.index(4, 1), "0x7FF"));
    QCOMPARE(table.cell(5, 1), std::string("0x7FF"));
}

// Drives a transmit screen with real keys and clicks. Its columns are 1 Cob-ID, 2 Type, 3
// Dimension, 4 RTR, 5 On Change, 6 On Timer, 7 Timer, 8 Default Values and 9 Mnemonic.
void FrameListScreensTest::gridEditsLikeASpreadsheet() {
    Project p;
    TFTransmitCANFrames_K screen(p.app.ctx);
    // The grid must hold the focus once the screen is shown, or the typed keys would go elsewhere.
    QVERIFY(showActive(screen));
    auto* grid = screen.ASG();
    const tables::Table& t = screen.frames().table();

    // Typing starts an edit, Tab commits it and moves right.
    QCOMPARE(QApplication::focusWidget(), grid);
    // No click first: the current cell when the screen opens is row 1, Cob-ID.
    type("0x181");
    press(Qt::Key_Tab);
    QCOMPARE(t.cell(1, 1), std::string("0x181"));
    // Tab from column 1 lands on column 2, Type.
    QCOMPARE(t.currentCol(), 2);
    press(Qt::Key_Right);
    // Right from Type lands on column 3, Dimension.
    type("8");
    // Down leaves the edit like in a spreadsheet.
    press(Qt::Key_Down);
    QCOMPARE(t.cell(1, 3), std::string("8"));
    // Down both commits the edit and moves the current cell one row down.
    QCOMPARE(t.currentRow(), 2);
    // Up and Right bring the current cell to row 1, column 4, RTR, which is a checkbox.
    press(Qt::Key_Up);
    press(Qt::Key_Right);
    // Space toggles a checkbox cell, and so does a click anywhere in it.
    press(Qt::Key_Space);
    QCOMPARE(t.cell(1, 4), std::string("Y"));
    press(Qt::Key_Space);
    QCOMPARE(t.cell(1, 4), std::string("N"));
    // Column 6, On Timer, is toggled by a click alone, with no Space.
    click(grid, 1, 6);
    QCOMPARE(t.cell(1, 6), std::string("Y"));
    click(grid, 1, 6);
    QCOMPARE(t.cell(1, 6), std::string("N"));
    // A click on a drop-down cell opens its list.
    pick(grid, 1, 2, "2.0B (29 bits)");
    QCOMPARE(t.cell(1, 2), std::string("2.0B (29 bits)"));
    // Escape drops an edit.
    click(grid, 1, 9);
    type("abc");
    press(Qt::Key_Escape);
    // The cell stays empty, so nothing of "abc" reached the table.
    QCOMPARE(t.cell(1, 9), std::string());
}

// Each row clicks one cell a number of times, types, presses Tab and expects the cell to hold
// exactly the typed text.
void FrameListScreensTest::typingRightAfterAClickLandsInTheCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("clicks"); // on the same cell, one after the other
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The first Cob-ID cell is the current one when the screen opens.
    QTest::newRow("current cell on opening") << 1 << 1 << 1 << "0x181"
                                             << "0x181";
    // The first click makes the cell current and the second lands on a cell that is already
    // current; the typing must still reach it.
    QTest::newRow("cell made current, clicked again") << 2 << 1 << 2 << "$7FF"
                                                      << "$7FF";
    QTest::newRow("another cell") << 2 << 3 << 1 << "8"
                                  << "8";
    // Row 1's Mnemonic holds "Motor" from the document, so "Pump" must replace that text, not be
    // added to it.
    QTest::newRow("text replaced") << 1 << 9 << 2 << "Pump"
                                   << "Pump";
}

void FrameListScreensTest::typingRightAfterAClickLandsInTheCell() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, clicks);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Project p;
    // One row whose Mnemonic "Motor" gives the replace case existing text.
    p.write(p.app.state.File_TCobDef, R"x(<COBID><row CobID="1" Dimensin="8" Mnemonic="Motor"/>)x"
                                      R"x(</COBID>)x");
    TFTransmitCANFrames_K screen(p.app.ctx);
    QVERIFY(showActive(screen));
    auto* grid = screen.ASG();
    // No pause anywhere: the keys follow the click as fast as a person can type.
    for (int i = 0; i < clicks; ++i)
        click(grid, row, col);
    // type() sends single characters, so the text is converted to Latin-1; every typed value here
    // is plain ASCII.
    type(typed.toLatin1().constData());
    // Tab commits the edit, so the table can be read right after.
    press(Qt::Key_Tab);
    QCOMPARE(qs(screen.frames().table().cell(row, col)), expected);
}

// Checks that Return is taken by the focused control: it ends a cell edit or presses a focused
// button, but never confirms the dialog from the grid.
void FrameListScreensTest::enterPressesTheFocusedButtonOnly() {
    Project p;
    TFTransmitCANFrames_K screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const tables::Table& t = screen.frames().table();

    // Enter in a cell ends its edit; Enter in the grid confirms nothing.
    type("0x181");
    press(Qt::Key_Return);
    // Polls, since the editor may close after the key event returns.
    QTRY_VERIFY(!screen.ASG()->editing());
    QCOMPARE(t.cell(1, 1), std::string("0x181"));
    // A second Return with no edit open must leave the dialog showing.
    press(Qt::Key_Return);
    QVERIFY(screen.isVisible());

    // Enter on a focused button presses that button.
    buttonBy(screen, "Insert Row")->setFocus();
    // Insert Row adds an empty row at the current row, row 1, pushing 0x181 down to row 2.
    press(Qt::Key_Return);
    QCOMPARE(t.cell(1, 1), std::string());
    QCOMPARE(t.cell(2, 1), std::string("0x181"));
    QVERIFY(screen.isVisible());
    buttonBy(screen, "Paste Row")->setFocus();
    // Nothing was copied during this showing, so Paste reports an error.
    press(Qt::Key_Return);
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});

    // Cancel closes without asking, changes or not, and writes nothing.
    p.app.prompts.clear();
    buttonBy(screen, "Cancel")->setFocus();
    press(Qt::Key_Return);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(p.app.prompts.shown.empty());
    // The project starts without this file, so its absence shows that Cancel wrote nothing.
    QVERIFY(!fs::exists(p.app.state.File_TCobDef));

    // Showing again reloads from the missing file, so the rows edited before Cancel are gone and
    // OK writes an empty list.
    QVERIFY(showActive(screen));
    buttonBy(screen, "OK")->setFocus();
    press(Qt::Key_Return);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(p.read(p.app.state.File_TCobDef), std::string("<COBID/>"));
}

// Rows vary the edit made, how the screen is left, the answer given to a question and the
// language; "stays" is whether the screen is still visible afterwards.
void FrameListScreensTest::leavingWithChangesAsksFirst_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("language"); // a language file's text, "" for English
    QTest::addColumn<QString>("question"); // "" when nothing is asked
    QTest::addColumn<bool>("stays");
    const QString exit = "Do you want to exit without saving changes?";
    // The answer is queued in the fake prompts and used only if a question is actually asked.
    const int yes = int(Answer::Yes), no = int(Answer::No);
    QTest::newRow("escape, nothing changed") << "none"
                                             << "escape" << no << ""
                                             << "" << false;
    QTest::newRow("escape, typed, no") << "typed"
                                       << "escape" << no << "" << exit << true;
    QTest::newRow("escape, typed, yes") << "typed"
                                        << "escape" << yes << "" << exit << false;
    // The Mnemonic is changed and then set back to its loaded value, so nothing counts as changed
    // and nothing is asked.
    QTest::newRow("escape, typed and typed back") << "typed back"
                                                  << "escape" << no << ""
                                                  << "" << false;
    // The language text gives string STR123 a French question, which then replaces the English
    // one.
    QTest::newRow("escape, box ticked, translated")
        << "ticked"
        << "escape" << no << "STR123 = ¶Sortir sans enregistrer ?¶"
        << "Sortir sans enregistrer ?" << true;
    QTest::newRow("close control, row inserted, no") << "inserted"
                                                     << "close" << no << "" << exit << true;
    QTest::newRow("close control, row inserted, yes") << "inserted"
                                                      << "close" << yes << "" << exit << false;
    // The text is typed but not committed with Tab; closing must still see it as a change.
    QTest::newRow("close control, text still in its cell") << "typing"
                                                           << "close" << no << "" << exit << true;
    QTest::newRow("close control, nothing changed") << "none"
                                                    << "close" << no << ""
                                                    << "" << false;
    // Cancel never asks, even with a change.
    QTest::newRow("cancel, typed") << "typed"
                                   << "cancel" << no << ""
                                   << "" << false;
}

// Loads one complete row, applies the row's edit, leaves the screen and checks the question,
// whether the screen stays, and that the file on disk is never touched.
void FrameListScreensTest::leavingWithChangesAsksFirst() {
    QFETCH(QString, edit);
    QFETCH(QString, leave);
    QFETCH(int, answer);
    QFETCH(QString, language);
    QFETCH(QString, question);
    QFETCH(bool, stays);
    Project p;
    const std::string document = R"x(<COBID><row CobID="1" CobType="2.0A (11 bits)" )x"
                                 R"x(Dimensin="8" RTR="N" OnChange="N" OnTimer="N" Timer="0" )x"
                                 R"x(DefaultValues="" Mnemonic="a"/></COBID>)x";
    p.write(p.app.state.File_TCobDef, document);
    // Applied before the screen is built, so the screen's texts come from that language.
    if (!language.isEmpty())
        p.app.state.strings.applyLanguageText(ss(language));
    TFTransmitCANFrames_K screen(p.app.ctx);
    QVERIFY(showActive(screen));
    auto* grid = screen.ASG();
    const tables::Table& t = screen.frames().table();

    // Every text edit goes to column 9, Mnemonic, which loads as "a".
    if (edit == "typed" || edit == "typing" || edit == "typed back") {
        click(grid, 1, 9);
        type("b");
        // "typing" leaves the editor open with "b" not yet committed.
        if (edit != "typing")
            press(Qt::Key_Tab);
        if (edit == "typed back") {
            click(grid, 1, 9);
            type("a");
            press(Qt::Key_Tab);
        }
    } else if (edit == "ticked") {
        // Column 5, On Change, is a checkbox, so one click toggles it.
        click(grid, 1, 5);
    } else if (edit == "inserted") {
        buttonBy(screen, "Insert Row")->click();
    }
    // Snapshot of every cell any row edits, taken after the edit and before leaving.
    const std::vector<std::string> before = {t.cell(1, 1), t.cell(1, 5), t.cell(1, 9)};

    p.app.prompts.answers = {Answer(answer)};
    if (leave == "escape")
        press(Qt::Key_Escape);
    else if (leave == "close")
        screen.close();
    else
        buttonBy(screen, "Cancel")->click();

    if (question.isEmpty()) {
        QVERIFY(p.app.prompts.shown.empty());
    } else {
        QCOMPARE(p.app.prompts.shown.size(), std::size_t(1));
        QCOMPARE(p.app.prompts.shown[0].kind, FakePrompts::Kind::Confirm);
        QCOMPARE(qs(p.app.prompts.shown[0].text), question);
    }
    QCOMPARE(screen.isVisible(), stays);
    if (stays) {
        // The screen keeps every edit; text left in a cell is in the table now.
        const std::vector<std::string> after = {t.cell(1, 1), t.cell(1, 5), t.cell(1, 9)};
        // The text left open in the editor has been written into the table by the time the
        // question is asked.
        if (edit == "typing")
            QCOMPARE(after[2], std::string("b"));
        else
            QCOMPARE(after, before);
    } else {
        QCOMPARE(screen.result(), int(QDialog::Rejected));
    }
    // The file is unchanged in every case, including when the user agrees to leave.
    QCOMPARE(p.read(p.app.state.File_TCobDef), document);
}

// Captions come in left and right pairs of neighbouring buttons; only the K screens have the Copy
// Row and Paste Row pair.
void FrameListScreensTest::neighbouringButtonsAreSpaced_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("pairs"); // left and right caption, by twos
    const QStringList common = {"Delete Row", "Insert Row", "OK", "Cancel"};
    QTest::newRow("receive A") << "TFReceiveCANFrames_A" << common;
    QTest::newRow("receive K") << "TFReceiveCANFrames_K"
                               << common + QStringList{"Copy Row", "Paste Row"};
    QTest::newRow("transmit A") << "TFTransmitCANFrames_A" << common;
    QTest::newRow("transmit K") << "TFTransmitCANFrames_K"
                                << common + QStringList{"Copy Row", "Paste Row"};
}

void FrameListScreensTest::neighbouringButtonsAreSpaced() {
    QFETCH(QString, screen);
    QFETCH(QStringList, pairs);
    Project p;
    const std::unique_ptr<FrameListScreen> s = makeScreen(screen, p.app.ctx);
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    // Steps by two, so each pair is measured once.
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const int gap = gapBetween(*buttonBy(*s, pairs[i]), *buttonBy(*s, pairs[i + 1]));
        QVERIFY2(gap > 0, qPrintable(pairs[i] + " touches " + pairs[i + 1]));
        // Besides not touching, each pair must be spaced by exactly the screen's button spacing.
        QCOMPARE(gap, buttonSpacing(s.get()));
    }
}

// Each row names a screen, its headers, its nominal column widths, whether it has Copy and Paste,
// and its window title.
void FrameListScreensTest::captionsAndColumns_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("headers");
    // Every widths list is one shorter than its headers, so the last column, Mnemonic, is never
    // measured.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("copyPaste");
    QTest::addColumn<QString>("title");
    QTest::newRow("receive A") << "TFReceiveCANFrames_A"
                               << QStringList{"N", "Cob-ID", "Dimension", "Mnemonic"}
                               << QList<int>{40, 100, 100} << false << "Receive CAN Frames";
    QTest::newRow("receive K") << "TFReceiveCANFrames_K"
                               << QStringList{"N",         "Cob-ID",         "Type",
                                              "Dimension", "TimeOut",        "RTR",
                                              "Time RTR",  "Default Values", "Mnemonic"}
                               << QList<int>{40, 100, 100, 99, 100, 31, 79, 140} << true
                               << "Receive CAN Frames";
    QTest::newRow("transmit A") << "TFTransmitCANFrames_A"
                                << QStringList{"N", "Cob-ID", "Dimension", "RTR", "Mnemonic"}
                                << QList<int>{40, 100, 100, 32} << false << "Transmit CAN Frames";
    QTest::newRow("transmit K") << "TFTransmitCANFrames_K"
                                << QStringList{"N",         "Cob-ID",     "Type",
                                               "Dimension", "RTR",        "On Change",
                                               "On Timer",  "Timer (ms)", "Default Values",
                                               "Mnemonic"}
                                << QList<int>{40, 100, 100, 100, 31, 75, 66, 100, 140} << true
                                << "Transmit CAN Frames";
}

void FrameListScreensTest::captionsAndColumns() {
    QFETCH(QString, screen);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    QFETCH(bool, copyPaste);
    QFETCH(QString, title);
    Project p;
    const std::unique_ptr<FrameListScreen> s = makeScreen(screen, p.app.ctx);
    s->show();
    QCOMPARE(s->objectName(), screen);
    QCOMPARE(s->windowTitle(), title);
    auto* grid = s->ASG();
    // Every screen has 250 rows, numbered 1 to 250.
    QCOMPARE(grid->model()->rowCount(), 250);
    QCOMPARE(grid->model()->index(249, 0).data().toString(), QString("250"));
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    // The nominal widths, each widened to its header's caption where that needs more.
    for (int c = 0; c < widths.size(); ++c) {
        // A column is at least as wide as its header caption asks; for example, a nominal width of
        // 31 is raised to the header's size hint whenever that hint is larger.
        QVERIFY(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c));
        QCOMPARE(grid->columnWidth(c),
                 std::max(widths[c], grid->horizontalHeader()->sectionSizeHint(c)));
    }
    for (const char* caption : {"OK", "Cancel", "Delete Row", "Insert Row"})
        QVERIFY2(buttonBy(*s, caption), caption);
    QCOMPARE(buttonBy(*s, "Copy Row") != nullptr, copyPaste);
    QCOMPARE(buttonBy(*s, "Paste Row") != nullptr, copyPaste);

    // A language change re-texts the captions and headers.
    p.app.state.strings.applyLanguageText(
        "STR484 = ¶Valeurs¶\nSTR489 = ¶Valeurs¶\nSTR126 = "
        "¶Oui¶\nSTR142 = ¶Oui¶\nSTR184 = ¶Oui¶\nSTR199 = ¶Oui¶\n");
    // Set_Lang re-reads the captions on an open screen; nothing changes on screen until it is
    // called.
    s->Set_Lang();
    QVERIFY(buttonBy(*s, "Oui"));
    // Default Values is column 7 on receive K and column 8 on transmit K, which has the extra On
    // Change and On Timer columns but no TimeOut; startsWith adds the 1.
    if (copyPaste)
        QCOMPARE(grid->model()
                     ->headerData(7 + int(screen.startsWith("TFTransmit")), Qt::Horizontal)
                     .toString(),
                 QString("Valeurs"));
}

// Receive K columns are 1 Cob-ID, 2 Type, 3 Dimension, 4 TimeOut, 5 RTR, 6 Time RTR, 7 Default
// Values and 8 Mnemonic.
void FrameListScreensTest::receiveListFilledCheckedAndWritten() {
    Project p;
    TFReceiveCANFrames_K screen(p.app.ctx);
    QVERIFY(showActive(screen));
    auto* grid = screen.ASG();

    // Row 1: Cob-ID, Type, Dimension, TimeOut, RTR ticked, no Time RTR yet.
    type("0x181");
    press(Qt::Key_Tab);
    pick(grid, 1, 2, "2.0B (29 bits)");
    press(Qt::Key_Tab);
    type("2");
    press(Qt::Key_Tab);
    type("250");
    press(Qt::Key_Tab);
    // Tab has reached column 5, RTR, and Space ticks it.
    press(Qt::Key_Space);
    click(grid, 1, 8);
    // The Mnemonic edit is left open; clicking row 2 below moves away from it.
    type("Motor");
    // Row 2: a frame of the other format, typed and left open in its editor.
    click(grid, 2, 1);
    type("$7FF");
    press(Qt::Key_Tab);
    pick(grid, 2, 2, "2.0A (11 bits)");
    press(Qt::Key_Tab);
    type("1");
    press(Qt::Key_Tab);
    // The TimeOut 0 stays in its editor when OK is clicked; the written file shows it still
    // reaches the document.
    type("0");

    buttonBy(screen, "OK")->click();
    // RTR is ticked but Time RTR is empty, so the check on OK rejects row 1 and nothing is
    // written.
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"Error row 1!! Time RTR must be between 1 and 100000000ms"});
    QVERIFY(screen.isVisible());
    QVERIFY(!fs::exists(p.app.state.File_RCobDef));

    // Fills Time RTR with 100 and Default Values with "1,2", the two cells the first check
    // required.
    click(grid, 1, 6);
    type("100");
    click(grid, 1, 7);
    type("1,2");
    p.app.prompts.clear();
    buttonBy(screen, "OK")->click();
    QVERIFY(p.app.prompts.errors().empty());
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    // Row 2 never had its RTR or Time RTR set, and those attributes are written empty; the file
    // ends with a version comment after the root element.
    QCOMPARE(p.read(p.app.state.File_RCobDef),
             std::string(R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="2" )x"
                         R"x(TimeOut_Time="250" TimeOut="Y" RTR="Y" TimeRTR="100" )x"
                         R"x(DefaultValues="1,2" Mnemonic="Motor"/><row CobID="$7FF" )x"
                         R"x(CobType="2.0A (11 bits)" Dimensin="1" TimeOut_Time="0" )x"
                         R"x(TimeOut="N" RTR="" TimeRTR="" DefaultValues="" Mnemonic=""/>)x"
                         R"x(</COBID><!--SW_VERSION = 2.002-->)x"));

    // The next showing starts from the document; Cancel writes nothing.
    QVERIFY(showActive(screen));
    // After OK, showing again reads the written file, so row 2 is back.
    QCOMPARE(screen.frames().table().cell(2, 1), std::string("$7FF"));
    click(grid, 3, 1);
    type("5");
    buttonBy(screen, "Cancel")->click();
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(showActive(screen));
    // The row typed before Cancel is not kept: the list reloads with its two rows.
    QCOMPARE(screen.frames().listLength(), 2);
}

// The clipboard is preset before the screen opens; Paste must still refuse until a row is copied
// during this showing.
void FrameListScreensTest::deleteAsksAndPasteNeedsACopyOfThisShowing() {
    Project p;
    p.write(p.app.state.File_TCobDef, R"x(<COBID><row CobID="1" Dimensin="8" Mnemonic="a"/>)x"
                                      R"x(<row CobID="2" Dimensin="8" Mnemonic="b"/></COBID>)x");
    p.app.state.rowClipboard = {"from", "before"};
    TFTransmitCANFrames_K screen(p.app.ctx);
    QVERIFY(showActive(screen));
    auto* grid = screen.ASG();
    const tables::Table& t = screen.frames().table();

    // Row 3 is the first empty row, below the two loaded ones.
    click(grid, 3, 1);
    buttonBy(screen, "Paste Row")->click();
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});

    // Any cell of row 1 makes it the current row for Copy.
    click(grid, 1, 9);
    buttonBy(screen, "Copy Row")->click();
    click(grid, 3, 1);
    buttonBy(screen, "Paste Row")->click();
    // The whole copied row lands in row 3: its Cob-ID "1" and Mnemonic "a".
    QCOMPARE(t.cell(3, 1), std::string("1"));
    QCOMPARE(t.cell(3, 9), std::string("a"));

    p.app.prompts.clear();
    p.app.prompts.answers = {Answer::No};
    // Makes row 2 current; the delete question names it.
    click(grid, 2, 3);
    buttonBy(screen, "Delete Row")->click();
    QCOMPARE(p.app.prompts.shown.size(), std::size_t(1));
    QCOMPARE(p.app.prompts.shown[0].text, std::string("Are you sure to delete the Row number 2"));
    // Answering No keeps row 2 as it was.
    QCOMPARE(t.cell(2, 1), std::string("2"));
    p.app.prompts.answers = {Answer::Yes};
    buttonBy(screen, "Delete Row")->click();
    // With Yes, the rows below move up: the pasted copy, Cob-ID "1", moves from row 3 to row 2,
    // and the grid shows it at model row 1.
    QCOMPARE(t.cell(2, 1), std::string("1"));
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("1"));
    QCOMPARE(t.cell(3, 1), std::string());

    // Inserts at the current row, still row 2, pushing the copy down to row 3.
    buttonBy(screen, "Insert Row")->click();
    QCOMPARE(t.cell(2, 1), std::string());
    QCOMPARE(t.cell(3, 1), std::string("1"));

    // A new showing forgets the copy.
    screen.hide();
    QVERIFY(showActive(screen));
    p.app.prompts.clear();
    buttonBy(screen, "Paste Row")->click();
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});
}

// Covers the two load problems: more rows than the table holds, and a row missing a required
// attribute.
void FrameListScreensTest::loadProblemsAreSaidOnceOnShow() {
    Project p;
    std::string rows;
    // 253 rows, three more than the 250 the table holds.
    for (int i = 1; i <= 253; ++i)
        rows += R"(<row CobID=")" + std::to_string(i) + R"(" Dimensin="8" Mnemonic=""/>)";
    p.write(p.app.state.File_RCobDef, "<COBID>" + rows + "</COBID>");
    TFReceiveCANFrames_A screen(p.app.ctx);
    screen.show();
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"RCobDef.xml holds 253 rows; the table shows the first 250. "
                                      "3 rows were not loaded, and saving will drop them."});
    // Only the first 250 rows are loaded.
    QCOMPARE(screen.frames().listLength(), 250);
    screen.hide();

    p.app.prompts.clear();
    p.write(p.app.state.File_RCobDef,
            R"x(<COBID><row CobID="1" Dimensin="8" Mnemonic=""/><row CobID="2"/></COBID>)x");
    screen.show();
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"RCobDef.xml row 2: attribute \"Dimensin\" is missing. "
                                      "Loading stopped at this row; saving drops it and every row "
                                      "after it."});
    // Only the row before the bad one is kept.
    QCOMPARE(screen.frames().listLength(), 1);
}

// A row that fails the check on OK may lie below the visible rows: the grid scrolls to it and
// makes the failing cell current, so the user corrects it where the message points.
void FrameListScreensTest::failedCheckShowsTheFailingCell_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("failing"); // the failing row's attributes
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    // Seventeen valid rows come first, so the failing row is row 18; column 2 is Dimension on
    // receive A, and column 4 is TimeOut on receive K.
    QTest::newRow("dimension, without Ethernet")
        << "TFReceiveCANFrames_A" << R"x(CobID="0x1FF" Dimensin="9")x"
        << "Error row 18!! Dimension must be between 1 and 8" << 2;
    QTest::newRow("time-out, with Ethernet")
        << "TFReceiveCANFrames_K"
        << R"x(CobID="0x1FF" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="-1")x"
        << "Error row 18!! TimeOut must be between 0 and 100000000ms" << 4;
}

// Puts the failing row below the visible part of the grid and checks that the failed OK scrolls to
// it, makes that cell current and gives the grid the focus.
void FrameListScreensTest::failedCheckShowsTheFailingCell() {
    QFETCH(QString, screen);
    QFETCH(QString, failing);
    QFETCH(QString, message);
    QFETCH(int, column);
    Project p;
    std::string rows;
    // Cob-IDs are written in decimal: r = 1 gives "257", up to "273" for r = 17.
    for (int r = 1; r <= 17; ++r)
        rows += R"x(<row CobID=")x" + std::to_string(0x100 + r) +
                R"x(" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="0" Mnemonic=""/>)x";
    // The failing row's own attributes come from the data row, followed by its Mnemonic.
    rows += "<row " + ss(failing) + R"x( Mnemonic="Too long"/>)x";
    p.write(p.app.state.File_RCobDef, "<COBID>" + rows + "</COBID>");
    const std::unique_ptr<FrameListScreen> s = makeScreen(screen, p.app.ctx);
    QVERIFY(showActive(*s));
    TextGrid* grid = s->ASG();
    // Model row 17 is table row 18.
    const QModelIndex cell = grid->model()->index(17, column);
    // A precondition: if the cell were already visible, the scroll check below would prove
    // nothing.
    QVERIFY(!grid->viewport()->rect().intersects(grid->visualRect(cell))); // below the view

    buttonBy(*s, "OK")->click();
    QCOMPARE(p.app.prompts.errors(), std::vector<std::string>{ss(message)});
    QVERIFY(s->isVisible());
    QCOMPARE(grid->currentIndex(), cell);
    // After the failed check the whole cell lies inside the viewport.
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(cell)));
    QCOMPARE(QApplication::focusWidget(), grid);
}

// A write that fails must report the error and keep the screen, so the edits are not lost.
void FrameListScreensTest::failedWriteKeepsTheScreenOpen() {
    Project p;
    TFTransmitCANFrames_A screen(p.app.ctx);
    QVERIFY(showActive(screen));
    type("1");
    press(Qt::Key_Tab);
    // The Dimension 8 is still in its editor when OK is clicked.
    type("8");
    // The project folder is gone: the write fails, names the file and the screen stays.
    fs::remove_all(p.app.state.Project_Dir);
    buttonBy(screen, "OK")->click();
    const auto errors = p.app.prompts.errors();
    QCOMPARE(errors.size(), std::size_t(1));
    // The one error names the file that could not be written.
    QVERIFY2(errors[0].find(pathText(p.app.state.File_TCobDef)) != std::string::npos,
             errors[0].c_str());
    QVERIFY(screen.isVisible());
}

// The device kind read from the general parameters decides which screen each main-window button
// opens; the column counts match each screen's header list.
void FrameListScreensTest::mainWindowOpensTheListOfTheDeviceKind_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("columns");
    QTest::newRow("receive without") << "Device Without Ethernet Port"
                                     << "Btn_Receive_COB"
                                     << "TFReceiveCANFrames_A" << 4;
    QTest::newRow("receive with") << "Device With Ethernet Port"
                                  << "Btn_Receive_COB"
                                  << "TFReceiveCANFrames_K" << 9;
    QTest::newRow("transmit without") << "Device Without Ethernet Port"
                                      << "Btn_Transmit_COB"
                                      << "TFTransmitCANFrames_A" << 5;
    QTest::newRow("transmit with") << "Device With Ethernet Port"
                                   << "Btn_Transmit_COB"
                                   << "TFTransmitCANFrames_K" << 10;
}

// Builds a project folder from scratch, writes the device kind and both frame lists, then presses
// the main-window button.
void FrameListScreensTest::mainWindowOpensTheListOfTheDeviceKind() {
    QFETCH(QString, device);
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(int, columns);
    FakeApp app;
    fs::create_directories(app.programDir() / "PROJECTS" / "Plant1" / "bin");
    startUp(app.state, app.programDir());
    // Set before setFiles, which is called before any File_ path below is used.
    app.state.Project_Dir = app.state.Projects_Dir / "Plant1";
    app.state.setFiles();
    // Select_Device holds the device kind that picks the screen.
    QVERIFY(saveFileAtomic(app.state.File_ParGen,
                           "<Par_Gen><Select_Device>" + ss(device) + "</Select_Device></Par_Gen>")
                .ok());
    // One minimal row, written to both the receive and the transmit file, so either screen has the
    // same first Cob-ID.
    const std::string list = R"x(<COBID><row CobID="0x181" Dimensin="8" Mnemonic="m"/></COBID>)x";
    QVERIFY(saveFileAtomic(app.state.File_RCobDef, list).ok());
    QVERIFY(saveFileAtomic(app.state.File_TCobDef, list).ok());

    TFWendrixoFirmWare window(app.ctx);
    window.setScreens(createScreens(app.ctx, &window));
    int shownColumns = 0;
    std::string firstCobId;
    // When the dialog named by "screen" runs, the callback records its column count and first
    // Cob-ID, then clicks OK.
    app.dialogs.script(screen, FakeDialogRunner::drive([&](QDialog& d) {
                           auto& s = dynamic_cast<FrameListScreen&>(d);
                           shownColumns = s.frames().table().ColCount();
                           firstCobId = s.frames().table().cell(1, 1);
                           buttonBy(d, "OK")->click();
                       }));
    window.findChild<QAbstractButton*>(button)->click();
    // Exactly one dialog ran, and it was the expected screen.
    QCOMPARE(app.dialogs.ran, std::vector<QString>{screen});
    QCOMPARE(shownColumns, columns);
    QCOMPARE(firstCobId, std::string("0x181"));
    // Opening and accepting the list asked nothing and reported no error.
    QVERIFY(app.prompts.shown.empty());
}

KW_GUI_TEST(FrameListScreensTest)
#include "frame_list_screens_test.moc"
