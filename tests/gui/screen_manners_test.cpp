// What a desktop user expects of every screen the configurator opens: a window title that says
// what the screen is, the keys in the first field to fill when it opens, and Escape closing it at
// once while nothing was changed.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/dbc/dbc_reader.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFRegisterOverview.h"
#include "support/srecord_text.h"
#include "support/test_files.h"

#include <QApplication>
#include <QTest>
#include <memory>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// The main window and every screen over a program folder with a project of each device kind and
// the firmware in MASTER.
struct Shell {
    // Supplies the program folder, the state and the context the screens are built on.
    FakeApp app;
    // Owns the main window, which is the parent of the screens, so they go with it.
    std::unique_ptr<TFWendrixoFirmWare> window;
    Screens screens;

    // The fixtures and firmware are written before startUp and the project is opened before the
    // window is built, so the window and its screens start with that project open.
    explicit Shell(const std::string& project) {
        const fs::path dir = app.programDir();
        // The two projects are copied under the names that the data rows pass as `project`.
        copyFolder(fixture("projects/hand_edited_2_0a"), dir / "PROJECTS" / "WithoutEthernet");
        copyFolder(fixture("projects/ethernet_2_0b"), dir / "PROJECTS" / "WithEthernet");
        // The firmware image goes under the name the configurator looks for in MASTER.
        writeBytes(dir / "MASTER" / "SX52917.sx", firmwareText(0x388000, 0x39C000));
        startUp(app.state, dir);
        openProject(app.state, project);
        window = std::make_unique<TFWendrixoFirmWare>(app.ctx);
        // createScreens parents the screens to the window, which is how byName finds them with
        // findChildren.
        screens = createScreens(app.ctx, window.get());
        window->setScreens(screens);
        window->show();
    }

    // A linear search by objectName; it returns nullptr when no screen has that name, which the
    // test's QVERIFY catches.
    Screen* byName(const QString& name) const {
        for (Screen* s : window->findChildren<Screen*>())
            if (s->objectName() == name)
                return s;
        return nullptr;
    }
};

} // namespace

class ScreenMannersTest : public QObject {
    Q_OBJECT
private slots:
    void opensTitledOnItsFirstFieldAndEscapeCloses_data();
    void opensTitledOnItsFirstFieldAndEscapeCloses();
};

// Each row gives the screen's objectName, the project to open, the window title expected, and the
// objectName of the widget that must hold focus.
void ScreenMannersTest::opensTitledOnItsFirstFieldAndEscapeCloses_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    const QString without = "WithoutEthernet", with = "WithEthernet";
    QTest::newRow("new configuration") << "TFNew_Project" << without << "Create New Configuration"
                                       << "E_New_Proj";
    QTest::newRow("open configuration") << "TFOpenConf" << without << "Open Configuration"
                                        << "ListBox1";
    // No field to fill: the box's only button.
    QTest::newRow("about") << "TFAbout" << without << "About..."
                           << "Btn_OK";
    // The page tabs come first: the arrow keys turn the pages.
    QTest::newRow("options") << "TFSoftOptions" << without << "Software Options"
                             << "qt_tabwidget_tabbar";
    QTest::newRow("communication") << "TFParGen2" << without << "Set Communication"
                                   << "CB_Select_Device_Device";
    QTest::newRow("receive frames without Ethernet")
        << "TFReceiveCANFrames_A" << without << "Receive CAN Frames"
        << "ASG";
    QTest::newRow("receive frames with Ethernet")
        << "TFReceiveCANFrames_K" << with << "Receive CAN Frames"
        << "ASG";
    QTest::newRow("transmit frames without Ethernet")
        << "TFTransmitCANFrames_A" << without << "Transmit CAN Frames"
        << "ASG";
    QTest::newRow("transmit frames with Ethernet")
        << "TFTransmitCANFrames_K" << with << "Transmit CAN Frames"
        << "ASG";
    // Both map screens are shown over the project with Ethernet.
    QTest::newRow("receive map") << "TFDefineRecCAN" << with << "Define Receive CAN Frames"
                                 << "LB_CAN_Frames";
    QTest::newRow("transmit map") << "TFDefineTraCAN" << with << "Define Transmit CAN Frames"
                                  << "LB_CAN_Frames";
    QTest::newRow("Ethernet update") << "TFBootTCP" << with << "Update Firmware from Etherner (UDP)"
                                     << "E_IP1";
    QTest::newRow("generate firmware") << "TFModifyFileSx" << without << "Generate Firmware"
                                       << "cbport";
    QTest::newRow("register overview") << "TFRegisterOverview" << with << "Register Overview"
                                       << "E_Filter";
    QTest::newRow("DBC import picker") << "TFDbcImport" << with << "Import from a CAN Database"
                                       << "E_Filter";
}

void ScreenMannersTest::opensTitledOnItsFirstFieldAndEscapeCloses() {
    QFETCH(QString, screen);
    QFETCH(QString, project);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    Shell shell(ss(project));
    // The overview and the picker are opened on demand by the map screens.
    dbc::MessageChoice choice(dbc::parseDbc(readBytes(fixture("dbc/import_cases.dbc"))));
    std::unique_ptr<Screen> onDemand;
    if (screen == "TFRegisterOverview")
        onDemand = std::make_unique<TFRegisterOverview>(shell.app.ctx, nullptr, shell.window.get());
    else if (screen == "TFDbcImport")
        onDemand = std::make_unique<TFDbcImport>(shell.app.ctx, choice, "import_cases.dbc", nullptr,
                                                 shell.window.get());
    // Screens built on demand are not children found by name, so they are used directly.
    Screen* s = onDemand ? onDemand.get() : shell.byName(screen);
    QVERIFY(s);
    // Focus is only meaningful once the screen is shown and active.
    QVERIFY(showActive(*s));
    QCOMPARE(s->windowTitle(), title);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Opening a screen shows no prompt.
    QVERIFY(shell.app.prompts.shown.empty());

    // Escape goes to the focused widget, where a real key press would go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!s->isVisible());
    // The screen closes at once as rejected and asks nothing, since nothing was changed.
    QCOMPARE(s->result(), int(QDialog::Rejected));
    QVERIFY(shell.app.prompts.shown.empty());
}

KW_GUI_TEST(ScreenMannersTest)
#include "screen_manners_test.moc"
