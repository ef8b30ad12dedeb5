// The register map screens: a map made by clicking and typing, exported, imported and written on
// OK; the worked examples; the send-on-write controls by device kind; the keyboard; leaving with
// changes; captions and layout; and the main window's Define COB buttons.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFDefineTraCAN.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// Two general-parameter documents that differ only in the selected device kind. The transmit map
// shows its send-on-write label and list only while the with-Ethernet one is in the project; with
// the other one, or with no document at all, both stay hidden.
const std::string kWithEthernet =
    "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>";
const std::string kWithoutEthernet =
    "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device></Par_Gen>";

// Three receive frames of a device without Ethernet port, 8, 2 and 4 bytes long.
const std::string kReceiveFrames = R"x(<COBID><row CobID="0x181" Dimensin="8" Mnemonic="a"/>)x"
                                   R"x(<row CobID="0x182" Dimensin="2" Mnemonic="b"/>)x"
                                   R"x(<row CobID="$2A1" Dimensin="4" Mnemonic="c"/></COBID>)x";
// Two transmit frames: frame 1 is 29-bit with 8 bytes, frame 2 is 11-bit with 2 bytes. Unlike
// kReceiveFrames, each row names its CobType, and the frame list shows that type after a tab.
const std::string kTransmitFrames =
    R"x(<COBID><row CobID="0x201" CobType="2.0B (29 bits)" Dimensin="8" RTR="N"/>)x"
    R"x(<row CobID="0x301" CobType="2.0A (11 bits)" Dimensin="2" RTR="N"/></COBID>)x";

// rows() appends this version comment after the root element, so any document a screen writes on
// OK must end with it for the comparisons to match.
const char* kVersion = "<!--SW_VERSION = 2.002-->";
// The question asked when the screen is left while the bindings differ from the stored document.
const char* kLeave = "Do you want to exit without saving changes?";

using Project = OpenProject;

// Any name other than "TFDefineRecCAN" gives a transmit screen, so the data rows must spell the
// receive name exactly.
std::unique_ptr<RegisterMapScreen> makeScreen(const QString& name, AppContext& ctx) {
    if (name == "TFDefineRecCAN")
        return std::make_unique<TFDefineRecCAN>(ctx);
    return std::make_unique<TFDefineTraCAN>(ctx);
}

// The controls as a person finds them: the green fields by their labels.
struct Controls {
    QListWidget* frames;
    QListWidget* bindings;
    QLineEdit* index;
    QComboBox* high;
    QComboBox* low;
    QComboBox* send; // the transmit map's only
    // The frame list is found by object name and the other fields by their labels' text, so a
    // caption change breaks these lookups. send comes back null on the receive screen, which is
    // why green() and the palette check test it first.
    explicit Controls(const QWidget& s)
        : frames(s.findChild<QListWidget*>("LB_CAN_Frames")),
          bindings(fieldByLabel<QListWidget>(s, "List of Modbus Registers")),
          index(fieldByLabel<QLineEdit>(s, "Index of Modbus Register")),
          high(fieldByLabel<QComboBox>(s, "Select the Byte to Put in the High")),
          low(fieldByLabel<QComboBox>(s, "Select the Byte to Put in the Low")),
          send(fieldByLabel<QComboBox>(s, "Send CAN frame on Modbus Write")) {}
};

// Collects every row's text in row order; an empty list gives an empty QStringList.
QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Collects every entry of the combo box, not just the current one, so tests can check which "Byte
// n" entries a frame offers.
QStringList items(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

QStringList selected(const QListWidget* list) {
    QStringList out;
    for (const QListWidgetItem* item : list->selectedItems())
        out << item->text();
    return out;
}

// visualItemRect is in viewport coordinates, so the point fits the viewport that click() and
// mouseDClick send to. The row must exist and be in view.
QPoint centre(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

// The click goes to the viewport, as a real mouse click does, so the list's own handling selects
// the row and emits its click signals. Calling setCurrentRow would bypass those signals.
void click(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, row));
}

// A missing entry fails the check. QVERIFY2 returns only from this helper, so the calling test
// goes on and may fail again further down.
void pick(QComboBox* list, const QString& item) {
    const int at = list->findText(item);
    QVERIFY2(at >= 0, qPrintable(item));
    list->setCurrentIndex(at);
}

// Clearing first makes the typed text replace the old content. keyClicks sends real key events, so
// the field reacts as it would to typing; the keyboard test uses setText where it wants no key
// events.
void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// The key goes where a person's key goes: to the widget that has the focus.
void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

// The green fields as the screen shows them: index, high, low (and send on write).
QStringList green(const Controls& c) {
    // The index text and the current text of each byte list. A list with no current entry
    // contributes an empty string.
    QStringList out{c.index->text(), c.high->currentText(), c.low->currentText()};
    if (c.send)
        out << c.send->currentText();
    return out;
}

