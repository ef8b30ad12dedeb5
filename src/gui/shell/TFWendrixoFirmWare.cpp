// TFWendrixoFirmWare: the main window and its step workflow.
#include "gui/shell/TFWendrixoFirmWare.h"

#include "core/compiler/compiler.h"
#include "core/i18n/soft_options.h"
#include "core/i18n/text_ids.h"
#include "core/project/project_check.h"
#include "core/project/project_store.h"
#include "gui/event_wait.h"
#include "gui/qt_text.h"
#include "gui/screen.h"
#include "gui/shell/TFOpenConf.h"
#include "gui/shell/maker_links.h"
#include "gui/widgets/colour_panel.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

constexpr int kClientWidth = 694;
constexpr int kClientHeight = 440;
// The first version check comes one minute after start, and later checks come every two hours
// (7,200,000 ms).
constexpr int kFirstCheckMs = 60000;
constexpr int kCheckEveryMs = 7200000;
// The separator line lies this far below the top of the "Update Device" button.
constexpr int kSeparatorBelowUpdate = 51;
// The shared row height for step buttons, step captions and the address label, so each row lines
// up.
constexpr int kStepHeight = 34;

QPushButton* stepButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    // 210 pixels wide unless a translation needs more; the grid column then grows with it.
    b->setMinimumSize(210, kStepHeight);
    // With a fixed policy the grid never stretches a step button beyond its size hint.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setAutoDefault(false);
    pressOnEnter(b);
    return b;
}

