// Step 4, "Transmit COB" for a device with Ethernet port: the transmitted CAN frames
// ("TCobDef.xml") with format, triggers, timer and default values per frame.
#pragma once

#include "gui/tables/frame_list_screen.h"

namespace kw::gui {

class TFTransmitCANFrames_K : public FrameListScreen {
    Q_OBJECT
public:
    explicit TFTransmitCANFrames_K(AppContext& context, QWidget* parent = nullptr)
        : FrameListScreen(context, tables::FrameListKind::TransmitK, "TFTransmitCANFrames_K",
                          parent) {}
};

} // namespace kw::gui
