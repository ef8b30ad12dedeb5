// A register binding of the receive or transmit register map, and the maps' copy buffer, which
// lives for the whole run in the application state.
#pragma once

#include <string>

namespace kw::tables {

// A Modbus register bound to data bytes of one CAN frame.
struct TMod_Reg {
    std::string Ind_Mod; // the register index as typed
    int HiPart = 0;      // data byte (1 to 8) that goes into the register's high byte; 0 none
    int LoPart = 0;      // the same for the register's low byte
    int Write = 0;       // transmit map only: 1 when a Modbus write to the register sends the frame

    bool operator==(const TMod_Reg&) const = default;
};

// What Copy took and Paste puts back into the green fields.
struct ModRegCopy {
    std::string ACopy_Ind_Mod;
    int ACopy_HiPort = 0;
    int ACopy_LoPort = 0;
    int ACopy_Write = 0;
};

} // namespace kw::tables
