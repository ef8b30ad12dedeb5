// The main window: start-up state, the button dispatch and its project gate, Enter on its
// buttons, the configuration box, the version-check timer, the language change and the settings
// written on close.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/maker_links.h"
#include "gui/shell/screens.h"
#include "gui/update/TFBootTCP.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>
#include <set>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// The exact bytes close writes after a first start with no settings file: no project, and every
// flag at 0.
const char* const kDefaultSettings =
    "<Conf_Settings><lastproj><projectname/></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The fields not set here keep Settings' defaults.
std::string settingsWith(const std::string& project, bool internet, bool update) {
    Settings s;
    s.projectname = project;
    s.enable_internet = internet;
    s.enable_update = update;
    return settingsXml(s);
}

// A step that needs a project, without one: the error, and in a second line what to do.
const std::vector<std::string> kNoProject = {
    "Error! Project not Valid\nUse Step1 to open or create new configuration"};

// What "Update Device" says after a compilation that wrote the images into `bin`.
std::string compiledMessage(const fs::path& bin) {
    // The folder is given with pathText, as the message box shows it.
    return "The configuration was compiled: the nine image files (bank1.bin to bank5.bin, "
           "bankg.c, bank_K60.bin, bank_ESP32_1.bin, bank_ESP32_2.bin) were written to the "
           "folder " +
           pathText(bin);
}

// The main window over a fresh program folder. `settings`, when given, is written as
// "Wendrix.xml" before the start-up; `stubs` puts stand-ins in place of every screen that later
// work provides, so the dispatch can be seen without them.
struct Shell {
    FakeApp app;
    // Each stub adds its name when it is retexted, so a test can see the order of the calls.
    std::vector<QString> setLangLog;
    std::unique_ptr<TFWendrixoFirmWare> window;

    explicit Shell(const std::string& settings = {}, const std::vector<std::string>& projects = {},
                   bool stubAll = false) {
        // Written before startUp so that startUp reads it; with none, the defaults apply.
        if (!settings.empty())
            writeBytes(app.programDir() / kSettingsFileName, settings);
        // Each project gets only its bin folder.
        for (const auto& name : projects)
            fs::create_directories(app.programDir() / "PROJECTS" / name / "bin");
        startUp(app.state, app.programDir());
        window = std::make_unique<TFWendrixoFirmWare>(app.ctx);
        // With stubAll every slot starts empty. Otherwise the real screens fill their slots, and
        // only the ones still null get stubs.
        Screens s = stubAll ? Screens{} : createScreens(app.ctx, window.get());
        // The lambda captures by reference and is used only inside this constructor.
        auto stub = [&](Screen*& slot, const char* name) {
            if (!slot)
                slot = new StubScreen(app.ctx, window.get(), name, &setLangLog);
        };
        stub(s.TFNew_Project, "TFNew_Project");
        stub(s.TFOpenConf, "TFOpenConf");
        stub(s.TFAbout, "TFAbout");
        stub(s.TFSoftOptions, "TFSoftOptions");
        stub(s.TFBootTCP, "TFBootTCP");
        stub(s.TFReceiveCANFrames_A, "TFReceiveCANFrames_A");
        stub(s.TFReceiveCANFrames_K, "TFReceiveCANFrames_K");
        stub(s.TFDefineRecCAN, "TFDefineRecCAN");
        stub(s.TFTransmitCANFrames_A, "TFTransmitCANFrames_A");
        stub(s.TFTransmitCANFrames_K, "TFTransmitCANFrames_K");
        stub(s.TFDefineTraCAN, "TFDefineTraCAN");
        stub(s.TFParGen2, "TFParGen2");
        stub(s.TFModifyFileSx, "TFModifyFileSx");
        // Screens must be set before show, so every button already has its target.
        window->setScreens(s);
        window->show();
    }

