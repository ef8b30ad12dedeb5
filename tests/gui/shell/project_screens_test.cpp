// The new-configuration and open-configuration screens and the about box, driven as a user
// would: typing, Enter on fields and on buttons, list clicks, OK and Cancel, the focus on opening.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/shell/TFAbout.h"
#include "gui/shell/TFNew_Project.h"
#include "gui/shell/TFOpenConf.h"
#include "gui/shell/maker_links.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/screen_layout.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <fstream>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// Builds a fake application, runs startUp on its program folder, then makes one empty folder per
// given name under Projects_Dir, so those names are what the screens find as configurations. With
// no names, PROJECTS starts empty.
struct Fixture {
    FakeApp app;
    explicit Fixture(const std::vector<std::string>& projects = {}) {
        startUp(app.state, app.programDir());
        for (const auto& name : projects)
            fs::create_directories(app.state.Projects_Dir / name);
    }
    // The folder the open screen lists and the new screen creates into; the tests compare paths
    // against it.
    fs::path projects() const { return app.state.Projects_Dir; }
};

// Reads every row of the list found by its label, top to bottom, so a comparison checks both the
// names and their order. The label text must match exactly as written.
QStringList listed(const QDialog& d) {
    QStringList names;
    auto* list = fieldByLabel<QListWidget>(d, "List of Avaliable Configurations");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace

class ProjectScreensTest : public QObject {
    Q_OBJECT
private slots:
    void newProjectRefusesBadNames_data();
    void newProjectRefusesBadNames();
    void newProjectEnterCreatesFolders();
    void newProjectFieldEmptiedOnEachShow();
    void openListsFoldersAndPreselects_data();
    void openListsFoldersAndPreselects();
    void openClickChoosesEntry();
    void enterInTheOpenListOpens();
    void doubleClickInTheOpenListOpens();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void opensWithTheFocusOnItsFirstField_data();
    void opensWithTheFocusOnItsFirstField();
    void okAndCancelAreSpaced();
    void aboutShowsFixedTexts();
};

// Each row pairs a refused name with the one error text expected for it. The empty name expects a
// different wording ("Name Project") from the others, and QCOMPARE matches the text exactly.
void ProjectScreensTest::newProjectRefusesBadNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Error! Name Project is not valid";
    QTest::newRow("existing folder")
        << "Plant1"
        << "Error! Name project is not valid because directory already exists";
    // "../Outside" would land beside PROJECTS rather than inside it; the test body checks that no
    // such folder appears.
    QTest::newRow("slash reaches out") << "../Outside"
                                       << "Error! Name project is not valid";
    QTest::newRow("backslash") << "a\\b"
                               << "Error! Name project is not valid";
    QTest::newRow("dot dot") << ".."
                             << "Error! Name project is not valid";
    QTest::newRow("dot") << "."
                         << "Error! Name project is not valid";
}

// The fixture holds "Plant1", so the "existing folder" row collides with it. Each refusal must
// leave the screen open with the typed text, no project open, and PROJECTS holding only "Plant1".
void ProjectScreensTest::newProjectRefusesBadNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    Fixture f({"Plant1"});
    TFNew_Project screen(f.app.ctx, nullptr);
    screen.show();
    auto* field = fieldByLabel<QLineEdit>(screen, "Name of the new Configuration");
    QVERIFY(field);
    QTest::keyClicks(field, name);
    buttonBy(screen, "OK")->click();

    // Comparing against a one-element vector fails on a missing prompt as well as on a second one.
    QCOMPARE(f.app.prompts.errors(), std::vector<std::string>{message.toStdString()});
    QVERIFY(screen.isVisible()); // stays open with the typed name
    QCOMPARE(field->text(), name);
    QVERIFY(!f.app.state.projectOpen());
    QCOMPARE(fs::is_directory(f.projects().parent_path() / "Outside"), false);
    // Lists PROJECTS again so that a folder created inside it by mistake is caught too, not only
    // one outside.
    std::vector<std::string> folders = listProjects(f.projects());
    QCOMPARE(folders, std::vector<std::string>{"Plant1"});
}