// For example, rows("TInfoCob", "") gives an empty TInfoCob element followed by kVersion. This is
// the exact text a screen writes when its map has no bindings.
std::string rows(const char* root, const std::string& rowsText) {
    return "<" + std::string(root) + ">" + rowsText + "</" + root + ">" + kVersion;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix,
// following the QtTest naming rule.
class RegisterMapScreensTest : public QObject {
    Q_OBJECT
private slots:
    void receiveMapMadeExportedImportedAndWritten();
    void transmitExampleSendsOnWrite();
    void sendOnWriteControlsFollowTheDeviceAtEachShowing();
    void byteBeyondTheFramesDimensionShowsNoSelection();
    void keyboard();
    void buttonsWaitForTheSelectionTheyActOn();
    void leavingWithChangesAsksFirst_data();
    void leavingWithChangesAsksFirst();
    void captionsGreenFieldsAndLanguage_data();
    void captionsGreenFieldsAndLanguage();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void defineCobButtonsOpenTheirMap_data();
    void defineCobButtonsOpenTheirMap();
};

void RegisterMapScreensTest::receiveMapMadeExportedImportedAndWritten() {
    Project p;
    // Frame 3 ("$2A1") is 4 bytes long and frame 2 is 2 bytes long, which sets the byte lists
    // offered below.
    p.write(p.app.state.File_RCobDef, kReceiveFrames);
    // One stored binding: register 7 on frame 2 with PosComp 16. PosComp is high*16+low, so 16 =
    // 1*16+0 gives high Byte 1 and low None, shown later as "7; Byte 1; None;".
    p.write(p.app.state.File_RInfoCob,
            R"x(<RInfoCob><row Index="7" NrPdo="2" PosComp="16"/></RInfoCob>)x");
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    QVERIFY(c.frames && c.bindings && c.index && c.high && c.low);
    QVERIFY(!c.send);

    // Nothing is selected yet; the frames show as Cob-ID and type of the port's format.
    QCOMPARE(lines(c.frames), (QStringList{"0x181\t2.0A (11 bits)", "0x182\t2.0A (11 bits)",
                                           "$2A1\t2.0A (11 bits)"}));
    QVERIFY(selected(c.frames).isEmpty());
    QVERIFY(lines(c.bindings).isEmpty());
    // Until a frame is picked there is no byte count, so each byte list holds only "None".
    QCOMPARE(items(c.high), QStringList{"None"});
    QCOMPARE(QApplication::focusWidget(), c.frames);

    // Register 100 on frame 3 with bytes 2 and 1; the byte lists go up to the frame's 4 bytes.
    click(c.frames, 2);
    // Frame 3 has Dimensin 4, so the lists offer None and Byte 1 to Byte 4. Frame 2, picked later,
    // offers only up to Byte 2.
    QCOMPARE(items(c.high), (QStringList{"None", "Byte 1", "Byte 2", "Byte 3", "Byte 4"}));
    QCOMPARE(items(c.low), items(c.high));
    // Picking a frame empties the index and resets both byte lists to None.
    QCOMPARE(green(c), (QStringList{"", "None", "None"}));
    typeInto(c.index, "100");
    pick(c.high, "Byte 2");
    pick(c.low, "Byte 1");
    buttonBy(screen, "Create")->click();
    // A binding line reads "index; high; low;" with the index as typed.
    QCOMPARE(lines(c.bindings), QStringList{"100; Byte 2; Byte 1;"});
    // The green fields keep their content for the next binding.
    QCOMPARE(green(c), (QStringList{"100", "Byte 2", "Byte 1"}));
    // A hex index is accepted and kept in the form it was typed, as the next binding line shows.
    typeInto(c.index, "0x65");
    buttonBy(screen, "Create")->click();

    // 101 is 0x65; 65536 is out of range. Neither adds a line.
    typeInto(c.index, "101");
    buttonBy(screen, "Create")->click();
    typeInto(c.index, "65536");
    buttonBy(screen, "Create")->click();
    // The errors come in the order of the clicks: the duplicate check first, then the range check.
    QCOMPARE(
        p.app.prompts.errors(),
        (std::vector<std::string>{"Error!! Index of Modbus Register is already used",
                                  "Error!! Index of Modbus Register must be between 0 and 65535"}));
    QCOMPARE(lines(c.bindings), (QStringList{"100; Byte 2; Byte 1;", "0x65; Byte 2; Byte 1;"}));

    // A click on a binding shows it in the green fields; Modify takes them back.
    click(c.bindings, 1);
    QCOMPARE(green(c), (QStringList{"0x65", "Byte 2", "Byte 1"}));
    pick(c.low, "None");
    buttonBy(screen, "Modify")->click();
    // Modify rewrites the selected line from the green fields, here setting the low byte to None,
    // and then clears the binding selection.
    QCOMPARE(lines(c.bindings), (QStringList{"100; Byte 2; Byte 1;", "0x65; Byte 2; None;"}));
    QVERIFY(selected(c.bindings).isEmpty());

    // Copy on frame 3, Paste on frame 2: only the green fields take the copy.
    click(c.bindings, 0);
    // At this point binding 0 of frame 3 is "100; Byte 2; Byte 1;", so that is what the copy
    // holds.
    buttonBy(screen, "Copy")->click();
    click(c.frames, 1);
    // Switching to frame 2 shows only that frame's own binding, the stored register 7.
    QCOMPARE(lines(c.bindings), QStringList{"7; Byte 1; None;"});
    QCOMPARE(items(c.high), (QStringList{"None", "Byte 1", "Byte 2"}));
    buttonBy(screen, "Paste")->click();
    QCOMPARE(green(c), (QStringList{"100", "Byte 2", "Byte 1"}));
    // Paste fills only the green fields; a new binding still needs Create.
    QCOMPARE(lines(c.bindings), QStringList{"7; Byte 1; None;"});
    typeInto(c.index, "102");
    buttonBy(screen, "Create")->click();
    QCOMPARE(lines(c.bindings), (QStringList{"7; Byte 1; None;", "102; Byte 2; Byte 1;"}));

    // Export writes the project folder's CSV file, frame after frame, and says where it went.
    p.app.prompts.clear();
    buttonBy(screen, "Export")->click();
    QCOMPARE(p.app.prompts.infos(),
             std::vector<std::string>{"The register map was exported to " +
                                      pathText(p.app.state.Project_Dir / "RInfoCob.csv")});
    QCOMPARE(p.app.prompts.shown.size(), std::size_t(1));
    p.app.prompts.clear();
    // Rows are grouped by 1-based frame number, frame 2 before frame 3, and the bytes are numbers
    // with 0 for None. For example, "0x65;3;2;0;" is register 0x65 on frame 3 with high Byte 2 and
    // low None. The index is written as typed.
    const std::string exported = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                                 "7;2;1;0;\r\n102;2;2;1;\r\n100;3;2;1;\r\n0x65;3;2;0;\r\n";
    QCOMPARE(p.read(p.app.state.Project_Dir / "RInfoCob.csv"), exported);

    // Delete removes the selected binding without asking.
    click(c.bindings, 0);
    buttonBy(screen, "Delete")->click();
    QVERIFY(p.app.prompts.shown.empty());
    QCOMPARE(lines(c.bindings), QStringList{"102; Byte 2; Byte 1;"});

    // Import replaces every binding by the file's lines and says which it left out.
    const fs::path in = p.app.state.Project_Dir / "in.csv";
    // The appended sixth line (header plus four rows come before it) names frame 4, but there are
    // only 3 frames.
    p.write(in, exported + "9;4;1;1;\r\n");
    // The Yes answers the replace-everything question; the queued path is what the open dialog
    // returns.
    p.app.prompts.answers = {Answer::Yes};
    p.app.prompts.files = {pathText(in)};
    buttonBy(screen, "Import")->click();
    QCOMPARE(p.app.prompts.questions(),
             std::vector<std::string>{"The import Function cancel all Modbus registers created. "
                                      "Are you sure to import the file?"});
    // The open dialog starts in the project folder with a CSV filter; the two are recorded as one
    // string joined by "|".
    QCOMPARE(p.app.prompts.openDialogs(),
             std::vector<std::string>{pathText(p.app.state.Project_Dir) + "/|CSV File (*.csv)"});
    // Only the bad line is reported, with its line number in the file; the other lines are
    // imported.
    QCOMPARE(p.app.prompts.errors(),
             std::vector<std::string>{"Lines not imported from " + pathText(in) +
                                      ":\nLine 6: the frame number is not between 1 and 3"});
    // Import also clears the frame selection and the green fields, and the byte lists fall back to
    // "None".
    QVERIFY(selected(c.frames).isEmpty());
    QVERIFY(lines(c.bindings).isEmpty());
    QCOMPARE(green(c), (QStringList{"", "None", "None"}));
    QCOMPARE(items(c.high), QStringList{"None"});
    click(c.frames, 2);
    // The index comes back in decimal.
    QCOMPARE(lines(c.bindings), (QStringList{"100; Byte 2; Byte 1;", "101; Byte 2; None;"}));

    // OK writes the map grouped by frame: register 100 on frame 3 is PosComp 33.
    buttonBy(screen, "OK")->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    // NrPdo is the frame number and PosComp is high*16+low. Register 100 with Byte 2 and Byte 1 is
    // 2*16+1 = 33; register 101 with Byte 2 and None is 32.
    QCOMPARE(p.read(p.app.state.File_RInfoCob),
             rows("RInfoCob", R"x(<row Index="7" NrPdo="2" PosComp="16"/>)x"
                              R"x(<row Index="102" NrPdo="2" PosComp="33"/>)x"
                              R"x(<row Index="100" NrPdo="3" PosComp="33"/>)x"
                              R"x(<row Index="101" NrPdo="3" PosComp="32"/>)x"));

    // The copy outlives the showing; the next showing starts from the documents.
    QVERIFY(showActive(screen));
    // Selections and bindings are read again from the documents each time the screen is shown, but
    // the copied binding survives.
    QVERIFY(selected(c.frames).isEmpty());
    QVERIFY(lines(c.bindings).isEmpty());
    click(c.frames, 0);
    buttonBy(screen, "Paste")->click();
    QCOMPARE(green(c), (QStringList{"100", "Byte 2", "Byte 1"}));
}

void RegisterMapScreensTest::transmitExampleSendsOnWrite() {
    Project p;
    p.write(p.app.state.File_ParGen, kWithEthernet);
    p.write(p.app.state.File_TCobDef, kTransmitFrames);
    TFDefineTraCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    // Written just before showing, the with-Ethernet general document makes the send-on-write list
    // visible.
    QVERIFY(c.send && c.send->isVisible());
    QCOMPARE(lines(c.frames), (QStringList{"0x201\t2.0B (29 bits)", "0x301\t2.0A (11 bits)"}));

    // Register 200 on transmit frame 1, bytes 1 and 2, sending the frame on a write.
    click(c.frames, 0);
    QCOMPARE(items(c.send), (QStringList{"False", "True"}));
    // A newly picked frame starts with the flag at "False".
    QCOMPARE(c.send->currentText(), QString("False"));
    typeInto(c.index, "200");
    pick(c.high, "Byte 1");
    pick(c.low, "Byte 2");
    pick(c.send, "True");
    buttonBy(screen, "Create")->click();
    QCOMPARE(lines(c.bindings), QStringList{"200; Byte 1; Byte 2;"});
    typeInto(c.index, "201");
    pick(c.send, "False");
    buttonBy(screen, "Create")->click();

    // A click on a binding shows its own flag; a click on a frame puts back "False".
    click(c.bindings, 0);
    QCOMPARE(green(c), (QStringList{"200", "Byte 1", "Byte 2", "True"}));
    click(c.frames, 1);
    QCOMPARE(c.send->currentText(), QString("False"));

    buttonBy(screen, "Export")->click();
    // The transmit export adds a Send CAN column with 1 for True and 0 for False. The byte columns
    // are numbers, so "200;1;1;2;1;" means frame 1, Byte 1, Byte 2, send on write.
    QCOMPARE(p.read(p.app.state.Project_Dir / "TInfoCob.csv"),
             std::string("Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;\r\n"
                         "200;1;1;2;1;\r\n201;1;1;2;0;\r\n"));
    QCOMPARE(p.app.prompts.infos(),
             std::vector<std::string>{"The register map was exported to " +
                                      pathText(p.app.state.Project_Dir / "TInfoCob.csv")});
    QCOMPARE(p.app.prompts.shown.size(), std::size_t(1));
    p.app.prompts.clear();
    buttonBy(screen, "OK")->click();
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    // PosComp 18 is 1*16+2, for high Byte 1 and low Byte 2; Send_on_Write holds the flag as 1 or
    // 0.
    QCOMPARE(p.read(p.app.state.File_TInfoCob),
             rows("TInfoCob", R"x(<row Index="200" NrPdo="1" PosComp="18" Send_on_Write="1"/>)x"
                              R"x(<row Index="201" NrPdo="1" PosComp="18" Send_on_Write="0"/>)x"));
    // OK with nothing to confirm shows no prompt.
    QVERIFY(p.app.prompts.shown.empty());
}

void RegisterMapScreensTest::sendOnWriteControlsFollowTheDeviceAtEachShowing() {
    Project p;
    p.write(p.app.state.File_TCobDef, kTransmitFrames);
    // The stored binding has PosComp 0, so both bytes are None, and its flag is 1.
    p.write(p.app.state.File_TInfoCob,
            R"x(<TInfoCob><row Index="5" NrPdo="1" PosComp="0" Send_on_Write="1"/></TInfoCob>)x");
    TFDefineTraCAN screen(p.app.ctx);
    auto* label = screen.findChild<QLabel*>("L_Send_on_Write");
    auto* list = screen.findChild<QComboBox*>("CB_SendCAN_OnModWrite");
    QVERIFY(label && list);
    const struct {
        const char* parGen; // empty: no document
        bool shown;
    } showings[] = {{"", false}, {kWithEthernet.c_str(), true}, {kWithoutEthernet.c_str(), false}};
    for (const auto& s : showings) {
        // An empty parGen leaves the file unwritten, so the first showing runs with no general
        // document. Later rows overwrite it, and since the same screen object is shown each time,
        // the visibility must be worked out again at every showing.
        if (*s.parGen)
            p.write(p.app.state.File_ParGen, s.parGen);
        QVERIFY(showActive(screen));
        QCOMPARE(label->isVisible(), s.shown);
        QCOMPARE(list->isVisible(), s.shown);
        // The screen is hidden so the next showActive is a fresh showing that reads the new
        // document.
        screen.hide();
    }

    // Hidden, the list still keeps a binding's flag through Modify.
    QVERIFY(showActive(screen));
    const Controls c(screen);
    click(c.frames, 0);
    click(c.bindings, 0);
    pick(c.high, "Byte 3");
    buttonBy(screen, "Modify")->click();
    buttonBy(screen, "OK")->click();
    // Byte 3 with None gives PosComp 3*16+0 = 48, and the hidden list still keeps the binding's
    // flag at 1.
    QCOMPARE(p.read(p.app.state.File_TInfoCob),
             rows("TInfoCob", R"x(<row Index="5" NrPdo="1" PosComp="48" Send_on_Write="1"/>)x"));

    // The receive map has no such controls.
    TFDefineRecCAN receive(p.app.ctx);
    QVERIFY(!receive.findChild<QLabel*>("L_Send_on_Write"));
    QVERIFY(!receive.findChild<QComboBox*>("CB_SendCAN_OnModWrite"));
}

void RegisterMapScreensTest::byteBeyondTheFramesDimensionShowsNoSelection() {
    Project p;
    p.write(p.app.state.File_RCobDef, kReceiveFrames);
    // Frame 2 has 2 bytes; the binding names byte 5 for the high byte.
    p.write(p.app.state.File_RInfoCob,
            R"x(<RInfoCob><row Index="7" NrPdo="2" PosComp="82"/></RInfoCob>)x");
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    click(c.frames, 1);
    QCOMPARE(lines(c.bindings), QStringList{"7; Byte 5; Byte 2;"});
    click(c.bindings, 0);
    // "Byte 5" is not offered for a 2-byte frame, so the high list shows no current entry (index
    // -1) rather than a wrong byte.
    QCOMPARE(c.high->currentIndex(), -1);
    QCOMPARE(c.low->currentText(), QString("Byte 2"));
    buttonBy(screen, "Modify")->click();
    // With no high entry selected, Modify writes None for the high byte.
    QCOMPARE(lines(c.bindings), QStringList{"7; None; Byte 2;"});
}

void RegisterMapScreensTest::keyboard() {
    Project p;
    p.write(p.app.state.File_RCobDef, kReceiveFrames);
    // PosComp 1, 2 and 3 have a high part of 0, so the three bindings on frame 1 read None with
    // Byte 1, Byte 2 and Byte 3.
    p.write(p.app.state.File_RInfoCob,
            R"x(<RInfoCob><row Index="1" NrPdo="1" PosComp="1"/><row Index="2" NrPdo="1" )x"
            R"x(PosComp="2"/><row Index="3" NrPdo="1" PosComp="3"/></RInfoCob>)x");
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    tables::RegisterMap& map = screen.map();

    // The screen opens on the frame list; Enter selects the line under the cursor.
    QCOMPARE(QApplication::focusWidget(), c.frames);
    // -1 means no frame is selected, even though the frame list has focus and a current row.
    QCOMPARE(map.selectedFrame(), -1);
    press(Qt::Key_Return);
    // Enter must not trigger a default dialog button, which would close the screen.
    QVERIFY(screen.isVisible());
    QCOMPARE(map.selectedFrame(), 0);
    QCOMPARE(selected(c.frames), QStringList{"0x181\t2.0A (11 bits)"});
    press(Qt::Key_Down);
    QCOMPARE(map.selectedFrame(), 1);
    // Up returns to frame 1, whose three bindings are then listed.
    press(Qt::Key_Up);
    QCOMPARE(lines(c.bindings).size(), 3);

    // Tab reaches the binding list without selecting a binding; Enter selects one.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c.bindings);
    QCOMPARE(map.selectedBinding(), -1);
    press(Qt::Key_Return);
    QVERIFY(screen.isVisible());
    QCOMPARE(map.selectedBinding(), 0);
    QCOMPARE(green(c), (QStringList{"1", "None", "Byte 1"}));
    press(Qt::Key_Down);
    // Down moves the binding selection, and the green fields follow it.
    QCOMPARE(green(c), (QStringList{"2", "None", "Byte 2"}));

    // A double click selects as a click does, and so does Enter on the selected line: the green
    // fields show the binding again.
    c.index->setText("99");
    QTest::mouseDClick(c.bindings->viewport(), Qt::LeftButton, {}, centre(c.bindings, 2));
    QCOMPARE(map.selectedBinding(), 2);
    QCOMPARE(green(c), (QStringList{"3", "None", "Byte 3"}));
    c.index->setText("99");
    c.bindings->setFocus();
    press(Qt::Key_Return);
    // Enter on an already selected line shows that binding in the green fields again.
    QCOMPARE(c.index->text(), QString("3"));

    // Delete on the binding list deletes the selected binding, without asking.
    press(Qt::Key_Delete);
    QCOMPARE(lines(c.bindings), (QStringList{"1; None; Byte 1;", "2; None; Byte 2;"}));
    // With none selected it does nothing.
    press(Qt::Key_Delete);
    QCOMPARE(lines(c.bindings).size(), 2);

    // Enter in the index field neither closes the screen nor creates a binding.
    c.index->setFocus();
    typeInto(c.index, "50");
    press(Qt::Key_Return);
    QVERIFY(screen.isVisible());
    QCOMPARE(lines(c.bindings).size(), 2);
    QVERIFY(p.app.prompts.shown.empty());
    // No prompt and no CSV file means Enter triggered no button in the index field, not even
    // Export.
    QVERIFY(!fs::exists(p.app.state.Project_Dir / "RInfoCob.csv"));
}

// A button that would do nothing is greyed: Create until a frame is picked, Modify, Delete and
// Copy until a binding is. Paste, Export, Import, OK and Cancel always act.
void RegisterMapScreensTest::buttonsWaitForTheSelectionTheyActOn() {
    Project p;
    p.write(p.app.state.File_RCobDef, kReceiveFrames);
    p.write(p.app.state.File_RInfoCob,
            R"x(<RInfoCob><row Index="7" NrPdo="1" PosComp="16"/></RInfoCob>)x");
    TFDefineRecCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    // The captions are checked in a fixed order, so each expected list must keep that same order.
    const auto offered = [&screen] {
        QStringList out;
        for (const char* caption :
             {"Create", "Modify", "Delete", "Copy", "Paste", "Export", "Import", "OK", "Cancel"})
            if (buttonBy(screen, caption)->isEnabled())
                out << caption;
        return out;
    };
    const QStringList always = {"Paste", "Export", "Import", "OK", "Cancel"};
    QCOMPARE(offered(), always);
    click(c.frames, 0);
    QCOMPARE(offered(), QStringList{"Create"} + always);
    click(c.bindings, 0);
    QCOMPARE(offered(), (QStringList{"Create", "Modify", "Delete", "Copy"} + always));
    // Deleting the binding clears the binding selection, which disables Modify, Delete and Copy
    // again.
    buttonBy(screen, "Delete")->click();
    QCOMPARE(offered(), QStringList{"Create"} + always);
    typeInto(c.index, "8");
    buttonBy(screen, "Create")->click();
    // The green fields still hold the deleted binding's bytes, Byte 1 and None, so only the index
    // changes in the new line.
    QCOMPARE(lines(c.bindings), QStringList{"8; Byte 1; None;"});
    // Create does not select the binding it adds.
    QCOMPARE(offered(), QStringList{"Create"} + always);
    // Each showing starts without a selection.
    screen.hide();
    QVERIFY(showActive(screen));
    QCOMPARE(offered(), always);
    // Neither Delete nor Create asked anything.
    QVERIFY(p.app.prompts.shown.empty());
}

void RegisterMapScreensTest::leavingWithChangesAsksFirst_data() {
    QTest::addColumn<QString>("edit");  // "", "created", "created and deleted"
    QTest::addColumn<QString>("leave"); // "escape", "close", "cancel"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stays");
    // The Answer values are stored as int in the data table and turned back with Answer(answer) in
    // the test.
    const int yes = int(Answer::Yes), no = int(Answer::No);
    QTest::newRow("escape, unchanged") << ""
                                       << "escape" << no << false << false;
    QTest::newRow("escape, created, stay") << "created"
                                           << "escape" << no << true << true;
    QTest::newRow("escape, created, leave") << "created"
                                            << "escape" << yes << true << false;
    QTest::newRow("close control, created, stay") << "created"
                                                  << "close" << no << true << true;
    QTest::newRow("close control, unchanged") << ""
                                              << "close" << no << false << false;
    // A change undone by hand is none.
    QTest::newRow("escape, created and deleted") << "created and deleted"
                                                 << "escape" << no << false << false;
    // Cancel leaves without asking, even after a change, and the dialog ends rejected.
    QTest::newRow("cancel button, created") << "created"
                                            << "cancel" << no << false << false;
}

void RegisterMapScreensTest::leavingWithChangesAsksFirst() {
    QFETCH(QString, edit);
    QFETCH(QString, leave);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stays);
    Project p;
    p.write(p.app.state.File_ParGen, kWithEthernet);
    p.write(p.app.state.File_TCobDef, kTransmitFrames);
    // An empty stored map. Comparing the file with it at the end shows that no way of leaving
    // writes the document.
    const std::string document = rows("TInfoCob", "");
    p.write(p.app.state.File_TInfoCob, document);
    TFDefineTraCAN screen(p.app.ctx);
    QVERIFY(showActive(screen));
    const Controls c(screen);
    // Picking the frame alone is no change, so with edit "" nothing differs from the document.
    click(c.frames, 0);
    if (edit.startsWith("created")) {
        typeInto(c.index, "10");
        buttonBy(screen, "Create")->click();
    }
    if (edit == "created and deleted") {
        click(c.bindings, 0);
        buttonBy(screen, "Delete")->click();
    }
    // Focus is moved off the index field so the Escape key goes to the frame list and reaches the
    // dialog.
    c.frames->setFocus();

    // Only one answer is queued, so a second question would find none.
    p.app.prompts.answers = {Answer(answer)};
    if (leave == "escape")
        press(Qt::Key_Escape);
    else if (leave == "close")
        screen.close();
    else
        buttonBy(screen, "Cancel")->click();

    if (asked) {
        QCOMPARE(p.app.prompts.questions(), std::vector<std::string>{kLeave});
    } else {
        QVERIFY(p.app.prompts.shown.empty());
    }
    QCOMPARE(screen.isVisible(), stays);
    if (stays)
        QCOMPARE(lines(c.bindings), QStringList{"10; None; None;"});
    else
        QCOMPARE(screen.result(), int(QDialog::Rejected));
    QCOMPARE(p.read(p.app.state.File_TInfoCob), document);
}