    // Looks the button up by objectName and gives nullptr when there is none.
    QAbstractButton* button(const char* name) const {
        return window->findChild<QAbstractButton*>(name);
    }
    // Dereferences without a check, so the label must exist.
    QString label(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
    QTimer* timer() const { return window->findChild<QTimer*>("Timer_Update"); }
    // A string from the loaded texts by number; str(9) and str(10) are what the configuration box
    // shows with no project open.
    QString str(int i) const { return qs(app.state.str(i)); }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFoldersAndCloseWritesDefaults();
    void layoutCaptionsAndHints();
    void stepsWithoutProjectShowErrorAndOpenNothing_data();
    void stepsWithoutProjectShowErrorAndOpenNothing();
    void titleAndStepOneButtonsWorkWithoutProject();
    void opensOnStepOneAndEnterPressesTheFocusedButton();
    void userTextsShowAsTyped_data();
    void userTextsShowAsTyped();
    void stepsOpenScreenOfDeviceKind_data();
    void stepsOpenScreenOfDeviceKind();
    void newProjectFillsConfigurationBox();
    void openProjectSetsOrClearsProject();
    void rememberedProjectMissingStaysRemembered();
    void timerArmedOnlyWithBothFlags_data();
    void timerArmedOnlyWithBothFlags();
    void timerTickChecksAndRearmsForTwoHours();
    void updateLinkLeavesStepRowsInPlace();
    void optionsConfirmedSavesAndSwitchesTimer();
    void languageChangeRetextsScreensInOrder();
    void languageChangeLeavesConfigurationBox();
    void closeReportsUnwritableSettingsOnceAndCloses();
    void startProgramPassesItsArguments();
    void updateDeviceWritesImagesBeforeTheUpdateScreen();
    void updateDeviceErrorIsShownAndOpensNothing_data();
    void updateDeviceErrorIsShownAndOpensNothing();
    void updateDeviceOpensTheUpdateScreens();
    void updateDeviceListsProblemsAndAsksFirst();
    void startProgramPaintsAndHoldsInputUntilTheEnd();
};

void MainWindowTest::firstStartCreatesFoldersAndCloseWritesDefaults() {
    Shell shell;
    const fs::path dir = shell.app.programDir();
    // startUp creates the three folders in an empty program folder.
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(fs::is_directory(dir / folder), folder);
    // Settings are written only on close, never at start-up.
    QVERIFY(!fs::exists(dir / kSettingsFileName));
    // The trailing space is part of the expected caption.
    QCOMPARE(shell.label("L_Name_Conf"), QString("None Configuration Opened "));
    QCOMPARE(shell.label("L_Name_Conf_L2"),
             QString("Use Step1 to open or create new configuration"));
    // The default flags leave the version-check timer off.
    QVERIFY(!shell.timer()->isActive());

    QVERIFY(shell.window->close());
    // Byte for byte the defaults, with no prompt shown.
    QCOMPARE(readBytes(dir / kSettingsFileName), std::string(kDefaultSettings));
    QVERIFY(shell.app.prompts.shown.empty());
}

void MainWindowTest::layoutCaptionsAndHints() {
    Shell shell;
    TFWendrixoFirmWare& w = *shell.window;
    // The window has a fixed size with no minimize or maximize buttons.
    QCOMPARE(w.size(), QSize(694, 440));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.windowTitle(), QString(kSwTitle));
    QCOMPARE(shell.label("L_SW_Code"), QString("KW52917"));
    QCOMPARE(shell.label("L_SW_Desc"), QString("CAN / Modbus RTU Slave - Converter"));
    QCOMPARE(shell.label("L_Begin"), QString("Begin"));
    for (int i = 1; i <= 8; ++i) {
        auto* step = w.findChild<QLabel*>(QString("L_Step_%1").arg(i));
        QCOMPARE(step->text(), QString("Step %1").arg(i));
        // Of the eight step labels, only 1 to 5 are visible.
        QCOMPARE(step->isVisible(), i <= 5);
    }
    // The update link stays hidden until a check finds a newer version.
    QVERIFY(!w.findChild<QLabel*>("LL_Update")->isVisible());
    QVERIFY(w.findChild<QLabel*>("L_Orvelin")->isVisible());

    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } rows[] = {
        {"Btn_New", "New Configuration", "Create a new configuration for the device"},
        {"Btn_Open", "Open Configuration", "Open an exists configuration"},
        {"Btn_Prm_Gen", "Set Communication", "Set the main parameters of Protocols"},
        {"Btn_Receive_COB", "Receive COB", "Set the CAN frames to intercept and store tha data"},
        {"Btn_Rec_Define_COB", "Define COB",
         "Set the Modbus Registers used to read the data of CAN messages"},
        {"Btn_Transmit_COB", "Transmit COB", "Set the CAN frames to send in the network"},
        {"Btn_Tra_Define_COB", "Define COB",
         "Set the Modbus Registers used to write the CAN messages"},
        {"Btn_CreateBin", "Update Device",
         "Update the actual Firmware and/or Configuration in the device"},
        {"Btn_Info", "", "Information"},
        {"Btn_Opz", "", "Options"},
        {"Btn_Close", "", "Close Configurator"},
    };
    for (const auto& row : rows) {
        QAbstractButton* b = shell.button(row.name);
        QVERIFY2(b, row.name);
        QCOMPARE(b->text(), QString(row.caption));
        QCOMPARE(b->toolTip(), QString(row.hint));
        QVERIFY(b->isVisible() && b->isEnabled());
        // The image buttons have no caption, so their accessible name carries the hint.
        if (b->text().isEmpty())
            QCOMPARE(b->accessibleName(), QString(row.hint));
    }
    // A person finds the image buttons by their hints.
    QCOMPARE(buttonBy(w, "Close Configurator"), shell.button("Btn_Close"));
}

void MainWindowTest::stepsWithoutProjectShowErrorAndOpenNothing_data() {
    QTest::addColumn<QString>("button");
    for (const char* b : {"Btn_Prm_Gen", "Btn_Receive_COB", "Btn_Rec_Define_COB",
                          "Btn_Transmit_COB", "Btn_Tra_Define_COB", "Btn_CreateBin"})
        QTest::newRow(b) << QString(b);
}

void MainWindowTest::stepsWithoutProjectShowErrorAndOpenNothing() {
    QFETCH(QString, button);
    // A project folder exists but no settings name it, so none is open.
    Shell shell({}, {"Plant1"}, true);
    shell.window->findChild<QAbstractButton*>(button)->click();
    QCOMPARE(shell.app.prompts.errors(), kNoProject);
    // The error is shown and no screen runs.
    QVERIFY(shell.app.dialogs.ran.empty());
}

// The buttons that work without a project, and the screen each opens.
const struct {
    const char* button;
    const char* screen;
} kProjectFreeButtons[] = {{"Btn_New", "TFNew_Project"},
                           {"Btn_Open", "TFOpenConf"},
                           {"Btn_Info", "TFAbout"},
                           {"Btn_Opz", "TFSoftOptions"}};

