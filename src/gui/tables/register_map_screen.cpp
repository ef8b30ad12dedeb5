// The register map screens' shared body.
#include "gui/tables/register_map_screen.h"

#include "core/dbc/dbc_import.h"
#include "core/i18n/text_ids.h"
#include "gui/qt_text.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/tables/TFRegisterOverview.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace kw::gui {

namespace {

// The colour of the fields that make up a binding.
const QColor kGreenField(0xCC, 0xFF, 0xCC);

void paintGreen(QWidget* field) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, kGreenField);
    p.setColor(QPalette::Button, kGreenField);
    field->setPalette(p);
}

QStringList qsList(const std::vector<std::string>& items) {
    QStringList out;
    for (const std::string& s : items)
        out << qs(s);
    return out;
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList itemsOf(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Refills a list only when its lines differ, so the scroll position survives a mere re-show.
void setItems(QListWidget* list, const QStringList& items) {
    if (itemsOf(list) == items)
        return;
    list->clear();
    list->addItems(items);
}

void setItems(QComboBox* list, const QStringList& items) {
    if (itemsOf(list) == items)
        return;
    list->clear();
    list->addItems(items);
}

// -1 shows no line selected.
void selectRow(QListWidget* list, int row) {
    list->setCurrentRow(row);
    if (row < 0)
        list->clearSelection();
}

// The room a view leaves between an item's edge and its text, as the styles draw it.
int textMargin(const QWidget* view) {
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

} // namespace

// Draws a frame's line, Cob-ID, tab, type, as two columns: the type starts `column` pixels after
// the Cob-ID, whatever the font, so a long 29-bit Cob-ID never runs into it.
class FrameLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setColumn(int column) { m_column = column; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* view = opt.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        // The style draws the line's background, selection and focus; the text is ours.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const QRect whole = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
        const int margin = view ? textMargin(view) : 0;
        const QRect r = whole.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text.left(tab));
        if (tab >= 0)
            painter->drawText(r.adjusted(m_column, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              text.mid(tab + 1));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        const QFontMetrics metrics(option.font);
        const int width = tab < 0 ? metrics.horizontalAdvance(text)
                                  : m_column + metrics.horizontalAdvance(text.mid(tab + 1));
        size.setWidth(width + 2 * (option.widget ? textMargin(option.widget) : 0));
        return size;
    }

private:
    int m_column = 0;
};

namespace {

QListWidget* newList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setMinimumWidth(110);
    return l;
}

QComboBox* newDropDown(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    paintGreen(c);
    return c;
}

// A label that wraps when a translation is longer than its column.
QLabel* newWrappingLabel(QWidget* parent, const char* name) {
    QLabel* l = newLabel(parent, name);
    l->setWordWrap(true);
    return l;
}

} // namespace

