// Qt models over the core register overview: the table of every binding, its sorting and
// filtering proxy, and the byte map of the frames. The cells' texts, the order and the filter
// come from the core; the models only hand them to the views with their colours.
#pragma once

#include "core/tables/register_overview.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace kw {
class StringTable;
}

namespace kw::gui {

// The overview's position of the row behind an index, for the views of both models.
inline constexpr int kOverviewRowRole = Qt::UserRole + 1;

// Colours of the two views: conflicts in red, unused bytes grey, bytes beyond the frame hatched.
QBrush conflictBrush();
QBrush unusedBrush();
QBrush hatchedBrush(bool conflict);

class RegisterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RegisterTableModel(const tables::RegisterOverview& overview, const StringTable& texts,
                       QObject* parent = nullptr);

    // Around a change of the overview: every row anew.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // The language changed: the headers and texts anew.
    void retext();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const tables::RegisterOverview& overview() const { return m_overview; }
    const StringTable& texts() const { return m_texts; }

private:
    const tables::RegisterOverview& m_overview;
    const StringTable& m_texts;
};

// Sorting by any column and the filter field, both by the core's rules.
class RegisterFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit RegisterFilterModel(RegisterTableModel& source, QObject* parent = nullptr);

    void setFilterText(const QString& text);
    const QString& filterText() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    RegisterTableModel& m_source;
    QString m_filter;
    std::string m_filterUtf8;
};

// One row per frame of both maps, one column per data byte after the frame's own columns.
class ByteMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ByteMapModel(const tables::RegisterOverview& overview, const StringTable& texts,
                 QObject* parent = nullptr);

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void retext();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The byte of a cell, or null for the frame's own columns.
    const tables::ByteCell* cell(const QModelIndex& index) const;

private:
    const tables::RegisterOverview& m_overview;
    const StringTable& m_texts;
};

} // namespace kw::gui