void RegisterMapScreensTest::captionsGreenFieldsAndLanguage_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("captions"); // title, description, frame list heading
    QTest::addColumn<QString>("language");     // a language file changing "None", "Byte ", "Create"
    QTest::newRow("receive") << "TFDefineRecCAN"
                             << QStringList{"Define Receive CAN Frames",
                                            "Define Modbus Registers for Receive CAN Frames",
                                            "List of Receive CAN Frames"}
                             << "STR180 = Aucun\nSTR181 = ¶Octet ¶\nSTR171 = Créer\n";
    QTest::newRow("transmit") << "TFDefineTraCAN"
                              << QStringList{"Define Transmit CAN Frames",
                                             "Define Modbus Registers for Transmit CAN Frames",
                                             "List of Transmit CAN Frames"}
                              << "STR243 = Aucun\nSTR244 = ¶Octet ¶\nSTR234 = Créer\n";
}

void RegisterMapScreensTest::captionsGreenFieldsAndLanguage() {
    QFETCH(QString, screen);
    QFETCH(QStringList, captions);
    QFETCH(QString, language);
    Project p;
    p.write(p.app.state.File_RCobDef, kReceiveFrames);
    p.write(p.app.state.File_TCobDef, kTransmitFrames);
    // The same binding row goes into both maps: register 100 on frame 1 with PosComp 32, meaning
    // Byte 2 and None.
    const std::string binding = R"x(<row Index="100" NrPdo="1" PosComp="32" Send_on_Write="0"/>)x";
    p.write(p.app.state.File_RInfoCob, "<RInfoCob>" + binding + "</RInfoCob>");
    p.write(p.app.state.File_TInfoCob, "<TInfoCob>" + binding + "</TInfoCob>");
    const std::unique_ptr<RegisterMapScreen> s = makeScreen(screen, p.app.ctx);
    QVERIFY(showActive(*s));
    QCOMPARE(s->objectName(), screen);
    QCOMPARE(s->windowTitle(), captions[0]);
    QCOMPARE(s->findChild<QLabel*>("L_SW_Desc")->text(), captions[1]);
    QCOMPARE(s->findChild<QLabel*>("L_SW_Code")->text(), QString(kSwCode));
    // The frame list is the widget its caption labels, as Controls assumes.
    QCOMPARE(fieldByLabel<QListWidget>(*s, captions[2]),
             s->findChild<QListWidget*>("LB_CAN_Frames"));
    QCOMPARE(s->findChild<QLabel*>("L_CAN_Frame_Desc2")->text(), QString("Cob-ID          Type"));
    QCOMPARE(s->findChild<QLabel*>("L_Mod_Reg_Desc2")->text(),
             QString("Relative to the PGN Selected"));
    QCOMPARE(s->findChild<QLabel*>("L_Mod_Ind_Desc1")->text(),
             QString("Create/Modify a Modbus Register"));
    for (const char* name : {"L_High_Part_Desc2", "L_Low_Part_Desc2"})
        QCOMPARE(s->findChild<QLabel*>(name)->text(), QString("Part of the Modbus Register"));
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Btn_Create", "Create"}, {"Btn_Modify", "Modify"}, {"Btn_Delete", "Delete"},
                   {"Btn_Copy", "Copy"},     {"Btn_Paste", "Paste"},   {"Btn_Export", "Export"},
                   {"Btn_Import", "Import"}, {"Btn_OK", "OK"},         {"Btn_Cancel", "Cancel"},
                   {"Btn_Overview", "Overview"}};
    // Each caption leads to the button of the matching object name, so the caption and name tables
    // stay in step.
    for (const auto& b : buttons)
        QCOMPARE(buttonBy(*s, b.caption), s->findChild<QAbstractButton*>(b.name));

    // The green fields, and only they, are light green.
    const Controls c(*s);
    const QColor lightGreen(0xCC, 0xFF, 0xCC);
    std::vector<QWidget*> greenFields = {c.index, c.high, c.low};
    // The send list is checked only where it exists, on the transmit map.
    if (c.send)
        greenFields.push_back(c.send);
    for (QWidget* w : greenFields)
        QCOMPARE(w->palette().color(QPalette::Base), lightGreen);
    QVERIFY(c.frames->palette().color(QPalette::Base) != lightGreen);

    // A language change re-texts the captions, the list entries and the binding lines.
    click(c.frames, 0);
    // A binding is selected so the green fields hold values whose text depends on the language.
    click(c.bindings, 0);
    p.app.state.strings.applyLanguageText(ss(language));
    // Applying the new strings does not re-text the screen by itself; Set_Lang does that.
    s->Set_Lang();
    QVERIFY(buttonBy(*s, "Créer"));
    // Byte entries are the "Byte " text followed by the number, so the changed text gives "Octet
    // 2".
    QCOMPARE(lines(c.bindings), QStringList{"100; Octet 2; Aucun;"});
    QCOMPARE(items(c.high).mid(0, 3), (QStringList{"Aucun", "Octet 1", "Octet 2"}));
    // Only the first three fields are compared, leaving out the send flag's text.
    QCOMPARE(green(c).mid(0, 3), (QStringList{"100", "Octet 2", "Aucun"}));
}

