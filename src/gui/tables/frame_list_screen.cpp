// The frame list screens' shared body.
#include "gui/tables/frame_list_screen.h"

#include "core/dbc/dbc_import.h"
#include "core/i18n/text_ids.h"
#include "gui/tables/TFDbcImport.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/text_grid.h"
#include "gui/widgets/title_panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

// The frame list is made for `kind` and owned here. It is built in the initializer list because
// the model below takes a reference to its table.
FrameListScreen::FrameListScreen(AppContext& context, tables::FrameListKind kind, const char* name,
                                 QWidget* parent)
    : Screen(context, parent), m_frames(tables::makeFrameList(kind)) {
    setObjectName(name);

    m_title = makeTitlePanel();
    m_grid = new TextGrid(this);
    // The model reads m_frames->table() in place, so every edit through the grid changes the frame
    // list directly.
    m_model = new TextGridModel(m_frames->table(), this);
    m_grid->setGridModel(m_model);

    // Enter in a cell must not confirm the screen by accident.
    Btn_DelRow = newButton(this, "Btn_DelRow");
    Btn_InsRow = newButton(this, "Btn_InsRow");
    // Copy and Paste exist only for list kinds that support them. Otherwise both pointers stay
    // null, and every later use checks Btn_CopyRow first.
    if (m_frames->hasCopyPaste()) {
        Btn_CopyRow = newButton(this, "Btn_CopyRow");
        Btn_PasteRow = newButton(this, "Btn_PasteRow");
    }
    Btn_ImportDbc = newButton(this, "Btn_ImportDbc");
    Btn_OK = newButton(this, "Btn_OK");
    Btn_Cancel = newButton(this, "Btn_Cancel");

    connect(Btn_DelRow, &QPushButton::clicked, this, &FrameListScreen::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &FrameListScreen::Btn_InsRowClick);
    if (Btn_CopyRow) {
        connect(Btn_CopyRow, &QPushButton::clicked, this, &FrameListScreen::Btn_CopyRowClick);
        connect(Btn_PasteRow, &QPushButton::clicked, this, &FrameListScreen::Btn_PasteRowClick);
    }
    connect(Btn_ImportDbc, &QPushButton::clicked, this, &FrameListScreen::Btn_ImportDbcClick);
    connect(Btn_OK, &QPushButton::clicked, this, &FrameListScreen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });

    auto* buttons = buttonRow(this, QMargins(8, 4, 8, 8));
    buttons->addWidget(Btn_DelRow);
    buttons->addWidget(Btn_InsRow);
    if (Btn_CopyRow) {
        buttons->addSpacing(12);
        buttons->addWidget(Btn_CopyRow);
        buttons->addWidget(Btn_PasteRow);
    }
    buttons->addSpacing(12);
    buttons->addWidget(Btn_ImportDbc);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(8, 8, 8, 4);
    gridBox->addWidget(m_grid);

    titledLayout(this, m_title, gridBox, buttons);

    // The list kind sets the starting size.
    resize(m_frames->clientWidth(), m_frames->clientHeight());
    Set_Lang();
}

FrameListScreen::~FrameListScreen() {
    // The grid and its model read the frame list, which goes before the dialog's children.
    delete m_grid;
    // Deleting a child QObject removes it from its parent's list, so the dialog will not delete
    // the grid or the model a second time.
    delete m_model;
}

// Headers are set in the frame list first, then the model announces them, then the grid applies
// its column widths, in that order.
void FrameListScreen::Set_Lang() {
    const tables::FrameListTexts& t = m_frames->texts();
    setWindowTitle(str(t.title));
    m_title->setDescription(str(t.description));
    Btn_OK->setText(str(t.ok));
    Btn_Cancel->setText(str(t.cancel));
    Btn_DelRow->setText(str(t.deleteRow));
    Btn_InsRow->setText(str(t.insertRow));
    if (Btn_CopyRow) {
        Btn_CopyRow->setText(str(t.copyRow));
        Btn_PasteRow->setText(str(t.pasteRow));
    }
    Btn_ImportDbc->setText(str(txt::dbc_import::kImportDbc));
    m_frames->setHeaders(m_ctx.state.strings);
    m_model->headersChanged();
    m_grid->applyColumnWidths();
}