// Return in the name field accepts just as OK does. A name with a space is valid, and it yields an
// empty "bin" folder and an opened project whose TInfoCob.xml path sits in the new folder.
void ProjectScreensTest::newProjectEnterCreatesFolders() {
    Fixture f;
    TFNew_Project screen(f.app.ctx, nullptr);
    // The fixed size and title are read before show, so they come from construction and not from
    // layout.
    QCOMPARE(screen.size(), QSize(331, 162));
    QCOMPARE(screen.windowTitle(), QString("Create New Configuration"));
    screen.show();
    auto* field = fieldByLabel<QLineEdit>(screen, "Name of the new Configuration");
    QCOMPARE(field->toolTip(), QString("Insert here the name of new configuration"));
    QTest::keyClicks(field, "Plant 7");
    QTest::keyClick(field, Qt::Key_Return);

    // No prompt of any kind may appear for a valid name.
    QVERIFY(f.app.prompts.shown.empty());
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    const fs::path dir = f.projects() / "Plant 7";
    QVERIFY(fs::is_directory(dir / "bin"));
    QVERIFY(fs::is_empty(dir / "bin"));
    QCOMPARE(f.app.state.projectName(), std::string("Plant 7"));
    QCOMPARE(f.app.state.Project_Dir, dir);
    QCOMPARE(f.app.state.File_TInfoCob, dir / "TInfoCob.xml");
}

// Cancel rejects without creating the typed folder. Showing the same screen again must empty the
// field, so a draft never carries over into the next creation.
void ProjectScreensTest::newProjectFieldEmptiedOnEachShow() {
    Fixture f;
    TFNew_Project screen(f.app.ctx, nullptr);
    screen.show();
    auto* field = fieldByLabel<QLineEdit>(screen, "Name of the new Configuration");
    QTest::keyClicks(field, "Draft");
    buttonBy(screen, "Cancel")->click();
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(!fs::exists(f.projects() / "Draft"));
    screen.show();
    QVERIFY(field->text().isEmpty());
}

// Each row sets which folder Project_Dir points at before opening, and which entry should then be
// current; an empty "selected" means the first entry.
void ProjectScreensTest::openListsFoldersAndPreselects_data() {
    QTest::addColumn<QString>("open"); // folder name set as Project_Dir, "" for none
    QTest::addColumn<QString>("selected");
    QTest::newRow("open project preselected") << "beta"
                                              << "beta";
    // Project_Dir names "BETA" while the folder is "beta". The test expects the preselection to
    // match regardless of letter case.
    QTest::newRow("letter case differs") << "BETA"
                                         << "beta";
    QTest::newRow("no project: first entry") << ""
                                             << "";
    // "gone" is not among the folders, so the preselection falls back to the first entry.
    QTest::newRow("open project not listed: first entry") << "gone"
                                                          << "";
}

// PROJECTS holds two folders and a plain file. Only the folders may be listed. setFiles is called
// after Project_Dir is changed so that the state looks like an open project.
void ProjectScreensTest::openListsFoldersAndPreselects() {
    QFETCH(QString, open);
    QFETCH(QString, selected);
    Fixture f({"alpha", "beta"});
    std::ofstream(f.projects() / "notes.txt") << "a file is no project";
    if (!open.isEmpty()) {
        f.app.state.Project_Dir = f.projects() / open.toStdString();
        f.app.state.setFiles();
    }
    TFOpenConf screen(f.app.ctx, nullptr);
    QCOMPARE(screen.size(), QSize(377, 351));
    screen.show();
    // In alphabetical order; with nothing to find, the first entry is preselected.
    QCOMPARE(listed(screen), (QStringList{"alpha", "beta"}));
    // With "" from the data row, the expected current entry is "alpha", first in alphabetical
    // order.
    const QString expected = selected.isEmpty() ? "alpha" : selected;
    auto* list = fieldByLabel<QListWidget>(screen, "List of Avaliable Configurations");
    QCOMPARE(list->currentItem()->text(), expected);
    // Name_Conf must follow the current item, not just the list's display.
    QCOMPARE(QString::fromStdString(screen.Name_Conf()), expected);
}

