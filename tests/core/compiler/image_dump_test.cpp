// The image decoder behind "kw52917 dump": every image of the compiled fixture projects shows the
// values entered, cross-checked with the independent layout reader; files altered by hand,
// files missing beside one another, and files that cannot be decoded.
#include "core/compiler/image_dump.h"

#include "core/compiler/compiler.h"
#include "core/compiler/image_layout.h"
#include "support/fakes.h"
#include "support/layout_reader.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

namespace kw::compiler {
namespace {

using namespace test;
namespace fs = std::filesystem;

// A fixture project copied into a folder of its own and compiled at 2024-03-01 14:05:09.
class CompiledProject {
public:
    // m_temp is declared before m_dir, so it is built first and m_dir may use its path; swapping
    // the members would read an unbuilt TempDir. The fixture is copied whole and compiled with a
    // default FakeClock; a failed compile is reported but does not stop construction.
    explicit CompiledProject(const std::string& name) : m_dir(m_temp.path() / name) {
        fs::copy(fixture("projects/" + name), m_dir, fs::copy_options::recursive);
        FakeClock clock;
        const SaveResult r = compileProjectFolder(m_dir, clock);
        EXPECT_TRUE(r.ok()) << r.error;
    }
    // A path inside the project's output folder; tests read, replace and remove images there
    // before decoding them.
    fs::path file(const std::string& name) const { return m_dir / kBinFolder / name; }
    std::string bytes(const std::string& name) const { return readBytes(file(name)); }
    void replace(const std::string& name, const std::string& bytes) const {
        writeBytes(file(name), bytes);
    }
    void remove(const std::string& name) const { fs::remove(file(name)); }
    // The decoded text; a failure to decode fails the test.
    std::string dump(const std::string& name) const {
        // Decodes whatever the file holds at that moment, so a replaced or removed image is what
        // the dump sees.
        const DumpResult r = dumpImageFile(file(name));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.text;
    }

private:
    TempDir m_temp;
    fs::path m_dir;
};

// A line of a dump without its indent and with every run of blanks made one, so that a test can
// name the cells of a table row without the widths of its columns.
std::string squeezed(std::string_view line) {
    // Leading blanks vanish because out is still empty, each inner run keeps one blank, and a
    // trailing blank is popped below. Only the space character counts, so a tab survives: "  0x181
    // 1" becomes "0x181 1".
    std::string out;
    for (char c : line) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

::testing::AssertionResult hasLine(const std::string& text, const std::string& expected) {
    // Both the dump's line and the expected one are squeezed, so expected lines are written with
    // single blanks; the first match succeeds, and a failure carries the whole text.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (squeezed(line) == squeezed(expected))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line \"" << expected << "\" in:\n" << text;
}

// Upper-case hex, by default with a 0x prefix; the buffer of 16 holds the longest form used,
// 0x%08X, ten characters and the terminator.
std::string hex(std::uint32_t v, const char* format = "0x%X") {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(v));
    return buf;
}

// ---- Values entered, as the dump shows them ----------------------------------------------------

struct EnteredCase {
    const char* project;
    const char* file;
    std::vector<std::string> lines;
};

// Each case compiles a fresh copy of its fixture with the default FakeClock, read at 14:05:09 yet
// shown as 14:05:08 because the time word keeps the seconds halved: 4 * 2048 + 5 * 32 + 14 = 8366.
// The date word is day 1, month 3, year 24: 1 * 2048 + 3 * 128 + 24 = 2456.
TEST(ImageDump, EveryImageShowsTheValuesEntered) {
    const std::vector<EnteredCase> cases = {
        {"plant1",
         "bank1.bin",
         {"bank1.bin: bank 1 of the bank image (device without Ethernet port), 16384 bytes",
          "CAN bit rate: 1000000 bit/s", "CAN type: 2.0A (11-bit identifiers)",
          "Serial: 115200 8N1, RS232", "Modbus device address: 1",
          "Data time-out: 232 ms (low 8 bits of TimeOut_Data)", "Receive frames: 1",
          "Receive map rows: 1", "Compiled: 2024-03-01 14:05:08 (packed date 2456, time 8366)",
          "Receive frame lookup table (offset 0, CAN 2.0A): 1 identifier", "Cob-ID frame",
          "0x181 1", "Identifier bitmap (offset 4096): agrees with the lookup table",
          "row register frame high byte low byte selection", "1 100 1 2 1 33"}},
        {"plant1",
         "bank2.bin",
         {"Layout: CAN 2.0A, counts from bank1.bin beside it",
          "Receive frames (offset 0, 3 bytes each): 1 frame", "1 0x181 8",
          "Transmit frames (offset 750, 3 bytes each): 0 frames",
          "Transmit register map (offset 1500, 4 bytes each): 0 rows"}},
        {"plant1", "bank3.bin", {"Unused: all 16384 bytes are 0"}},
        {"plant1", "bank4.bin", {"Unused: all 16384 bytes are 0"}},
        {"plant1", "bank5.bin", {"Unused: all 16384 bytes are 0"}},
        {"plant1",
         "bankg.c",
         {"bankg.c: C source text of banks 1 and 2 (device without Ethernet port), 235593 bytes",
          "Lines: 2052, CR LF line ends, laid out as the compiler writes them",
          "Counts (Bank1): 1 receive frame, 0 transmit frames, 1 + 0 map rows",
          "Compiled (Bank1): 2024-03-01 14:05:08 (packed date 2456, time 8366)",
          "Bank1: equal to bank1.bin beside it", "Bank2: equal to bank2.bin beside it"}},
        {"plant1",
         "bank_K60.bin",
         {"General parameter section (offset 67584, 2048 bytes)", "CAN bit rate: 1000000 bit/s",
          "Serial: 115200 8N1, RS232", "Modbus device address: 1", "IP address: 192.168.0.5",
          "Subnet mask: 255.255.255.0", "Gateway: 255.255.255.255 (none)",
          "Receive frame table at: 0x57800", "Reserved bytes: all 0",
          "1 0x181 11-bit 8 0 ms 0 ms -", "1 100 1 2 1 33 2/1"}},
        {"plant1",
         "bank_ESP32_1.bin",
         {"IP address: 192.168.0.5", "Receive frame table at: 0x310000",
          "Transmit default values at: 0x321000", "The tables are in bank_ESP32_2.bin."}},
        {"plant1",
         "bank_ESP32_2.bin",
         {"Counts: from bank_ESP32_1.bin beside it", "1 0x181 11-bit 8 0 ms 0 ms -",
          "Receive default values (offset 67584, 8 bytes per frame): 0 frames with a value "
          "other than 0",
          "1 100 1 2 1 33 2/1"}},
        {"ethernet_2_0b",
         "bank_K60.bin",
         {"CAN bit rate: 250000 bit/s",
          "Serial: 57600 8E1, RS485",
          "Serial (second copy): 57600 8E1, RS485",
          "Modbus device address: 17",
          "IP address: 44.168.1.20",
          "Subnet mask: 255.255.0.0",
          "Gateway: 10.0.0.254",
          "frame Cob-ID format dimension time-out request period flags",
          "1 0x18FF0001 29-bit 8 250 ms 0 ms -",
          "2 0x181 11-bit 4 0 ms 500 ms remote requests",
          "frame Cob-ID format dimension timer period flags",
          "1 0xCF00400 29-bit 8 100 ms on change, on timer",
          "2 0x201 11-bit 2 0 ms remote frame",
          "3 0x1ABCDEF0 29-bit 3 0 ms on timer",
          "1 1 2 3 4 5 6 7 8",
          "4 255 0 0 0 0 0 0 0",
          "1 0 0 0 0 0 0 0 255",
          "3 1002 3 2 1 33 18/17",
          "4 65535 4 - 2 2 0/26",
          "1 2000 1 7 8 120 7/8 yes",
          "2 2001 2 1 - 16 9/0 no"}},
        {"ethernet_2_0b",
         "bank1.bin",
         {"CAN type: 2.0B (29-bit identifiers)",
          "Receive frames (offset 0, 6 bytes each, CAN 2.0B): 4 frames", "1 0x18FF0001 8 0",
          "3 0x1FFFFFFF 8 2", "Identifier bitmap (offset 4096): all 0, as for CAN 2.0B",
          "The transmit frames and the transmit map are in bank2.bin."}},
        {"ethernet_2_0b",
         "bank2.bin",
         {"Layout: CAN 2.0B, counts from bank1.bin beside it",
          "Transmit frames (offset 0, 5 bytes each): 3 frames",
          "frame Cob-ID dimension remote frame length code", "1 0xCF00400 8 no 8",
          "2 0x201 2 yes 18", "1 2000 1 7 8 120"}},
        {"hand_edited_2_0a",
         "bank1.bin",
         {"CAN bit rate: 10000 bit/s", "Serial: 9600 8O1, RS485", "Modbus device address: 247",
          "Data time-out: 44 ms (low 8 bits of TimeOut_Data)",
          "Modbus register time-out: 244 (low 8 bits of TO_ModReg)", "Cancel data after read: yes",
          "No cancel if input register read: yes", "0x2 4", "0x100 3", "3 102 2 2 - 32",
          "4 103 0 1 1 17"}},
        {"hand_edited_2_0a", "bank2.bin", {"1 0x300 8 yes 24", "2 0x301 2 no 2", "3 0x302 3 no 3"}},
        {"no_pargen",
         "bank1.bin",
         {"Parameter block (offset 16000): settings and counts not written, the project had no "
          "ParGen.xml",
          "Compiled: 2024-03-01 14:05:08 (packed date 2456, time 8366)", "0x7FF 2",
          "Receive register map (offset 4352, 4 bytes each): 1 row (no count known: up to the "
          "last record that is not all 0)",
          "1 5 2 4 1 65"}},
        {"no_pargen",
         "bank2.bin",
         {"Layout: CAN 2.0A, no counts in bank1.bin beside it",
          "Transmit frames (offset 750, 3 bytes each): 1 frame (no count known: up to the last "
          "record that is not all 0)",
          "1 0x10 8 yes 24"}},
        {"no_pargen", "bankg.c", {"Counts (Bank1): not written, the project had no ParGen.xml"}},
        {"no_pargen",
         "bank_K60.bin",
         {"CAN bit rate: 250000 bit/s", "Serial: 9600 8N1, RS485", "Modbus device address: 0",
          "IP address: 192.168.0.10", "1 0x10 11-bit 8 0 ms remote frame"}},
        {"identifiers_out_of_range",
         "bank_K60.bin",
         {"1 0x7FFFFFFF 29-bit 8 0 ms 0 ms -", "2 3 1 ? ? ? 15/15"}},
    };
    for (const EnteredCase& c : cases) {
        SCOPED_TRACE(std::string(c.project) + "/" + c.file);
        // A new project per case, so removals or edits made for one file never reach another.
        const CompiledProject project(c.project);
        const std::string text = project.dump(c.file);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(text, line));
    }
}

// The whole text of one bank, to keep the output stable for the tools that read it.
TEST(ImageDump, BankOneOfPlantOneWordForWord) {
    // Compared exactly, blanks included: any change to column widths, headings, blank lines or
    // line order fails here, unlike the hasLine checks, which squeeze blanks.
    const CompiledProject project("plant1");
    EXPECT_EQ(project.dump("bank1.bin"),
              "bank1.bin: bank 1 of the bank image (device without Ethernet port), 16384 bytes\n"
              "\n"
              "Parameter block (offset 16000)\n"
              "  CAN bit rate:                      1000000 bit/s\n"
              "  CAN type:                          2.0A (11-bit identifiers)\n"
              "  Serial:                            115200 8N1, RS232\n"
              "  Modbus device address:             1\n"
              "  Serial time-out:                   1000 ms\n"
              "  Data time-out:                     232 ms (low 8 bits of TimeOut_Data)\n"
              "  Modbus register time-out:          100 (low 8 bits of TO_ModReg)\n"
              "  Cancel data after read:            no\n"
              "  No cancel if input register read:  no\n"
              "  Receive frames:                    1\n"
              "  Transmit frames:                   0\n"
              "  Receive map rows:                  1\n"
              "  Transmit map rows:                 0\n"
              "  Compiled:                          2024-03-01 14:05:08 (packed date 2456, time "
              "8366)\n"
              "\n"
              "Receive frame lookup table (offset 0, CAN 2.0A): 1 identifier\n"
              "  Cob-ID  frame\n"
              "  0x181   1\n"
              "Identifier bitmap (offset 4096): agrees with the lookup table\n"
              "\n"
              "Receive register map (offset 4352, 4 bytes each): 1 row\n"
              "  row  register  frame  high byte  low byte  selection\n"
              "  1    100       1      2          1         33\n"
              "\n"
              "The receive frame records, the transmit frames and the transmit map are in "
              "bank2.bin.\n");
}

// ---- Cross-check with the independent layout reader --------------------------------------------

std::string optionalByte(std::uint32_t v) {
    // A zero position prints as "-", matching how the dump shows a byte that is not used.
    return v ? std::to_string(v) : "-";
}

// The lines the dump must hold for what the layout reader decodes from the same banks.
std::vector<std::string> expectedBankLines(const layout::BankImage& image, std::size_t bank) {
    std::vector<std::string> lines;
    auto mapLines = [&lines](const std::vector<layout::BankMapRow>& rows) {
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const auto& m = rows[n];
            // posComp holds the high-byte position in its upper nibble and the low-byte position
            // in its lower: 33 = 2 * 16 + 1 gives "2 1 33", as in plant1's row "1 100 1 2 1 33".
            lines.push_back(std::to_string(n + 1) + " " + std::to_string(m.index) + " " +
                            std::to_string(m.nrPdo) + " " + optionalByte(m.posComp >> 4) + " " +
                            optionalByte(m.posComp & 15) + " " + std::to_string(m.posComp));
        }
    };
    if (bank == 1) {
        // Entries of 0xFFFF are unused; the index is the identifier and the value a 0-based frame
        // number, printed 1-based, so entry 0x181 holding 0 gives "0x181 1".
        for (std::size_t k = 0; k < image.lookup.size(); ++k)
            if (image.lookup[k] != 0xFFFF)
                lines.push_back(hex(std::uint32_t(k)) + " " + std::to_string(image.lookup[k] + 1));
        // With 2.0B the receive frame records, with their position, sit in bank 1; with 2.0A they
        // are listed under bank 2 further down.
        if (image.layout29)
            for (std::size_t n = 0; n < image.receiveFrames.size(); ++n) {
                const auto& f = image.receiveFrames[n];
                lines.push_back(std::to_string(n + 1) + " " + hex(f.id) + " " +
                                std::to_string(f.length) + " " + std::to_string(f.position));
            }
        mapLines(image.receiveMap);
        return lines;
    }
    if (!image.layout29)
        for (std::size_t n = 0; n < image.receiveFrames.size(); ++n) {
            const auto& f = image.receiveFrames[n];
            lines.push_back(std::to_string(n + 1) + " " + hex(f.id) + " " +
                            std::to_string(f.length));
        }
    for (std::size_t n = 0; n < image.transmitFrames.size(); ++n) {
        const auto& f = image.transmitFrames[n];
        // length keeps the data length in its low 4 bits and the remote flag in bit 4: 18 gives 2
        // and yes, 24 gives 8 and yes, 8 gives 8 and no.
        lines.push_back(std::to_string(n + 1) + " " + hex(f.id) + " " +
                        std::to_string(f.length & 15) + " " + (f.length & 16 ? "yes" : "no") + " " +
                        std::to_string(f.length));
    }
    mapLines(image.transmitMap);
    return lines;
}

