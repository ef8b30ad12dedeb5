// The options screen with the real main window and screens: the language pages with their flags,
// choosing a language (Yes/No, re-texting, Cancel and OK with the next start), the check-box
// states and the version check shown on the screen, never started twice.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/options/TFSoftOptions.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/maker_links.h"
#include "gui/shell/screens.h"
#include "support/test_files.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// The folder of the shipped language files and flag images, taken from a macro defined outside
// this file.
const fs::path kShipped = KW_LANG_DIR;

// The configurator over a fresh program folder whose LANGUAGE holds `languages` (the shipped
// files for Italiano and Deutsch, one line otherwise) and whose settings name `language`.
struct Configurator {
    FakeApp app;
    std::unique_ptr<TFWendrixoFirmWare> window;

    // Settings are written before startUp so that the start-up reads the chosen language. The
    // window gets the real screens from createScreens and is shown so its buttons can be clicked.
    explicit Configurator(const std::vector<std::string>& languages,
                          const std::string& language = "English") {
        const fs::path dir = app.programDir() / "LANGUAGE";
        fs::create_directories(dir);
        for (const std::string& name : languages) {
            // Shipped languages get their real file. Any other name gets the one-line file "STR0 =
            // <name>", enough for it to be listed.
            if (fs::exists(kShipped / (name + ".lng")))
                fs::copy_file(kShipped / (name + ".lng"), dir / (name + ".lng"));
            else
                writeBytes(dir / (name + ".lng"), "STR0 = " + name + "\n");
        }
        Settings settings;
        settings.language = language;
        writeSettings(app.programDir() / kSettingsFileName, settings);
        startUp(app.state, app.programDir());
        window = std::make_unique<TFWendrixoFirmWare>(app.ctx);
        window->setScreens(createScreens(app.ctx, window.get()));
        window->show();
    }
    TFSoftOptions& options() const {
        // The options screen as created by createScreens, reached through the window's screen set.
        return *qobject_cast<TFSoftOptions*>(window->screens().TFSoftOptions);
    }
    // Opens the options screen from the main window's button; `act` works it like a user.
    void openOptions(std::function<void(QDialog&)> act) {
        // The script is queued under the screen's objectName. The click below makes the main
        // window run the screen through the fake runner, which calls `act` and then hides the
        // screen.
        app.dialogs.script("TFSoftOptions", FakeDialogRunner::drive(std::move(act)));
        // The button is found by the caption of text 13 in the current language, so this still
        // works after the texts change.
        buttonBy(*window, qs(app.state.str(13)))->click();
    }
    std::string rememberedLanguage() const {
        // Read from the settings file rather than the in-memory settings, so it shows what was
        // actually saved.
        return readSettings(app.programDir() / kSettingsFileName).language;
    }
    // The language and one text of the next start in the same program folder.
    std::pair<std::string, std::string> nextStart() const {
        // A fresh AppState started in the same program folder, as the next run would be; text 15
        // is the caption the tests expect on the New Configuration button.
        AppState next;
        startUp(next, app.programDir());
        return {next.settings.language, next.str(15)};
    }
};

QLabel* label(const QWidget& w, const char* name) {
    return w.findChild<QLabel*>(name);
}
QPushButton* button(const QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(name);
}

// The names of the slots shown, in slot order.
QStringList shownSlots(const QWidget& w) {
    QStringList out;
    // Slots are the buttons L_L1 to L_L6, and a slot counts as shown when its button is visible.
    // For example, on page 2 of seven languages only L_L1 is visible.
    for (int k = 1; k <= 6; ++k) {
        QPushButton* name = button(w, QString("L_L%1").arg(k).toLatin1().constData());
        if (name->isVisible())
            out << name->text();
    }
    return out;
}

// A client whose request runs the main window's timer tick, as when the tick falls due while
// the options screen waits for the reply.
class TickDuringRequest : public HttpClient {
public:
    // Must be set before the first request. Each get() runs the main window's tick directly and
    // always replies with a version, and requests counts the calls so the test sees whether the
    // tick started a second check.
    TFWendrixoFirmWare* window = nullptr;
    int requests = 0;
    std::optional<std::string> get(const std::string&) override {
        ++requests;
        window->Timer_UpdateTimer();
        return "VER. 2.003";
    }
};

} // namespace

