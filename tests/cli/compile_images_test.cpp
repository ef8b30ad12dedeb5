// "kw52917 compile" end to end: projects as the screens write them are compiled by the command
// and every image file is decoded by the independent layout reader and compared field by field.
#include "cli_support.h"
#include "support/layout_reader.h"
#include "support/project_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

namespace kw::test::layout {
namespace {

namespace fs = std::filesystem;

// The one --time value used by the project cases, so the expected parameter blocks carry kDate and
// kClock.
constexpr const char* kTime = "2024-03-01T14:05:09";
// kDate and kClock are the 16-bit values the bank block stores for kTime. bank1.bin holds them
// little-endian at 16020 and 16022.
constexpr std::uint16_t kDate = 2456;  // 1 March 2024
constexpr std::uint16_t kClock = 8366; // 14:05:09

// Every file of a folder with its bytes, for "nothing was written" checks.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Keys are paths relative to dir with forward slashes, such as "bin/bank1.bin". A missing
    // folder gives an empty map.
    std::map<std::string, std::string> files;
    if (!fs::exists(dir))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).generic_string()] = readBytes(entry.path());
    return files;
}

// ---------------------------------------------------------------------------------------------
// Documents written exactly as the screens write them: the root, the rows or elements in order,
// the version comment after the root.

std::string hexText(std::uint32_t v) {
    // Upper-case hex with a 0x prefix, as in "0x181" for 385; the longest result, "0xFFFFFFFF",
    // fits the 16-byte buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

const std::string kWithout = "Device Without Ethernet Port";
const std::string kWith = "Device With Ethernet Port";

// Receive rows of the screen without Ethernet port: ids 8 x i, dimension 8.
std::vector<Attributes> receiveRowsA(std::size_t count, const std::string& type) {
    // Row i carries identifier 8 × i written in hex, so row 3 carries "0x18". From row 256 on, the
    // identifiers pass 2047.
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"CobID", hexText(static_cast<std::uint32_t>(8 * i))},
                        {"Dimensin", "8"},
                        {"CobType", type},
                        {"Mnemonic", ""}});
    return rows;
}

// Transmit rows carry the decimal identifier i and dimension 8, with RTR, change sending and timer
// sending all off.
std::vector<Attributes> transmitRowsA(std::size_t count, const std::string& type) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"CobID", std::to_string(i)},
                        {"CobType", type},
                        {"Dimensin", "8"},
                        {"RTR", "N"},
                        {"OnChange", "N"},
                        {"OnTimer", "N"},
                        {"Timer", "0"},
                        {"Mnemonic", ""}});
    return rows;
}

