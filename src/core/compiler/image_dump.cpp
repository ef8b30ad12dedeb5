// Decoding of the image files into text: the bank image's parameter block, frame lists and maps,
// the linear images' general parameter section, tables and default values, and "bankg.c".
#include "core/compiler/image_dump.h"

#include "core/compiler/bank_image.h"
#include "core/compiler/compiler.h"
#include "core/compiler/image_layout.h"
#include "core/compiler/linear_images.h"
#include "core/io/atomic_file.h"
#include "core/params/par_gen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <variant>
#include <vector>

namespace kw::compiler {

namespace {

namespace fs = std::filesystem;
using Bytes = std::string_view;

// 1 << 20 is 1048576 bytes. Neighbour files larger than this are not read.
constexpr std::size_t kMaxNeighbourSize = 1 << 20;

// ---- Reading and formatting -------------------------------------------------------------------

std::uint32_t le(Bytes b, std::size_t at, std::size_t width) {
    // Builds the value low byte first. For example, bytes 0x34 0x12 read at width 2 give 0x1234.
    // No bounds are checked here, so every offset given must lie inside the view.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}
// The u8, u16 and u32 readers all return a uint32_t, so their results can be passed to num, hex
// and yesNo alike.
std::uint32_t u8(Bytes b, std::size_t at) {
    return le(b, at, 1);
}
std::uint32_t u16(Bytes b, std::size_t at) {
    return le(b, at, 2);
}
std::uint32_t u32(Bytes b, std::size_t at) {
    return le(b, at, 4);
}

std::string hex(std::uint32_t v) {
    // Prints upper-case digits with no padding, for example 0x1F.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
    return buf;
}

std::string hex32(std::uint32_t v) {
    // Always prints eight digits, for example 0x0000ABCD, so checksums line up.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

std::string count(std::size_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular form, so 0 gives "0 rows".
    return num(n) + " " + (n == 1 ? one : many);
}

std::string yesNo(std::uint32_t v) {
    // 0 and 1 become "no" and "yes". Any other byte is shown as a raw code, such as "code 5",
    // rather than read as a truth value.
    if (v <= 1)
        return v ? "yes" : "no";
    return "code " + num(v);
}

std::string dottedQuad(Bytes b, std::size_t at) {
    // Prints the four bytes in the order they are stored. For example, bytes 192, 168, 0, 1 give
    // 192.168.0.1.
    return num(u8(b, at)) + "." + num(u8(b, at + 1)) + "." + num(u8(b, at + 2)) + "." +
           num(u8(b, at + 3));
}

// The packed date and time of bank 1: day x 2048 + month x 128 + year mod 100, and
// (second div 2) x 2048 + minute x 32 + hour. Seconds are kept halved, so they come out even.
std::optional<std::string> dateTimeText(std::uint32_t date, std::uint32_t time) {
    // Splits the packed values back into their fields. For example, time 46026 gives hour 46026 &
    // 31 = 10, minute (46026 >> 5) & 63 = 30, and second (46026 >> 11) x 2 = 44. A second stored
    // as 45 therefore comes back as 44.
    const unsigned day = date >> 11, month = (date >> 7) & 15, year = date & 127;
    const unsigned hour = time & 31, minute = (time >> 5) & 63, second = (time >> 11) * 2;
    // Any field out of range rejects the whole value. A packed date of 0, for example, has day 0
    // and yields nullopt.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year > 99 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    char buf[32];
    // Only the year modulo 100 is stored, so the year is shown as 2000 plus that value.
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", 2000 + year, month, day, hour,
                  minute, second);
    return std::string(buf);
}

std::string packedDateTime(std::uint32_t date, std::uint32_t time) {
    // The raw packed numbers are always shown, whether or not they decode to a valid date and
    // time.
    const std::string packed = "(packed date " + num(date) + ", time " + num(time) + ")";
    const std::optional<std::string> text = dateTimeText(date, time);
    return text ? *text + " " + packed : "no valid date and time " + packed;
}

// "115200 8N1, RS232": bit rate, data bits, parity letter, one stop bit (the device keeps no stop
// bit setting), serial interface; codes that mean nothing are named after it.
std::string serialText(std::optional<std::uint32_t> bitRate, std::uint32_t baudIndex,
                       std::uint32_t dataBits, std::optional<char> parity, std::uint32_t parityCode,
                       std::optional<bool> rs232, std::uint32_t interfaceCode) {
    // Produces text such as "9600 8N1, " followed by the kSerialItems entry: index 0 when rs232 is
    // true, index 1 otherwise. A value that is not known prints as "?", and a note naming the raw
    // code is added for it.
    std::string text = bitRate ? num(*bitRate) : "?";
    text += " " + num(dataBits) + (parity ? *parity : '?') + "1, ";
    text += rs232 ? params::kSerialItems[*rs232 ? 0 : 1] : "?";
    std::vector<std::string> notes;
    if (!bitRate)
        notes.push_back("bit rate index " + num(baudIndex) + " is none of the list");
    if (!parity)
        notes.push_back("parity code " + num(parityCode) + " is unknown");
    if (!rs232)
        notes.push_back("interface code " + num(interfaceCode) + " is unknown");
    // The first note opens " (", later notes are joined with "; ", and the last note closes the
    // parenthesis.
    for (std::size_t i = 0; i < notes.size(); ++i)
        text += (i == 0 ? " (" : "; ") + notes[i] + (i + 1 == notes.size() ? ")" : "");
    return text;
}

// Lines of text: sections with "label: value" fields and plain tables with aligned columns.
class Report {
public:
    void line(std::string_view text = {}) {
        // Every call ends the text with a newline, so calling line() with no argument gives an
        // empty line.
        m_out += text;
        m_out += '\n';
    }
    void field(std::string_view label, std::string_view value) {
        // Pads the label so that the value starts at column 37. For example, "  CAN type:" is 11
        // characters and is padded to 37. A label of 36 characters or more still gets one space
        // after it.
        std::string head = "  " + std::string(label) + ":";
        head.resize(std::max(head.size() + 1, kValueColumn), ' ');
        line(head + std::string(value));
    }
    void table(const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
        // An empty table prints nothing, not even its header.
        if (rows.empty())
            return;
        // Each column is as wide as its widest cell, header included. Every row is indexed up to
        // the header's size, so each row must have at least that many cells.
        std::vector<std::size_t> widths(header.size());
        for (std::size_t c = 0; c < header.size(); ++c) {
            widths[c] = header[c].size();
            for (const auto& row : rows)
                widths[c] = std::max(widths[c], row[c].size());
        }
        auto put = [&](const std::vector<std::string>& cells) {
            // Each line starts with two spaces and each column gap is at least two spaces. The
            // last cell gets no padding, so lines carry no trailing spaces.
            std::string text = " ";
            for (std::size_t c = 0; c < cells.size(); ++c) {
                text += " " + cells[c];
                if (c + 1 < cells.size())
                    text.append(widths[c] - cells[c].size() + 1, ' ');
            }
            line(text);
        };
        put(header);
        for (const auto& row : rows)
            put(row);
    }
    // Moves the text out, leaving the report's own buffer in an unspecified state.
    std::string take() { return std::move(m_out); }

private:
    static constexpr std::size_t kValueColumn = 37;
    std::string m_out;
};

// Records in use: the count the image states, bounded by the room of the table; without a count,
// the records up to the last one that is not all 0.
struct InUse {
    std::size_t rows = 0;
    std::string note;
};

InUse inUse(std::optional<std::size_t> stated, std::size_t capacity, Bytes area,
            std::size_t recordSize) {
    // With a stated count, the rows shown are that count limited to the capacity, and an overflow
    // is noted. Without a count, the scan runs backward to the last record holding any non-zero
    // byte. For example, with capacity 4 where record 3 is non-zero and record 4 is all zero, 3
    // rows are shown. All-zero records before that point still count.
    InUse r;
    if (stated) {
        r.rows = std::min(*stated, capacity);
        if (*stated > capacity)
            r.note = "the count " + num(*stated) + " exceeds the room for " + num(capacity);
        return r;
    }
    for (std::size_t n = capacity; n > 0; --n) {
        const Bytes record = area.substr((n - 1) * recordSize, recordSize);
        if (record.find_first_not_of('\0') != Bytes::npos) {
            r.rows = n;
            break;
        }
    }
    r.note = "no count known: up to the last record that is not all 0";
    return r;
}

std::string heading(std::string title, std::size_t offset, std::size_t recordSize,
                    const std::string& counted, const std::string& layout = {}) {
    // Produces a line such as "Transmit frames (offset N, S bytes each): 3 frames". The layout
    // text is added only when one is given.
    return title + " (offset " + num(offset) + ", " + num(recordSize) + " bytes each" +
           (layout.empty() ? "" : ", " + layout) + "): " + counted;
}

std::string withNote(std::string text, const std::string& note) {
    // An empty note leaves the text as it is.
    return note.empty() ? text : text + " (" + note + ")";
}

// ---- Bank image --------------------------------------------------------------------------------

// Bank 1's parameter block is written only when the project has "ParGen.xml"; without it the
// bytes of the settings and the counts stay 0.
bool bankBlockWritten(Bytes bank1) {
    // Tests the bytes from kBaudRateCan up to, but not including, kDate, plus the serial kind
    // byte. A block whose only non-zero bytes lie outside that range counts as not written.
    for (std::size_t at = bank::kBaudRateCan; at < bank::kDate; ++at)
        if (bank1[at] != 0)
            return true;
    return bank1[bank::kSerialKind] != 0;
}

struct BankLayout {
    // The counts are present only when bankBlockWritten finds the block written. Otherwise they
    // stay empty, and the tables are sized by scanning their records.
    bool standard = true; // CAN 2.0A layout
    std::optional<std::size_t> receiveFrames, transmitFrames, receiveMap, transmitMap;
};

BankLayout bankLayout(Bytes bank1) {
    BankLayout layout;
    // Only CAN type 0 means the standard layout. Every other code is read as the extended layout.
    layout.standard = u8(bank1, bank::kCanType) == 0;
    if (bankBlockWritten(bank1)) {
        layout.receiveFrames = u16(bank1, bank::kReceiveFrameCount);
        layout.transmitFrames = u16(bank1, bank::kTransmitFrameCount);
        layout.receiveMap = u16(bank1, bank::kReceiveMapCount);
        layout.transmitMap = u16(bank1, bank::kTransmitMapCount);
    }
    return layout;
}

std::string canTypeText(std::uint32_t code) {
    // Code 1 prints as plain 2.0B. Any other non-zero code is also treated as 2.0B, with the code
    // added to the text.
    if (code == 0)
        return "2.0A (11-bit identifiers)";
    return std::string("2.0B (29-bit identifiers)") + (code == 1 ? "" : ", code " + num(code));
}

void bankParameterBlock(Report& r, Bytes b) {
    const bool written = bankBlockWritten(b);
    r.line(std::string("Parameter block (offset ") + num(bank::kParameterBlock) + ")" +
           (written ? "" : ": settings and counts not written, the project had no ParGen.xml"));
    if (written) {
        // The stored value is the list index plus 1, so valid values run from 1 to
        // kCanBaudItems.size(), and 0 matches no entry.
        const std::uint32_t can = u8(b, bank::kBaudRateCan); // the screen's index + 1
        if (can >= 1 && can <= params::kCanBaudItems.size())
            r.field("CAN bit rate", num(canBitRate(std::int32_t(can - 1))) + " bit/s");
        else
            r.field("CAN bit rate", "? (code " + num(can) + " is none of the list)");
        r.field("CAN type", canTypeText(u8(b, bank::kCanType)));
        const std::uint32_t baud = u8(b, bank::kBaudSer);
        const std::uint32_t parity = u8(b, bank::kParity);
        const std::uint32_t serial = u8(b, bank::kSerialKind);
        std::optional<char> letter;
        // Parity codes 0, 2 and 3 stand for N, E and O. Code 1 and any other code give no letter,
        // so serialText shows "?" and a note.
        if (parity == 0)
            letter = 'N';
        else if (parity == 2)
            letter = 'E';
        else if (parity == 3)
            letter = 'O';
        // The bank block has no data-bits field, so 8 is passed. Serial kind 0 means RS232 and
        // kind 1 the other interface; any higher code is reported as unknown.
        r.field("Serial",
                serialText(baud < params::kSerialBaudItems.size()
                               ? std::optional(serialBitRate(std::int32_t(baud)))
                               : std::nullopt,
                           baud, 8, letter, parity,
                           serial <= 1 ? std::optional(serial == 0) : std::nullopt, serial));
        r.field("Modbus device address", num(u8(b, bank::kDeviceAddress)));
        r.field("Serial time-out", num(u16(b, bank::kSerialTimeOut)) + " ms");
        r.field("Data time-out",
                num(u8(b, bank::kDataTimeOut)) + " ms (low 8 bits of TimeOut_Data)");
        r.field("Modbus register time-out",
                num(u16(b, bank::kModRegTimeOut)) + " (low 8 bits of TO_ModReg)");
    }
    // The two cancel flags are printed even when bankBlockWritten reports the block as not
    // written.
    r.field("Cancel data after read", yesNo(u8(b, bank::kCancelData)));
    r.field("No cancel if input register read", yesNo(u8(b, bank::kCanDataInpReg)));
    if (written) {
        r.field("Receive frames", num(u16(b, bank::kReceiveFrameCount)));
        r.field("Transmit frames", num(u16(b, bank::kTransmitFrameCount)));
        r.field("Receive map rows", num(u16(b, bank::kReceiveMapCount)));
        r.field("Transmit map rows", num(u16(b, bank::kTransmitMapCount)));
    }
    // The compile date and time are printed whether or not the block was written.
    r.field("Compiled", packedDateTime(u16(b, bank::kDate), u16(b, bank::kTime)));
}

// Map rows as the bank keeps them: "Index", "NrPdo" and "PosComp" as written in the document.
void bankMap(Report& r, const std::string& title, Bytes bank, std::size_t offset,
             std::size_t capacity, std::optional<std::size_t> stated) {
    // The area covers the map's full capacity, which is what inUse scans when no count is known.
    const Bytes area = bank.substr(offset, capacity * bank::kMapRecord);
    const InUse use = inUse(stated, capacity, area, bank::kMapRecord);
    r.line(withNote(heading(title, offset, bank::kMapRecord, count(use.rows, "row", "rows")),
                    use.note));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 0; n < use.rows; ++n) {
        const std::size_t at = offset + bank::kMapRecord * n;
        // Each record holds the register as u16 at +0, the frame as a byte at +2 and the selection
        // byte at +3. The selection's high nibble is the high byte and its low nibble the low
        // byte. For example, 0x21 (33) gives high byte 2 and low byte 1, and a nibble of 0 prints
        // as "-".
        const std::uint32_t posComp = u8(bank, at + 3);
        auto byteText = [](std::uint32_t v) { return v ? num(v) : std::string("-"); };
        rows.push_back({num(n + 1), num(u16(bank, at)), num(u8(bank, at + 2)),
                        byteText(posComp >> 4), byteText(posComp & 15), num(posComp)});
    }
    r.table({"row", "register", "frame", "high byte", "low byte", "selection"}, rows);
}

void dumpBank1(Report& r, Bytes b) {
    const BankLayout layout = bankLayout(b);
    bankParameterBlock(r, b);
    r.line();
    // In the standard layout, the lookup table holds a u16 frame position for each identifier from
    // 0 to kMaxStandardIdentifier. 0xFFFF marks an identifier with no frame, and positions are
    // 0-based, so they are printed plus 1.
    if (layout.standard) {
        std::vector<std::vector<std::string>> rows;
        std::array<std::uint8_t, bank::kBitmapSize> bitmap{};
        for (std::size_t id = 0; id <= bank::kMaxStandardIdentifier; ++id) {
            const std::uint32_t position = u16(b, bank::kLookupTable + 2 * id);
            if (position == 0xFFFF)
                continue;
            rows.push_back({hex(std::uint32_t(id)), num(position + 1)});
            // Rebuilds the bitmap the lookup table implies: one bit per identifier, at bit id % 8
            // of byte id / 8. For example, identifier 0x123 (291) sets bit 3 of byte 36.
            bitmap[id / 8] |= std::uint8_t(1u << (id % 8));
        }
        r.line("Receive frame lookup table (offset " + num(bank::kLookupTable) +
               ", CAN 2.0A): " + count(rows.size(), "identifier", "identifiers"));
        r.table({"Cob-ID", "frame"}, rows);
        const Bytes stored = b.substr(bank::kIdentifierBitmap, bank::kBitmapSize);
        std::vector<std::string> differ;
        // XOR of the stored and rebuilt bytes finds each identifier whose bit disagrees, across
        // all kBitmapSize x 8 identifiers.
        for (std::size_t i = 0; i < bank::kBitmapSize * 8; ++i)
            if (((std::uint8_t(stored[i / 8]) ^ bitmap[i / 8]) >> (i % 8)) & 1)
                differ.push_back(hex(std::uint32_t(i)));
        std::string state = "agrees with the lookup table";
        if (!differ.empty()) {
            state = "differs from the lookup table at " +
                    count(differ.size(), "identifier", "identifiers") + ": " + differ[0];
            // Names at most eight of the differing identifiers, then ends the list with "...".
            for (std::size_t i = 1; i < differ.size() && i < 8; ++i)
                state += ", " + differ[i];
            if (differ.size() > 8)
                state += ", ...";
        }
        r.line("Identifier bitmap (offset " + num(bank::kIdentifierBitmap) + "): " + state);
    } else {
        // In the extended layout, the receive records fill the bank from offset 0 up to
        // kLookupEnd. Each record holds a u32 identifier, then the dimension at +4 and the
        // position at +5.
        const Bytes area = b.substr(0, bank::kLookupEnd);
        const InUse use = inUse(layout.receiveFrames, bank::kExtendedReceiveFrames, area,
                                bank::kExtendedReceiveRecord);
        r.line(withNote(heading("Receive frames", 0, bank::kExtendedReceiveRecord,
                                count(use.rows, "frame", "frames"), "CAN 2.0B"),
                        use.note));
        std::vector<std::vector<std::string>> rows;
        for (std::size_t n = 0; n < use.rows; ++n) {
            const std::size_t at = bank::kExtendedReceiveRecord * n;
            rows.push_back({num(n + 1), hex(u32(b, at)), num(u8(b, at + 4)), num(u8(b, at + 5))});
        }
        r.table({"frame", "Cob-ID", "dimension", "position"}, rows);
        const Bytes bitmap = b.substr(bank::kIdentifierBitmap, bank::kBitmapSize);
        // Counts the non-zero bytes of the bitmap, which the 2.0B layout does not use.
        const auto set = std::count_if(bitmap.begin(), bitmap.end(), [](char c) { return c; });
        r.line("Identifier bitmap (offset " + num(bank::kIdentifierBitmap) + "): " +
               (set == 0 ? std::string("all 0, as for CAN 2.0B")
                         : num(std::size_t(set)) + " bytes are not 0, unused with CAN 2.0B"));
    }
    r.line();
    bankMap(r, "Receive register map", b, bank::kReceiveMap, bank::kReceiveMapRows,
            layout.receiveMap);
    r.line();
    r.line(layout.standard ? "The receive frame records, the transmit frames and the transmit map "
                             "are in bank2.bin."
                           : "The transmit frames and the transmit map are in bank2.bin.");
}

void dumpBank2(Report& r, Bytes b, const std::optional<std::string>& bank1) {
    // The frame lists in bank 2 depend on bank 1's CAN type, so without a bank 1 file of exact
    // size only the transmit map is shown. That map is sized by scanning, since no count is known.
    if (!bank1 || bank1->size() != kBankSize) {
        r.line(std::string("Layout: unknown, ") + kBankFileNames[0] +
               (bank1 ? " beside it has " + num(bank1->size()) + " bytes, not " + num(kBankSize)
                      : std::string(" is not beside it")) +
               "; the frame lists need its CAN type and counts");
        r.line();
        bankMap(r, "Transmit register map", b, bank::kTransmitMap, bank::kTransmitMapRows,
                std::nullopt);
        return;
    }
    const BankLayout layout = bankLayout(*bank1);
    r.line(std::string("Layout: CAN ") + (layout.standard ? "2.0A" : "2.0B") + ", " +
           (layout.receiveFrames ? "counts from " : "no counts in ") + kBankFileNames[0] +
           " beside it");
    r.line();
    if (layout.standard) {
        // In the standard layout only, bank 2 also holds the receive frame records: a u16
        // identifier, then the dimension at +2.
        const Bytes area =
            b.substr(bank::kStandardReceiveList, bank::kStandardFrames * bank::kStandardRecord);
        const InUse use =
            inUse(layout.receiveFrames, bank::kStandardFrames, area, bank::kStandardRecord);
        r.line(withNote(heading("Receive frames", bank::kStandardReceiveList, bank::kStandardRecord,
                                count(use.rows, "frame", "frames")),
                        use.note));
        std::vector<std::vector<std::string>> rows;
        for (std::size_t n = 0; n < use.rows; ++n) {
            const std::size_t at = bank::kStandardReceiveList + bank::kStandardRecord * n;
            rows.push_back({num(n + 1), hex(u16(b, at)), num(u8(b, at + 2))});
        }
        r.table({"frame", "Cob-ID", "dimension"}, rows);
        r.line();
    }
    // Transmit frames: identifier and length code, the dimension plus 16 for a remote frame.
    const std::size_t offset =
        layout.standard ? bank::kStandardTransmitList : bank::kExtendedTransmitList;
    const std::size_t recordSize =
        layout.standard ? bank::kStandardRecord : bank::kExtendedTransmitRecord;
    const std::size_t capacity =
        layout.standard ? bank::kStandardFrames : bank::kExtendedTransmitFrames;
    const InUse use =
        inUse(layout.transmitFrames, capacity, b.substr(offset, capacity * recordSize), recordSize);
    r.line(
        withNote(heading("Transmit frames", offset, recordSize, count(use.rows, "frame", "frames")),
                 use.note));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 0; n < use.rows; ++n) {
        const std::size_t at = offset + recordSize * n;
        const std::uint32_t id = layout.standard ? u16(b, at) : u32(b, at);
        // The last byte of each transmit record is the length code. Its low 4 bits are the
        // dimension and bit 4 marks a remote frame. For example, 0x18 (24) gives dimension 8 with
        // a remote frame.
        const std::uint32_t code = u8(b, at + recordSize - 1);
        rows.push_back({num(n + 1), hex(id), num(code & 15), yesNo((code >> 4) & 1), num(code)});
    }
    r.table({"frame", "Cob-ID", "dimension", "remote frame", "length code"}, rows);
    r.line();
    bankMap(r, "Transmit register map", b, bank::kTransmitMap, bank::kTransmitMapRows,
            layout.transmitMap);
}

void dumpEmptyBank(Report& r, Bytes b) {
    // Banks 3 to 5 are built all zero. Any non-zero byte is counted, and the first one is shown
    // with its offset and value.
    const std::size_t first = b.find_first_not_of('\0');
    if (first == Bytes::npos) {
        r.line("Unused: all " + num(b.size()) + " bytes are 0");
        return;
    }
    const auto set = std::count_if(b.begin(), b.end(), [](char c) { return c; });
    r.line("Unused by the configurator, yet " +
           count(std::size_t(set), "byte is not 0", "bytes are not 0") + ", the first at offset " +
           num(first) + " (" + hex(u8(b, first)) + ")");
}

// ---- "bankg.c" ---------------------------------------------------------------------------------

std::size_t bankSourceSize() {
    // Computed once, from the text of an all-zero image. makeInfos uses it as the required size of
    // bankg.c, so dump rejects a text of any other length before parsing it.
    static const std::size_t size = bankSourceText(BankImage{}).size();
    return size;
}

// The two banks the text spells, when it is laid out exactly as the compiler writes it;
// otherwise the error.
std::variant<std::unique_ptr<BankImage>, std::string> parseBankSource(Bytes text) {
    auto image = std::make_unique<BankImage>();
    // n counts every byte value found, even past the two banks, so that too many values can be
    // reported with their true count. Only the first 2 x kBankSize values are stored, filling bank
    // 1 and then bank 2.
    std::size_t n = 0;
    // Accepts only digits and the upper-case letters A to F. A "0x" followed by anything else is
    // skipped and is not counted as a byte value.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The bound at + 3 < size makes sure both digits exist before they are read. The next search
    // starts two characters further on.
    for (std::size_t at = text.find("0x"); at != Bytes::npos && at + 3 < text.size();
         at = text.find("0x", at + 2)) {
        const int hi = digit(text[at + 2]), lo = digit(text[at + 3]);
        if (hi < 0 || lo < 0)
            continue;
        if (n < 2 * kBankSize)
            image->banks[n / kBankSize][n % kBankSize] = std::uint8_t(hi * 16 + lo);
        ++n;
    }
    if (n != 2 * kBankSize)
        return "holds " + num(n) + " byte values, where banks 1 and 2 have " + num(2 * kBankSize);
    // Rebuilds the text from the parsed bytes and compares the two in full. Any other spacing,
    // comment or line end is therefore rejected, even when every byte value is right.
    const std::string expected = bankSourceText(*image);
    if (expected != text) {
        // Finds the first character of the expected text that differs. The line reported is 1 plus
        // the number of newlines before that character.
        const auto mine =
            std::mismatch(expected.begin(), expected.end(), text.begin(), text.end()).first;
        const std::size_t line = 1 + std::count(expected.begin(), mine, '\n');
        return "line " + num(line) + " is not laid out as the compiler writes it";
    }
    return image;
}

void dumpBankSource(Report& r, Bytes text, const BankImage& image,
                    const NeighbourReader& neighbours) {
    // The Bank1 facts come from the parsed text, not from bank1.bin.
    const Bytes bank1(reinterpret_cast<const char*>(image.banks[0].data()), kBankSize);
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    r.field("Lines", num(lines) + ", CR LF line ends, laid out as the compiler writes them");
    r.field("Arrays",
            "Bank1 and Bank2, " + num(kBankSize) + " bytes each; banks 3 to 5 are not in it");
    const BankLayout layout = bankLayout(bank1);
    r.field("CAN type (Bank1)", canTypeText(u8(bank1, bank::kCanType)));
    // The four counts are either all present or all absent, so testing only the receive frames is
    // enough.
    if (layout.receiveFrames)
        r.field("Counts (Bank1)",
                count(*layout.receiveFrames, "receive frame", "receive frames") + ", " +
                    count(*layout.transmitFrames, "transmit frame", "transmit frames") + ", " +
                    num(*layout.receiveMap) + " + " + num(*layout.transmitMap) + " map rows");
    else
        r.field("Counts (Bank1)", "not written, the project had no ParGen.xml");
    r.field("Compiled (Bank1)", packedDateTime(u16(bank1, bank::kDate), u16(bank1, bank::kTime)));
    for (std::size_t b = 0; b < 2; ++b) {
        const std::string name = kBankFileNames[b];
        const std::string label = "Bank" + num(b + 1);
        const std::optional<std::string> file = neighbours ? neighbours(name) : std::nullopt;
        if (!file) {
            r.field(label, name + " is not beside it: not compared");
            continue;
        }
        if (file->size() != kBankSize) {
            r.field(label, name + " beside it has " + num(file->size()) + " bytes, not " +
                               num(kBankSize) + ": not compared");
            continue;
        }
        const auto& bytes = image.banks[b];
        std::size_t at = 0;
        // Reports only the first differing offset, with the byte on each side.
        while (at < kBankSize && bytes[at] == std::uint8_t((*file)[at]))
            ++at;
        if (at == kBankSize)
            r.field(label, "equal to " + name + " beside it");
        else
            r.field(label, "differs from " + name + " beside it, first at offset " + num(at) +
                               " (" + hex(bytes[at]) + " here, " + hex(u8(*file, at)) + " in " +
                               name + ")");
    }
}

// ---- Linear images -----------------------------------------------------------------------------

struct LinearCounts {
    // Read from a general parameter section, all four counts are present. esp32DataCounts returns
    // them all empty when no section is found.
    std::optional<std::size_t> receiveFrames, transmitFrames, receiveMap, transmitMap;
    std::string source; // where the counts come from, for the ESP32 data image
};

LinearCounts linearCounts(Bytes section) {
    return {u32(section, general::kReceiveFrameCount), u32(section, general::kTransmitFrameCount),
            u32(section, general::kReceiveMapCount), u32(section, general::kTransmitMapCount), ""};
}

std::uint32_t sectionSum(Bytes section) {
    // A plain sum of every byte before the checksum field, wrapping modulo 2^32. For example,
    // bytes 1, 2 and 3 followed by zeros sum to 6.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < general::kChecksum; ++i)
        sum += std::uint8_t(section[i]);
    return sum;
}

// The bytes of the block that hold a field; every other byte of the section before the checksum
// is reserved and 0.
constexpr std::array<std::pair<std::size_t, std::size_t>, 15> kGeneralFields = {{
    {general::kCanBitRate, 4},
    {general::kSerialBitRate, 4},
    {general::kSerialDataBits, 2},
    {general::kSerialParity, 2},
    {general::kModbusAddress, 4},
    {general::kIpAddress, 12}, // address, mask and gateway
    {general::kApplicationPort, 2},
    {general::kSerialBitRate2, 4},
    {general::kSerialDataBits2, 2},
    {general::kSerialParity2, 2},
    {general::kInterfaceFlags, 1},
    {general::kK60StartAddress, 4},
    {general::kReceiveFrameCount, 16}, // the four counts
    {general::kReceiveFrameTable, 16}, // the four table addresses
    {general::kReceiveDefaults, 8},    // the two default-value addresses
}};

std::string linearSerial(Bytes s, std::size_t rate, std::size_t dataBits, std::size_t parity) {
    // The first letter of the kParityItems entry is used as the parity letter. The bit rate and
    // interface are always known here, so only an unknown parity code can add a note. The two zero
    // arguments are never shown.
    const std::uint32_t code = u16(s, parity);
    std::optional<char> letter;
    if (code < params::kParityItems.size())
        letter = params::kParityItems[code][0]; // "NONE", "ODD", "EVEN"
    const bool rs232 = u8(s, general::kInterfaceFlags) & kInterfaceRs232;
    return serialText(u32(s, rate), 0, u16(s, dataBits), letter, code, rs232, 0);
}

void generalSection(Report& r, Bytes s, std::size_t offset) {
    r.line("General parameter section (offset " + num(offset) + ", " + num(kGeneralSectionSize) +
           " bytes)");
    // The stored checksum is compared with the byte sum, so any change to the section before the
    // checksum shows up here.
    const std::uint32_t stored = u32(s, general::kChecksum);
    const std::uint32_t sum = sectionSum(s);
    r.field("Checksum", stored == sum ? "correct (" + hex32(sum) + ")"
                                      : "wrong: stored " + hex32(stored) +
                                            ", the bytes add up to " + hex32(sum));
    r.field("CAN bit rate", num(u32(s, general::kCanBitRate)) + " bit/s");
    r.field("Serial", linearSerial(s, general::kSerialBitRate, general::kSerialDataBits,
                                   general::kSerialParity));
    r.field("Serial (second copy)",
            linearSerial(s, general::kSerialBitRate2, general::kSerialDataBits2,
                         general::kSerialParity2));
    r.field("Modbus device address", num(u32(s, general::kModbusAddress)));
    r.field("IP address", dottedQuad(s, general::kIpAddress));
    r.field("Subnet mask", dottedQuad(s, general::kSubnetMask));
    const std::string gateway = dottedQuad(s, general::kGateway);
    // A gateway of all ones is marked as no gateway.
    r.field("Gateway", gateway == "255.255.255.255" ? gateway + " (none)" : gateway);
    r.field("Application port", num(u16(s, general::kApplicationPort)));
    r.field("K60 start address", hex(u32(s, general::kK60StartAddress)));
    r.field("Receive frames", num(u32(s, general::kReceiveFrameCount)));
    r.field("Transmit frames", num(u32(s, general::kTransmitFrameCount)));
    r.field("Receive map rows", num(u32(s, general::kReceiveMapCount)));
    r.field("Transmit map rows", num(u32(s, general::kTransmitMapCount)));
    r.field("Receive frame table at", hex(u32(s, general::kReceiveFrameTable)));
    r.field("Transmit frame table at", hex(u32(s, general::kTransmitFrameTable)));
    r.field("Receive register map at", hex(u32(s, general::kReceiveMapTable)));
    r.field("Transmit register map at", hex(u32(s, general::kTransmitMapTable)));
    r.field("Receive default values at", hex(u32(s, general::kReceiveDefaults)));
    r.field("Transmit default values at", hex(u32(s, general::kTransmitDefaults)));
    // Marks the bytes of every named field in kGeneralFields. Any non-zero byte left unmarked
    // before the checksum is counted, and only the first such offset is kept, through set++ == 0.
    std::array<bool, kGeneralSectionSize> named{};
    for (const auto& [at, width] : kGeneralFields)
        std::fill_n(named.begin() + at, width, true);
    std::size_t set = 0, first = 0;
    for (std::size_t i = 0; i < general::kChecksum; ++i)
        if (!named[i] && s[i] != 0 && set++ == 0)
            first = i;
    r.field("Reserved bytes",
            set == 0 ? std::string("all 0")
                     : count(set, "is", "are") + " not 0, the first at offset " + num(first));
}

std::string identifierText(std::uint32_t id) {
    // Clears the extended-format bit so that only the identifier value is printed. The format is
    // shown in its own column.
    return hex(id & ~kExtendedIdentifierBit);
}

std::string flagsText(std::uint32_t flags,
                      const std::vector<std::pair<std::uint8_t, const char*>>& names) {
    std::string text;
    // Each named bit is listed in the order given and then cleared. Whatever remains is shown in
    // hex as unknown bits, and no bits at all gives "-".
    for (const auto& [bit, name] : names)
        if (flags & bit) {
            text += (text.empty() ? "" : ", ") + std::string(name);
            flags &= ~std::uint32_t(bit);
        }
    if (flags)
        text += (text.empty() ? "" : ", ") + std::string("unknown bits ") + hex(flags);
    return text.empty() ? "-" : text;
}

void frameTable(Report& r, Bytes image, std::size_t offset, bool transmit,
                std::optional<std::size_t> stated) {
    // Every frame table has kFrameTableRows records of kFrameRecordSize bytes. Without a stated
    // count, the rows are found by scanning.
    const Bytes area = image.substr(offset, kFrameTableSize);
    const InUse use = inUse(stated, kFrameTableRows, area, kFrameRecordSize);
    r.line(withNote(heading(transmit ? "Transmit frame table" : "Receive frame table", offset,
                            kFrameRecordSize, count(use.rows, "frame", "frames")),
                    use.note));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 0; n < use.rows; ++n) {
        const Bytes f = area.substr(n * kFrameRecordSize, kFrameRecordSize);
        const std::uint32_t id = u32(f, record::kIdentifier);
        std::vector<std::string> row = {num(n + 1), identifierText(id),
                                        id & kExtendedIdentifierBit ? "29-bit" : "11-bit",
                                        num(u8(f, record::kLength))};
        // Transmit records show the period as the timer period. Receive records show a time-out,
        // and their period is the request period.
        if (transmit) {
            row.push_back(num(u32(f, record::kPeriod)) + " ms");
            row.push_back(flagsText(u8(f, record::kFlags), {{kTransmitFlagRemote, "remote frame"},
                                                            {kTransmitFlagOnChange, "on change"},
                                                            {kTransmitFlagOnTimer, "on timer"}}));
        } else {
            row.push_back(num(u32(f, record::kTimeOut)) + " ms");
            row.push_back(num(u32(f, record::kPeriod)) + " ms");
            row.push_back(flagsText(u8(f, record::kFlags),
                                    {{kReceiveFlagRemoteRequests, "remote requests"}}));
        }
        rows.push_back(std::move(row));
    }
    if (transmit)
        r.table({"frame", "Cob-ID", "format", "dimension", "timer period", "flags"}, rows);
    else
        r.table({"frame", "Cob-ID", "format", "dimension", "time-out", "request period", "flags"},
                rows);
}

