// A new user's walkthrough: the real main window and every real screen, driven by their captions
// and labels, with typed keys and clicks; message boxes and file dialogs scripted; the update tools
// are small scripts in the program folder started through the real launcher, and the Ethernet
// device is 127.0.0.1 answering real ICMP echoes.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "core/system_clock.h"
#include "core/update/ethernet_update.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/widgets/text_grid.h"
#include "platform/icmp_pinger.h"
#include "platform/qt_launcher.h"
#include "support/layout_reader.h"
#include "support/srecord_text.h"
#include "support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <set>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

const QString kWithout = "Device Without Ethernet Port";
const QString kWith = "Device With Ethernet Port";
const QString kCan11 = "CAN 2.0A (CobID 11 bits)";

// The firmware delivered in MASTER: S2 records from below bank 1 to above bank 2.
constexpr std::uint32_t kFirmwareFirst = 0x384000;
constexpr std::uint32_t kFirmwareEnd = 0x3A0000;

// Date and time stand still, so that two compilations give the same bytes; the tick counter and
// the sleeps are real, for the ping and the wait for the Ethernet tool.
class StillDateClock : public Clock {
public:
    LocalDateTime now() override { return {2024, 3, 1, 14, 5, 9}; }
    std::int64_t tickMs() override { return m_system.tickMs(); }
    void sleepMs(int ms) override { m_system.sleepMs(ms); }

private:
    SystemClock m_system;
};

// A screen opened over the main window, once it has become the active window: its keys then go
// where a person's keys go. (QTest's own wait counts a window over an active one as active.)
bool activeScreen(QWidget& screen) {
    screen.activateWindow();
    return QTest::qWaitFor([&] { return screen.isActiveWindow(); });
}

