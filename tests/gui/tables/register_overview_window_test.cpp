// The register overview window: its models pass Qt's model tester; the table and the byte map
// show the bindings of the documents with the conflicts marked; the filter field and sorting by a
// header; a double click opens the binding in its map screen; the map screen's unsaved edits; the
// Report button.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/i18n/text_ids.h"
#include "gui/qt_text.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFDefineTraCAN.h"
#include "gui/tables/TFRegisterOverview.h"
#include "gui/tables/register_overview_models.h"
#include "support/html_rows.h"
#include "support/test_files.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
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

// The caption that fieldByLabel looks up to reach the filter field; it must equal the window's
// English label, which is the language Project sets.
const QString kFilterLabel = "Filter (register, Cob-ID or mnemonic)";

// The fixture project "register_conflicts", open, in a folder of its own.
struct Project {
    FakeApp app;
    // Sets the English texts first, so every caption and header compared later is English; then
    // the project name "P" and its folder under PROJECTS, and setFiles runs last, once the folder
    // holds the fixture.
    explicit Project(const std::string& fixture = "register_conflicts") {
        app.state.strings.setEnglishTexts();
        app.state.settings.projectname = "P";
        app.state.Project_Dir = app.programDir() / "PROJECTS" / "P";
        fs::create_directories(app.state.Project_Dir.parent_path());
        // Only the parent folder was created, so fs::copy makes Project_Dir itself;
        // copy_options::recursive brings the fixture's subfolders along.
        fs::copy(test::fixture("projects/" + fixture), app.state.Project_Dir,
                 fs::copy_options::recursive);
        app.state.setFiles();
    }
};

// The cells of a model's rows as shown, joined by "|".
QStringList shownRows(const QAbstractItemModel& model) {
    // Empty cells still add a field, so a row whose last column is empty ends in "|", as in
    // "…|Byte 2|Byte 1|".
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        out << cells.join('|');
    }
    return out;
}

// Reads the texts top to bottom in the order the given model has them, so through the view's model
// it reflects both the filter and the sort.
QStringList column(const QAbstractItemModel& model, int c) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, c).data().toString();
    return out;
}

// How a cell is painted: "red", "grey", "hatched", "red hatched" or "" for the view's own.
QString look(const QModelIndex& index) {
    // No BackgroundRole value means the view paints the cell itself, giving "". Otherwise, a
    // colour with red above 0xC0 and green below 0xA0 counts as red, so (0xFF,0,0) is red and
    // (0xD0,0xD0,0xD0) is not. A BDiagPattern brush adds "hatched", and any other colour without a
    // pattern is reported as "grey".
    const QVariant v = index.data(Qt::BackgroundRole);
    if (!v.isValid())
        return "";
    const QBrush brush = v.value<QBrush>();
    const bool red = brush.color().red() > 0xC0 && brush.color().green() < 0xA0;
    if (brush.style() == Qt::BDiagPattern)
        return red ? "red hatched" : "hatched";
    return red ? "red" : "grey";
}

QStringList looks(const QAbstractItemModel& model, int row) {
    QStringList out;
    // Starts at FirstByteColumn, so the list has one look per byte cell and none for the
    // direction, frame or Cob-ID cells before them.
    for (int c = tables::RegisterOverview::FirstByteColumn; c < model.columnCount(); ++c)
        out << look(model.index(row, c));
    return out;
}

// The row of the view that shows `text` in its first column and `frame` in the frame column.
int rowShowing(const QTableView& view, const QString& text, const QString& frame = {}) {
    // Returns the first match. An empty `frame` matches any frame, which is needed where one
    // register has several rows (register 100 has three). Returns -1 when nothing matches, and
    // doubleClick's QVERIFY rejects that.
    const QAbstractItemModel& m = *view.model();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 0).data().toString() == text &&
            (frame.isEmpty() ||
             m.index(r, tables::RegisterOverview::FrameColumn).data().toString() == frame))
            return r;
    return -1;
}

void doubleClick(QTableView* view, int row, int column = 0) {
    // QVERIFY fails the test and returns from this helper only, so no click goes to a row that is
    // not there.
    QVERIFY(row >= 0);
    // visualRect is in viewport coordinates, which is why both clicks are sent to the viewport and
    // not to the view.
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Gives the item texts in the order selectedItems returns them; an empty list means nothing is
// selected.
QStringList selected(const QListWidget* list) {
    QStringList out;
    for (const QListWidgetItem* item : list->selectedItems())
        out << item->text();
    return out;
}

} // namespace

