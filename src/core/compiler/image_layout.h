// Sizes, capacities, addresses and plain tables of the images the configuration compiler builds:
// the bank image of the device without Ethernet port and the linear images of the device with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kw::compiler {

// ---- Bank image (device without Ethernet port) ----------------------------------------------

inline constexpr std::size_t kBankCount = 5;
inline constexpr std::size_t kBankSize = 16384;
using Bank = std::array<std::uint8_t, kBankSize>;

namespace bank {
// Bank 1.
inline constexpr std::size_t kLookupTable = 0;         // 2048 16-bit entries (2.0A)
inline constexpr std::size_t kLookupEnd = 4096;        // also the end of the 2.0B receive list
inline constexpr std::size_t kIdentifierBitmap = 4096; // 256 bytes (2.0A)
inline constexpr std::size_t kBitmapSize = 256;
inline constexpr std::size_t kReceiveMap = 4352; // 4 bytes per row
inline constexpr std::size_t kParameterBlock = 16000;
inline constexpr std::int64_t kMaxStandardIdentifier = 2047;
// Bank 2.
inline constexpr std::size_t kStandardReceiveList = 0;    // 3 bytes per frame (2.0A)
inline constexpr std::size_t kStandardTransmitList = 750; // 3 bytes per frame (2.0A)
inline constexpr std::size_t kExtendedTransmitList = 0;   // 5 bytes per frame (2.0B)
inline constexpr std::size_t kTransmitMap = 1500;         // 4 bytes per row

inline constexpr std::size_t kStandardRecord = 3;
inline constexpr std::size_t kExtendedReceiveRecord = 6;
inline constexpr std::size_t kExtendedTransmitRecord = 5;
inline constexpr std::size_t kMapRecord = 4;

// Capacities: what fits before the next table (or the end of the bank).
inline constexpr std::size_t kStandardFrames = 250; // per list, 750 bytes each
inline constexpr std::size_t kExtendedReceiveFrames = kLookupEnd / kExtendedReceiveRecord; // 682
inline constexpr std::size_t kExtendedTransmitFrames =
    kTransmitMap / kExtendedTransmitRecord;                                                  // 300
inline constexpr std::size_t kReceiveMapRows = (kParameterBlock - kReceiveMap) / kMapRecord; // 2912
inline constexpr std::size_t kTransmitMapRows = (kBankSize - kTransmitMap) / kMapRecord;     // 3721

// Bank parameter block, offsets within bank 1.
inline constexpr std::size_t kBaudRateCan = 16000;
inline constexpr std::size_t kCanType = 16001;
inline constexpr std::size_t kBaudSer = 16002;
inline constexpr std::size_t kParity = 16003;
inline constexpr std::size_t kDeviceAddress = 16004;
inline constexpr std::size_t kSerialTimeOut = 16005; // 16 bits
inline constexpr std::size_t kDataTimeOut = 16007;
inline constexpr std::size_t kModRegTimeOut = 16008; // 16 bits
inline constexpr std::size_t kReceiveFrameCount = 16012;
inline constexpr std::size_t kTransmitFrameCount = 16014;
inline constexpr std::size_t kReceiveMapCount = 16016;
inline constexpr std::size_t kTransmitMapCount = 16018;
inline constexpr std::size_t kDate = 16020;
inline constexpr std::size_t kTime = 16022;
inline constexpr std::size_t kCancelData = 16024;
inline constexpr std::size_t kCanDataInpReg = 16025;
inline constexpr std::size_t kSerialKind = 16099;
} // namespace bank

struct BankImage {
    std::array<Bank, kBankCount> banks{};
};

// ---- Linear images (device with Ethernet port) ----------------------------------------------

inline constexpr std::size_t kFrameTableRows = 320;
inline constexpr std::size_t kDefaultValueFrames = 256;
inline constexpr std::size_t kMapRows = 3584;
inline constexpr std::size_t kFrameRecordSize = 16;
inline constexpr std::size_t kMapRecordSize = 8;
inline constexpr std::size_t kDefaultBytesPerFrame = 8;