RegisterMapScreen::RegisterMapScreen(AppContext& context, tables::MapKind kind, const char* name,
                                     QWidget* parent)
    : Screen(context, parent), m_map(kind) {
    setObjectName(name);

    m_title = makeTitlePanel();

    L_CAN_Frame_Desc1 = newWrappingLabel(this, "L_CAN_Frame_Desc1");
    setBold(L_CAN_Frame_Desc1);
    // Its two words stand over the list's two columns (alignFrameColumns).
    L_CAN_Frame_Desc2 = newLabel(this, "L_CAN_Frame_Desc2");
    LB_CAN_Frames = newList(this, "LB_CAN_Frames");
    m_frameLines = new FrameLineDelegate(LB_CAN_Frames);
    LB_CAN_Frames->setItemDelegate(m_frameLines);
    L_CAN_Frame_Desc1->setBuddy(LB_CAN_Frames);

    L_Mod_Reg_Desc1 = newWrappingLabel(this, "L_Mod_Reg_Desc1");
    setBold(L_Mod_Reg_Desc1);
    L_Mod_Reg_Desc2 = newWrappingLabel(this, "L_Mod_Reg_Desc2");
    LB_Modbus_Regs = newList(this, "LB_Modbus_Regs");
    L_Mod_Reg_Desc1->setBuddy(LB_Modbus_Regs);
    LB_Modbus_Regs->installEventFilter(this);

    L_Mod_Ind_Desc1 = newWrappingLabel(this, "L_Mod_Ind_Desc1");
    setBold(L_Mod_Ind_Desc1);
    L_Mod_Ind_Desc2 = newWrappingLabel(this, "L_Mod_Ind_Desc2");
    E_Index_Modbus = new QLineEdit(this);
    E_Index_Modbus->setObjectName("E_Index_Modbus");
    paintGreen(E_Index_Modbus);
    L_Mod_Ind_Desc2->setBuddy(E_Index_Modbus);

    // The first line of each pair names the list; the second is the same on both.
    L_High_Part_Desc1 = newWrappingLabel(this, "L_High_Part_Desc1");
    L_High_Part_Desc2 = newWrappingLabel(this, "L_High_Part_Desc2");
    CB_Byte_High_Part = newDropDown(this, "CB_Byte_High_Part");
    L_High_Part_Desc1->setBuddy(CB_Byte_High_Part);
    L_Low_Part_Desc1 = newWrappingLabel(this, "L_Low_Part_Desc1");
    L_Low_Part_Desc2 = newWrappingLabel(this, "L_Low_Part_Desc2");
    CB_Byte_Low_Part = newDropDown(this, "CB_Byte_Low_Part");
    L_Low_Part_Desc1->setBuddy(CB_Byte_Low_Part);
    if (m_map.transmit()) {
        L_Send_on_Write = newWrappingLabel(this, "L_Send_on_Write");
        CB_SendCAN_OnModWrite = newDropDown(this, "CB_SendCAN_OnModWrite");
        L_Send_on_Write->setBuddy(CB_SendCAN_OnModWrite);
    }

    Btn_Create = newButton(this, "Btn_Create");
    Btn_Modify = newButton(this, "Btn_Modify");
    Btn_Delete = newButton(this, "Btn_Delete");
    Btn_Copy = newButton(this, "Btn_Copy");
    Btn_Paste = newButton(this, "Btn_Paste");
    Btn_Export = newButton(this, "Btn_Export");
    Btn_Import = newButton(this, "Btn_Import");
    Btn_ImportDbc = newButton(this, "Btn_ImportDbc");
    Btn_Overview = newButton(this, "Btn_Overview");
    Btn_OK = newButton(this, "Btn_OK");
    Btn_Cancel = newButton(this, "Btn_Cancel");

    for (QPushButton* b : {Btn_Create, Btn_Modify, Btn_Delete, Btn_Copy, Btn_Paste})
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
    connect(Btn_Export, &QPushButton::clicked, this, &RegisterMapScreen::Btn_ExportClick);
    connect(Btn_Import, &QPushButton::clicked, this, &RegisterMapScreen::Btn_ImportClick);
    connect(Btn_ImportDbc, &QPushButton::clicked, this, &RegisterMapScreen::Btn_ImportDbcClick);
    connect(Btn_Overview, &QPushButton::clicked, this, &RegisterMapScreen::Btn_OverviewClick);
    connect(Btn_OK, &QPushButton::clicked, this, &RegisterMapScreen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });

    // A click, the arrow keys, Enter and a double click all select the line they land on. The
    // current line a list takes with the focus is not selected until the user acts on it.
    const auto wire = [this](QListWidget* list, void (RegisterMapScreen::*click)(int)) {
        const auto clicked = [this, list, click](QListWidgetItem* item) {
            if (!m_showing && item)
                (this->*click)(list->row(item));
        };
        connect(list, &QListWidget::itemClicked, this, clicked);
        connect(list, &QListWidget::itemActivated, this, clicked);
        connect(list, &QListWidget::itemDoubleClicked, this, clicked);
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, click] {
            if (m_showing)
                return;
            const QList<QListWidgetItem*> selected = list->selectedItems();
            // A line cannot be unselected by hand: the highlight stays on the map's selection.
            if (selected.isEmpty())
                showMap();
            else
                (this->*click)(list->row(selected.first()));
        });
    };
    wire(LB_CAN_Frames, &RegisterMapScreen::LB_CAN_FramesClick);
    wire(LB_Modbus_Regs, &RegisterMapScreen::LB_Modbus_RegsClick);

    // Three columns: the frames, the bindings of the selected frame, and the green fields with
    // the editing buttons. The headings share the first two rows.
    auto* body = new QGridLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->setHorizontalSpacing(10);
    body->setVerticalSpacing(2);
    // A heading that wraps makes its row taller: the headings keep to the top of the first row,
    // the second lines to the bottom of theirs, right over the lists they head.
    for (QLabel* l : {L_CAN_Frame_Desc1, L_Mod_Reg_Desc1, L_Mod_Ind_Desc1})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {L_CAN_Frame_Desc2, L_Mod_Reg_Desc2})
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    body->addWidget(L_CAN_Frame_Desc1, 0, 0);
    body->addWidget(L_CAN_Frame_Desc2, 1, 0);
    body->addWidget(LB_CAN_Frames, 2, 0);
    body->addWidget(L_Mod_Reg_Desc1, 0, 1);
    body->addWidget(L_Mod_Reg_Desc2, 1, 1);
    body->addWidget(LB_Modbus_Regs, 2, 1);
    body->addWidget(L_Mod_Ind_Desc1, 0, 2);

    auto* editor = new QVBoxLayout;
    editor->setSpacing(2);
    const auto field = [editor](std::initializer_list<QWidget*> labels, QWidget* control) {
        for (QWidget* l : labels)
            editor->addWidget(l);
        editor->addWidget(control);
        editor->addSpacing(8);
    };
    field({L_Mod_Ind_Desc2}, E_Index_Modbus);
    field({L_High_Part_Desc1, L_High_Part_Desc2}, CB_Byte_High_Part);
    field({L_Low_Part_Desc1, L_Low_Part_Desc2}, CB_Byte_Low_Part);
    if (L_Send_on_Write)
        field({L_Send_on_Write}, CB_SendCAN_OnModWrite);

    auto* editButtons = new QGridLayout;
    editButtons->setHorizontalSpacing(buttonSpacing(this));
    editButtons->setVerticalSpacing(buttonSpacing(this));
    editButtons->addWidget(Btn_Create, 0, 0);
    editButtons->addWidget(Btn_Modify, 0, 1);
    editButtons->addWidget(Btn_Delete, 0, 2);
    editButtons->addWidget(Btn_Copy, 1, 0);
    editButtons->addWidget(Btn_Paste, 1, 1);
    editor->addSpacing(4);
    editor->addLayout(editButtons);
    editor->addStretch(1);
    body->addLayout(editor, 1, 2, 2, 1);

    // The editing column takes what its captions and buttons need; the lists share the rest.
    body->setColumnStretch(0, 5);
    body->setColumnStretch(1, 4);
    body->setColumnStretch(2, 0);
    body->setRowStretch(2, 1);

    auto* buttons = buttonRow(this, QMargins(8, 4, 8, 8));
    buttons->addWidget(Btn_Export);
    buttons->addWidget(Btn_Import);
    buttons->addWidget(Btn_ImportDbc);
    buttons->addWidget(Btn_Overview);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    titledLayout(this, m_title, body, buttons);

    // Tab follows the columns from left to right, then the buttons of the bottom row.
    QWidget* chain[] = {LB_CAN_Frames,     LB_Modbus_Regs,   E_Index_Modbus,
                        CB_Byte_High_Part, CB_Byte_Low_Part, CB_SendCAN_OnModWrite,
                        Btn_Create,        Btn_Modify,       Btn_Delete,
                        Btn_Copy,          Btn_Paste,        Btn_Export,
                        Btn_Import,        Btn_ImportDbc,    Btn_Overview,     Btn_OK,
                        Btn_Cancel};
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    resize(m_map.clientWidth(), m_map.clientHeight());
    Set_Lang();
}

