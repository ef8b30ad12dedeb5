// The communication parameters screen.
#include "gui/params/TFParGen2.h"

#include "core/i18n/text_ids.h"
#include "gui/qt_text.h"
#include "gui/widgets/collapsible_panel_group.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace kw::gui {

namespace {

using params::Element;

// Control positions inside a panel's content area: a label column and a field column, one row
// every 28 pixels. Labels sit 3 pixels below the top of their field.
constexpr int kWidth = 460;
// Starting height; the user may shrink it down to 240 pixels while the width stays kWidth.
constexpr int kInitialHeight = 700;
constexpr int kLabelX = 12;
constexpr int kLabelW = 190;
constexpr int kLabelH = 18;
constexpr int kLabelDrop = 3;
constexpr int kFieldX = 210;
constexpr int kFieldW = 200;
constexpr int kFieldH = 24;
// Top of the first field row; further rows follow every kPitch pixels.
constexpr int kRow0 = 10;
constexpr int kPitch = 28;
// With 38-pixel bytes and 8-pixel dots, a row's four bytes start at kFieldX plus 0, 46, 92 and
// 138, that is 210, 256, 302 and 348.
constexpr int kByteW = 38; // one address byte
constexpr int kDotW = 8;
// Space left under the lowest shown control when a panel's height is computed.
constexpr int kBottomMargin = 12;

// Top of field row n: row(3) = 10 + 3 * 28 = 94.
constexpr int row(int n) {
    return kRow0 + n * kPitch;
}

// Bottom edge in parent coordinates: a field at row(3) ends at 94 + 24 = 118.
int bottom(const QWidget* w) {
    return w->y() + w->height();
}

// Shadows the shared newLabel so that labels also land in the label column, 3 pixels below the top
// of their field.
QLabel* newLabel(QWidget* parent, const char* name, int rowIndex) {
    QLabel* l = kw::gui::newLabel(parent, name);
    l->setGeometry(kLabelX, row(rowIndex) + kLabelDrop, kLabelW, kLabelH);
    return l;
}

// The object name is the element's control name, the key by which the constructor finds the
// control again; items come from the model in order, so a list position indexes
// params::info(e).items.
QComboBox* newList(QWidget* parent, Element e, int rowIndex, int x = kFieldX, int w = kFieldW) {
    auto* c = new QComboBox(parent);
    c->setObjectName(params::info(e).control);
    c->setEditable(false);
    for (const char* item : params::info(e).items)
        c->addItem(QString::fromUtf8(item));
    c->setGeometry(x, row(rowIndex), w, kFieldH);
    return c;
}

// Named by the element like newList; the caller gives the position because address bytes need
// their own x and width.
QLineEdit* newField(QWidget* parent, Element e, int x, int y, int w) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(params::info(e).control);
    f->setGeometry(x, y, w, kFieldH);
    return f;
}

QCheckBox* newCheck(QWidget* parent, Element e, int x, int y, int w) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(params::info(e).control);
    c->setGeometry(x, y, w, kFieldH);
    return c;
}

} // namespace

