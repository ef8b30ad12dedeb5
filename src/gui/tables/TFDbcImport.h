// The picker of the DBC import ("Import DBC..." on the frame lists and register maps): the
// messages of a CAN database with check boxes, a filter and select all / none; on a register map
// also the signals of the current message with the register each takes, and the first register
// index. It only chooses: the screen that opened it imports into its own table.
#pragma once

#include "core/dbc/dbc_import.h"
#include "gui/screen.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace kw::tables {
class RegisterMap;
} // namespace kw::tables

namespace kw::gui {

class DbcMessageModel;
class DbcSignalModel;
class TitlePanel;

// A DBC file the user picked and that could be read.
struct PickedDbc {
    std::string file; // as shown in messages
    dbc::Database database;
};

class TFDbcImport : public Screen {
    Q_OBJECT
public:
    // `map`: the register map whose signals are bound, null on a frame list. The choice and the
    // map outlive the picker.
    TFDbcImport(AppContext& context, dbc::MessageChoice& choice, const std::string& file,
                const tables::RegisterMap* map, QWidget* parent = nullptr);

    // Lets the user pick a DBC file in the project folder and reads it: the lines that could not
    // be read are named in one message, a file that cannot be read at all in an error box.
    static std::optional<PickedDbc> pickFile(AppContext& context);

    void Set_Lang() override;
    // The columns fit the table at the picker's size.
    void FormShow() override;

    // Ticks or clears every message the filter shows.
    void Btn_SelectAllClick();
    void Btn_SelectNoneClick();
    // On a register map, checks the first register index; closes with OK.
    void Btn_OKClick();

    // The first register index entered (on a register map, once OK passed).
    int firstRegister() const { return m_firstRegister; }

    QTableView* messagesView() const { return m_messages; }
    QTableView* signalsView() const { return m_signals; }

private:
    // The signals of the current message, with the registers the ticked messages would take.
    void showSignals();
    QList<int> shownRows() const;

    dbc::MessageChoice& m_choice;
    std::string m_file;
    const tables::RegisterMap* m_map;
    int m_firstRegister = 0;

    TitlePanel* m_title;
    QLabel* L_File;
    QLabel* L_Filter;
    QLineEdit* E_Filter;
    QTableView* m_messages;
    DbcMessageModel* m_messageModel;
    QSortFilterProxyModel* m_filter;
    QPushButton* Btn_SelectAll;
    QPushButton* Btn_SelectNone;
    // The register map's only.
    QLabel* L_Signals = nullptr;
    QTableView* m_signals = nullptr;
    DbcSignalModel* m_signalModel = nullptr;
    QLabel* L_Start_Register = nullptr;
    QLineEdit* E_Start_Register = nullptr;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