// A link in the colour that reads on the dark title panel.
QString titleLink(const QString& target, const QString& text) {
    // Both the target and the text are HTML-escaped, so a translation containing < or & cannot
    // break the link markup.
    return QString("<a href=\"%1\" style=\"color:#FFD75E\">%2</a>")
        .arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

// buildLayout must run before the timer, showProjectBox and Set_Lang, because all of them use
// widgets it creates.
TFWendrixoFirmWare::TFWendrixoFirmWare(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_versionCheck(ctx.http) {
    setObjectName("TFWendrixoFirmWare");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    buildLayout();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName("Timer_Update");
    // The first tick uses the short interval; Timer_UpdateTimer switches to the two-hour interval
    // afterwards.
    Timer_Update->setInterval(kFirstCheckMs);
    connect(Timer_Update, &QTimer::timeout, this, &TFWendrixoFirmWare::Timer_UpdateTimer);
    // The timer starts only when the settings ask for version checks.
    armUpdateTimer();

    setWindowTitle(kSwTitle);
    m_title->setCode(kSwCode);
    m_title->setDescription(kSwDesc);
    showProjectBox();
    Set_Lang();
    // Step 1 has the focus when the window opens.
    Btn_New->setFocus();

    // The window is centred in the primary screen's available area; with no primary screen it
    // stays where Qt placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFWendrixoFirmWare::buildLayout() {
    m_title = new TitlePanel(this);
    LL_Update = newLabel(m_title, "LL_Update");
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's line is kept while the link is hidden, so that showing it moves no step row.
    QSizePolicy linkPolicy = LL_Update->sizePolicy();
    linkPolicy.setRetainSizeWhenHidden(true);
    LL_Update->setSizePolicy(linkPolicy);
    LL_Update->hide();
    m_title->addLine(LL_Update);
    // The href built by titleLink carries the download page, and the launcher opens it.
    connect(LL_Update, &QLabel::linkActivated, this,
            [this](const QString& target) { m_ctx.launcher.openUrl(ss(target)); });

    Btn_Info = new ImageButton(Glyph::Info, m_title);
    Btn_Info->setObjectName("Btn_Info");
    Btn_Opz = new ImageButton(Glyph::Options, m_title);
    Btn_Opz->setObjectName("Btn_Opz");
    Btn_Close = new ImageButton(Glyph::Close, m_title);
    Btn_Close->setObjectName("Btn_Close");
    for (ImageButton* b : {Btn_Info, Btn_Opz, Btn_Close})
        m_title->addTrailing(b);

    L_Begin = newLabel(this, "L_Begin");
    // The object names run L_Step_1 to L_Step_8. Only the Begin caption and the first five step
    // captions are bold, and steps 6 to 8 are hidden below.
    for (int i = 0; i < 8; ++i)
        L_Step[i] = newLabel(this, QString("L_Step_%1").arg(i + 1).toLatin1().constData());
    for (QLabel* l : {L_Begin, L_Step[0], L_Step[1], L_Step[2], L_Step[3], L_Step[4]})
        setBold(l);

    auto* box = new ColourPanel(QColor(0xFF, 0xFF, 0xF0), this);
    box->setObjectName("Conf_Box");
    box->setFramed(true);
    m_confBox = box;
    L_Name_Conf = newLabel(box, "L_Name_Conf");
    L_Name_Conf_L2 = newLabel(box, "L_Name_Conf_L2");
    setBold(L_Name_Conf_L2);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 6, 10, 6);
    boxLayout->setSpacing(2);
    boxLayout->addWidget(L_Name_Conf);
    boxLayout->addWidget(L_Name_Conf_L2);

    Btn_New = stepButton(this, "Btn_New");
    Btn_Open = stepButton(this, "Btn_Open");
    Btn_Prm_Gen = stepButton(this, "Btn_Prm_Gen");
    Btn_Receive_COB = stepButton(this, "Btn_Receive_COB");
    Btn_Rec_Define_COB = stepButton(this, "Btn_Rec_Define_COB");
    Btn_Transmit_COB = stepButton(this, "Btn_Transmit_COB");
    Btn_Tra_Define_COB = stepButton(this, "Btn_Tra_Define_COB");
    Btn_CreateBin = stepButton(this, "Btn_CreateBin");

    L_Orvelin = newHomePageLink(this, "L_Orvelin", m_ctx.launcher);

    // Layout of the grid: column 0 holds captions, columns 1 and 2 the step buttons, and column 3
    // stretches to fill the rest. Row 0 holds Begin and the project box, row 1 is a 4-pixel gap,
    // and rows 2 to 6 are steps 1 to 5.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 12, 16, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 70);
    grid->addWidget(L_Begin, 0, 0);
    grid->addWidget(box, 0, 1, 1, 3);
    grid->setRowMinimumHeight(1, 4);
    const int firstStepRow = 2;
    grid->addWidget(Btn_New, firstStepRow, 1);
    grid->addWidget(Btn_Open, firstStepRow, 2);
    grid->addWidget(Btn_Prm_Gen, firstStepRow + 1, 1);
    grid->addWidget(Btn_Receive_COB, firstStepRow + 2, 1);
    grid->addWidget(Btn_Rec_Define_COB, firstStepRow + 2, 2);
    grid->addWidget(Btn_Transmit_COB, firstStepRow + 3, 1);
    grid->addWidget(Btn_Tra_Define_COB, firstStepRow + 3, 2);
    // The button is top-aligned because its row is made kSeparatorBelowUpdate high below. The
    // button keeps its place at the row's top while the separator is drawn lower in the same row.
    grid->addWidget(Btn_CreateBin, firstStepRow + 4, 1, Qt::AlignTop);
    // The address spans the empty second button column of step 5, so that a wider step button
    // still leaves it its room.
    grid->addWidget(L_Orvelin, firstStepRow + 4, 2, 1, 2, Qt::AlignRight | Qt::AlignTop);
    L_Orvelin->setMinimumHeight(kStepHeight);
    for (int i = 0; i < 8; ++i) {
        // As high as the buttons, so that each caption lines up with its row's buttons.
        L_Step[i]->setMinimumHeight(kStepHeight);
        grid->addWidget(L_Step[i], firstStepRow + i, 0, Qt::AlignTop);
        // Hidden captions in rows 7 to 9 give those rows no height.
        if (i >= 5)
            L_Step[i]->hide();
    }
    grid->setColumnStretch(3, 1);
    // A 51-pixel row leaves room for the separator under the 34-pixel button: it lies 17 pixels
    // below the button's bottom.
    grid->setRowMinimumHeight(firstStepRow + 4, kSeparatorBelowUpdate);

    // The hidden steps 6 to 8 take no room.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(grid);
    layout->addStretch(1);

    // The separator is not in any layout; placeSeparator positions it on each resize.
    m_separator = new QFrame(this);
    m_separator->setObjectName("Separator");
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Plain);
    m_separator->setFixedHeight(1);

    // A single slot serves every button, and sender() tells Btn_COB_RequestClick which one was
    // clicked.
    const auto dispatch = [this] { Btn_COB_RequestClick(sender()); };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             Btn_New, Btn_Open, Btn_Close, Btn_Info, Btn_Opz, Btn_Prm_Gen, Btn_Receive_COB,
             Btn_Rec_Define_COB, Btn_Transmit_COB, Btn_Tra_Define_COB, Btn_CreateBin})
        connect(b, &QAbstractButton::clicked, this, dispatch);
}

void TFWendrixoFirmWare::placeSeparator() {
    // The top is the button's y in window coordinates plus 51. The 16-pixel inset on each side
    // matches the grid's side margins.
    const int top = Btn_CreateBin->mapTo(this, QPoint(0, 0)).y() + kSeparatorBelowUpdate;
    m_separator->setGeometry(16, top, width() - 32, 1);
}

