// Reading the device kind from its stored text.
#include "core/project/device_kind.h"

#include "core/text/convert.h"

namespace kw {

DeviceKind deviceKindOf(std::string_view selectDevice) {
    return sameTextTrimmed(selectDevice, kDeviceKindTexts[1]) ? DeviceKind::WithEthernet
                                                               : DeviceKind::WithoutEthernet;
}

} // namespace kw