void defaultValues(Report& r, Bytes image, std::size_t offset, bool transmit,
                   std::optional<std::size_t> frames) {
    const Bytes area = image.substr(offset, kDefaultAreaSize);
    // A known frame count limits the frames checked, but never beyond kDefaultValueFrames. Without
    // a count, every frame slot is checked.
    const std::size_t limit = std::min(frames.value_or(kDefaultValueFrames), kDefaultValueFrames);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 0; n < limit; ++n) {
        const Bytes values = area.substr(n * kDefaultBytesPerFrame, kDefaultBytesPerFrame);
        // Frames whose default bytes are all zero are left out, so the count in the heading covers
        // only frames with some non-zero value.
        if (values.find_first_not_of('\0') == Bytes::npos)
            continue;
        std::string text;
        for (std::size_t j = 0; j < kDefaultBytesPerFrame; ++j) {
            if (j)
                text += ' ';
            text += num(u8(values, j));
        }
        rows.push_back({num(n + 1), text});
    }
    r.line(std::string(transmit ? "Transmit" : "Receive") + " default values (offset " +
           num(offset) + ", " + num(kDefaultBytesPerFrame) + " bytes per frame): " +
           count(rows.size(), "frame", "frames") + " with a value other than 0");
    r.table({"frame", "bytes 1 to 8"}, rows);
}

