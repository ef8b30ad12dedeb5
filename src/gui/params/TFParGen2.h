// Step 2, "Set Communication": the device kind and the CAN, serial and Ethernet parameters,
// kept in the project's "ParGen.xml".
#pragma once

#include "core/params/par_gen.h"
#include "gui/screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kw::gui {

class CollapsiblePanel;
class CollapsiblePanelGroup;
class TitlePanel;

class TFParGen2 : public Screen {
    Q_OBJECT
public:
    explicit TFParGen2(AppContext& context, QWidget* parent = nullptr);

    // Captions and hints from the string table; runs again after a language change.
    void Set_Lang() override;
    // Loads "ParGen.xml" (or the defaults) into the controls; runs each time the screen shows.
    void FormShow() override;
    // The layout of the current device kind.
    void Move_GroupBoxs();
    void RePosition_Objects_52917();
    // Checks and writes the document and closes with OK; a failed check or write is reported and
    // the screen stays.
    void Btn_OKClick();
    // The kind the device list shows now.
    DeviceKind deviceKind() const;

    // The values the controls hold now (lists left untouched keep their stored value).
    params::ParGen values() const;
    CollapsiblePanelGroup* CPG() const { return m_cpg; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape or the close control with a value changed since the screen loaded: asks whether to
    // leave without saving.
    bool mayDiscardEdits() override;

private:
    void Order_TAB_Panels();
    void orderTabs();
    void toControls(const params::ParGen& values);
    // "." in an Ethernet address field moves the focus to the next field of the chain.
    bool KeyPress(QLineEdit* field, QKeyEvent* event);

    QComboBox* list(params::Element e) const;
    QLineEdit* field(params::Element e) const;
    QCheckBox* check(params::Element e) const;

    std::array<QWidget*, params::kElementCount> m_controls{}; // by element
    params::ParGen m_loaded; // what the screen showed, for values the user leaves untouched

    TitlePanel* m_title;
    CollapsiblePanelGroup* m_cpg;
    CollapsiblePanel* CP_Select_Device;
    CollapsiblePanel* CP_CAN;
    CollapsiblePanel* CP_Modbus_Slave;
    CollapsiblePanel* CP_Ethernet;

    QComboBox* CB_Select_Device_Device;
    QLabel* L_CAN_Baudrate;
    QComboBox* CB_CAN_Baudrate;
    QLabel* L_CAN_Type;
    QComboBox* CB_CAN_Type;
    QLabel* L_CAN_TimeOut;
    QLineEdit* E_CAN_TimeOut;
    QLabel* L_CAN_Mod_Reg_Timeout;
    QLineEdit* E_CAN_Mod_Reg_Timeout;

    QLabel* L_ModbusSlave_Serial;
    QComboBox* CB_ModbusSlave_Serial;
    QLabel* L_ModbusSlave_Baudrate;
    QComboBox* CB_ModbusSlave_Baudrate;
    QLabel* L_ModbusSlave_Parity;
    QComboBox* CB_ModbusSlave_Parity;
    QLabel* L_ModbusSlave_StopBits;
    QComboBox* CB_ModbusSlave_StopBits;
    QLabel* L_ModbusSlave_IDDevice;
    QLineEdit* E_ModbusSlave_IDDevice;
    QCheckBox* CB_ModbusSlave_ReadInput;
    QCheckBox* CB_ModbusSlave_CancelDataAfterRead;
    QCheckBox* CB_ModbusSlave_NoCancelIfReadInputReg;

    QLabel* L_Ethernet_IP;
    QLabel* L_Ethernet_SM;
    QCheckBox* CB_Ethernet_En_GAT;
    // IP1..IP4, SM1..SM4, GAT1..GAT4: the order of the "." chain.
    std::array<QLineEdit*, 12> m_address{};

    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