void FrameListScreen::FormShow() {
    // An edit left open when the screen was last closed belongs to that showing.
    m_grid->discardPending();
    m_frames->loadForEdit(m_ctx.state, m_ctx.prompts);
    refresh();
    m_grid->scrollToTop();
}

bool FrameListScreen::mayDiscardEdits() {
    // Text still open in a cell counts as an edit; kept, it stays in the table if the user stays.
    m_grid->commitPending();
    if (!m_frames->changed())
        return true;
    // Only Yes leaves; any other answer keeps the screen and its edits.
    return m_ctx.prompts.confirm(m_ctx.str(txt::editing::kExitWithoutSaving)) == Answer::Yes;
}

// Used after every row routine that changes the table: the model reports all cells, and the grid
// shows the current cell and takes the focus.
void FrameListScreen::refresh() {
    m_model->cellsChanged();
    m_grid->showTableCurrent();
    m_grid->setFocus();
}

// Each row command first commits the cell being edited, so it works on the text the user typed. No
// refresh follows when deleteRow reports no change.
void FrameListScreen::Btn_DelRowClick() {
    m_grid->commitPending();
    if (m_frames->deleteRow(m_ctx.state.strings, m_ctx.prompts))
        refresh();
}

void FrameListScreen::Btn_InsRowClick() {
    m_grid->commitPending();
    m_frames->insertRow();
    refresh();
}

void FrameListScreen::Btn_CopyRowClick() {
    m_grid->commitPending();
    // Copying leaves the table as it was, so no refresh follows.
    m_frames->copyRow(m_ctx.state.rowClipboard);
}

void FrameListScreen::Btn_PasteRowClick() {
    m_grid->commitPending();
    // Only a completed paste refreshes the grid.
    if (m_frames->pasteRow(m_ctx.state.rowClipboard, m_ctx.state.strings, m_ctx.prompts) ==
        tables::PasteResult::Pasted)
        refresh();
}

// The picker gets no register map here. Nothing is imported when it is cancelled or no message is
// ticked. The imported rows change only the list in memory until OK saves it.
void FrameListScreen::Btn_ImportDbcClick() {
    m_grid->commitPending();
    std::optional<PickedDbc> picked = TFDbcImport::pickFile(m_ctx);
    if (!picked)
        return;
    dbc::MessageChoice choice(std::move(picked->database));
    TFDbcImport picker(m_ctx, choice, picked->file, nullptr, this);
    if (m_ctx.dialogs.run(picker) != QDialog::Accepted || choice.checkedCount() == 0)
        return;
    const dbc::ImportResult result =
        dbc::importMessages(*m_frames, choice.chosen(), m_ctx.state.strings);
    refresh();
    // The message is empty when every chosen message was imported.
    if (const std::string refused = result.refusedMessage(picked->file, m_ctx.state.strings);
        !refused.empty())
        m_ctx.prompts.error(refused);
}

void FrameListScreen::Btn_OKClick() {
    m_grid->commitPending();
    // The row a message names may lie far below: the grid shows its cell, ready to be corrected.
    if (const auto failure = m_frames->check(m_ctx.state.strings)) {
        m_ctx.prompts.error(failure->message);
        m_frames->goToFailure(*failure);
        refresh();
        return;
    }
    // The document path comes from the project state. If saving fails, the screen stays open with
    // its edits.
    if (m_frames->save(m_frames->path(m_ctx.state), m_ctx.state.strings, m_ctx.prompts))
        accept();
}

} // namespace kw::gui
