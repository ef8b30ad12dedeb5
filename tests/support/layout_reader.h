// Test-only reader of the compiled image files: decodes the five banks, "bankg.c" and the three
// linear images into plain structures, and encodes those structures back into the exact bytes.
// It is written from the image layouts alone, so the tests can check the compiler independently.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kw::test::layout {

using Bytes = std::vector<std::uint8_t>;

// Image file names inside a project's "bin" folder, in the order they are listed.
const std::vector<std::string>& imageFileNames();

inline constexpr std::size_t kBankSize = 16384;
inline constexpr std::size_t kK60Size = 73728;
inline constexpr std::size_t kEspParamSize = 2048;
inline constexpr std::size_t kEspDataSize = 71680;

// ---------------------------------------------------------------------------------------------
// Bank image of the device without Ethernet port.

// Bank 1 keeps the frame lookup table (2.0A) or the receive list (2.0B) in bytes 0..4095, the
// identifier bitmap in 4096..4351, the receive map from 4352 and the parameter block from 16000.
// Bank 2 keeps the frame lists in 0..1499 and the transmit map from 1500.
inline constexpr std::size_t kBankLookupEntries = 2048;
inline constexpr std::size_t kBankBitmapOffset = 4096;
inline constexpr std::size_t kBankBitmapSize = 256;
inline constexpr std::size_t kBankReceiveMapOffset = 4352;
inline constexpr std::size_t kBankBlockOffset = 16000;
inline constexpr std::size_t kBankTransmitMapOffset = 1500;
inline constexpr std::size_t kBankListsA = 250;           // frames per list, 2.0A layout
inline constexpr std::size_t kBankReceiveFramesB = 682;   // 6-byte records in 4096 bytes
inline constexpr std::size_t kBankTransmitFramesB = 300;  // 5-byte records in 1500 bytes
inline constexpr std::size_t kBankReceiveMapRows = 2912;  // up to byte 16000 of bank 1
inline constexpr std::size_t kBankTransmitMapRows = 3721; // up to the end of bank 2

struct BankFrame {
    std::uint32_t id = 0;      // 16 bits wide in the 2.0A layout
    std::uint8_t length = 0;   // "Dimensin" for receive frames, the length code for transmit ones
    std::uint8_t position = 0; // 2.0B receive records only: frame position, low 8 bits
    bool operator==(const BankFrame&) const = default;
};

struct BankMapRow {
    std::uint16_t index = 0;
    std::uint8_t nrPdo = 0;
    std::uint8_t posComp = 0;
    bool operator==(const BankMapRow&) const = default;
};

// The bank parameter block at byte 16000 of bank 1; every byte not named here is 0.
struct BankParameters {
    std::uint8_t baudRateCan = 0;     // 16000
    std::uint8_t canType = 0;         // 16001
    std::uint8_t baudSer = 0;         // 16002
    std::uint8_t parity = 0;          // 16003
    std::uint8_t idDevSer = 0;        // 16004
    std::uint16_t timeOutSer = 0;     // 16005
    std::uint8_t timeOutData = 0;     // 16007
    std::uint16_t toModReg = 0;       // 16008
    std::uint16_t receiveFrames = 0;  // 16012
    std::uint16_t transmitFrames = 0; // 16014
    std::uint16_t receiveMaps = 0;    // 16016
    std::uint16_t transmitMaps = 0;   // 16018
    std::uint16_t date = 0;           // 16020
    std::uint16_t time = 0;           // 16022
    std::uint8_t cancelData = 0;      // 16024
    std::uint8_t canDataInpReg = 0;   // 16025
    std::uint8_t serial = 0;          // 16099
    bool operator==(const BankParameters&) const = default;
};

// How many records of each list the decoder reads. The parameter block holds them only when the
// project has "ParGen.xml"; otherwise the caller says.
struct BankCounts {
    std::size_t receiveFrames = 0;
    std::size_t transmitFrames = 0;
    std::size_t receiveMaps = 0;
    std::size_t transmitMaps = 0;
};

struct BankImage {
    bool layout29 = false;             // 2.0B layout: byte 16001 is not 0
    std::vector<std::uint16_t> lookup; // 2.0A: 2048 entries, 0xFFFF for no frame; 2.0B: empty
    std::array<std::uint8_t, kBankBitmapSize> bitmap{};
    std::vector<BankFrame> receiveFrames;
    std::vector<BankFrame> transmitFrames;
    std::vector<BankMapRow> receiveMap;
    std::vector<BankMapRow> transmitMap;
    BankParameters params;
};

// A 2.0A lookup table with every entry 0xFFFF.
std::vector<std::uint16_t> emptyLookup();

struct BankDecode {
    BankImage image;
    std::vector<std::string> problems; // wrong sizes, counts beyond the room of a list
};

// Decodes the five banks (bank1..bank5). Counts default to those of the parameter block.
BankDecode decodeBanks(const std::array<Bytes, 5>& banks,
                       const std::optional<BankCounts>& counts = std::nullopt);

// The five banks that hold exactly `image`: every byte not named by it has its fill value.
std::array<Bytes, 5> encodeBanks(const BankImage& image);

// "bankg.c": checks every line and returns the bytes of banks 1 and 2 it spells.
struct BankSourceDecode {
    std::array<Bytes, 2> banks;
    std::size_t lines = 0;
    std::vector<std::string> problems;
};
BankSourceDecode decodeBankSource(const std::string& text);

// Packed date and time of the bank parameter block.
std::uint16_t packDate(int year, int month, int day);
std::uint16_t packTime(int hour, int minute, int second);

// ---------------------------------------------------------------------------------------------
// Linear images of the device with Ethernet port.

