// TFSoftOptions: language, internet options and the version check.
#include "gui/options/TFSoftOptions.h"

#include "core/i18n/text_ids.h"
#include "gui/qt_text.h"
#include "gui/shell/maker_links.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

// Starting client size in pixels, passed to resize() at the end of the constructor; the layout may
// still grow the window past it.
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
// Each flag icon is scaled into this square, and its flat button is 6 pixels larger each way, 54
// by 54.
constexpr int kFlagSize = 48;

// Keeps its place in the layout while hidden, so that the other slots and the page label stay
// where they are from page to page.
void keepPlaceWhenHidden(QWidget* w) {
    // The policy is handed out by value, so a copy is changed and written back.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// A file name shown as a button caption: "&" is a character, not a mnemonic.
QString caption(const std::string& name) {
    // Doubling turns "R&D" into "R&&D", which the button shows as "R&D" instead of underlining the
    // D and making Alt+D click it.
    return qs(name).replace('&', "&&");
}

} // namespace

// Builds both tab pages and the OK/Cancel row, wires each control to its handler, then sets the
// captions; the language list itself is filled only by FormShow.
TFSoftOptions::TFSoftOptions(AppContext& ctx, QWidget* parent, Hooks hooks)
    : Screen(ctx, parent), m_hooks(std::move(hooks)) {
    setObjectName("TFSoftOptions");
    m_title = makeTitlePanel();

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName("PC_Options");

    // Language page: the selected language, two columns of three slots, the page buttons.
    TS_Language = new QWidget(PC_Options);
    TS_Language->setObjectName("TS_Language");
    L_Sel_Lang = newLabel(TS_Language, "L_Sel_Lang");
    L_Sel_Lang->setTextFormat(Qt::PlainText);
    setBold(L_Sel_Lang);
    auto* slotGrid = new QGridLayout;
    slotGrid->setHorizontalSpacing(16);
    slotGrid->setVerticalSpacing(4);
    // Object names number the slots from 1 ("I_L1", "L_L1"), the same 1-based numbering LangClick
    // receives.
    for (int k = 0; k < kLanguageSlotsPerPage; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        QPushButton* flag = newButton(TS_Language, ("I_L" + n).constData());
        flag->setFlat(true);
        flag->setIconSize(QSize(kFlagSize, kFlagSize));
        flag->setFixedSize(kFlagSize + 6, kFlagSize + 6);
        QPushButton* name = newButton(TS_Language, ("L_L" + n).constData());
        name->setFlat(true);
        name->setStyleSheet("text-align: left; padding: 2px 6px;");
        name->setMinimumHeight(kFlagSize + 6);
        name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        keepPlaceWhenHidden(flag);
        keepPlaceWhenHidden(name);
        I_L[std::size_t(k)] = flag;
        L_L[std::size_t(k)] = name;
        // Either button of a slot picks the same language; the lambda captures k by value and
        // passes k + 1, so the third slot (k = 2) reports slot 3.
        for (QPushButton* b : {flag, name})
            connect(b, &QPushButton::clicked, this, [this, k] { LangClick(k + 1); });

        // Slots 1 to 3 down the left column, 4 to 6 down the right one.
        auto* cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(flag);
        cell->addWidget(name, 1);
        // Row k % 3, column k / 3: slot 5 (k = 4) lands in row 1, column 1, the middle of the
        // right column.
        slotGrid->addLayout(cell, k % 3, k / 3);
    }
    // Equal stretch keeps both columns the same width whatever the lengths of the names.
    slotGrid->setColumnStretch(0, 1);
    slotGrid->setColumnStretch(1, 1);

    Btn_Prev = newButton(TS_Language, "Btn_Prev");
    Btn_Next = newButton(TS_Language, "Btn_Next");
    L_Page_Lang = newLabel(TS_Language, "L_Page_Lang");
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    keepPlaceWhenHidden(Btn_Prev);
    keepPlaceWhenHidden(Btn_Next);
    // Both buttons share one handler, which tells them apart by the pointer passed.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
    auto* pager = new QHBoxLayout;
    pager->addWidget(Btn_Prev);
    pager->addWidget(L_Page_Lang, 1);
    pager->addWidget(Btn_Next);

    auto* languagePage = new QVBoxLayout(TS_Language);
    languagePage->setContentsMargins(8, 6, 8, 6);
    languagePage->setSpacing(4);
    languagePage->addWidget(L_Sel_Lang);
    languagePage->addLayout(slotGrid);
    languagePage->addStretch(1);
    languagePage->addLayout(pager);

    // Connection page.
    TS_Con_Options = new QWidget(PC_Options);
    TS_Con_Options->setObjectName("TS_Con_Options");
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName("CB_En_Con");
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName("CB_Update");
    Btn_Check_Update = newButton(TS_Con_Options, "Btn_Check_Update");
    LL_Check_Update = newLabel(TS_Con_Options, "LL_Check_Update");
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                             Qt::LinksAccessibleByKeyboard);
    LL_Check_Update->setWordWrap(true);
    // The link's own href is not used: any activation opens the download page through the
    // launcher.
    connect(LL_Check_Update, &QLabel::linkActivated, this,
            [this] { m_ctx.launcher.openUrl(makerDownloadPage()); });
    // Each box writes into the pending options, not the settings, then recomputes the enabled
    // states, which are derived from those options.
    connect(CB_En_Con, &QCheckBox::toggled, this, [this](bool on) {
        m_options.setInternet(on);
        Update_CheckBox();
    });
    connect(CB_Update, &QCheckBox::toggled, this, [this](bool on) {
        m_options.setUpdate(on);
        Update_CheckBox();
    });
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);

    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(Btn_Check_Update);
    checkRow->addStretch(1);
    auto* connectionPage = new QVBoxLayout(TS_Con_Options);
    connectionPage->setContentsMargins(12, 10, 12, 10);
    connectionPage->setSpacing(8);
    connectionPage->addWidget(CB_En_Con);
    connectionPage->addWidget(CB_Update);
    connectionPage->addSpacing(8);
    connectionPage->addLayout(checkRow);
    connectionPage->addWidget(LL_Check_Update);
    connectionPage->addStretch(1);

    // Tab captions stay empty here; Set_Lang fills them, finding each page with indexOf rather
    // than by position.
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());

    Btn_OK = newButton(this, "Btn_OK");
    Btn_Cancel = newButton(this, "Btn_Cancel");
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    // Cancel only rejects; the pending options reach the settings only through Btn_OKClick.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->addWidget(PC_Options);
    titledLayout(this, m_title, body,
                 rightAlignedButtons({Btn_OK, Btn_Cancel}, QMargins(8, 4, 8, 8)));
    // The layout keeps every caption whole; a longer translation may make the window larger.
    resize(kClientWidth, kClientHeight);
    // Captions are set now so the screen has text before its first show.
    Set_Lang();
}