void MainWindowTest::titleAndStepOneButtonsWorkWithoutProject() {
    Shell shell({}, {}, true);
    for (const auto& row : kProjectFreeButtons) {
        // Cleared each time, so every click must open exactly one screen.
        shell.app.dialogs.ran.clear();
        shell.button(row.button)->click();
        QCOMPARE(shell.app.dialogs.ran, std::vector<QString>{row.screen});
    }
    QVERIFY(shell.app.prompts.shown.empty());

    // The maker's address at the right of step 5 opens the home page, project or not.
    emit shell.window->findChild<QLabel*>("L_Orvelin")->linkActivated("home");
    // The signal carries "home", yet the launcher gets makerHomePage(): the window opens its own
    // address, not the link's text.
    QCOMPARE(shell.app.launcher.urls, std::vector<std::string>{makerHomePage()});

    shell.button("Btn_Close")->click();
    QVERIFY(!shell.window->isVisible());
    // Close goes through the settings write.
    QVERIFY(fs::exists(shell.app.programDir() / kSettingsFileName));
}

void MainWindowTest::opensOnStepOneAndEnterPressesTheFocusedButton() {
    Shell shell({}, {}, true);
    QVERIFY(showActive(*shell.window));
    // Focus starts on the first step's button.
    QCOMPARE(QApplication::focusWidget(), shell.button("Btn_New"));
    for (const auto& row : kProjectFreeButtons) {
        shell.app.dialogs.ran.clear();
        shell.button(row.button)->setFocus();
        // Return on the focused button works like a click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shell.app.dialogs.ran, std::vector<QString>{row.screen});
    }
    // A step that needs a project answers Enter as it answers a click.
    shell.button("Btn_Prm_Gen")->setFocus();
    // Keypad Enter is a separate key from Return and must work too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(shell.app.prompts.errors(), kNoProject);
    shell.button("Btn_Close")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!shell.window->isVisible());
}

void MainWindowTest::userTextsShowAsTyped_data() {
    QTest::addColumn<QString>("project");  // the open project's name
    QTest::addColumn<QString>("language"); // a language file
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    // The project names carry markup that the box must not render.
    QTest::newRow("project name with a bold tag") << "a<b>c"
                                                  << ""
                                                  << "L_Name_Conf_L2"
                                                  << "a<b>c";
    QTest::newRow("project name with a line break") << "x<br>y"
                                                    << ""
                                                    << "L_Name_Conf_L2"
                                                    << "x<br>y";
    QTest::newRow("language text with a tag") << "Plant1"
                                              << "STR0 = <u>Start</u>\n"
                                              << "L_Begin"
                                              << "<u>Start</u>";
}

void MainWindowTest::userTextsShowAsTyped() {
    QFETCH(QString, project);
    QFETCH(QString, language);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    // The same name is used for the remembered project and for its folder.
    Shell shell(settingsWith(ss(project), false, false), {ss(project)}, true);
    QVERIFY(shell.app.state.projectOpen());
    if (!language.isEmpty()) {
        // The language text's lines are applied directly; Change_Language then retexts the window.
        shell.app.state.strings.applyLanguageText(ss(language));
        shell.window->Change_Language();
    }
    // shownText gives the label as displayed, so a tag that was rendered would fail the
    // comparison.
    QCOMPARE(shownText(*shell.window->findChild<QLabel*>(label)), shown);
}

void MainWindowTest::stepsOpenScreenOfDeviceKind_data() {
    QTest::addColumn<QString>("parGen"); // "" for no document
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    // Spaces around the name and a different case still count as the Ethernet device, and the
    // trailing comment is ignored.
    const QString with = "<Par_Gen><Select_Device>  device with ETHERNET port </Select_Device>"
                         "</Par_Gen><!--SW_VERSION = 2.002-->";
    const QString without =
        "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device></Par_Gen>";
    // Without "Port", the text counts as the device without Ethernet.
    const QString other = "<Par_Gen><Select_Device>Device With Ethernet</Select_Device></Par_Gen>";
    // With no ParGen file, every step opens the screen for the device without Ethernet.
    QTest::newRow("no document: communication") << ""
                                                << "Btn_Prm_Gen"
                                                << "TFParGen2";
    QTest::newRow("no document: receive A") << ""
                                            << "Btn_Receive_COB"
                                            << "TFReceiveCANFrames_A";
    QTest::newRow("no document: transmit A") << ""
                                             << "Btn_Transmit_COB"
                                             << "TFTransmitCANFrames_A";
    QTest::newRow("no document: firmware") << ""
                                           << "Btn_CreateBin"
                                           << "TFModifyFileSx";
    QTest::newRow("without: receive A") << without << "Btn_Receive_COB"
                                        << "TFReceiveCANFrames_A";
    QTest::newRow("other text: transmit A") << other << "Btn_Transmit_COB"
                                            << "TFTransmitCANFrames_A";
    QTest::newRow("with: receive K") << with << "Btn_Receive_COB"
                                     << "TFReceiveCANFrames_K";
    QTest::newRow("with: transmit K") << with << "Btn_Transmit_COB"
                                      << "TFTransmitCANFrames_K";
    // "Update Device" compiles first, which needs the numeric values of a saved document.
    const QString withComplete =
        qs(parGenText({{"Select_Device", "  device with ETHERNET port "}}));
    QTest::newRow("with: Ethernet update") << withComplete << "Btn_CreateBin"
                                           << "TFBootTCP";
    QTest::newRow("without: firmware")
        << qs(parGenText({{"Select_Device", "Device Without Ethernet Port"}})) << "Btn_CreateBin"
        << "TFModifyFileSx";
    QTest::newRow("with: receive map") << with << "Btn_Rec_Define_COB"
                                       << "TFDefineRecCAN";
    QTest::newRow("with: transmit map") << with << "Btn_Tra_Define_COB"
                                        << "TFDefineTraCAN";
    // A document that is not well-formed falls back to the screen for the device without Ethernet.
    QTest::newRow("not well-formed: receive A")
        << "<Par_Gen><Select_Device>Device With Ethernet Port</Par_Gen>"
        << "Btn_Receive_COB"
        << "TFReceiveCANFrames_A";
}