void RegisterMapScreensTest::textsFitTheirControls_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("longTexts");
    QTest::newRow("receive, English") << "TFDefineRecCAN" << false;
    QTest::newRow("transmit, English") << "TFDefineTraCAN" << false;
    QTest::newRow("receive, long texts") << "TFDefineRecCAN" << true;
    QTest::newRow("transmit, long texts") << "TFDefineTraCAN" << true;
}

// Every caption is shown whole at the screen's first size, and a longer translation makes the
// screen grow rather than cut a caption short.
void RegisterMapScreensTest::textsFitTheirControls() {
    QFETCH(QString, screen);
    QFETCH(bool, longTexts);
    Project p;
    p.write(p.app.state.File_ParGen, kWithEthernet);
    if (longTexts) {
        std::string language;
        // Every listed text id gets its text repeated in brackets, which roughly doubles its
        // length. The last entry is the Overview button's text.
        for (int i : {159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
                      174, 175, 176, 177, 245, 246, 219, 220, 221, 222, 223, 224, 225, 226, 227,
                      228, 229, 230, 231, 234, 235, 236, 237, 238, 239, 240, 248, 249,
                      txt::overview::kOverviewButton})
            language += "STR" + std::to_string(i) + " = ¶" + p.app.state.str(i) + " (" +
                        p.app.state.str(i) + ")¶\n";
        p.app.state.strings.applyLanguageText(language);
    }
    const std::unique_ptr<RegisterMapScreen> s = makeScreen(screen, p.app.ctx);
    QVERIFY(showActive(*s));
    if (!longTexts)
        QCOMPARE(s->size(), QSize(629, 496));
    // Hidden controls are skipped, since a hidden widget's size says nothing about what is shown.
    for (const QPushButton* b : s->findChildren<QPushButton*>())
        if (b->isVisible())
            QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                     qPrintable(b->text()));
    for (const QLabel* l : s->findChildren<QLabel*>()) {
        if (!l->isVisible())
            continue;
        // A word-wrapped label can grow downwards, so its height is checked for its width; any
        // other label must be as wide as its size hint.
        if (l->wordWrap())
            QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->text()));
        else
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    }
}