// Lines for a general parameter section as the layout reader decoded it; the checksum must be
// reported correct, with the value the reader found.
std::vector<std::string> expectedGeneralLines(const layout::GeneralParameters& p,
                                              std::uint32_t checksum) {
    // Prints four bytes as a dotted address in stored order, as in 192.168.0.5.
    auto quad = [](const std::array<std::uint8_t, 4>& q) {
        return std::to_string(q[0]) + "." + std::to_string(q[1]) + "." + std::to_string(q[2]) +
               "." + std::to_string(q[3]);
    };
    return {"Checksum: correct (" + hex(checksum, "0x%08X") + ")",
            "CAN bit rate: " + std::to_string(p.canBitRate) + " bit/s",
            "Modbus device address: " + std::to_string(p.deviceAddress),
            "IP address: " + quad(p.ip),
            "Subnet mask: " + quad(p.mask),
            "Receive frames: " + std::to_string(p.receiveFrames),
            "Transmit frames: " + std::to_string(p.transmitFrames),
            "Receive map rows: " + std::to_string(p.receiveMaps),
            "Transmit map rows: " + std::to_string(p.transmitMaps),
            "Receive frame table at: " + hex(p.receiveFrameTable),
            "Transmit default values at: " + hex(p.transmitDefaults)};
}