void MainWindowTest::stepsOpenScreenOfDeviceKind() {
    QFETCH(QString, parGen);
    QFETCH(QString, button);
    QFETCH(QString, screen);
    Shell shell(settingsWith("Plant1", false, false), {"Plant1"}, true);
    QVERIFY(shell.app.state.projectOpen());
    // An empty row leaves the project without a ParGen file.
    if (!parGen.isEmpty())
        writeBytes(shell.app.state.File_ParGen, ss(parGen));
    shell.window->findChild<QAbstractButton*>(button)->click();
    QCOMPARE(shell.app.dialogs.ran, std::vector<QString>{screen});
    // Only Update Device says something: where the compilation put the images.
    const std::vector<std::string> said =
        button == "Btn_CreateBin"
            ? std::vector<std::string>{compiledMessage(shell.app.state.Project_Dir / "bin")}
            : std::vector<std::string>{};
    QCOMPARE(shell.app.prompts.infos(), said);
    // The sizes match too, so no error or question came alongside the message.
    QCOMPARE(shell.app.prompts.shown.size(), said.size());
}

void MainWindowTest::newProjectFillsConfigurationBox() {
    Shell shell;
    auto& dialogs = shell.app.dialogs;
    // Cancelled: nothing changes.
    dialogs.script("TFNew_Project", FakeDialogRunner::returns(QDialog::Rejected));
    shell.button("Btn_New")->click();
    QCOMPARE(shell.label("L_Name_Conf"), shell.str(9));

    dialogs.script(
        "TFNew_Project", FakeDialogRunner::drive([](QDialog& d) {
            fieldByLabel<QLineEdit>(d, "Name of the new Configuration")->setText("Plant1");
            buttonBy(d, "OK")->click();
        }));
    shell.button("Btn_New")->click();
    QCOMPARE(shell.label("L_Name_Conf"), QString("Opened Configuration of the Converter : "));
    QCOMPARE(shell.label("L_Name_Conf_L2"), QString("Plant1"));
    // Creating a project makes its bin folder.
    QVERIFY(fs::is_directory(shell.app.programDir() / "PROJECTS" / "Plant1" / "bin"));

    // With a project open the steps open their screens.
    shell.button("Btn_Prm_Gen")->click();
    // ran keeps every screen run in this test, so only the last one is checked.
    QCOMPARE(dialogs.ran.back(), QString("TFParGen2"));
    QVERIFY(shell.app.prompts.shown.empty());
}

void MainWindowTest::openProjectSetsOrClearsProject() {
    Shell shell(settingsWith("Plant1", false, false), {"Plant1", "Plant2"});
    auto& dialogs = shell.app.dialogs;
    // items.value(0) gives nullptr when the name is not listed, which leaves no item selected.
    const auto pick = [](const QString& name) {
        return FakeDialogRunner::drive([name](QDialog& d) {
            auto* list = fieldByLabel<QListWidget>(d, "List of Avaliable Configurations");
            const auto items = list->findItems(name, Qt::MatchExactly);
            list->setCurrentItem(items.value(0));
            buttonBy(d, "OK")->click();
        });
    };
    dialogs.script("TFOpenConf", pick("Plant2"));
    shell.button("Btn_Open")->click();
    QCOMPARE(shell.label("L_Name_Conf_L2"), QString("Plant2"));
    QCOMPARE(shell.app.state.File_ParGen,
             shell.app.programDir() / "PROJECTS" / "Plant2" / "ParGen.xml");

    // A cancel leaves the open project as it was.
    dialogs.script("TFOpenConf", FakeDialogRunner::returns(QDialog::Rejected));
    shell.button("Btn_Open")->click();
    QCOMPARE(shell.label("L_Name_Conf_L2"), QString("Plant2"));

    // Confirmed with an empty list: no project open.
    fs::remove_all(shell.app.programDir() / "PROJECTS" / "Plant1");
    fs::remove_all(shell.app.programDir() / "PROJECTS" / "Plant2");
    dialogs.script("TFOpenConf",
                   FakeDialogRunner::drive([](QDialog& d) { buttonBy(d, "OK")->click(); }));
    shell.button("Btn_Open")->click();
    QVERIFY(!shell.app.state.projectOpen());
    QCOMPARE(shell.label("L_Name_Conf"), shell.str(9));
    QCOMPARE(shell.label("L_Name_Conf_L2"), shell.str(10));
    // Closing writes an empty project name.
    shell.window->close();
    QVERIFY(readBytes(shell.app.programDir() / kSettingsFileName)
                .starts_with("<Conf_Settings><lastproj><projectname/></lastproj>"));
}

void MainWindowTest::rememberedProjectMissingStaysRemembered() {
    Shell shell(settingsWith("Gone", false, false));
    // A remembered project whose folder is gone is not opened.
    QVERIFY(!shell.app.state.projectOpen());
    QCOMPARE(shell.label("L_Name_Conf"), shell.str(9));
    shell.button("Btn_Prm_Gen")->click();
    QCOMPARE(shell.app.prompts.errors(), kNoProject);
    shell.window->close();
    // Its name is still written back on close.
    QVERIFY(readBytes(shell.app.programDir() / kSettingsFileName)
                .starts_with("<Conf_Settings><lastproj><projectname>Gone</projectname>"));
}

void MainWindowTest::timerArmedOnlyWithBothFlags_data() {
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::newRow("both off") << false << false;
    QTest::newRow("internet only") << true << false;
    QTest::newRow("update only") << false << true;
    QTest::newRow("both on") << true << true;
}

