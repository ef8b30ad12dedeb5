// A panel with its own background colour.
#include "gui/widgets/colour_panel.h"

namespace kw::gui {

ColourPanel::ColourPanel(const QColor& background, QWidget* parent) : QFrame(parent) {
    // Without auto fill, the frame would not paint the Window colour that setBackground puts in
    // the palette.
    setAutoFillBackground(true);
    setBackground(background);
}

void ColourPanel::setBackground(const QColor& colour) {
    // Works on a copy of the current palette, so only the Window role changes and colours set
    // before are kept.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
}

void ColourPanel::setTextColour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

void ColourPanel::setFramed(bool framed) {
    setFrameShape(framed ? QFrame::Box : QFrame::NoFrame);
    // Applies to both states; with NoFrame the width draws nothing.
    setLineWidth(1);
}

} // namespace kw::gui