// Map rows spread in order over `frames` frames, register indices from `first`.
std::vector<Attributes> mapRows(std::size_t count, std::size_t frames, bool transmit,
                                std::size_t first = 0) {
    // NrPdo spreads the rows evenly from frame 1 to frame `frames`: with 10 rows over 4 frames,
    // row 3 gets 3 × 4 / 10 + 1 = 2. PosComp sets its high digit to r % 9 and its low digit to (r
    // / 9) % 9, so row 10 gets 1 × 16 + 1 = 17. Transmit rows alternate Send_on_Write between 0
    // and 1.
    std::vector<Attributes> rows;
    for (std::size_t r = 0; r < count; ++r) {
        Attributes row = {{"Index", std::to_string(first + r)},
                          {"NrPdo", std::to_string(r * frames / count + 1)},
                          {"PosComp", std::to_string((r % 9) * 16 + (r / 9) % 9)}};
        if (transmit)
            row.push_back({"Send_on_Write", std::to_string(r % 2)});
        rows.push_back(row);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Expected images.

struct Expected {
    // What the decoder must read from the five bank files. Lookup and bitmap are filled by
    // addLookup.
    BankImage bank;
    std::optional<BankCounts> bankCounts; // when the block holds no counts (no "ParGen.xml")
    GeneralParameters general;            // with the K60 addresses; the ESP32 ones are derived
    LinearTables tables;
};

// The bank parameter block of a new project's "ParGen.xml".
BankParameters newProjectBlock() {
    // The values a new project's ParGen.xml yields. timeOutData keeps only the low byte of 1000,
    // which is 232.
    BankParameters p;
    p.baudRateCan = 9;
    p.canType = 0;
    p.baudSer = 7;
    p.parity = 0;
    p.idDevSer = 1;
    p.timeOutSer = 1000;
    p.timeOutData = 1000 & 0xFF;
    p.toModReg = 100;
    p.serial = 0;
    p.date = kDate;
    p.time = kClock;
    return p;
}

// The general parameter block of a new project's "ParGen.xml".
GeneralParameters newProjectGeneral() {
    // The same new project as the general block holds it: CAN and serial bit rates as 1000000 and
    // 115200, and IP 192.168.0.5.
    GeneralParameters p = initialGeneralParameters(k60Addresses());
    p.canBitRate = 1000000;
    p.serialBitRate = p.serialBitRate2 = 115200;
    p.deviceAddress = 1;
    p.ip = {192, 168, 0, 5};
    p.interfaceFlags = 1; // "Serial" 0 is RS232
    return p;
}

// Frame and map counts as the general block stores them, as 32-bit values.
void setCounts(GeneralParameters& p, std::uint32_t rxFrames, std::uint32_t txFrames,
               std::uint32_t rxMaps, std::uint32_t txMaps) {
    p.receiveFrames = rxFrames;
    p.transmitFrames = txFrames;
    p.receiveMaps = rxMaps;
    p.transmitMaps = txMaps;
}

// The same counts in the bank block, as 16-bit values.
void setCounts(BankParameters& p, std::uint16_t rxFrames, std::uint16_t txFrames,
               std::uint16_t rxMaps, std::uint16_t txMaps) {
    p.receiveFrames = rxFrames;
    p.transmitFrames = txFrames;
    p.receiveMaps = rxMaps;
    p.transmitMaps = txMaps;
}

// 2.0A lookup entries and identifier bits for receive identifiers at their positions.
void addLookup(BankImage& bank, const std::vector<std::uint32_t>& ids) {
    // Fills the table with emptyLookup() on first use, so repeated calls add to one table.
    if (bank.lookup.empty())
        bank.lookup = emptyLookup();
    for (std::size_t n = 0; n < ids.size(); ++n) {
        // The lookup has one slot per 11-bit identifier, 0 to 2047. Larger values, such as 3000,
        // 0x800 or 0xFFFFFFFF, get neither a slot nor a bit.
        if (ids[n] > 2047)
            continue;
        // The slot holds the position in the list. For 0x181 (385) the bit is bit 1 of byte 48. A
        // repeated identifier keeps the later position.
        bank.lookup[ids[n]] = static_cast<std::uint16_t>(n);
        bank.bitmap[ids[n] / 8] |= static_cast<std::uint8_t>(1 << (ids[n] % 8));
    }
}

// Indents each problem and puts it on its own line, for the failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += "  " + l + "\n";
    return s;
}

// Decodes the nine files of `bin` and compares them with `e`, field by field and byte by byte.
void verifyImages(const fs::path& bin, const Expected& e) {
    // The bin folder must hold exactly the names imageFileNames() gives. Both lists are sorted, so
    // directory order doesn't matter.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(bin))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> wanted = imageFileNames();
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(names, wanted) << "the bin folder holds the nine images and nothing else";

    // Each bank file must exist and be kBankSize bytes long; ASSERT ends the check at the first
    // bad one.
    std::array<Bytes, 5> banks;
    for (std::size_t i = 0; i < 5; ++i) {
        const auto bytes = readImageFile(bin / ("bank" + std::to_string(i + 1) + ".bin"));
        ASSERT_TRUE(bytes) << "bank" << i + 1;
        banks[i] = *bytes;
        ASSERT_EQ(banks[i].size(), kBankSize) << "bank" << i + 1;
    }
    // Banks 3 to 5 carry no data: all their bytes must be zero.
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(std::count(banks[i].begin(), banks[i].end(), 0), std::ptrdiff_t(kBankSize))
            << "bank" << i + 1 << " is all zero";

    // e.bankCounts is set only when ParGen.xml is absent, supplying the counts that the block then
    // lacks.
    const BankDecode bank = decodeBanks(banks, e.bankCounts);
    EXPECT_TRUE(bank.problems.empty()) << joined(bank.problems);
    const auto bankDiff = compareBanks(e.bank, bank.image);
    EXPECT_TRUE(bankDiff.empty()) << joined(bankDiff);
    // Encoding the decoded image again and comparing with banks 1 and 2 catches any byte the
    // decoder skipped, since such bytes must hold their fill value.
    const auto reencoded = encodeBanks(bank.image);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string file = "bank" + std::to_string(i + 1) + ".bin";
        EXPECT_EQ(firstDifference(file, reencoded[i], banks[i]), "")
            << "a byte outside the decoded fields differs from its fill value";
    }

    // bankg.c repeats banks 1 and 2 as text in 2052 lines. Both must match the binary files byte
    // for byte.
    const BankSourceDecode source = decodeBankSource(readBytes(bin / "bankg.c"));
    EXPECT_TRUE(source.problems.empty()) << joined(source.problems);
    EXPECT_EQ(source.lines, 2052u);
    EXPECT_EQ(firstDifference("bankg.c bank 1", banks[0], source.banks[0]), "");
    EXPECT_EQ(firstDifference("bankg.c bank 2", banks[1], source.banks[1]), "");

    const auto k60 = readImageFile(bin / "bank_K60.bin");
    const auto espP = readImageFile(bin / "bank_ESP32_1.bin");
    const auto espD = readImageFile(bin / "bank_ESP32_2.bin");
    ASSERT_TRUE(k60 && espP && espD);
    EXPECT_EQ(k60->size(), kK60Size);
    EXPECT_EQ(espP->size(), kEspParamSize);
    EXPECT_EQ(espD->size(), kEspDataSize);
    const LinearDecode linear = decodeLinearImages(*k60, *espP, *espD);
    EXPECT_TRUE(linear.problems.empty()) << joined(linear.problems);

    // The ESP32 general block is the K60 one with the ESP32 addresses, so one expectation serves
    // both.
    GeneralParameters espGeneral = e.general;
    setAddresses(espGeneral, esp32Addresses());
    // The K60 image holds the general section at 67584 and the tables at 69632. The ESP32
    // parameter image holds the general section at 0, and the ESP32 data image holds the tables at
    // 67584.
    for (const auto& diff :
         {compareGeneral("bank_K60.bin", 67584, e.general, linear.images.k60Params),
          compareGeneral("bank_ESP32_1.bin", 0, espGeneral, linear.images.espParams),
          compareTables("bank_K60.bin", 69632, e.tables, linear.images.k60Tables),
          compareTables("bank_ESP32_2.bin", 67584, e.tables, linear.images.espTables)})
        EXPECT_TRUE(diff.empty()) << joined(diff);

    // Encoding the decoded parts again must give back every byte of each file, so no byte outside
    // the decoded fields may differ.
    EXPECT_EQ(firstDifference("bank_K60.bin",
                              encodeK60(linear.images.k60Tables, linear.images.k60Params), *k60),
              "");
    EXPECT_EQ(
        firstDifference("bank_ESP32_1.bin", encodeGeneralSection(linear.images.espParams), *espP),
        "");
    EXPECT_EQ(firstDifference("bank_ESP32_2.bin", encodeEspData(linear.images.espTables), *espD),
              "");
}

// ---------------------------------------------------------------------------------------------
// The projects.

// The traced example: Plant1, device without Ethernet port, CAN 2.0A, receive frame 0x181 of 8
// bytes, register 100 taking byte 2 in its high and byte 1 in its low byte.
Expected plant1() {
    // One frame and one map row, in bank form and in linear form. The bank map row {100, 1, 33}
    // counts the frame from 1 and has PosComp 0x21. The linear record {100, 0, 2, 1} counts the
    // frame from 0, puts the high byte at 0 × 8 + 2 and the low byte at 0 × 8 + 1.
    Expected e;
    addLookup(e.bank, {0x181});
    e.bank.receiveFrames = {{0x181, 8, 0}};
    e.bank.receiveMap = {{100, 1, 33}};
    e.bank.params = newProjectBlock();
    setCounts(e.bank.params, 1, 0, 1, 0);

    e.general = newProjectGeneral();
    setCounts(e.general, 1, 0, 1, 0);
    e.tables.receiveFrames = {{0x181, 0, 0, 8, 0, 0}};
    e.tables.receiveMap = {{100, 0, 2, 1}};
    return e;
}