inline constexpr std::size_t kFrameTableSize = kFrameTableRows * kFrameRecordSize; // 5120
inline constexpr std::size_t kMapTableSize = kMapRows * kMapRecordSize;            // 28672
inline constexpr std::size_t kDefaultAreaSize = kDefaultValueFrames * kDefaultBytesPerFrame; // 2048
inline constexpr std::size_t kGeneralBlockSize = 336;
inline constexpr std::size_t kGeneralSectionSize = 2048;

inline constexpr std::size_t kK60ImageSize =
    2 * kFrameTableSize + 2 * kMapTableSize + kGeneralSectionSize + 2 * kDefaultAreaSize; // 73728
inline constexpr std::size_t kEsp32ParameterImageSize = kGeneralSectionSize;              // 2048
inline constexpr std::size_t kEsp32DataImageSize =
    2 * kFrameTableSize + 2 * kMapTableSize + 2 * kDefaultAreaSize; // 71680

// Offsets of the sections in the K60 image. The ESP32 data image holds the same sections
// without the general parameter section, so its default values follow the transmit map.
namespace linear {
inline constexpr std::size_t kReceiveFrameTable = 0;
inline constexpr std::size_t kTransmitFrameTable = kReceiveFrameTable + kFrameTableSize;
inline constexpr std::size_t kReceiveMapTable = kTransmitFrameTable + kFrameTableSize;
inline constexpr std::size_t kTransmitMapTable = kReceiveMapTable + kMapTableSize;
inline constexpr std::size_t kK60GeneralSection = kTransmitMapTable + kMapTableSize; // 67584
inline constexpr std::size_t kK60ReceiveDefaults = kK60GeneralSection + kGeneralSectionSize;
inline constexpr std::size_t kEsp32ReceiveDefaults = kTransmitMapTable + kMapTableSize;
} // namespace linear

// Offsets of the fields of the general parameter block, and of the checksum in its section.
namespace general {
inline constexpr std::size_t kCanBitRate = 0;        // 32 bits
inline constexpr std::size_t kSerialBitRate = 12;    // 32 bits
inline constexpr std::size_t kSerialDataBits = 16;   // 16 bits, always 8
inline constexpr std::size_t kSerialParity = 18;     // 16 bits
inline constexpr std::size_t kModbusAddress = 24;    // 32 bits
inline constexpr std::size_t kIpAddress = 40;        // 4 bytes, first part first
inline constexpr std::size_t kSubnetMask = 44;       // 4 bytes
inline constexpr std::size_t kGateway = 48;          // 4 bytes
inline constexpr std::size_t kApplicationPort = 52;  // 16 bits, always 10000
inline constexpr std::size_t kSerialBitRate2 = 60;   // 32 bits
inline constexpr std::size_t kSerialDataBits2 = 64;  // 16 bits
inline constexpr std::size_t kSerialParity2 = 66;    // 16 bits
inline constexpr std::size_t kInterfaceFlags = 97;   // 8 bits
inline constexpr std::size_t kK60StartAddress = 196; // 32 bits, always 0x60000
inline constexpr std::size_t kReceiveFrameCount = 280;
inline constexpr std::size_t kTransmitFrameCount = 284;
inline constexpr std::size_t kReceiveMapCount = 288;
inline constexpr std::size_t kTransmitMapCount = 292;
inline constexpr std::size_t kReceiveFrameTable = 296;
inline constexpr std::size_t kTransmitFrameTable = 300;
inline constexpr std::size_t kReceiveMapTable = 304;
inline constexpr std::size_t kTransmitMapTable = 308;
inline constexpr std::size_t kReceiveDefaults = 328;
inline constexpr std::size_t kTransmitDefaults = 332;
inline constexpr std::size_t kChecksum = kGeneralSectionSize - 4; // sum of the bytes before it
} // namespace general

// Offsets of the fields of a frame record and of a register map record.
namespace record {
inline constexpr std::size_t kIdentifier = 0; // 32 bits
inline constexpr std::size_t kTimeOut = 4;    // 32 bits
inline constexpr std::size_t kPeriod = 8;     // 32 bits
inline constexpr std::size_t kLength = 12;    // 8 bits
inline constexpr std::size_t kFlags = 13;     // 8 bits
inline constexpr std::size_t kMapIndex = 0;   // 16 bits
inline constexpr std::size_t kMapFrame = 2;   // 16 bits
inline constexpr std::size_t kMapHighByte = 4;
inline constexpr std::size_t kMapLowByte = 6;
} // namespace record