void RegisterMapScreen::Set_Lang() {
    const tables::MapTexts& t = m_map.texts();
    setWindowTitle(str(t.title));
    m_title->setDescription(str(t.description));
    const struct {
        QLabel* label;
        int text;
    } labels[] = {
        {L_CAN_Frame_Desc1, t.frameDesc1}, {L_CAN_Frame_Desc2, t.frameDesc2},
        {L_Mod_Reg_Desc1, t.modRegDesc1},  {L_Mod_Reg_Desc2, t.modRegDesc2},
        {L_Mod_Ind_Desc1, t.modIndDesc1},  {L_Mod_Ind_Desc2, t.modIndDesc2},
        {L_High_Part_Desc1, t.highDesc1},  {L_High_Part_Desc2, t.highDesc2},
        {L_Low_Part_Desc1, t.lowDesc1},    {L_Low_Part_Desc2, t.lowDesc2},
        {L_Send_on_Write, t.sendOnWrite},
    };
    for (const auto& l : labels)
        if (l.label)
            l.label->setText(str(l.text));
    // A screen reader names a byte list by both lines of its caption.
    CB_Byte_High_Part->setAccessibleName(
        (str(t.highDesc1).trimmed() + " " + str(t.highDesc2).trimmed()));
    CB_Byte_Low_Part->setAccessibleName(
        (str(t.lowDesc1).trimmed() + " " + str(t.lowDesc2).trimmed()));

    const struct {
        QPushButton* button;
        int text;
    } buttons[] = {
        {Btn_Create, t.create},    {Btn_Modify, t.modify}, {Btn_Delete, t.deleteBinding},
        {Btn_Copy, t.copy},        {Btn_Paste, t.paste},   {Btn_Export, t.exportCsv},
        {Btn_Import, t.importCsv}, {Btn_OK, t.ok},         {Btn_Cancel, t.cancel},
    };
    for (const auto& b : buttons)
        b.button->setText(str(b.text));
    Btn_ImportDbc->setText(str(txt::dbc_import::kImportDbc));
    Btn_Overview->setText(str(txt::overview::kOverviewButton));

    // The binding lines and the list entries are texts of the table too; what the user has
    // typed into the green fields stays.
    if (isVisible())
        takeGreenFields();
    showMap();
    fitHeight();
}