// 2.0A lists with the identifiers 0x181, 0x7FF, $100 and 2; a lower-case RTR and a dimension
// of 18 on the transmit side; map rows whose frame number points at no frame.
Expected handEdited2A() {
    Expected e;
    addLookup(e.bank, {0x181, 0x7FF, 0x100, 2});
    // The bank transmit byte adds 16 to the dimension when RTR is set: 0x300 has 24, that is 8 +
    // 16, and flag 1 in the linear table. For 0x301 the bank byte is 2, while the linear dimension
    // keeps 18.
    e.bank.receiveFrames = {{0x181, 8, 0}, {0x7FF, 4, 0}, {0x100, 2, 0}, {2, 1, 0}};
    e.bank.transmitFrames = {{0x300, 24, 0}, {0x301, 2, 0}, {0x302, 3, 0}};
    // Rows 103 (frame 0) and 104 (frame 5) point at none of the four frames. They stay in the bank
    // map but are left out of the linear map, which counts 4 rows against the bank's 6. Row 102,
    // with PosComp 0x20 in frame 2, becomes {102, 1, 10, 0}: the high byte is at 1 × 8 + 2 = 10,
    // and low digit 0 gives 0.
    e.bank.receiveMap = {{100, 1, 33}, {101, 3, 33}, {102, 2, 32},
                         {103, 0, 17}, {104, 5, 1},  {105, 4, 8}};
    // Row 200, with PosComp 0x12 in frame 1, becomes {200, 0x8000, 1, 2}. Its linear frame field
    // carries the send-on-write bit 0x8000, as in Capacity.
    e.bank.transmitMap = {{200, 1, 18}, {201, 3, 33}};
    BankParameters& p = e.bank.params;
    p = newProjectBlock();
    p.baudRateCan = 1; // "BaudRateCAN" 0
    p.baudSer = 3;
    p.parity = 3; // "Par_Ser" 1
    p.idDevSer = 247;
    p.timeOutData = 300 & 0xFF;
    p.toModReg = 500 & 0xFF;
    p.cancelData = 1;
    p.canDataInpReg = 1;
    p.serial = 1;
    setCounts(p, 4, 3, 6, 2);

    e.general = newProjectGeneral();
    e.general.canBitRate = 10000; // "BaudRateCAN" 0, "10K" on the screen
    e.general.serialBitRate = e.general.serialBitRate2 = 9600;
    e.general.parity = e.general.parity2 = 1;
    e.general.deviceAddress = 247;
    e.general.interfaceFlags = 0; // RS485
    setCounts(e.general, 4, 3, 4, 2);
    e.tables.receiveFrames = {
        {0x181, 0, 0, 8, 0, 0}, {0x7FF, 0, 0, 4, 0, 0}, {0x100, 0, 0, 2, 0, 0}, {2, 0, 0, 1, 0, 0}};
    e.tables.transmitFrames = {
        {0x300, 0, 0, 8, 1, 0}, {0x301, 0, 0, 18, 0, 0}, {0x302, 0, 0, 3, 0, 0}};
    e.tables.receiveMap = {{100, 0, 2, 1}, {101, 2, 18, 17}, {102, 1, 10, 0}, {105, 3, 0, 32}};
    e.tables.transmitMap = {{200, 0x8000, 1, 2}, {201, 2, 18, 17}};
    return e;
}

// Device with Ethernet port, CAN 2.0B, written by its screens.
Expected ethernet2B() {
    Expected e;
    // There is no addLookup call: the 2.0B expectation holds no lookup. Each receive frame's third
    // field is its position in the list, 0 to 3.
    e.bank.layout29 = true;
    e.bank.receiveFrames = {{0x18FF0001, 8, 0}, {0x181, 4, 1}, {0x1FFFFFFF, 8, 2}, {0x7FF, 2, 3}};
    // 2 + 16 marks 0x201 as RTR, which shows again as flag 1 in the linear table.
    e.bank.transmitFrames = {{0x0CF00400, 8, 0}, {0x201, 2 + 16, 0}, {0x1ABCDEF0, 3, 0}};
    e.bank.receiveMap = {{1000, 1, 18}, {1001, 1, 52}, {1002, 3, 33}, {65535, 4, 2}};
    e.bank.transmitMap = {{2000, 1, 120}, {2001, 2, 16}, {0, 3, 3}};
    BankParameters& p = e.bank.params;
    p = newProjectBlock();
    p.baudRateCan = 6;
    p.canType = 1;
    p.baudSer = 6;
    p.parity = 2;
    p.idDevSer = 17;
    p.serial = 1;
    setCounts(p, 4, 3, 4, 3);

    GeneralParameters& g = e.general;
    g = newProjectGeneral();
    g.canBitRate = 250000;
    g.serialBitRate = g.serialBitRate2 = 57600;
    g.parity = g.parity2 = 2;
    g.deviceAddress = 17;
    g.ip = {300 & 0xFF, 168, 1, 20}; // "Ethernet_IP1" 300 keeps its low 8 bits: 44
    g.mask = {255, 255, 0, 0};
    g.gateway = {10, 0, 0, 254};
    g.interfaceFlags = 0;
    setCounts(g, 4, 3, 4, 3);
    // In the linear tables some identifiers carry the top bit, so 0x18FF0001 becomes 0x98FF0001,
    // while the bank lists keep the bare value. 0x181 and 0x7FF carry no top bit.
    e.tables.receiveFrames = {{0x98FF0001, 250, 0, 8, 0, 0},
                              {0x181, 0, 500, 4, 8, 0},
                              {0x9FFFFFFF, 100000000, 0, 8, 0, 0},
                              {0x7FF, 10, 0, 2, 0, 0}};
    // Default values are set only for frames 0, 2 and 3; frame 1 has none.
    e.tables.receiveDefaults[0] = {1, 2, 3, 4, 5, 6, 7, 8};
    e.tables.receiveDefaults[2] = {10, 20, 30, 40, 50, 60, 70, 80};
    e.tables.receiveDefaults[3] = {255, 0, 0, 0, 0, 0, 0, 0};
    e.tables.transmitFrames = {
        {0x8CF00400, 0, 100, 8, 6, 0}, {0x201, 0, 0, 2, 1, 0}, {0x9ABCDEF0, 0, 0, 3, 4, 0}};
    e.tables.transmitDefaults[0] = {0, 0, 0, 0, 0, 0, 0, 255};
    e.tables.transmitDefaults[2] = {7, 8, 9, 0, 0, 0, 0, 0};
    // Row 65535, with PosComp 2 in frame 4, becomes frame 3 with no high byte and its low byte at
    // 3 × 8 + 2 = 26.
    e.tables.receiveMap = {{1000, 0, 1, 2}, {1001, 0, 3, 4}, {1002, 2, 18, 17}, {65535, 3, 0, 26}};
    // The third row, register 0 with PosComp 3 in frame 3, becomes 0x8002: frame 2 plus the send
    // bit. It has no high byte, and its low byte is at 2 × 8 + 3 = 19.
    e.tables.transmitMap = {{2000, 0x8000, 7, 8}, {2001, 1, 9, 0}, {0, 0x8002, 0, 19}};
    return e;
}

