// The Ethernet update screen driven as a user would: the stored address, the "." keys, the ping
// through the scripted pinger with its coloured result, Next, and the job file and tool start of
// Update.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "core/system_clock.h"
#include "core/update/ethernet_update.h"
#include "gui/qt_text.h"
#include "gui/update/TFBootTCP.h"
#include "platform/icmp_pinger.h"
#include "support/test_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <pugixml.hpp>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// The ping label's text colours: green when the device answered, red for a failure or an error.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
// The caption above the four address fields, used to reach the first field through fieldByLabel.
const QString kAddressCaption = "Insert the IP Address of the device";

// A clock whose tick moves by `stepMs` each time it is read, so a ping that never gets an answer
// reaches its 10 s limit after a few dozen looks.
class RunningClock : public FakeClock {
public:
    // Starts at 0, so the clock stands still unless a test sets a step. Each tickMs call adds the
    // step before returning: with 250, 41 reads advance ticks by 10 250 ms, past the ping's 10 s
    // limit.
    int stepMs = 0;
    std::int64_t tickMs() override { return ticks += stepMs; }
};

using Scripted = FakePinger::Scripted;
using Kind = EchoResult::Kind;

// The screen over an open project "Plant1" with `ipaddress` stored in the settings.
struct Boot {
    FakeApp app;
    RunningClock clock;
    // The context reuses the FakeApp parts except for the clock, so the screen reads time from
    // RunningClock. app and clock are declared before ctx, so they are built before it.
    AppContext ctx{app.state,   app.prompts, app.launcher, clock,
                   app.dialogs, &app.http,   &app.pinger};
    std::unique_ptr<TFBootTCP> screen;

    // Opens the project "Plant1" in a folder of its own, then stores `ipaddress` in the settings
    // before the screen is built. The screen shows that stored address when it is shown.
    explicit Boot(const std::string& ipaddress = "127.0.0.1") {
        startUp(app.state, app.programDir());
        fs::create_directories(app.state.Projects_Dir / "Plant1");
        openProject(app.state, "Plant1");
        app.state.settings.ipaddress = ipaddress;
        screen = std::make_unique<TFBootTCP>(ctx, nullptr);
    }

    // n runs 1 to 4, matching the fields E_IP1 to E_IP4.
    QLineEdit* ip(int n) const { return screen->findChild<QLineEdit*>(QString("E_IP%1").arg(n)); }
    QStringList ipTexts() const {
        return {ip(1)->text(), ip(2)->text(), ip(3)->text(), ip(4)->text()};
    }
    QAbstractButton* button(const QString& caption) const { return buttonBy(*screen, caption); }
    QLabel* lPing() const { return screen->findChild<QLabel*>("LPing"); }
    // The colour the label's palette uses for its text, which the ping changes to green or red.
    QColor lPingColour() const { return lPing()->palette().color(QPalette::WindowText); }
    // Ping with the device answering both requests, then Next.
    void pingFoundThenNext() {
        // Two default scripted entries, one answer for each of the two echo requests a successful
        // ping sends.
        app.pinger.script = {Scripted{}, Scripted{}};
        button("Ping")->click();
        button("Next")->click();
    }
};

// The operations of one processor's list in the job file, each as "file@address r<read back>
// g<go to application after>".
QStringList operations(const pugi::xml_node& list) {
    // Counts each Operation's child elements. The suffix " (n children)" is added only when the
    // count is not 20, so a complete Operation reads just like "bank_K60.bin@0x60000 r0 g1".
    QStringList ops;
    for (pugi::xml_node op : list.children("Operation")) {
        int children = 0;
        for (pugi::xml_node c = op.first_child(); c; c = c.next_sibling())
            ++children;
        // Only the file name of Ope_FileName is kept, so the expected lists do not depend on where
        // the test's folders are.
        ops << QString("%1@%2 r%3 g%4%5")
                   .arg(qs(fs::path(op.child_value("Ope_FileName")).filename()),
                        op.child_value("Ope_Start_Address"), op.child_value("Ope_Read_Back"),
                        op.child_value("Ope_GoToApp_After"),
                        children == 20 ? QString() : QString(" (%1 children)").arg(children));
    }
    return ops;
}

} // namespace

