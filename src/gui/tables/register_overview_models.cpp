// The register overview's models.
#include "gui/tables/register_overview_models.h"

#include "gui/qt_text.h"

#include <QBrush>
#include <QColor>

namespace kw::gui {

namespace {

using tables::RegisterOverview;

// The four columns right-aligned in the binding table; every other column returns no alignment and
// keeps the view's default.
bool numeric(int column) {
    switch (column) {
    case RegisterOverview::RegisterColumn:
    case RegisterOverview::HexColumn:
    case RegisterOverview::FrameColumn:
    case RegisterOverview::CobIdColumn:
        return true;
    default:
        return false;
    }
}

// Joins a row's conflict messages one per line for its tooltip; an empty list gives an empty
// string.
QString lines(const std::vector<std::string>& messages) {
    QStringList out;
    for (const std::string& m : messages)
        out << qs(m);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Used by both the binding table and the byte map, so a conflicting binding and its byte cells
// share the same red fill.
QBrush conflictBrush() {
    return QBrush(QColor(0xFF, 0x8C, 0x8C));
}

QBrush unusedBrush() {
    return QBrush(QColor(0xD3, 0xD3, 0xD3));
}

// Diagonal hatch for bytes in the Beyond state: red when the byte also conflicts, grey otherwise.
QBrush hatchedBrush(bool conflict) {
    return QBrush(conflict ? QColor(0xD0, 0x00, 0x00) : QColor(0x80, 0x80, 0x80), Qt::BDiagPattern);
}

// ---- The table of bindings ---------------------------------------------------------------------

RegisterTableModel::RegisterTableModel(const tables::RegisterOverview& overview,
                                       const StringTable& texts, QObject* parent)
    : QAbstractTableModel(parent), m_overview(overview), m_texts(texts) {}

// Display texts and headers come from m_texts, so after a language change both are announced as
// changed; the data signal is skipped on an empty table because index(-1, …) would be invalid.
void RegisterTableModel::retext() {
    emit headerDataChanged(Qt::Horizontal, 0, RegisterOverview::ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, RegisterOverview::ColumnCount - 1));
}

// A flat table: a valid parent has no children, and the top level has one row per overview row.
int RegisterTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_overview.rows().size());
}

int RegisterTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RegisterOverview::ColumnCount;
}

QVariant RegisterTableModel::data(const QModelIndex& index, int role) const {
    // Rejects foreign or out-of-range indexes before rows() is indexed with the row number.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const tables::OverviewRow& row = m_overview.rows()[std::size_t(index.row())];
    const auto column = RegisterOverview::Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return qs(m_overview.text(row, column, m_texts));
    case Qt::ToolTipRole:
        // Only a conflicting row gets a tooltip, listing each of its conflict messages.
        return row.conflict() ? QVariant(lines(row.conflicts)) : QVariant();
    case Qt::BackgroundRole:
        return row.conflict() ? QVariant(conflictBrush()) : QVariant();
    case Qt::TextAlignmentRole:
        return numeric(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The unsorted row number, so a view behind the sorting proxy can still find the overview row
    // it shows.
    case kOverviewRowRole:
        return index.row();
    default:
        return {};
    }
}

QVariant RegisterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= RegisterOverview::ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return qs(RegisterOverview::header(RegisterOverview::Column(section), m_texts));
}

// ---- Sorting and filtering ---------------------------------------------------------------------

RegisterFilterModel::RegisterFilterModel(RegisterTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(&source);
}

// Repeating the same text returns early and skips refiltering; the UTF-8 copy is made once here,
// not once per row in filterAcceptsRow.
void RegisterFilterModel::setFilterText(const QString& text) {
    if (text == m_filter)
        return;
    m_filter = text;
    m_filterUtf8 = ss(text);
    invalidateFilter();
}

// Rows are checked against the overview's row count before matches() reads them.
bool RegisterFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (sourceParent.isValid())
        return false;
    const auto& rows = m_source.overview().rows();
    return sourceRow >= 0 && std::size_t(sourceRow) < rows.size() &&
           m_source.overview().matches(rows[std::size_t(sourceRow)], m_filterUtf8);
}

// Both indexes are source rows in the same column, so the overview compares the two rows by the
// column being sorted; a negative result means left sorts first.
bool RegisterFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return m_source.overview().compare(std::size_t(left.row()), std::size_t(right.row()),
                                       RegisterOverview::Column(left.column()),
                                       m_source.texts()) < 0;
}

// ---- The byte map ------------------------------------------------------------------------------

ByteMapModel::ByteMapModel(const tables::RegisterOverview& overview, const StringTable& texts,
                           QObject* parent)
    : QAbstractTableModel(parent), m_overview(overview), m_texts(texts) {}

// Same pattern as the binding table, over the byte map's fixed column count.
void ByteMapModel::retext() {
    emit headerDataChanged(Qt::Horizontal, 0, RegisterOverview::kByteMapColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0),
                         index(rowCount() - 1, RegisterOverview::kByteMapColumnCount - 1));
}

// One line per frame of the overview.
int ByteMapModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_overview.frames().size());
}

int ByteMapModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RegisterOverview::kByteMapColumnCount;
}

// Columns before FirstByteColumn describe the frame and have no cell; for example, column
// FirstByteColumn + 2 maps to bytes[2].
const tables::ByteCell* ByteMapModel::cell(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() < RegisterOverview::FirstByteColumn)
        return nullptr;
    const tables::OverviewFrame& frame = m_overview.frames()[std::size_t(index.row())];
    return &frame.bytes[std::size_t(index.column() - RegisterOverview::FirstByteColumn)];
}

QVariant ByteMapModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const tables::OverviewFrame& frame = m_overview.frames()[std::size_t(index.row())];
    const tables::ByteCell* byte = cell(index);
    switch (role) {
    case Qt::DisplayRole:
        return qs(m_overview.byteMapText(frame, index.column(), m_texts));
    case Qt::ToolTipRole:
        // Frame columns show the frame's mnemonic as a tooltip, or none if the mnemonic is empty.
        if (!byte)
            return frame.mnemonic.empty() ? QVariant() : QVariant(qs(frame.mnemonic));
        return byte->conflict ? QVariant(qs(m_overview.cellConflicts(*byte))) : QVariant();
    case Qt::BackgroundRole:
        if (!byte)
            return {};
        // The order of these checks matters: Beyond beats conflict, so a conflicting Beyond byte
        // gets the red hatch rather than the plain red fill; Unused comes last.
        if (byte->state == tables::ByteState::Beyond)
            return hatchedBrush(byte->conflict);
        if (byte->conflict)
            return conflictBrush();
        return byte->state == tables::ByteState::Unused ? QVariant(unusedBrush()) : QVariant();
    case Qt::TextAlignmentRole:
        return byte ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case kOverviewRowRole:
        // A byte used by several bindings leads to the first of them; an unused byte or a frame
        // column gives nothing.
        return byte && !byte->uses.empty() ? QVariant(int(byte->uses.front().row)) : QVariant();
    default:
        return {};
    }
}

// Only horizontal display headers come from the overview; everything else falls back to the base
// class.
QVariant ByteMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= RegisterOverview::kByteMapColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return qs(RegisterOverview::byteMapHeader(section, m_texts));
}

} // namespace kw::gui