// Each slot builds its own Configurator or FakeApp, so no state passes between slots.
class TFSoftOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLayout();
    void sevenLanguagesMakeTwoPages();
    void emptyLanguageFolderShowsPageOneOfNone();
    void flagsOfTheLanguageElseTheDefault();
    void answeringNoChangesNothing();
    void deutschChosenThenCancelled();
    void italianoChosenAndConfirmed();
    void checkBoxStates();
    void checkNowShowsTheAnswer_data();
    void checkNowShowsTheAnswer();
    void checkRunningIsNotStartedTwice();
};

// Fixed size, captions and the relative positions of slots and page buttons, all with the English
// texts.
void TFSoftOptionsTest::captionsAndLayout() {
    Configurator c({"Deutsch", "Italiano"});
    TFSoftOptions& s = c.options();
    QCOMPARE(s.size(), QSize(509, 373));
    QCOMPARE(s.windowTitle(), QString("Software Options"));
    QCOMPARE(label(s, "L_SW_Code")->text(), QString("KW52917"));
    QCOMPARE(label(s, "L_SW_Desc")->text(), QString("Software Options"));
    auto* tabs = s.findChild<QTabWidget*>("PC_Options");
    QCOMPARE(tabs->tabText(0), QString("Language"));
    QCOMPARE(tabs->tabText(1), QString("Connection Options"));
    QCOMPARE(tabs->widget(0)->objectName(), QString("TS_Language"));
    c.openOptions([](QDialog& d) {
        for (const char* caption : {"Previous", "Next", "Check Available Update", "OK", "Cancel"})
            QVERIFY2(buttonBy(d, caption), caption);
        QCOMPARE(d.findChild<QCheckBox*>("CB_En_Con")->text(),
                 QString("Enable Internet Connection"));
        QCOMPARE(d.findChild<QCheckBox*>("CB_Update")->text(),
                 QString("Check Software Update at Start of Program"));
        QCOMPARE(label(d, "L_Sel_Lang")->text(), QString("Selected Language : English"));
        QVERIFY(!label(d, "LL_Check_Update")->isVisible());
        // Slots 1 to 3 run down the left column, 4 to 6 down the right.
        QVERIFY(button(d, "L_L1")->y() < button(d, "L_L2")->y());
        QCOMPARE(button(d, "L_L4")->y(), button(d, "L_L1")->y());
        QVERIFY(button(d, "L_L4")->x() > button(d, "L_L1")->x());
        // Previous at the left, the page label between, Next at the right.
        QVERIFY(button(d, "Btn_Prev")->x() < label(d, "L_Page_Lang")->x());
        QVERIFY(label(d, "L_Page_Lang")->x() < button(d, "Btn_Next")->x());
    });
}

