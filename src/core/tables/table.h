// The text grid behind the table screens: a header row over numbered data rows of text cells,
// the editor kind of each column and the current cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw::tables {

// How a column is edited. A checkbox cell holds "Y" when ticked and "N" when cleared; an
// untouched one is empty, which counts as not ticked.
enum class ColumnKind { Number, Text, DropDown, CheckBox };

struct Column {
    ColumnKind kind = ColumnKind::Text;
    int width = 100;                // pixels, as the screen lays the column out
    std::vector<std::string> items; // the choices of a drop-down column
};

inline constexpr const char* kTicked = "Y";
inline constexpr const char* kCleared = "N";

// True when a checkbox text shows a tick: "Y" in any case, blanks around it ignored.
bool isTicked(std::string_view text);

// Row 0 is the header row and rows 1 to RowCount()-1 the data rows. Column 0 of a data row holds
// its 1-based number, written by clearRows(); no row routine ever changes it.
class Table {
public:
    Table(std::vector<Column> columns, int dataRows);

    int RowCount() const { return int(m_cells.size()); }
    int ColCount() const { return int(m_columns.size()); }
    int dataRows() const { return RowCount() - 1; }

    const Column& column(int col) const;
    ColumnKind kind(int col) const { return column(col).kind; }

    // Cells outside the grid read as empty and ignore writes.
    const std::string& cell(int row, int col) const;
    void setCell(int row, int col, std::string text);

    // Empties every field of every data row and numbers column 0 from 1; the header row stays.
    void clearRows();
    // Empties fields 1 to ColCount()-1 of one data row.
    void clearFields(int row);
    // Fields 1 to ColCount()-1 of `from` copied over those of `to`.
    void copyFields(int from, int to);

    bool validDataRow(int row) const { return row >= 1 && row < RowCount(); }

    int currentRow() const { return m_currentRow; }
    int currentCol() const { return m_currentCol; }
    // Clamped to the data rows and the columns.
    void setCurrent(int row, int col);

private:
    std::vector<Column> m_columns;
    std::vector<std::vector<std::string>> m_cells;
    int m_currentRow = 1;
    int m_currentCol = 1;
};

} // namespace kw::tables