// Expected rows of the linear tables in the cells the dump prints, for either the K60 image or the
// ESP32 data image.
std::vector<std::string> expectedTableLines(const layout::LinearTables& t) {
    std::vector<std::string> lines;
    auto frameStart = [](std::size_t n, const layout::FrameRecord& f) {
        // Bit 31 marks a 29-bit frame and the low 31 bits are the identifier, so
        // identifiers_out_of_range's "0x7FFFFFFF 29-bit" comes from a stored word with all 32 bits
        // set.
        return std::to_string(n + 1) + " " + hex(f.id & 0x7FFFFFFF) + " " +
               (f.id >> 31 ? "29-bit" : "11-bit") + " " + std::to_string(f.length) + " ";
    };
    for (std::size_t n = 0; n < t.receiveFrames.size(); ++n) {
        const auto& f = t.receiveFrames[n];
        lines.push_back(frameStart(n, f) + std::to_string(f.timeout) + " ms " +
                        std::to_string(f.period) + " ms " +
                        (f.flags == 8 ? "remote requests" : "-"));
    }
    for (std::size_t n = 0; n < t.transmitFrames.size(); ++n) {
        const auto& f = t.transmitFrames[n];
        std::vector<std::string> flags;
        // Transmit flag bits 1, 2 and 4 are listed in that order, joined by a comma and blank, and
        // none gives "-": flags 6 read "on change, on timer".
        if (f.flags & 1)
            flags.push_back("remote frame");
        if (f.flags & 2)
            flags.push_back("on change");
        if (f.flags & 4)
            flags.push_back("on timer");
        std::string text = flags.empty() ? "-" : flags[0];
        for (std::size_t i = 1; i < flags.size(); ++i)
            text += ", " + flags[i];
        lines.push_back(frameStart(n, f) + std::to_string(f.period) + " ms " + text);
    }
    // Receive defaults first, then transmit defaults, one line per frame the reader lists: the
    // 1-based frame number followed by each byte, as in "1 1 2 3 4 5 6 7 8".
    for (const auto* defaults : {&t.receiveDefaults, &t.transmitDefaults})
        for (const auto& [frame, bytes] : *defaults) {
            std::string line = std::to_string(frame + 1);
            for (std::uint8_t b : bytes)
                line += " " + std::to_string(b);
            lines.push_back(line);
        }
    auto mapLines = [&lines](const std::vector<layout::MapRecord>& rows, bool transmit) {
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const auto& m = rows[n];
            // The low 15 bits are the 0-based frame index; bit 15 is printed only for transmit
            // rows, as yes or no.
            const std::uint32_t frame = m.frame & 0x7FFF;
            // high and low count bytes over all frames from 1, 8 per frame; inFrame turns one into
            // its place 1 to 8 in the row's own frame, 0 into "-" and anything outside into "?".
            // For frame index 2, byte 18 gives 2 and 17 gives 1.
            auto inFrame = [frame](std::uint32_t v) -> std::string {
                if (v == 0)
                    return "-";
                return v > frame * 8 && v <= frame * 8 + 8 ? std::to_string(v - frame * 8) : "?";
            };
            const std::string high = inFrame(m.high), low = inFrame(m.low);
            auto value = [](const std::string& s) { return s == "-" ? 0 : std::stoi(s); };
            // The selection packs the places as high * 16 + low, with "-" as 0: row "4 65535 4 - 2
            // 2 0/26" has frame index 3, so low 26 - 24 = 2 and the selection is 2. A "?" in
            // either place makes the selection "?", as in "2 3 1 ? ? ? 15/15".
            const std::string selection =
                high == "?" || low == "?" ? "?" : std::to_string(value(high) * 16 + value(low));
            std::string line = std::to_string(n + 1) + " " + std::to_string(m.index) + " " +
                               std::to_string(frame + 1) + " " + high + " " + low + " " +
                               selection + " " + std::to_string(m.high) + "/" +
                               std::to_string(m.low);
            if (transmit)
                line += m.frame & 0x8000 ? " yes" : " no";
            lines.push_back(line);
        }
    };
    mapLines(t.receiveMap, false);
    mapLines(t.transmitMap, true);
    return lines;
}