void TFWendrixoFirmWare::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Activating the layout first gives Btn_CreateBin its current geometry; otherwise the
    // separator would be placed from a stale position.
    if (layout())
        layout()->activate();
    placeSeparator();
}

void TFWendrixoFirmWare::Set_Lang() {
    namespace t = txt::main_window;
    for (int i = 0; i < 8; ++i)
        L_Step[i]->setText(qs(m_ctx.str(t::kStep1 + i)));
    L_Begin->setText(qs(m_ctx.str(t::kBegin)));
    Btn_Info->setHint(qs(m_ctx.str(t::kInfoHint)));
    Btn_Opz->setHint(qs(m_ctx.str(t::kOptionsHint)));
    Btn_Close->setHint(qs(m_ctx.str(t::kCloseHint)));
    const struct {
        QPushButton* button;
        int caption, hint;
    } captions[] = {{Btn_New, t::kNewConfiguration, t::kNewConfigurationHint},
                    {Btn_Open, t::kOpenConfiguration, t::kOpenConfigurationHint},
                    {Btn_Prm_Gen, t::kSetCommunication, t::kSetCommunicationHint},
                    {Btn_Receive_COB, t::kReceiveCob, t::kReceiveCobHint},
                    {Btn_Rec_Define_COB, t::kReceiveDefineCob, t::kReceiveDefineCobHint},
                    {Btn_Transmit_COB, t::kTransmitCob, t::kTransmitCobHint},
                    {Btn_Tra_Define_COB, t::kTransmitDefineCob, t::kTransmitDefineCobHint},
                    {Btn_CreateBin, t::kUpdateDevice, t::kUpdateDeviceHint}};
    for (const auto& c : captions) {
        c.button->setText(qs(m_ctx.str(c.caption)));
        c.button->setToolTip(qs(m_ctx.str(c.hint)));
    }
    // Re-texts the update link in the new language while keeping its current visibility.
    setUpdateLink(m_updateLinkShown);
}

void TFWendrixoFirmWare::showProjectBox() {
    if (m_ctx.state.projectOpen()) {
        L_Name_Conf->setText(qs(m_ctx.str(txt::main_window::kOpenedConfiguration)));
        L_Name_Conf_L2->setText(qs(m_ctx.state.projectName()));
    } else {
        L_Name_Conf->setText(qs(m_ctx.str(txt::main_window::kNoConfiguration)));
        L_Name_Conf_L2->setText(qs(m_ctx.str(txt::main_window::kUseStep1)));
    }
}

void TFWendrixoFirmWare::setUpdateLink(bool visible) {
    m_updateLinkShown = visible;
    // The text is rebuilt on every call so it follows the current language and the download page.
    LL_Update->setText(
        titleLink(qs(makerDownloadPage()), qs(m_ctx.str(txt::main_window::kNewVersionAvailable))));
    LL_Update->setVisible(visible);
}

// A screen that was never created reports Rejected, so every caller treats it as cancelled.
int TFWendrixoFirmWare::showScreen(Screen* screen) {
    if (!screen)
        return QDialog::Rejected;
    return m_ctx.dialogs.run(*screen);
}

