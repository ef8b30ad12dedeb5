// The firmware generation screen driven as a user would: the firmware looked for on show, the
// port list, the progress bar while the banks are patched, the flash tool started with the port's
// index, and the fixed English messages of a stop.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/update/TFModifyFileSx.h"
#include "support/srecord_text.h"
#include "support/test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// An open project "Plant1" with both bank files, MASTER/SX52917.sx covering banks 1 and 2 (about
// 330 KB of records, several read blocks per bank) and the flash tool in the program folder.
struct Firmware {
    FakeApp app;
    std::unique_ptr<TFModifyFileSx> screen;

    Firmware() {
        startUp(app.state, app.programDir());
        fs::create_directories(app.state.Projects_Dir / "Plant1");
        openProject(app.state, "Plant1");
        writeBytes(bin() / "bank1.bin", std::string(16384, '\x11'));
        writeBytes(bin() / "bank2.bin", std::string(16384, '\x22'));
        writeBytes(firmware(), firmwareText(0x380000, 0x3A0000));
        writeBytes(app.state.Program_Dir / "ChipLoader.exe", "");
        screen = std::make_unique<TFModifyFileSx>(app.ctx, nullptr);
    }
    fs::path bin() const { return app.state.Project_Dir / "bin"; }
    fs::path firmware() const { return app.state.Master_Dir / "SX52917.sx"; }
    fs::path result() const { return app.state.Project_Dir / "New_SX52917.sx"; }
    QComboBox* cbport() const { return screen->findChild<QComboBox*>("cbport"); }
    QProgressBar* bar() const { return screen->findChild<QProgressBar*>("Avanzamento"); }
    QAbstractButton* execute() const { return buttonBy(*screen, "Execute update firmware"); }
    // The detached start of the flash tool with the port index.
    std::string flashStart(int port) const {
        return pathText(app.state.Program_Dir / "ChipLoader.exe") + "|" + pathText(result()) + "|" +
               std::to_string(port);
    }
};

} // namespace

class TFModifyFileSxTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsFixedTexts();
    void firmwareNotFoundLeavesExecuteDisabled();
    void chosenPortGivesItsIndex_data();
    void chosenPortGivesItsIndex();
    void progressAdvancesWhilePatching();
    void stopIsShownAndStartsNoTool_data();
    void stopIsShownAndStartsNoTool();
    void eachShowStartsAfresh();
    void xAndEscapeClose();
};