class ImageDumpAgreesWithLayoutReader : public ::testing::TestWithParam<const char*> {};

// Every line derived from the layout reader's decode must appear in the dump, for banks 1 and 2
// and the three linear images; banks 3 to 5 are read only to hand the reader all five banks.
TEST_P(ImageDumpAgreesWithLayoutReader, OnEveryImageOfTheProject) {
    const CompiledProject project(GetParam());
    auto bytesOf = [&project](const std::string& name) {
        const std::string b = project.bytes(name);
        return layout::Bytes(b.begin(), b.end());
    };
    std::array<layout::Bytes, 5> banks;
    for (std::size_t b = 0; b < 5; ++b)
        banks[b] = bytesOf(kBankFileNames[b]);
    // Without "ParGen.xml" the block holds no counts; the dump then shows the records up to the
    // last one in use, which for these projects are the rows of their documents.
    const std::optional<layout::BankCounts> counts =
        std::string(GetParam()) == "no_pargen" ? std::optional(layout::BankCounts{2, 1, 1, 0})
                                               : std::nullopt;
    // With nullopt the reader takes the counts from the parameter block of bank 1.
    const layout::BankDecode bank = layout::decodeBanks(banks, counts);
    // The message is built only when the assertion fails, so problems[0] is read only when there
    // is a problem.
    ASSERT_TRUE(bank.problems.empty()) << bank.problems[0];
    for (std::size_t b = 1; b <= 2; ++b) {
        SCOPED_TRACE(kBankFileNames[b - 1]);
        const std::string text = project.dump(kBankFileNames[b - 1]);
        for (const std::string& line : expectedBankLines(bank.image, b))
            EXPECT_TRUE(hasLine(text, line));
    }

    // The three linear images are decoded together, giving the parameters and checksum of each
    // general section and the tables of each device.
    const layout::LinearDecode linear = layout::decodeLinearImages(
        bytesOf(kK60ImageName), bytesOf(kEsp32ParameterImageName), bytesOf(kEsp32DataImageName));
    ASSERT_TRUE(linear.problems.empty()) << linear.problems[0];
    const layout::LinearImages& im = linear.images;
    const std::string k60 = project.dump(kK60ImageName);
    const std::string espParams = project.dump(kEsp32ParameterImageName);
    const std::string espData = project.dump(kEsp32DataImageName);
    // The K60 parameters and tables go to the K60 dump, the ESP32 parameters to bank_ESP32_1.bin
    // and the ESP32 tables to bank_ESP32_2.bin.
    for (const std::string& line : expectedGeneralLines(im.k60Params, im.k60Checksum))
        EXPECT_TRUE(hasLine(k60, line));
    for (const std::string& line : expectedGeneralLines(im.espParams, im.espChecksum))
        EXPECT_TRUE(hasLine(espParams, line));
    for (const std::string& line : expectedTableLines(im.k60Tables))
        EXPECT_TRUE(hasLine(k60, line));
    for (const std::string& line : expectedTableLines(im.espTables))
        EXPECT_TRUE(hasLine(espData, line));
}