void MainWindowTest::timerArmedOnlyWithBothFlags() {
    QFETCH(bool, internet);
    QFETCH(bool, update);
    Shell shell(settingsWith("", internet, update));
    // The timer runs only with both flags on, and its first interval is 60000 ms in every case.
    QCOMPARE(shell.timer()->isActive(), internet && update);
    QCOMPARE(shell.timer()->interval(), 60000);
}

void MainWindowTest::timerTickChecksAndRearmsForTwoHours() {
    Shell shell(settingsWith("", true, true));
    // The fake answers by URL from bodies and logs every URL asked for.
    auto& replies = shell.app.http.bodies;
    replies[versionQueryUrl()] = "VER. 2.003";
    auto* link = shell.window->findChild<QLabel*>("LL_Update");

    // Calls the slot directly instead of waiting the minute.
    shell.window->Timer_UpdateTimer();
    QCOMPARE(shell.app.http.requests, std::vector<std::string>{versionQueryUrl()});
    QVERIFY(shell.timer()->isActive());
    // After any tick the interval becomes 7200000 ms, which is two hours.
    QCOMPARE(shell.timer()->interval(), 7200000);
    QVERIFY(link->isVisible());
    QVERIFY(link->text().contains("New Version Available. Click Here for more Details"));
    QVERIFY(link->text().contains(qs(makerDownloadPage())));
    // Activating the link opens the download page through the launcher.
    emit link->linkActivated(qs(makerDownloadPage()));
    QCOMPARE(shell.app.launcher.urls, std::vector<std::string>{makerDownloadPage()});

    // 2.002 is not newer, so the next tick hides the link again.
    replies[versionQueryUrl()] = "VER. 2.002";
    shell.window->Timer_UpdateTimer();
    QVERIFY(!link->isVisible());
    QVERIFY(shell.timer()->isActive());
    QCOMPARE(shell.timer()->interval(), 7200000);

    // No answer at all: no link, and the next check still comes in two hours.
    replies.clear();
    shell.window->Timer_UpdateTimer();
    QVERIFY(!link->isVisible());
    QCOMPARE(shell.timer()->interval(), 7200000);
    // Three ticks made three requests.
    QCOMPARE(shell.app.http.requests.size(), std::size_t(3));
}

void MainWindowTest::updateLinkLeavesStepRowsInPlace() {
    Shell shell(settingsWith("", true, true));
    TFWendrixoFirmWare& w = *shell.window;
    const char* const steps[] = {"Btn_New",
                                 "Btn_Open",
                                 "Btn_Prm_Gen",
                                 "Btn_Receive_COB",
                                 "Btn_Rec_Define_COB",
                                 "Btn_Transmit_COB",
                                 "Btn_Tra_Define_COB",
                                 "Btn_CreateBin"};
    // Takes the geometry of all eight step buttons and of the separator.
    const auto geometries = [&] {
        QList<QRect> out;
        for (const char* name : steps)
            out << shell.button(name)->geometry();
        out << w.findChild<QFrame*>("Separator")->geometry();
        return out;
    };
    const QList<QRect> before = geometries();

    shell.app.http.bodies[versionQueryUrl()] = "VER. 2.003";
    w.Timer_UpdateTimer();
    // Applies any layout change from showing the link before measuring.
    QCoreApplication::processEvents();
    auto* link = w.findChild<QLabel*>("LL_Update");
    QVERIFY(link->isVisible());
    // Showing the link moves none of them.
    QCOMPARE(geometries(), before);

    // The link sits whole inside the title panel, above the first step row.
    const QRect linkRect(link->mapTo(&w, QPoint(0, 0)), link->size());
    QVERIFY(w.findChild<QWidget*>("TitlePanel")->geometry().contains(linkRect));
    // The link is not clipped: it is at least as wide as its size hint.
    QVERIFY(linkRect.width() >= link->sizeHint().width());
    // The separator line stays 51 pixels below "Update Device", inside the fixed window.
    const QRect update = shell.button("Btn_CreateBin")->geometry();
    const QRect separator = before.back();
    QCOMPARE(separator.top(), update.top() + 51);
    QVERIFY(separator.bottom() < w.height());
}

void MainWindowTest::optionsConfirmedSavesAndSwitchesTimer() {
    Shell shell({}, {}, true);
    const fs::path file = shell.app.programDir() / kSettingsFileName;
    auto& settings = shell.app.state.settings;
    auto& dialogs = shell.app.dialogs;

    // Cancelled: nothing is written, even when the screen changed the values.
    dialogs.script("TFSoftOptions", [&settings](QDialog&) {
        settings.enable_internet = settings.enable_update = true;
        return int(QDialog::Rejected);
    });
    shell.button("Btn_Opz")->click();
    // On a cancel nothing is written, and the timer stays off even though both flags are now on.
    QVERIFY(!fs::exists(file));
    QVERIFY(!shell.timer()->isActive());

    dialogs.script("TFSoftOptions", FakeDialogRunner::returns(QDialog::Accepted));
    shell.button("Btn_Opz")->click();
    // On OK the settings are written exactly as settingsXml gives them, and the timer is armed at
    // the start-up interval.
    QCOMPARE(readBytes(file), settingsXml(settings));
    QVERIFY(shell.timer()->isActive());
    QCOMPARE(shell.timer()->interval(), 60000);

    dialogs.script("TFSoftOptions", [&settings](QDialog&) {
        // Turning updates off and confirming stops the timer.
        settings.enable_update = false;
        return int(QDialog::Accepted);
    });
    shell.button("Btn_Opz")->click();
    QVERIFY(!shell.timer()->isActive());
    QVERIFY(readBytes(file).find("<enable_update>0</enable_update>") != std::string::npos);
}

