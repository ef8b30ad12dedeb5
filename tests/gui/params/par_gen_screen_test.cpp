// The communication parameters screen driven through its controls on the offscreen platform.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/params/par_gen.h"
#include "core/project/project_store.h"
#include "gui/params/TFParGen2.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/widgets/collapsible_panel_group.h"
#include "gui/widgets/screen_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

namespace kw::gui {
namespace {

// Yields an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. Tests that must tell the two apart check QFile::exists as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes the file hold exactly data. A failed open is recorded by QVERIFY, but QVERIFY
// returns only from this helper, so the calling test goes on and its later comparisons fail too.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A control as a person tells it: a panel header by its caption, anything else by its name.
QString controlName(const QWidget* w) {
    // A null widget gives "(none)" rather than a crash, so a focus that went nowhere shows up
    // plainly in a QCOMPARE of names.
    if (!w)
        return "(none)";
    // Panel headers are tool buttons carrying a caption, so focus on the CAN panel's header reads
    // "2. CAN". A tool button with empty text falls through to its object name.
    if (const auto* header = qobject_cast<const QToolButton*>(w);
        header && !header->text().isEmpty())
        return header->text();
    return w->objectName();
}

// Sends the key to whichever widget holds focus at that moment, as a keyboard would, so a sequence
// of presses follows focus wherever the screen moves it.
void pressOnFocus(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

// Each test function and each data row gets a fresh FakeApp and a fresh screen from init(), torn
// down again in cleanup(). The screen is built but not shown until a test calls showScreen(), so
// tests can write the parameter file first and the screen loads it on showing.
class TFParGen2Test : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeApp> m_app;
    // Built from m_app's context, so cleanup() resets it before m_app.
    std::unique_ptr<TFParGen2> m_screen;

    AppState& state() const { return m_app->state; }
    std::vector<std::string> errors() const { return m_app->prompts.errors(); }
    // The parameter document path that setFiles() derives from Project_Dir in init(). A new
    // project has no file there until OK writes one.
    QString file() const { return qs(state().File_ParGen); }
    // Looks the control up by object name anywhere under the screen. A missing name stops the
    // whole run through qFatal instead of failing a single check, so a renamed control cannot pass
    // unnoticed.
    template <class W> W* get(const char* name) const {
        W* w = m_screen->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Making the screen the active window lets focus and key clicks reach its controls on the
    // offscreen platform. Waiting for exposure ensures layout and visibility are settled before
    // the test reads them.
    void showScreen() {
        m_screen->show();
        QApplication::setActiveWindow(m_screen.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }
    // Reads the saved file back through the same loader the screen uses, so tests can compare
    // values by element rather than by exact bytes.
    params::ParGen written() const { return params::loadParGen(state().File_ParGen).values; }

private slots:
    // English texts make the captions and messages match the literal strings below. Project_Dir
    // must be set before setFiles() so File_ParGen lands inside the temporary program directory.
    void init() {
        m_app = std::make_unique<test::FakeApp>();
        QVERIFY(m_app->dir.isValid());
        state().strings.setEnglishTexts();
        state().Project_Dir = m_app->programDir();
        state().setFiles();
        m_screen = std::make_unique<TFParGen2>(m_app->ctx);
    }
    // The screen goes first because it was built from m_app's context.
    void cleanup() {
        m_screen.reset();
        m_app.reset();
    }

    // With no file present the screen shows the defaults of a new project. OK writes exactly
    // ParGen().documentText(), including the Ethernet values even though their panel is hidden for
    // this device.
    void newProjectShowsDefaultsAndOkWritesThem() {
        showScreen();
        QCOMPARE(m_screen->windowTitle(), QString("Set Communication"));
        QCOMPARE(get<QComboBox>("CB_Select_Device_Device")->currentText(),
                 QString("Device Without Ethernet Port"));
        QCOMPARE(get<QComboBox>("CB_CAN_Baudrate")->currentText(), QString("1000K"));
        QCOMPARE(get<QComboBox>("CB_CAN_Type")->currentText(), QString("CAN 2.0A (CobID 11 bits)"));
        QCOMPARE(get<QLineEdit>("E_CAN_TimeOut")->text(), QString("1000"));
        QCOMPARE(get<QComboBox>("CB_ModbusSlave_Baudrate")->currentText(), QString("115200"));
        QCOMPARE(get<QLineEdit>("E_ModbusSlave_IDDevice")->text(), QString("1"));
        QVERIFY(!get<QCheckBox>("CB_ModbusSlave_CancelDataAfterRead")->isChecked());
        // The device without an Ethernet port hides the Ethernet panel and these serial controls.
        QVERIFY(!get<CollapsiblePanel>("CP_Ethernet")->isVisible());
        QVERIFY(!get<QComboBox>("CB_ModbusSlave_StopBits")->isVisible());
        QVERIFY(!get<QCheckBox>("CB_ModbusSlave_ReadInput")->isVisible());
        QCOMPARE(get<CollapsiblePanel>("CP_CAN")->caption(), QString("2. CAN"));

        // A click on OK accepts the dialog and writes the file in one step.
        get<QPushButton>("Btn_OK")->click();
        QCOMPARE(m_screen->result(), int(QDialog::Accepted));
        QCOMPARE(readAll(file()), QByteArray::fromStdString(params::ParGen().documentText()));
        QVERIFY(readAll(file()).contains("<Ethernet_IP1>192</Ethernet_IP1>"));
    }

    // Each row pairs a label's English caption with the object name of the control it must name as
    // its buddy.
    void labelsNameTheirFields_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("control");
        QTest::newRow("can_baud") << "Baudrate"
                                  << "CB_CAN_Baudrate";
        QTest::newRow("timeout") << "TimeOut Data (ms)"
                                 << "E_CAN_TimeOut";
        QTest::newRow("id_device") << "ID Device"
                                   << "E_ModbusSlave_IDDevice";
        QTest::newRow("ip") << "IP Address"
                            << "E_Ethernet_IP1";
        QTest::newRow("mask") << "SubNet Mask"
                              << "E_Ethernet_SM1";
    }
    // Scans every label under the screen and passes if any label with that text has the named
    // buddy. It runs without showing the screen, since buddies are set at construction.
    void labelsNameTheirFields() {
        QFETCH(QString, caption);
        QFETCH(QString, control);
        bool found = false;
        for (QLabel* l : m_screen->findChildren<QLabel*>())
            if (l->text() == caption && l->buddy() && l->buddy()->objectName() == control)
                found = true;
        QVERIFY2(found, qPrintable(caption));
    }

    // The screen opens on the device list; Tab then follows the controls as they stand on the
    // screen, hidden ones passed by, and comes back round to the device list.
    void opensOnTheDeviceListAndTabsInScreenOrder_data() {
        // The chain lists the focus holder after each Tab, with headers given by caption. The last
        // two entries wrap back to the device panel header and then its list.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("without Ethernet port")
            << "Device Without Ethernet Port"
            << QStringList{"2. CAN",
                           "CB_CAN_Baudrate",
                           "CB_CAN_Type",
                           "E_CAN_TimeOut",
                           "E_CAN_Mod_Reg_Timeout",
                           "3. Modbus Slave",
                           "CB_ModbusSlave_Serial",
                           "CB_ModbusSlave_Baudrate",
                           "CB_ModbusSlave_Parity",
                           "E_ModbusSlave_IDDevice",
                           "CB_ModbusSlave_CancelDataAfterRead",
                           "CB_ModbusSlave_NoCancelIfReadInputReg",
                           "Btn_OK",
                           "Btn_Cancel",
                           "1. Select Device",
                           "CB_Select_Device_Device"};
        // For this device the CAN type, the timeouts and the cancel boxes are hidden, so Tab
        // passes them by. The Ethernet fields join the chain between the Modbus panel and OK.
        QTest::newRow("with Ethernet port") << "Device With Ethernet Port"
                                            << QStringList{"2. CAN",
                                                           "CB_CAN_Baudrate",
                                                           "3. Modbus Slave",
                                                           "CB_ModbusSlave_Serial",
                                                           "CB_ModbusSlave_Baudrate",
                                                           "CB_ModbusSlave_Parity",
                                                           "E_ModbusSlave_IDDevice",
                                                           "4. Ethernet",
                                                           "E_Ethernet_IP1",
                                                           "E_Ethernet_IP2",
                                                           "E_Ethernet_IP3",
                                                           "E_Ethernet_IP4",
                                                           "E_Ethernet_SM1",
                                                           "E_Ethernet_SM2",
                                                           "E_Ethernet_SM3",
                                                           "E_Ethernet_SM4",
                                                           "CB_Ethernet_En_GAT",
                                                           "E_Ethernet_GAT1",
                                                           "E_Ethernet_GAT2",
                                                           "E_Ethernet_GAT3",
                                                           "E_Ethernet_GAT4",
                                                           "Btn_OK",
                                                           "Btn_Cancel",
                                                           "1. Select Device",
                                                           "CB_Select_Device_Device"};
    }
    // Writes a document holding only the device kind, so the screen opens showing that device's
    // controls.
    void opensOnTheDeviceListAndTabsInScreenOrder() {
        QFETCH(QString, device);
        QFETCH(QStringList, chain);
        writeAll(file(),
                 "<Par_Gen><Select_Device>" + device.toUtf8() + "</Select_Device></Par_Gen>");
        showScreen();
        // On opening, focus sits on the device list, not on the first panel header.
        QCOMPARE(controlName(QApplication::focusWidget()), QString("CB_Select_Device_Device"));
        QStringList walked;
        // Presses Tab once per chain entry: 16 presses for the first row and 25 for the second.
        // The final press must land back on the device list for the comparison to hold.
        while (walked.size() < chain.size()) {
            pressOnFocus(Qt::Key_Tab);
            walked << controlName(QApplication::focusWidget());
        }
        QCOMPARE(walked, chain);
        // Every showing starts on the device list again.
        m_screen->hide();
        showScreen();
        QCOMPARE(controlName(QApplication::focusWidget()), QString("CB_Select_Device_Device"));
    }

    // Enter must neither accept the dialog from a field nor act as a default button. It acts only
    // on the focused button.
    void enterPressesTheFocusedButtonOnly() {
        showScreen();
        // Enter in a field confirms nothing.
        get<QLineEdit>("E_CAN_TimeOut")->setFocus();
        pressOnFocus(Qt::Key_Return);
        QVERIFY(m_screen->isVisible());
        // Enter on a panel header folds its panel, as a click does.
        auto* can = get<CollapsiblePanel>("CP_CAN");
        // Return on a focused header has the same effect as clicking it.
        can->header()->setFocus();
        pressOnFocus(Qt::Key_Return);
        QVERIFY(can->isCollapsed());
        // Enter on Cancel closes without writing; on OK it writes.
        get<QPushButton>("Btn_Cancel")->setFocus();
        pressOnFocus(Qt::Key_Return);
        QVERIFY(!m_screen->isVisible());
        QCOMPARE(m_screen->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(file()));
        // Shown again after the reject. The same dialog object now accepts and writes the default
        // document.
        showScreen();
        get<QPushButton>("Btn_OK")->setFocus();
        pressOnFocus(Qt::Key_Return);
        QVERIFY(!m_screen->isVisible());
        QCOMPARE(m_screen->result(), int(QDialog::Accepted));
        QCOMPARE(readAll(file()), QByteArray::fromStdString(params::ParGen().documentText()));
    }

    // Escape and the close control ask before throwing away a changed value, as the frame lists
    // do; a value changed and changed back is no change; Cancel closes at once.
    void leavingAsksOnlyWhenAValueChanged_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("leave"); // escape, close or cancel
        // The scripted answer to the exit question. It is only consumed when the question is
        // asked.
        QTest::addColumn<int>("answer");
        // Whether the exit question must appear. The stays column tells whether the screen must
        // still be visible afterwards.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stays");
        // Answers go into the table as ints and are turned back into Answer when scripted.
        const int no = int(Answer::No), yes = int(Answer::Yes);
        QTest::newRow("nothing changed, escape") << "none"
                                                 << "escape" << no << false << false;
        QTest::newRow("typed back, escape") << "typed back"
                                            << "escape" << no << false << false;
        QTest::newRow("typed, escape, no") << "typed"
                                           << "escape" << no << true << true;
        QTest::newRow("typed, escape, yes") << "typed"
                                            << "escape" << yes << true << false;
        QTest::newRow("list item, escape, no") << "list"
                                               << "escape" << no << true << true;
        QTest::newRow("device kind, close, no") << "device"
                                                << "close" << no << true << true;
        QTest::newRow("ticked, close, yes") << "ticked"
                                            << "close" << yes << true << false;
        QTest::newRow("typed, cancel") << "typed"
                                       << "cancel" << no << false << false;
    }

    // Starts from a saved default document, so the final byte comparison proves that no route out
    // of the screen writes anything.
    void leavingAsksOnlyWhenAValueChanged() {
        QFETCH(QString, edit);
        QFETCH(QString, leave);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, stays);
        writeAll(file(), QByteArray::fromStdString(params::ParGen().documentText()));
        showScreen();
        auto* timeout = get<QLineEdit>("E_CAN_TimeOut");
        // The caret goes to the end before typing, so "1000" becomes "10005". A following
        // Backspace restores "1000", which must count as no change.
        if (edit == "typed" || edit == "typed back") {
            timeout->setFocus();
            timeout->end(false);
            QTest::keyClick(timeout, Qt::Key_5);
            if (edit == "typed back")
                QTest::keyClick(timeout, Qt::Key_Backspace);
        } else if (edit == "list") {
            // Moves the CAN baudrate list to position 2. The row expects the question, so this
            // differs from the loaded position.
            get<QComboBox>("CB_CAN_Baudrate")->setCurrentIndex(2);
        } else if (edit == "device") {
            // Position 1 is the device with an Ethernet port, while the file holds the default
            // device.
            get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        } else if (edit == "ticked") {
            // The box loads unticked from the default document, so one click changes it.
            get<QCheckBox>("CB_ModbusSlave_CancelDataAfterRead")->click();
        }
        // One scripted answer covers the single question that can be asked.
        m_app->prompts.answers = {Answer(answer)};
        // Escape goes to whatever has focus: the timeout field after typing, or the device list
        // otherwise.
        if (leave == "escape")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (leave == "close")
            m_screen->close();
        else
            get<QPushButton>("Btn_Cancel")->click();

        // Asked rows expect the question exactly once. The others, including Cancel, expect no
        // question at all.
        QCOMPARE(m_app->prompts.questions(),
                 asked ? std::vector<std::string>{"Do you want to exit without saving changes?"}
                       : std::vector<std::string>{});
        // Answering No keeps the screen open; Yes, or an unchanged screen, closes it.
        QCOMPARE(m_screen->isVisible(), stays);
        // Staying, the screen keeps what the user changed.
        if (stays && edit == "typed")
            QCOMPARE(timeout->text(), QString("10005"));
        // Leaving writes nothing.
        QCOMPARE(readAll(file()), QByteArray::fromStdString(params::ParGen().documentText()));
    }

