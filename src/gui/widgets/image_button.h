// A flat button that shows a picture instead of a caption; its hint is the tool tip and the
// accessible name, so a person (or a test) finds it by what the tool tip says.
#pragma once

#include <QToolButton>

namespace kw::gui {

// Pictures drawn by the kit, so the program needs no image files.
enum class Glyph { Info, Options, Close, Logo };

QIcon drawnIcon(Glyph glyph, int size = 32);

class ImageButton : public QToolButton {
    Q_OBJECT
public:
    explicit ImageButton(const QIcon& icon, QWidget* parent = nullptr);
    ImageButton(Glyph glyph, QWidget* parent = nullptr);

    // Tool tip and accessible name at once.
    void setHint(const QString& hint);
    QString hint() const { return toolTip(); }
};

} // namespace kw::gui
