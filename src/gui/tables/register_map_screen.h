// What the two register map screens share: the frame list, the bindings of the selected frame,
// the green fields, the five editing buttons, Export, Import and OK / Cancel over one core map.
#pragma once

#include "core/tables/register_map.h"
#include "gui/screen.h"

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kw::gui {

class FrameLineDelegate;
class TitlePanel;

class RegisterMapScreen : public Screen {
    Q_OBJECT
public:
    // Captions from the string table, and the lists' texts with them; runs again after a
    // language change.
    void Set_Lang() override;
    // Loads the frames and the map from the project's documents; runs each time the screen shows.
    void FormShow() override;

    // A click (or Enter, or a double click) on a line of LB_CAN_Frames or LB_Modbus_Regs.
    void LB_CAN_FramesClick(int row);
    void LB_Modbus_RegsClick(int row);
    // Create, Modify, Delete, Copy and Paste: one handler for the five buttons.
    void Btn_Click(QObject* button);
    void Btn_ExportClick();
    void Btn_ImportClick();
    // Import DBC...: the mappable signals of the picked messages bound to the frames of the same
    // Cob-ID; OK or Cancel then keeps or drops them like any edit.
    void Btn_ImportDbcClick();
    // Writes the map document and closes with OK; a failed write is reported and the screen stays.
    void Btn_OKClick();
    // Opens the register overview with this screen's map as it stands, edits included; a binding
    // double-clicked there is selected here, or opened in the other map's screen.
    void Btn_OverviewClick();

    // Selects the frame `frame` (from 1) and its binding `binding` (from 0), as two clicks do.
    void selectBinding(int frame, int binding);
    // The same once the next showing has loaded the map.
    void selectOnShow(int frame, int binding) { m_selectOnShow = std::make_pair(frame, binding); }
    // How a binding of the other map, chosen in the overview, is opened.
    using OpenOtherMap = std::function<void(int frame, int binding)>;
    void setOpenOtherMap(OpenOtherMap open) { m_openOtherMap = std::move(open); }

    tables::RegisterMap& map() { return m_map; }

protected:
    RegisterMapScreen(AppContext& context, tables::MapKind kind, const char* name, QWidget* parent);

    // Escape or the close control with the map changed: asks whether to leave without saving.
    bool mayDiscardEdits() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The green fields as the user left them, into the map, before a routine reads them.
    void takeGreenFields();
    // Every list and field shows the map again: lines, byte entries, selections, green fields.
    void showMap();
    // Tall enough for every caption at the screen's width, wrapped as it is.
    void fitHeight();
    // The frame lines' types line up under the second word of their heading.
    void alignFrameColumns();

    tables::RegisterMap m_map;
    std::optional<std::pair<int, int>> m_selectOnShow;
    OpenOtherMap m_openOtherMap;
    bool m_showing = false; // the screen is filling its controls: their signals are not the user's

    TitlePanel* m_title;
    QLabel* L_CAN_Frame_Desc1;
    QLabel* L_CAN_Frame_Desc2;
    QListWidget* LB_CAN_Frames;
    FrameLineDelegate* m_frameLines;
    QLabel* L_Mod_Reg_Desc1;
    QLabel* L_Mod_Reg_Desc2;
    QListWidget* LB_Modbus_Regs;
    QLabel* L_Mod_Ind_Desc1;
    QLabel* L_Mod_Ind_Desc2;
    QLineEdit* E_Index_Modbus;
    QLabel* L_High_Part_Desc1;
    QLabel* L_High_Part_Desc2;
    QComboBox* CB_Byte_High_Part;
    QLabel* L_Low_Part_Desc1;
    QLabel* L_Low_Part_Desc2;
    QComboBox* CB_Byte_Low_Part;
    // The transmit map's only; null on the receive map.
    QLabel* L_Send_on_Write = nullptr;
    QComboBox* CB_SendCAN_OnModWrite = nullptr;

    QPushButton* Btn_Create;
    QPushButton* Btn_Modify;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Copy;
    QPushButton* Btn_Paste;
    QPushButton* Btn_Export;
    QPushButton* Btn_Import;
    QPushButton* Btn_ImportDbc;
    QPushButton* Btn_Overview;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
