// TFBootTCP: address, ping, job file and the Ethernet update tool.
#include "gui/update/TFBootTCP.h"

#include "core/i18n/text_ids.h"
#include "gui/event_wait.h"
#include "gui/qt_text.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kw::gui {

namespace {

constexpr int kClientWidth = 350;
constexpr int kClientHeight = 233;
// The colours of the ping's result: found, and not found or failed.
const QColor kFoundColour(0x00, 0x80, 0x00);
const QColor kNotFoundColour(0xFF, 0x00, 0x00);

QLabel* newDot(QWidget* parent, const char* name) {
    QLabel* dot = newLabel(parent, name, ".");
    dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return dot;
}

} // namespace

// Builds both pages inside one stacked widget, wires the buttons and fills every text through
// Set_Lang. Set_Lang runs last because it touches each widget created above.
TFBootTCP::TFBootTCP(AppContext& ctx, QWidget* parent) : Screen(ctx, parent) {
    setObjectName("TFBootTCP");
    setModal(true);
    m_title = makeTitlePanel();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName("Pages");

    // Page 1: the address and the ping.
    m_page1 = new QWidget(m_pages);
    m_page1->setObjectName("Page1");
    L_IP_Address = newLabel(m_page1, "L_IP_Address");
    auto* ipRow = new QHBoxLayout;
    ipRow->setSpacing(2);
    // Each part is as wide as four "8" digits plus 14 px. For example, a 28 px advance for "8888"
    // gives 42 px fields.
    const int partWidth = fontMetrics().horizontalAdvance("8888") + 14;
    // Pointers to the three dot members, so the loop can store the dot after part i in Label(i+2).
    QLabel** dots[] = {&Label2, &Label3, &Label4};
    for (std::size_t i = 0; i < E_IP.size(); ++i) {
        auto* field = new QLineEdit("0", m_page1);
        field->setObjectName(QString("E_IP%1").arg(i + 1));
        field->setFixedWidth(partWidth);
        // Editing the address after a ping asks for a new ping before Next.
        connect(field, &QLineEdit::textEdited, this, [this] {
            m_eseguiPing = false;
            m_pinged = false;
            LPing->clear();
        });
        E_IP[i] = field;
        ipRow->addWidget(field);
        // Lets eventFilter see Enter and "." typed in each part before the field does.
        field->installEventFilter(this);
        // Four parts need only three dots, so none follows the last field.
        if (i < 3) {
            const QString name = QString("Label%1").arg(i + 2);
            *dots[i] = newDot(m_page1, name.toLatin1().constData());
            ipRow->addWidget(*dots[i]);
        }
    }
    ipRow->addStretch(1);
    // The label's mnemonic puts the focus in the first part.
    L_IP_Address->setBuddy(E_IP[0]);

    L_Ping = newLabel(m_page1, "L_Ping");
    Btn_Ping = newButton(m_page1, "Btn_Ping");
    L_Ping->setBuddy(Btn_Ping);
    LPing = newLabel(m_page1, "LPing");
    setBold(LPing);
    auto* pingRow = new QHBoxLayout;
    pingRow->setSpacing(12);
    pingRow->addWidget(Btn_Ping);
    pingRow->addWidget(LPing, 1);

    Btn_Cancel = newButton(m_page1, "Btn_Cancel");
    Btn_Next = newButton(m_page1, "Btn_Next");

    auto* page1 = new QVBoxLayout(m_page1);
    page1->setContentsMargins(12, 8, 12, 10);
    page1->setSpacing(4);
    page1->addWidget(L_IP_Address);
    page1->addLayout(ipRow);
    page1->addSpacing(8);
    page1->addWidget(L_Ping);
    page1->addLayout(pingRow);
    page1->addStretch(1);
    page1->addLayout(rightAlignedButtons({Btn_Cancel, Btn_Next}));

    // Page 2: what to update. Each read-back box stands under the box it checks.
    m_page2 = new QWidget(m_pages);
    m_page2->setObjectName("Page2");
    L_Options = newLabel(m_page2, "L_Options");
    setBold(L_Options);
    // Every box starts checked, so all four options are on until the user clears some.
    auto newCheck = [this](const char* name) {
        auto* box = new QCheckBox(m_page2);
        box->setObjectName(name);
        box->setChecked(true);
        return box;
    };
    CB_Firmware = newCheck("CB_Firmware");
    CB_Read_Firm = newCheck("CB_Read_Firm");
    CB_Conf = newCheck("CB_Conf");
    CB_Read_Conf = newCheck("CB_Read_Conf");
    L_Options->setBuddy(CB_Firmware);
    Btn_Update = newButton(m_page2, "Btn_Update");

    auto* checks = new QGridLayout;
    checks->setContentsMargins(0, 2, 0, 0);
    checks->setVerticalSpacing(2);
    // The empty column 0 indents the read-back boxes in column 1 by at least 20 px, under the
    // boxes that span both columns.
    checks->setColumnMinimumWidth(0, 20);
    checks->addWidget(CB_Firmware, 0, 0, 1, 2);
    checks->addWidget(CB_Read_Firm, 1, 1);
    checks->addWidget(CB_Conf, 2, 0, 1, 2);
    checks->addWidget(CB_Read_Conf, 3, 1);
    auto* page2 = new QVBoxLayout(m_page2);
    page2->setContentsMargins(12, 8, 12, 10);
    page2->setSpacing(4);
    page2->addWidget(L_Options);
    page2->addLayout(checks);
    page2->addStretch(1);
    page2->addLayout(rightAlignedButtons({Btn_Update}));

    m_pages->addWidget(m_page1);
    m_pages->addWidget(m_page2);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_pages);
    titledLayout(this, m_title, body);

    // Two separate chains, one per page, since only one page shows at a time.
    setTabOrder(E_IP[0], E_IP[1]);
    setTabOrder(E_IP[1], E_IP[2]);
    setTabOrder(E_IP[2], E_IP[3]);
    setTabOrder(E_IP[3], Btn_Ping);
    setTabOrder(Btn_Ping, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Next);
    setTabOrder(CB_Firmware, CB_Read_Firm);
    setTabOrder(CB_Read_Firm, CB_Conf);
    setTabOrder(CB_Conf, CB_Read_Conf);
    setTabOrder(CB_Read_Conf, Btn_Update);

    // Ping, Next and Update map to LbButton1Click, LbButton2Click and LbButton4Click.
    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });

    // The screen starts at 350 x 233; a longer translation may widen it.
    resize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFBootTCP::Set_Lang() {
    namespace t = txt::boot_tcp;
    setWindowTitle(str(t::kTitle));
    m_title->setDescription(str(t::kTitle));
    L_IP_Address->setText(str(t::kIpAddress));
    for (std::size_t i = 0; i < E_IP.size(); ++i) {
        // The four hints are consecutive text ids: part i takes kIpHint1 + i, so the fourth part
        // gets kIpHint1 + 3.
        E_IP[i]->setToolTip(str(t::kIpHint1 + int(i)));
        // Built from the label's text set just above, so that line must come first; the third part
        // becomes "<label text> 3".
        E_IP[i]->setAccessibleName(L_IP_Address->text() + " " + QString::number(i + 1));
    }
    L_Ping->setText(str(t::kCheckConnection));
    // Caption and hint ids per button. The check boxes fit because they are QAbstractButtons too.
    const struct {
        QAbstractButton* button;
        int caption, hint;
    } buttons[] = {
        {Btn_Ping, t::kPing, t::kPingHint},
        {Btn_Cancel, t::kCancel, t::kCancelHint},
        {Btn_Next, t::kNext, t::kNextHint},
        {CB_Firmware, t::kFirmware, t::kFirmwareHint},
        {CB_Read_Firm, t::kReadFirmware, t::kReadFirmwareHint},
        {CB_Conf, t::kConfiguration, t::kConfigurationHint},
        {CB_Read_Conf, t::kReadConfiguration, t::kReadConfigurationHint},
        {Btn_Update, t::kUpdate, t::kUpdateHint},
    };
    for (const auto& b : buttons) {
        b.button->setText(str(b.caption));
        b.button->setToolTip(str(b.hint));
    }
    L_Options->setText(str(t::kOptions));
}