// Device with Ethernet port, documents edited by hand.
Expected handEditedEthernet() {
    Expected e;
    addLookup(e.bank, {0x123, 0x124, 3000}); // 3000 is beyond the 2.0A lookup table
    e.bank.receiveFrames = {{0x123, 8, 0}, {0x124, 3, 0}, {3000, 1, 0}};
    e.bank.transmitMap = {{7, 1, 18}, {8, 2, 1}}; // read even without transmit frames
    BankParameters& p = e.bank.params;
    p.baudRateCan = 10;
    p.canType = 0;
    p.baudSer = 3;
    p.parity = 3;
    p.idDevSer = 0x10;
    p.timeOutSer = 1000;
    p.timeOutData = 0; // "TimeOut_Data" absent
    p.toModReg = 1;    // "TO_ModReg" absent
    p.serial = 0;      // " 0" converts: leading blanks are allowed
    p.cancelData = 1;
    p.date = kDate;
    p.time = kClock;
    // The bank block counts the two transmit map rows even though there are no transmit frames,
    // while the general block counts none.
    setCounts(p, 3, 0, 0, 2);

    GeneralParameters& g = e.general;
    // Here the general block starts from initialGeneralParameters alone, without the new-project
    // values.
    g = initialGeneralParameters(k60Addresses());
    g.canBitRate = 20000; // index 9
    g.parity = g.parity2 = 1;
    g.deviceAddress = 0x10;
    g.ip = {192, 255, 16, 1};     // IP1 absent, IP2 -1, IP3 0x10
    g.mask = {254, 255, 128, 0};  // SM2 not a number, SM4 absent
    g.gateway = {192, 168, 2, 1}; // gateway enabled, GAT1 absent
    g.interfaceFlags = 0;         // " 0" is not exactly "0"
    setCounts(g, 3, 0, 0, 0);
    e.tables.receiveFrames = {
        {0x123, 77, 0xFFFFFFFF, 8, 8, 0}, {0x80000124, 5, 0, 3, 0, 0}, {3000, 77, 0, 1, 0, 0}};
    e.tables.receiveDefaults[0] = {10, 20, 30, 40, 50, 60, 70, 80}; // the ninth value is dropped
    e.tables.receiveDefaults[1] = {1, 2, 0, 0, 0, 0, 0, 0};         // 300 takes no place
    return e;
}

// Device with Ethernet port whose documents hold values beyond every field: identifiers that are
// negative, wider than 32 bits or above 2047 in the 2.0A layout, an index above 65535 and frame
// numbers outside the list. Each field keeps its low bits and nothing lands outside its table.
// The last frame's time-out of 0 stays 0 although its "TimeOut" says "Y".
Expected outOfRange() {
    Expected e;
    // addLookup skips both 0xFFFFFFFF entries and 0x800, so only 0x7FF gets a slot, at position 3.
    addLookup(e.bank, {0xFFFFFFFF, 0xFFFFFFFF, 0x800, 0x7FF});
    // The bank lists keep the low 16 bits of each identifier, so 0xFFFFFFFF becomes 0xFFFF.
    e.bank.receiveFrames = {{0xFFFF, 8, 0}, {0xFFFF, 8, 0}, {0x800, 1, 0}, {0x7FF, 2, 0}};
    // Row 0 keeps the low 16 bits of 70000, which is 4464. Row 1 keeps the low byte of frame 300,
    // which is 44.
    e.bank.receiveMap = {{70000 & 0xFFFF, 4, 18}, {1, 300 & 0xFF, 17}, {2, 0xFF, 255}, {3, 1, 255}};
    e.bank.params = newProjectBlock();
    setCounts(e.bank.params, 4, 0, 4, 0);

    e.general = newProjectGeneral();
    // Only two map rows reach the linear table, because rows 1 and 2 point past the four frames.
    setCounts(e.general, 4, 0, 2, 0);
    e.tables.receiveFrames = {{0xFFFFFFFF, 0, 0, 8, 0, 0},
                              {0xFFFFFFFF, 0, 0, 8, 0, 0},
                              {0x800, 0, 0, 1, 0, 0},
                              {0x7FF, 0, 0, 2, 0, 0}};
    // Row 0, frame 4 with PosComp 0x12, becomes frame 3 with bytes at 3 × 8 + 1 = 25 and 3 × 8 + 2
    // = 26. Row 3, frame 1 with PosComp 255, becomes frame 0 with digits 15 and 15, giving 0 × 8 +
    // 15 for both.
    e.tables.receiveMap = {{70000 & 0xFFFF, 3, 25, 26}, {3, 0, 15, 15}};
    return e;
}