INSTANTIATE_TEST_SUITE_P(FixtureProjects, ImageDumpAgreesWithLayoutReader,
                         ::testing::Values("plant1", "ethernet_2_0b", "hand_edited_2_0a",
                                           "hand_edited_ethernet", "identifiers_out_of_range",
                                           "no_pargen"),
                         [](const auto& info) { return std::string(info.param); });

// ---- Files altered by hand ----------------------------------------------------------------------

void setByte(std::string& bytes, std::size_t at, std::uint8_t v) {
    // No bounds check; the offsets come from the layout constants and lie inside the compiled
    // files.
    bytes[at] = char(v);
}

std::string wrongChecksumLine(const std::string& section) {
    // The expected line for a wrong checksum, built from the altered section itself: the stored
    // word read little-endian at general::kChecksum and the sum the layout reader computes over
    // the section.
    const layout::Bytes b(section.begin(), section.end());
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < 4; ++i)
        stored |= std::uint32_t(b[general::kChecksum + i]) << (8 * i);
    return "Checksum: wrong: stored " + hex(stored, "0x%08X") + ", the bytes add up to " +
           hex(layout::sectionSum(b), "0x%08X");
}

// altered and dumped may differ: a change to bank2.bin is seen in the dump of bankg.c.
struct AlteredCase {
    const char* name;
    const char* altered; // the file changed by hand
    std::function<void(std::string&)> alter;
    const char* dumped;
    // The line the dump must hold, given the altered bytes.
    std::function<std::string(const std::string&)> line;
};

