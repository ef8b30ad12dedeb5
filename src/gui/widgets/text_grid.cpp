// The text grid of the table screens.
#include "gui/widgets/text_grid.h"

#include "gui/qt_text.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace kw::gui {

using tables::ColumnKind;

TextGridModel::TextGridModel(tables::Table& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

// The table is flat, so any valid parent has no children; the header row is not counted.
int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.dataRows();
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.ColCount();
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Table row 0 is the header, so model row i reads table row i + 1.
    const int r = index.row() + 1;
    const int c = index.column();
    const ColumnKind kind = m_table.kind(c);
    const std::string& text = m_table.cell(r, c);
    switch (role) {
    case Qt::DisplayRole:
        // A checkbox cell shows only its indicator; its stored text is still returned for
        // EditRole.
        if (kind == ColumnKind::CheckBox)
            return {};
        return qs(text);
    case Qt::EditRole:
        return qs(text);
    case Qt::CheckStateRole:
        if (kind != ColumnKind::CheckBox)
            return {};
        return tables::isTicked(text) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (kind == ColumnKind::Number || kind == ColumnKind::CheckBox)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (kind == ColumnKind::Number)
            return QColor(0xE4, 0xE8, 0xEE);
        return {};
    case Qt::ForegroundRole:
        if (kind == ColumnKind::Number)
            return QColor(Qt::black);
        return {};
    default:
        return {};
    }
}

bool TextGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    const ColumnKind kind = m_table.kind(c);
    // Number cells refuse every write, in every role.
    if (kind == ColumnKind::Number)
        return false;
    if (role == Qt::CheckStateRole) {
        if (kind != ColumnKind::CheckBox)
            return false;
        // Any state other than Qt::Checked, such as partially checked, stores the cleared value.
        const bool ticked = value.toInt() == Qt::Checked;
        m_table.setCell(r, c, ticked ? tables::kTicked : tables::kCleared);
    } else if (role == Qt::EditRole) {
        m_table.setCell(r, c, ss(value.toString()));
    } else {
        return false;
    }
    // Only the one changed cell is reported, for all three roles a view might show.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    switch (m_table.kind(index.column())) {
    case ColumnKind::Number:
        // The row numbers are part of the frame, not a field: Tab and clicks pass them by.
        return Qt::NoItemFlags;
    // Checkable but not editable, so the edit triggers open no editor here; toggling goes through
    // TextGridDelegate::editorEvent.
    case ColumnKind::CheckBox:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    case ColumnKind::Text:
    case ColumnKind::DropDown:
        break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_table.ColCount())
            return {};
        return qs(m_table.cell(0, section));
    }
    // Vertical sections are numbered from 1, so section 0 is labelled 1.
    if (section < 0 || section >= m_table.dataRows())
        return {};
    return section + 1;
}

void TextGridModel::cellsChanged() {
    // One signal covers the whole grid; an empty table sends nothing, because index(-1, …) would
    // be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TextGridModel::headersChanged() {
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

TextGridDelegate::TextGridDelegate(TextGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

ColumnKind TextGridDelegate::kind(const QModelIndex& index) const {
    const TextGridModel* model = m_grid->gridModel();
    // Without a model, every column counts as text.
    return model ? model->table().kind(index.column()) : ColumnKind::Text;
}

QWidget* TextGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (kind(index)) {
    case ColumnKind::Number:
    case ColumnKind::CheckBox:
        // Returning no editor means the view opens nothing for these cells.
        return nullptr;
    case ColumnKind::DropDown: {
        auto* combo = new QComboBox(parent);
        combo->setObjectName("GridDropDown");
        for (const std::string& item : m_grid->gridModel()->table().column(index.column()).items)
            combo->addItem(qs(item));
        // createEditor is const, but the delegate's signals must be emitted from the lambda;
        // choosing an item writes it and closes the list at once.
        auto* self = const_cast<TextGridDelegate*>(this);
        connect(combo, &QComboBox::activated, self, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        // The list opens with the cell, as a click on a drop-down field expects.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();
        });
        editor = combo;
        break;
    }
    case ColumnKind::Text:
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setObjectName("GridTextEditor");
        break;
    }
    // m_editor is a QPointer, so it becomes null once the view destroys the editor; openEditor()
    // relies on that.
    m_editor = editor;
    return editor;
}

void TextGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A stored text that is neither item shows no selection and stays as it is.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TextGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // With no selection (index -1), the model is not written, so the unknown stored text
        // survives.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TextGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ColumnKind k = kind(index);
    // Text and number cells use the default painting.
    if (k != ColumnKind::CheckBox && k != ColumnKind::DropDown) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (k == ColumnKind::DropDown) {
        // A drop-down cell that is neither selected nor focused looks like a plain text cell.
        if (!(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The current cell shows a small arrow at the right: it offers a list.
        const int arrow = std::min(opt.rect.height() - 6, 12);
        QStyleOptionViewItem textOpt(opt);
        // Narrows the text area by the arrow plus 4 pixels, so the text never runs under the
        // arrow.
        textOpt.rect.setRight(opt.rect.right() - arrow - 4);
        opt.text.clear();
        // First paints the background and selection over the full cell without text, then paints
        // the text in the narrowed rectangle.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        style->drawControl(QStyle::CE_ItemViewItem, &textOpt, painter, widget);
        QStyleOption arrowOpt;
        arrowOpt.initFrom(widget);
        // Places the arrow 2 pixels from the right edge, centred vertically.
        arrowOpt.rect = QRect(opt.rect.right() - arrow - 2,
                              opt.rect.top() + (opt.rect.height() - arrow) / 2, arrow, arrow);
        arrowOpt.palette = opt.palette;
        arrowOpt.state = opt.state;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOpt, painter, widget);
        return;
    }
    // A checkbox drawn in the middle of the cell.
    const bool ticked = opt.checkState == Qt::Checked;
    // Removes the style's own indicator and text, so this call paints only the cell background;
    // the indicator is drawn centred below.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem check(opt);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget);
    // Centres the indicator: in an 80-pixel cell with a 13-pixel indicator, it starts 33 pixels
    // in.
    check.rect = QRect(opt.rect.x() + (opt.rect.width() - w) / 2,
                       opt.rect.y() + (opt.rect.height() - h) / 2, w, h);
    // Clears focus and selection from the indicator so it draws no highlight of its own; On or Off
    // comes from the stored state.
    check.state = (opt.state & ~(QStyle::State_HasFocus | QStyle::State_Selected)) |
                  (ticked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

bool TextGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (kind(index) != ColumnKind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(model->flags(index) & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // A click anywhere in the cell toggles it, when the press was on the same cell.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Toggles only on a left-button release inside the cell whose press began there.
        // pressedIndex() is still set at this point because TextGrid::mouseReleaseEvent calls the
        // base class before clearing it.
        if (mouse->button() != Qt::LeftButton ||
            !option.rect.contains(mouse->position().toPoint()) || m_grid->pressedIndex() != index)
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The two clicks of a double click have toggled already.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Space and Select toggle; other keys return false and go on to the view, which moves
        // the cell.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // The new state is the opposite of the stored one, read through the model so "Y"/"N" parsing
    // stays in one place.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool TextGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::KeyPress && editor) {
        // Tab leaves the cell for the next one without editing it, as in a spreadsheet; up and
        // down leave a text cell, left and right stay in its text.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool text = qobject_cast<QLineEdit*>(editor) != nullptr;
        switch (key->key()) {
        case Qt::Key_Tab:
            m_grid->leaveEditor(editor, key->modifiers() & Qt::ShiftModifier
                                            ? TextGrid::Leave::Previous
                                            : TextGrid::Leave::Next);
            return true;
        case Qt::Key_Backtab:
            m_grid->leaveEditor(editor, TextGrid::Leave::Previous);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // In a drop-down editor, Up and Down fall through to the base class so they move
            // within the list.
            if (!text)
                break;
            m_grid->leaveEditor(editor, key->key() == Qt::Key_Up ? TextGrid::Leave::Up
                                                                 : TextGrid::Leave::Down);
            return true;
        default:
            break;
        }
    }
    // Other keys, such as Enter and Escape, get the base class handling of commit and revert.
    return QStyledItemDelegate::eventFilter(object, event);
}

TextGrid::TextGrid(QWidget* parent) : QTableView(parent), m_delegate(new TextGridDelegate(this)) {
    setObjectName("ASG");
    setItemDelegate(m_delegate);
    // No SelectedClicked: Qt delays that edit by a double-click interval and sends the keys typed
    // meanwhile to the keyboard search. A click on the current cell opens its editor at once
    // instead (mouseReleaseEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Rows are 8 pixels taller than the font's line height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The last column takes what the window leaves, so no horizontal scroll bar is needed.
    horizontalHeader()->setStretchLastSection(true);
}

void TextGrid::setGridModel(TextGridModel* model) {
    m_model = model;
    setModel(model);
    // Widths are applied after setModel, because only then do header sections exist for the
    // columns.
    applyColumnWidths();
}

void TextGrid::applyColumnWidths() {
    if (!m_model)
        return;
    const tables::Table& table = m_model->table();
    // Each column is at least as wide as its header, so that a longer translation is not cut;
    // the last column stretches over the rest of the view, whatever its nominal width.
    for (int c = 0; c + 1 < table.ColCount(); ++c)
        setColumnWidth(c, std::max(table.column(c).width, horizontalHeader()->sectionSizeHint(c)));
    // The last column is set to the minimum, since stretching gives it the rest of the view
    // anyway.
    setColumnWidth(table.ColCount() - 1, horizontalHeader()->minimumSectionSize());
}

void TextGrid::commitPending() {
    // With no editor open, nothing is committed.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = m_delegate->openEditor()) {
        // The text is written before the editor is closed and destroyed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TextGrid::discardPending() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TextGrid::showTableCurrent() {
    if (!m_model)
        return;
    const tables::Table& table = m_model->table();
    // Converts the table row to a model row: table row 1 becomes model row 0. A current row of 0
    // (the header) gives an invalid index.
    const QModelIndex index = m_model->index(table.currentRow() - 1, table.currentCol());
    setCurrentIndex(index);
    scrollTo(index);
}

void TextGrid::leaveEditor(QWidget* editor, Leave move) {
    // Commits and closes first, so moveCursor starts from a cell that is no longer being edited.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    const CursorAction action = move == Leave::Next       ? MoveNext
                                : move == Leave::Previous ? MovePrevious
                                : move == Leave::Up       ? MoveUp
                                                          : MoveDown;
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    // setCurrentIndex moves the cell without calling edit(), so no new editor opens. At the grid's
    // edge the index is invalid and the cell stays where it is.
    if (next.isValid())
        setCurrentIndex(next);
}

void TextGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Writes the view's current cell back to the table, adding 1 to skip the header row.
    if (m_model && current.isValid())
        m_model->table().setCurrent(current.row() + 1, current.column());
}

void TextGrid::mousePressEvent(QMouseEvent* event) {
    m_pressed = indexAt(event->position().toPoint());
    // This is recorded before the base press makes the pressed cell current, which
    // mouseReleaseEvent needs to tell a first click from a second.
    m_pressedWasCurrent = m_pressed.isValid() && m_pressed == currentIndex();
    QTableView::mousePressEvent(event);
}

void TextGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class runs first; the checkbox toggle in editorEvent happens inside it, while
    // m_pressed is still set.
    QTableView::mouseReleaseEvent(event);
    // Opens an editor only when the release lands on the pressed cell, that cell is current, and
    // no editor is already open.
    if (m_model && index.isValid() && index == m_pressed && index == currentIndex() &&
        state() != QAbstractItemView::EditingState) {
        // A click on a drop-down cell opens its list at once; a click on the current text cell
        // opens its editor at once, so the keys typed right after it land in the cell.
        const ColumnKind kind = m_model->table().kind(index.column());
        // A drop-down cell opens on any click; a text cell opens only when it was already current
        // before the press.
        if (kind == ColumnKind::DropDown || (kind == ColumnKind::Text && m_pressedWasCurrent))
            edit(index);
    }
    // Clears the press state after every release, so a later release without a press matches no
    // cell.
    m_pressed = QPersistentModelIndex();
    m_pressedWasCurrent = false;
}

// Does nothing, so a typed key never jumps to a cell by its text.
void TextGrid::keyboardSearch(const QString&) {
    // A key that opens no editor (on a checkbox cell) must not move the current cell away.
}

} // namespace kw::gui