// Frame lists and a receive map, but no "ParGen.xml".
Expected noParGen() {
    Expected e;
    addLookup(e.bank, {0x181, 0x7FF});
    e.bank.receiveFrames = {{0x181, 8, 0}, {0x7FF, 4, 0}};
    // 8 + 16: the only transmit frame is RTR, which shows as flag 1 in the linear table.
    e.bank.transmitFrames = {{0x10, 8 + 16, 0}};
    // PosComp 65 = 0x41 in frame 2 becomes {5, 1, 12, 9}: 1 × 8 + 4 and 1 × 8 + 1.
    e.bank.receiveMap = {{5, 2, 65}};
    e.bank.params.date = kDate;
    e.bank.params.time = kClock;
    // With no ParGen.xml the block holds no counts, so the decoder is given them. They match the
    // setCounts call on the general block below.
    e.bankCounts = BankCounts{2, 1, 1, 0};

    e.general = initialGeneralParameters(k60Addresses());
    setCounts(e.general, 2, 1, 1, 0);
    e.tables.receiveFrames = {{0x181, 0, 0, 8, 0, 0}, {0x7FF, 0, 0, 4, 0, 0}};
    e.tables.transmitFrames = {{0x10, 0, 0, 8, 1, 0}};
    e.tables.receiveMap = {{5, 1, 12, 9}};
    return e;
}

// No document at all.
Expected emptyProject() {
    Expected e;
    // The lookup is filled here because addLookup never runs without receive frames. Everything
    // else stays at its default, apart from the date and time.
    e.bank.lookup = emptyLookup();
    e.bank.params.date = kDate;
    e.bank.params.time = kClock;
    e.general = initialGeneralParameters(k60Addresses());
    return e;
}

// A device with Ethernet port at the limits that both images can hold: 250 frames per list
// with default values, 2912 receive and 3584 transmit map rows.
struct Capacity {
    // kRxMaps is the bank limit for receive map rows, and kTxMaps is the linear limit for map
    // records.
    static constexpr std::size_t kFrames = 250;
    static constexpr std::size_t kRxMaps = kBankReceiveMapRows;
    static constexpr std::size_t kTxMaps = kMapRecords;

    // Receive identifiers step by 8 from 0 to 1992, so all of them fit the 2.0A lookup. Transmit
    // identifiers count down from 2047, and transmit dimensions cycle from 1 to 8.
    static std::uint32_t rxId(std::size_t i) { return static_cast<std::uint32_t>(8 * i); }
    static std::uint32_t txId(std::size_t i) { return static_cast<std::uint32_t>(2047 - i); }
    static std::size_t txDim(std::size_t i) { return 1 + i % 8; }

    static void write(const fs::path& dir) {
        writeBytes(dir / "ParGen.xml", parGenText({{"Select_Device", kWith}}));
        std::vector<Attributes> rx;
        std::vector<Attributes> tx;
        for (std::size_t i = 0; i < kFrames; ++i) {
            std::string defaults;
            for (std::size_t j = 0; j < 8; ++j)
                defaults += (j ? "," : "") + std::to_string((i + j) % 256);
            rx.push_back({{"CobID", hexText(rxId(i))},
                          {"CobType", "2.0A (11 bits)"},
                          {"Dimensin", "8"},
                          {"TimeOut_Time", std::to_string(i)},
                          {"TimeOut", i > 0 ? "Y" : "N"},
                          {"RTR", i % 2 ? "Y" : "N"},
                          {"TimeRTR", i % 2 ? std::to_string(1000 + i) : ""},
                          {"DefaultValues", defaults},
                          {"Mnemonic", "rx " + std::to_string(i)}});
            // Each transmit frame gets txDim(i) defaults (3 × i + j) % 256, so frame 0 gets only
            // "0".
            std::string txDefaults;
            for (std::size_t j = 0; j < txDim(i); ++j)
                txDefaults += (j ? "," : "") + std::to_string((3 * i + j) % 256);
            tx.push_back({{"CobID", hexText(txId(i))},
                          {"CobType", "2.0A (11 bits)"},
                          {"Dimensin", std::to_string(txDim(i))},
                          {"RTR", i % 3 == 0 ? "Y" : "N"},
                          {"OnChange", i % 2 ? "Y" : "N"},
                          {"OnTimer", i % 5 == 0 ? "Y" : "N"},
                          {"Timer", std::to_string(10 * i)},
                          {"DefaultValues", txDefaults},
                          {"Mnemonic", ""}});
        }
        writeBytes(dir / "RCobDef.xml", tableDocument("COBID", rx, true));
        writeBytes(dir / "TCobDef.xml", tableDocument("COBID", tx, false));
        // Map indices start at 0 for receive and at 10000 for transmit, so the two maps never
        // share an index.
        writeBytes(dir / "RInfoCob.xml",
                   tableDocument("RInfoCob", mapRows(kRxMaps, kFrames, false), true));
        writeBytes(dir / "TInfoCob.xml",
                   tableDocument("TInfoCob", mapRows(kTxMaps, kFrames, true, 10000), true));
    }

