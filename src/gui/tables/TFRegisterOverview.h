// The register overview, opened by "Overview" on both register map screens: every binding of the
// receive and transmit maps sorted by register, the byte map of every frame with the conflicts
// marked, a filter, and the commissioning report. It changes nothing.
#pragma once

#include "core/tables/register_overview.h"
#include "gui/screen.h"

#include <optional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace kw::gui {

class ByteMapModel;
class RegisterFilterModel;
class RegisterTableModel;
class TitlePanel;

class TFRegisterOverview : public Screen {
    Q_OBJECT
public:
    // `held`, when given, is the map of the screen that opens the overview, edits included; the
    // other map is read from its document. It must outlive the overview.
    TFRegisterOverview(AppContext& context, const tables::RegisterMap* held,
                       QWidget* parent = nullptr);
    ~TFRegisterOverview() override;

    void Set_Lang() override;
    // Builds the overview from the documents (and the held map); runs each time it shows.
    void FormShow() override;

    // A double click on a binding of the table, or on a taken byte of the byte map: the overview
    // closes with OK and chosen() names the binding.
    void TV_RegistersDblClick(const QModelIndex& index);
    void TV_Byte_MapDblClick(const QModelIndex& index);
    // Asks for the file and writes the commissioning report of the project on disk.
    void Btn_ReportClick();

    struct Binding {
        tables::MapKind map;
        int frame;   // frame number from 1
        int binding; // position among the frame's bindings, from 0
    };
    const std::optional<Binding>& chosen() const { return m_chosen; }

    const tables::RegisterOverview& overview() const { return m_overview; }
    RegisterTableModel* tableModel() const { return m_table; }
    RegisterFilterModel* filterModel() const { return m_filter; }
    ByteMapModel* byteMapModel() const { return m_bytes; }

private:
    void choose(std::size_t row);

    const tables::RegisterMap* m_held;
    tables::RegisterOverview m_overview;
    std::optional<Binding> m_chosen;

    RegisterTableModel* m_table;
    RegisterFilterModel* m_filter;
    ByteMapModel* m_bytes;

    TitlePanel* m_title;
    QLabel* L_Filter;
    QLineEdit* E_Filter;
    QLabel* L_Registers;
    QTableView* TV_Registers;
    QLabel* L_Byte_Map;
    QTableView* TV_Byte_Map;
    QLabel* L_Legend;
    QPushButton* Btn_Report;
    QPushButton* Btn_Close;
};

} // namespace kw::gui