// Builds four collapsible panels with controls at fixed positions, maps each parameter element to
// its control, and lays everything out for the current device kind.
TFParGen2::TFParGen2(AppContext& context, QWidget* parent) : Screen(context, parent) {
    setObjectName("TFParGen2");
    setModal(true);

    m_title = makeTitlePanel();

    m_cpg = new CollapsiblePanelGroup(this);
    m_cpg->setObjectName("CPG");
    CP_Select_Device = m_cpg->addPanel("CP_Select_Device");
    CP_CAN = m_cpg->addPanel("CP_CAN");
    CP_Modbus_Slave = m_cpg->addPanel("CP_Modbus_Slave");
    CP_Ethernet = m_cpg->addPanel("CP_Ethernet");

    // 1. Device kind.
    QWidget* p = CP_Select_Device->content();
    // The device list has no label, so it starts in the label column and is 300 pixels wide.
    CB_Select_Device_Device = newList(p, Element::Select_Device, 0, kLabelX, 300);

    // 2. CAN port.
    p = CP_CAN->content();
    L_CAN_Baudrate = newLabel(p, "L_CAN_Baudrate", 0);
    CB_CAN_Baudrate = newList(p, Element::BaudRateCAN, 0);
    L_CAN_Type = newLabel(p, "L_CAN_Type", 1);
    CB_CAN_Type = newList(p, Element::CANType, 1);
    L_CAN_TimeOut = newLabel(p, "L_CAN_TimeOut", 2);
    E_CAN_TimeOut = newField(p, Element::TimeOut_Data, kFieldX, row(2), kFieldW);
    L_CAN_Mod_Reg_Timeout = newLabel(p, "L_CAN_Mod_Reg_Timeout", 3);
    E_CAN_Mod_Reg_Timeout = newField(p, Element::TO_ModReg, kFieldX, row(3), kFieldW);
    L_CAN_Baudrate->setBuddy(CB_CAN_Baudrate);
    L_CAN_Type->setBuddy(CB_CAN_Type);
    L_CAN_TimeOut->setBuddy(E_CAN_TimeOut);
    L_CAN_Mod_Reg_Timeout->setBuddy(E_CAN_Mod_Reg_Timeout);

    // 3. Modbus slave serial port. The ID Device row is laid out below the stop bits and moved up
    // into their row when the layout hides them.
    p = CP_Modbus_Slave->content();
    L_ModbusSlave_Serial = newLabel(p, "L_ModbusSlave_Serial", 0);
    CB_ModbusSlave_Serial = newList(p, Element::Serial, 0);
    L_ModbusSlave_Baudrate = newLabel(p, "L_ModbusSlave_Baudrate", 1);
    CB_ModbusSlave_Baudrate = newList(p, Element::Baud_Ser, 1);
    L_ModbusSlave_Parity = newLabel(p, "L_ModbusSlave_Parity", 2);
    CB_ModbusSlave_Parity = newList(p, Element::Par_Ser, 2);
    L_ModbusSlave_StopBits = newLabel(p, "L_ModbusSlave_StopBits", 3);
    CB_ModbusSlave_StopBits = newList(p, Element::StopBits_Ser, 3);
    L_ModbusSlave_IDDevice = newLabel(p, "L_ModbusSlave_IDDevice", 4);
    E_ModbusSlave_IDDevice = newField(p, Element::IDDev_Ser, kFieldX, row(4), kFieldW);
    // Check boxes span both columns, 190 + 200 = 390 pixels.
    CB_ModbusSlave_ReadInput =
        newCheck(p, Element::Read_With_Input_Functions, kLabelX, row(5), kLabelW + kFieldW);
    CB_ModbusSlave_CancelDataAfterRead =
        newCheck(p, Element::Cancel_Data, kLabelX, row(6), kLabelW + kFieldW);
    CB_ModbusSlave_NoCancelIfReadInputReg =
        newCheck(p, Element::Can_Data_Inp_Reg, kLabelX, row(7), kLabelW + kFieldW);
    L_ModbusSlave_Serial->setBuddy(CB_ModbusSlave_Serial);
    L_ModbusSlave_Baudrate->setBuddy(CB_ModbusSlave_Baudrate);
    L_ModbusSlave_Parity->setBuddy(CB_ModbusSlave_Parity);
    L_ModbusSlave_StopBits->setBuddy(CB_ModbusSlave_StopBits);
    L_ModbusSlave_IDDevice->setBuddy(E_ModbusSlave_IDDevice);

    // 4. Ethernet: three rows of four address bytes separated by "." labels.
    p = CP_Ethernet->content();
    L_Ethernet_IP = newLabel(p, "L_Ethernet_IP", 0);
    L_Ethernet_SM = newLabel(p, "L_Ethernet_SM", 1);
    CB_Ethernet_En_GAT = newCheck(p, Element::Ethernet_EN_GAT, kLabelX, row(2), kLabelW);
    for (int r = 0; r < 3; ++r) {
        for (int b = 0; b < 4; ++b) {
            const int x = kFieldX + b * (kByteW + kDotW);
            // Relies on the twelve address elements following Ethernet_IP1 in order, four per row:
            // the gateway's second byte, r = 2 and b = 1, is Ethernet_IP1 + 9.
            const auto e = Element(int(Element::Ethernet_IP1) + r * 4 + b);
            QLineEdit* f = newField(p, e, x, row(r), kByteW);
            // Key presses in each byte field go to eventFilter first, so that "." can jump to the
            // next byte.
            f->installEventFilter(this);
            m_address[std::size_t(r * 4 + b)] = f;
            if (b < 3) {
                auto* dot = new QLabel(".", p);
                dot->setObjectName(QString("L_Dot_%1_%2").arg(r + 1).arg(b + 1));
                dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                // The dot sits right after its byte, bottom-aligned and 4 pixels shorter than the
                // field.
                dot->setGeometry(x + kByteW, row(r), kDotW, kFieldH - 4);
            }
        }
    }
    // Visibility of a label follows its buddy in RePosition_Objects_52917, so each address label
    // is tied to the first byte of its row.
    L_Ethernet_IP->setBuddy(m_address[0]);
    L_Ethernet_SM->setBuddy(m_address[4]);

    // m_controls is indexed by element; list, field and check cast from it, so each element's
    // control must be the widget type its kind implies.
    for (const params::ElementInfo& i : params::elements())
        m_controls[std::size_t(i.element)] = findChild<QWidget*>(QLatin1String(i.control));

    // Enter in a field must not confirm the screen by accident.
    Btn_OK = newButton(this, "Btn_OK");
    Btn_Cancel = newButton(this, "Btn_Cancel");
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen2::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });

    auto* cpgBox = new QVBoxLayout;
    cpgBox->setContentsMargins(8, 8, 8, 4);
    cpgBox->addWidget(m_cpg);
    titledLayout(this, m_title, cpgBox,
                 rightAlignedButtons({Btn_OK, Btn_Cancel}, QMargins(8, 4, 8, 8)));

    // Changing the device kind relays out the panels at once.
    connect(CB_Select_Device_Device, &QComboBox::currentIndexChanged, this,
            &TFParGen2::Move_GroupBoxs);

    // The width is fixed; only the height follows the user.
    setFixedWidth(kWidth);
    setMinimumHeight(240);
    resize(kWidth, kInitialHeight);

    // All panels start hidden; Order_TAB_Panels then shows the ones the device kind wants before
    // the tab order and layout are set.
    for (CollapsiblePanel* panel : m_cpg->panels())
        panel->hide();
    Order_TAB_Panels();
    orderTabs();
    Move_GroupBoxs();
    Set_Lang();
}

