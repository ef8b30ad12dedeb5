// kw_screenshots: renders the screens of the configurator into PNG files: the pictures of the
// user guide and the README, or every screen in each language for checking them by eye.
// Usage: kw_screenshots OUTPUT_DIR
//          the documentation's pictures: every screen in English, the main window and the
//          communication parameters, transmit frames and options in Italian and German;
//        kw_screenshots --all OUTPUT_DIR [LANGUAGE...]
//          every screen in each language (default: English Italiano Deutsch), named NAME_LANGUAGE.
// Each language runs in a scratch program folder holding the example projects of docs/examples
// (Plant1 without, Plant2 with Ethernet port, Plant3 with register conflicts) and a stand-in
// firmware; no service reaches the world: the ping, the web server and the tools are scripted.
#include "core/compiler/compiler.h"
#include "core/dbc/dbc_reader.h"
#include "core/i18n/text_ids.h"
#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/qt_text.h"
#include "gui/screen.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/tables/TFRegisterOverview.h"
#include "gui/tables/register_map_screen.h"
#include "support/fakes.h"
#include "support/srecord_text.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kw;

namespace {

// The Ethernet device of the example Plant2.
constexpr const char* kDeviceAddress = "192.168.0.20";

// The screens are shown and grabbed one by one: a screen the main window would open modally
// opens nothing here.
class NoDialogs : public gui::DialogRunner {
public:
    int run(QDialog&) override { return QDialog::Rejected; }
};

// The widget shown as the active window, so that its focus frame shows where the keys go.
void activate(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
    QDeadlineTimer deadline(2000);
    while (!w.isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

template <typename W = QWidget> W* child(const QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    if (!w)
        std::fprintf(stderr, "kw_screenshots: no control %s on %s\n", name,
                     qPrintable(parent.objectName()));
    return w;
}

// The row of `list` whose text starts with `text`, clicked as a person clicks it.
void clickLine(QListWidget* list, const QString& text) {
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(text)) {
            list->setCurrentRow(i);
            emit list->itemClicked(list->item(i));
            return;
        }
    }
}

// Ticks the message `name` in the picker's message table.
void tick(QTableView* view, const QString& name) {
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex i = model->index(r, 0);
        if (i.data().toString() == name) {
            view->setCurrentIndex(i);
            model->setData(i, Qt::Checked, Qt::CheckStateRole);
        }
    }
}

// A picture's name and the widget it shows; the caller saves it under its own name or not.
using Shot = std::function<void(const std::string& name, QWidget& widget)>;

// One scratch program folder in one language with the main window and every screen.
class Program {
public:
    Program(const std::string& language, const std::string& openProjectName) {
        const fs::path dir = m_dir.path();
        test::copyFolder(fs::path(KW_LANG_DIR), dir / "LANGUAGE");
        for (const char* name : {"Plant1", "Plant2", "Plant3"})
            test::copyFolder(fs::path(KW_DOCS_DIR) / "examples" / name, dir / "PROJECTS" / name);
        // A stand-in for the firmware delivered in MASTER: S2 records around both banks.
        test::writeBytes(dir / "MASTER" / "SX52917.sx", test::firmwareText(0x384000, 0x3A0000));
        test::writeBytes(dir / "ChipLoader.exe", "");
        Settings settings;
        settings.projectname = openProjectName;
        settings.language = language;
        settings.ipaddress = kDeviceAddress;
        settings.enable_internet = settings.enable_update = true;
        writeSettings(dir / kSettingsFileName, settings);
        startUp(state, dir);
        http.bodies[versionQueryUrl()] = "VER. 2.003";
        window = std::make_unique<gui::TFWendrixoFirmWare>(ctx);
        screens = gui::createScreens(ctx, window.get());
        window->setScreens(screens);
    }

    AppState state;
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    test::FakeHttpClient http;
    test::FakePinger pinger;
    NoDialogs dialogs;
    gui::AppContext ctx{state, prompts, launcher, clock, dialogs, &http, &pinger};
    std::unique_ptr<gui::TFWendrixoFirmWare> window;
    gui::Screens screens;

private:
    test::TempDir m_dir;
};

// Shows `screen`, lets `prepare` act on it as a user would, hands it to `shot` and hides it.
void shoot(const Shot& shot, const std::string& name, gui::Screen* screen,
           const std::function<void(gui::Screen&)>& prepare = {}) {
    if (!screen)
        return;
    activate(*screen);
    if (prepare)
        prepare(*screen);
    QCoreApplication::processEvents();
    shot(name, *screen);
    screen->hide();
}

