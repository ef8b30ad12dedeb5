// kw_screenshots: renders every screen of the configurator in each shipped language into PNG
// files, for the README and for checking by eye that no caption is clipped.
// Usage: QT_QPA_PLATFORM=offscreen kw_screenshots OUTPUT_DIR [LANGUAGE...]
// (default languages: English Italiano Deutsch). The program folder is a scratch copy with the
// sample project "Plant1"; no service reaches the world.
#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/qt_text.h"
#include "gui/screen.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace kw;

namespace {

class NoDialogs : public gui::DialogRunner {
public:
    int run(QDialog&) override { return QDialog::Rejected; }
};

void save(QWidget& w, const fs::path& file) {
    QCoreApplication::processEvents();
    if (!w.grab().save(gui::qs(file)))
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    else
        std::printf("%s\n", file.c_str());
}

void shoot(gui::Screen* screen, const fs::path& file, const std::function<void()>& prepare = {}) {
    if (!screen)
        return;
    screen->show();
    if (prepare)
        prepare();
    save(*screen, file);
    screen->hide();
}

void copyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

void renderLanguage(const std::string& language, const fs::path& out) {
    test::TempDir program;
    copyFolder(fs::path(KW_LANG_DIR), program.path() / "LANGUAGE");
    copyFolder(test::fixture("projects/ethernet_2_0b"), program.path() / "PROJECTS" / "Plant1");
    copyFolder(test::fixture("projects/hand_edited_2_0a"), program.path() / "PROJECTS" / "Plant2");
    Settings settings;
    settings.projectname = "Plant1";
    settings.language = language;
    settings.enable_internet = settings.enable_update = true;
    writeSettings(program.path() / kSettingsFileName, settings);

    AppState state;
    startUp(state, program.path());
    test::FakePrompts prompts;
    test::FakeLauncher launcher;
    test::FakeClock clock;
    test::FakeHttpClient http;
    http.bodies[versionQueryUrl()] = "VER. 2.003";
    NoDialogs dialogs;
    gui::AppContext ctx{state, prompts, launcher, clock, dialogs, &http, nullptr};

    gui::TFWendrixoFirmWare window(ctx);
    const gui::Screens s = gui::createScreens(ctx, &window);
    window.setScreens(s);
    window.show();
    const std::string suffix = "_" + language + ".png";
    save(window, out / ("main_window" + suffix));
    window.Timer_UpdateTimer(); // the fake server publishes a newer version
    save(window, out / ("main_window_update" + suffix));

    shoot(s.TFNew_Project, out / ("new_configuration" + suffix));
    shoot(s.TFOpenConf, out / ("open_configuration" + suffix));
    shoot(s.TFSoftOptions, out / ("options_language" + suffix));
    shoot(s.TFSoftOptions, out / ("options_connection" + suffix), [&] {
        auto* tabs = s.TFSoftOptions->findChild<QTabWidget*>("PC_Options");
        tabs->setCurrentIndex(1);
    });
    shoot(s.TFParGen2, out / ("pargen_with_ethernet" + suffix));
    shoot(s.TFReceiveCANFrames_K, out / ("frames_receive_K" + suffix));
    shoot(s.TFTransmitCANFrames_K, out / ("frames_transmit_K" + suffix));
    openProject(state, "Plant2");
    shoot(s.TFParGen2, out / ("pargen_without_ethernet" + suffix));
    shoot(s.TFReceiveCANFrames_A, out / ("frames_receive_A" + suffix));
    shoot(s.TFTransmitCANFrames_A, out / ("frames_transmit_A" + suffix));
    window.hide();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: kw_screenshots OUTPUT_DIR [LANGUAGE...]\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    std::vector<std::string> languages;
    for (int i = 2; i < argc; ++i)
        languages.push_back(argv[i]);
    if (languages.empty())
        languages = {"English", "Italiano", "Deutsch"};
    for (const std::string& language : languages)
        renderLanguage(language, out);
    return 0;
}