void MainWindowTest::languageChangeRetextsScreensInOrder() {
    Shell shell({}, {}, true);
    // Drops any entries logged while the shell was being built.
    shell.setLangLog.clear();
    shell.window->Change_Language();
    const std::vector<QString> expected = {"TFBootTCP",
                                           "TFNew_Project",
                                           "TFOpenConf",
                                           "TFSoftOptions",
                                           "TFParGen2",
                                           "TFDefineRecCAN",
                                           "TFDefineTraCAN",
                                           "TFReceiveCANFrames_A",
                                           "TFReceiveCANFrames_K",
                                           "TFTransmitCANFrames_A",
                                           "TFTransmitCANFrames_K"};
    // TFAbout and TFModifyFileSx are stubbed with the same log but are missing from the exact
    // list, so Change_Language does not retext them.
    QCOMPARE(shell.setLangLog, expected);
}

void MainWindowTest::languageChangeLeavesConfigurationBox() {
    Shell shell;
    // Each "STRn = text" line replaces string n; the numbers not listed keep their text.
    writeBytes(shell.app.state.Language_Dir / "Test.lng",
               "STR0 = Inizio\nSTR9 = Nessuna\nSTR15 = Nuova\nSTR253 = Crea\nSTR12 = Info\n"
               "STR25 = Crea configurazione\nSTR33 = Apri configurazione\n");
    shell.app.state.settings.language = "Test";
    // Reads Test.lng, named by the language set just above.
    shell.app.state.strings.loadLanguage(shell.app.state.Language_Dir,
                                         shell.app.state.settings.language);
    shell.window->Change_Language();

    QCOMPARE(shell.label("L_Begin"), QString("Inizio"));
    QCOMPARE(shell.button("Btn_New")->text(), QString("Nuova"));
    QCOMPARE(shell.button("Btn_New")->toolTip(), QString("Crea"));
    QCOMPARE(shell.button("Btn_Info")->toolTip(), QString("Info"));
    QCOMPARE(shell.window->screens().TFNew_Project->windowTitle(), QString("Crea configurazione"));
    QCOMPARE(shell.window->screens().TFOpenConf->windowTitle(), QString("Apri configurazione"));
    // The box keeps the previous language until the next create or open.
    QCOMPARE(shell.label("L_Name_Conf"), QString("None Configuration Opened "));
    // The About screen's title keeps its text.
    QCOMPARE(shell.window->screens().TFAbout->windowTitle(), QString("About..."));
}

void MainWindowTest::closeReportsUnwritableSettingsOnceAndCloses() {
    Shell shell;
    const fs::path file = shell.app.programDir() / kSettingsFileName;
    // A folder at the settings path makes the write fail.
    fs::create_directory(file); // a folder in the way: the file cannot be replaced
    // A failed write still lets the window close.
    QVERIFY(shell.window->close());
    QVERIFY(!shell.window->isVisible());
    const auto errors = shell.app.prompts.errors();
    // Exactly one error, and it names the file.
    QCOMPARE(errors.size(), std::size_t(1));
    QVERIFY2(errors[0].find(kSettingsFileName) != std::string::npos, errors[0].c_str());
    // The folder in the way is left untouched.
    QVERIFY(fs::is_directory(file));
}

void MainWindowTest::startProgramPassesItsArguments() {
    Shell shell;
    // The fake reports running for three polls and ended on the fourth, so four polls are
    // expected.
    shell.app.launcher.pollsUntilEnd = 3;
    shell.window->Start_Program("/opt/tool/Lan_Loader.exe", "", false);
    QCOMPARE(shell.app.launcher.started.size(), std::size_t(1));
    QCOMPARE(shell.app.launcher.started[0].program, std::string("/opt/tool/Lan_Loader.exe"));
    // hidden=false is passed through unchanged.
    QCOMPARE(shell.app.launcher.started[0].hidden, false);
    QCOMPARE(shell.app.launcher.polls, 4);
}