void mapTable(Report& r, Bytes image, std::size_t offset, bool transmit,
              std::optional<std::size_t> stated) {
    const Bytes area = image.substr(offset, kMapTableSize);
    const InUse use = inUse(stated, kMapRows, area, kMapRecordSize);
    r.line(withNote(heading(transmit ? "Transmit register map" : "Receive register map", offset,
                            kMapRecordSize, count(use.rows, "row", "rows")),
                    use.note));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 0; n < use.rows; ++n) {
        const Bytes m = area.substr(n * kMapRecordSize, kMapRecordSize);
        const std::uint32_t frameField = u16(m, record::kMapFrame);
        // The frame field carries the send-on-write bit alongside the frame position, so the bit
        // is masked off before the frame is printed.
        const std::uint32_t frame = frameField & ~std::uint32_t(kSendOnWriteBit);
        const std::uint32_t high = u16(m, record::kMapHighByte);
        const std::uint32_t low = u16(m, record::kMapLowByte);
        // A data byte number counts the bytes of all frames: frame position x 8 + byte 1..8.
        const std::uint32_t base = frame * kDefaultBytesPerFrame;
        auto inFrame = [base](std::uint32_t v) -> std::optional<std::uint32_t> {
            // 0 means the byte is unused and prints as "-". A number outside this frame's eight
            // bytes prints as "?" and also makes the selection "?".
            if (v == 0)
                return 0;
            if (v > base && v <= base + kDefaultBytesPerFrame)
                return v - base;
            return std::nullopt;
        };
        const auto h = inFrame(high), l = inFrame(low);
        auto byteText = [](std::optional<std::uint32_t> v) {
            return !v ? std::string("?") : *v ? num(*v) : std::string("-");
        };
        // The raw data byte numbers are kept in the last column, for example "17/18", so an entry
        // shown as "?" can still be checked.
        std::vector<std::string> row = {num(n + 1),
                                        num(u16(m, record::kMapIndex)),
                                        num(frame + 1),
                                        byteText(h),
                                        byteText(l),
                                        h && l ? num(*h * 16 + *l) : std::string("?"),
                                        num(high) + "/" + num(low)};
        if (transmit)
            row.push_back(yesNo(frameField & kSendOnWriteBit ? 1 : 0));
        rows.push_back(std::move(row));
    }
    std::vector<std::string> header = {"row",      "register",  "frame",     "high byte",
                                       "low byte", "selection", "data bytes"};
    if (transmit)
        header.push_back("send on write");
    r.table(header, rows);
}

