// Every screen in English, Italian and German at its initial size: no caption of a label, button
// or check box narrower than its text needs, no grid header cut, nothing pushed out of the window.
#include "gui/fakes.h"
#include "gui/test_registry.h"

#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/qt_text.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFRegisterOverview.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using namespace kw;
using namespace kw::gui;
using namespace kw::test;
namespace fs = std::filesystem;

namespace {

// Walks up the parents, stopping before `window`. A widget inside any scroll area can lie beyond
// the window's rect and still be reached by scrolling, so the caller skips the out-of-window check
// for it.
bool insideScrollArea(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// What does not fit on `window` as it is shown now.
QStringList misfits(QWidget& window) {
    // Only widgets visible right now are checked, so a tab page that is not shown must be brought
    // to the front first (see misfitsOnEveryPage).
    QStringList out;
    const QRect area = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A word-wrapped label fits by breaking its lines, and an empty label has nothing to
            // cut, so both are skipped.
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        }
        // Only labels and buttons have text here. Their width is compared with sizeHint and their
        // height with minimumSizeHint: a button 80 wide whose sizeHint is 96 is reported as "is
        // 80x…, needs 96x…".
        if (!text.isEmpty() &&
            (w->width() < w->sizeHint().width() || w->height() < w->minimumSizeHint().height()))
            out << QString("%1 \"%2\" is %3x%4, needs %5x%6")
                       .arg(w->objectName(), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(w->sizeHint().width())
                       .arg(w->minimumSizeHint().height());
        // The widget's rect in window coordinates, tested against window.rect(), which starts at
        // (0, 0). This check also covers widgets without text.
        const QRect onWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!insideScrollArea(w, &window) && !area.contains(onWindow))
            out << QString("%1 \"%2\" lies outside the window").arg(w->objectName(), text);
    }
    // Only horizontal headers are checked. A section narrower than its sizeHint cuts its caption.
    for (QHeaderView* h : window.findChildren<QHeaderView*>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal)
            continue;
        for (int c = 0; c < h->count(); ++c)
            if (h->sectionSize(c) < h->sectionSizeHint(c))
                out << QString("header \"%1\" is %2 wide, needs %3")
                           .arg(h->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(h->sectionSize(c))
                           .arg(h->sectionSizeHint(c));
    }
    return out;
}

// Every tab page of the window in turn.
QStringList misfitsOnEveryPage(QWidget& window) {
    // misfits sees only the current page, so each page is made current in turn and events are
    // processed so its layout runs before it is checked. The first page is set again afterwards.
    QStringList out = misfits(window);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            out << misfits(window);
        }
        tabs->setCurrentIndex(0);
    }
    // Widgets outside the tab pages are reported once per page, so duplicates are removed.
    out.removeDuplicates();
    return out;
}

} // namespace

class TranslationFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenFits_data();
    void everyScreenFits();
};

void TranslationFitTest::everyScreenFits_data() {
    // Each row runs everyScreenFits once, with that language name.
    QTest::addColumn<QString>("language");
    for (const char* language : {"English", "Italiano", "Deutsch"})
        QTest::newRow(language) << language;
}

void TranslationFitTest::everyScreenFits() {
    QFETCH(QString, language);
    FakeApp app;
    const fs::path dir = app.programDir();
    // Copies the program's language files and two fixture projects under the fake program folder,
    // one project with Ethernet and one without.
    copyFolder(fs::path(KW_LANG_DIR), dir / "LANGUAGE");
    copyFolder(fixture("projects/ethernet_2_0b"), dir / "PROJECTS" / "WithEthernet");
    copyFolder(fixture("projects/hand_edited_2_0a"), dir / "PROJECTS" / "WithoutEthernet");
    Settings settings;
    settings.projectname = "WithEthernet";
    settings.language = ss(language);
    // The settings file is written before startUp, so startUp opens the project and language from
    // it; the QCOMPARE below confirms the language was taken.
    writeSettings(dir / kSettingsFileName, settings);
    startUp(app.state, dir);
    QCOMPARE(app.state.settings.language, ss(language));
    // The scripted answer for the version query makes the update timer show its "New Version
    // Available" link, so that link is measured too.
    app.http.bodies[versionQueryUrl()] = "VER. 2.003";

    TFWendrixoFirmWare window(app.ctx);
    const Screens screens = createScreens(app.ctx, &window);
    window.setScreens(screens);
    window.show();
    window.Timer_UpdateTimer(); // with the "New Version Available" link
    QCoreApplication::processEvents();
    QStringList problems = misfits(window);

    // Shows a screen and processes events so its layout runs, collects the misfits of every tab
    // page with the screen's name in front, and hides the screen again.
    const auto check = [&](Screen* screen) {
        screen->show();
        QCoreApplication::processEvents();
        for (const QString& p : misfitsOnEveryPage(*screen))
            problems << screen->objectName() + ": " + p;
        screen->hide();
    };
    for (Screen* s :
         {screens.TFNew_Project, screens.TFOpenConf, screens.TFSoftOptions, screens.TFParGen2,
          screens.TFReceiveCANFrames_K, screens.TFTransmitCANFrames_K, screens.TFDefineRecCAN,
          screens.TFDefineTraCAN})
        check(s);
    // The DBC import's picker, opened on demand: on a frame list, and with the signals of a map.
    dbc::MessageChoice choice(dbc::parseDbc(readBytes(fixture("dbc/import_cases.dbc"))));
    TFDbcImport listPicker(app.ctx, choice, "import_cases.dbc", nullptr, &window);
    check(&listPicker);
    // FormShow runs on the receive screen before its map() is given to the second picker.
    screens.TFDefineRecCAN->FormShow();
    TFDbcImport mapPicker(app.ctx, choice, "import_cases.dbc",
                          &static_cast<TFDefineRecCAN*>(screens.TFDefineRecCAN)->map(), &window);
    check(&mapPicker);
    // The register overview, opened from the map screens.
    TFRegisterOverview overview(app.ctx, nullptr, &window);
    check(&overview);
    // The second project has no Ethernet, and the parameter and _A frame screens are checked with
    // it.
    openProject(app.state, "WithoutEthernet");
    for (Screen* s :
         {screens.TFParGen2, screens.TFReceiveCANFrames_A, screens.TFTransmitCANFrames_A})
        check(s);
    // All problems of every screen are gathered and reported together, one per line.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
}

KW_GUI_TEST(TranslationFitTest)
#include "translation_fit_test.moc"