    // The OK–Cancel gap must be positive and equal the spacing that buttonSpacing() gives for this
    // screen.
    void okAndCancelAreSpaced() {
        showScreen();
        const int gap =
            test::gapBetween(*get<QPushButton>("Btn_OK"), *get<QPushButton>("Btn_Cancel"));
        QVERIFY(gap > 0);
        QCOMPARE(gap, buttonSpacing(m_screen.get()));
    }

    // Rows name the field that receives the dot, the field that must hold focus afterwards, and
    // that field's text. The text shows the dot was swallowed rather than typed.
    void dotMovesAlongTheAddressChain_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text"); // of `from` afterwards
        // IP1 keeps its text and hands focus to IP2, the next octet.
        QTest::newRow("ip1_to_ip2") << "E_Ethernet_IP1"
                                    << "E_Ethernet_IP2"
                                    << "192";
        // IP4 continues into the subnet mask, so the chain runs through IP, then mask, then
        // gateway.
        QTest::newRow("ip4_to_sm1") << "E_Ethernet_IP4"
                                    << "E_Ethernet_SM1"
                                    << "5";
        QTest::newRow("sm4_to_gat1") << "E_Ethernet_SM4"
                                     << "E_Ethernet_GAT1"
                                     << "0";
        // GAT4 ends the chain: focus stays and the dot is still swallowed.
        QTest::newRow("gat4_stays") << "E_Ethernet_GAT4"
                                    << "E_Ethernet_GAT4"
                                    << "1";
        // A field outside the address chain takes the dot as an ordinary character.
        QTest::newRow("can_timeout_takes_dot") << "E_CAN_TimeOut"
                                               << "E_CAN_TimeOut"
                                               << "1000.";
    }
    void dotMovesAlongTheAddressChain() {
        QFETCH(QString, from);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        showScreen();
        // The Ethernet fields are only visible with the device at position 1. Focus cannot land in
        // a hidden field.
        if (from.startsWith("E_Ethernet"))
            get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        else
            get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(0);
        QLineEdit* field = get<QLineEdit>(qPrintable(from));
        field->setFocus();
        // Moves the caret to the end without selecting, so the typed key appends instead of
        // replacing the text.
        field->end(false);
        QTest::keyClick(field, '.');
        // The screen's own focus widget is used here, the child that last held focus inside this
        // window.
        QCOMPARE(m_screen->focusWidget()->objectName(), focus);
        QCOMPARE(field->text(), text);
    }