// The tables shared by the K60 image and the ESP32 data image.
void linearTables(Report& r, Bytes image, std::size_t receiveDefaults, const LinearCounts& c) {
    frameTable(r, image, linear::kReceiveFrameTable, false, c.receiveFrames);
    r.line();
    frameTable(r, image, linear::kTransmitFrameTable, true, c.transmitFrames);
    r.line();
    defaultValues(r, image, receiveDefaults, false, c.receiveFrames);
    r.line();
    // The transmit default values start directly after the receive area, at receiveDefaults +
    // kDefaultAreaSize.
    defaultValues(r, image, receiveDefaults + kDefaultAreaSize, true, c.transmitFrames);
    r.line();
    mapTable(r, image, linear::kReceiveMapTable, false, c.receiveMap);
    r.line();
    mapTable(r, image, linear::kTransmitMapTable, true, c.transmitMap);
}

// The ESP32 data image holds no counts: they come from a general parameter section beside it.
LinearCounts esp32DataCounts(Report& r, const NeighbourReader& neighbours) {
    // The ESP32 parameter image is tried first, at offset 0, and then the K60 image at its section
    // offset. A file counts only when it exists and has exactly its image size.
    const std::pair<const char*, std::size_t> sources[] = {
        {kEsp32ParameterImageName, 0}, {kK60ImageName, linear::kK60GeneralSection}};
    const std::size_t sizes[] = {kEsp32ParameterImageSize, kK60ImageSize};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<std::string> file =
            neighbours ? neighbours(sources[i].first) : std::nullopt;
        if (!file || file->size() != sizes[i])
            continue;
        r.line(std::string("Counts: from ") + sources[i].first + " beside it");
        return linearCounts(Bytes(*file).substr(sources[i].second, kGeneralSectionSize));
    }
    r.line(std::string("Counts: unknown, neither ") + kEsp32ParameterImageName + " nor " +
           kK60ImageName + " is beside it");
    // Empty counts make every table fall back to scanning for its last non-zero record.
    return {};
}