// One QtTest function per slot; each _data slot supplies the rows for the slot of the same name
// without the suffix.
class TFBootTCPTest : public QObject {
    Q_OBJECT
private slots:
    void showsThePageOneTexts();
    void captionsFollowTheLanguage();
    void storedAddressFillsTheFieldsWhenValid_data();
    void storedAddressFillsTheFieldsWhenValid();
    void dotKeysMoveOnUntilTheLastField_data();
    void dotKeysMoveOnUntilTheLastField();
    void enterInTheAddressPings();
    void pingShowsItsOutcomeInColour_data();
    void pingShowsItsOutcomeInColour();
    void pingKeepsTheScreenPainting();
    void realPingFindsTheLoopback();
    void closingDuringThePingEndsIt();
    void nextNeedsAFoundDevice();
    void nextShowsTheOptionsAndKeepsTheAddress();
    void editingTheAddressAfterThePingAsksForANewOne();
    void editingTheAddressDuringThePingDropsItsResult();
    void reopeningStartsOnPageOneAndKeepsTheBoxes();
    void updateWritesTheJobOfTheBoxes_data();
    void updateWritesTheJobOfTheBoxes();
    void toolStillRunningAfterTheWaitIsSaid();
    void toolThatCannotStartIsReported();
    void jobThatCannotBeWrittenStartsNoTool();
    void escapeCloses();
};

// The screen opens on the address page: the update button is hidden, the first field has the
// focus, the ping label is empty and nothing is asked.
void TFBootTCPTest::showsThePageOneTexts() {
    Boot b;
    QVERIFY(showActive(*b.screen));
    QCOMPARE(b.screen->windowTitle(), QString("Update Firmware from Etherner (UDP)"));
    QCOMPARE(b.screen->findChild<QLabel*>("L_SW_Code")->text(), QString("KW52917"));
    QCOMPARE(b.screen->findChild<QLabel*>("L_SW_Desc")->text(),
             QString("Update Firmware from Etherner (UDP)"));
    QCOMPARE(fieldByLabel<QLineEdit>(*b.screen, kAddressCaption), b.ip(1));
    QCOMPARE(fieldByLabel<QPushButton>(*b.screen, "Check the Connection the device"),
             b.button("Ping"));
    QCOMPARE(b.button("Ping")->toolTip(), QString("Search the device by using the Ping Command"));
    QCOMPARE(b.ip(4)->toolTip(), QString("Insert fourth byte of IP Address of device to update"));
    for (const char* caption : {"Ping", "Cancel", "Next"})
        QVERIFY2(b.button(caption) && b.button(caption)->isVisible(), caption);
    QVERIFY(!b.button("Execute update firmware")->isVisible());
    QCOMPARE(QApplication::focusWidget(), b.ip(1));
    QVERIFY(b.lPing()->text().isEmpty());
    QVERIFY(b.app.prompts.shown.empty());
}

// Every caption follows the language, the one over the address fields included.
void TFBootTCPTest::captionsFollowTheLanguage() {
    Boot b;
    // Replaces the caption text and the Ping button's text; Set_Lang applies them to the screen
    // before it is shown.
    b.app.state.strings.applyLanguageText(
        "STR" + std::to_string(txt::boot_tcp::kIpAddress) + " = IP-Adresse des Geräts\n" +
        "STR" + std::to_string(txt::boot_tcp::kPing) + " = Ping!\n");
    b.screen->Set_Lang();
    QVERIFY(showActive(*b.screen));
    QCOMPARE(fieldByLabel<QLineEdit>(*b.screen, "IP-Adresse des Geräts"), b.ip(1));
    // Each address field's accessible name is the caption followed by the field's number, here 3.
    QCOMPARE(b.ip(3)->accessibleName(), QString("IP-Adresse des Geräts 3"));
    QVERIFY(b.button("Ping!"));
}