// Tab visits the controls in the order they stand on the screen, panel by panel; hidden ones are
// passed by.
void TFParGen2::orderTabs() {
    // One chain serves every device kind because Qt's focus chain passes over hidden widgets.
    std::vector<QWidget*> chain = {CP_Select_Device->header(),
                                   CB_Select_Device_Device,
                                   CP_CAN->header(),
                                   CB_CAN_Baudrate,
                                   CB_CAN_Type,
                                   E_CAN_TimeOut,
                                   E_CAN_Mod_Reg_Timeout,
                                   CP_Modbus_Slave->header(),
                                   CB_ModbusSlave_Serial,
                                   CB_ModbusSlave_Baudrate,
                                   CB_ModbusSlave_Parity,
                                   CB_ModbusSlave_StopBits,
                                   E_ModbusSlave_IDDevice,
                                   CB_ModbusSlave_ReadInput,
                                   CB_ModbusSlave_CancelDataAfterRead,
                                   CB_ModbusSlave_NoCancelIfReadInputReg,
                                   CP_Ethernet->header()};
    // The gateway box stands at the start of the gateway row, after the subnet mask.
    chain.insert(chain.end(), m_address.begin(), m_address.begin() + 8);
    chain.push_back(CB_Ethernet_En_GAT);
    // The four gateway bytes come last, after their check box.
    chain.insert(chain.end(), m_address.begin() + 8, m_address.end());
    chain.push_back(Btn_OK);
    chain.push_back(Btn_Cancel);
    // Linking each consecutive pair fixes the whole order, from the first header to Cancel.
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The panels in their order, each with its numbered header; the Ethernet panel only for the
// device with Ethernet port.
void TFParGen2::Order_TAB_Panels() {
    CP_Select_Device->show();
    CP_CAN->show();
    CP_Modbus_Slave->show();
    // Decided by the device list's index at the time of the call.
    CP_Ethernet->setVisible(deviceKind() == DeviceKind::WithEthernet);
    setTabOrder(CP_Select_Device, CP_CAN);
    setTabOrder(CP_CAN, CP_Modbus_Slave);
    setTabOrder(CP_Modbus_Slave, CP_Ethernet);
}

void TFParGen2::Set_Lang() {
    namespace t = txt::par_gen;
    auto s = [this](int i) { return str(i); };
    setWindowTitle(s(t::kTitle));
    m_title->setDescription(s(t::kDescription));
    // The headers follow the language as every other caption does.
    CP_Select_Device->setCaption("1. " + s(t::kSelectDevice));
    CP_CAN->setCaption("2. " + s(t::kCan));
    CP_Modbus_Slave->setCaption("3. " + s(t::kModbusSlave));
    CP_Ethernet->setCaption("4. " + s(t::kEthernet));

    CB_Select_Device_Device->setToolTip(s(t::kSelectDeviceHint));
    // With no label of its own, the device list's accessible name is the panel caption without its
    // number.
    CB_Select_Device_Device->setAccessibleName(s(t::kSelectDevice));

    // Each labelled row gets its caption on the label and its hint on the control.
    const struct {
        QLabel* label;
        QWidget* control;
        int caption, hint;
    } rows[] = {
        {L_CAN_Baudrate, CB_CAN_Baudrate, t::kCanBaudrate, t::kCanBaudrateHint},
        {L_CAN_Type, CB_CAN_Type, t::kCanType, t::kCanTypeHint},
        {L_CAN_TimeOut, E_CAN_TimeOut, t::kCanTimeOut, t::kCanTimeOutHint},
        {L_CAN_Mod_Reg_Timeout, E_CAN_Mod_Reg_Timeout, t::kModRegTimeOut, t::kModRegTimeOutHint},
        {L_ModbusSlave_Serial, CB_ModbusSlave_Serial, t::kSerial, t::kSerialHint},
        {L_ModbusSlave_Baudrate, CB_ModbusSlave_Baudrate, t::kSerialBaudrate,
         t::kSerialBaudrateHint},
        {L_ModbusSlave_Parity, CB_ModbusSlave_Parity, t::kParity, t::kParityHint},
        {L_ModbusSlave_StopBits, CB_ModbusSlave_StopBits, t::kStopBits, t::kStopBitsHint},
        {L_ModbusSlave_IDDevice, E_ModbusSlave_IDDevice, t::kIdDevice, t::kIdDeviceHint},
    };
    for (const auto& r : rows) {
        r.label->setText(s(r.caption));
        r.control->setToolTip(s(r.hint));
    }

    const struct {
        QCheckBox* box;
        int caption, hint;
    } checks[] = {
        {CB_ModbusSlave_ReadInput, t::kReadInput, t::kReadInputHint},
        {CB_ModbusSlave_CancelDataAfterRead, t::kCancelDataAfterRead, t::kCancelDataAfterReadHint},
        {CB_ModbusSlave_NoCancelIfReadInputReg, t::kNoCancelIfReadInput,
         t::kNoCancelIfReadInputHint},
        {CB_Ethernet_En_GAT, t::kGateway, t::kGatewayHint},
    };
    for (const auto& c : checks) {
        c.box->setText(s(c.caption));
        c.box->setToolTip(s(c.hint));
    }

    L_Ethernet_IP->setText(s(t::kIpAddress));
    L_Ethernet_SM->setText(s(t::kSubnetMask));
    const int rowCaption[3] = {t::kIpAddress, t::kSubnetMask, t::kGateway};
    // A row's four byte hints are consecutive text ids from its first one: the third subnet byte
    // uses kSubnetMaskHint1 + 2.
    const int rowFirstHint[3] = {t::kIpAddressHint1, t::kSubnetMaskHint1, t::kGatewayHint1};
    for (int r = 0; r < 3; ++r) {
        for (int b = 0; b < 4; ++b) {
            QLineEdit* f = m_address[std::size_t(r * 4 + b)];
            f->setToolTip(s(rowFirstHint[r] + b));
            // The name is the row caption followed by the byte number, " 4" for the last byte.
            f->setAccessibleName(s(rowCaption[r]) + " " + QString::number(b + 1));
        }
    }

    Btn_OK->setText(s(t::kOk));
    Btn_OK->setToolTip(s(t::kOkHint));
    Btn_Cancel->setText(s(t::kCancel));
    Btn_Cancel->setToolTip(s(t::kCancelHint));
}

void TFParGen2::FormShow() {
    // The load gives values even when it also carries a message; those values are what the user
    // edits and what values() starts from.
    const params::EditLoad load = params::loadForEdit(m_ctx.state.File_ParGen, m_ctx.state.strings);
    m_loaded = load.values;
    // QLineEdit::setText clears each field's modified flag, the mark values() uses to tell user
    // edits apart.
    toControls(m_loaded);
    // The device list's index change already relays out the panels; this call covers an index that
    // did not change.
    Move_GroupBoxs();
    // Opens the screen scrolled to the first panel.
    m_cpg->verticalScrollBar()->setValue(0);
    CB_Select_Device_Device->setFocus();
    // Shown after the controls are filled, so the screen behind the message already holds the
    // loaded values.
    if (!load.message.empty())
        m_ctx.prompts.error(load.message);
}

// Each element's kind decides how its control is set: a position for lists, text for typed fields,
// a state for check boxes.
void TFParGen2::toControls(const params::ParGen& values) {
    for (const params::ElementInfo& i : params::elements()) {
        switch (i.kind) {
        case params::Kind::DeviceList:
        case params::Kind::List:
            list(i.element)->setCurrentIndex(values.position(i.element));
            break;
        case params::Kind::Typed:
            field(i.element)->setText(qs(values.text(i.element)));
            break;
        case params::Kind::Check:
            check(i.element)->setChecked(values.checked(i.element));
            break;
        }
    }
}

params::ParGen TFParGen2::values() const {
    // Starting from the loaded values keeps whatever the controls do not cover.
    params::ParGen v = m_loaded;
    for (const params::ElementInfo& i : params::elements()) {
        switch (i.kind) {
        case params::Kind::DeviceList:
        case params::Kind::List:
            // A list showing no item keeps the position it was loaded with.
            if (const int pos = list(i.element)->currentIndex(); pos >= 0)
                v.setPosition(i.element, pos);
            break;
        case params::Kind::Typed:
            // Text the user never edited is written back byte for byte as it was read.
            if (field(i.element)->isModified())
                v.setText(i.element, ss(field(i.element)->text()));
            break;
        case params::Kind::Check:
            // A check box has no unset state, so its state is always taken.
            v.setChecked(i.element, check(i.element)->isChecked());
            break;
        }
    }
    return v;
}

void TFParGen2::Btn_OKClick() {
    // The values are checked before anything is written, and only the first problem is reported.
    const params::ParGen shown = values();
    // The field a message names gets the focus, its panel open and scrolled into view.
    if (const std::vector<params::Problem> found = params::problems(shown, m_ctx.state.strings);
        !found.empty()) {
        m_ctx.prompts.error(found.front().message);
        QWidget* control = m_controls[std::size_t(found.front().element)];
        // reveal opens the control's panel and scrolls it into view, then the control takes the
        // focus.
        m_cpg->reveal(control);
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failed save leaves the screen open with the edits intact; only a successful one accepts.
    if (const auto failed = params::save(shown, m_ctx.state.File_ParGen, m_ctx.state.strings)) {
        m_ctx.prompts.error(*failed);
        return;
    }
    accept();
}

bool TFParGen2::mayDiscardEdits() {
    // Untouched typed fields keep their loaded text byte for byte, so they never count as changes
    // here.
    if (values() == m_loaded)
        return true;
    return m_ctx.prompts.confirm(m_ctx.str(txt::editing::kExitWithoutSaving)) == Answer::Yes;
}

DeviceKind TFParGen2::deviceKind() const {
    // Only the index equal to WithEthernet selects it; any other, including -1 for no item, means
    // without Ethernet.
    return CB_Select_Device_Device->currentIndex() == int(DeviceKind::WithEthernet)
               ? DeviceKind::WithEthernet
               : DeviceKind::WithoutEthernet;
}

void TFParGen2::Move_GroupBoxs() {
    // The device list's signal and the other callers all come through here.
    RePosition_Objects_52917();
}

void TFParGen2::RePosition_Objects_52917() {
    const DeviceKind kind = deviceKind();
    const bool ethernet = kind == DeviceKind::WithEthernet;

    // Which controls the kind shows is the parameters model's; a label follows its field.
    for (const params::ElementInfo& i : params::elements()) {
        QWidget* control = m_controls[std::size_t(i.element)];
        const bool shown = params::shownFor(i.element, kind);
        control->setVisible(shown);
        // For each element, every label of the screen is scanned and those whose buddy is this
        // control follow its visibility.
        for (QLabel* label : findChildren<QLabel*>())
            if (label->buddy() == control)
                label->setVisible(shown);
    }

    // Panel height is the bottom of the lowest shown control plus header plus 12: the device list
    // ends at 10 + 24 = 34.
    CP_Select_Device->setPanelHeight(bottom(CB_Select_Device_Device) +
                                     CP_Select_Device->headerHeight() + kBottomMargin);
    // With Ethernet the panel ends under the baud rate, at 34; otherwise under the module register
    // time-out, at 118.
    CP_CAN->setPanelHeight(bottom(ethernet ? static_cast<QWidget*>(CB_CAN_Baudrate)
                                           : static_cast<QWidget*>(E_CAN_Mod_Reg_Timeout)) +
                           CP_CAN->headerHeight() + kBottomMargin);

    // The ID Device row takes the place of the stop bits, which are never shown.
    L_ModbusSlave_IDDevice->move(L_ModbusSlave_IDDevice->x(), L_ModbusSlave_StopBits->y());
    E_ModbusSlave_IDDevice->move(E_ModbusSlave_IDDevice->x(), L_ModbusSlave_StopBits->y() - 3);
    // The two check boxes follow one and two pitches below the moved field, at 122 and 150, which
    // are row(4) and row(5).
    CB_ModbusSlave_CancelDataAfterRead->move(CB_ModbusSlave_CancelDataAfterRead->x(),
                                             E_ModbusSlave_IDDevice->y() + 28);
    CB_ModbusSlave_NoCancelIfReadInputReg->move(CB_ModbusSlave_NoCancelIfReadInputReg->x(),
                                                E_ModbusSlave_IDDevice->y() + 56);
    // With Ethernet the panel ends under the ID Device field, otherwise under the last check box.
    CP_Modbus_Slave->setPanelHeight(
        bottom(ethernet ? static_cast<QWidget*>(E_ModbusSlave_IDDevice)
                        : static_cast<QWidget*>(CB_ModbusSlave_NoCancelIfReadInputReg)) +
        CP_Modbus_Slave->headerHeight() + kBottomMargin);

    CP_Ethernet->setVisible(ethernet);
    // The last gateway byte, m_address[11], is the lowest control of the Ethernet panel.
    if (ethernet)
        CP_Ethernet->setPanelHeight(bottom(m_address[11]) + CP_Ethernet->headerHeight() +
                                    kBottomMargin);
}

bool TFParGen2::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the twelve address fields are handled here; everything else goes on to
    // QDialog.
    if (event->type() == QEvent::KeyPress)
        for (QLineEdit* f : m_address)
            if (watched == f)
                return KeyPress(f, static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFParGen2::KeyPress(QLineEdit* field, QKeyEvent* event) {
    // Returning false lets the field handle any other key as usual.
    if (event->text() != QLatin1String("."))
        return false;
    const auto at = std::find(m_address.begin(), m_address.end(), field);
    // The last byte of a row hands over to the first of the next, so "." in the fourth IP byte
    // (index 3) moves to the first subnet byte (index 4).
    const auto next = at + 1;
    // The last field of the chain only swallows the ".".
    if (next != m_address.end() && (*next)->isVisible() && (*next)->isEnabled())
        (*next)->setFocus(Qt::TabFocusReason);
    // Returning true consumes the ".", so it never enters a byte field.
    return true;
}

// These casts are unchecked: a caller must ask for the kind of control the element has.
QComboBox* TFParGen2::list(Element e) const {
    return static_cast<QComboBox*>(m_controls[std::size_t(e)]);
}
QLineEdit* TFParGen2::field(Element e) const {
    return static_cast<QLineEdit*>(m_controls[std::size_t(e)]);
}
QCheckBox* TFParGen2::check(Element e) const {
    return static_cast<QCheckBox*>(m_controls[std::size_t(e)]);
}

} // namespace kw::gui