// ---- Files -------------------------------------------------------------------------------------

std::vector<ImageFileInfo> makeInfos() {
    const std::string without = " (device without Ethernet port)";
    const std::string with = " (device with Ethernet port)";
    std::vector<ImageFileInfo> infos;
    for (std::size_t b = 0; b < kBankCount; ++b)
        infos.push_back({ImageKind(std::size_t(ImageKind::Bank1) + b), kBankFileNames[b], kBankSize,
                         "bank " + num(b + 1) + " of the bank image" + without});
    infos.push_back({ImageKind::BankSource, kBankSourceName, bankSourceSize(),
                     "C source text of banks 1 and 2" + without});
    infos.push_back({ImageKind::K60, kK60ImageName, kK60ImageSize, "K60 image" + with});
    infos.push_back({ImageKind::Esp32Parameters, kEsp32ParameterImageName, kEsp32ParameterImageSize,
                     "ESP32 parameter image" + with});
    infos.push_back({ImageKind::Esp32Data, kEsp32DataImageName, kEsp32DataImageSize,
                     "ESP32 data image" + with});
    return infos;
}

std::string knownNames() {
    std::string names;
    for (const ImageFileInfo& info : imageFileInfos())
        names += (names.empty() ? "" : ", ") + info.name;
    return names;
}

