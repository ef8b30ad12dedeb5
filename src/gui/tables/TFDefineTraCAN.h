// Step 4, "Define COB": the transmit register map ("TInfoCob.xml"), which binds Modbus registers
// to data bytes of the transmitted CAN frames and may send a frame on a Modbus write.
#pragma once

#include "gui/tables/register_map_screen.h"

namespace kw::gui {

class TFDefineTraCAN : public RegisterMapScreen {
    Q_OBJECT
public:
    explicit TFDefineTraCAN(AppContext& context, QWidget* parent = nullptr);
};

} // namespace kw::gui