void RegisterMapScreen::FormShow() {
    m_map.show(m_ctx.state, m_ctx.prompts);
    if (L_Send_on_Write) {
        L_Send_on_Write->setVisible(m_map.showsSendOnWrite());
        CB_SendCAN_OnModWrite->setVisible(m_map.showsSendOnWrite());
    }
    showMap();
    fitHeight();
    LB_CAN_Frames->scrollToTop();
    LB_CAN_Frames->setFocus();
    if (const auto selection = std::exchange(m_selectOnShow, std::nullopt))
        selectBinding(selection->first, selection->second);
}

void RegisterMapScreen::fitHeight() {
    // The layout's minimum height does not count the lines a wrapped caption takes; at the
    // screen's width the captions and buttons would be squeezed.
    QLayout* l = layout();
    l->activate();
    const int needed = l->totalMinimumHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

bool RegisterMapScreen::mayDiscardEdits() {
    return m_map.confirmLeave(m_ctx.state.strings, m_ctx.prompts);
}

bool RegisterMapScreen::eventFilter(QObject* watched, QEvent* event) {
    // Delete on the binding list does what the Delete button does.
    if (watched == LB_Modbus_Regs && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            Btn_Click(Btn_Delete);
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void RegisterMapScreen::LB_CAN_FramesClick(int row) {
    m_map.selectFrame(row);
    showMap();
}

void RegisterMapScreen::LB_Modbus_RegsClick(int row) {
    m_map.selectBinding(row);
    showMap();
}

void RegisterMapScreen::Btn_Click(QObject* button) {
    const struct {
        QObject* button;
        tables::MapButton pressed;
    } dispatch[] = {{Btn_Create, tables::MapButton::Create},
                    {Btn_Modify, tables::MapButton::Modify},
                    {Btn_Delete, tables::MapButton::Delete},
                    {Btn_Copy, tables::MapButton::Copy},
                    {Btn_Paste, tables::MapButton::Paste}};
    for (const auto& d : dispatch) {
        if (d.button != button)
            continue;
        takeGreenFields();
        const bool changed = m_map.press(d.pressed, m_map.copyBuffer(m_ctx.state),
                                         m_ctx.state.strings, m_ctx.prompts);
        showMap();
        // A new binding is the last line: the user sees it.
        if (changed && d.pressed == tables::MapButton::Create)
            LB_Modbus_Regs->scrollToBottom();
        return;
    }
}

void RegisterMapScreen::Btn_ExportClick() {
    m_map.exportCsv(m_ctx.state, m_ctx.prompts);
}

void RegisterMapScreen::Btn_ImportClick() {
    takeGreenFields();
    m_map.importCsv(m_ctx.state, m_ctx.state.strings, m_ctx.prompts);
    showMap();
}

void RegisterMapScreen::Btn_ImportDbcClick() {
    takeGreenFields();
    std::optional<PickedDbc> picked = TFDbcImport::pickFile(m_ctx);
    if (!picked)
        return;
    dbc::MessageChoice choice(std::move(picked->database));
    TFDbcImport picker(m_ctx, choice, picked->file, &m_map, this);
    if (m_ctx.dialogs.run(picker) != QDialog::Accepted || choice.checkedCount() == 0)
        return;
    const dbc::ImportResult result =
        dbc::bindMessages(m_map, choice.chosen(), picker.firstRegister(), m_ctx.state.strings);
    // The frame of the first new binding is shown with its bindings, as after a click on it.
    if (!result.bindings.empty())
        m_map.selectFrame(result.bindings.front().frame);
    showMap();
    if (const std::string refused = result.refusedMessage(picked->file, m_ctx.state.strings);
        !refused.empty())
        m_ctx.prompts.error(refused);
}

void RegisterMapScreen::Btn_OKClick() {
    if (m_map.save(m_ctx.state, m_ctx.prompts))
        accept();
}

void RegisterMapScreen::Btn_OverviewClick() {
    // The overview shows the bindings as they stand here, green fields aside.
    TFRegisterOverview overview(m_ctx, &m_map, this);
    if (m_ctx.dialogs.run(overview) != QDialog::Accepted || !overview.chosen())
        return;
    const TFRegisterOverview::Binding chosen = *overview.chosen();
    if (chosen.map == m_map.kind())
        selectBinding(chosen.frame, chosen.binding);
    else if (m_openOtherMap)
        m_openOtherMap(chosen.frame, chosen.binding);
}

void RegisterMapScreen::selectBinding(int frame, int binding) {
    LB_CAN_FramesClick(frame - 1);
    LB_Modbus_RegsClick(binding);
    if (m_map.selectedFrame() >= 0)
        LB_CAN_Frames->scrollToItem(LB_CAN_Frames->item(m_map.selectedFrame()));
    if (m_map.selectedBinding() >= 0) {
        LB_Modbus_Regs->scrollToItem(LB_Modbus_Regs->item(m_map.selectedBinding()));
        LB_Modbus_Regs->setFocus();
    }
}

void RegisterMapScreen::takeGreenFields() {
    tables::GreenFields& g = m_map.green();
    g.index = ss(E_Index_Modbus->text());
    g.high = CB_Byte_High_Part->currentIndex();
    g.low = CB_Byte_Low_Part->currentIndex();
    if (CB_SendCAN_OnModWrite)
        g.write = CB_SendCAN_OnModWrite->currentIndex();
}

void RegisterMapScreen::alignFrameColumns() {
    // The heading starts where the lines' text starts, so its second word can stand over the
    // types: "Cob-ID          Type".
    const int indent = LB_CAN_Frames->frameWidth() + textMargin(LB_CAN_Frames);
    L_CAN_Frame_Desc2->setIndent(indent);
    const QFontMetrics metrics(LB_CAN_Frames->font());
    int column = 0;
    for (int i = 0; i < LB_CAN_Frames->count(); ++i) {
        const QString line = LB_CAN_Frames->item(i)->text();
        column = std::max(column, metrics.horizontalAdvance(line.left(line.indexOf('\t'))));
    }
    column += metrics.horizontalAdvance(QStringLiteral("  "));
    const QString heading = L_CAN_Frame_Desc2->text();
    qsizetype second = heading.indexOf(QLatin1Char(' '));
    if (second > 0) {
        while (second < heading.size() && heading[second] == QLatin1Char(' '))
            ++second;
        if (second < heading.size())
            column = std::max(
                column,
                QFontMetrics(L_CAN_Frame_Desc2->font()).horizontalAdvance(heading.left(second)));
    }
    m_frameLines->setColumn(column);
    LB_CAN_Frames->doItemsLayout();
    LB_CAN_Frames->viewport()->update();
}

void RegisterMapScreen::showMap() {
    const StringTable& t = m_ctx.state.strings;
    const bool wasShowing = m_showing;
    m_showing = true;
    {
        const QSignalBlocker frames(LB_CAN_Frames);
        const QSignalBlocker bindings(LB_Modbus_Regs);
        setItems(LB_CAN_Frames, qsList(m_map.frameLines()));
        alignFrameColumns();
        selectRow(LB_CAN_Frames, m_map.selectedFrame());
        setItems(LB_Modbus_Regs, qsList(m_map.bindingLines(t)));
        selectRow(LB_Modbus_Regs, m_map.selectedBinding());
    }
    const tables::GreenFields& g = m_map.green();
    E_Index_Modbus->setText(qs(g.index));
    setItems(CB_Byte_High_Part, qsList(m_map.byteItems(t)));
    setItems(CB_Byte_Low_Part, qsList(m_map.byteItems(t)));
    CB_Byte_High_Part->setCurrentIndex(g.high);
    CB_Byte_Low_Part->setCurrentIndex(g.low);
    if (CB_SendCAN_OnModWrite) {
        setItems(CB_SendCAN_OnModWrite, qsList(m_map.writeItems(t)));
        CB_SendCAN_OnModWrite->setCurrentIndex(g.write);
    }
    // A button that would do nothing is greyed, so the user sees what to pick first: Create
    // needs a frame, Modify, Delete and Copy a binding of it.
    Btn_Create->setEnabled(m_map.selectedFrame() >= 0);
    for (QPushButton* b : {Btn_Modify, Btn_Delete, Btn_Copy})
        b->setEnabled(m_map.selectedBinding() >= 0);
    m_showing = wasShowing;
}

} // namespace kw::gui