    // Hiding a control on a device switch must not reset it. Values stay in the controls and go
    // out on save.
    void switchingTheDeviceKeepsHiddenValues() {
        // The stored file sets a non-default CAN type, timeout and cancel tick, plus an Ethernet
        // value that is hidden for this device.
        writeAll(file(), "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device>"
                         "<CANType>1</CANType><TimeOut_Data>250</TimeOut_Data>"
                         "<Cancel_Data>1</Cancel_Data><Ethernet_IP4>77</Ethernet_IP4></Par_Gen>");
        showScreen();
        auto* device = get<QComboBox>("CB_Select_Device_Device");
        auto* type = get<QComboBox>("CB_CAN_Type");
        QVERIFY(type->isVisible());
        QVERIFY(!get<QLineEdit>("E_Ethernet_IP4")->isVisible());

        // After the switch the Ethernet panel shows IP4 as loaded (77), and the CAN and cancel
        // controls are hidden.
        device->setCurrentIndex(1);
        QVERIFY(get<CollapsiblePanel>("CP_Ethernet")->isVisible());
        for (const char* hidden :
             {"CB_CAN_Type", "E_CAN_TimeOut", "E_CAN_Mod_Reg_Timeout",
              "CB_ModbusSlave_CancelDataAfterRead", "CB_ModbusSlave_NoCancelIfReadInputReg"})
            QVERIFY2(!get<QWidget>(hidden)->isVisible(), hidden);
        QCOMPARE(get<QLineEdit>("E_Ethernet_IP4")->text(), QString("77"));

        // Switching back shows the CAN type, timeout and tick exactly as loaded.
        device->setCurrentIndex(0);
        QVERIFY(type->isVisible());
        QCOMPARE(type->currentIndex(), 1);
        QCOMPARE(get<QLineEdit>("E_CAN_TimeOut")->text(), QString("250"));
        QVERIFY(get<QCheckBox>("CB_ModbusSlave_CancelDataAfterRead")->isChecked());
        QVERIFY(!get<CollapsiblePanel>("CP_Ethernet")->isVisible());

        // Saved with the Ethernet device: the hidden CAN and cancel values go out as loaded.
        device->setCurrentIndex(1);
        get<QPushButton>("Btn_OK")->click();
        const params::ParGen saved = written();
        QCOMPARE(saved.device(), DeviceKind::WithEthernet);
        QCOMPARE(saved.position(params::Element::CANType), 1);
        QCOMPARE(saved.text(params::Element::TimeOut_Data), std::string("250"));
        QVERIFY(saved.checked(params::Element::Cancel_Data));
        QCOMPARE(saved.text(params::Element::Ethernet_IP4), std::string("77"));
    }