std::string sizeError(const std::string& shown, const ImageFileInfo& info, std::size_t size) {
    return "\"" + shown + "\" has " + count(size, "byte", "bytes") + ", but " + info.name +
           " has " + num(info.size) +
           (size < info.size ? ": the file is truncated" : ": the file is too long");
}

DumpResult dump(const std::string& shown, const ImageFileInfo& info, Bytes bytes,
                const NeighbourReader& neighbours) {
    DumpResult result;
    // The size is checked first, so every decoder below can read its fixed offsets within the
    // view.
    if (bytes.size() != info.size) {
        result.error = sizeError(shown, info, bytes.size());
        return result;
    }
    Report r;
    r.line(info.name + ": " + info.description + ", " + num(bytes.size()) + " bytes");
    r.line();
    switch (info.kind) {
    case ImageKind::Bank1:
        dumpBank1(r, bytes);
        break;
    case ImageKind::Bank2:
        // Bank 2 is given bank1.bin from beside it, because its layout and counts are kept in bank
        // 1.
        dumpBank2(r, bytes, neighbours ? neighbours(kBankFileNames[0]) : std::nullopt);
        break;
    case ImageKind::Bank3:
    case ImageKind::Bank4:
    case ImageKind::Bank5:
        dumpEmptyBank(r, bytes);
        break;
    case ImageKind::BankSource: {
        // A bankg.c that does not parse stops the dump with the parse error in place of a report.
        auto parsed = parseBankSource(bytes);
        if (auto* error = std::get_if<std::string>(&parsed)) {
            result.error = "\"" + shown + "\" " + *error;
            return result;
        }
        dumpBankSource(r, bytes, *std::get<std::unique_ptr<BankImage>>(parsed), neighbours);
        break;
    }
    case ImageKind::K60: {
        // The K60 image's own general section supplies the counts for its tables.
        const Bytes section = bytes.substr(linear::kK60GeneralSection, kGeneralSectionSize);
        generalSection(r, section, linear::kK60GeneralSection);
        r.line();
        linearTables(r, bytes, linear::kK60ReceiveDefaults, linearCounts(section));
        break;
    }
    case ImageKind::Esp32Parameters:
        generalSection(r, bytes, 0);
        r.line();
        r.line(std::string("The tables are in ") + kEsp32DataImageName + ".");
        break;
    case ImageKind::Esp32Data: {
        const LinearCounts counts = esp32DataCounts(r, neighbours);
        r.line();
        linearTables(r, bytes, linear::kEsp32ReceiveDefaults, counts);
        break;
    }
    }
    result.text = r.take();
    return result;
}

} // namespace