void TFModifyFileSxTest::showsItsFixedTexts() {
    Firmware f;
    QVERIFY(showActive(*f.screen));
    QCOMPARE(f.screen->windowTitle(), QString("Generate Firmware"));
    QVERIFY(f.screen->windowFlags() & Qt::Tool);
    QVERIFY(!(f.screen->windowFlags() & Qt::WindowCloseButtonHint));
    QStringList ports;
    for (int i = 0; i < f.cbport()->count(); ++i)
        ports << f.cbport()->itemText(i);
    QCOMPARE(ports, (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    QCOMPARE(fieldByLabel<QComboBox>(*f.screen, "Serial port"), f.cbport());
    QCOMPARE(f.cbport()->currentText(), QString("COM1"));
    QVERIFY(f.execute() && f.execute()->isEnabled());
    QVERIFY(buttonBy(*f.screen, "X"));
    QCOMPARE(f.bar()->value(), 0);
    QCOMPARE(QApplication::focusWidget(), f.cbport());
    QVERIFY(f.app.prompts.shown.empty());
}

void TFModifyFileSxTest::firmwareNotFoundLeavesExecuteDisabled() {
    Firmware f;
    fs::remove(f.firmware());
    QVERIFY(showActive(*f.screen));
    // The second line says where the firmware was looked for.
    QCOMPARE(f.app.prompts.errors(),
             std::vector<std::string>{"Error file SX52917.sx not found\nLooked for in the folder " +
                                      pathText(f.app.state.Master_Dir)});
    QVERIFY(!f.execute()->isEnabled());
    QVERIFY(buttonBy(*f.screen, "X")->isEnabled());
}

void TFModifyFileSxTest::chosenPortGivesItsIndex_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("index");
    QTest::newRow("COM1") << "COM1" << 0;
    QTest::newRow("COM3") << "COM3" << 2;
    QTest::newRow("COM8") << "COM8" << 7;
}

void TFModifyFileSxTest::chosenPortGivesItsIndex() {
    QFETCH(QString, port);
    QFETCH(int, index);
    Firmware f;
    QVERIFY(showActive(*f.screen));
    f.cbport()->setCurrentText(port);
    f.execute()->click();
    QVERIFY(f.app.prompts.shown.empty());
    QCOMPARE(f.app.launcher.detached, std::vector<std::string>{f.flashStart(index)});
    QVERIFY(fs::is_regular_file(f.result()));
    QVERIFY(!fs::exists(f.app.state.Project_Dir / "B1.sx"));
    QVERIFY(f.screen->isVisible()); // stays open after the tool started
}

// Each bank runs the bar from nothing to full in several steps, and the screen paints between
// them: a timer due at once fires before the patch is over.
void TFModifyFileSxTest::progressAdvancesWhilePatching() {
    Firmware f;
    QVERIFY(showActive(*f.screen));
    QList<int> values;
    connect(f.bar(), &QProgressBar::valueChanged, f.screen.get(), [&](int v) { values << v; });
    bool timerRanDuringPatch = false;
    QTimer::singleShot(0, f.screen.get(),
                       [&] { timerRanDuringPatch = f.app.launcher.detached.empty(); });
    f.execute()->click();
    QVERIFY(timerRanDuringPatch);

    const int full = f.bar()->maximum();
    const qsizetype restart = values.indexOf(0);
    QVERIFY2(restart > 0, qPrintable(QString::number(restart)));
    const QList<int> banks[] = {values.mid(0, restart), values.mid(restart)};
    for (const QList<int>& bank : banks) {
        QCOMPARE(bank.last(), full);
        QVERIFY(std::is_sorted(bank.begin(), bank.end()));
        QVERIFY2(bank.size() >= 4, qPrintable(QString::number(bank.size()))); // steps between
    }
}

void TFModifyFileSxTest::stopIsShownAndStartsNoTool_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    QTest::newRow("bank 2 file") << "bin/bank2.bin"
                                 << "File bank2.bin Not Found,Abort Procedure";
    QTest::newRow("bin folder") << "bin"
                                << "Directory Bin Not Found,Abort Procedure";
    // The tool's message names, in a second line, the program folder where it was looked for.
    QTest::newRow("flash tool")
        << "ChipLoader.exe"
        << "ChipLoader.exe Not Found, Procedure Aborted\nLooked for in the folder %program";
}

void TFModifyFileSxTest::stopIsShownAndStartsNoTool() {
    QFETCH(QString, missing);
    QFETCH(QString, message);
    Firmware f;
    const fs::path base =
        missing == "ChipLoader.exe" ? f.app.state.Program_Dir : f.app.state.Project_Dir;
    fs::remove_all(base / ss(missing));
    QVERIFY(showActive(*f.screen));
    f.execute()->click();
    message.replace("%program", qs(pathText(f.app.state.Program_Dir)));
    QCOMPARE(f.app.prompts.errors(), std::vector<std::string>{ss(message)});
    QVERIFY(f.app.launcher.detached.empty());
}

void TFModifyFileSxTest::eachShowStartsAfresh() {
    Firmware f;
    QVERIFY(showActive(*f.screen));
    f.cbport()->setCurrentText("COM5");
    f.execute()->click();
    QCOMPARE(f.bar()->value(), f.bar()->maximum());
    f.screen->hide();
    fs::remove(f.firmware());
    QVERIFY(showActive(*f.screen));
    QCOMPARE(f.cbport()->currentText(), QString("COM1"));
    QCOMPARE(f.bar()->value(), 0);
    QVERIFY(!f.execute()->isEnabled());
}

void TFModifyFileSxTest::xAndEscapeClose() {
    for (bool escape : {false, true}) {
        Firmware f;
        QVERIFY(showActive(*f.screen));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            buttonBy(*f.screen, "X")->click();
        QVERIFY(!f.screen->isVisible());
        QVERIFY(f.app.launcher.detached.empty());
    }
}

KW_GUI_TEST(TFModifyFileSxTest)
#include "modify_file_sx_screen_test.moc"
