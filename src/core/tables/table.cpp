// The text grid behind the table screens.
#include "core/tables/table.h"

#include "core/text/convert.h"

#include <algorithm>

namespace kw::tables {

bool isTicked(std::string_view text) {
    return upper(trimView(text)) == kTicked;
}

Table::Table(std::vector<Column> columns, int dataRows) : m_columns(std::move(columns)) {
    // There is always at least one column, so ColCount()-1 is never negative in the clamps of
    // column() and setCurrent().
    if (m_columns.empty())
        m_columns.push_back({ColumnKind::Number, 40, {}});
    // There is one row more than the data rows, for the header. A negative count leaves only the
    // header row.
    m_cells.assign(std::size_t(std::max(dataRows, 0) + 1),
                   std::vector<std::string>(m_columns.size()));
    clearRows();
}

const Column& Table::column(int col) const {
    // A column number outside the grid reads as the nearest end column.
    return m_columns[std::size_t(std::clamp(col, 0, ColCount() - 1))];
}

const std::string& Table::cell(int row, int col) const {
    // The static empty string keeps the returned reference valid after the call returns.
    static const std::string empty;
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
        return empty;
    return m_cells[std::size_t(row)][std::size_t(col)];
}

void Table::setCell(int row, int col, std::string text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
        return;
    m_cells[std::size_t(row)][std::size_t(col)] = std::move(text);
}

void Table::clearRows() {
    for (int r = 1; r < RowCount(); ++r) {
        m_cells[std::size_t(r)][0] = std::to_string(r);
        clearFields(r);
    }
}

void Table::clearFields(int row) {
    if (!validDataRow(row))
        return;
    auto& cells = m_cells[std::size_t(row)];
    for (std::size_t c = 1; c < cells.size(); ++c)
        cells[c].clear();
}

void Table::copyFields(int from, int to) {
    if (!validDataRow(from) || !validDataRow(to) || from == to)
        return;
    const auto& src = m_cells[std::size_t(from)];
    auto& dst = m_cells[std::size_t(to)];
    for (std::size_t c = 1; c < dst.size(); ++c)
        dst[c] = src[c];
}

void Table::setCurrent(int row, int col) {
    // The upper bound is kept at least 1 so the clamp range stays ordered. A grid with no data
    // rows still ends up on row 1.
    m_currentRow = std::clamp(row, 1, std::max(1, RowCount() - 1));
    m_currentCol = std::clamp(col, 0, ColCount() - 1);
}

} // namespace kw::tables