// Branch order matters. New, Open, Close, Info and Options work without a project. Every later
// step is reached only with an open project; otherwise the error tells the user to use step 1.
void TFWendrixoFirmWare::Btn_COB_RequestClick(QObject* sender) {
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        showScreen(m_screens.TFAbout);
    } else if (sender == Btn_Opz) {
        // After the options are accepted, the settings are saved and the timer is re-armed, since
        // the options may have turned the version check on or off.
        if (m_screens.TFSoftOptions && showScreen(m_screens.TFSoftOptions) == QDialog::Accepted) {
            Save_Setting();
            armUpdateTimer();
        }
    } else if (!m_ctx.state.projectOpen()) {
        // The second line says what to do: the box beside "Begin" says the same.
        m_ctx.prompts.error(m_ctx.str(txt::main_window::kProjectNotValid) + "\n" +
                            m_ctx.str(txt::main_window::kUseStep1));
    } else if (sender == Btn_Prm_Gen) {
        showScreen(m_screens.TFParGen2);
    } else if (sender == Btn_Receive_COB) {
        // The device kind stored in the project's ParGen file picks the K or A variant of the
        // frame screen.
        showScreen(Select_Type_377() == DeviceKind::WithEthernet ? m_screens.TFReceiveCANFrames_K
                                                                 : m_screens.TFReceiveCANFrames_A);
    } else if (sender == Btn_Rec_Define_COB) {
        showScreen(m_screens.TFDefineRecCAN);
    } else if (sender == Btn_Transmit_COB) {
        showScreen(Select_Type_377() == DeviceKind::WithEthernet ? m_screens.TFTransmitCANFrames_K
                                                                 : m_screens.TFTransmitCANFrames_A);
    } else if (sender == Btn_Tra_Define_COB) {
        showScreen(m_screens.TFDefineTraCAN);
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

void TFWendrixoFirmWare::Create_New_Project() {
    // The project box changes only when a project was actually created.
    if (showScreen(m_screens.TFNew_Project) == QDialog::Accepted)
        showProjectBox();
}

void TFWendrixoFirmWare::Open_Project() {
    if (showScreen(m_screens.TFOpenConf) != QDialog::Accepted)
        return;
    // If the stored screen is not a TFOpenConf, the cast yields null and nothing is opened.
    const auto* openConf = qobject_cast<const TFOpenConf*>(m_screens.TFOpenConf);
    if (!openConf)
        return;
    openProject(m_ctx.state, openConf->Name_Conf());
    showProjectBox();
}

bool TFWendrixoFirmWare::Save_Setting() {
    // Writes the settings into the program folder; a failure is shown, and the result tells the
    // caller whether the write succeeded.
    const Status status =
        writeSettings(m_ctx.state.Program_Dir / kSettingsFileName, m_ctx.state.settings);
    if (!status.ok())
        m_ctx.prompts.error(status.error);
    return status.ok();
}

void TFWendrixoFirmWare::Change_Language() {
    Set_Lang();
    // The main window is re-texted first, then each screen that exists; null entries are skipped.
    for (Screen* s :
         {m_screens.TFBootTCP, m_screens.TFNew_Project, m_screens.TFOpenConf,
          m_screens.TFSoftOptions, m_screens.TFParGen2, m_screens.TFDefineRecCAN,
          m_screens.TFDefineTraCAN, m_screens.TFReceiveCANFrames_A, m_screens.TFReceiveCANFrames_K,
          m_screens.TFTransmitCANFrames_A, m_screens.TFTransmitCANFrames_K})
        if (s)
            s->Set_Lang();
}

DeviceKind TFWendrixoFirmWare::Select_Type_377() const {
    return selectType377(m_ctx.state.File_ParGen);
}

void TFWendrixoFirmWare::Update_Device() {
    // Every problem a screen or the device would refuse is listed before anything is compiled.
    const ProjectCheck check = checkProject(m_ctx.state.Project_Dir, m_ctx.state.strings);
    // With no problems the question is skipped. When there are problems, only Yes goes on to
    // compile.
    if (!check.problems.empty() && m_ctx.prompts.confirm(compileAnywayQuestion(
                                       check.problems, m_ctx.state.strings)) != Answer::Yes)
        return;
    // The images of both device kinds are written whole or not at all; an error ends the
    // operation before any update screen opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const compiler::SaveResult result =
        compiler::compileProjectFolder(m_ctx.state.Project_Dir, m_ctx.clock);
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        m_ctx.prompts.error(result.error);
        return;
    }
    // The user learns where the images went before the update screen takes over.
    const std::filesystem::path binDir = result.written.empty()
                                             ? m_ctx.state.Project_Dir / "bin"
                                             : result.written.front().parent_path();
    m_ctx.prompts.info(m_ctx.state.strings.format(txt::outcome::kCompiled, {pathText(binDir)}));
    // The device kind chooses the update screen: TFBootTCP for the Ethernet kind, TFModifyFileSx
    // otherwise.
    showScreen(Select_Type_377() == DeviceKind::WithEthernet ? m_screens.TFBootTCP
                                                             : m_screens.TFModifyFileSx);
}

LaunchResult TFWendrixoFirmWare::Start_Program(const std::string& NomeSW,
                                               const std::string& Parameter, bool tipo) {
    return startProgramKeepingWindowPainted(m_ctx.launcher, m_ctx.clock, NomeSW, Parameter, tipo);
}

void TFWendrixoFirmWare::armUpdateTimer() {
    // The timer stops when checks are unwanted. Otherwise it starts only if it is idle, so a
    // countdown already running is not reset.
    if (!versionCheckWanted(m_ctx.state.settings))
        Timer_Update->stop();
    else if (!Timer_Update->isActive())
        Timer_Update->start();
}

void TFWendrixoFirmWare::Timer_UpdateTimer() {
    // Stopping first means no tick can queue up while the check runs. Restarting at the end with
    // the two-hour interval counts the next check from the end of this one.
    Timer_Update->stop();
    // While the options screen's check is running, this tick leaves the link as it is.
    if (const std::optional<bool> newer = m_versionCheck.run())
        setUpdateLink(*newer);
    Timer_Update->setInterval(kCheckEveryMs);
    Timer_Update->start();
}

void TFWendrixoFirmWare::FormClose() {
    Save_Setting();
}

// The window always closes, even when saving the settings fails and an error is shown.
void TFWendrixoFirmWare::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

} // namespace kw::gui
