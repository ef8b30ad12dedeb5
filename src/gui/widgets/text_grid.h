// The text grid of the table screens: a Qt model over the core table and a spreadsheet-like view
// with text, drop-down and checkbox cells.
#pragma once

#include "core/tables/table.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace kw::gui {

// Model rows are the table's data rows (model row i is table row i + 1); the header row gives the
// column titles. Checkbox cells answer Qt::CheckStateRole and store "Y" or "N".
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextGridModel(tables::Table& table, QObject* parent = nullptr);

    tables::Table& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The core table changed behind the model (a load or a row routine).
    void cellsChanged();
    // The header row changed (a language change).
    void headersChanged();

private:
    tables::Table& m_table;
};

class TextGrid;

// Editors per column kind: a line edit for text, a list that opens at once for drop-down cells,
// none for checkbox cells, which toggle on a click or the space bar.
class TextGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TextGridDelegate(TextGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor; }

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    tables::ColumnKind kind(const QModelIndex& index) const;

    TextGrid* m_grid;
    mutable QPointer<QWidget> m_editor;
};

// Typing starts editing, Tab and the arrow keys move, a click on a drop-down cell opens its list.
// The current cell follows the core table's current cell.
class TextGrid : public QTableView {
    Q_OBJECT
public:
    explicit TextGrid(QWidget* parent = nullptr);

    void setGridModel(TextGridModel* model);
    TextGridModel* gridModel() const { return m_model; }

    // Column widths from the table's columns, each widened to its header's caption.
    void applyColumnWidths();
    // True while a cell editor is open.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // Writes the text of an open editor into the table and closes it.
    void commitPending();
    // Closes an open editor without writing its text.
    void discardPending();
    // Moves the view's current cell to the table's current cell.
    void showTableCurrent();
    // Commits an open editor, closes it and moves the current cell without opening another.
    enum class Leave { Next, Previous, Up, Down };
    void leaveEditor(QWidget* editor, Leave move);
    // The cell under the last mouse press, while the button is down.
    QModelIndex pressedIndex() const { return m_pressed; }
    // Typing never searches: a key either goes into a cell or does nothing.
    void keyboardSearch(const QString& search) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TextGridModel* m_model = nullptr;
    TextGridDelegate* m_delegate;
    QPersistentModelIndex m_pressed;
    bool m_pressedWasCurrent = false; // the pressed cell was current before the press
};

} // namespace kw::gui