// The key goes where a person's key goes: to the widget that has the focus.
void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}
void type(const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// A click into a text field, then the text typed over what it held.
void typeInto(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The drop-down list that offers `item`, as a person finds it under its heading.
QComboBox* listOffering(const QWidget& screen, const QString& item) {
    for (QComboBox* c : screen.findChildren<QComboBox*>())
        if (c->isVisible() && c->findText(item) >= 0)
            return c;
    return nullptr;
}

// Chooses `item` with the arrow keys, the list closed, as a person does from the keyboard.
void choose(QComboBox* list, const QString& item) {
    QVERIFY2(list, qPrintable(item));
    const int at = list->findText(item);
    QVERIFY2(at >= 0, qPrintable(item));
    list->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < list->count() && list->currentIndex() != at; ++i)
        QTest::keyClick(list, list->currentIndex() < at ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(list->currentText(), item);
}

void clickCell(TextGrid* grid, int row, int col) {
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Picks `item` in the list of the drop-down cell (row, col), opened by a click.
void pickInCell(TextGrid* grid, int row, int col, const QString& item) {
    clickCell(grid, row, col);
    QComboBox* combo = nullptr;
    QTRY_VERIFY((combo = grid->findChild<QComboBox*>("GridDropDown")) &&
                combo->view()->isVisible());
    const int at = combo->findText(item);
    QVERIFY2(at >= 0, qPrintable(item));
    combo->view()->setCurrentIndex(combo->model()->index(at, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!grid->editing());
}

void clickLine(QListWidget* list, const QString& line) {
    const QList<QListWidgetItem*> found = list->findItems(line, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// What "Update Device" says before the update screen opens: where the nine images went.
std::string compiledMessage(const fs::path& project) {
    return "The configuration was compiled: the nine image files (bank1.bin to bank5.bin, "
           "bankg.c, bank_K60.bin, bank_ESP32_1.bin, bank_ESP32_2.bin) were written to the "
           "folder " +
           pathText(project / "bin");
}

// A tool that appends one line to "tools.log" beside it: its name and each argument after "|".
void installTool(const fs::path& programDir, const char* name) {
    const fs::path tool = programDir / name;
    writeBytes(tool, "#!/bin/sh\nline=\"$(basename \"$0\")\"\nfor a in \"$@\"; do "
                     "line=\"$line|$a\"; done\nprintf '%s\\n' \"$line\" >> \"$(dirname "
                     "\"$0\")/tools.log\"\n");
    fs::permissions(tool, fs::perms::owner_all, fs::perm_options::add);
}

// One binding of a register map as the walkthrough makes it on the screen.
struct Binding {
    QString frame; // the frame's line in the list of frames
    QString index;
    QString high, low;
};

// The data bytes that the S2 records of an S-record text hold inside the two bank ranges, by
// address, and every other line in order. Each line must be a well-formed record ending in CR LF.
struct SRecordRead {
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::vector<std::string> outside;
    std::vector<std::string> problems;
};

SRecordRead readSRecords(const std::string& text) {
    SRecordRead out;
    std::size_t at = 0;
    int lineNo = 0;
    while (at < text.size()) {
        ++lineNo;
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.problems.push_back("line " + std::to_string(lineNo) + " has no CR LF");
            break;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        std::vector<std::uint8_t> b;
        for (std::size_t i = 2; i + 1 < line.size(); i += 2)
            b.push_back(std::uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        unsigned sum = 0;
        for (std::uint8_t x : b)
            sum += x;
        if (b.empty() || b[0] + 1u != b.size() || (sum & 0xFF) != 0xFF)
            out.problems.push_back("line " + std::to_string(lineNo) + " is no valid record");
        std::uint32_t address = 0;
        const bool data = line.starts_with("S2");
        if (data)
            address = (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
        const bool inBank = data && ((address >= 0x388000 && address <= 0x38BFFF) ||
                                     (address >= 0x398000 && address <= 0x39BFFF));
        if (!inBank) {
            out.outside.push_back(line);
            continue;
        }
        for (std::size_t i = 4; i + 1 < b.size(); ++i)
            out.bytes[address + std::uint32_t(i - 4)] = b[i];
    }
    return out;
}

void expectNoProblems(const std::vector<std::string>& problems) {
    QCOMPARE(problems, std::vector<std::string>{});
}

// The real launcher, noting the cursor each time the configurator looks whether a tool it waits
// for has ended.
class CursorWatchingLauncher : public platform::QtLauncher {
public:
    std::set<int> cursorsWhileWaiting;
    bool running(Handle handle) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsWhileWaiting.insert(cursor ? int(cursor->shape()) : -1);
        return QtLauncher::running(handle);
    }
};

// The real main window over a fresh program folder, with every real screen, the real launcher
// and ICMP echo, the update tools and the firmware in place.
struct Walk {
    FakeApp app;
    StillDateClock clock;
    CursorWatchingLauncher launcher;
    platform::IcmpPinger pinger;
    AppContext ctx{app.state, app.prompts, launcher, clock, app.dialogs, &app.http, &pinger};
    std::unique_ptr<TFWendrixoFirmWare> window;

    Walk() {
        const fs::path dir = app.programDir();
        installTool(dir, "ChipLoader.exe");
        installTool(dir, "Lan_Loader.exe");
        writeBytes(dir / "MASTER" / "SX52917.sx", firmwareText(kFirmwareFirst, kFirmwareEnd));
        startUp(app.state, dir);
        window = std::make_unique<TFWendrixoFirmWare>(ctx);
        window->setScreens(createScreens(ctx, window.get()));
    }

    fs::path project() const { return app.state.Project_Dir; }
    fs::path bin() const { return app.state.Project_Dir / "bin"; }
    std::string toolsLog() const { return readBytes(app.programDir() / "tools.log"); }

    // The main window's button with `caption`; of two alike, the one in the row of `beside`.
    QAbstractButton* button(const QString& caption, const QString& beside = {}) const {
        QAbstractButton* row = beside.isEmpty() ? nullptr : buttonBy(*window, beside);
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->text() == caption && (!row || b->y() == row->y()))
                return b;
        return nullptr;
    }

    // What the user does on `screen` the next time it opens; every screen says in its title what
    // it is.
    void on(const char* screen, std::function<void(QDialog&)> act) {
        app.dialogs.script(screen, FakeDialogRunner::drive([screen, act](QDialog& d) {
                               QVERIFY2(!d.windowTitle().isEmpty(), screen);
                               act(d);
                           }));
    }

    // Clicks a button of the main window and says which screens it opened.
    std::vector<QString> click(const QString& caption, const QString& beside = {}) {
        QAbstractButton* b = button(caption, beside);
        if (!b)
            return {"no button " + caption};
        const std::size_t before = app.dialogs.ran.size();
        QTest::mouseClick(b, Qt::LeftButton);
        return {app.dialogs.ran.begin() + std::ptrdiff_t(before), app.dialogs.ran.end()};
    }

    // Step 1: "New Configuration", the name typed into the field that has the focus, Enter.
    void createProject(const QString& name) {
        on("TFNew_Project", [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            QCOMPARE(QApplication::focusWidget(), fieldByLabel(d, "Name of the new Configuration"));
            type(name);
            press(Qt::Key_Return);
        });
        QCOMPARE(click("New Configuration"), std::vector<QString>{"TFNew_Project"});
        QCOMPARE(window->findChild<QLabel*>("L_Name_Conf_L2")->text(), name);
        QCOMPARE(app.state.Project_Dir, app.state.Projects_Dir / ss(name));
    }

    // Step 2: the device kind and, for the device without Ethernet port, the CAN type; OK.
    void setCommunication(const QString& device, const QString& canType = {}) {
        on("TFParGen2", [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            QComboBox* devices = listOffering(d, device);
            QCOMPARE(QApplication::focusWidget(), devices);
            choose(devices, device);
            if (!canType.isEmpty())
                choose(fieldByLabel<QComboBox>(d, "Type"), canType);
            QTest::mouseClick(buttonBy(d, "OK"), Qt::LeftButton);
        });
        QCOMPARE(click("Set Communication"), std::vector<QString>{"TFParGen2"});
        QVERIFY(fs::is_regular_file(app.state.File_ParGen));
    }

    // Step 3 or 4: the frames typed row by row into the grid, each cell given as typed; a cell of
    // a drop-down column is picked from its list. OK.
    void enterFrames(const QString& step, const char* screen, const QList<QStringList>& rows,
                     const QList<int>& dropDownColumns = {}) {
        on(screen, [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            auto* grid = d.findChild<TextGrid*>();
            QCOMPARE(QApplication::focusWidget(), grid);
            for (int r = 0; r < rows.size(); ++r) {
                clickCell(grid, r + 1, 1);
                for (int c = 0; c < rows[r].size(); ++c) {
                    if (dropDownColumns.contains(c + 1))
                        pickInCell(grid, r + 1, c + 1, rows[r][c]);
                    else
                        type(rows[r][c]);
                    press(Qt::Key_Tab);
                }
            }
            QTest::mouseClick(buttonBy(d, "OK"), Qt::LeftButton);
        });
        QCOMPARE(click(step), std::vector<QString>{screen});
        QCOMPARE(app.prompts.errors(), std::vector<std::string>{});
    }

    // Step 3 or 4, "Define COB": each binding made by a click on its frame, the index typed, the
    // bytes chosen, "Create"; then OK.
    void defineBindings(const QString& beside, const char* screen, const QList<Binding>& bindings) {
        on(screen, [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            auto* frames = fieldByLabel<QListWidget>(d, "List of Receive CAN Frames");
            if (!frames)
                frames = fieldByLabel<QListWidget>(d, "List of Transmit CAN Frames");
            auto* regs = fieldByLabel<QListWidget>(d, "List of Modbus Registers");
            QVERIFY(frames && regs);
            QCOMPARE(QApplication::focusWidget(), frames);
            // Nothing can be created before a frame is picked, and the screen shows it.
            QVERIFY(!buttonBy(d, "Create")->isEnabled());
            for (const Binding& b : bindings) {
                clickLine(frames, b.frame);
                typeInto(fieldByLabel<QLineEdit>(d, "Index of Modbus Register"), b.index);
                choose(fieldByLabel<QComboBox>(d, "Select the Byte to Put in the High"), b.high);
                choose(fieldByLabel<QComboBox>(d, "Select the Byte to Put in the Low"), b.low);
                QTest::mouseClick(buttonBy(d, "Create"), Qt::LeftButton);
                QVERIFY2(lines(regs).contains(b.index + "; " + b.high + "; " + b.low + ";"),
                         qPrintable(lines(regs).join(" / ")));
            }
            QTest::mouseClick(buttonBy(d, "OK"), Qt::LeftButton);
        });
        QCOMPARE(click("Define COB", beside), std::vector<QString>{screen});
        QCOMPARE(app.prompts.errors(), std::vector<std::string>{});
    }

    // The nine image files, read back.
    std::map<std::string, std::string> images() const {
        std::map<std::string, std::string> out;
        for (const std::string& name : layout::imageFileNames())
            out[name] = readBytes(bin() / name);
        return out;
    }

    layout::BankImage banks() const {
        std::array<layout::Bytes, 5> b;
        for (int i = 0; i < 5; ++i)
            b[std::size_t(i)] =
                layout::readImageFile(bin() / ("bank" + std::to_string(i + 1) + ".bin"))
                    .value_or(layout::Bytes{});
        const layout::BankDecode decoded = layout::decodeBanks(b);
        expectNoProblems(decoded.problems);
        return decoded.image;
    }

    layout::LinearImages linear() const {
        auto read = [&](const char* name) {
            return layout::readImageFile(bin() / name).value_or(layout::Bytes{});
        };
        const layout::LinearDecode decoded = layout::decodeLinearImages(
            read("bank_K60.bin"), read("bank_ESP32_1.bin"), read("bank_ESP32_2.bin"));
        expectNoProblems(decoded.problems);
        return decoded.images;
    }
};

// The request traced through the whole system: frame 0x181 of 8 bytes with register 100 on
// bytes 2 and 1, on a device without Ethernet port.
const QList<QStringList> kOneFrame = {{"0x181", "8"}};
const QList<Binding> kOneBinding = {{"0x181\t2.0A (11 bits)", "100", "Byte 2", "Byte 1"}};

} // namespace

class WalkthroughTest : public QObject {
    Q_OBJECT
private slots:
    void deviceWithoutEthernetPort();
    void deviceWithEthernetPort();
    void mapsThroughASpreadsheet_data();
    void mapsThroughASpreadsheet();
};

void WalkthroughTest::deviceWithoutEthernetPort() {
    Walk w;
    QVERIFY(showActive(*w.window));
    QCOMPARE(QApplication::focusWidget(), w.button("New Configuration"));
    w.createProject("Plant1");
    w.setCommunication(kWithout, kCan11);
    w.enterFrames("Receive COB", "TFReceiveCANFrames_A", kOneFrame);
    w.defineBindings("Receive COB", "TFDefineRecCAN", kOneBinding);

    // "Update Device" compiles, then the firmware screen opens: COM3, then Execute.
    const std::string result = pathText(w.project() / "New_SX52917.sx");
    std::map<std::string, std::string> imagesWhenOpened;
    std::vector<std::string> saidWhenOpened;
    w.on("TFModifyFileSx", [&](QDialog& d) {
        QVERIFY(activeScreen(d));
        imagesWhenOpened = w.images();
        saidWhenOpened = w.app.prompts.infos();
        auto* port = fieldByLabel<QComboBox>(d, "Serial port");
        QCOMPARE(QApplication::focusWidget(), port);
        choose(port, "COM3");
        QTest::mouseClick(buttonBy(d, "Execute update firmware"), Qt::LeftButton);
        // The flash tool is not waited for: it writes its line when it runs.
        QTRY_COMPARE(w.toolsLog(), "ChipLoader.exe|" + result + "|2\n");
        QTest::mouseClick(buttonBy(d, "X"), Qt::LeftButton);
    });
    QCOMPARE(w.click("Update Device"), std::vector<QString>{"TFModifyFileSx"});
    QCOMPARE(w.app.prompts.errors(), std::vector<std::string>{});

    // The nine files were there, and the user was told where, before the screen opened.
    QCOMPARE(saidWhenOpened, std::vector<std::string>{compiledMessage(w.project())});
    const std::map<std::string, std::string> images = w.images();
    QCOMPARE(imagesWhenOpened, images);
    const std::map<std::string, std::size_t> sizes = {
        {"bank1.bin", 16384},       {"bank2.bin", 16384},       {"bank3.bin", 16384},
        {"bank4.bin", 16384},       {"bank5.bin", 16384},       {"bank_K60.bin", 73728},
        {"bank_ESP32_1.bin", 2048}, {"bank_ESP32_2.bin", 71680}};
    for (const auto& [name, size] : sizes)
        QCOMPARE(images.at(name).size(), size);
    QVERIFY(!images.at("bankg.c").empty());

    // Bank 1: the lookup entry of 0x181 holds frame position 0, no other identifier is a frame;
    // the map row holds 100, frame 1, byte selection 33.
    const layout::BankImage banks = w.banks();
    QVERIFY(!banks.layout29);
    std::vector<std::uint16_t> lookup = layout::emptyLookup();
    lookup[0x181] = 0;
    QCOMPARE(banks.lookup, lookup);
    QCOMPARE(banks.receiveMap, (std::vector<layout::BankMapRow>{{100, 1, 33}}));
    QCOMPARE(banks.receiveFrames, (std::vector<layout::BankFrame>{{0x181, 8, 0}}));
    QVERIFY(banks.transmitFrames.empty() && banks.transmitMap.empty());
    QCOMPARE(int(banks.params.canType), 0);
    const layout::BankSourceDecode source = layout::decodeBankSource(images.at("bankg.c"));
    QCOMPARE(source.problems, std::vector<std::string>{});
    QVERIFY(source.banks[0] == *layout::readImageFile(w.bin() / "bank1.bin"));
    QVERIFY(source.banks[1] == *layout::readImageFile(w.bin() / "bank2.bin"));
    // The images of the other device kind carry the same frame and register.
    const layout::LinearImages linear = w.linear();
    QCOMPARE(linear.k60Tables.receiveMap, (std::vector<layout::MapRecord>{{100, 0, 2, 1}}));
    QCOMPARE(linear.k60Tables.receiveFrames.size(), std::size_t(1));
    QCOMPARE(linear.k60Tables.receiveFrames[0].id, std::uint32_t(0x181));
    QCOMPARE(int(linear.k60Tables.receiveFrames[0].length), 8);

    // The patched firmware in the project folder: its bank records hold the two bank files, the
    // records outside the banks are the delivered ones, and no intermediate file is left.
    const SRecordRead patched = readSRecords(readBytes(w.project() / "New_SX52917.sx"));
    QCOMPARE(patched.problems, std::vector<std::string>{});
    const std::string bank1 = images.at("bank1.bin"), bank2 = images.at("bank2.bin");
    QCOMPARE(patched.bytes.size(), bank1.size() + bank2.size());
    for (std::uint32_t i = 0; i < 16384; ++i) {
        if (patched.bytes.at(0x388000 + i) != std::uint8_t(bank1[i]) ||
            patched.bytes.at(0x398000 + i) != std::uint8_t(bank2[i]))
            QFAIL(qPrintable(QString("bank byte %1 differs").arg(i)));
    }
    const SRecordRead delivered = readSRecords(readBytes(w.app.state.Master_Dir / "SX52917.sx"));
    QCOMPARE(patched.outside, delivered.outside);
    for (const char* name : {"B1.sx", "B2.sx", "B3.sx", "B4.sx", "B5.sx"})
        QVERIFY2(!fs::exists(w.project() / name), name);
}

// The same request for a device with Ethernet port: the images go to the device over the
// network, after a ping of its address (here 127.0.0.1), through the job file and the tool.
void WalkthroughTest::deviceWithEthernetPort() {
    if (!platform::IcmpPinger::permitted())
        QSKIP("this system permits neither an ICMP datagram socket nor a raw one, so 127.0.0.1 "
              "cannot be pinged");
    Walk w;
    QVERIFY(showActive(*w.window));
    w.createProject("Plant1");
    w.setCommunication(kWith);
    // Cob-ID, Type, Dimension, TimeOut.
    w.enterFrames("Receive COB", "TFReceiveCANFrames_K", {{"0x181", "2.0A (11 bits)", "8", "0"}},
                  {2});
    w.defineBindings("Receive COB", "TFDefineRecCAN", kOneBinding);

    std::string toolsWhenDone;
    std::vector<std::string> saidWhenOpened;
    w.on("TFBootTCP", [&](QDialog& d) {
        QVERIFY(activeScreen(d));
        saidWhenOpened = w.app.prompts.infos();
        // The address is typed part by part; "." moves on to the next part.
        auto* first = fieldByLabel<QLineEdit>(d, "Insert the IP Address of the device");
        QCOMPARE(QApplication::focusWidget(), first);
        type("127.0.0.1");
        // Next before a ping says what to do.
        QTest::mouseClick(buttonBy(d, "Next"), Qt::LeftButton);
        QCOMPARE(w.app.prompts.errors(),
                 std::vector<std::string>{
                     "Press Ping first: the device at 127.0.0.1 has not been looked for yet."});
        w.app.prompts.clear();
        QTest::mouseClick(buttonBy(d, "Ping"), Qt::LeftButton);
        QCOMPARE(d.findChild<QLabel*>("LPing")->text(), QString("Device Found!"));
        QTest::mouseClick(buttonBy(d, "Next"), Qt::LeftButton);
        QCOMPARE(w.app.prompts.errors(), std::vector<std::string>{});
        QTest::mouseClick(buttonBy(d, "Execute update firmware"), Qt::LeftButton);
        // The tool was waited for: its line is written when the click returns.
        toolsWhenDone = w.toolsLog();
        press(Qt::Key_Escape);
    });
    QCOMPARE(w.click("Update Device"), std::vector<QString>{"TFBootTCP"});
    QCOMPARE(w.app.prompts.errors(), std::vector<std::string>{});
    QCOMPARE(saidWhenOpened, std::vector<std::string>{compiledMessage(w.project())});
    QCOMPARE(toolsWhenDone, std::string("Lan_Loader.exe\n"));
    // While the window waited for the tool and took no clicks, the cursor said so.
    QCOMPARE(w.launcher.cursorsWhileWaiting, std::set<int>{int(Qt::WaitCursor)});
    QVERIFY(!QGuiApplication::overrideCursor());

    // The job beside the program names the address and every file, as the core writes it for the
    // four boxes the screen offers checked.
    const AppState& state = w.app.state;
    QCOMPARE(readBytes(state.Program_Dir / "Lan_Loader.xml"),
             update::jobDocument("127.0.0.1", update::JobOptions{}, state.Master_Dir,
                                 state.Project_Dir));
    QCOMPARE(state.settings.ipaddress, std::string("127.0.0.1"));
    // Every image the job sends is one the compilation has just written.
    pugi::xml_document job;
    QVERIFY(job.load_file((state.Program_Dir / "Lan_Loader.xml").c_str()));
    QStringList sent;
    for (const pugi::xpath_node& name : job.select_nodes("//Ope_FileName")) {
        const fs::path file = name.node().child_value();
        if (file.parent_path() == w.bin()) {
            sent << qs(file.filename());
            QVERIFY2(fs::is_regular_file(file), file.c_str());
        }
    }
    QCOMPARE(sent, (QStringList{"bank_K60.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"}));

    // The linear images carry the frame and the register; the banks were written too.
    const layout::LinearImages linear = w.linear();
    for (const layout::LinearTables* t : {&linear.k60Tables, &linear.espTables}) {
        QCOMPARE(t->receiveMap, (std::vector<layout::MapRecord>{{100, 0, 2, 1}}));
        QCOMPARE(t->receiveFrames.size(), std::size_t(1));
        QCOMPARE(t->receiveFrames[0].id, std::uint32_t(0x181));
        QCOMPARE(int(t->receiveFrames[0].length), 8);
    }
    QCOMPARE(linear.k60Params.receiveFrames, std::uint32_t(1));
    QCOMPARE(linear.k60Params.receiveMaps, std::uint32_t(1));
    QCOMPARE(w.banks().receiveMap, (std::vector<layout::BankMapRow>{{100, 1, 33}}));

    // The address is remembered for the next update.
    QVERIFY(w.window->close());
    QVERIFY(readBytes(state.Program_Dir / "Wendrix.xml").find("<ipaddress>127.0.0.1</ipaddress>") !=
            std::string::npos);
}

void WalkthroughTest::mapsThroughASpreadsheet_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("saved back without the last separator") << "trimmed";
    QTest::newRow("rows sorted by index") << "sorted";
    QTest::newRow("a blank trailing field") << "blank field";
    QTest::newRow("UTF-8 with a byte order mark") << "bom";
    QTest::newRow("no line end after the last row") << "no last line end";
}

namespace {

// What a spreadsheet writes back when it saves the CSV file it opened: the same columns with ";"
// between them and CR LF line ends; it never quotes these fields.
std::string spreadsheetSave(const std::string& exported, const QString& change) {
    QStringList lines = qs(exported).split("\r\n", Qt::SkipEmptyParts);
    QList<QStringList> rows;
    for (const QString& line : lines) {
        QStringList fields = line.split(';');
        // The separator after the last field makes an empty column, which is outside the range
        // the sheet uses.
        if (fields.last().isEmpty())
            fields.removeLast();
        if (change == "blank field")
            fields << QString();
        rows << fields;
    }
    if (change == "sorted") {
        // Numbers first in ascending order, then texts such as "0x65"; the header stays on top.
        std::stable_sort(rows.begin() + 1, rows.end(),
                         [](const QStringList& a, const QStringList& b) {
                             bool aNumber = false, bNumber = false;
                             const int av = a[0].toInt(&aNumber), bv = b[0].toInt(&bNumber);
                             if (aNumber != bNumber)
                                 return aNumber;
                             return aNumber ? av < bv : a[0] < b[0];
                         });
    }
    QString out = change == "bom" ? QString(QChar(0xFEFF)) : QString();
    for (const QStringList& fields : rows)
        out += fields.join(';') + "\r\n";
    if (change == "no last line end")
        out.chop(2);
    return out.toStdString();
}

} // namespace

// Both maps exported, changed in a spreadsheet, imported again: the images stay the same.
void WalkthroughTest::mapsThroughASpreadsheet() {
    QFETCH(QString, change);
    Walk w;
    QVERIFY(showActive(*w.window));
    w.createProject("Plant1");
    w.setCommunication(kWithout, kCan11);
    w.enterFrames("Receive COB", "TFReceiveCANFrames_A", {{"0x181", "8"}, {"0x182", "4"}});
    w.defineBindings("Receive COB", "TFDefineRecCAN",
                     {{"0x181\t2.0A (11 bits)", "100", "Byte 2", "Byte 1"},
                      {"0x181\t2.0A (11 bits)", "0x65", "Byte 4", "Byte 3"},
                      {"0x182\t2.0A (11 bits)", "50", "Byte 1", "None"}});
    w.enterFrames("Transmit COB", "TFTransmitCANFrames_A", {{"0x201", "8"}, {"0x202", "2"}});
    w.defineBindings("Transmit COB", "TFDefineTraCAN",
                     {{"0x201\t2.0A (11 bits)", "200", "Byte 1", "Byte 2"},
                      {"0x202\t2.0A (11 bits)", "10", "Byte 2", "None"}});
    QCOMPARE(w.click("Update Device"), std::vector<QString>{"TFModifyFileSx"});
    const std::map<std::string, std::string> before = w.images();
    QCOMPARE(w.banks().receiveMap.size(), std::size_t(3));

    // Export on each map screen, then Cancel: nothing was changed on the screen. Each export
    // says where its file went.
    w.app.prompts.clear();
    const struct {
        const char* beside;
        const char* screen;
        const char* csv;
    } maps[] = {{"Receive COB", "TFDefineRecCAN", "RInfoCob.csv"},
                {"Transmit COB", "TFDefineTraCAN", "TInfoCob.csv"}};
    for (const auto& m : maps) {
        w.on(m.screen, [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            QTest::mouseClick(buttonBy(d, "Export"), Qt::LeftButton);
            QTest::mouseClick(buttonBy(d, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(w.click("Define COB", m.beside), std::vector<QString>{m.screen});
        QVERIFY2(fs::is_regular_file(w.project() / m.csv), m.csv);
    }
    QCOMPARE(w.app.prompts.infos(),
             (std::vector<std::string>{
                 "The register map was exported to " + pathText(w.project() / "RInfoCob.csv"),
                 "The register map was exported to " + pathText(w.project() / "TInfoCob.csv")}));
    QCOMPARE(w.app.prompts.shown.size(), std::size_t(2));
    QCOMPARE(readBytes(w.project() / "RInfoCob.csv"),
             std::string("Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                         "100;1;2;1;\r\n0x65;1;4;3;\r\n50;2;1;0;\r\n"));

    // The spreadsheet saves each file back; each map screen imports its file, then OK.
    for (const auto& m : maps) {
        const fs::path csv = w.project() / m.csv;
        writeBytes(csv, spreadsheetSave(readBytes(csv), change));
        w.app.prompts.answers = {Answer::Yes};
        w.app.prompts.files = {pathText(csv)};
        w.on(m.screen, [&](QDialog& d) {
            QVERIFY(activeScreen(d));
            QTest::mouseClick(buttonBy(d, "Import"), Qt::LeftButton);
            QCOMPARE(w.app.prompts.errors(), std::vector<std::string>{});
            QTest::mouseClick(buttonBy(d, "OK"), Qt::LeftButton);
        });
        QCOMPARE(w.click("Define COB", m.beside), std::vector<QString>{m.screen});
        QCOMPARE(w.app.prompts.questions().size(), std::size_t(1));
        QVERIFY(w.app.prompts.files.empty());
        w.app.prompts.clear();
    }

    QCOMPARE(w.click("Update Device"), std::vector<QString>{"TFModifyFileSx"});
    QCOMPARE(w.app.prompts.errors(), std::vector<std::string>{});
    const std::map<std::string, std::string> after = w.images();
    for (const auto& [name, bytes] : before)
        QVERIFY2(
            after.at(name) == bytes,
            layout::firstDifference(name, layout::Bytes(bytes.begin(), bytes.end()),
                                    layout::Bytes(after.at(name).begin(), after.at(name).end()))
                .c_str());
}

KW_GUI_TEST(WalkthroughTest)
#include "walkthrough_test.moc"