    // selectAll() makes the typed "12" replace the field's text. Parity position 2 is written as
    // the position, "<Par_Ser>2</Par_Ser>", not as the shown item text. Ticking the gateway box
    // writes 1.
    void typedAndPickedValuesAreWritten() {
        showScreen();
        get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        auto* ip3 = get<QLineEdit>("E_Ethernet_IP3");
        ip3->selectAll();
        QTest::keyClicks(ip3, "12");
        get<QComboBox>("CB_ModbusSlave_Parity")->setCurrentIndex(2);
        get<QCheckBox>("CB_Ethernet_En_GAT")->click();
        get<QPushButton>("Btn_OK")->click();
        const QByteArray doc = readAll(file());
        QVERIFY(doc.contains("<Select_Device>Device With Ethernet Port</Select_Device>"));
        QVERIFY(doc.contains("<Ethernet_IP3>12</Ethernet_IP3>"));
        QVERIFY(doc.contains("<Par_Ser>2</Par_Ser>"));
        QVERIFY(doc.contains("<Ethernet_EN_GAT>1</Ethernet_EN_GAT>"));
    }

    // A shown list with no item selected cannot go to the device: OK names it and the screen
    // stays; a list the screen never shows keeps its stored text.
    void outOfRangePositionIsRefusedUntilAnItemIsPicked() {
        // BaudRateCAN 12 has no matching list item, so the list loads unselected. StopBits_Ser
        // belongs to a list this screen keeps hidden, so its 7 must survive the save untouched.
        const QByteArray stored = "<Par_Gen><BaudRateCAN>12</BaudRateCAN><Par_Ser>0x20</Par_Ser>"
                                  "<StopBits_Ser>7</StopBits_Ser></Par_Gen>";
        writeAll(file(), stored);
        showScreen();
        // -1 means no item is selected.
        QCOMPARE(get<QComboBox>("CB_CAN_Baudrate")->currentIndex(), -1);
        // The parity list gets a valid pick, so only the CAN baudrate is left to report.
        get<QComboBox>("CB_ModbusSlave_Parity")->setCurrentIndex(1); // the user picks one
        // OK reports the first unselected shown list by panel and caption. The dialog stays open
        // and the stored bytes are left as they were.
        get<QPushButton>("Btn_OK")->click();
        QCOMPARE(errors(),
                 std::vector<std::string>{"Error! Select an item of the list CAN - Baudrate."});
        QVERIFY(m_screen->isVisible());
        QCOMPARE(readAll(file()), stored);

        // With a position picked, OK passes: BaudRateCAN 4 and Par_Ser 1 are written, and
        // StopBits_Ser keeps 7.
        get<QComboBox>("CB_CAN_Baudrate")->setCurrentIndex(4);
        get<QPushButton>("Btn_OK")->click();
        QVERIFY(!m_screen->isVisible());
        const QByteArray doc = readAll(file());
        QVERIFY(doc.contains("<BaudRateCAN>4</BaudRateCAN>"));
        QVERIFY(doc.contains("<Par_Ser>1</Par_Ser>"));
        QVERIFY(doc.contains("<StopBits_Ser>7</StopBits_Ser>"));
    }