// A stored address is taken only as four parts, each a number from 0 to 255. Blanks around it are
// trimmed, and anything else leaves the four fields at "0".
void TFBootTCPTest::storedAddressFillsTheFieldsWhenValid_data() {
    QTest::addColumn<QString>("ipaddress");
    QTest::addColumn<QStringList>("fields");
    const QStringList zeros = {"0", "0", "0", "0"};
    QTest::newRow("10.0.0.7 taken") << "10.0.0.7" << QStringList{"10", "0", "0", "7"};
    QTest::newRow("blanks around it trimmed")
        << " 192.168.2.205 " << QStringList{"192", "168", "2", "205"};
    QTest::newRow("10.0.0.300 refused") << "10.0.0.300" << zeros;
    QTest::newRow("three parts refused") << "10.0.7" << zeros;
    QTest::newRow("five parts refused") << "10.0.0.7.1" << zeros;
    QTest::newRow("letters refused") << "10.0.x.7" << zeros;
    QTest::newRow("empty") << "" << zeros;
}

void TFBootTCPTest::storedAddressFillsTheFieldsWhenValid() {
    QFETCH(QString, ipaddress);
    QFETCH(QStringList, fields);
    Boot b(ss(ipaddress));
    QVERIFY(showActive(*b.screen));
    QCOMPARE(b.ipTexts(), fields);
}

// The cursor is placed at the end of the field. In fields 1 to 3, "." moves the focus to the next
// field and is not typed; in field 4 it is typed, so "1" becomes "1.".
void TFBootTCPTest::dotKeysMoveOnUntilTheLastField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("text");
    QTest::newRow("E_IP1 moves to E_IP2") << 1 << 2 << "127";
    QTest::newRow("E_IP2 moves to E_IP3") << 2 << 3 << "0";
    QTest::newRow("E_IP3 moves to E_IP4") << 3 << 4 << "0";
    QTest::newRow("E_IP4 takes the dot") << 4 << 4 << "1.";
}

void TFBootTCPTest::dotKeysMoveOnUntilTheLastField() {
    QFETCH(int, field);
    QFETCH(int, focus);
    QFETCH(QString, text);
    Boot b;
    QVERIFY(showActive(*b.screen));
    b.ip(field)->setFocus();
    b.ip(field)->end(false);
    QTest::keyClick(b.ip(field), '.');
    QCOMPARE(QApplication::focusWidget(), b.ip(focus));
    QCOMPARE(b.ip(field)->text(), text);
}

// Enter in any part of the address pings the address as typed; it confirms nothing else.
void TFBootTCPTest::enterInTheAddressPings() {
    Boot b;
    QVERIFY(showActive(*b.screen));
    // Return is pressed once in the first field and once in the last; each press gets a fresh
    // script and an empty log of requests.
    for (int field : {1, 4}) {
        b.app.pinger.sent.clear();
        b.app.pinger.script = {Scripted{}, Scripted{}};
        b.ip(field)->setFocus();
        QTest::keyClick(b.ip(field), Qt::Key_Return);
        // Enter pinged the address as it stands in the fields and stayed on the address page.
        QCOMPARE(b.lPing()->text(), QString("Device Found!"));
        QCOMPARE(b.app.pinger.sent.size(), std::size_t(2));
        QCOMPARE(b.app.pinger.sent[0].address, std::string("127.0.0.1"));
        QCOMPARE(b.ipTexts(), (QStringList{"127", "0", "0", "1"}));
        QVERIFY(b.screen->isVisible());
        QVERIFY(b.button("Ping")->isVisible()); // still on the address page
    }
    QVERIFY(b.app.prompts.shown.empty());
}

