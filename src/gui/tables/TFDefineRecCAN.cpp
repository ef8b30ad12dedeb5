// The receive register map screen.
#include "gui/tables/TFDefineRecCAN.h"

namespace kw::gui {

TFDefineRecCAN::TFDefineRecCAN(AppContext& context, QWidget* parent)
    : RegisterMapScreen(context, tables::MapKind::Receive, "TFDefineRecCAN", parent) {}

} // namespace kw::gui
