// The transmit register map screen.
#include "gui/tables/TFDefineTraCAN.h"

namespace kw::gui {

TFDefineTraCAN::TFDefineTraCAN(AppContext& context, QWidget* parent)
    : RegisterMapScreen(context, tables::MapKind::Transmit, "TFDefineTraCAN", parent) {}

} // namespace kw::gui