// Each case changes one or two bytes of a freshly compiled plant1 and checks the one line the dump
// gives for them.
TEST(ImageDump, FlagsWhatWasAlteredByHand) {
    const std::vector<AlteredCase> cases = {
        {"k60_checksum_altered", kK60ImageName,
         [](std::string& b) { setByte(b, linear::kK60GeneralSection + general::kChecksum, 0x12); },
         kK60ImageName,
         [](const std::string& b) {
             // The section is cut out of the whole image, kGeneralSectionSize bytes from
             // kK60GeneralSection, so the sum covers the same bytes as the dump's.
             return wrongChecksumLine(b.substr(linear::kK60GeneralSection, kGeneralSectionSize));
         }},
        {"k60_address_part_altered_without_its_checksum", kK60ImageName,
         [](std::string& b) { setByte(b, linear::kK60GeneralSection + general::kIpAddress, 10); },
         kK60ImageName,
         [](const std::string& b) {
             // Changing the IP address alone leaves the stored checksum as it was, so a
             // wrong-checksum line shows that the checksum covers the address bytes.
             return wrongChecksumLine(b.substr(linear::kK60GeneralSection, kGeneralSectionSize));
         }},
        {"k60_reserved_byte_set", kK60ImageName,
         [](std::string& b) { setByte(b, linear::kK60GeneralSection + 4, 1); }, kK60ImageName,
         [](const std::string&) {
             // The offset in the message counts from the start of the section, not of the file.
             return std::string("Reserved bytes: 1 is not 0, the first at offset 4");
         }},
        {"esp32_checksum_altered", kEsp32ParameterImageName,
         [](std::string& b) { setByte(b, general::kChecksum + 3, 0x80); }, kEsp32ParameterImageName,
         [](const std::string& b) { return wrongChecksumLine(b); }},
        {"bank3_not_empty", "bank3.bin", [](std::string& b) { setByte(b, 100, 7); }, "bank3.bin",
         [](const std::string&) {
             // One byte set in bank 3, which the configurator leaves all zero, must be reported
             // with its offset and value.
             return std::string(
                 "Unused by the configurator, yet 1 byte is not 0, the first at offset 100 (0x7)");
         }},
        {"bitmap_bit_of_0x181_cleared", "bank1.bin",
         [](std::string& b) { setByte(b, bank::kIdentifierBitmap + 0x181 / 8, 0); }, "bank1.bin",
         [](const std::string&) {
             // 0x181 / 8 = 48, so byte 4096 + 48 holds its bit; writing 0 clears the whole byte,
             // and plant1's only identifier is 0x181, so exactly one identifier differs.
             return std::string("Identifier bitmap (offset 4096): differs from the lookup table "
                                "at 1 identifier: 0x181");
         }},
        {"bank_parity_code_1", "bank1.bin", [](std::string& b) { setByte(b, bank::kParity, 1); },
         "bank1.bin",
         [](const std::string&) {
             // Parity code 1 is not a known code, so the parity letter shows as "?" while the rest
             // of the setting still decodes.
             return std::string("Serial: 115200 8?1, RS232 (parity code 1 is unknown)");
         }},
        {"bank_serial_index_beyond_the_list_and_interface_2", "bank1.bin",
         [](std::string& b) {
             // A serial bit rate index of 9 and an interface code of 2 are both unknown; the dump
             // names both in one line.
             setByte(b, bank::kBaudSer, 9);
             setByte(b, bank::kSerialKind, 2);
         },
         "bank1.bin",
         [](const std::string&) {
             return std::string("Serial: ? 8N1, ? (bit rate index 9 is none of the list; "
                                "interface code 2 is unknown)");
         }},
        {"bank_can_code_beyond_the_list", "bank1.bin",
         [](std::string& b) { setByte(b, bank::kBaudRateCan, 10); }, "bank1.bin",
         [](const std::string&) {
             return std::string("CAN bit rate: ? (code 10 is none of the list)");
         }},
        {"k60_second_parity_copy_7", kK60ImageName,
         [](std::string& b) {
             setByte(b, linear::kK60GeneralSection + general::kSerialParity2, 7);
         },
         kK60ImageName,
         [](const std::string&) {
             return std::string(
                 "Serial (second copy): 115200 8?1, RS232 (parity code 7 is unknown)");
         }},
        {"packed_date_zero", "bank1.bin",
         [](std::string& b) {
             // Both date bytes are zeroed while the time word stays 8366, so the date alone makes
             // the stamp invalid.
             setByte(b, bank::kDate, 0);
             setByte(b, bank::kDate + 1, 0);
         },
         "bank1.bin",
         [](const std::string&) {
             return std::string("Compiled: no valid date and time (packed date 0, time 8366)");
         }},
        {"bank2_no_longer_what_bankg_spells", "bank2.bin",
         [](std::string& b) { setByte(b, 0, 0x82); }, kBankSourceName,
         [](const std::string&) {
             // bank2.bin starts with 0x81, the low byte of Cob-ID 0x181 in the 2.0A frame record;
             // setting it to 0x82 leaves bankg.c, untouched since the compile, differing at offset
             // 0.
             return std::string(
                 "Bank2: differs from bank2.bin beside it, first at offset 0 (0x81 here, 0x82 in "
                 "bank2.bin)");
         }},
    };
    // A fresh project per case, so one alteration never carries into the next.
    for (const AlteredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompiledProject project("plant1");
        std::string bytes = project.bytes(c.altered);
        // The altered bytes are also handed to the case's line function, which may compute its
        // expected text from them.
        c.alter(bytes);
        project.replace(c.altered, bytes);
        EXPECT_TRUE(hasLine(project.dump(c.dumped), c.line(bytes)));
    }
}

