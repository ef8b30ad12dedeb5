// The two hardware kinds a project configures, as "Select_Device" of "ParGen.xml" names them.
#pragma once

#include <array>
#include <string_view>

namespace kw {

// The values are the positions of the kinds in the device list.
enum class DeviceKind { WithoutEthernet = 0, WithEthernet = 1 };

// The device list's fixed texts, in that order; the document stores the chosen one.
inline constexpr std::array<const char*, 2> kDeviceKindTexts = {"Device Without Ethernet Port",
                                                                "Device With Ethernet Port"};

// The kind a stored "Select_Device" text names: the Ethernet device when the text, trimmed and
// with letter case ignored, is its text; the device without Ethernet port for anything else.
DeviceKind deviceKindOf(std::string_view selectDevice);

} // namespace kw