    // An IP part the device cannot hold is named on OK; the screen stays and writes nothing.
    void ipPartOutOfRangeIsNamedAndTheScreenStays() {
        // 300 lies above the 0–255 range. The check stops OK before anything is written, so the
        // new project still has no file.
        showScreen();
        get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        auto* ip1 = get<QLineEdit>("E_Ethernet_IP1");
        ip1->selectAll();
        QTest::keyClicks(ip1, "300");
        get<QPushButton>("Btn_OK")->click();
        QCOMPARE(errors(),
                 std::vector<std::string>{
                     "Error! Ethernet - IP Address 1 must be a number between 0 and 255."});
        QVERIFY(m_screen->isVisible());
        QVERIFY(!QFile::exists(file()));
    }

    // The field a failed check names gets the focus, its panel unfolded and scrolled into view,
    // however the user left the panels.
    void failedCheckTakesTheUserToTheField() {
        // Sets up the worst case: GAT4 holds 256, one past the limit, its panel is folded, the
        // window is 300 pixels high with the view scrolled to the top, and focus is elsewhere.
        // processEvents lets the layout settle before OK.
        showScreen();
        get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        auto* gateway = get<QLineEdit>("E_Ethernet_GAT4");
        gateway->selectAll();
        QTest::keyClicks(gateway, "256");
        get<CollapsiblePanel>("CP_Ethernet")->setCollapsed(true);
        m_screen->resize(m_screen->width(), 300); // the Ethernet panel lies below the view
        m_screen->CPG()->verticalScrollBar()->setValue(0);
        get<QComboBox>("CB_Select_Device_Device")->setFocus();
        QApplication::processEvents();

        // The failed check must unfold the Ethernet panel, focus GAT4 and scroll it into view, all
        // before the message is read back.
        get<QPushButton>("Btn_OK")->click();
        QCOMPARE(errors(), std::vector<std::string>{
                               "Error! Ethernet - Gateway 4 must be a number between 0 and 255."});
        QVERIFY(!get<CollapsiblePanel>("CP_Ethernet")->isCollapsed());
        QCOMPARE(QApplication::focusWidget(), gateway);
        QWidget* view = m_screen->CPG()->viewport();
        // The field's rectangle in viewport coordinates must lie wholly inside the viewport. The
        // failure message gives the position against the viewport height.
        const QRect shown(gateway->mapTo(view, QPoint(0, 0)), gateway->size());
        QVERIFY2(view->rect().contains(shown), qPrintable(QString("field at %1,%2 of %3 high")
                                                              .arg(shown.x())
                                                              .arg(shown.y())
                                                              .arg(view->height())));
        QVERIFY(!QFile::exists(file()));
    }