    static Expected expected() {
        Expected e;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < kFrames; ++i)
            ids.push_back(rxId(i));
        addLookup(e.bank, ids);
        e.general = newProjectGeneral();
        setCounts(e.general, kFrames, kFrames, kRxMaps, kTxMaps);
        e.bank.params = newProjectBlock();
        setCounts(e.bank.params, kFrames, kFrames, kRxMaps, kTxMaps);
        for (std::size_t i = 0; i < kFrames; ++i) {
            const bool rtr = i % 2;
            const auto period = static_cast<std::uint32_t>(rtr ? 1000 + i : 0);
            // Bank receive frames carry position 0 in this layout. The linear record gets time-out
            // i and, for RTR frames, period 1000 + i and flag 8.
            e.bank.receiveFrames.push_back({rxId(i), 8, 0});
            e.tables.receiveFrames.push_back({rxId(i), static_cast<std::uint32_t>(i), period, 8,
                                              static_cast<std::uint8_t>(rtr ? 8 : 0), 0});
            FrameBytes rxDefaults{};
            for (std::size_t j = 0; j < 8; ++j)
                rxDefaults[j] = static_cast<std::uint8_t>((i + j) % 256);
            e.tables.receiveDefaults[i] = rxDefaults;

            const auto dim = static_cast<std::uint8_t>(txDim(i));
            const bool txRtr = i % 3 == 0;
            const bool onTimer = i % 5 == 0;
            // The bank byte adds 16 for RTR. The linear flags hold RTR as 1, OnChange as 2 and
            // OnTimer as 4, and the timer period is set only with OnTimer. Frame 15 gets 1 | 2 | 4
            // = 7 and period 150.
            e.bank.transmitFrames.push_back(
                {txId(i), static_cast<std::uint8_t>(dim + (txRtr ? 16 : 0)), 0});
            const auto flags =
                static_cast<std::uint8_t>((txRtr ? 1 : 0) | (i % 2 ? 2 : 0) | (onTimer ? 4 : 0));
            e.tables.transmitFrames.push_back(
                {txId(i), 0, static_cast<std::uint32_t>(onTimer ? 10 * i : 0), dim, flags, 0});
            FrameBytes txDefaults{};
            for (std::size_t j = 0; j < dim; ++j)
                txDefaults[j] = static_cast<std::uint8_t>((3 * i + j) % 256);
            // An all-zero default set is not expected: frame 0, whose single value is 0, gets no
            // entry.
            if (txDefaults != FrameBytes{})
                e.tables.transmitDefaults[i] = txDefaults;
        }
        auto addMaps = [](std::size_t count, bool transmit, std::size_t first,
                          std::vector<BankMapRow>& bank, std::vector<MapRecord>& linear) {
            for (std::size_t r = 0; r < count; ++r) {
                // The frame is counted from 0 here. The bank row stores it plus 1; the linear
                // record stores it unchanged.
                const std::size_t frame = r * kFrames / count; // from 0
                const std::size_t hi = r % 9;
                const std::size_t lo = (r / 9) % 9;
                const auto index = static_cast<std::uint16_t>(first + r);
                bank.push_back({index, static_cast<std::uint8_t>(frame + 1),
                                static_cast<std::uint8_t>(hi * 16 + lo)});
                const bool send = transmit && r % 2;
                // Send-on-write rows set bit 0x8000 of the linear frame field. A zero PosComp
                // digit gives 0; any other digit gives frame × 8 + digit. Receive row 10 has frame
                // 10 × 250 / 2912 = 0 and digits 1 and 1, so PosComp 17 and bytes 1 and 1.
                linear.push_back({index, static_cast<std::uint16_t>(frame | (send ? 0x8000 : 0)),
                                  static_cast<std::uint16_t>(hi ? frame * 8 + hi : 0),
                                  static_cast<std::uint16_t>(lo ? frame * 8 + lo : 0)});
            }
        };
        addMaps(kRxMaps, false, 0, e.bank.receiveMap, e.tables.receiveMap);
        addMaps(kTxMaps, true, 10000, e.bank.transmitMap, e.tables.transmitMap);
        return e;
    }
};

// One parameter of CompileProject: how to fill the project folder, and the images the run must
// produce.
struct ProjectCase {
    const char* name;
    std::function<void(const fs::path&)> make; // writes the documents into the project folder
    std::function<Expected()> expected;
};

// Returns a writer that copies fixtures/projects/<name> into the project folder. The kw::test
// prefix reaches the support fixture() that this function's name hides.
std::function<void(const fs::path&)> fixture(const std::string& name) {
    return [name](const fs::path& dir) {
        fs::copy(kw::test::fixture("projects") / name, dir, fs::copy_options::recursive);
    };
}

// Shows the case name in the test output instead of the struct's raw bytes.
void PrintTo(const ProjectCase& c, std::ostream* os) {
    *os << c.name;
}

class CompileProject : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(CompileProject, ImagesDecodeToTheExpectedTables) {
    // Builds the project and records its documents, then compiles with the fixed time. It checks
    // the list of written files and the images, and finally that nothing outside bin changed.
    TempDir temp;
    const fs::path project = temp.path() / "project";
    fs::create_directories(project);
    GetParam().make(project);
    const auto documents = snapshot(project);

    const CliResult r = runProgram({"compile", project.string(), "--time", kTime}, temp.path());
    ASSERT_EQ(r.code, 0) << r.err;
    for (const std::string& name : imageFileNames())
        EXPECT_NE(r.out.find(name), std::string::npos) << "the written files are listed: " << name;

    verifyImages(project / "bin", GetParam().expected());
    auto after = snapshot(project);
    // Drops the bin/ entries. The documents that remain must be byte for byte what was written.
    std::erase_if(after, [](const auto& f) { return f.first.rfind("bin/", 0) == 0; });
    EXPECT_EQ(after, documents) << "the documents are only read";
}

// One run per project. capacity_limits writes its documents from code instead of copying a
// fixture, and no_documents leaves the folder empty.
INSTANTIATE_TEST_SUITE_P(
    Projects, CompileProject,
    ::testing::Values(
        ProjectCase{"plant1", fixture("plant1"), plant1},
        ProjectCase{"hand_edited_2_0a", fixture("hand_edited_2_0a"), handEdited2A},
        ProjectCase{"ethernet_2_0b", fixture("ethernet_2_0b"), ethernet2B},
        ProjectCase{"hand_edited_ethernet", fixture("hand_edited_ethernet"), handEditedEthernet},
        ProjectCase{"identifiers_out_of_range", fixture("identifiers_out_of_range"), outOfRange},
        ProjectCase{"no_pargen", fixture("no_pargen"), noParGen},
        ProjectCase{"no_documents", [](const fs::path&) {}, emptyProject},
        ProjectCase{"capacity_limits", Capacity::write, Capacity::expected}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return info.param.name; });

