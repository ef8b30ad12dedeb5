// The DBC import's picker.
#include "gui/tables/TFDbcImport.h"

#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/tables/register_map.h"
#include "core/text/convert.h"
#include "gui/qt_text.h"
#include "gui/tables/dbc_import_models.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

namespace di = txt::dbc_import;

// Makes a read-only table with single-row selection and no row header. Rows are the font height
// plus 6 pixels, so a 14-pixel font gives 20-pixel rows. Word wrap is off, so each row shows one
// line per cell.
QTableView* newTable(QWidget* parent, const char* name) {
    auto* t = new QTableView(parent);
    t->setObjectName(name);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setHighlightSections(false);
    t->setWordWrap(false);
    return t;
}

// Every column as wide as its header and its widest cell; the names take the room left.
void fitColumns(QTableView* table) {
    QHeaderView* h = table->horizontalHeader();
    // An earlier call may have left column 0 on Stretch. It is set back to Interactive first so
    // that the sizing below applies to it as well.
    h->setSectionResizeMode(QHeaderView::Interactive);
    table->resizeColumnsToContents();
    int used = 0;
    for (int c = 0; c < h->count(); ++c) {
        // Takes the larger of the content width and the header's hint so no header text is cut. A
        // column of 40 pixels whose header needs 65 becomes 65.
        h->resizeSection(c, std::max(h->sectionSize(c), h->sectionSizeHint(c)));
        used += h->sectionSize(c);
    }
    // A name column narrower than its names keeps its width and the view scrolls instead.
    if (h->count() > 0 && used < table->viewport()->width())
        h->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

// Starts the file dialog in the project folder. A cancelled dialog returns nothing with no
// message. A file that fails to read shows its error and returns nothing. A file read with bad
// lines is still returned, after one box lists those lines.
std::optional<PickedDbc> TFDbcImport::pickFile(AppContext& context) {
    const std::optional<std::string> chosen =
        context.prompts.openFile(pathText(context.state.Project_Dir) + "/", dbc::kDbcFilter);
    if (!chosen)
        return std::nullopt;
    const std::filesystem::path path(*chosen);
    dbc::DbcFile read = dbc::readDbcFile(path, context.state.strings);
    if (!read.ok()) {
        context.prompts.error(read.error);
        return std::nullopt;
    }
    // Only the file name is kept, without its folder, for the texts that name the file.
    PickedDbc picked{pathText(path.filename()), std::move(read.database)};
    if (const std::string lines =
            dbc::lineProblemsMessage(picked.database, picked.file, context.state.strings);
        !lines.empty())
        context.prompts.error(lines);
    return picked;
}

// A null `map` builds the frame-list form: no signal table and no start-register field. Every
// later use of those widgets checks `m_map` or `m_signals` first.
TFDbcImport::TFDbcImport(AppContext& context, dbc::MessageChoice& choice, const std::string& file,
                         const tables::RegisterMap* map, QWidget* parent)
    : Screen(context, parent), m_choice(choice), m_file(file), m_map(map) {
    setObjectName("TFDbcImport");
    const StringTable& texts = m_ctx.state.strings;

    m_title = makeTitlePanel();
    L_File = newLabel(this, "L_File");
    L_Filter = newLabel(this, "L_Filter");
    E_Filter = new QLineEdit(this);
    E_Filter->setObjectName("E_Filter");
    E_Filter->setClearButtonEnabled(true);
    L_Filter->setBuddy(E_Filter);

    m_messages = newTable(this, "TV_Messages");
    m_messageModel = new DbcMessageModel(m_choice, texts, this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_messageModel);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Key column -1 matches the filter text against every column. The text is taken literally,
    // without case, through setFilterFixedString below.
    m_filter->setFilterKeyColumn(-1); // the name, the identifier or a sender
    m_messages->setModel(m_filter);
    L_File->setBuddy(m_messages);

    Btn_SelectAll = newButton(this, "Btn_SelectAll");
    Btn_SelectNone = newButton(this, "Btn_SelectNone");
    Btn_OK = newButton(this, "Btn_OK");
    Btn_Cancel = newButton(this, "Btn_Cancel");
    connect(Btn_SelectAll, &QPushButton::clicked, this, &TFDbcImport::Btn_SelectAllClick);
    connect(Btn_SelectNone, &QPushButton::clicked, this, &TFDbcImport::Btn_SelectNoneClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFDbcImport::Btn_OKClick);
    // Cancel closes through closeCancelled rather than accept. Btn_OKClick is the only path here
    // that accepts.
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });
    connect(E_Filter, &QLineEdit::textChanged, m_filter,
            &QSortFilterProxyModel::setFilterFixedString);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    // A nested layout would take the spacing of the one it goes in, 0 under the title panel: the
    // file's line would touch the filter field.
    body->setSpacing(4);
    body->addWidget(L_File);
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(buttonSpacing(this));
    filterRow->addWidget(L_Filter);
    filterRow->addWidget(E_Filter, 1);
    filterRow->addSpacing(12);
    filterRow->addWidget(Btn_SelectAll);
    filterRow->addWidget(Btn_SelectNone);
    body->addLayout(filterRow);
    body->addWidget(m_messages, 3);

    if (m_map) {
        L_Signals = newLabel(this, "L_Signals");
        setBold(L_Signals);
        m_signals = newTable(this, "TV_Signals");
        m_signals->setSelectionMode(QAbstractItemView::NoSelection);
        m_signalModel = new DbcSignalModel(texts, this);
        m_signals->setModel(m_signalModel);
        L_Signals->setBuddy(m_signals);
        L_Start_Register = newLabel(this, "L_Start_Register");
        E_Start_Register = new QLineEdit(this);
        E_Start_Register->setObjectName("E_Start_Register");
        // The field starts at the map's next free register, so an untouched field places the
        // signals after the existing bindings.
        E_Start_Register->setText(QString::number(dbc::nextFreeRegister(*m_map)));
        L_Start_Register->setBuddy(E_Start_Register);
        // Three triggers refresh the signal table: an edit of the start index, any tick change,
        // and a move of the current message row.
        connect(E_Start_Register, &QLineEdit::textChanged, this, &TFDbcImport::showSignals);
        connect(m_messageModel, &DbcMessageModel::checksChanged, this, &TFDbcImport::showSignals);
        connect(m_messages->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TFDbcImport::showSignals);

        auto* startRow = new QHBoxLayout;
        startRow->setSpacing(buttonSpacing(this));
        startRow->addWidget(L_Signals);
        startRow->addStretch(1);
        startRow->addWidget(L_Start_Register);
        startRow->addWidget(E_Start_Register);
        // Wide enough for seven digits plus 16 pixels for the frame and margins.
        E_Start_Register->setMaximumWidth(
            E_Start_Register->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
        body->addSpacing(6);
        body->addLayout(startRow);
        body->addWidget(m_signals, 2);
    }

    auto* buttons = buttonRow(this, QMargins(8, 4, 8, 8));
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    titledLayout(this, m_title, body, buttons);

    // Makes the first row current so the signal table shows a message at once. With no messages
    // nothing is current and showSignals gets a null message.
    if (m_choice.count() > 0)
        m_messages->setCurrentIndex(m_filter->index(0, 0));
    resize(m_map ? 760 : 700, m_map ? 560 : 420);
    // Runs after every widget exists, because Set_Lang texts them all and, on a register map,
    // fills the signal table.
    Set_Lang();
}