    void malformedFileIsReportedAndReplacedOnlyOnOk() {
        const QByteArray broken = "<Par_Gen><BaudRateCAN>3</BaudRateCAN>\n<CANType>1</Par_Gen>";
        writeAll(file(), broken);
        showScreen();
        // The error is reported once, at showing, and the baudrate list shows the default 1000K.
        QCOMPARE(int(errors().size()), 1);
        const QString message = qs(errors().front());
        QVERIFY2(message.contains(file()) && message.contains("line 2"), qPrintable(message));
        QCOMPARE(get<QComboBox>("CB_CAN_Baudrate")->currentText(), QString("1000K"));

        // Cancel leaves the broken file byte for byte as it was.
        get<QPushButton>("Btn_Cancel")->click();
        QCOMPARE(m_screen->result(), int(QDialog::Rejected));
        QCOMPARE(readAll(file()), broken);

        // OK replaces the broken file with the default document, since the screen holds defaults.
        showScreen();
        get<QPushButton>("Btn_OK")->click();
        QCOMPARE(readAll(file()), QByteArray::fromStdString(params::ParGen().documentText()));
    }

    void failedWriteIsReportedAndTheScreenStays() {
        // The folder does not exist, so writing the file fails.
        state().File_ParGen = state().Project_Dir / "missing-folder" / "ParGen.xml";
        showScreen();
        // -1 is neither Accepted nor Rejected, so the final check proves a failed write leaves the
        // dialog result untouched.
        m_screen->setResult(-1);
        get<QPushButton>("Btn_OK")->click();
        // One error is reported, naming the path through its missing folder, and the screen stays
        // open.
        QCOMPARE(int(errors().size()), 1);
        const std::string message = errors().front();
        QVERIFY2(qs(message).contains("missing-folder"), message.c_str());
        QVERIFY(m_screen->isVisible());
        QCOMPARE(m_screen->result(), -1);
    }