// The last four bytes of each 2048-byte general section hold a little-endian checksum: at 67584 +
// 2044 in the K60 image and at 2044 in the ESP32 parameter image. For the same empty project the
// two values differ.
TEST(CompileCommand, ChecksumsOfAProjectWithoutDocuments) {
    TempDir temp;
    const fs::path project = temp.path() / "project";
    fs::create_directories(project);
    const CliResult r = runProgram({"compile", project.string(), "--time", kTime}, temp.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto k60 = readImageFile(project / "bin" / "bank_K60.bin");
    const auto esp = readImageFile(project / "bin" / "bank_ESP32_1.bin");
    ASSERT_TRUE(k60 && esp);
    ASSERT_EQ(k60->size(), kK60Size);
    ASSERT_EQ(esp->size(), kEspParamSize);
    const auto le32 = [](const Bytes& b, std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24;
    };
    EXPECT_EQ(le32(*k60, 67584 + 2044), 3666);
    EXPECT_EQ(le32(*esp, 2044), 3449);
    const auto bank1 = readImageFile(project / "bin" / "bank1.bin");
    ASSERT_TRUE(bank1 && bank1->size() == kBankSize);
    // Even without ParGen.xml, the bank block holds the date at 16020 and the time at 16022, low
    // byte first.
    EXPECT_EQ((*bank1)[16020] | (*bank1)[16021] << 8, kDate);
    EXPECT_EQ((*bank1)[16022] | (*bank1)[16023] << 8, kClock);
}

// A second run over an existing bin folder must write the same nine files with the same bytes.
TEST(CompileCommand, TwoRunsGiveTheSameBytes) {
    TempDir temp;
    const fs::path project = temp.path() / "project";
    fs::create_directories(project);
    fixture("ethernet_2_0b")(project);
    const CliResult first = runProgram({"compile", project.string(), "--time", kTime}, temp.path());
    ASSERT_EQ(first.code, 0) << first.err;
    const auto before = snapshot(project / "bin");
    const CliResult second =
        runProgram({"compile", project.string(), "--time", kTime}, temp.path());
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(snapshot(project / "bin"), before);
    EXPECT_EQ(before.size(), 9u);
}

// At the limits of the 2.0B bank layout the bank image holds every row; the position byte of
// a receive record keeps the low 8 bits of the position.
TEST(CompileCommand, BankLayout29AtItsLimits) {
    // Fills each 2.0B list to its bank limit and places every map row in frame 1.
    TempDir temp;
    const fs::path project = temp.path() / "project";
    writeBytes(project / "ParGen.xml", parGenText({{"CANType", "1"}}));
    const std::string b = "2.0B (29 bits)";
    std::vector<Attributes> rx = receiveRowsA(kBankReceiveFramesB, b);
    // Replaces each row's first attribute, CobID, with 0x10000000 + i, an identifier above the
    // 11-bit range.
    for (std::size_t i = 0; i < rx.size(); ++i)
        rx[i][0].second = hexText(static_cast<std::uint32_t>(0x10000000 + i));
    writeBytes(project / "RCobDef.xml", tableDocument("COBID", rx, true));
    writeBytes(project / "TCobDef.xml",
               tableDocument("COBID", transmitRowsA(kBankTransmitFramesB, b), true));
    writeBytes(project / "RInfoCob.xml",
               tableDocument("RInfoCob", mapRows(kBankReceiveMapRows, 1, false), true));
    writeBytes(project / "TInfoCob.xml",
               tableDocument("TInfoCob", mapRows(kBankTransmitMapRows, 1, true), true));

    const CliResult r = runProgram({"compile", project.string(), "--time", kTime}, temp.path());
    ASSERT_EQ(r.code, 0) << r.err;

    Expected e;
    e.bank.layout29 = true;
    e.bank.params = newProjectBlock();
    e.bank.params.canType = 1;
    setCounts(e.bank.params, kBankReceiveFramesB, kBankTransmitFramesB, kBankReceiveMapRows,
              kBankTransmitMapRows);
    // The position byte keeps only the low 8 bits of the list position, so position 300 gives 44.
    for (std::size_t i = 0; i < kBankReceiveFramesB; ++i)
        e.bank.receiveFrames.push_back(
            {static_cast<std::uint32_t>(0x10000000 + i), 8, static_cast<std::uint8_t>(i & 0xFF)});
    // The transmit rows carry the decimal identifiers 0, 1, 2 and so on from transmitRowsA.
    for (std::size_t i = 0; i < kBankTransmitFramesB; ++i)
        e.bank.transmitFrames.push_back({static_cast<std::uint32_t>(i), 8, 0});
    for (std::size_t r2 = 0; r2 < kBankReceiveMapRows; ++r2)
        e.bank.receiveMap.push_back({static_cast<std::uint16_t>(r2), 1,
                                     static_cast<std::uint8_t>((r2 % 9) * 16 + (r2 / 9) % 9)});
    for (std::size_t r2 = 0; r2 < kBankTransmitMapRows; ++r2)
        e.bank.transmitMap.push_back({static_cast<std::uint16_t>(r2), 1,
                                      static_cast<std::uint8_t>((r2 % 9) * 16 + (r2 / 9) % 9)});

    std::array<Bytes, 5> banks;
    for (std::size_t i = 0; i < 5; ++i)
        banks[i] = readImageFile(project / "bin" / ("bank" + std::to_string(i + 1) + ".bin"))
                       .value_or(Bytes{});
    // No counts are passed, because ParGen.xml exists and its block holds them.
    const BankDecode d = decodeBanks(banks);
    EXPECT_TRUE(d.problems.empty()) << joined(d.problems);
    const auto diff = compareBanks(e.bank, d.image);
    EXPECT_TRUE(diff.empty()) << joined(diff);
    const auto reencoded = encodeBanks(d.image);
    // After re-encoding, only banks 1 and 2 are compared.
    EXPECT_EQ(firstDifference("bank1.bin", reencoded[0], banks[0]), "");
    EXPECT_EQ(firstDifference("bank2.bin", reencoded[1], banks[1]), "");
}

// ---------------------------------------------------------------------------------------------
// Projects that stop the run: non-zero exit, a message, and the bin folder exactly as before.

struct FailingCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> mentions; // texts the message must hold
    // A valid --time by default; time_not_a_date replaces it with a bad value.
    std::vector<std::string> extraArgs = {"--time", kTime};
};

void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

class CompileFails : public ::testing::TestWithParam<FailingCase> {};

TEST_P(CompileFails, WritesNothing) {
    // The bin folder starts with stale files, so the test proves that a failing run neither
    // removes nor replaces them. The whole project, documents included, must stay unchanged.
    TempDir temp;
    const fs::path project = temp.path() / "project";
    fs::create_directories(project / "bin");
    writeBytes(project / "bin" / "bank1.bin", "images of the previous run");
    writeBytes(project / "bin" / "bankg.c", "previous C text");
    GetParam().make(project);
    const auto before = snapshot(project);

    std::vector<std::string> args = {"compile", project.string()};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
    const CliResult r = runProgram(args, temp.path());
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.empty());
    for (const std::string& text : GetParam().mentions)
        EXPECT_NE(r.err.find(text), std::string::npos) << "\"" << text << "\" in: " << r.err;
    EXPECT_EQ(snapshot(project), before);
}