// Each private slot is a QtTest test function, run in declaration order once KW_GUI_TEST at the
// end registers the class.
class RegisterOverviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void modelsPassTheTester();
    void tableAndByteMapShowTheDocuments();
    void filterAndSortByAnyColumn();
    void doubleClickSelectsTheBindingInTheMapScreen();
    void bindingOfTheOtherMapOpensItsScreen();
    void unsavedEditsAreShownAndTheReportAsks();
    void reportButtonWritesTheChosenFile();
};

void RegisterOverviewWindowTest::modelsPassTheTester() {
    Project p;
    TFRegisterOverview w(p.app.ctx, nullptr);
    // In QtTest mode, any broken model rule found by a tester fails the running test.
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // The testers are attached before show(), so they also check the signals of the first load.
    QAbstractItemModelTester table(w.tableModel(), mode);
    QAbstractItemModelTester filter(w.filterModel(), mode);
    QAbstractItemModelTester bytes(w.byteMapModel(), mode);
    // The models are filled on show, so the row count is checked only after it; the
    // "register_conflicts" fixture gives six rows.
    w.show(); // loads
    QCOMPARE(w.tableModel()->rowCount(), 6);
    // Filtering and sorting while the testers watch: the proxy has to stay consistent with the
    // source model across these changes and across the reload below.
    w.filterModel()->setFilterText("0x182");
    w.filterModel()->sort(tables::RegisterOverview::CobIdColumn, Qt::DescendingOrder);
    w.filterModel()->setFilterText("");
    w.hide();
    // Hiding and showing again reloads the rows while the proxy still has a sort, so the testers
    // also see a reset with sorting active.
    w.show(); // loads again, every row anew
    // Replaces the text of txt::overview::kRegister. The header changes only after Set_Lang, and
    // reading it through the filter model checks that the proxy passes the new header on.
    p.app.state.strings.applyLanguageText("STR" + std::to_string(txt::overview::kRegister) +
                                          " = ¶Registro¶\n");
    w.Set_Lang();
    QCOMPARE(w.filterModel()->headerData(0, Qt::Horizontal).toString(), "Registro");
}

void RegisterOverviewWindowTest::tableAndByteMapShowTheDocuments() {
    Project p;
    TFRegisterOverview w(p.app.ctx, nullptr);
    // The window must be shown and active before the models load and the views can be looked up.
    QVERIFY(showActive(w));
    const auto* table = w.findChild<QTableView*>("TV_Registers");
    const auto* bytes = w.findChild<QTableView*>("TV_Byte_Map");
    QVERIFY(table && bytes);
    // Each view is found through its caption.
    QCOMPARE(fieldByLabel<QTableView>(w, "Registers"), table);
    QCOMPARE(fieldByLabel<QTableView>(w, "Byte Map"), bytes);

    // Shorthands for the direction texts and the frame format shown in the rows below.
    const QString R = "Read by the PLC", W = "Written by the PLC", T = "2.0A (11 bits)";
    // Register 100 appears once for each of its three bindings. The last column has a value only
    // in rows written by the PLC ("True" or "False") and is empty in rows read by the PLC.
    QCOMPARE(shownRows(*table->model()),
             (QStringList{
                 "100|0x0064|" + R + "|1|0x181|" + T + "|motor|Byte 2|Byte 1|",
                 "100|0x0064|" + R + "|2|0x182|" + T + "|valve; left|None|Byte 2|",
                 "100|0x0064|" + W + "|1|0x201|" + T + "|setpoint|Byte 1|Byte 2|True",
                 "101|0x0065|" + R + "|1|0x181|" + T + "|motor|Byte 3|Byte 2|",
                 "102|0x0066|" + R + "|2|0x182|" + T + "|valve; left|Byte 1|Byte 3|",
                 "200|0x00C8|" + W + "|1|0x201|" + T + "|setpoint|Byte 3|Byte 4|False",
             }));
    // Only the look of column 0 is taken here, which gives one look per table row.
    QStringList rowLooks;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        rowLooks << look(table->model()->index(r, 0));
    // Rows 0, 1, 3 and 4 are marked red; the binding of 100 in frame 0x201 and the binding of 200
    // keep the view's own look.
    QCOMPARE(rowLooks, (QStringList{"red", "red", "", "red", "red", ""}));
    // The tooltip of a marked row gives the reason: register 102 uses byte 3, but frame 0x182 has
    // only 2 data bytes.
    QCOMPARE(table->model()->index(4, 0).data(Qt::ToolTipRole).toString(),
             "byte 3 lies beyond the 2 data bytes of frame 2");

    // Each byte cell names the registers that hold it, with L or H. In frame 0x181, byte 2 holds
    // both "100 H" and "101 L".
    QCOMPARE(shownRows(*bytes->model()), (QStringList{R + "|1|0x181|100 L|100 H, 101 L|101 H|||||",
                                                      R + "|2|0x182|102 H|100 L|102 L|||||",
                                                      W + "|1|0x201|100 H|100 L|200 H|200 L||||"}));
    // Frame 0x181: its first two bytes are red and bytes 4 to 8, which no register holds, are
    // grey.
    QCOMPARE(looks(*bytes->model(), 0),
             (QStringList{"red", "red", "", "grey", "grey", "grey", "grey", "grey"}));
    // Frame 0x182 has 2 data bytes, so every byte from the third on is hatched. Its third byte
    // also holds 102 L, so it reads "red hatched".
    QCOMPARE(looks(*bytes->model(), 1), (QStringList{"", "red", "red hatched", "hatched", "hatched",
                                                     "hatched", "hatched", "hatched"}));
    // Frame 0x201: bytes 1 to 4 are held by registers 100 and 200 without any mark, and bytes 5 to
    // 8 are hatched.
    QCOMPARE(looks(*bytes->model(), 2),
             (QStringList{"", "", "", "", "hatched", "hatched", "hatched", "hatched"}));
    // In the byte map, cell (1, 2) of frame 0x182's row carries the mnemonic "valve; left" as its
    // tooltip.
    QCOMPARE(bytes->model()->index(1, 2).data(Qt::ToolTipRole).toString(), "valve; left");
}

