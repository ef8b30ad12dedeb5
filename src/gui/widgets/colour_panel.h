// A plain panel with its own background colour and, if wanted, a frame: the framed boxes and
// coloured bands of the screens.
#pragma once

#include <QFrame>

namespace kw::gui {

class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(const QColor& background, QWidget* parent = nullptr);

    void setBackground(const QColor& colour);
    void setTextColour(const QColor& colour);
    // A one-pixel line around the panel.
    void setFramed(bool framed);
};

} // namespace kw::gui
