// Step 3, "Define COB": the receive register map ("RInfoCob.xml"), which binds Modbus registers
// to data bytes of the received CAN frames, with CSV export and import.
#pragma once

#include "gui/tables/register_map_screen.h"

namespace kw::gui {

class TFDefineRecCAN : public RegisterMapScreen {
    Q_OBJECT
public:
    explicit TFDefineRecCAN(AppContext& context, QWidget* parent = nullptr);
};

} // namespace kw::gui