std::span<const ImageFileInfo> imageFileInfos() {
    // The list is built once, on first use, and then shared by every later call.
    static const std::vector<ImageFileInfo> infos = makeInfos();
    return infos;
}

const ImageFileInfo* imageFileInfo(std::string_view fileName) {
    // The name must match exactly, letter case included.
    for (const ImageFileInfo& info : imageFileInfos())
        if (info.name == fileName)
            return &info;
    return nullptr;
}

DumpResult dumpImage(std::string_view fileName, std::string_view bytes,
                     const NeighbourReader& neighbours) {
    // No file is read here. Neighbour data comes only through the reader the caller passes in.
    const ImageFileInfo* info = imageFileInfo(fileName);
    if (!info)
        return {"", "\"" + std::string(fileName) +
                        "\" is no image file name; the image files are " + knownNames()};
    return dump(std::string(fileName), *info, bytes, neighbours);
}

DumpResult dumpImageFile(const fs::path& path) {
    const std::string shown = pathText(path);
    // Only the file name decides the image kind, whatever folder the file is in.
    const ImageFileInfo* info = imageFileInfo(pathText(path.filename()));
    if (!info)
        return {"", "\"" + shown + "\" is no image file name; the image files are " + knownNames()};
    // A file of the wrong size is not read: it may be anything, of any size.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // When the size cannot be read, the dump still goes on and relies on readFile's limit.
    if (!ec && size != info->size)
        return {"", sizeError(shown, *info, std::size_t(size))};
    std::string bytes, error;
    // A device or pipe tells no size: no more than the file's own size is read.
    if (!readFile(path, bytes, &error, info->size))
        return {"", error};
    const fs::path folder = path.parent_path();
    // The reader captures folder by reference. It is used only within the dump call below, while
    // folder still exists.
    NeighbourReader neighbours = [&folder](const std::string& name) -> std::optional<std::string> {
        std::string data;
        const fs::path file = folder / name;
        std::error_code e;
        // Larger than any image file: no neighbour worth reading.
        if (!fs::is_regular_file(file, e) || fs::file_size(file, e) > kMaxNeighbourSize)
            return std::nullopt;
        if (!readFile(file, data))
            return std::nullopt;
        return data;
    };
    return dump(shown, *info, bytes, neighbours);
}