void TFBootTCPTest::pingShowsItsOutcomeInColour_data() {
    // One entry per echo request: -1 means no reply, -2 an error, and n a reply after n looks.
    QTest::addColumn<QList<int>>(
        "script"); // per request: -1 no reply, -2 error, n reply after n looks
    QTest::addColumn<int>("clockStep");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("found");
    // With a clock step of 0, time never runs out, so found rows do not depend on time.
    QTest::newRow("two replies at once")
        << QList<int>{0, 0} << 0 << "Device Found!" << kGreen << true;
    QTest::newRow("replies after a few looks")
        << QList<int>{3, 2} << 0 << "Device Found!" << kGreen << true;
    // An empty script with a step of 250 ms: no answer ever comes, and the 10 s limit ends the
    // ping.
    QTest::newRow("no reply for 10 s")
        << QList<int>{} << 250 << "Device Not Found!" << kRed << false;
    // The first request is answered and the second one is not, which still counts as not found.
    QTest::newRow("last request unanswered")
        << QList<int>{0} << 250 << "Device Not Found!" << kRed << false;
    // An error from the pinger gives the error text rather than "not found".
    QTest::newRow("address that cannot be used")
        << QList<int>{-2} << 0 << "Error!!! Check the Ip Address" << kRed << false;
}

void TFBootTCPTest::pingShowsItsOutcomeInColour() {
    QFETCH(QList<int>, script);
    QFETCH(int, clockStep);
    QFETCH(QString, shown);
    QFETCH(QColor, colour);
    QFETCH(bool, found);
    Boot b;
    b.clock.stepMs = clockStep;
    // Turns the row's numbers into scripted answers with the meanings given above.
    for (int s : script)
        b.app.pinger.script.push_back(s == -2   ? Scripted{Kind::Error, 0, "no IPv4 address"}
                                      : s == -1 ? Scripted{Kind::NoReply, 0, {}}
                                                : Scripted{Kind::Reply, s, {}});
    QVERIFY(showActive(*b.screen));
    // Ticks at the start, so a "not found" result can be shown to have waited more than 10 000 ms.
    const std::int64_t start = b.clock.ticks;
    b.button("Ping")->click();
    QCOMPARE(b.lPing()->text(), shown);
    QCOMPARE(b.lPingColour(), colour);
    // Esegui_Ping gives the outcome of the last ping, which must agree with what the label shows.
    QCOMPARE(b.screen->Esegui_Ping(), found);
    QVERIFY(!b.app.pinger.sent.empty());
    QCOMPARE(b.app.pinger.sent[0].address, std::string("127.0.0.1"));
    // Each request carries this fixed payload, compared byte for byte.
    QCOMPARE(b.app.pinger.sent[0].payload, std::string("abcdefghijklmnopqrstuvwa"));
    // Exactly two requests: the ping stops as soon as both are answered.
    if (found) // the device answered twice: no waiting for the 10 s limit
        QCOMPARE(b.app.pinger.sent.size(), std::size_t(2));
    if (shown == "Device Not Found!")
        QVERIFY(b.clock.ticks - start > 10000);
    // Ping can be used again whatever the outcome.
    QVERIFY(b.button("Ping")->isEnabled());
    QVERIFY(b.app.prompts.shown.empty());
}

// Counts the paint events a widget receives while `during` holds.
class PaintCounter : public QObject {
public:
    // Parented to the widget, so it goes when the widget goes. Only paint events that arrive while
    // `during` returns true are counted.
    PaintCounter(QWidget* widget, std::function<bool()> during)
        : QObject(widget), m_during(std::move(during)) {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_during())
            ++paints;
        // Returns false, so every event still reaches the widget and the painting goes on.
        return false;
    }

private:
    std::function<bool()> m_during;
};

