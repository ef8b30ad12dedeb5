// The table models of the DBC import's picker: the messages with their check boxes, and the
// signals of one message with the register each would be bound to.
#pragma once

#include "core/dbc/dbc_import.h"

#include <QAbstractTableModel>

namespace kw {
class StringTable;
} // namespace kw

namespace kw::gui {

// The database's messages over the core choice; the name column carries the check box.
class DbcMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        IdentifierColumn,
        LengthColumn,
        SenderColumn,
        CycleTimeColumn,
        MappableColumn,
        ColumnCount
    };

    DbcMessageModel(dbc::MessageChoice& choice, const StringTable& texts, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Ticks or clears the messages of the given rows.
    void setChecked(const QList<int>& rows, bool on);
    // The headers follow the string table again.
    void headersChanged();

signals:
    void checksChanged();

private:
    dbc::MessageChoice& m_choice;
    const StringTable& m_texts;
};

// The signals of one message: start bit, bits, byte order, the bytes a register takes and the
// register index the import would give it.
class DbcSignalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        StartColumn,
        BitsColumn,
        ByteOrderColumn,
        HighColumn,
        LowColumn,
        RegisterColumn,
        ColumnCount
    };

    explicit DbcSignalModel(const StringTable& texts, QObject* parent);

    // Shows the signals of `message` (none for null) with the registers of `planned`.
    void show(const dbc::Message* message, std::vector<dbc::PlannedBinding> planned);
    const dbc::Message* message() const { return m_message; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void headersChanged();

private:
    const dbc::PlannedBinding* bindingOf(const dbc::Signal& signal) const;

    const StringTable& m_texts;
    const dbc::Message* m_message = nullptr;
    std::vector<dbc::PlannedBinding> m_planned;
};

} // namespace kw::gui