void MainWindowTest::updateDeviceWritesImagesBeforeTheUpdateScreen() {
    Shell shell(settingsWith("Plant1", false, false), {"Plant1"}, true);
    const AppState& state = shell.app.state;
    writeBytes(state.File_ParGen, parGenText({{"Select_Device", "Device Without Ethernet Port"}}));
    // One receive frame, 0x181 with 8 bytes, and one row mapping it.
    writeBytes(state.File_RCobDef,
               "<COBID><row CobID=\"0x181\" Dimensin=\"8\" Mnemonic=\"\"/></COBID>");
    writeBytes(state.File_RInfoCob,
               "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"33\"/></RInfoCob>");
    const fs::path bin = state.Project_Dir / "bin";
    // The user is told where the images went before the update screen opens.
    std::vector<std::string> saidBeforeTheScreen;
    // Runs when the screen opens and records the information shown up to that moment.
    shell.app.dialogs.script("TFModifyFileSx", FakeDialogRunner::drive([&](QDialog&) {
                                 saidBeforeTheScreen = shell.app.prompts.infos();
                             }));
    shell.button("Btn_CreateBin")->click();
    QCOMPARE(saidBeforeTheScreen, std::vector<std::string>{compiledMessage(bin)});
    QCOMPARE(shell.app.prompts.shown.size(), std::size_t(1));
    QCOMPARE(shell.app.dialogs.ran, std::vector<QString>{"TFModifyFileSx"});
    for (const char* name : {"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin",
                             "bankg.c", "bank_K60.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        QVERIFY2(fs::is_regular_file(bin / name), name);
    const std::string bank1 = readBytes(bin / "bank1.bin");
    // bank1.bin is 16384 bytes.
    QCOMPARE(bank1.size(), std::size_t(16384));
    QCOMPARE(bank1.substr(770, 2), std::string("\0\0", 2)); // 0x181 is frame position 0
    QCOMPARE(bank1.substr(16020, 4), std::string("\x98\x09\xAE\x20", 4)); // the clock's time
}

void MainWindowTest::updateDeviceErrorIsShownAndOpensNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // part of the error box's text
    QTest::newRow("frame without CobID") << "RCobDef.xml"
                                         << "<COBID><row Dimensin=\"8\"/></COBID>"
                                         << "RCobDef.xml row 1: attribute \"CobID\" is missing";
    QTest::newRow("not well-formed") << "TInfoCob.xml"
                                     << "<TInfoCob><row Index=\"1\"></TInfoCob>"
                                     << "TInfoCob.xml\" is not well-formed XML: ";
    QTest::newRow("pargen without CANType")
        << "ParGen.xml"
        << "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>"
        << "ParGen.xml: element \"CANType\" is missing";
}

void MainWindowTest::updateDeviceErrorIsShownAndOpensNothing() {
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Shell shell(settingsWith("Plant1", false, false), {"Plant1"}, true);
    const fs::path bin = shell.app.state.Project_Dir / "bin";
    // An earlier image that a failed compile must leave in place.
    writeBytes(bin / "bank1.bin", "earlier image");
    writeBytes(shell.app.state.Project_Dir / ss(file), ss(text));
    // Yes answers the problem question, so compiling goes ahead and the error comes from the
    // compile itself.
    shell.app.prompts.answers = {Answer::Yes}; // compile in spite of the problems found
    shell.button("Btn_CreateBin")->click();
    // The check first asks one question about the problems it found.
    QCOMPARE(shell.app.prompts.questions().size(), std::size_t(1));
    QVERIFY(shell.app.dialogs.ran.empty());
    const auto errors = shell.app.prompts.errors();
    QCOMPARE(errors.size(), std::size_t(1));
    QVERIFY2(errors[0].find(ss(message)) != std::string::npos, errors[0].c_str());
    QCOMPARE(readBytes(bin / "bank1.bin"), std::string("earlier image"));
    // bin still holds only the earlier file, so nothing was written, not even in part.
    QCOMPARE(std::distance(fs::directory_iterator(bin), fs::directory_iterator()), 1);
}

// Problems found by the whole-project check are listed before compiling; No compiles nothing.
void MainWindowTest::updateDeviceListsProblemsAndAsksFirst() {
    Shell shell(settingsWith("Plant1", false, false), {"Plant1"}, true);
    const AppState& state = shell.app.state;
    // 300 lies outside the 1 to 247 range for the slave ID.
    writeBytes(state.File_ParGen, parGenText({{"IDDev_Ser", "300"}}));
    std::string rows;
    // 22 rows with dimension 9 and the ParGen error make 23 problems. The list shows ParGen and
    // rows 1 to 19, which is 20, then "and 3 more" for rows 20 to 22.
    for (int i = 1; i <= 22; ++i)
        rows += "<row CobID=\"" + std::to_string(i) + "\" Dimensin=\"9\" Mnemonic=\"\"/>";
    writeBytes(state.File_RCobDef, "<COBID>" + rows + "</COBID>");
    shell.button("Btn_CreateBin")->click();
    const auto questions = shell.app.prompts.questions();
    QCOMPARE(questions.size(), std::size_t(1));
    const std::string& q = questions[0];
    QVERIFY2(q.starts_with("The check of the configuration found these problems:\n\n"
                           "ParGen.xml:IDDev_Ser: Error! Modbus Slave - ID Device must be a "
                           "number between 1 and 247.\n"
                           "RCobDef.xml:row 1: Error row 1!! Dimension must be between 1 and 8\n"),
             q.c_str());
    QVERIFY2(q.ends_with("RCobDef.xml:row 19: Error row 19!! Dimension must be between 1 and 8\n"
                         "and 3 more\n\nCompile the configuration anyway?"),
             q.c_str());
    // Nothing is compiled: no screen runs and no bank1.bin exists.
    QVERIFY(shell.app.dialogs.ran.empty());
    QVERIFY(!fs::exists(state.Project_Dir / "bin" / "bank1.bin"));
}

// "Update Device" compiles, then opens the real screen of the device kind: the Ethernet update
// starts its tool through the main window's launcher; the firmware screen looks for the firmware.
void MainWindowTest::updateDeviceOpensTheUpdateScreens() {
    // No stubs: the real update screens are built.
    Shell shell(settingsWith("Plant1", false, false), {"Plant1"});
    AppState& state = shell.app.state;
    writeBytes(state.File_ParGen, parGenText({{"Select_Device", "Device With Ethernet Port"}}));
    // Queues two scripted ping results for the screen.
    shell.app.pinger.script = {FakePinger::Scripted{}, FakePinger::Scripted{}};
    state.settings.ipaddress = "10.0.0.7";
    shell.app.launcher.pollsUntilEnd = 3;
    // Clicks through the screen in the order a person would, ending with the update.
    shell.app.dialogs.script("TFBootTCP", FakeDialogRunner::drive([](QDialog& d) {
                                 buttonBy(d, "Ping")->click();
                                 buttonBy(d, "Next")->click();
                                 buttonBy(d, "Configuration")->click();
                                 buttonBy(d, "Execute update firmware")->click();
                             }));
    shell.button("Btn_CreateBin")->click();
    QCOMPARE(shell.app.dialogs.ran, std::vector<QString>{"TFBootTCP"});
    QCOMPARE(shell.app.prompts.infos(),
             std::vector<std::string>{compiledMessage(state.Project_Dir / "bin")});
    QCOMPARE(shell.app.prompts.shown.size(), std::size_t(1));
    QCOMPARE(shell.app.launcher.started,
             (std::vector<FakeLauncher::Started>{
                 {pathText(state.Program_Dir / "Lan_Loader.exe"), "", false}}));
    // Three polls found the tool running and the fourth found it ended.
    QCOMPARE(shell.app.launcher.polls, 4); // waited until the tool ended
    QVERIFY(fs::is_regular_file(state.Program_Dir / "Lan_Loader.xml"));
    QVERIFY(fs::is_regular_file(state.Project_Dir / "bin" / "bank_K60.bin"));

    // Switching to the device without Ethernet makes Update Device open the firmware screen.
    writeBytes(state.File_ParGen, parGenText({{"Select_Device", "Device Without Ethernet Port"}}));
    bool executeEnabled = true;
    shell.app.dialogs.script("TFModifyFileSx", FakeDialogRunner::drive([&](QDialog& d) {
                                 executeEnabled =
                                     buttonBy(d, "Execute update firmware")->isEnabled();
                             }));
    shell.button("Btn_CreateBin")->click();
    QCOMPARE(shell.app.dialogs.ran, (std::vector<QString>{"TFBootTCP", "TFModifyFileSx"}));
    // Without the firmware in MASTER, the error names the file and the folder searched, and
    // Execute stays disabled.
    QCOMPARE(shell.app.prompts.errors(),
             std::vector<std::string>{"Error file SX52917.sx not found\nLooked for in the folder " +
                                      pathText(state.Master_Dir)});
    QVERIFY(!executeEnabled);
}

// A launcher whose every look at the program lets the test see the window meanwhile.
class WatchedLauncher : public FakeLauncher {
public:
    // Runs before each answer about the program, while Start_Program is waiting.
    std::function<void()> onPoll;
    bool running(Handle handle) override {
        if (onPoll)
            onPoll();
        return FakeLauncher::running(handle);
    }
};

// While Start_Program waits for the tool, the window repaints and its timers run, but a click
// the window system delivers meanwhile waits until the tool has ended; the wait cursor shows.
void MainWindowTest::startProgramPaintsAndHoldsInputUntilTheEnd() {
    FakeApp app;
    WatchedLauncher launcher;
    // A context made of the FakeApp's parts, with WatchedLauncher in place of its launcher.
    AppContext ctx{app.state,   app.prompts, launcher,   app.clock,
                   app.dialogs, &app.http,   &app.pinger};
    startUp(app.state, app.programDir());
    TFWendrixoFirmWare window(ctx);
    Screens screens;
    // Only TFAbout is needed, since the queued click targets Btn_Info.
    screens.TFAbout = new StubScreen(ctx, &window, "TFAbout");
    window.setScreens(screens);
    QVERIFY(showActive(window));

    int paints = 0;
    // Counts paint events on Btn_Info. Returning false lets each paint go through.
    class PaintCounter : public QObject {
    public:
        explicit PaintCounter(int& n) : m_n(n) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++m_n;
            return false;
        }
        int& m_n;
    } counter(paints);
    auto* info = window.findChild<QAbstractButton*>("Btn_Info");
    info->installEventFilter(&counter);

    bool timerFired = false;
    int paintsDuringWait = 0;
    std::vector<std::size_t> screensDuringWait;
    std::set<int> cursorsDuringWait;
    // 20 polls report running, so 21 are expected in all.
    launcher.pollsUntilEnd = 20;
    launcher.onPoll = [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsDuringWait.insert(cursor ? int(cursor->shape()) : -1);
        // The first poll asks for a repaint, and the later polls record the paint count, so it
        // only grows if the window painted between polls.
        if (launcher.polls == 1)
            info->update();
        else
            paintsDuringWait = paints;
        // The screen count stays 0 at every poll only if the click is held back until the wait
        // ends.
        screensDuringWait.push_back(app.dialogs.ran.size());
    };
    // The zero timer fires only if the event loop runs. Checking polls > 0 shows it ran during the
    // wait, not before it.
    QTimer::singleShot(0, &window, [&] { timerFired = launcher.polls > 0; });
    // A click on the information button, queued as the window system queues it.
    QWindow* handle = window.windowHandle();
    const QPointF at = info->mapTo(&window, QPointF(info->width() / 2.0, info->height() / 2.0));
    const QPointF global = window.mapToGlobal(at);
    // Asynchronous delivery queues the press and the release in the window system's queue, as a
    // real click would arrive, instead of handling them at once.
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    // Drops the paints counted during setup.
    paints = 0;

    QCOMPARE(window.Start_Program("/opt/tool/Lan_Loader.exe", "", false), LaunchResult::Ended);
    QCOMPARE(launcher.polls, 21);
    QVERIFY(timerFired);
    QVERIFY(paintsDuringWait >= 1);
    QCOMPARE(screensDuringWait, std::vector<std::size_t>(21, 0));
    // The wait cursor tells why clicks do nothing meanwhile, and goes with the wait.
    QCOMPARE(cursorsDuringWait, std::set<int>{int(Qt::WaitCursor)});
    // The override cursor is removed when the wait ends.
    QVERIFY(!QGuiApplication::overrideCursor());
    // Once Start_Program returns, the held click is delivered and opens TFAbout; QTRY_COMPARE
    // waits for that.
    QTRY_COMPARE(app.dialogs.ran, std::vector<QString>{"TFAbout"});
}

KW_GUI_TEST(MainWindowTest)
#include "main_window_test.moc"