void RegisterMapScreensTest::defineCobButtonsOpenTheirMap_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("frame");
    QTest::newRow("step 3") << "Btn_Rec_Define_COB"
                            << "TFDefineRecCAN"
                            << "0x181\t2.0A (11 bits)";
    QTest::newRow("step 4") << "Btn_Tra_Define_COB"
                            << "TFDefineTraCAN"
                            << "0x201\t2.0B (29 bits)";
}

void RegisterMapScreensTest::defineCobButtonsOpenTheirMap() {
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(QString, frame);
    FakeApp app;
    // The project folder and its "bin" subfolder are created before startUp runs against the
    // program folder.
    fs::create_directories(app.programDir() / "PROJECTS" / "Plant1" / "bin");
    startUp(app.state, app.programDir());
    app.state.Project_Dir = app.state.Projects_Dir / "Plant1";
    // Project_Dir is chosen before setFiles, and the map documents below are then saved through
    // the File_ members.
    app.state.setFiles();
    QVERIFY(saveFileAtomic(app.state.File_ParGen, kWithEthernet).ok());
    // A single receive frame that names its CobType, so the frame list shows "0x181\t2.0A (11
    // bits)".
    QVERIFY(saveFileAtomic(app.state.File_RCobDef,
                           R"x(<COBID><row CobID="0x181" CobType="2.0A (11 bits)" )x"
                           R"x(Dimensin="8"/></COBID>)x")
                .ok());
    QVERIFY(saveFileAtomic(app.state.File_TCobDef, kTransmitFrames).ok());

    TFWendrixoFirmWare window(app.ctx);
    // The map screens come from createScreens, the same way the main window gets them outside the
    // tests.
    window.setScreens(createScreens(app.ctx, &window));
    // The main window's language change reaches both maps.
    app.state.strings.applyLanguageText("STR171 = Créer\nSTR234 = Créer\n");
    window.Change_Language();
    QStringList shownFrames;
    // The script runs when the named dialog is executed. It records the first frame line, then
    // creates register 100 on frame 1 and presses OK.
    app.dialogs.script(screen, FakeDialogRunner::drive([&](QDialog& d) {
                           const Controls c(d);
                           shownFrames = QStringList{c.frames->item(0)->text()};
                           click(c.frames, 0);
                           typeInto(c.index, "100");
                           buttonBy(d, "Créer")->click();
                           buttonBy(d, "OK")->click();
                       }));
    window.findChild<QAbstractButton*>(button)->click();
    // The button must open exactly one dialog, the map named in the row.
    QCOMPARE(app.dialogs.ran, std::vector<QString>{screen});
    QCOMPARE(shownFrames, QStringList{frame});
    QVERIFY(app.prompts.shown.empty());
    const bool receive = screen == "TFDefineRecCAN";
    // Only the map whose OK ran writes its document; the other map's file must not exist.
    QCOMPARE(fs::exists(app.state.File_RInfoCob), receive);
    QCOMPARE(fs::exists(app.state.File_TInfoCob), !receive);
}

// The moc include after it is needed because the Q_OBJECT class is declared in this .cpp file.
KW_GUI_TEST(RegisterMapScreensTest)
#include "register_map_screens_test.moc"
