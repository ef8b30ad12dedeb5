// Step 3, "Receive COB" for a device with Ethernet port: the received CAN frames
// ("RCobDef.xml") with format, time-out, remote request and default values per frame.
#pragma once

#include "gui/tables/frame_list_screen.h"

namespace kw::gui {

class TFReceiveCANFrames_K : public FrameListScreen {
    Q_OBJECT
public:
    explicit TFReceiveCANFrames_K(AppContext& context, QWidget* parent = nullptr)
        : FrameListScreen(context, tables::FrameListKind::ReceiveK, "TFReceiveCANFrames_K",
                          parent) {}
};

} // namespace kw::gui