    void wheelOverAControlScrollsTheGroup() {
        // A 300-pixel height plus the Ethernet device makes the content taller than the view.
        // QTRY_VERIFY waits until the scroll bar gets a range.
        m_screen->resize(460, 300);
        showScreen();
        get<QComboBox>("CB_Select_Device_Device")->setCurrentIndex(1);
        QScrollBar* bar = m_screen->CPG()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        auto* baud = get<QComboBox>("CB_CAN_Baudrate");
        const int before = baud->currentIndex();
        const QPointF at(5, 5);
        // An angle delta of -120 is one notch down, sent straight to the combo box under the
        // pointer.
        QWheelEvent down(at, baud->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(baud, &down);
        // The group scrolls by wheelScrollLines() times its line step, capped at the bar's
        // maximum. For example, 3 lines of a 20-pixel step give 60.
        QCOMPARE(bar->value(), std::min(bar->maximum(), QApplication::wheelScrollLines() *
                                                            m_screen->CPG()->lineStep()));
        // The combo's selection is unchanged, so the wheel scrolled the group instead of changing
        // the list.
        QCOMPARE(baud->currentIndex(), before);
        QWheelEvent up(at, baud->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        // One notch up returns the bar to the top.
        QApplication::sendEvent(baud, &up);
        QCOMPARE(bar->value(), 0);
    }

    // The width stays at 460 whatever resize asks for, while the height follows the resize to 500.
    void widthStaysFixed() {
        showScreen();
        QCOMPARE(m_screen->width(), 460);
        m_screen->resize(700, 500);
        QCOMPARE(m_screen->width(), 460);
        QCOMPARE(m_screen->height(), 500);
    }

    // Step 2 of the main window opens this screen; the device kind it saves decides the frame
    // screens of steps 3 and 4.
    void mainWindowStepTwoDecidesTheDeviceKind() {
        // The main window builds its own copy of this screen through createScreens(), so the
        // fixture's screen is dropped first.
        m_screen.reset();
        test::FakeApp& app = *m_app;
        // startUp and openProject prepare the project Plant1, whose bin folder must exist
        // beforehand.
        startUp(app.state, app.programDir());
        std::filesystem::create_directories(app.programDir() / "PROJECTS" / "Plant1" / "bin");
        openProject(app.state, "Plant1");
        TFWendrixoFirmWare window(app.ctx);
        Screens screens = createScreens(app.ctx, &window);
        QVERIFY(qobject_cast<TFParGen2*>(screens.TFParGen2));
        // Stubs stand in for the two frame screens, so only the name of the one opened is
        // recorded.
        screens.TFReceiveCANFrames_A =
            new test::StubScreen(app.ctx, &window, "TFReceiveCANFrames_A");
        screens.TFReceiveCANFrames_K =
            new test::StubScreen(app.ctx, &window, "TFReceiveCANFrames_K");
        window.setScreens(screens);
        window.show();

        // Runs device 1 first, which differs from the new project's default, then 0, so both
        // passes change the stored kind.
        for (const int device : {1, 0}) {
            // The scripted runner picks the device and presses OK inside the dialog that
            // Btn_Prm_Gen opens.
            app.dialogs.script(
                "TFParGen2", test::FakeDialogRunner::drive([device](QDialog& d) {
                    d.findChild<QComboBox*>("CB_Select_Device_Device")->setCurrentIndex(device);
                    d.findChild<QPushButton*>("Btn_OK")->click();
                }));
            window.findChild<QAbstractButton*>("Btn_Prm_Gen")->click();
            QCOMPARE(app.dialogs.ran.back(), QString("TFParGen2"));
            // The window takes the saved kind: 1 gives the _K frame screen and 0 the _A one.
            QCOMPARE(window.Select_Type_377(), DeviceKind(device));
            window.findChild<QAbstractButton*>("Btn_Receive_COB")->click();
            QCOMPARE(app.dialogs.ran.back(),
                     QString(device ? "TFReceiveCANFrames_K" : "TFReceiveCANFrames_A"));
        }
        // Neither step raises any prompt.
        QVERIFY(app.prompts.shown.empty());
    }

    void languageChangeRetextsCaptionsHintsAndHeaders() {
        // Overrides four string keys. Set_Lang must retext the title, the panel caption and the
        // label, and the combo's tooltip as well.
        state().strings.applyLanguageText("STR600 = Kommunikation\nSTR606 = Geraet\n"
                                          "STR679 = Baudrate CAN\nSTR680 = Hinweis\n");
        m_screen->Set_Lang();
        QCOMPARE(m_screen->windowTitle(), QString("Kommunikation"));
        // The panel's number prefix is kept in front of the new caption.
        QCOMPARE(get<CollapsiblePanel>("CP_Select_Device")->caption(), QString("1. Geraet"));
        QCOMPARE(get<QLabel>("L_CAN_Baudrate")->text(), QString("Baudrate CAN"));
        QCOMPARE(get<QComboBox>("CB_CAN_Baudrate")->toolTip(), QString("Hinweis"));
    }

    // Folding shrinks the panel to its header's height and hides its controls. Unfolding restores
    // the earlier open height.
    void headerCollapsesItsPanel() {
        showScreen();
        auto* can = get<CollapsiblePanel>("CP_CAN");
        const int open = can->height();
        can->header()->click();
        QVERIFY(can->isCollapsed());
        QVERIFY(!get<QComboBox>("CB_CAN_Baudrate")->isVisible());
        QCOMPARE(can->height(), can->headerHeight());
        can->header()->click();
        QCOMPARE(can->height(), open);
    }
};

} // namespace kw::gui

using kw::gui::TFParGen2Test;
KW_GUI_TEST(TFParGen2Test)

#include "par_gen_screen_test.moc"