// The click lands at the centre of row 1 in viewport coordinates. The choice passes into
// Name_Conf, and OK accepts. Afterwards both folders are removed and the screen is shown again:
// the list is read anew on each show, leaving no rows and an empty Name_Conf.
void ProjectScreensTest::openClickChoosesEntry() {
    Fixture f({"alpha", "beta"});
    TFOpenConf screen(f.app.ctx, nullptr);
    screen.show();
    auto* list = fieldByLabel<QListWidget>(screen, "List of Avaliable Configurations");
    QListWidgetItem* other = list->item(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(other).center());
    QCOMPARE(QString::fromStdString(screen.Name_Conf()), other->text());
    buttonBy(screen, "OK")->click();
    QCOMPARE(screen.result(), int(QDialog::Accepted));

    // Shown again over an emptied PROJECTS: nothing to choose.
    fs::remove_all(f.projects() / "alpha");
    fs::remove_all(f.projects() / "beta");
    screen.show();
    QCOMPARE(list->count(), 0);
    QVERIFY(screen.Name_Conf().empty());
}

// showActive gives the window real focus, so focusWidget is meaningful. The list holds focus on
// opening, Down moves from the preselected "alpha" to row 1, and Return accepts with that entry.
void ProjectScreensTest::enterInTheOpenListOpens() {
    Fixture f({"alpha", "beta"});
    TFOpenConf screen(f.app.ctx, nullptr);
    QVERIFY(showActive(screen));
    auto* list = fieldByLabel<QListWidget>(screen, "List of Avaliable Configurations");
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(qs(screen.Name_Conf()), list->item(1)->text());
}

void ProjectScreensTest::doubleClickInTheOpenListOpens() {
    Fixture f({"alpha", "beta"});
    TFOpenConf screen(f.app.ctx, nullptr);
    QVERIFY(showActive(screen));
    auto* list = fieldByLabel<QListWidget>(screen, "List of Avaliable Configurations");
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // A double click is a click and a second press: the second one opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // After the single click the entry is only selected; the screen must still be open.
    QVERIFY(screen.isVisible());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(qs(screen.Name_Conf()), list->item(1)->text());
}

// Every pairing of the two screens with their two buttons, plus the result code the dialog must
// end with.
void ProjectScreensTest::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("new: Cancel") << "new"
                                 << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("new: OK") << "new"
                             << "OK" << int(QDialog::Accepted);
    QTest::newRow("open: Cancel") << "open"
                                  << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("open: OK") << "open"
                              << "OK" << int(QDialog::Accepted);
}

// On the new screen the typed name goes to whatever holds focus on opening, which the focus test
// expects to be the name field. Then the chosen button takes focus and Return goes to it, so
// Return presses the focused button rather than a fixed default.
void ProjectScreensTest::enterPressesTheFocusedButton() {
    QFETCH(QString, screen);
    QFETCH(QString, button);
    QFETCH(int, result);
    Fixture f({"alpha"});
    std::unique_ptr<Screen> s;
    if (screen == "new") {
        s = std::make_unique<TFNew_Project>(f.app.ctx, nullptr);
        QVERIFY(showActive(*s));
        QTest::keyClicks(QApplication::focusWidget(), "Plant 7");
    } else {
        s = std::make_unique<TFOpenConf>(f.app.ctx, nullptr);
        QVERIFY(showActive(*s));
    }
    buttonBy(*s, button)->setFocus();
    // Sending the key to focusWidget mirrors where a real key press would arrive.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!s->isVisible());
    QCOMPARE(s->result(), result);
    // Only a confirmed new-project screen creates the folder.
    QCOMPARE(fs::exists(f.projects() / "Plant 7"), screen == "new" && button == "OK");
    // Neither path may show a prompt; "Plant 7" is a valid name, so OK raises no error.
    QVERIFY(f.app.prompts.shown.empty());
}