// Re-texts every fixed caption from the current string table; the language list's labels come from
// m_options, which holds data only after FormShow.
void TFSoftOptions::Set_Lang() {
    namespace t = txt::soft_options;
    setWindowTitle(str(t::kTitle));
    m_title->setDescription(str(t::kDescription));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), str(t::kLanguageTab));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), str(t::kConnectionTab));
    Btn_Prev->setText(str(t::kPrevious));
    Btn_Next->setText(str(t::kNext));
    CB_En_Con->setText(str(t::kEnableInternet));
    CB_Update->setText(str(t::kCheckAtStart));
    Btn_Check_Update->setText(str(t::kCheckNow));
    Btn_OK->setText(str(t::kOk));
    Btn_Cancel->setText(str(t::kCancel));
    // The page shown keeps its number in the new language.
    if (m_shownOnce) {
        Update_Lang_Page();
    } else {
        // Before the first show m_options has no language list, so the selected language comes
        // from the settings and the page label reads page 1 of 1.
        L_Sel_Lang->setText(str(t::kSelectedLanguage) + qs(m_ctx.state.settings.language));
        L_Page_Lang->setText(qs(pageLabel(m_ctx.state.strings, 1, 1)));
    }
}

void TFSoftOptions::FormShow() {
    m_shownOnce = true;
    // Loads the language list and the current settings into m_options; everything below reads from
    // it.
    m_options.show(m_ctx.state);
    Update_Lang_Page();
    {
        // Blocking the signals keeps the toggled handlers from writing the same values back into
        // m_options, which is why Update_CheckBox is then called by hand.
        const QSignalBlocker blockInternet(CB_En_Con);
        const QSignalBlocker blockUpdate(CB_Update);
        CB_En_Con->setChecked(m_options.internet());
        CB_Update->setChecked(m_options.update());
    }
    Update_CheckBox();
    // An answer from an earlier check is not carried into this showing.
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
}