// ---- Files missing beside one another -----------------------------------------------------------

struct NeighbourCase {
    // removed names images deleted before the dump; alter, when set, changes the project after
    // that.
    const char* name;
    std::vector<std::string> removed;
    std::function<void(const CompiledProject&)> alter; // may be empty
    const char* dumped;
    std::vector<std::string> lines;
};

// Removes or replaces images beside the dumped one; the dump must still decode what it can and say
// which layout or counts it could not learn.
TEST(ImageDump, WithoutTheFilesBesideItSaysWhatIsUnknown) {
    const std::vector<NeighbourCase> cases = {
        {"bank2_without_bank1",
         {"bank1.bin"},
         {},
         "bank2.bin",
         {"Layout: unknown, bank1.bin is not beside it; the frame lists need its CAN type and "
          "counts",
          "Transmit register map (offset 1500, 4 bytes each): 2 rows (no count known: up to the "
          "last record that is not all 0)",
          "1 200 1 1 2 18", "2 201 3 2 1 33"}},
        {"bank2_beside_a_truncated_bank1",
         {},
         [](const CompiledProject& p) { p.replace("bank1.bin", std::string(100, '\0')); },
         "bank2.bin",
         {"Layout: unknown, bank1.bin beside it has 100 bytes, not 16384; the frame lists need "
          "its CAN type and counts"}},
        {"esp32_data_counts_from_k60",
         {kEsp32ParameterImageName},
         {},
         kEsp32DataImageName,
         {"Counts: from bank_K60.bin beside it", "3 0x302 11-bit 3 0 ms -"}},
        {"esp32_data_alone",
         {kEsp32ParameterImageName, kK60ImageName},
         {},
         kEsp32DataImageName,
         {"Counts: unknown, neither bank_ESP32_1.bin nor bank_K60.bin is beside it",
          "Receive frame table (offset 0, 16 bytes each): 4 frames (no count known: up to the "
          "last record that is not all 0)",
          "4 0x2 11-bit 1 0 ms 0 ms -"}},
        {"bank_source_alone",
         {"bank1.bin", "bank2.bin"},
         {},
         kBankSourceName,
         {"Bank1: bank1.bin is not beside it: not compared",
          "Bank2: bank2.bin is not beside it: not compared"}},
    };
    for (const NeighbourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // hand_edited_2_0a, whose transmit map has two rows and whose receive table has four
        // frames, as the expected lines show.
        const CompiledProject project("hand_edited_2_0a");
        for (const std::string& name : c.removed)
            project.remove(name);
        if (c.alter)
            c.alter(project);
        const std::string text = project.dump(c.dumped);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(text, line));
    }
}