// The message box "Update Device" shows after a compilation, built as the real prompts build it.
void shootCompiledBox(const Shot& shot, Program& p) {
    // The scratch folder's random name would only distract: the picture shows a usual place.
    const std::string text =
        p.state.strings.format(txt::outcome::kCompiled, {"/home/engineer/kw52917/PROJECTS/" +
                                                         p.state.projectName() + "/bin"});
    QMessageBox box(QMessageBox::Information, QObject::tr("Information"), QString(),
                    QMessageBox::Ok, p.window.get());
    box.setTextFormat(Qt::PlainText);
    box.setText(gui::qs(text));
    activate(box);
    shot("update_device_compiled", box);
    box.hide();
}

// Every screen of the configurator in `language`, in the order of the workflow.
void everyScreen(const std::string& language, const Shot& shot) {
    {
        Program p(language, "");
        activate(*p.window);
        shot("main_window_no_project", *p.window);
    }
    Program p(language, "Plant1");
    const gui::Screens& s = p.screens;
    activate(*p.window);
    shot("main_window_project_open", *p.window);
    p.window->Timer_UpdateTimer(); // the scripted server publishes a newer version
    QCoreApplication::processEvents();
    shot("main_window_update", *p.window);

    shoot(shot, "new_configuration", s.TFNew_Project, [](gui::Screen& d) {
        if (auto* name = child<QLineEdit>(d, "E_New_Proj"))
            name->setText("Plant4");
    });
    shoot(shot, "open_configuration", s.TFOpenConf);
    shoot(shot, "about", s.TFAbout);
    // Both pages of the options in one showing.
    activate(*s.TFSoftOptions);
    shot("options_language", *s.TFSoftOptions);
    if (auto* tabs = child<QTabWidget>(*s.TFSoftOptions, "PC_Options"))
        tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    shot("options_connection", *s.TFSoftOptions);
    s.TFSoftOptions->hide();

    // The worked example, a device without Ethernet port: register 100 on bytes 2 and 1 of the
    // receive frame 0x181.
    shoot(shot, "pargen_without_ethernet", s.TFParGen2);
    shoot(shot, "frames_receive_without_ethernet", s.TFReceiveCANFrames_A);
    shoot(shot, "frames_transmit_without_ethernet", s.TFTransmitCANFrames_A);
    const auto firstBinding = [](gui::Screen& d) {
        clickLine(child<QListWidget>(d, "LB_CAN_Frames"), "0x181");
        clickLine(child<QListWidget>(d, "LB_Modbus_Regs"), "100;");
    };
    shoot(shot, "define_receive_cob", s.TFDefineRecCAN, firstBinding);
    shoot(shot, "define_transmit_cob", s.TFDefineTraCAN, [](gui::Screen& d) {
        clickLine(child<QListWidget>(d, "LB_CAN_Frames"), "0x201");
        clickLine(child<QListWidget>(d, "LB_Modbus_Regs"), "200;");
    });
    {
        // The picker of "Import DBC..." on the receive map, two messages ticked.
        auto* map = static_cast<gui::RegisterMapScreen*>(s.TFDefineRecCAN);
        activate(*map);
        const fs::path dbcFile = fs::path(KW_DOCS_DIR) / "examples" / "network.dbc";
        dbc::MessageChoice choice(dbc::parseDbc(test::readBytes(dbcFile)));
        gui::TFDbcImport picker(p.ctx, choice, "network.dbc", &map->map(), map);
        shoot(shot, "dbc_import", &picker, [](gui::Screen& d) {
            auto& picker = static_cast<gui::TFDbcImport&>(d);
            // The signals of EngineStatus go to the registers from 300 of the frame 0x181.
            tick(picker.messagesView(), "Diagnostics");
            tick(picker.messagesView(), "EngineStatus");
            if (auto* first = child<QLineEdit>(d, "E_Start_Register"))
                first->setText("300");
        });
        map->hide();
    }

    // "Update Device": the images, the box that says where they went, then Generate Firmware
    // after the patch, on COM3.
    compiler::compileProjectFolder(p.state.Project_Dir, p.clock);
    shootCompiledBox(shot, p);
    shoot(shot, "generate_firmware", s.TFModifyFileSx, [](gui::Screen& d) {
        if (auto* port = child<QComboBox>(d, "cbport"))
            port->setCurrentText("COM3");
        if (auto* execute = child<QAbstractButton>(d, "LbButton2"))
            execute->click();
    });

    // A device with Ethernet port.
    openProject(p.state, "Plant2");
    shoot(shot, "pargen_with_ethernet", s.TFParGen2);
    shoot(shot, "frames_receive_with_ethernet", s.TFReceiveCANFrames_K);
    shoot(shot, "frames_transmit_with_ethernet", s.TFTransmitCANFrames_K);
    shoot(shot, "define_transmit_cob_with_ethernet", s.TFDefineTraCAN, [](gui::Screen& d) {
        clickLine(child<QListWidget>(d, "LB_CAN_Frames"), "0x201");
        clickLine(child<QListWidget>(d, "LB_Modbus_Regs"), "200;");
    });
    // The Ethernet update: the device answers the ping; then the options.
    activate(*s.TFBootTCP);
    p.pinger.script = {test::FakePinger::Scripted{}, test::FakePinger::Scripted{}};
    if (auto* ping = child<QAbstractButton>(*s.TFBootTCP, "Btn_Ping"))
        ping->click();
    QCoreApplication::processEvents();
    shot("ethernet_update", *s.TFBootTCP);
    if (auto* next = child<QAbstractButton>(*s.TFBootTCP, "Btn_Next"))
        next->click();
    if (auto* readBack = child<QAbstractButton>(*s.TFBootTCP, "CB_Read_Firm"))
        readBack->click();
    QCoreApplication::processEvents();
    shot("ethernet_update_options", *s.TFBootTCP);
    s.TFBootTCP->hide();

    // The register overview of a project with conflicts, opened from its receive map.
    openProject(p.state, "Plant3");
    {
        gui::TFRegisterOverview overview(p.ctx, nullptr, p.window.get());
        shoot(shot, "register_overview", &overview, [](gui::Screen& d) {
            if (auto* table = child<QTableView>(d, "TV_Registers"))
                table->selectRow(3);
        });
    }
    p.window->hide();
}