// Six slots per page, so seven languages make pages of six and one. Names are listed in name order
// regardless of case: "charlie" stays third, where a byte-wise order would put it last.
void TFSoftOptionsTest::sevenLanguagesMakeTwoPages() {
    Configurator c({"Alpha", "Bravo", "charlie", "Delta", "Echo", "Foxtrot", "Golf"});
    c.openOptions([](QDialog& d) {
        QCOMPARE(shownSlots(d),
                 QStringList({"Alpha", "Bravo", "charlie", "Delta", "Echo", "Foxtrot"}));
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 1 / 2"));
        QVERIFY(!button(d, "Btn_Prev")->isVisible());
        QVERIFY(button(d, "Btn_Next")->isVisible());

        buttonBy(d, "Next")->click();
        QCOMPARE(shownSlots(d), QStringList({"Golf"}));
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 2 / 2"));
        QVERIFY(button(d, "Btn_Prev")->isVisible());
        QVERIFY(!button(d, "Btn_Next")->isVisible());
        // Hidden slots keep their places: the slot shown stays where slot 1 is on every page.
        QCOMPARE(button(d, "L_L1")->geometry().top(), button(d, "L_L4")->geometry().top());

        buttonBy(d, "Previous")->click();
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 1 / 2"));
        QCOMPARE(shownSlots(d).size(), 6);
    });
    // Each showing starts again at page 1.
    c.openOptions(
        [](QDialog& d) { QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 1 / 2")); });
}

// With no language files the label reads "Page 1 / 0". Next stays visible but clicking it moves to
// no other page.
void TFSoftOptionsTest::emptyLanguageFolderShowsPageOneOfNone() {
    Configurator c({});
    c.openOptions([](QDialog& d) {
        QVERIFY(shownSlots(d).isEmpty());
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 1 / 0"));
        QVERIFY(!button(d, "Btn_Prev")->isVisible());
        QVERIFY(button(d, "Btn_Next")->isVisible());
        buttonBy(d, "Next")->click();
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Page 1 / 0"));
        QVERIFY(shownSlots(d).isEmpty());
    });
}

// Klingon is not shipped, so it gets the one-line file. Slots follow name order, so Deutsch is
// slot 1, Italiano slot 2 and Klingon slot 3, with flag buttons I_L1 to I_L3.
void TFSoftOptionsTest::flagsOfTheLanguageElseTheDefault() {
    Configurator c({"Deutsch", "Klingon", "Italiano"});
    // The folder startUp settled on for language files, which is where flag images are looked up.
    const fs::path dir = c.app.state.Language_Dir;
    fs::copy_file(kShipped / "Deutsch.bmp", dir / "Deutsch.bmp");
    c.openOptions([](QDialog& d) {
        // Deutsch has its flag; Italiano and Klingon have none and no default: names alone.
        QVERIFY(button(d, "I_L1")->isVisible());
        QVERIFY(!button(d, "I_L1")->icon().isNull());
        QCOMPARE(button(d, "I_L1")->icon().availableSizes().value(0), QSize(48, 48));
        QVERIFY(!button(d, "I_L2")->isVisible());
        QVERIFY(!button(d, "I_L3")->isVisible());
        QCOMPARE(shownSlots(d), QStringList({"Deutsch", "Italiano", "Klingon"}));
    });
    // The default flag is added after the first showing; the second showing uses it, so flags are
    // looked up again on each showing.
    fs::copy_file(kShipped / "DefaultFlag.bmp", dir / "DefaultFlag.bmp");
    c.openOptions([](QDialog& d) {
        QVERIFY(button(d, "I_L2")->isVisible());
        QVERIFY(button(d, "I_L3")->isVisible());
        QCOMPARE(button(d, "I_L3")->toolTip(), QString("Klingon"));
    });
}

// No answer is queued in the fake prompts, and the test expects that to leave English in place.
void TFSoftOptionsTest::answeringNoChangesNothing() {
    Configurator c({"Deutsch"});
    c.openOptions([](QDialog& d) { buttonBy(d, "Deutsch")->click(); });
    QCOMPARE(
        c.app.prompts.questions(),
        std::vector<std::string>{"Do you want to change the Language from English to Deutsch?"});
    // Text 15 and the main window's button caption remain English.
    QCOMPARE(c.app.state.str(15), std::string("New Configuration"));
    QCOMPARE(buttonBy(*c.window, "New Configuration"),
             c.window->findChild<QAbstractButton*>("Btn_New"));
}

void TFSoftOptionsTest::deutschChosenThenCancelled() {
    Configurator c({"Deutsch", "Italiano"});
    // One Yes is queued for the change question; Cancel follows in the script.
    c.app.prompts.answers.push_back(Answer::Yes);
    c.openOptions([](QDialog& d) {
        buttonBy(d, "Deutsch")->click();
        // This screen follows at once, the page label with its real count.
        QCOMPARE(d.windowTitle(), QString("Programmoptionen"));
        QCOMPARE(label(d, "L_Sel_Lang")->text(), QString("Gewählte Sprache: Deutsch"));
        // The page count is recomputed after re-texting: two languages, one page.
        QCOMPARE(label(d, "L_Page_Lang")->text(), QString("Seite 1 / 1"));
        buttonBy(d, "Abbrechen")->click();
    });
    // Every screen shows German ...
    QCOMPARE(c.window->findChild<QAbstractButton*>("Btn_New")->text(),
             QString("Neue Konfiguration"));
    // Every screen is re-texted, including those never shown.
    QCOMPARE(c.window->screens().TFNew_Project->windowTitle(), QString("Neue Konfiguration"));
    QCOMPARE(c.window->screens().TFParGen2->windowTitle(), QString("Kommunikationsparameter"));
    QCOMPARE(c.window->screens().TFReceiveCANFrames_K->windowTitle(),
             QString("Empfangene CAN-Frames"));
    // ... but the setting, the settings file and the next start keep English.
    QCOMPARE(c.app.state.settings.language, std::string("English"));
    QCOMPARE(c.rememberedLanguage(), std::string("English"));
    // Closing the main window must not save the German choice either.
    QVERIFY(c.window->close());
    QCOMPARE(c.rememberedLanguage(), std::string("English"));
    QCOMPARE(c.nextStart(),
             std::make_pair(std::string("English"), std::string("New Configuration")));
}

void TFSoftOptionsTest::italianoChosenAndConfirmed() {
    // Starts in German, so the question is asked in the current language.
    Configurator c({"Deutsch", "Italiano"}, "Deutsch");
    QCOMPARE(c.window->findChild<QAbstractButton*>("Btn_New")->text(),
             QString("Neue Konfiguration"));
    c.app.prompts.answers.push_back(Answer::Yes);
    c.openOptions([](QDialog& d) {
        QCOMPARE(label(d, "L_Sel_Lang")->text(), QString("Gewählte Sprache: Deutsch"));
        buttonBy(d, "Italiano")->click();
        buttonBy(d, "OK")->click();
    });
    QCOMPARE(c.app.prompts.questions(),
             std::vector<std::string>{"Sprache von Deutsch auf Italiano umstellen?"});
    // OK saves the settings file at once.
    QCOMPARE(c.rememberedLanguage(), std::string("Italiano"));
    QCOMPARE(c.window->findChild<QAbstractButton*>("Btn_New")->text(),
             QString("Nuova configurazione"));
    QCOMPARE(c.nextStart(),
             std::make_pair(std::string("Italiano"), std::string("Nuova configurazione")));
}

// CB_Update is enabled only while internet is ticked, and the check button only while both are
// ticked. Clearing internet disables both but keeps update's tick. OK applies both options, starts
// Timer_Update and saves the file.
void TFSoftOptionsTest::checkBoxStates() {
    Configurator c({});
    c.openOptions([](QDialog& d) {
        auto* internet = d.findChild<QCheckBox*>("CB_En_Con");
        auto* update = d.findChild<QCheckBox*>("CB_Update");
        QAbstractButton* check = buttonBy(d, "Check Available Update");
        QVERIFY(!internet->isChecked() && !update->isChecked());
        QVERIFY(!update->isEnabled());
        QVERIFY(!check->isEnabled());
        internet->click();
        QVERIFY(update->isEnabled());
        QVERIFY(!check->isEnabled());
        update->click();
        QVERIFY(check->isEnabled());
        internet->click(); // cleared: both disabled, the tick kept
        QVERIFY(!update->isEnabled());
        QVERIFY(update->isChecked());
        QVERIFY(!check->isEnabled());
        // Internet is ticked again before OK, so both options end up on.
        internet->click();
        buttonBy(d, "OK")->click();
    });
    QVERIFY(c.app.state.settings.enable_internet);
    QVERIFY(c.app.state.settings.enable_update);
    QVERIFY(c.window->findChild<QTimer*>("Timer_Update")->isActive());
    QVERIFY(readSettings(c.app.programDir() / kSettingsFileName).enable_update);

    // Shown again with both on; cancelled after clearing them: nothing changes.
    c.openOptions([](QDialog& d) {
        auto* internet = d.findChild<QCheckBox*>("CB_En_Con");
        QVERIFY(internet->isChecked());
        QVERIFY(buttonBy(d, "Check Available Update")->isEnabled());
        // After internet is cleared, Cancel must keep the applied settings and leave the timer
        // running.
        internet->click();
        buttonBy(d, "Cancel")->click();
    });
    QVERIFY(c.app.state.settings.enable_internet);
    QVERIFY(c.window->findChild<QTimer*>("Timer_Update")->isActive());
}

void TFSoftOptionsTest::checkNowShowsTheAnswer_data() {
    // Three replies: a newer version, the same version, and no answer at all.
    QTest::addColumn<QString>("reply"); // "" for no answer
    QTest::addColumn<bool>("newer");
    QTest::newRow("VER. 2.003") << "VER. 2.003" << true;
    QTest::newRow("VER. 2.002") << "VER. 2.002" << false;
    QTest::newRow("no answer") << "" << false;
}

void TFSoftOptionsTest::checkNowShowsTheAnswer() {
    QFETCH(QString, reply);
    QFETCH(bool, newer);
    Configurator c({});
    // Both options are on before the screen opens, so the check button is enabled.
    c.app.state.settings.enable_internet = c.app.state.settings.enable_update = true;
    // For "no answer" no body is set for the URL, leaving the fake client nothing to return.
    if (!reply.isEmpty())
        c.app.http.bodies[versionQueryUrl()] = ss(reply);
    QString shown;
    c.openOptions([&shown](QDialog& d) {
        // The answer label's visibility is checked, and a widget on a tab page that is not current
        // is never visible.
        d.findChild<QTabWidget*>("PC_Options")->setCurrentIndex(1);
        buttonBy(d, "Check Available Update")->click();
        QLabel* answer = label(d, "LL_Check_Update");
        QVERIFY(answer->isVisible());
        shown = answer->text();
        // Only the newer-version answer is rich text with a link. Activating the link stands for
        // the user's click, which must open the download page through the launcher.
        if (answer->textFormat() == Qt::RichText)
            emit answer->linkActivated(qs(makerDownloadPage()));
    });
    QCOMPARE(c.app.http.requests, std::vector<std::string>{versionQueryUrl()});
    if (newer) {
        QVERIFY(shown.contains("New Version Available. Click Here for more Details"));
        QVERIFY(shown.contains(qs(makerDownloadPage())));
        QCOMPARE(c.app.launcher.urls, std::vector<std::string>{makerDownloadPage()});
    } else {
        QCOMPARE(shown, QString("No Update Available"));
        QVERIFY(c.app.launcher.urls.empty());
    }
    // Shown again: the answer starts hidden.
    c.openOptions([](QDialog& d) { QVERIFY(!label(d, "LL_Check_Update")->isVisible()); });
}

void TFSoftOptionsTest::checkRunningIsNotStartedTwice() {
    FakeApp app;
    TickDuringRequest http;
    // Replaced before the window and screens are built from ctx.
    app.ctx.http = &http;
    startUp(app.state, app.programDir());
    app.state.settings.enable_internet = app.state.settings.enable_update = true;
    TFWendrixoFirmWare window(app.ctx);
    window.setScreens(createScreens(app.ctx, &window));
    http.window = &window;
    window.show();
    app.dialogs.script(
        "TFSoftOptions", FakeDialogRunner::drive([](QDialog& d) {
            buttonBy(d, "Check Available Update")->click();
            QVERIFY(label(d, "LL_Check_Update")->text().contains("New Version Available"));
        }));
    buttonBy(window, "Options")->click();
    // The tick that fell due during the request started no second one and left the link.
    QCOMPARE(http.requests, 1);
    // That tick also left the main window's update link hidden and the timer at the interval
    // checked here.
    QVERIFY(!window.findChild<QLabel*>("LL_Update")->isVisible());
    QCOMPARE(window.findChild<QTimer*>("Timer_Update")->interval(), 7200000);
    // Afterwards the tick checks again.
    window.Timer_UpdateTimer();
    QCOMPARE(http.requests, 2);
}

// Registers the class with the registry that main() runs and that --check-listed compares against.
KW_GUI_TEST(TFSoftOptionsTest)
#include "soft_options_screen_test.moc"
