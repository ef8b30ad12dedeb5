// What the four frame list screens share: the title panel, the grid of 250 frames, the row
// commands and OK / Cancel over one core frame list.
#pragma once

#include "core/tables/frame_list.h"
#include "gui/screen.h"

#include <memory>

class QPushButton;

namespace kw::gui {

class TextGrid;
class TextGridModel;
class TitlePanel;

class FrameListScreen : public Screen {
    Q_OBJECT
public:
    ~FrameListScreen() override;

    // Captions and headers from the string table; runs again after a language change.
    void Set_Lang() override;
    // Loads the list from the project's documents; runs each time the screen shows.
    void FormShow() override;

    // Delete Row (after the confirmation), Insert Row, Copy Row, Paste Row on the current row.
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // Import DBC...: the picked messages of a CAN database appended to the table, which OK or
    // Cancel then keeps or drops like any edit.
    void Btn_ImportDbcClick();
    // Checks the rows, writes the document and closes with OK; otherwise the screen stays.
    void Btn_OKClick();

    tables::FrameList& frames() { return *m_frames; }
    TextGrid* ASG() const { return m_grid; }

protected:
    FrameListScreen(AppContext& context, tables::FrameListKind kind, const char* name,
                    QWidget* parent);

    // Escape or the close control with the list changed: asks whether to leave without saving.
    bool mayDiscardEdits() override;

private:
    // After a row routine: the grid shows the table again.
    void refresh();

    std::unique_ptr<tables::FrameList> m_frames;
    TitlePanel* m_title;
    TextGrid* m_grid;
    TextGridModel* m_model;
    QPushButton* Btn_DelRow;
    QPushButton* Btn_InsRow;
    QPushButton* Btn_CopyRow = nullptr;
    QPushButton* Btn_PasteRow = nullptr;
    QPushButton* Btn_ImportDbc;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