void TFDbcImport::Set_Lang() {
    setWindowTitle(str(di::kTitle));
    m_title->setDescription(str(di::kDescription));
    L_File->setText(qs(m_ctx.state.strings.format(di::kFile, {m_file})));
    L_Filter->setText(str(di::kFilter));
    Btn_SelectAll->setText(str(di::kSelectAll));
    Btn_SelectNone->setText(str(di::kSelectNone));
    Btn_OK->setText(str(di::kOk));
    Btn_Cancel->setText(str(di::kCancel));
    // Header texts change with the language, so the columns are fitted again afterwards.
    m_messageModel->headersChanged();
    fitColumns(m_messages);
    if (m_map) {
        L_Signals->setText(str(di::kSignals));
        L_Start_Register->setText(str(di::kStartIndex));
        showSignals();
    }
}

void TFDbcImport::FormShow() {
    // Forces the layout to give the tables their real size before fitting. Otherwise the viewport
    // width that decides the Stretch test would still be the unshown size.
    layout()->activate();
    fitColumns(m_messages);
    if (m_signals)
        fitColumns(m_signals);
}

// Maps each row the filter shows back to its row in the message model. If the filter shows 2 of 10
// messages, only those 2 are returned, so select all and select none leave hidden messages as they
// were.
QList<int> TFDbcImport::shownRows() const {
    QList<int> rows;
    for (int r = 0; r < m_filter->rowCount(); ++r)
        rows << m_filter->mapToSource(m_filter->index(r, 0)).row();
    return rows;
}

void TFDbcImport::Btn_SelectAllClick() {
    m_messageModel->setChecked(shownRows(), true);
}

void TFDbcImport::Btn_SelectNoneClick() {
    m_messageModel->setChecked(shownRows(), false);
}

// Lists the current message's signals. Registers are planned over every ticked message, starting
// at the entered index. A non-number, a negative number, or a number above kMaxModbusIndex leaves
// the plan empty instead of showing an error.
void TFDbcImport::showSignals() {
    if (!m_map)
        return;
    const QModelIndex current = m_filter->mapToSource(m_messages->currentIndex());
    const dbc::Message* message = current.isValid() ? &m_choice.message(current.row()) : nullptr;
    // The current index belongs to the proxy, so it is mapped back to the message model before
    // indexing the choice.
    const std::optional<std::int32_t> first = toInt32(ss(E_Start_Register->text()));
    std::vector<dbc::PlannedBinding> planned;
    if (first && *first >= 0 && *first <= tables::kMaxModbusIndex)
        planned = dbc::planBindings(*m_map, m_choice.chosen(), *first);
    m_signalModel->show(message, std::move(planned));
    fitColumns(m_signals);
}

// On a register map, applies the same range check as showSignals. A bad index shows the map's
// range error, returns focus to the field and keeps the picker open. On a frame list the check is
// skipped and firstRegister stays 0.
void TFDbcImport::Btn_OKClick() {
    if (m_map) {
        const std::optional<std::int32_t> first = toInt32(ss(E_Start_Register->text()));
        if (!first || *first < 0 || *first > tables::kMaxModbusIndex) {
            m_ctx.prompts.error(m_ctx.str(m_map->texts().indexRange));
            E_Start_Register->setFocus();
            return;
        }
        m_firstRegister = *first;
    }
    accept();
}

} // namespace kw::gui
