// Step 3, "Receive COB" for a device without Ethernet port: the received CAN frames
// ("RCobDef.xml") with Cob-ID, dimension and mnemonic; the identifier format is the port's.
#pragma once

#include "gui/tables/frame_list_screen.h"

namespace kw::gui {

class TFReceiveCANFrames_A : public FrameListScreen {
    Q_OBJECT
public:
    explicit TFReceiveCANFrames_A(AppContext& context, QWidget* parent = nullptr)
        : FrameListScreen(context, tables::FrameListKind::ReceiveA, "TFReceiveCANFrames_A",
                          parent) {}
};

} // namespace kw::gui