// Each row names the objectName expected to hold focus once the screen is active. The open screen
// focuses its list even when there is nothing to list.
void ProjectScreensTest::opensWithTheFocusOnItsFirstField_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("projects");
    QTest::addColumn<QString>("focus");
    QTest::newRow("new configuration") << "new" << false << "E_New_Proj";
    QTest::newRow("open, configurations listed") << "open" << true << "ListBox1";
    QTest::newRow("open, nothing to list") << "open" << false << "ListBox1";
    // The about box has no field: its only button.
    QTest::newRow("about") << "about" << false << "Btn_OK";
}

void ProjectScreensTest::opensWithTheFocusOnItsFirstField() {
    QFETCH(QString, screen);
    QFETCH(bool, projects);
    QFETCH(QString, focus);
    // The flag chooses between one configuration folder and an empty PROJECTS.
    Fixture f(projects ? std::vector<std::string>{"alpha"} : std::vector<std::string>{});
    std::unique_ptr<Screen> s;
    if (screen == "new")
        s = std::make_unique<TFNew_Project>(f.app.ctx, nullptr);
    else if (screen == "open")
        s = std::make_unique<TFOpenConf>(f.app.ctx, nullptr);
    else
        s = std::make_unique<TFAbout>(f.app.ctx, nullptr);
    QVERIFY(showActive(*s));
    // Guards against a null focus widget before objectName is read from it.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// Both screens must be shown and exposed so their buttons have real geometry. The gap between OK
// and Cancel must then equal the spacing buttonSpacing gives for that screen.
void ProjectScreensTest::okAndCancelAreSpaced() {
    Fixture f;
    TFNew_Project created(f.app.ctx, nullptr);
    TFOpenConf opened(f.app.ctx, nullptr);
    for (Screen* s : std::initializer_list<Screen*>{&created, &opened}) {
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QCOMPARE(gapBetween(*buttonBy(*s, "OK"), *buttonBy(*s, "Cancel")), buttonSpacing(s));
    }
}

// Checks the fixed size and title, then each label's exact text, looked up by objectName. The link
// button and the rich-text label each launch makerHomePage once. The signal is emitted with the
// link text "home", yet the launched address is still makerHomePage.
void ProjectScreensTest::aboutShowsFixedTexts() {
    Fixture f;
    TFAbout screen(f.app.ctx, nullptr);
    QCOMPARE(screen.size(), QSize(406, 148));
    QCOMPARE(screen.windowTitle(), QString("About..."));
    screen.show();
    // Pairs each label's objectName with its exact text; the trailing spaces are part of what is
    // compared.
    const struct {
        const char* name;
        const char* text;
    } rows[] = {{"Label2", "CAN / Modbus RTU Slave - Converter"},
                {"Label9", "KW52917"},
                {"Label10", "2.002"},
                {"Label12", "DM52917"},
                {"Label1", "Software Wendrix "},
                {"Label8", "Software Code : "},
                {"Label7", "Version :"},
                {"Label11", "Document Code :"}};
    for (const auto& row : rows)
        QCOMPARE(screen.findChild<QLabel*>(row.name)->text(), QString(row.text));
    buttonBy(screen, QString(kMakerDomain))->click();
    emit screen.findChild<QLabel*>("Label4")->linkActivated("home");
    // Two launches so far: one from the button, one from the label.
    QCOMPARE(f.app.launcher.urls, (std::vector<std::string>{makerHomePage(), makerHomePage()}));
    // The link is the one label shown as rich text.
    QCOMPARE(shownText(*screen.findChild<QLabel*>("Label4")), QString(kMakerDomain));
    // Enter on the focused picture opens the page too; on OK it closes the box.
    QVERIFY(showActive(screen));
    // Return on the focused picture is a third launch, and the box must stay open.
    screen.findChild<ImageButton*>("Image1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.app.launcher.urls.size(), std::size_t(3));
    QVERIFY(screen.isVisible());
    // Return on the focused OK closes the box with Accepted.
    buttonBy(screen, "OK")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
}

KW_GUI_TEST(ProjectScreensTest)
#include "project_screens_test.moc"