// Each showing starts over on page 1 with the ping state cleared, so Next always needs a new ping
// first.
void TFBootTCP::FormShow() {
    showPage1();
    LPing->clear();
    m_eseguiPing = false;
    m_pinged = false;
    const std::string& stored = m_ctx.state.settings.ipaddress;
    // Only a stored address that validIp accepts replaces the fields; otherwise they keep what
    // they held before.
    if (const auto parts = update::validIp(stored))
        for (std::size_t i = 0; i < E_IP.size(); ++i)
            E_IP[i]->setText(qs((*parts)[i]));
    E_IP[0]->setFocus();
    // Selecting the text lets typing replace the first part at once.
    E_IP[0]->selectAll();
}

void TFBootTCP::showPage1() {
    m_pages->setCurrentWidget(m_page1);
}

std::string TFBootTCP::address() const {
    update::IpParts parts;
    // The four field texts go to ipText in order.
    for (std::size_t i = 0; i < E_IP.size(); ++i)
        parts[i] = ss(E_IP[i]->text());
    return update::ipText(parts);
}

update::JobOptions TFBootTCP::options() const {
    update::JobOptions o;
    o.CB_Firmware = CB_Firmware->isChecked();
    o.CB_Read_Firm = CB_Read_Firm->isChecked();
    o.CB_Conf = CB_Conf->isChecked();
    o.CB_Read_Conf = CB_Read_Conf->isChecked();
    return o;
}

void TFBootTCP::showPing(update::PingOutcome outcome) {
    // Only WindowText is changed; the label's other palette roles stay as they were.
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText,
                     update::pingTextIsError(outcome) ? kNotFoundColour : kFoundColour);
    LPing->setPalette(palette);
    LPing->setText(str(update::pingTextIndex(outcome)));
}

void TFBootTCP::showWaiting(const QString& text) {
    // A default palette drops the green or red left by an earlier outcome.
    LPing->setPalette(QPalette());
    LPing->setText(text);
}

