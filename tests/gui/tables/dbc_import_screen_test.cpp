// The DBC import's picker TFDbcImport, opened by "Import DBC..." on a frame list and on a
// register map: two messages picked, OK, the screen's table shows them, and the screen's Cancel
// writes nothing; the filter and select all / none; the first register index; the models.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/io/atomic_file.h"
#include "gui/qt_text.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFReceiveCANFrames_A.h"
#include "gui/tables/dbc_import_models.h"
#include "gui/widgets/text_grid.h"
#include "support/test_files.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// The Par_Gen content each Project writes before any screen is built. It selects a device without
// an Ethernet port, with CANType 0.
const std::string kWithoutEthernet =
    "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device>"
    "<CANType>0</CANType></Par_Gen>";
// Path of the DBC fixture, queued as the answer to the file prompt whenever "Import DBC..." is
// pressed.
const std::string kDbc = fixture("dbc/import_cases.dbc").string();
// The question a screen asks when it is left with unsaved edits; the tests expect it exactly once
// per Escape.
const char* kLeave = "Do you want to exit without saving changes?";

// An open project, a device without Ethernet port.
struct Project : OpenProject {
    // Writing Par_Gen in the constructor ensures the file exists before a test builds any screen.
    Project() { write(app.state.File_ParGen, kWithoutEthernet); }
};

// The row of the message `name` in the view, as the filter shows it; -1 when not shown.
int rowOf(QTableView* view, const QString& name) {
    // Scans the view's own model, the filtered one, so a row number indexes what the user sees; a
    // message hidden by the filter gives -1.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, DbcMessageModel::NameColumn).data() == name)
            return r;
    return -1;
}

// Ticks the message's box as a person does: the row made current, then the space bar.
void tick(QTableView* view, const QString& name) {
    // QVERIFY2 returns from this void helper on failure, so the calling test continues after a
    // missing name. Its failure is still recorded.
    const int r = rowOf(view, name);
    QVERIFY2(r >= 0, qPrintable(name));
    view->setCurrentIndex(view->model()->index(r, DbcMessageModel::NameColumn));
    QTest::keyClick(view, Qt::Key_Space);
}

// Collects the names whose check state is Checked, in shown order. Rows hidden by the filter are
// not counted, which is why the tests clear the filter before calling it.
QStringList ticked(QTableView* view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex i = view->model()->index(r, DbcMessageModel::NameColumn);
        if (i.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            out << i.data().toString();
    }
    return out;
}

// The display text of one column for each shown row, top to bottom.
QStringList column(QTableView* view, int col) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, col).data().toString();
    return out;
}

// The text of each line in the list widget, in order.
QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class DbcImportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void modelsAreSound();
    void frameListTakesTwoPickedMessagesAndCancelWritesNothing();
    void filterAndSelectAllActOnTheMessagesShown();
    void registerMapBindsThePickedMessagesSignals();
    void firstRegisterIndexOutOfRangeKeepsThePickerOpen();
    void unreadableFileAndCancelledDialogChangeNothing();
};