std::function<void(const fs::path&)> projectWith(const std::map<std::string, std::string>& parGen,
                                                 std::vector<Attributes> rx,
                                                 std::vector<Attributes> tx,
                                                 std::vector<Attributes> rxMap,
                                                 std::vector<Attributes> txMap) {
    // Captures copies of the lists, so each case writes its documents only when its test runs.
    // ParGen.xml is always written, even from an empty map; each list document is written only
    // when it has rows.
    return [=](const fs::path& dir) {
        writeBytes(dir / "ParGen.xml", parGenText(parGen));
        if (!rx.empty())
            writeBytes(dir / "RCobDef.xml", tableDocument("COBID", rx, true));
        if (!tx.empty())
            writeBytes(dir / "TCobDef.xml", tableDocument("COBID", tx, true));
        if (!rxMap.empty())
            writeBytes(dir / "RInfoCob.xml", tableDocument("RInfoCob", rxMap, true));
        if (!txMap.empty())
            writeBytes(dir / "TInfoCob.xml", tableDocument("TInfoCob", txMap, true));
    };
}

const std::string kA = "2.0A (11 bits)";
const std::string kB = "2.0B (29 bits)";

std::vector<Attributes> withDefaultsOnLastRow(std::vector<Attributes> rows) {
    // Adds one default value to the last row, whose position is the row count minus 1.
    rows.back().push_back({"DefaultValues", "1"});
    return rows;
}

// Each case goes one past a limit, and the message must quote both the count found and the limit.
// The bank images allow 250 frames per 2.0A list, 682 receive and 300 transmit frames in 2.0B, and
// 2912 receive and 3721 transmit map rows. The linear images allow 320 receive frames and 3584
// rows per map. Default values fail at position 256 even though 257 frames are within the
// 320-frame limit.
INSTANTIATE_TEST_SUITE_P(
    Capacity, CompileFails,
    ::testing::Values(
        FailingCase{"receive_list_251_in_2_0a_banks",
                    projectWith({}, receiveRowsA(251, kA), {}, {}, {}),
                    {"251", "250"}},
        FailingCase{"transmit_list_251_in_2_0a_banks",
                    projectWith({}, {}, transmitRowsA(251, kA), {}, {}),
                    {"251", "250"}},
        FailingCase{"receive_list_683_in_2_0b_banks",
                    projectWith({{"CANType", "1"}}, receiveRowsA(683, kB), {}, {}, {}),
                    {"683", "682"}},
        FailingCase{"transmit_list_301_in_2_0b_banks",
                    projectWith({{"CANType", "1"}}, {}, transmitRowsA(301, kB), {}, {}),
                    {"301", "300"}},
        FailingCase{"receive_map_2913_in_banks",
                    projectWith({}, receiveRowsA(1, kA), {}, mapRows(2913, 1, false), {}),
                    {"2913", "2912"}},
        FailingCase{"transmit_map_3722_in_banks",
                    projectWith({}, {}, transmitRowsA(1, kA), {}, mapRows(3722, 1, true)),
                    {"3722", "3721"}},
        FailingCase{"receive_frames_321_in_linear_images",
                    projectWith({{"Select_Device", kWith}}, receiveRowsA(321, kA), {}, {}, {}),
                    {"321", "320"}},
        FailingCase{"receive_map_3585_in_linear_images",
                    projectWith({{"Select_Device", kWith}}, receiveRowsA(1, kA), {},
                                mapRows(3585, 1, false), {}),
                    {"3585", "3584"}},
        FailingCase{"transmit_map_3585_in_linear_images",
                    projectWith({{"Select_Device", kWith}}, {}, transmitRowsA(1, kA), {},
                                mapRows(3585, 1, true)),
                    {"3585", "3584"}},
        FailingCase{"default_values_at_frame_position_256",
                    projectWith({{"Select_Device", kWith}},
                                withDefaultsOnLastRow(receiveRowsA(257, kA)), {}, {}, {}),
                    {"256"}}),
    [](const ::testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

// Each case breaks one document, or the --time value. The message must name the document, and also
// the row and attribute where the case lists them. The malformed TInfoCob.xml lacks the closing >
// of its row element.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CompileFails,
    ::testing::Values(
        FailingCase{"receive_row_without_CobID",
                    [](const fs::path& dir) {
                        // Row 2 lacks CobID; rows count from 1.
                        writeBytes(dir / "RCobDef.xml",
                                   tableDocument("COBID",
                                                 {{{"CobID", "1"}, {"Dimensin", "8"}},
                                                  {{"Dimensin", "8"}, {"Mnemonic", ""}}},
                                                 true));
                    },
                    {"RCobDef.xml", "row 2", "CobID"}},
        FailingCase{"transmit_row_with_letters_for_Dimensin",
                    [](const fs::path& dir) {
                        // Dimensin must be a number, so letters fail in row 1.
                        writeBytes(dir / "TCobDef.xml",
                                   tableDocument("COBID", {{{"CobID", "1"}, {"Dimensin", "eight"}}},
                                                 false));
                    },
                    {"TCobDef.xml", "row 1", "Dimensin"}},
        FailingCase{
            "map_row_without_Index",
            [](const fs::path& dir) {
                writeBytes(dir / "RCobDef.xml", tableDocument("COBID", receiveRowsA(1, kA), true));
                writeBytes(dir / "RInfoCob.xml",
                           tableDocument("RInfoCob", {{{"NrPdo", "1"}, {"PosComp", "33"}}}, true));
            },
            {"RInfoCob.xml", "row 1", "Index"}},
        FailingCase{"pargen_with_letters_for_CANType",
                    [](const fs::path& dir) {
                        writeBytes(dir / "ParGen.xml", parGenText({{"CANType", "A"}}));
                    },
                    {"ParGen.xml", "CANType"}},
        FailingCase{"document_not_well_formed",
                    [](const fs::path& dir) {
                        writeBytes(dir / "ParGen.xml", parGenText({}));
                        writeBytes(dir / "TInfoCob.xml", "<TInfoCob><row Index=\"1\"</TInfoCob>");
                    },
                    {"TInfoCob.xml"}},
        FailingCase{"time_not_a_date",
                    [](const fs::path& dir) { writeBytes(dir / "ParGen.xml", parGenText({})); },
                    {},
                    {"--time", "yesterday"}}),
    [](const ::testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

} // namespace
} // namespace kw::test::layout