// Where each target keeps the six tables; written into the general parameter block.
struct TableAddresses {
    std::uint32_t receiveFrames, transmitFrames, receiveMap, transmitMap, receiveDefaults,
        transmitDefaults;
};
inline constexpr TableAddresses kK60Addresses{0x57800, 0x58C00, 0x5A000, 0x61000, 0x68800, 0x69000};
inline constexpr TableAddresses kEsp32Addresses{0x310000, 0x311400, 0x312800,
                                                0x319800, 0x320800, 0x321000};

// Frame record flags.
inline constexpr std::uint8_t kReceiveFlagRemoteRequests = 1u << 3;
inline constexpr std::uint8_t kTransmitFlagRemote = 1u << 0;
inline constexpr std::uint8_t kTransmitFlagOnChange = 1u << 1;
inline constexpr std::uint8_t kTransmitFlagOnTimer = 1u << 2;
inline constexpr std::uint32_t kExtendedIdentifierBit = 0x80000000u;
inline constexpr std::uint16_t kSendOnWriteBit = 0x8000u;

// One frame of a frame table, 16 bytes in the image.
struct FrameRecord {
    std::uint32_t identifier = 0; // bit 31 set for a 29-bit identifier
    std::uint32_t timeOut = 0;    // reception time-out (receive), 0 (transmit)
    std::uint32_t period = 0;     // remote request period (receive), timer period (transmit)
    std::uint8_t length = 0;      // "Dimensin"
    std::uint8_t flags = 0;
    std::uint16_t reserved = 0;
};

// One register binding, 8 bytes in the image.
struct MapRecord {
    std::uint16_t index = 0;    // Modbus register
    std::uint16_t frame = 0;    // frame position; bit 15 = send on write (transmit)
    std::uint16_t highByte = 0; // data byte number, 0 = none
    std::uint16_t lowByte = 0;
};

using DefaultValues = std::array<std::uint8_t, kDefaultBytesPerFrame>;

// The six tables shared by the K60 image and the ESP32 data image.
struct LinearTables {
    std::array<FrameRecord, kFrameTableRows> receiveFrames{};
    std::array<FrameRecord, kFrameTableRows> transmitFrames{};
    std::array<DefaultValues, kDefaultValueFrames> receiveDefaults{};
    std::array<DefaultValues, kDefaultValueFrames> transmitDefaults{};
    std::array<MapRecord, kMapRows> receiveMap{};
    std::array<MapRecord, kMapRows> transmitMap{};
};

// The general parameter block (336 bytes in the image). Fields not listed are reserved and
// written as 0.
struct GeneralParameters {
    std::uint32_t canBitRate = 0;             // 0
    std::uint32_t serialBitRate = 0;          // 12
    std::uint16_t serialDataBits = 0;         // 16, always 8
    std::uint16_t serialParity = 0;           // 18
    std::uint32_t modbusAddress = 0;          // 24
    std::array<std::uint8_t, 4> ipAddress{};  // 40
    std::array<std::uint8_t, 4> subnetMask{}; // 44
    std::array<std::uint8_t, 4> gateway{};    // 48
    std::uint16_t applicationPort = 0;        // 52, always 10000
    std::uint32_t serialBitRate2 = 0;         // 60
    std::uint16_t serialDataBits2 = 0;        // 64
    std::uint16_t serialParity2 = 0;          // 66
    std::uint8_t interfaceFlags = 0;          // 97, bit 0 = RS232
    std::uint32_t k60StartAddress = 0;        // 196, always 0x60000
    std::uint32_t receiveFrameCount = 0;      // 280
    std::uint32_t transmitFrameCount = 0;     // 284
    std::uint32_t receiveMapCount = 0;        // 288
    std::uint32_t transmitMapCount = 0;       // 292
    TableAddresses addresses{};               // 296..308 and 328, 332
};
inline constexpr std::uint8_t kInterfaceRs232 = 1u << 0;

// A growable image buffer; section writers append at a position and return the next one.
using Image = std::vector<std::uint8_t>;

// The image files of one compilation, in the order they are written.
struct ImageFile {
    std::string name; // file name inside the project's "bin" folder
    std::string data;
};

} // namespace kw::compiler