// While the ping waits for its replies, timers run and the screen paints, saying what it waits
// for; the Ping button is off so that no second ping starts inside the first.
void TFBootTCPTest::pingKeepsTheScreenPainting() {
    Boot b;
    // Each reply comes after 5 looks, so the ping is still waiting when the timer below fires.
    b.app.pinger.script = {Scripted{Kind::Reply, 5, {}}, Scripted{Kind::Reply, 5, {}}};
    QVERIFY(showActive(*b.screen));
    QAbstractButton* ping = b.button("Ping");
    // Ping is disabled only while a ping runs, so its state tells whether the ping is in progress.
    const auto pinging = [ping] { return !ping->isEnabled(); };
    PaintCounter painted(b.lPing(), pinging);
    bool timerRanDuringPing = false;
    QString shownDuringPing;
    QColor colourDuringPing;
    // A 0 ms single shot can run only if the ping's wait processes events. It records what the
    // screen shows at that moment and clicks the disabled Ping button.
    QTimer::singleShot(0, b.screen.get(), [&] {
        timerRanDuringPing = pinging();
        shownDuringPing = b.lPing()->text();
        colourDuringPing = b.lPingColour();
        b.lPing()->update(); // painted by the next pass of the event loop
        ping->click();       // no second ping
    });
    ping->click();
    // The timer ran while the ping was in progress, so the wait keeps the event loop turning.
    QVERIFY(timerRanDuringPing);
    QCOMPARE(shownDuringPing, QString("Pinging 127.0.0.1 ..."));
    // While waiting, the label uses the screen's normal text colour, neither green nor red.
    QCOMPARE(colourDuringPing, b.screen->palette().color(QPalette::WindowText));
    QVERIFY(painted.paints >= 1);
    // Still two requests, so the click on the disabled button started no second ping.
    QCOMPARE(b.app.pinger.sent.size(), std::size_t(2));
    QCOMPARE(b.lPing()->text(), QString("Device Found!"));
    QVERIFY(ping->isEnabled());
}

// The real ICMP echo and clock, to 127.0.0.1 only: the loopback answers at once. Where the system
// permits no ICMP socket, the screen tells so instead.
void TFBootTCPTest::realPingFindsTheLoopback() {
    FakeApp app;
    platform::IcmpPinger pinger;
    SystemClock clock;
    // The real pinger and system clock replace the fakes, so this test depends on what the system
    // allows.
    AppContext ctx{app.state, app.prompts, app.launcher, clock, app.dialogs, &app.http, &pinger};
    startUp(app.state, app.programDir());
    app.state.settings.ipaddress = "127.0.0.1";
    TFBootTCP screen(ctx, nullptr);
    QVERIFY(showActive(screen));
    buttonBy(screen, "Ping")->click();
    // Where ICMP sockets are not permitted, the expected result is the error text instead of
    // "Device Found!".
    const bool permitted = platform::IcmpPinger::permitted();
    QCOMPARE(screen.findChild<QLabel*>("LPing")->text(),
             QString(permitted ? "Device Found!" : "Error!!! Check the Ip Address"));
    QCOMPARE(screen.Esegui_Ping(), permitted);
}

void TFBootTCPTest::closingDuringThePingEndsIt() {
    Boot b;
    // The device would answer only after 1000 looks, 10 s of 10 ms waits.
    b.app.pinger.script = {Scripted{Kind::Reply, 1000, {}}, Scripted{Kind::Reply, 0, {}}};
    QVERIFY(showActive(*b.screen));
    // Escape is sent from inside the ping's wait, which the 0 ms timer reaches.
    QTimer::singleShot(0, b.screen.get(), [&] { QTest::keyClick(b.screen.get(), Qt::Key_Escape); });
    b.button("Ping")->click();
    QVERIFY(!b.screen->isVisible());
    // Fewer than 10 polls and a single request: closing the window ended the wait early.
    QVERIFY(b.app.pinger.polls < 10);
    QCOMPARE(b.app.pinger.sent.size(), std::size_t(1));
    // A ping cut short by closing counts as not found.
    QVERIFY(!b.screen->Esegui_Ping());
}

