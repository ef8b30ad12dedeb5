// The label that shows the maker's web address and opens the home page.
#include "gui/shell/maker_links.h"

#include "gui/widgets/screen_layout.h"

#include <QLabel>

namespace kw::gui {

QLabel* newHomePageLink(QWidget* parent, const char* name, Launcher& launcher) {
    // A link is the one label that is rich text; newLabel makes every other plain.
    QLabel* label = newLabel(parent, name);
    label->setTextFormat(Qt::RichText);
    label->setText(QString("<a href=\"home\">%1</a>").arg(QString(kMakerDomain)));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [&launcher] { launcher.openUrl(makerHomePage()); });
    return label;
}

} // namespace kw::gui
