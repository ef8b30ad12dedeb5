// Step 4, "Transmit COB" for a device without Ethernet port: the transmitted CAN frames
// ("TCobDef.xml") with Cob-ID, dimension, remote request and mnemonic.
#pragma once

#include "gui/tables/frame_list_screen.h"

namespace kw::gui {

class TFTransmitCANFrames_A : public FrameListScreen {
    Q_OBJECT
public:
    explicit TFTransmitCANFrames_A(AppContext& context, QWidget* parent = nullptr)
        : FrameListScreen(context, tables::FrameListKind::TransmitA, "TFTransmitCANFrames_A",
                          parent) {}
};

} // namespace kw::gui
