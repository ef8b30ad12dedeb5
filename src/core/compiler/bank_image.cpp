// Build_Bank_Image and the C text of banks 1 and 2.
#include "core/compiler/bank_image.h"

#include "core/compiler/byte_order.h"
#include "core/compiler/project_input.h"

#include <algorithm>

namespace kw::compiler {

// Returns count unchanged when it is within limit. Otherwise Capacity::Reject throws a
// CompileError that names the source, the table, the row count and the limit, and any other
// capacity truncates to limit. For example, 300 rows against a limit of 256 gives 256 unless the
// capacity is Reject.
std::size_t rowsThatFit(Capacity capacity, const std::string& source, const std::string& table,
                        std::size_t count, std::size_t limit) {
    if (count <= limit)
        return count;
    if (capacity == Capacity::Reject)
        throw CompileError(source + ": " + std::to_string(count) + " rows do not fit the " + table +
                           ", which holds at most " + std::to_string(limit));
    return limit;
}

// Packs the day into bits 11 and up, the month into bits 7 to 10 and a two-digit year into the low
// 7 bits. The double modulo keeps negative years in 0..99, so -1 becomes 99. For example, 15 March
// 2024 gives 15*2048 + 3*128 + 24 = 31128.
std::uint16_t Pack_Date(const LocalDateTime& when) {
    const int year = ((when.year % 100) + 100) % 100;
    return static_cast<std::uint16_t>(when.day * 2048 + when.month * 128 + year);
}

// Packs seconds halved into bits 11 and up, the minute into bits 5 to 10 and the hour into the low
// 5 bits. For example, 13:45:30 gives 15*2048 + 45*32 + 13 = 32173.
std::uint16_t Pack_Time(const LocalDateTime& when) {
    return static_cast<std::uint16_t>((when.second / 2) * 2048 + when.minute * 32 + when.hour);
}

namespace {

// Receive frames: the 2.0A layout keeps a lookup entry and a bitmap bit per identifier in
// bank 1 and the records in bank 2; the 2.0B layout keeps 6-byte records in bank 1.
std::size_t putReceiveFrames(const RowList<FrameRow>& list, bool standard, Capacity capacity,
                             Bank& bank1, Bank& bank2) {
    // An absent list writes nothing and reports zero rows, so the count stored in the header is 0.
    if (!list.exists)
        return 0;
    const std::size_t kept = rowsThatFit(
        capacity, list.document,
        standard ? "receive frame list of the bank image (CAN 2.0A)"
                 : "receive frame list of the bank image (CAN 2.0B)",
        list.rows.size(), standard ? bank::kStandardFrames : bank::kExtendedReceiveFrames);
    // The loop visits every row, not just the kept ones, so each row's CobID and Dimensin still
    // pass through required. Only the writing stops at kept.
    for (std::size_t n = 0; n < list.rows.size(); ++n) {
        const FrameRow& row = list.rows[n];
        const std::int64_t id = required(row.cobId, list.document, n, "CobID");
        const std::int32_t length = required(row.dimensin, list.document, n, "Dimensin");
        if (n >= kept)
            continue;
        if (standard) {
            // An identifier outside 0..2047 has no lookup entry and no bitmap bit.
            if (id >= 0 && id <= bank::kMaxStandardIdentifier) {
                const auto k = static_cast<std::size_t>(id);
                // The entry holds the row index n, which replaces the 0xFF fill set in
                // buildBankImage. For example, id 291 writes its entry at kLookupTable+582 and
                // sets bit 3 of bitmap byte 36.
                store16(bank1, bank::kLookupTable + 2 * k, static_cast<std::uint16_t>(n));
                bank1[bank::kIdentifierBitmap + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
            }
            // The record address depends only on n, so records sit contiguously in document row
            // order.
            const std::size_t at = bank::kStandardReceiveList + bank::kStandardRecord * n;
            store16(bank2, at, static_cast<std::uint16_t>(id));
            store8(bank2, at + 2, static_cast<std::uint8_t>(length));
        } else {
            // A 2.0B record holds a 4-byte identifier, then the length, then the row's own index
            // at offset 5.
            const std::size_t at = bank::kExtendedReceiveRecord * n;
            store32(bank1, at, static_cast<std::uint32_t>(id));
            store8(bank1, at + 4, static_cast<std::uint8_t>(length));
            store8(bank1, at + 5, static_cast<std::uint8_t>(n));
        }
    }
    return kept;
}

// Transmit frames in bank 2: identifier and length code (bit 4 = remote frame).
std::size_t putTransmitFrames(const RowList<FrameRow>& list, bool standard, Capacity capacity,
                              Bank& bank2) {
    if (!list.exists)
        return 0;
    const std::size_t kept = rowsThatFit(
        capacity, list.document,
        standard ? "transmit frame list of the bank image (CAN 2.0A)"
                 : "transmit frame list of the bank image (CAN 2.0B)",
        list.rows.size(), standard ? bank::kStandardFrames : bank::kExtendedTransmitFrames);
    for (std::size_t n = 0; n < list.rows.size(); ++n) {
        const FrameRow& row = list.rows[n];
        const std::int64_t id = required(row.cobId, list.document, n, "CobID");
        const std::int32_t length = required(row.dimensin, list.document, n, "Dimensin");
        // The low 4 bits of the length form the code, with 16 added for a remote frame. For
        // example, length 8 with rtr gives 24, and length 20 gives 4.
        const auto code = static_cast<std::uint8_t>((length & 15) + (row.rtr ? 16 : 0));
        if (n >= kept)
            continue;
        if (standard) {
            const std::size_t at = bank::kStandardTransmitList + bank::kStandardRecord * n;
            store16(bank2, at, static_cast<std::uint16_t>(id));
            store8(bank2, at + 2, code);
        } else {
            const std::size_t at = bank::kExtendedTransmitList + bank::kExtendedTransmitRecord * n;
            store32(bank2, at, static_cast<std::uint32_t>(id));
            store8(bank2, at + 4, code);
        }
    }
    return kept;
}

// Register map rows as written in the document: 16-bit "Index", 8-bit "NrPdo", 8-bit "PosComp".
std::size_t putMap(const RowList<MapRow>& list, const char* table, std::size_t offset,
                   std::size_t limit, Capacity capacity, Bank& bank) {
    if (!list.exists)
        return 0;
    const std::size_t kept = rowsThatFit(capacity, list.document, table, list.rows.size(), limit);
    for (std::size_t n = 0; n < list.rows.size(); ++n) {
        const MapRow& row = list.rows[n];
        const std::int32_t index = required(row.index, list.document, n, "Index");
        const std::int32_t frame = required(row.nrPdo, list.document, n, "NrPdo");
        const std::int32_t position = required(row.posComp, list.document, n, "PosComp");
        if (n >= kept)
            continue;
        // Each record starts kMapRecord bytes after the previous one, and 4 bytes of it are
        // written.
        const std::size_t at = offset + bank::kMapRecord * n;
        store16(bank, at, static_cast<std::uint16_t>(index));
        store8(bank, at + 2, static_cast<std::uint8_t>(frame));
        store8(bank, at + 3, static_cast<std::uint8_t>(position));
    }
    return kept;
}

// Keeps only the low 8 bits, so 300 becomes 44.
std::uint8_t low8(std::int64_t v) {
    return static_cast<std::uint8_t>(v);
}

} // namespace

BankImage buildBankImage(const ProjectInput& in, const LocalDateTime& when, Capacity capacity) {
    BankImage image;
    Bank& bank1 = image.banks[0];
    Bank& bank2 = image.banks[1];
    // The lookup range is filled with 0xFF before any frames are written. Identifiers without a
    // row therefore read back as 0xFFFF rather than as row 0.
    std::fill(bank1.begin() + bank::kLookupTable, bank1.begin() + bank::kLookupEnd, 0xFF);

    const SourceDocument& parGen = *in.parGen;
    const ParameterReader par(parGen, in.root);
    std::uint8_t canType = 0;
    // Without the parameter document, canType stays 0 and the 2.0A layout is used.
    if (parGen.exists())
        canType = low8(par.requiredInt32("CANType"));
    const bool standard = canType == 0;

    // The frame and map writers run before the parameter block, so the counts they return, after
    // any truncation, can be stored in bank 1.
    const std::size_t receiveFrames =
        putReceiveFrames(in.receiveFrames, standard, capacity, bank1, bank2);
    const std::size_t transmitFrames =
        putTransmitFrames(in.transmitFrames, standard, capacity, bank2);
    const std::size_t receiveMap =
        putMap(in.receiveMap, "receive register map of the bank image", bank::kReceiveMap,
               bank::kReceiveMapRows, capacity, bank1);
    const std::size_t transmitMap =
        putMap(in.transmitMap, "transmit register map of the bank image", bank::kTransmitMap,
               bank::kTransmitMapRows, capacity, bank2);

    if (parGen.exists()) {
        const std::int64_t baudRateCan = par.requiredInt32("BaudRateCAN");
        const std::int32_t canTypeValue = par.requiredInt32("CANType");
        const std::int32_t baudSer = par.requiredInt32("Baud_Ser");
        const std::int32_t parSer = par.requiredInt32("Par_Ser");
        const std::int32_t idDevSer = par.requiredInt32("IDDev_Ser");
        // The CAN baud rate parameter is stored plus one, so 3 is written as 4.
        store8(bank1, bank::kBaudRateCan, low8(baudRateCan + 1));
        store8(bank1, bank::kCanType, low8(canTypeValue));
        store8(bank1, bank::kBaudSer, low8(baudSer));
        // A Par_Ser value of 1 is stored as 3. Every other value is stored as its low 8 bits.
        store8(bank1, bank::kParity, parSer == 1 ? 3 : low8(parSer));
        store8(bank1, bank::kDeviceAddress, low8(idDevSer));
        // If TimeOut_Ser is absent, the int32Or default of 1000 is stored.
        store16(bank1, bank::kSerialTimeOut,
                static_cast<std::uint16_t>(par.int32Or("TimeOut_Ser", 1000)));
        store8(bank1, bank::kDataTimeOut, low8(par.int32Or("TimeOut_Data", 0)));
        // TO_ModReg is cut to 8 bits before it is stored in a 16-bit field.
        store16(bank1, bank::kModRegTimeOut, low8(par.int32Or("TO_ModReg", 1)));
        store8(bank1, bank::kSerialKind, low8(par.int32Or("Serial", 1)));
        // These are the kept counts returned by the writers, so a truncated list records its limit
        // rather than its document row count.
        store16(bank1, bank::kReceiveFrameCount, static_cast<std::uint16_t>(receiveFrames));
        store16(bank1, bank::kTransmitFrameCount, static_cast<std::uint16_t>(transmitFrames));
        store16(bank1, bank::kReceiveMapCount, static_cast<std::uint16_t>(receiveMap));
        store16(bank1, bank::kTransmitMapCount, static_cast<std::uint16_t>(transmitMap));
    }

    // The date, the time and the two bytes below are written whether or not the parameter document
    // exists. Cancel_Data and Can_Data_Inp_Reg take their int32Or default of 0.
    store16(bank1, bank::kDate, Pack_Date(when));
    store16(bank1, bank::kTime, Pack_Time(when));
    store8(bank1, bank::kCancelData, low8(par.int32Or("Cancel_Data", 0)));
    store8(bank1, bank::kCanDataInpReg, low8(par.int32Or("Can_Data_Inp_Reg", 0)));
    return image;
}

std::string bankSourceText(const BankImage& image) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::size_t kBytesPerLine = 16;
    static constexpr std::size_t kLines = kBankSize / kBytesPerLine;
    static constexpr std::size_t kItem = 6; // " 0xHH" and "," (or "};" for the last byte)
    std::string out;
    // The reserve is only a size estimate to avoid reallocation. The output does not depend on it.
    out.reserve(2 * (kLines * (17 + kBytesPerLine * kItem + 3) + 32) + 64);
    out += "#pragma CONST_SEG SEGMENT0\r\n";
    char item[kItem];
    item[0] = ' ';
    item[1] = '0';
    item[2] = 'x';
    item[5] = ',';
    for (std::size_t b = 0; b < 2; ++b) {
        const Bank& bank = image.banks[b];
        for (std::size_t line = 0; line < kLines; ++line) {
            // The first line of each bank opens the array declaration, and each later line is
            // indented by 17 spaces instead.
            if (line == 0)
                out += "const char Bank" + std::to_string(b + 1) + " [] = {";
            else
                out.append(17, ' ');
            for (std::size_t column = 0; column < kBytesPerLine; ++column) {
                const std::uint8_t v = bank[line * kBytesPerLine + column];
                item[3] = kHex[v >> 4];
                item[4] = kHex[v & 15];
                // item has no terminating null, so it is appended with an explicit length of 6.
                out.append(item, kItem);
            }
            out += "\r\n";
        }
        // The last byte of the bank closes the array.
        const std::size_t lastComma = out.size() - 3;
        out.replace(lastComma, 1, "};");
        out += "\r\n";
    }
    out += "#pragma CONST_SEG DEFAULT\r\n";
    return out;
}

} // namespace kw::compiler