ImageFacts readImageFacts(const fs::path& binFolder) {
    ImageFacts facts;
    // Only a file of its own size is read: anything else may be of any size.
    const auto read = [&](const char* name, std::size_t size) -> std::optional<std::string> {
        const fs::path file = binFolder / name;
        std::error_code ec;
        std::string bytes;
        // A file is used only if it is a regular file, has its exact image size, reads without
        // error and still has that size after reading.
        if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != size || ec ||
            !readFile(file, bytes) || bytes.size() != size)
            return std::nullopt;
        return bytes;
    };
    if (const std::optional<std::string> bank1 = read(kBankFileNames[0], kBankSize)) {
        facts.bank1 = true;
        // compiled stays empty when the packed date or time does not decode, even though bank1 is
        // true.
        facts.compiled = dateTimeText(u16(*bank1, bank::kDate), u16(*bank1, bank::kTime));
    }
    const std::pair<const char*, std::size_t> sections[] = {
        {kK60ImageName, linear::kK60GeneralSection}, {kEsp32ParameterImageName, 0}};
    const std::size_t sizes[] = {kK60ImageSize, kEsp32ParameterImageSize};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<std::string> file = read(sections[i].first, sizes[i]);
        if (!file)
            continue;
        const Bytes section = Bytes(*file).substr(sections[i].second, kGeneralSectionSize);
        // Records the file name, the stored checksum and the computed byte sum, so the two can be
        // compared for each image found.
        facts.checksums.push_back(
            {sections[i].first, u32(section, general::kChecksum), sectionSum(section)});
    }
    return facts;
}

} // namespace kw::compiler
