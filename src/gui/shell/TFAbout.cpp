// TFAbout: fixed English texts; it is not re-texted on a language change.
#include "gui/shell/TFAbout.h"

#include "gui/qt_text.h"
#include "gui/shell/maker_links.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/screen_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

TFAbout::TFAbout(AppContext& ctx, QWidget* parent) : Screen(ctx, parent) {
    setObjectName("TFAbout");
    setClientSize(406, 148);
    setWindowTitle("About...");

    // The logo works as a button: its hint shows the maker's domain, and the click connected below
    // opens the home page through the launcher.
    Image1 = new ImageButton(Glyph::Logo, this);
    Image1->setObjectName("Image1");
    Image1->setIconSize(QSize(56, 56));
    Image1->setHint(qs(std::string(kMakerDomain)));

    Label2 = newLabel(this, "Label2");
    setBold(Label2);
    Label9 = newLabel(this, "Label9");
    Label10 = newLabel(this, "Label10");
    Label12 = newLabel(this, "Label12");
    Label4 = newHomePageLink(this, "Label4", m_ctx.launcher);

    // Captions go in column 0 and values in column 1. The stretch on column 1 keeps the captions
    // at their natural width and gives any spare width to the values.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    grid->addWidget(newLabel(this, "Label1", "Software Wendrix "), 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0, 1, 2); // the subtitle is wider than the value column
    grid->addWidget(newLabel(this, "Label8", "Software Code : "), 2, 0);
    grid->addWidget(Label9, 2, 1);
    grid->addWidget(newLabel(this, "Label7", "Version :"), 3, 0);
    grid->addWidget(Label10, 3, 1);
    grid->addWidget(newLabel(this, "Label11", "Document Code :"), 4, 0);
    grid->addWidget(Label12, 4, 1);
    grid->setColumnStretch(1, 1);

    Btn_OK = new QPushButton("OK", this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setDefault(true);

    // The home-page link sits at the bottom left and OK at the bottom right, with a stretch
    // between them.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label4);
    bottom->addStretch(1);
    bottom->addWidget(Btn_OK);

    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch(1);
    right->addLayout(bottom);

    // The logo keeps its own width and stays at the top. The right-hand column takes all the
    // remaining width.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    connect(Image1, &QToolButton::clicked, this, &TFAbout::openHomePage);
    // OK accepts. Escape and the close control go through Screen::reject, and the base
    // mayDiscardEdits lets them close without asking.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
}

// The texts are fixed English and are set on each showing rather than through Set_Lang.
void TFAbout::FormShow() {
    Label2->setText(kSwDesc);
    Label9->setText("KW52917");
    Label10->setText(kSwVersion);
    Label12->setText("DM52917");
    // No field to fill: the focus rests on the box's only button.
    Btn_OK->setFocus();
}

void TFAbout::openHomePage() {
    m_ctx.launcher.openUrl(makerHomePage());
}

} // namespace kw::gui