void TFBootTCPTest::nextNeedsAFoundDevice() {
    Boot b;
    // A single error answer, so the ping fails on its first request.
    b.app.pinger.script = {Scripted{Kind::Error, 0, "no IPv4 address"}};
    QVERIFY(showActive(*b.screen));
    // Next before any ping says to ping first; after a ping that failed, that it failed.
    b.button("Next")->click();
    b.button("Ping")->click();
    b.button("Next")->click();
    QCOMPARE(b.app.prompts.errors(),
             (std::vector<std::string>{
                 "Press Ping first: the device at 127.0.0.1 has not been looked for yet.",
                 "Device not found in network"}));
    // Both refusals leave the screen on the address page.
    QVERIFY(b.button("Next")->isVisible());
    QVERIFY(!b.button("Execute update firmware")->isVisible());
}

void TFBootTCPTest::nextShowsTheOptionsAndKeepsTheAddress() {
    Boot b("192.168.2.205");
    QVERIFY(showActive(*b.screen));
    // Replaces field 4's text with 77, so the address becomes 192.168.2.77.
    b.ip(4)->setFocus();
    b.ip(4)->selectAll();
    QTest::keyClicks(b.ip(4), "77");
    b.pingFoundThenNext();
    QVERIFY(b.app.prompts.shown.empty());
    // Next stores the address that was pinged in the settings.
    QCOMPARE(b.app.state.settings.ipaddress, std::string("192.168.2.77"));
    // On page 2 the address widgets and page-1 buttons are hidden and the options are shown; the
    // focus moves to the first check box.
    for (const char* hidden : {"E_IP1", "E_IP4", "Btn_Ping", "LPing", "Btn_Cancel", "Btn_Next"})
        QVERIFY2(!b.screen->findChild<QWidget*>(hidden)->isVisible(), hidden);
    for (const char* shown :
         {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        QVERIFY2(b.screen->findChild<QWidget*>(shown)->isVisible(), shown);
    QCOMPARE(b.screen->findChild<QLabel*>("L_Options")->text(), QString("Update Device Options"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("CB_Firmware"));
    QCOMPARE(b.button("Read Configuration when finish")->toolTip(),
             QString("Check the Firmware just Written"));
}

// The ping vouches for the address it reached; another one typed afterwards is pinged anew.
void TFBootTCPTest::editingTheAddressAfterThePingAsksForANewOne() {
    Boot b;
    // Both requests answered, so the ping succeeds before the address is edited.
    b.app.pinger.script = {Scripted{}, Scripted{}};
    QVERIFY(showActive(*b.screen));
    b.button("Ping")->click();
    QVERIFY(b.screen->Esegui_Ping());
    b.ip(4)->setFocus();
    // The cursor is at the end of field 4, so '8' turns 1 into 18 and the address into 127.0.0.18.
    QTest::keyClick(b.ip(4), '8');
    // Editing clears the ping result, and Next then asks for a ping of the new address.
    QVERIFY(b.lPing()->text().isEmpty());
    b.button("Next")->click();
    QCOMPARE(b.app.prompts.errors(),
             std::vector<std::string>{
                 "Press Ping first: the device at 127.0.0.18 has not been looked for yet."});
    // The settings keep the address that was pinged, since Next refused.
    QCOMPARE(b.app.state.settings.ipaddress, std::string("127.0.0.1"));
}

void TFBootTCPTest::editingTheAddressDuringThePingDropsItsResult() {
    Boot b;
    // Each reply comes after 3 looks, long enough for the 0 ms timer to edit the address while the
    // ping is waiting.
    b.app.pinger.script = {Scripted{Kind::Reply, 3, {}}, Scripted{Kind::Reply, 3, {}}};
    QVERIFY(showActive(*b.screen));
    QTimer::singleShot(0, b.screen.get(), [&] {
        b.ip(4)->setFocus();
        QTest::keyClick(b.ip(4), '8');
    });
    b.button("Ping")->click();
    // The edit took effect, and the ping that finished afterwards left no result behind.
    QCOMPARE(b.ip(4)->text(), QString("18"));
    QVERIFY(b.lPing()->text().isEmpty());
    QVERIFY(!b.screen->Esegui_Ping());
}

void TFBootTCPTest::reopeningStartsOnPageOneAndKeepsTheBoxes() {
    Boot b;
    QVERIFY(showActive(*b.screen));
    b.pingFoundThenNext();
    // A click toggles this box. It reads false below, so it started checked.
    b.button("Read Firmware when finish")->click();
    b.screen->hide();
    // Hiding and showing again brings back page 1 with no ping result; the check boxes keep their
    // state.
    QVERIFY(showActive(*b.screen));
    QVERIFY(b.button("Next")->isVisible());
    QVERIFY(b.lPing()->text().isEmpty());
    QVERIFY(!b.screen->Esegui_Ping());
    const update::JobOptions o = b.screen->options();
    QVERIFY(o.CB_Firmware && !o.CB_Read_Firm && o.CB_Conf && o.CB_Read_Conf);
}

void TFBootTCPTest::updateWritesTheJobOfTheBoxes_data() {
    // The captions of the boxes to uncheck; all four start checked, so each click turns one off.
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QStringList>("k60");
    QTest::addColumn<QStringList>("esp32");
    QTest::newRow("no box") << QStringList{"Firmware", "Read Firmware when finish", "Configuration",
                                           "Read Configuration when finish"}
                            << QStringList{} << QStringList{};
    // Only the configuration bank is written and nothing is read back, so every operation has r0.
    // Only the last operation of each list has g1.
    QTest::newRow("only CB_Conf") << QStringList{"Firmware", "Read Firmware when finish",
                                                 "Read Configuration when finish"}
                                  << QStringList{"bank_K60.bin@0x60000 r0 g1"}
                                  << QStringList{"bank_ESP32_1.bin@0x09000 r0 g0",
                                                 "bank_ESP32_2.bin@0x310000 r0 g1"};
    // With all boxes checked, the firmware file comes before the banks of each list, and every
    // operation is read back (r1).
    QTest::newRow("firmware and configuration")
        << QStringList{} << QStringList{"sim52917.sim@0x8000 r1 g0", "bank_K60.bin@0x60000 r1 g1"}
        << QStringList{"sim52917_ESP32.sim@0x110000 r1 g0", "bank_ESP32_1.bin@0x09000 r1 g0",
                       "bank_ESP32_2.bin@0x310000 r1 g1"};
    QTest::newRow("firmware alone")
        << QStringList{"Configuration", "Read Configuration when finish"}
        << QStringList{"sim52917.sim@0x8000 r1 g1"}
        << QStringList{"sim52917_ESP32.sim@0x110000 r1 g1"};
}

// Unchecks the listed boxes on page 2, runs the update, then reads the job file back with pugixml.
void TFBootTCPTest::updateWritesTheJobOfTheBoxes() {
    QFETCH(QStringList, unchecked);
    QFETCH(QStringList, k60);
    QFETCH(QStringList, esp32);
    Boot b;
    QVERIFY(showActive(*b.screen));
    b.pingFoundThenNext();
    for (const QString& caption : unchecked)
        b.button(caption)->click();
    b.button("Execute update firmware")->click();

    const AppState& state = b.app.state;
    const fs::path job = state.Program_Dir / "Lan_Loader.xml";
    pugi::xml_document doc;
    QVERIFY(doc.load_file(job.c_str()));
    const pugi::xml_node root = doc.child("Lan_Loader");
    QCOMPARE(QString(root.child_value("IP_Address_Dev")), QString("127.0.0.1"));
    QCOMPARE(operations(root.child("Operations")), k60);
    QCOMPARE(operations(root.child("ESP32").child("Operations")), esp32);
    // The file's bytes must equal update::jobDocument for the same address, options and folders.
    QCOMPARE(readBytes(job), update::jobDocument("127.0.0.1", b.screen->options(), state.Master_Dir,
                                                 state.Project_Dir));
    // Exactly one start, of Lan_Loader.exe from the program folder, with empty arguments and
    // false.
    QCOMPARE(b.app.launcher.started,
             (std::vector<FakeLauncher::Started>{
                 {pathText(state.Program_Dir / "Lan_Loader.exe"), "", false}}));
    QVERIFY(b.app.prompts.shown.empty());
    // Starting the tool leaves the screen open on page 2.
    QVERIFY(b.button("Execute update firmware")->isVisible()); // stays on page 2
}

// A tool still running when the wait gives up: the user is told the screen takes clicks again
// while the tool may still be at work.
void TFBootTCPTest::toolStillRunningAfterTheWaitIsSaid() {
    Boot b;
    std::vector<std::string> started;
    // Replaces the launch with one that records the program and reports LaunchResult::Abandoned,
    // that is, the tool was still running when the wait gave up.
    b.screen->setStartProgram([&](const std::string& program, const std::string&, bool) {
        started.push_back(program);
        return LaunchResult::Abandoned;
    });
    QVERIFY(showActive(*b.screen));
    b.pingFoundThenNext();
    b.button("Execute update firmware")->click();
    const std::string tool = pathText(b.app.state.Program_Dir / "Lan_Loader.exe");
    QCOMPARE(started, std::vector<std::string>{tool});
    // Abandoned gives an information prompt, not an error, naming the tool and the 150 seconds
    // waited.
    QCOMPARE(b.app.prompts.infos(),
             std::vector<std::string>{
                 tool + " is still running after 150 seconds: the configurator no longer waits "
                        "for it"});
    QVERIFY(b.app.prompts.errors().empty());
    QVERIFY(b.screen->isVisible());
}

void TFBootTCPTest::toolThatCannotStartIsReported() {
    Boot b;
    // Makes the fake launcher fail to start the tool.
    b.app.launcher.startFails = true;
    QVERIFY(showActive(*b.screen));
    b.pingFoundThenNext();
    b.button("Execute update firmware")->click();
    QCOMPARE(b.app.prompts.errors(),
             std::vector<std::string>{pathText(b.app.state.Program_Dir / "Lan_Loader.exe") +
                                      " could not be started"});
}

void TFBootTCPTest::jobThatCannotBeWrittenStartsNoTool() {
    Boot b;
    // Program_Dir points to a folder that does not exist, so the job file cannot be written there.
    b.app.state.Program_Dir = b.app.programDir() / "gone";
    QVERIFY(showActive(*b.screen));
    b.pingFoundThenNext();
    b.button("Execute update firmware")->click();
    const std::vector<std::string> errors = b.app.prompts.errors();
    QCOMPARE(errors.size(), std::size_t(1));
    // The one error names the job file's path in the missing folder.
    QVERIFY2(errors[0].find(pathText(b.app.programDir() / "gone" / "Lan_Loader.xml")) !=
                 std::string::npos,
             errors[0].c_str());
    // With no job file, the tool is never started.
    QVERIFY(b.app.launcher.started.empty());
}

void TFBootTCPTest::escapeCloses() {
    // A new Boot for each page, so the page-2 run does not inherit the first run's closed screen.
    for (bool page2 : {false, true}) {
        Boot b;
        QVERIFY(showActive(*b.screen));
        if (page2)
            b.pingFoundThenNext();
        // The key goes to whichever widget has the focus on that page; Escape closes the dialog as
        // Rejected.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!b.screen->isVisible());
        QCOMPARE(b.screen->result(), int(QDialog::Rejected));
    }
}

// Adds TFBootTCPTest to the registered tests; the .moc include is needed for the Q_OBJECT classes
// declared in this file.
KW_GUI_TEST(TFBootTCPTest)
#include "boot_tcp_screen_test.moc"