void TFSoftOptions::Update_Lang_Page() {
    // The page model decides which slots, labels and page buttons appear; this method only mirrors
    // it.
    const LanguagePage page = m_options.page(m_ctx.state);
    L_Sel_Lang->setText(qs(page.selected));
    L_Page_Lang->setText(qs(page.pageLabel));
    Btn_Prev->setVisible(page.previousShown);
    Btn_Next->setVisible(page.nextShown);
    for (std::size_t k = 0; k < I_L.size(); ++k) {
        // Slots past the languages of this page are hidden but, by keepPlaceWhenHidden, keep their
        // room in the grid.
        if (k >= page.shown.size()) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        const LanguageSlot& slot = page.shown[k];
        // Only the button caption needs "&" doubled; the tool tip and accessible name take the raw
        // name because they have no mnemonics.
        L_L[k]->setText(caption(slot.name));
        L_L[k]->show();
        I_L[k]->setToolTip(qs(slot.name));
        I_L[k]->setAccessibleName(qs(slot.name));
        // No flag path, or a file QPixmap cannot load, gives a null pixmap.
        const QPixmap flag = slot.flag ? QPixmap(qs(*slot.flag)) : QPixmap();
        if (flag.isNull()) {
            I_L[k]->hide(); // the name alone
        } else {
            // KeepAspectRatio keeps the proportions: a 96 by 64 flag becomes 48 by 32 inside the
            // 48-pixel square.
            I_L[k]->setIcon(QIcon(
                flag.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            I_L[k]->show();
        }
    }
}

void TFSoftOptions::Btn_NextClick(QObject* sender) {
    // Any other sender turns no page but still refreshes it.
    if (sender == Btn_Next)
        m_options.next();
    else if (sender == Btn_Prev)
        m_options.previous();
    Update_Lang_Page();
}

void TFSoftOptions::LangClick(int slot) {
    // nullopt when the slot holds no language on the shown page; the click is then ignored.
    const std::optional<std::string> chosen = m_options.slotLanguage(slot);
    if (!chosen)
        return;
    // Any answer but Yes leaves the language untouched.
    if (m_ctx.prompts.confirm(m_options.confirmText(m_ctx.state.strings, *chosen)) != Answer::Yes)
        return;
    m_options.chooseLanguage(m_ctx.state, *chosen);
    if (m_hooks.changeLanguage)
        m_hooks.changeLanguage(); // this screen included
    else
        Set_Lang();
}

void TFSoftOptions::Update_CheckBox() {
    // Both enabled states come from m_options, which the check boxes keep up to date.
    CB_Update->setEnabled(m_options.updateBoxEnabled());
    Btn_Check_Update->setEnabled(m_options.checkButtonEnabled());
}

void TFSoftOptions::Btn_Check_UpdateClick() {
    // Without a checkVersion hook the button does nothing.
    if (!m_hooks.checkVersion)
        return;
    // The request waits at most a few seconds with the window painting; the button shows that
    // a check is under way.
    Btn_Check_Update->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<bool> newer = m_hooks.checkVersion();
    // The cursor is restored and the button state recomputed before any answer is shown.
    QApplication::restoreOverrideCursor();
    Update_CheckBox();
    if (!newer)
        return; // a check was already running; its own caller shows the answer
    namespace t = txt::soft_options;
    if (*newer) {
        // Rich text only for a newer version; the URL and the translated text are both
        // HTML-escaped, so an "&" or "<" in either cannot break the link markup.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(QString("<a href=\"%1\">%2</a>")
                                     .arg(qs(makerDownloadPage()).toHtmlEscaped(),
                                          str(t::kNewVersionAvailable).toHtmlEscaped()));
    } else {
        // Plain text, so any markup in a translation shows as written.
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(str(t::kNoUpdate));
    }
    LL_Check_Update->show();
}

void TFSoftOptions::Btn_OKClick() {
    // Writes the chosen language and the internet options into the settings before accept() closes
    // the screen with QDialog::Accepted.
    m_options.confirm(m_ctx.state.settings);
    accept();
}

} // namespace kw::gui
