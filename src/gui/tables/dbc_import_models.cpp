// The picker's message and signal models.
#include "gui/tables/dbc_import_models.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "gui/qt_text.h"

namespace kw::gui {

namespace di = txt::dbc_import;

// The model keeps references to the choice and the texts, so both must outlive it. The check marks
// live in the choice, not in the model.
DbcMessageModel::DbcMessageModel(dbc::MessageChoice& choice, const StringTable& texts,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_choice(choice), m_texts(texts) {}

// A flat table: only the invisible root has rows.
int DbcMessageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_choice.count();
}

int DbcMessageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DbcMessageModel::data(const QModelIndex& index, int role) const {
    // Guards against any index outside the choice before message(r) is read.
    if (!index.isValid() || index.row() >= m_choice.count())
        return {};
    const int r = index.row();
    const dbc::Message& m = m_choice.message(r);
    // The check box appears on the name column alone and shows the choice's state for that row.
    if (role == Qt::CheckStateRole && index.column() == NameColumn)
        return m_choice.checked(r) ? Qt::Checked : Qt::Unchecked;
    // A message that cannot be imported says why where the user looks for it.
    if (role == Qt::ToolTipRole && !m.importable())
        return qs(dbc::describe(m.problems.front(), m_texts));
    // Name and sender stay left-aligned as text; the identifier, length, cycle time and mappable
    // columns align right.
    if (role == Qt::TextAlignmentRole && index.column() != NameColumn &&
        index.column() != SenderColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return qs(m.name);
    case IdentifierColumn:
        return qs(m_choice.identifierText(r, m_texts));
    case LengthColumn:
        return int(m.length);
    case SenderColumn:
        return qs(m_choice.sendersText(r));
    case CycleTimeColumn:
        return qs(m_choice.cycleTimeText(r));
    case MappableColumn:
        return m_choice.mappableSignals(r);
    default:
        return {};
    }
}

// Only the name column's check state can be written. Any value other than Qt::Checked, a partial
// check included, clears the box. checksChanged follows each change so listeners can read the
// choice again.
bool DbcMessageModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != NameColumn || role != Qt::CheckStateRole)
        return false;
    m_choice.setChecked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checksChanged();
    return true;
}

// Without ItemIsUserCheckable on the name column, the view would not toggle the box on a click.
Qt::ItemFlags DbcMessageModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NameColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Vertical headers and other roles keep Qt's default behaviour.
QVariant DbcMessageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The entries follow the order of the Column enum. A column added to the enum needs its text
    // id at the same position here.
    static constexpr int kHeaders[ColumnCount] = {di::kColName,      di::kColIdentifier,
                                                  di::kColLength,    di::kColSender,
                                                  di::kColCycleTime, di::kColMappable};
    return section >= 0 && section < ColumnCount ? qs(m_texts.text(kHeaders[section])) : QVariant();
}

// Rows outside the choice are skipped. With 10 messages and rows {2, 7, 99}, rows 2 and 7 change,
// 99 is ignored, and one dataChanged covers name cells 0–9. With no messages, no dataChanged is
// sent, but checksChanged still is.
void DbcMessageModel::setChecked(const QList<int>& rows, bool on) {
    for (const int r : rows)
        if (r >= 0 && r < m_choice.count())
            m_choice.setChecked(r, on);
    if (m_choice.count() > 0)
        emit dataChanged(index(0, NameColumn), index(m_choice.count() - 1, NameColumn),
                         {Qt::CheckStateRole});
    emit checksChanged();
}

// The cells also use the string table (for example the identifier text), so every cell is
// reported, not just the headers.
void DbcMessageModel::headersChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (m_choice.count() > 0)
        emit dataChanged(index(0, 0), index(m_choice.count() - 1, ColumnCount - 1));
}

// Shows no rows until show() gives it a message.
DbcSignalModel::DbcSignalModel(const StringTable& texts, QObject* parent)
    : QAbstractTableModel(parent), m_texts(texts) {}

// The reset brackets the swap of message and plan, so views drop the old rows first. The message
// is not owned and must stay valid while it is shown.
void DbcSignalModel::show(const dbc::Message* message, std::vector<dbc::PlannedBinding> planned) {
    beginResetModel();
    m_message = message;
    m_planned = std::move(planned);
    endResetModel();
}

int DbcSignalModel::rowCount(const QModelIndex& parent) const {
    // A null message gives zero rows.
    return parent.isValid() || !m_message ? 0 : int(m_message->signalList.size());
}

int DbcSignalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Matches by address, so a binding is found only when `planned` refers to the very Signal objects
// inside m_message's list.
const dbc::PlannedBinding* DbcSignalModel::bindingOf(const dbc::Signal& signal) const {
    for (const dbc::PlannedBinding& b : m_planned)
        if (b.signal == &signal)
            return &b;
    return nullptr;
}

QVariant DbcSignalModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 for a null message, so this check also keeps m_message from being
    // dereferenced.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const dbc::Signal& s = m_message->signalList[std::size_t(index.row())];
    // Worked out again on every call, from the signal and the message's length.
    const dbc::RegisterBytes bytes = dbc::registerBytes(s, m_message->length);
    if (role == Qt::ToolTipRole && !bytes.mappable())
        return qs(dbc::describeNotMappable(s, m_message->length, m_texts));
    if (role == Qt::TextAlignmentRole && index.column() != NameColumn &&
        index.column() != ByteOrderColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A byte number of 0 shows as an empty cell; any other number shows as itself.
    const auto byteText = [&](int n) { return n ? QVariant(n) : QVariant(QString()); };
    switch (index.column()) {
    case NameColumn:
        return qs(s.name);
    case StartColumn:
        return int(s.start);
    case BitsColumn:
        return int(s.length);
    case ByteOrderColumn:
        return qs(m_texts.text(s.byteOrder == dbc::ByteOrder::LittleEndian ? di::kLittleEndian
                                                                           : di::kBigEndian));
    case HighColumn:
        return bytes.mappable() ? byteText(bytes.highByte) : QVariant(QString());
    case LowColumn:
        return bytes.mappable() ? byteText(bytes.lowByte) : QVariant(QString());
    case RegisterColumn: {
        if (!bytes.mappable())
            return qs(m_texts.text(di::kNotMappable));
        const dbc::PlannedBinding* b = bindingOf(s);
        // Blank when no planned binding exists for the signal or its index is negative.
        return b && b->index >= 0 ? QVariant(b->index) : QVariant(QString());
    }
    default:
        return {};
    }
}

QVariant DbcSignalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr int kHeaders[ColumnCount] = {
        di::kColSignal,   di::kColStartBit, di::kColBits,    di::kColByteOrder,
        di::kColHighByte, di::kColLowByte,  di::kColRegister};
    return section >= 0 && section < ColumnCount ? qs(m_texts.text(kHeaders[section])) : QVariant();
}

// After a language change the byte order and "not mappable" texts change too, so every cell is
// reported.
void DbcSignalModel::headersChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

} // namespace kw::gui
