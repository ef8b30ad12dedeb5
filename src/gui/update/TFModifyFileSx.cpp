// TFModifyFileSx: the firmware patch and the start of the flash tool. Its texts are fixed English.
#include "gui/update/TFModifyFileSx.h"

#include "gui/qt_text.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

constexpr int kClientWidth = 360;
constexpr int kClientHeight = 170;
// The bar's scale: each bank runs it from nothing to full.
constexpr int kProgressSteps = 1000;

} // namespace

TFModifyFileSx::TFModifyFileSx(AppContext& ctx, QWidget* parent) : Screen(ctx, parent) {
    setObjectName("TFModifyFileSx");
    setModal(true);
    // A tool window without the system's buttons: "X" closes it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(update::kScreenCaption);

    m_title = makeTitlePanel(update::kScreenCaption);
    L_Port = newLabel(this, "L_Port", update::kPortCaption);
    cbport = new QComboBox(this);
    cbport->setObjectName("cbport");
    for (const char* port : update::kPortNames)
        cbport->addItem(port);
    L_Port->setBuddy(cbport);

    Avanzamento = new QProgressBar(this);
    Avanzamento->setObjectName("Avanzamento");
    Avanzamento->setRange(0, kProgressSteps);
    Avanzamento->setTextVisible(false);
    Avanzamento->setAccessibleName(update::kScreenCaption);

    LbButton2 = newButton(this, "LbButton2");
    LbButton2->setText(update::kExecuteCaption);
    LbButton1 = newButton(this, "LbButton1");
    LbButton1->setText(update::kCloseCaption);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(L_Port, cbport);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->setSpacing(8);
    body->addLayout(form);
    body->addWidget(Avanzamento);
    body->addStretch(1);
    body->addLayout(rightAlignedButtons({LbButton2, LbButton1}));
    titledLayout(this, m_title, body);

    connect(LbButton1, &QPushButton::clicked, this, &TFModifyFileSx::LbButton1Click);
    connect(LbButton2, &QPushButton::clicked, this, &TFModifyFileSx::LbButton2Click);
    resize(kClientWidth, kClientHeight);
}

// LbButton2 stays off while prepareFirmwareScreen runs and is then enabled only if that reports
// canExecute; otherwise its error is shown.
void TFModifyFileSx::FormShow() {
    Avanzamento->setValue(0);
    cbport->setCurrentIndex(0);
    LbButton2->setEnabled(false);
    cbport->setFocus();
    // Kept for LbButton2Click, which patches using these paths.
    m_setup = update::prepareFirmwareScreen(m_ctx.state);
    LbButton2->setEnabled(m_setup.canExecute);
    if (!m_setup.canExecute)
        m_ctx.prompts.error(m_setup.error);
}

void TFModifyFileSx::LbButton1Click() {
    closeCancelled();
}

void TFModifyFileSx::showProgress(int, std::uint64_t done, std::uint64_t total) {
    // Scales done/total to 0…1000: for example, 3 of 8 gives 3 * 1000 / 8 = 375. A total of 0
    // shows a full bar instead of dividing by zero.
    Avanzamento->setValue(total == 0 ? kProgressSteps : int(done * kProgressSteps / total));
    // Paint the bar now; clicks and keys wait until the patch is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFModifyFileSx::LbButton2Click() {
    // The port is chosen by the combo's visible text, not by its index.
    const int port = update::portIndex(ss(cbport->currentText()));
    const std::string message =
        update::generateFirmware(m_ctx.launcher, m_ctx.state.Program_Dir, m_setup.paths, port,
                                 [this](int bank, std::uint64_t done, std::uint64_t total) {
                                     showProgress(bank, done, total);
                                 });
    // An empty message means success; any other message gets the folder that was searched added
    // before it is shown.
    if (!message.empty())
        m_ctx.prompts.error(update::withFolderLookedIn(message, m_ctx.state));
}

} // namespace kw::gui