// Runs both models standalone under QAbstractItemModelTester, which reports through QtTest. The
// fixture has 8 messages. An identifier that needs 29 bits carries a suffix. Row 4's tooltip
// explains why it cannot be imported.
void DbcImportScreenTest::modelsAreSound() {
    StringTable texts;
    texts.setEnglishTexts();
    dbc::MessageChoice choice(dbc::parseDbc(readBytes(fixture("dbc/import_cases.dbc"))));
    DbcMessageModel messages(choice, texts, nullptr);
    QAbstractItemModelTester messageTester(&messages,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(messages.rowCount(), 8);
    QCOMPARE(messages.index(0, DbcMessageModel::IdentifierColumn).data().toString(), "0x181");
    QCOMPARE(messages.index(2, DbcMessageModel::IdentifierColumn).data().toString(),
             "0xCF004FE (29 bits)");
    QCOMPARE(messages.index(0, DbcMessageModel::CycleTimeColumn).data().toString(), "100");
    // Of the first message's 4 signals, 3 are mappable; this agrees with signal row 3 showing "not
    // mappable" below.
    QCOMPARE(messages.index(0, DbcMessageModel::MappableColumn).data().toInt(), 3);
    QCOMPARE(messages.index(4, DbcMessageModel::NameColumn).data(Qt::ToolTipRole).toString(),
             "The identifier 0x800 is above 0x7FF, but the message is not marked as extended; "
             "it cannot be imported.");
    // Ticking column 0 writes through to the MessageChoice, while column 1 refuses a check state.
    QVERIFY(messages.setData(messages.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(choice.checked(1));
    QVERIFY(!messages.setData(messages.index(1, 1), Qt::Checked, Qt::CheckStateRole));

    DbcSignalModel signalsModel(texts, nullptr);
    QAbstractItemModelTester signalTester(&signalsModel,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The signal model is empty until a message is shown, and show(nullptr) empties it again.
    QCOMPARE(signalsModel.rowCount(), 0);
    signalsModel.show(&choice.message(0), {});
    QCOMPARE(signalsModel.rowCount(), 4);
    QCOMPARE(signalsModel.index(2, DbcSignalModel::ByteOrderColumn).data().toString(),
             "big endian");
    // A big-endian signal in row 2 spans bytes 4 and 5, with 4 as the high byte.
    QCOMPARE(signalsModel.index(2, DbcSignalModel::HighColumn).data().toInt(), 4);
    QCOMPARE(signalsModel.index(2, DbcSignalModel::LowColumn).data().toInt(), 5);
    QCOMPARE(signalsModel.index(3, DbcSignalModel::RegisterColumn).data().toString(),
             "not mappable");
    QCOMPARE(signalsModel.index(3, DbcSignalModel::NameColumn).data(Qt::ToolTipRole).toString(),
             "It has 3 bits; a register takes 8 or 16.");
    signalsModel.show(nullptr, {});
    QCOMPARE(signalsModel.rowCount(), 0);
}

// A frame list already holding 0x100 imports through the scripted picker. The picker is expected
// to offer no signal table, to list all 8 messages in file order, and to report the ticked pair in
// file order ("EngineStatus", "ValveCommand"), not in tick order.
void DbcImportScreenTest::frameListTakesTwoPickedMessagesAndCancelWritesNothing() {
    Project p;
    const std::string list =
        R"x(<COBID><row CobID="0x100" Dimensin="2" Mnemonic="Existing"/></COBID>)x";
    p.write(p.app.state.File_RCobDef, list);
    p.app.prompts.files.push_back(kDbc);
    QStringList shownInPicker;
    p.app.dialogs.script("TFDbcImport", FakeDialogRunner::drive([&](QDialog& d) {
                             auto* view = fieldByLabel<QTableView>(d, "DBC file: import_cases.dbc");
                             QVERIFY(view);
                             QVERIFY2(!d.findChild<QTableView*>("TV_Signals"),
                                      "a frame list picks no registers");
                             shownInPicker = column(view, DbcMessageModel::NameColumn);
                             tick(view, "ValveCommand");
                             tick(view, "EngineStatus");
                             QCOMPARE(ticked(view), QStringList({"EngineStatus", "ValveCommand"}));
                             buttonBy(d, "OK")->click();
                         }));

    TFReceiveCANFrames_A screen(p.app.ctx);
    screen.show();
    buttonBy(screen, "Import DBC...")->click();
    // The fake records each open dialog as the start folder, "|", then the file filter.
    QCOMPARE(p.app.prompts.openDialogs(),
             std::vector<std::string>{pathText(p.app.state.Project_Dir) + "/|DBC File (*.dbc)"});
    QCOMPARE(shownInPicker, QStringList({"EngineStatus", "ValveCommand", "EEC1", "FdData", "BadId",
                                         "NoData", "StatusBits", "EngineStatusCopy"}));
    QCOMPARE(p.app.prompts.errors(), std::vector<std::string>{});

    // The rows follow the existing frame, in file order, in the grid the user sees.
    QAbstractItemModel* grid = screen.ASG()->model();
    // Rows are numbered from 1 as in the grid: row 1 is the existing 0x100 frame, rows 2 and 3 are
    // the imports in file order, and row 4 stays empty.
    const auto cell = [&](int row, int col) { return grid->index(row - 1, col).data().toString(); };
    QCOMPARE(QStringList({cell(2, 1), cell(2, 2), cell(2, 3)}),
             QStringList({"0x181", "8", "EngineStatus"}));
    QCOMPARE(QStringList({cell(3, 1), cell(3, 2), cell(3, 3)}),
             QStringList({"0x201", "4", "ValveCommand"}));
    QCOMPARE(cell(4, 1), "");

    // The rows are an edit like any other: Escape asks, and Cancel writes nothing.
    QTest::keyClick(&screen, Qt::Key_Escape);
    QCOMPARE(p.app.prompts.questions(), std::vector<std::string>{kLeave});
    QVERIFY(screen.isVisible());
    buttonBy(screen, "Cancel")->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(p.read(p.app.state.File_RCobDef), list);

    // Shown again, the same import and OK write the rows.
    p.app.prompts.files.push_back(kDbc);
    p.app.dialogs.script("TFDbcImport", FakeDialogRunner::drive([&](QDialog& d) {
                             auto* view = d.findChild<QTableView*>("TV_Messages");
                             tick(view, "EngineStatus");
                             tick(view, "EngineStatusCopy");
                             buttonBy(d, "OK")->click();
                         }));
    screen.show();
    buttonBy(screen, "Import DBC...")->click();
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{
                 "Messages not imported from import_cases.dbc:\nEngineStatusCopy: the Cob-ID 0x181 "
                 "is already in the list, row 2."});
    buttonBy(screen, "OK")->click();
    QVERIFY(!screen.isVisible());
    QVERIFY(p.read(p.app.state.File_RCobDef)
                .find("<row CobID=\"0x181\" Dimensin=\"8\" CobType=\"2.0A "
                      "(11 bits)\" Mnemonic=\"EngineStatus\"/>") != std::string::npos);
}

// The filter matches any column, so "engine" also shows EEC1 through its sender. Select All and
// Select None touch only the shown rows. After "engine" and Select All, three are ticked. "0x2"
// adds ValveCommand and StatusBits. "status" and Select None untick EngineStatus, StatusBits and
// EngineStatusCopy, leaving ValveCommand and EEC1.
void DbcImportScreenTest::filterAndSelectAllActOnTheMessagesShown() {
    Project p;
    dbc::MessageChoice choice(dbc::parseDbc(readBytes(fixture("dbc/import_cases.dbc"))));
    TFDbcImport picker(p.app.ctx, choice, "import_cases.dbc", nullptr);
    picker.show();
    auto* filter = fieldByLabel<QLineEdit>(picker, "Filter");
    QVERIFY(filter);
    QTest::keyClicks(filter, "engine");
    QTableView* view = picker.messagesView();
    // The name, or any other column, such as the sender "Engine" of EEC1.
    QCOMPARE(column(view, DbcMessageModel::NameColumn),
             QStringList({"EngineStatus", "EEC1", "EngineStatusCopy"}));
    buttonBy(picker, "Select All")->click();
    filter->clear();
    QCOMPARE(view->model()->rowCount(), 8);
    QCOMPARE(ticked(view), QStringList({"EngineStatus", "EEC1", "EngineStatusCopy"}));
    QTest::keyClicks(filter, "0x2");
    QCOMPARE(column(view, DbcMessageModel::NameColumn),
             QStringList({"ValveCommand", "StatusBits"}));
    buttonBy(picker, "Select All")->click();
    filter->clear();
    QTest::keyClicks(filter, "status");
    buttonBy(picker, "Select None")->click();
    filter->clear();
    QCOMPARE(ticked(view), QStringList({"ValveCommand", "EEC1"}));
    buttonBy(picker, "Cancel")->click();
    QCOMPARE(picker.result(), int(QDialog::Rejected));
}

// Frame 1 is 0x181 and frame 2 is 513 (0x201); register 101 is already bound to frame 2. The
// proposed first index is 102, one past 101. With 100 typed, EngineStatus takes 100, 102 and 103,
// skipping the bound 101, and its 3-bit signal stays unmapped. ValveCommand then takes 104 and
// 105. Both messages are handled in file order, not in tick order.
void DbcImportScreenTest::registerMapBindsThePickedMessagesSignals() {
    Project p;
    p.write(p.app.state.File_RCobDef, R"x(<COBID><row CobID="0x181" Dimensin="8" Mnemonic="a"/>)x"
                                      R"x(<row CobID="513" Dimensin="4" Mnemonic="b"/></COBID>)x");
    const std::string map = R"x(<RInfoCob><row Index="101" NrPdo="2" PosComp="1"/></RInfoCob>)x";
    p.write(p.app.state.File_RInfoCob, map);
    p.app.prompts.files.push_back(kDbc);
    QStringList registers, proposed;
    p.app.dialogs.script("TFDbcImport", FakeDialogRunner::drive([&](QDialog& d) {
                             auto* view = d.findChild<QTableView*>("TV_Messages");
                             auto* signalView =
                                 fieldByLabel<QTableView>(d, "Signals of the Selected Message");
                             auto* first =
                                 fieldByLabel<QLineEdit>(d, "First Modbus Register Index");
                             QVERIFY(signalView && first);
                             proposed << first->text();
                             tick(view, "ValveCommand");
                             tick(view, "EngineStatus");
                             first->clear();
                             QTest::keyClicks(first, "100");
                             // The current message is EngineStatus: its signals with the registers
                             // they will take, 101 passed over as it is bound already.
                             registers = column(signalView, DbcSignalModel::RegisterColumn);
                             buttonBy(d, "OK")->click();
                         }));

    TFDefineRecCAN screen(p.app.ctx);
    screen.show();
    buttonBy(screen, "Import DBC...")->click();
    QCOMPARE(proposed, QStringList({"102"}));
    QCOMPARE(registers, QStringList({"100", "102", "103", "not mappable"}));
    QCOMPARE(p.app.prompts.errors(), std::vector<std::string>{});
    // The frame of the first new binding is shown with its bindings.
    auto* frames = screen.findChild<QListWidget*>("LB_CAN_Frames");
    auto* bindings = fieldByLabel<QListWidget>(screen, "List of Modbus Registers");
    // The first frame is current because it carries 100, the first new binding.
    QCOMPARE(frames->currentRow(), 0);
    // Each line reads index, high byte, low byte; "None" stands where the high byte is 0 in the
    // CSV.
    QCOMPARE(lines(bindings),
             QStringList({"100; Byte 2; Byte 1;", "102; None; Byte 3;", "103; Byte 4; Byte 5;"}));
    // CSV rows are grouped by frame, and the existing 101 follows frame 1's new bindings.
    QCOMPARE(screen.map().csvText(),
             std::string("Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                         "100;1;2;1;\r\n"
                         "102;1;0;3;\r\n"
                         "103;1;4;5;\r\n"
                         "101;2;0;1;\r\n"
                         "104;2;2;1;\r\n"
                         "105;2;0;3;\r\n"));

    // As on the frame list, Escape asks and Cancel discards, so RInfoCob keeps its original
    // content.
    QTest::keyClick(&screen, Qt::Key_Escape);
    QCOMPARE(p.app.prompts.questions(), std::vector<std::string>{kLeave});
    buttonBy(screen, "Cancel")->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(p.read(p.app.state.File_RInfoCob), map);
}

// The map here has no bindings, so the proposed first index is "0". 65536 is one past the top of
// 0..65535, so it is refused and the picker stays open. "0x10" is read as hexadecimal, giving 16.
void DbcImportScreenTest::firstRegisterIndexOutOfRangeKeepsThePickerOpen() {
    Project p;
    p.write(p.app.state.File_RCobDef, R"x(<COBID><row CobID="0x181" Dimensin="8"/></COBID>)x");
    TFDefineRecCAN screen(p.app.ctx);
    screen.show();
    dbc::MessageChoice choice(dbc::parseDbc(readBytes(fixture("dbc/import_cases.dbc"))));
    TFDbcImport picker(p.app.ctx, choice, "import_cases.dbc", &screen.map());
    picker.show();
    auto* first = fieldByLabel<QLineEdit>(picker, "First Modbus Register Index");
    QCOMPARE(first->text(), "0");
    first->setText("65536");
    buttonBy(picker, "OK")->click();
    QCOMPARE(
        p.app.prompts.errors(),
        std::vector<std::string>{"Error!! Index of Modbus Register must be between 0 and 65535"});
    QVERIFY(picker.isVisible());
    first->setText("0x10");
    buttonBy(picker, "OK")->click();
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.firstRegister(), 16);
}

// The first file prompt answers nullopt, as a cancelled dialog would, and the second returns a
// file with no DBC entry. Neither reaches the picker: no dialog runs, one error names the file,
// and the frame list stays unchanged.
void DbcImportScreenTest::unreadableFileAndCancelledDialogChangeNothing() {
    Project p;
    const fs::path notDbc = p.app.state.Project_Dir / "notes.dbc";
    p.write(notDbc, "just some words\n");
    p.app.prompts.files.push_back(std::nullopt);
    p.app.prompts.files.push_back(pathText(notDbc));
    TFReceiveCANFrames_A screen(p.app.ctx);
    screen.show();
    buttonBy(screen, "Import DBC...")->click();
    buttonBy(screen, "Import DBC...")->click();
    QCOMPARE(p.app.dialogs.ran, std::vector<QString>{});
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"\"" + pathText(notDbc) + "\" holds no DBC entry."});
    QVERIFY(!screen.frames().changed());
}

KW_GUI_TEST(DbcImportScreenTest)
#include "dbc_import_screen_test.moc"