inline constexpr std::size_t kFrameRecords = 320;
inline constexpr std::size_t kMapRecords = 3584;
inline constexpr std::size_t kDefaultFrames = 256;
inline constexpr std::size_t kFrameTableSize = kFrameRecords * 16; // 5120
inline constexpr std::size_t kMapSize = kMapRecords * 8;           // 28672
inline constexpr std::size_t kSectionSize = 2048;
inline constexpr std::size_t kDefaultsSize = kDefaultFrames * 8; // 2048
inline constexpr std::size_t kBlockSize = 336;

struct FrameRecord {
    std::uint32_t id = 0;      // bit 31 set for a 29-bit identifier
    std::uint32_t timeout = 0; // receive: reception time-out; transmit: 0
    std::uint32_t period = 0;  // receive: remote request period; transmit: timer period
    std::uint8_t length = 0;
    std::uint8_t flags = 0;
    std::uint16_t reserved = 0;
    bool operator==(const FrameRecord&) const = default;
};

struct MapRecord {
    std::uint16_t index = 0;
    std::uint16_t frame = 0; // bits 0..14 frame position, bit 15 send on write
    std::uint16_t high = 0;  // data byte number, 0 = none
    std::uint16_t low = 0;
    bool operator==(const MapRecord&) const = default;
};

using FrameBytes = std::array<std::uint8_t, 8>;

struct LinearTables {
    std::vector<FrameRecord> receiveFrames;
    std::vector<FrameRecord> transmitFrames;
    std::vector<MapRecord> receiveMap;
    std::vector<MapRecord> transmitMap;
    // Default values of the frame positions whose 8 bytes are not all 0.
    std::map<std::size_t, FrameBytes> receiveDefaults;
    std::map<std::size_t, FrameBytes> transmitDefaults;
};

// The general parameter block; every byte not named here is 0.
struct GeneralParameters {
    std::uint32_t canBitRate = 0;          // 0
    std::uint32_t serialBitRate = 0;       // 12
    std::uint16_t fixed8 = 0;              // 16
    std::uint16_t parity = 0;              // 18
    std::uint32_t deviceAddress = 0;       // 24
    std::array<std::uint8_t, 4> ip{};      // 40
    std::array<std::uint8_t, 4> mask{};    // 44
    std::array<std::uint8_t, 4> gateway{}; // 48
    std::uint16_t port = 0;                // 52
    std::uint32_t serialBitRate2 = 0;      // 60
    std::uint16_t fixed8b = 0;             // 64
    std::uint16_t parity2 = 0;             // 66
    std::uint8_t interfaceFlags = 0;       // 97
    std::uint32_t k60Start = 0;            // 196
    std::uint32_t receiveFrames = 0;       // 280
    std::uint32_t transmitFrames = 0;      // 284
    std::uint32_t receiveMaps = 0;         // 288
    std::uint32_t transmitMaps = 0;        // 292
    std::uint32_t receiveFrameTable = 0;   // 296
    std::uint32_t transmitFrameTable = 0;  // 300
    std::uint32_t receiveMapTable = 0;     // 304
    std::uint32_t transmitMapTable = 0;    // 308
    std::uint32_t receiveDefaults = 0;     // 328
    std::uint32_t transmitDefaults = 0;    // 332
    bool operator==(const GeneralParameters&) const = default;
};

// The section addresses that each pass stores.
struct SectionAddresses {
    std::uint32_t receiveFrameTable, transmitFrameTable, receiveMapTable, transmitMapTable,
        receiveDefaults, transmitDefaults;
};
SectionAddresses k60Addresses();
SectionAddresses esp32Addresses();
void setAddresses(GeneralParameters& params, const SectionAddresses& addresses);
// The parameter section as initialised before any document is read, with `addresses` set.
GeneralParameters initialGeneralParameters(const SectionAddresses& addresses);

struct LinearImages {
    GeneralParameters k60Params;
    GeneralParameters espParams;
    std::uint32_t k60Checksum = 0; // as stored at 2044 of the section
    std::uint32_t espChecksum = 0;
    LinearTables k60Tables;
    LinearTables espTables;
};

struct LinearDecode {
    LinearImages images;
    std::vector<std::string> problems; // sizes, checksums, counts beyond the tables
};

LinearDecode decodeLinearImages(const Bytes& k60, const Bytes& espParams, const Bytes& espData);

// Sum of the 2044 bytes before the checksum of a 2048-byte section.
std::uint32_t sectionSum(const Bytes& section, std::size_t offset = 0);

Bytes encodeGeneralSection(const GeneralParameters& params); // checksum computed
Bytes encodeK60(const LinearTables& tables, const GeneralParameters& params);
Bytes encodeEspData(const LinearTables& tables);

// ---------------------------------------------------------------------------------------------
// Comparison with readable differences: each names the file, the byte offset and the field.

std::vector<std::string> compareBanks(const BankImage& expected, const BankImage& actual);
std::vector<std::string> compareGeneral(const std::string& file, std::size_t base,
                                        const GeneralParameters& expected,
                                        const GeneralParameters& actual);
// `defaultsBase` is the offset of the receive default values in the image.
std::vector<std::string> compareTables(const std::string& file, std::size_t defaultsBase,
                                       const LinearTables& expected, const LinearTables& actual);
// First differing byte of two buffers, or empty when they are equal.
std::string firstDifference(const std::string& file, const Bytes& expected, const Bytes& actual);

// Reads a whole file as bytes; empty optional when it cannot be read.
std::optional<Bytes> readImageFile(const std::filesystem::path& path);

} // namespace kw::test::layout
