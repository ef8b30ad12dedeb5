// TFAbout: the about box with the software code, version and the maker's web address.
#pragma once

#include "gui/screen.h"

class QLabel;
class QPushButton;

namespace kw::gui {

class ImageButton;

class TFAbout : public Screen {
    Q_OBJECT
public:
    TFAbout(AppContext& ctx, QWidget* parent);

    // Fills the code, version and document labels.
    void FormShow() override;

private:
    void openHomePage();

    ImageButton* Image1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label12;
    QPushButton* Btn_OK;
};

} // namespace kw::gui