// ---- Files that cannot be decoded ---------------------------------------------------------------

struct BrokenCase {
    // make returns the new content for the file or nullopt to remove it; error holds "%s" where
    // the path goes.
    const char* name;
    const char* file;
    // Makes the file from the compiled one (given), or leaves it absent when empty.
    std::function<std::optional<std::string>(const std::string&)> make;
    const char* error; // "%s" stands for the file's path
};

// Each broken file must give an error naming its path and what is wrong, and no text at all.
TEST(ImageDump, FilesThatCannotBeDecodedAreNamedWithWhatIsWrong) {
    const std::vector<BrokenCase> cases = {
        {"truncated_bank", "bank1.bin", [](const std::string& b) { return b.substr(0, 16383); },
         "\"%s\" has 16383 bytes, but bank1.bin has 16384: the file is truncated"},
        {"empty_parameter_image", kEsp32ParameterImageName,
         [](const std::string&) { return std::string(); },
         "\"%s\" has 0 bytes, but bank_ESP32_1.bin has 2048: the file is truncated"},
        {"k60_too_long", kK60ImageName, [](const std::string& b) { return b + '\0'; },
         "\"%s\" has 73729 bytes, but bank_K60.bin has 73728: the file is too long"},
        {"truncated_bank_source", kBankSourceName,
         [](const std::string& b) { return b.substr(0, b.size() / 2); },
         "\"%s\" has 117796 bytes, but bankg.c has 235593: the file is truncated"},
        {"bank_source_with_a_letter_for_a_digit", kBankSourceName,
         [](const std::string& b) {
             std::string t = b;
             t[t.find("0x") + 2] = 'G';
             return t;
         },
         "\"%s\" holds 32767 byte values, where banks 1 and 2 have 32768"},
        {"bank_source_with_a_tab_on_line_3", kBankSourceName,
         [](const std::string& b) {
             std::string t = b;
             const std::size_t line3 = t.find('\n', t.find('\n') + 1) + 1;
             t[line3] = '\t';
             return t;
         },
         "\"%s\" line 3 is not laid out as the compiler writes it"},
        {"missing_file", "bank4.bin",
         [](const std::string&) { return std::optional<std::string>(); },
         "Cannot read \"%s\": No such file or directory"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompiledProject project("plant1");
        // make always receives the compiled bytes, read before any removal.
        const std::optional<std::string> bytes = c.make(project.bytes(c.file));
        if (bytes)
            project.replace(c.file, *bytes);
        else
            project.remove(c.file);
        const fs::path path = project.file(c.file);
        const DumpResult r = dumpImageFile(path);
        std::string expected = c.error;
        // The path replaces the first "%s"; each expected message holds one.
        expected.replace(expected.find("%s"), 2, path.string());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, expected);
        // A failed dump returns an empty text.
        EXPECT_EQ(r.text, "");
    }
}

TEST(ImageDump, AFileOfAnotherNameIsNoImage) {
    // The full list of image names, as the refusal spells it.
    const std::string names = "bank1.bin, bank2.bin, bank3.bin, bank4.bin, bank5.bin, bankg.c, "
                              "bank_K60.bin, bank_ESP32_1.bin, bank_ESP32_2.bin";
    for (const char* name : {"bank6.bin", "BANK1.BIN", "bank1.bin.bak", ""}) {
        SCOPED_TRACE(name);
        // The bytes have the size of a bank, so the refusal comes from the name alone: another
        // number, different case, an extra suffix and the empty name are all refused.
        const DumpResult r = dumpImage(name, std::string(kBankSize, '\0'));
        EXPECT_EQ(r.error, "\"" + std::string(name) +
                               "\" is no image file name; the image files "
                               "are " +
                               names);
    }
    TempDir dir;
    writeBytes(dir.path() / "notes.txt", "text");
    // For a path the error quotes the whole path, while the name check looks at its file name.
    EXPECT_EQ(dumpImageFile(dir.path() / "notes.txt").error,
              "\"" + (dir.path() / "notes.txt").string() +
                  "\" is no image file name; the image files are " + names);
}

TEST(ImageDump, AFolderOfAnImageNameCannotBeRead) {
    TempDir dir;
    // A folder named bank1.bin passes the name check, so the failure comes from reading it, with
    // the system's message for a directory.
    fs::create_directory(dir.path() / "bank1.bin");
    const DumpResult r = dumpImageFile(dir.path() / "bank1.bin");
    EXPECT_EQ(r.error,
              "Cannot read \"" + (dir.path() / "bank1.bin").string() + "\": Is a directory");
}

} // namespace
} // namespace kw::compiler