bool save(QWidget& w, const fs::path& file) {
    QCoreApplication::processEvents();
    if (!w.grab().save(gui::qs(pathText(file)))) {
        std::fprintf(stderr, "kw_screenshots: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

// The documentation's pictures: every screen in English; the main window with the version link
// and the editing screens shown in the README in Italian and German.
int documentation(const fs::path& out) {
    bool ok = true;
    everyScreen("English", [&](const std::string& name, QWidget& w) {
        if (name != "main_window_update")
            ok = save(w, out / (name + ".png")) && ok;
    });
    const std::map<std::string, std::map<std::string, std::string>> translated = {
        {"Italiano",
         {{"main_window_update", "main_window_it"},
          {"pargen_with_ethernet", "pargen_it"},
          {"frames_transmit_with_ethernet", "frames_transmit_it"},
          {"options_connection", "options_connection_it"}}},
        {"Deutsch",
         {{"main_window_update", "main_window_de"},
          {"pargen_with_ethernet", "pargen_de"},
          {"frames_transmit_with_ethernet", "frames_transmit_de"},
          {"options_language", "options_language_de"},
          {"register_overview", "register_overview_de"}}},
    };
    for (const auto& [language, names] : translated)
        everyScreen(language, [&](const std::string& name, QWidget& w) {
            if (const auto it = names.find(name); it != names.end())
                ok = save(w, out / (it->second + ".png")) && ok;
        });
    return ok ? 0 : 1;
}

int everyLanguage(const fs::path& out, std::vector<std::string> languages) {
    if (languages.empty())
        languages = {"English", "Italiano", "Deutsch"};
    bool ok = true;
    for (const std::string& language : languages)
        everyScreen(language, [&](const std::string& name, QWidget& w) {
            ok = save(w, out / (name + "_" + language + ".png")) && ok;
        });
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool all = !args.empty() && args.front() == "--all";
    if (all)
        args.erase(args.begin());
    if (args.empty() || (!all && args.size() != 1)) {
        std::fputs("usage: kw_screenshots OUTPUT_DIR\n"
                   "       kw_screenshots --all OUTPUT_DIR [LANGUAGE...]\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const fs::path out = args.front();
    fs::create_directories(out);
    if (all)
        return everyLanguage(out, {args.begin() + 1, args.end()});
    return documentation(out);
}
