// The register overview window.
#include "gui/tables/TFRegisterOverview.h"

#include "core/i18n/text_ids.h"
#include "core/report/commissioning_report.h"
#include "gui/qt_text.h"
#include "gui/tables/register_overview_models.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"
#include "pdf/html_pdf.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

namespace ov = txt::overview;

// Starting size in pixels; the size grip and the maximize button let the user enlarge it
// afterwards.
constexpr int kInitialWidth = 1000;
constexpr int kInitialHeight = 660;

// Setup shared by both read-only views: no editing, one selection at a time, no row numbers,
// columns as wide as their contents and no wrapping. Each caller then sets its own selection
// behaviour and any stretching.
QTableView* newView(QWidget* parent, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setWordWrap(false);
    return view;
}

} // namespace

// Only the pointer to the held map is kept. The overview itself stays empty until FormShow builds
// it.
TFRegisterOverview::TFRegisterOverview(AppContext& context, const tables::RegisterMap* held,
                                       QWidget* parent)
    : Screen(context, parent), m_held(held) {
    setObjectName("TFRegisterOverview");
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // Both models refer to m_overview, which FormShow later replaces. The filter model sits over
    // m_table, so TV_Registers can sort and filter while the table model keeps the overview's own
    // order.
    m_table = new RegisterTableModel(m_overview, m_ctx.state.strings, this);
    m_filter = new RegisterFilterModel(*m_table, this);
    m_bytes = new ByteMapModel(m_overview, m_ctx.state.strings, this);

    m_title = makeTitlePanel();
    L_Filter = newLabel(this, "L_Filter");
    E_Filter = new QLineEdit(this);
    E_Filter->setObjectName("E_Filter");
    E_Filter->setClearButtonEnabled(true);
    L_Filter->setBuddy(E_Filter);

    L_Registers = newLabel(this, "L_Registers");
    setBold(L_Registers);
    TV_Registers = newView(this, "TV_Registers");
    TV_Registers->setModel(m_filter);
    TV_Registers->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV_Registers->setSortingEnabled(true);
    // Starts sorted by register; clicking a header sorts again through m_filter.
    TV_Registers->sortByColumn(tables::RegisterOverview::RegisterColumn, Qt::AscendingOrder);
    // The rows reach across the table: the last column takes the width the others leave.
    TV_Registers->horizontalHeader()->setStretchLastSection(true);
    L_Registers->setBuddy(TV_Registers);

    L_Byte_Map = newLabel(this, "L_Byte_Map");
    setBold(L_Byte_Map);
    TV_Byte_Map = newView(this, "TV_Byte_Map");
    TV_Byte_Map->setModel(m_bytes);
    TV_Byte_Map->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The data bytes share the width left by the frame's columns, so they line up as a grid.
    for (int b = 0; b < tables::kMaxFrameBytes; ++b)
        TV_Byte_Map->horizontalHeader()->setSectionResizeMode(
            tables::RegisterOverview::FirstByteColumn + b, QHeaderView::Stretch);
    L_Byte_Map->setBuddy(TV_Byte_Map);
    L_Legend = newLabel(this, "L_Legend");
    L_Legend->setWordWrap(true);

    Btn_Report = newButton(this, "Btn_Report");
    Btn_Close = newButton(this, "Btn_Close");

    // Each keystroke filters the register table again; the byte map is never filtered.
    connect(E_Filter, &QLineEdit::textChanged, m_filter, &RegisterFilterModel::setFilterText);
    connect(TV_Registers, &QTableView::doubleClicked, this,
            &TFRegisterOverview::TV_RegistersDblClick);
    connect(TV_Byte_Map, &QTableView::doubleClicked, this,
            &TFRegisterOverview::TV_Byte_MapDblClick);
    connect(Btn_Report, &QPushButton::clicked, this, &TFRegisterOverview::Btn_ReportClick);
    // Close sets no binding, so chosen() stays as empty as FormShow left it.
    connect(Btn_Close, &QPushButton::clicked, this, [this] { closeCancelled(); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    body->setSpacing(4);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(L_Filter);
    filterRow->addWidget(E_Filter, 1);
    body->addLayout(filterRow);
    body->addSpacing(4);
    body->addWidget(L_Registers);
    body->addWidget(TV_Registers, 3);
    body->addSpacing(4);
    body->addWidget(L_Byte_Map);
    body->addWidget(TV_Byte_Map, 2);
    body->addWidget(L_Legend);

    auto* buttons = buttonRow(this, QMargins(8, 4, 8, 8));
    buttons->addWidget(Btn_Report);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Close);
    titledLayout(this, m_title, body, buttons);

    // Tab follows the layout from top to bottom, then the buttons from left to right.
    setTabOrder(E_Filter, TV_Registers);
    setTabOrder(TV_Registers, TV_Byte_Map);
    setTabOrder(TV_Byte_Map, Btn_Report);
    setTabOrder(Btn_Report, Btn_Close);

    resize(kInitialWidth, kInitialHeight);
    // Runs last because it writes to every label and to both models, which must all exist by now.
    Set_Lang();
}

TFRegisterOverview::~TFRegisterOverview() {
    // The dialog hides its views after the overview they show is gone: they must not ask for it.
    TV_Registers->setModel(nullptr);
    TV_Byte_Map->setModel(nullptr);
}

void TFRegisterOverview::Set_Lang() {
    setWindowTitle(str(ov::kTitle));
    m_title->setDescription(str(ov::kDescription));
    L_Filter->setText(str(ov::kFilter));
    L_Registers->setText(str(ov::kRegisters));
    L_Byte_Map->setText(str(ov::kByteMap));
    L_Legend->setText(str(ov::kLegend));
    Btn_Report->setText(str(ov::kReport));
    Btn_Close->setText(str(ov::kClose));
    m_table->retext();
    m_bytes->retext();
}

// m_chosen is cleared so a choice from an earlier showing cannot come back. While m_overview is
// replaced, both models sit inside a reset, so no view reads a half-built overview. The messages
// are collected and shown only after both resets end.
void TFRegisterOverview::FormShow() {
    m_chosen.reset();
    std::vector<std::string> messages;
    m_table->beginReset();
    m_bytes->beginReset();
    m_overview = tables::RegisterOverview::fromProject(m_ctx.state, m_held, &messages);
    m_bytes->endReset();
    m_table->endReset();
    for (const std::string& message : messages)
        m_ctx.prompts.error(message);
    E_Filter->setFocus();
}

// `row` indexes m_overview.rows(), not the view. After sorting or filtering the two differ, so
// only values from kOverviewRowRole may be passed here.
void TFRegisterOverview::choose(std::size_t row) {
    const tables::OverviewRow& r = m_overview.rows()[row];
    m_chosen = Binding{r.map, r.frame, r.binding};
    accept();
}

void TFRegisterOverview::TV_RegistersDblClick(const QModelIndex& index) {
    // data() through the filter proxy reaches the source model, so the role gives the overview row
    // whatever the sort. A cell without that role gives an invalid QVariant, and the double click
    // does nothing.
    const QVariant row = index.data(kOverviewRowRole);
    if (row.isValid())
        choose(std::size_t(row.toInt()));
}

void TFRegisterOverview::TV_Byte_MapDblClick(const QModelIndex& index) {
    // A byte taken by a register opens that register; a free byte or the frame's columns nothing.
    const QVariant row = index.data(kOverviewRowRole);
    if (row.isValid())
        choose(std::size_t(row.toInt()));
}

// Nothing is written when the user stays with the unsaved map or cancels the file dialog.
void TFRegisterOverview::Btn_ReportClick() {
    const StringTable& t = m_ctx.state.strings;
    // The report is read from the documents on disk, so edits held in the opening screen's map
    // would be missing. When the map has changed, the user must answer Yes to go on. Without a
    // held map there is no question.
    if (m_held && m_held->changed() &&
        m_ctx.prompts.confirm(t.text(ov::kUnsavedMap)) != Answer::Yes)
        return;
    // For a project named "Pump" the suggested file is "Pump_report.html" in the project
    // directory; with no project name it is "report.html".
    const std::string name =
        m_ctx.state.projectName().empty() ? "report" : m_ctx.state.projectName() + "_report";
    // ";;" separates filters in a Qt file dialog filter string. An empty optional means the user
    // cancelled.
    const std::optional<std::string> file = m_ctx.prompts.saveFile(
        pathText(m_ctx.state.Project_Dir / (name + ".html")),
        t.text(ov::kHtmlFilter) + ";;" + t.text(ov::kPdfFilter) + ";;" + t.text(ov::kCsvFilter));
    if (!file)
        return;
    // The wait cursor covers reading the project and writing the file. It is restored before
    // either message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const report::ProjectReport project = report::readProject(m_ctx.state.Project_Dir, t);
    const Status written =
        report::writeReport(project, std::filesystem::path(*file), t, pdf::printHtml);
    QApplication::restoreOverrideCursor();
    // A failed write shows its error text; a successful one names the file written.
    if (!written.ok())
        m_ctx.prompts.error(written.error);
    else
        m_ctx.prompts.info(t.format(txt::outcome::kReportWritten, {*file}));
}

} // namespace kw::gui