void RegisterOverviewWindowTest::filterAndSortByAnyColumn() {
    // The "ethernet_2_0b" fixture has seven bindings, with both 11-bit and 29-bit Cob-IDs.
    Project p("ethernet_2_0b");
    TFRegisterOverview w(p.app.ctx, nullptr);
    QVERIFY(showActive(w));
    auto* table = w.findChild<QTableView*>("TV_Registers");
    auto* filter = fieldByLabel<QLineEdit>(w, kFilterLabel);
    QVERIFY(filter);
    // The filter field has the keyboard focus as soon as the window opens.
    QCOMPARE(QApplication::focusWidget(), filter);

    // "engine" matches through the mnemonic column and keeps three rows.
    QTest::keyClicks(filter, "engine");
    QCOMPARE(column(*table->model(), 0), (QStringList{"1000", "1001", "2000"}));
    filter->clear();
    // The lowercase "0x7ff" still finds the Cob-ID shown as "0x7FF", so the Cob-ID match ignores
    // case.
    QTest::keyClicks(filter, "0x7ff");
    QCOMPARE(column(*table->model(), 0), (QStringList{"65535"}));
    filter->clear();
    // Clearing the filter brings back all seven rows.
    QCOMPARE(table->model()->rowCount(), 7);

    // A click on a header sorts by that column; a second click turns the order round.
    QHeaderView* header = table->horizontalHeader();
    // Clicks the middle of a section. sectionViewportPosition gives its place within the header's
    // viewport after any scrolling, and the y is half the header height.
    const auto clickHeader = [&](int section) {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickHeader(tables::RegisterOverview::CobIdColumn);
    // The Cob-IDs are in numeric order, not text order: as text, "0x18FF0001" would come before
    // "0x201", but by value 0x201 < 0x7FF < 0xCF00400 < 0x18FF0001.
    QCOMPARE(column(*table->model(), tables::RegisterOverview::CobIdColumn),
             (QStringList{"0x201", "0x7FF", "0xCF00400", "0x18FF0001", "0x18FF0001", "0x1ABCDEF0",
                          "0x1FFFFFFF"}));
    clickHeader(tables::RegisterOverview::CobIdColumn);
    // After a second click on the same header the order is descending, so the largest value,
    // 0x1FFFFFFF, comes first.
    QCOMPARE(column(*table->model(), tables::RegisterOverview::CobIdColumn).first(), "0x1FFFFFFF");
    clickHeader(tables::RegisterOverview::RegisterColumn);
    QCOMPARE(column(*table->model(), 0),
             (QStringList{"0", "1000", "1001", "1002", "2000", "2001", "65535"}));
    // The filter keeps the order.
    QTest::keyClicks(filter, "100");
    // Typing a filter after sorting keeps the rows sorted by register.
    QCOMPARE(column(*table->model(), 0), (QStringList{"1000", "1001", "1002"}));
}

void RegisterOverviewWindowTest::doubleClickSelectsTheBindingInTheMapScreen() {
    Project p;
    // The receive map screen, which opens the overview through its Overview button.
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    // The fake dialog runner runs this function while the overview is modal, so the double click
    // happens inside the overview opened by the click below.
    p.app.dialogs.script("TFRegisterOverview", FakeDialogRunner::drive([](QDialog& d) {
                             auto* table = d.findChild<QTableView*>("TV_Registers");
                             doubleClick(table, rowShowing(*table, "101"));
                         }));
    buttonBy(screen, "Overview")->click();
    // Exactly one dialog ran, which shows the double click did not open another screen.
    QCOMPARE(p.app.dialogs.ran, std::vector<QString>{"TFRegisterOverview"});
    // Register 101 is bound to frame 0x181, so the screen selects that frame, then the register's
    // line, and fills the index field with 101.
    QCOMPARE(selected(screen.findChild<QListWidget*>("LB_CAN_Frames")),
             QStringList{"0x181\t2.0A (11 bits)"});
    QCOMPARE(selected(screen.findChild<QListWidget*>("LB_Modbus_Regs")),
             QStringList{"101; Byte 3; Byte 2;"});
    QCOMPARE(fieldByLabel<QLineEdit>(screen, "Index of Modbus Register")->text(), "101");

    // A taken byte of the byte map opens its register: byte 1 of frame 2 is register 102's.
    p.app.dialogs.script("TFRegisterOverview", FakeDialogRunner::drive([](QDialog& d) {
                             auto* bytes = d.findChild<QTableView*>("TV_Byte_Map");
                             // Byte map row 1 is frame 0x182, and its first byte shows "102 H", so
                             // this opens register 102.
                             doubleClick(bytes, 1, tables::RegisterOverview::FirstByteColumn);
                         }));
    buttonBy(screen, "Overview")->click();
    QCOMPARE(selected(screen.findChild<QListWidget*>("LB_Modbus_Regs")),
             QStringList{"102; Byte 1; Byte 3;"});

    // Closed without a choice, the overview changes nothing.
    p.app.dialogs.script("TFRegisterOverview", FakeDialogRunner::drive([](QDialog& d) {
                             buttonBy(d, "Close")->click();
                         }));
    buttonBy(screen, "Overview")->click();
    QCOMPARE(selected(screen.findChild<QListWidget*>("LB_Modbus_Regs")),
             QStringList{"102; Byte 1; Byte 3;"});
    // Neither the overview nor the screen raised a prompt in any of these runs.
    QVERIFY(p.app.prompts.shown.empty());
}

void RegisterOverviewWindowTest::bindingOfTheOtherMapOpensItsScreen() {
    Project p;
    QWidget mainWindow;
    // createScreens needs a parent widget; mainWindow stands in for it.
    const Screens screens = createScreens(p.app.ctx, &mainWindow);
    p.app.dialogs.script("TFRegisterOverview", FakeDialogRunner::drive([](QDialog& d) {
                             auto* table = d.findChild<QTableView*>("TV_Registers");
                             // Register 200 is written by the PLC, so its binding belongs to the
                             // transmit map and not to the receive screen that opens the overview.
                             doubleClick(table, rowShowing(*table, "200"));
                         }));
    QStringList shown;
    // The selection is read inside the script, while the transmit screen is running as a dialog.
    p.app.dialogs.script("TFDefineTraCAN", FakeDialogRunner::drive([&](QDialog& d) {
                             shown = selected(d.findChild<QListWidget*>("LB_Modbus_Regs"));
                         }));
    QVERIFY(showActive(*screens.TFDefineRecCAN));
    buttonBy(*screens.TFDefineRecCAN, "Overview")->click();
    // The overview ran first, and the transmit screen ran after it, from the double click.
    QCOMPARE(p.app.dialogs.ran, (std::vector<QString>{"TFRegisterOverview", "TFDefineTraCAN"}));
    QCOMPARE(shown, QStringList{"200; Byte 3; Byte 4;"});
}

void RegisterOverviewWindowTest::unsavedEditsAreShownAndTheReportAsks() {
    Project p;
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    auto* frames = screen.findChild<QListWidget*>("LB_CAN_Frames");
    // Selects the first frame of the list, so that Create binds the new register to it.
    QTest::mouseClick(frames->viewport(), Qt::LeftButton, {},
                      frames->visualItemRect(frames->item(0)).center());
    auto* index = fieldByLabel<QLineEdit>(screen, "Index of Modbus Register");
    QTest::keyClicks(index, "105");
    // Creates a binding for register 105 that stays unsaved in the screen.
    buttonBy(screen, "Create")->click();

    const fs::path file = p.app.state.Project_Dir / "report.html";
    QStringList registers;
    p.app.dialogs.script("TFRegisterOverview", FakeDialogRunner::drive([&](QDialog& d) {
                             auto* table = d.findChild<QTableView*>("TV_Registers");
                             registers = column(*table->model(), 0);
                             // Each Report click takes the next answer from prompts.answers: No
                             // for the first click, Yes for the second.
                             buttonBy(d, "Report")->click(); // answered No
                             buttonBy(d, "Report")->click(); // answered Yes
                         }));
    p.app.prompts.answers = {Answer::No, Answer::Yes};
    // Only one save path is scripted, because the answer No ends that report before its save
    // dialog.
    p.app.prompts.saveFiles = {pathText(file)};
    buttonBy(screen, "Overview")->click();
    // The overview shows the unsaved binding 105, placed between 102 and 200, even though the
    // report below does not include it.
    QCOMPARE(registers, (QStringList{"100", "100", "100", "101", "102", "105", "200"}));
    const std::string question = "The register map has changes that are not saved; the report "
                                 "shows the saved documents. Make the report anyway?";
    QCOMPARE(p.app.prompts.questions(), (std::vector<std::string>{question, question}));
    // One save dialog for two clicks, which confirms that the answer No opens none.
    QCOMPARE(p.app.prompts.saveDialogs().size(), std::size_t(1));
    QCOMPARE(p.app.prompts.infos(),
             std::vector<std::string>{"The report was written to " + pathText(file)});
    // The report documents the project on disk.
    const std::vector<std::string> rows = htmlTableRows(readBytes(file));
    // The report's rows have no direction column, so this row of register 101 has 8 cells, not the
    // 10 of the table.
    QVERIFY(std::find(rows.begin(), rows.end(),
                      "101|0x0065|1|0x181|2.0A (11 bits)|motor|Byte 3|Byte 2") != rows.end());
    // No row starts with 105: the report was written from the saved documents only.
    for (const std::string& row : rows)
        QVERIFY2(!row.starts_with("105|"), row.c_str());
}

void RegisterOverviewWindowTest::reportButtonWritesTheChosenFile() {
    Project p("ethernet_2_0b");
    TFRegisterOverview w(p.app.ctx, nullptr);
    QVERIFY(showActive(w));
    // Paths placed in the project folder, as the answers of the save dialog.
    const fs::path pdf = p.app.state.Project_Dir / "P.pdf";
    const fs::path csv = p.app.state.Project_Dir / "P.csv";
    // One answer per click, in order: a PDF, a CSV, a cancelled dialog (nullopt) and a file whose
    // extension matches no report format.
    p.app.prompts.saveFiles = {pathText(pdf), pathText(csv), std::nullopt,
                               pathText(p.app.state.Project_Dir / "P.doc")};
    for (int i = 0; i < 4; ++i)
        buttonBy(w, "Report")->click();
    // The dialog first proposes the project name plus "_report.html" in the project folder,
    // together with three filters; the fake prompts record this as the path, "|", then the
    // filters.
    QCOMPARE(p.app.prompts.saveDialogs().front(),
             pathText(p.app.state.Project_Dir / "P_report.html") +
                 "|HTML document (*.html);;PDF document (*.pdf);;Register list for the PLC "
                 "(*.csv)");
    // "%PDF-" is the start that every PDF file has, so a real PDF was written.
    QCOMPARE(readBytes(pdf).substr(0, 5), std::string("%PDF-"));
    const std::string lines = readBytes(csv);
    // The written CSV has exactly 8 newline characters for the 7 bindings of this fixture.
    QCOMPARE(std::count(lines.begin(), lines.end(), '\n'), 8);
    // Each report written says where; cancelled: nothing; an extension of no format: the error
    // names the file, and nothing claims it was written.
    QCOMPARE(p.app.prompts.infos(),
             (std::vector<std::string>{"The report was written to " + pathText(pdf),
                                       "The report was written to " + pathText(csv)}));
    // Only the .doc answer gives an error, and that error names the file.
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{pathText(p.app.state.Project_Dir / "P.doc") +
                                      ": a report is written as .html, .pdf or .csv."});
    // None of the four reports closes the window.
    QVERIFY(w.isVisible());
}

// Adds the class to the list of registered tests for main(); the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
KW_GUI_TEST(RegisterOverviewWindowTest)
#include "register_overview_window_test.moc"