void TFBootTCP::LbButton1Click() {
    // Enter in an address part still reaches here while the loop below processes events, even
    // though the button is disabled; this stops a nested ping.
    if (m_pinging)
        return;
    m_eseguiPing = false;
    m_pinged = false;
    LPing->clear();
    // Without a pinger the outcome is Error, marked as pinged, so Next reports the device as not
    // found. m_eseguiPing stays false.
    if (!m_ctx.pinger) {
        showPing(update::PingOutcome::Error);
        m_pinged = true;
        return;
    }
    // While the ping waits for replies the screen goes on painting and taking input; the button
    // is off meanwhile so that a second click starts no second ping.
    m_pinging = true;
    // Read before disabling, because disabling the focused button moves the focus away; it is
    // restored afterwards.
    const bool hadFocus = Btn_Ping->hasFocus();
    Btn_Ping->setEnabled(false);
    // Taken once, both as the ping's target and for the comparison after the loop.
    const std::string target = address();
    // Up to 10 s may pass before the outcome: the label says what the screen is waiting for.
    showWaiting(qs(m_ctx.state.strings.format(txt::boot_tcp::kPinging, {target})));
    // Each step is followed by up to kPingWaitMs of event processing until step() returns false.
    update::PingLoop loop(*m_ctx.pinger, m_ctx.clock, target);
    bool closed = false;
    while (loop.step()) {
        processEventsFor(update::kPingWaitMs, QEventLoop::AllEvents);
        // A hidden screen counts as closed.
        if (!isVisible()) {
            closed = true; // the user closed the screen: nobody waits for the answer
            break;
        }
    }
    // The button comes back even when the screen was closed, so a later showing finds it usable.
    m_pinging = false;
    Btn_Ping->setEnabled(true);
    if (hadFocus)
        Btn_Ping->setFocus();
    // A result speaks only for the address it reached: one typed meanwhile is pinged anew.
    if (closed || address() != target)
        return;
    // Only Found lets Next go on; every other outcome leaves it refusing, with m_pinged set.
    m_eseguiPing = loop.outcome() == update::PingOutcome::Found;
    m_pinged = true;
    showPing(loop.outcome());
}

void TFBootTCP::LbButton2Click() {
    if (!m_eseguiPing) {
        // "Device not found in network" only after a ping of this address looked for it.
        m_ctx.prompts.error(
            m_pinged ? m_ctx.str(txt::boot_tcp::kDeviceNotInNetwork)
                     : m_ctx.state.strings.format(txt::boot_tcp::kPingFirst, {address()}));
        return;
    }
    // Stored only once the device was found, so the next FormShow fills the fields with this
    // address.
    m_ctx.state.settings.ipaddress = address();
    m_pages->setCurrentWidget(m_page2);
    CB_Firmware->setFocus();
}

void TFBootTCP::LbButton4Click() {
    // A start function handed in with setStartProgram takes precedence; otherwise the tool is
    // started through the context's launcher and clock.
    const StartProgramFn start =
        m_startProgram
            ? m_startProgram
            : [this](const std::string& program, const std::string& parameters, bool hidden) {
                  return startProgramKeepingWindowPainted(m_ctx.launcher, m_ctx.clock, program,
                                                          parameters, hidden);
              };
    const update::EthernetUpdateResult result =
        update::updateOverEthernet(m_ctx.state, address(), options(), start);
    switch (result.kind) {
    // The core supplies the message text.
    case update::EthernetUpdateResult::Kind::JobNotWritten:
        m_ctx.prompts.error(result.error);
        break;
    case update::EthernetUpdateResult::Kind::ToolNotStarted:
        m_ctx.prompts.error(
            m_ctx.state.strings.format(txt::boot_tcp::kToolNotStarted, {pathText(result.tool)}));
        break;
    case update::EthernetUpdateResult::Kind::ToolAbandoned:
        // The window takes clicks again while the tool may still be writing to the device.
        m_ctx.prompts.info(
            m_ctx.state.strings.format(txt::outcome::kToolStillRunning, {pathText(result.tool)}));
        break;
    // A normal end shows nothing.
    case update::EthernetUpdateResult::Kind::ToolEnded:
        break;
    }
}

bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
    // Null for every event that is not a key press.
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Enter in an address part pings the address typed: the page's next step.
    if (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        std::find(E_IP.begin(), E_IP.end(), watched) != E_IP.end()) {
        // An auto-repeated Enter is swallowed without a second ping, so holding the key pings
        // once.
        if (!key->isAutoRepeat())
            LbButton1Click();
        return true;
    }
    if (key && key->text() == QLatin1String(".")) {
        // E_IP1 to E_IP3 swallow the "." and hand the focus to the next part.
        const auto at = std::find(E_IP.begin(), E_IP.end() - 1, watched);
        if (at != E_IP.end() - 1) {
            QLineEdit* next = *(at + 1);
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Other keys, and the watched objects of the base screen, go the usual way.
    return Screen::eventFilter(watched, event);
}

} // namespace kw::gui
