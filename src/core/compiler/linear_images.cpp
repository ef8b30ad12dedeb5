// Reading the frame lists, default values and register maps into the linear images' tables,
// the general parameter block, and the section writers.
#include "core/compiler/linear_images.h"

#include "core/compiler/byte_order.h"
#include "core/text/convert.h"

namespace kw::compiler {

// Maps the screen's list index to bits per second, for example index 6 to 500000; any index not
// listed, negative ones included, gives 1000000.
std::uint32_t canBitRate(std::int32_t index) {
    switch (index) {
    case 0:
        return 10000; // "10K", the screen's first choice
    case 1:
        return 20000;
    case 2:
        return 50000;
    case 3:
        return 100000;
    case 4:
        return 125000;
    case 5:
        return 250000;
    case 6:
        return 500000;
    case 7:
        return 800000;
    case 8:
        return 1000000;
    case 9:
        return 20000;
    case 10:
        return 75000;
    default:
        return 1000000;
    }
}

// Index 3 has no case of its own, so it gives 9600 through the default, as does any other index
// not listed.
std::uint32_t serialBitRate(std::int32_t index) {
    switch (index) {
    case 0:
        return 1200;
    case 1:
        return 2400;
    case 2:
        return 4800;
    case 4:
        return 19200;
    case 5:
        return 38400;
    case 6:
        return 57600;
    case 7:
        return 115200;
    default:
        return 9600;
    }
}

// Resets every field, including the reserved ones, before setting the defaults. The two
// default-value addresses stay 0 here and are filled in by Read_General_Parameters, so that call
// must follow this one.
void Init_General_Parameters(GeneralParameters& gp) {
    gp = GeneralParameters{};
    gp.canBitRate = 250000;
    gp.serialBitRate = 9600;
    gp.serialDataBits = 8;
    gp.serialParity = 0;
    gp.modbusAddress = 0;
    gp.ipAddress = {192, 168, 0, 10};
    gp.subnetMask = {255, 255, 255, 0};
    gp.gateway = {255, 255, 255, 255};
    gp.applicationPort = 10000;
    gp.serialBitRate2 = 9600;
    gp.serialDataBits2 = 8;
    gp.serialParity2 = 0;
    gp.interfaceFlags = 0;
    gp.k60StartAddress = 0x60000;
    gp.addresses = {kK60Addresses.receiveFrames,
                    kK60Addresses.transmitFrames,
                    kK60Addresses.receiveMap,
                    kK60Addresses.transmitMap,
                    0,
                    0};
}

void Read_General_Parameters(const SourceDocument& parGen, GeneralParameters& gp) {
    // Set before the existence check, so the image gets both default-value addresses even when
    // ParGen.xml is missing.
    gp.addresses.receiveDefaults = kK60Addresses.receiveDefaults;
    gp.addresses.transmitDefaults = kK60Addresses.transmitDefaults;
    if (!parGen.exists())
        return;
    const ParameterReader par(parGen);
    // A missing BaudRateCAN falls back to index 8, which gives 1000000 bit/s.
    gp.canBitRate = canBitRate(par.int32Or("BaudRateCAN", 8));
    // Only the exact text "0" sets the RS232 bit. Any other value, or a missing element, leaves
    // interfaceFlags as it was.
    if (par.text("Serial") == "0")
        gp.interfaceFlags |= kInterfaceRs232;
    // Both serial ports get the same rate and parity. A missing Baud_Ser falls back to index 7,
    // which gives 115200.
    gp.serialBitRate = gp.serialBitRate2 = serialBitRate(par.int32Or("Baud_Ser", 7));
    gp.serialParity = gp.serialParity2 = static_cast<std::uint16_t>(par.int32Or("Par_Ser", 0));
    gp.modbusAddress = static_cast<std::uint32_t>(par.int32Or("IDDev_Ser", 1));
    // Reads four numbered elements, for example Ethernet_IP1 to Ethernet_IP4, each with its own
    // fallback. The cast keeps only the low byte, so 300 becomes 44.
    auto readBytes = [&par](const char* prefix, std::array<std::uint8_t, 4> fallback,
                            std::array<std::uint8_t, 4>& out) {
        for (std::size_t i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(
                par.int32Or(std::string(prefix) + std::to_string(i + 1), fallback[i]));
    };
    readBytes("Ethernet_IP", {192, 168, 0, 5}, gp.ipAddress);
    readBytes("Ethernet_SM", {255, 255, 255, 0}, gp.subnetMask);
    readBytes("Ethernet_GAT", {192, 168, 0, 1}, gp.gateway);
    // When the gateway is disabled or its flag is missing, the values just read are replaced with
    // all 255.
    const auto enableGateway = par.text("Ethernet_EN_GAT");
    if (!enableGateway || *enableGateway == "0")
        gp.gateway = {255, 255, 255, 255};
}

// For "1,x,300,7" the result is {1, 7}: text that is not a number maps to -1, and that value, like
// 300, falls outside 0..255.
std::vector<std::uint8_t> Parse_Default_Values(std::string_view text) {
    std::vector<std::uint8_t> values;
    forEachCommaItem(text, [&values](std::string_view item) {
        const std::int32_t v = toInt32Or(item, -1);
        if (v >= 0 && v <= 255)
            values.push_back(static_cast<std::uint8_t>(v));
        return true;
    });
    return values;
}

namespace {

// Bit 31 of the identifier: from "CobType", or from the port format when it is missing.
std::uint32_t identifierOf(const RowList<FrameRow>& list, std::size_t n, std::int32_t canType) {
    // required throws CompileError when the row has no numeric CobID, so an identifier is never
    // left unset.
    const FrameRow& row = list.rows[n];
    auto id = static_cast<std::uint32_t>(required(row.cobId, list.document, n, "CobID"));
    // The row's own CobType wins and is compared without regard to case. Only rows without one use
    // CANType, where 1 means 29 bits. For example, CobID 0x123 marked 2.0B gives 0x80000123.
    if (row.cobType ? upper(*row.cobType) == "2.0B (29 BITS)" : canType == 1)
        id |= kExtendedIdentifierBit;
    return id;
}

// Default values of frame position n. Positions from 256 have no place in the area.
void putDefaultValues(const RowList<FrameRow>& list, std::size_t n, const char* table,
                      Capacity capacity, std::array<DefaultValues, kDefaultValueFrames>& area) {
    // An empty text, or a text with no valid byte, writes nothing and never counts against the
    // 256-frame limit.
    const std::string_view text = list.rows[n].defaultValues;
    if (text.empty())
        return;
    const std::vector<std::uint8_t> values = Parse_Default_Values(text);
    if (values.empty())
        return;
    // Only rows that actually carry values past position 255 matter. Capacity::Reject turns them
    // into an error; otherwise their values are dropped.
    if (n >= kDefaultValueFrames) {
        if (capacity == Capacity::Reject)
            throw CompileError(list.document + ": " + std::to_string(list.rows.size()) +
                               " rows do not fit the " + table + ", which holds at most " +
                               std::to_string(kDefaultValueFrames) + " (" + list.document +
                               " row " + std::to_string(n + 1) + " has default values)");
        return;
    }
    // Values beyond the eighth are ignored. With fewer than eight, the remaining bytes of the
    // entry keep whatever they held.
    for (std::size_t j = 0; j < values.size() && j < kDefaultBytesPerFrame; ++j)
        area[n][j] = values[j];
}

} // namespace

void Read_CAN_Frames(const ProjectInput& in, LinearTables& t, GeneralParameters& gp,
                     Capacity capacity) {
    // The input must carry a ParGen document object, because it is dereferenced here without a
    // check; its CANType and CANTimeOut apply to every frame.
    const ParameterReader par(*in.parGen);
    const std::int32_t canType = par.int32Or("CANType", 0);
    const std::int32_t canTimeOut = par.int32Or("CANTimeOut", 0);

    if (in.receiveFrames.exists) {
        const RowList<FrameRow>& list = in.receiveFrames;
        // rowsThatFit decides how many rows become records, at most 320, and under
        // Capacity::Reject it throws for more. A record's position in the table is its row's
        // position in the document.
        const std::size_t kept =
            rowsThatFit(capacity, list.document, "receive frame table of the linear images",
                        list.rows.size(), kFrameTableRows);
        for (std::size_t n = 0; n < kept; ++n) {
            const FrameRow& row = list.rows[n];
            FrameRecord& f = t.receiveFrames[n];
            f.identifier = identifierOf(list, n, canType);
            f.length =
                static_cast<std::uint8_t>(required(row.dimensin, list.document, n, "Dimensin"));
            // An explicit time-out value wins. Otherwise the row's time-out flag selects the
            // document-wide CANTimeOut, and without either the time-out is 0.
            if (row.timeOutTime)
                f.timeOut = static_cast<std::uint32_t>(*row.timeOutTime);
            else
                f.timeOut = row.timeOut ? static_cast<std::uint32_t>(canTimeOut) : 0;
            f.flags = 0;
            // The period is copied whenever the remote-request column is set. The flag is raised
            // only for a non-zero period.
            if (row.rtrTrimmed) {
                f.period = static_cast<std::uint32_t>(row.timeRtr);
                if (row.timeRtr != 0)
                    f.flags |= kReceiveFlagRemoteRequests;
            }
            putDefaultValues(list, n, "receive default values of the linear images", capacity,
                             t.receiveDefaults);
        }
        // This count limits which NrPdo values Read_Register_Maps accepts for receive rows. When
        // the list is missing, the count keeps its earlier value.
        gp.receiveFrameCount = static_cast<std::uint32_t>(kept);
    }

    if (in.transmitFrames.exists) {
        const RowList<FrameRow>& list = in.transmitFrames;
        const std::size_t kept =
            rowsThatFit(capacity, list.document, "transmit frame table of the linear images",
                        list.rows.size(), kFrameTableRows);
        for (std::size_t n = 0; n < kept; ++n) {
            const FrameRow& row = list.rows[n];
            FrameRecord& f = t.transmitFrames[n];
            f.identifier = identifierOf(list, n, canType);
            f.length =
                static_cast<std::uint8_t>(required(row.dimensin, list.document, n, "Dimensin"));
            f.flags = 0;
            if (row.rtr)
                f.flags |= kTransmitFlagRemote;
            if (row.onChange)
                f.flags |= kTransmitFlagOnChange;
            // Only timer-driven frames keep a period. All others get 0, so a leftover Timer value
            // has no effect.
            if (row.onTimer) {
                f.flags |= kTransmitFlagOnTimer;
                f.period = static_cast<std::uint32_t>(row.timer);
            } else {
                f.period = 0;
            }
            putDefaultValues(list, n, "transmit default values of the linear images", capacity,
                             t.transmitDefaults);
        }
        gp.transmitFrameCount = static_cast<std::uint32_t>(kept);
    }
}

namespace {

// One map: the rows whose "NrPdo" names a frame of the direction, in document order.
std::uint32_t readMap(const RowList<MapRow>& list, std::uint32_t frameCount, bool transmit,
                      const char* table, Capacity capacity, std::array<MapRecord, kMapRows>& map) {
    // With no frames in this direction, every row would be rejected, so the map is left untouched
    // and its count is 0.
    if (frameCount == 0 || !list.exists)
        return 0;
    std::size_t accepted = 0;
    for (std::size_t n = 0; n < list.rows.size(); ++n) {
        const MapRow& row = list.rows[n];
        // NrPdo counts frames from 1, and a missing value becomes 0 and is then skipped. The
        // 64-bit arithmetic keeps an extreme NrPdo from wrapping into range.
        const std::int64_t frame = std::int64_t(row.nrPdo.value.value_or(-1)) - 1;
        if (frame < 0 || frame >= std::int64_t(frameCount))
            continue;
        // Index is required only for rows that name an existing frame; skipped rows may lack it.
        const std::int32_t index = required(row.index, list.document, n, "Index");
        const std::int32_t position = row.posComp.value.value_or(0);
        const bool sendOnWrite = transmit && row.sendOnWrite == 1;
        if (accepted < kMapRows) {
            MapRecord& r = map[accepted];
            const auto f = static_cast<std::uint16_t>(frame);
            // PosComp packs two data byte numbers in its low byte: the high nibble is the
            // register's high byte and the low nibble its low byte. Frame 2 with PosComp 0x21
            // gives highByte 2*8+2 = 18 and lowByte 2*8+1 = 17. A nibble of 0 stores 0, meaning no
            // byte.
            const int high = (position >> 4) & 15;
            const int low = position & 15;
            r.index = static_cast<std::uint16_t>(index);
            r.frame = static_cast<std::uint16_t>(f | (sendOnWrite ? kSendOnWriteBit : 0));
            r.highByte = static_cast<std::uint16_t>(high ? f * 8 + high : 0);
            r.lowByte = static_cast<std::uint16_t>(low ? f * 8 + low : 0);
        }
        // Counts every matching row, even those past the 3584 stored, so rowsThatFit sees the real
        // total when it decides between throwing and capping.
        ++accepted;
    }
    return static_cast<std::uint32_t>(
        rowsThatFit(capacity, list.document, table, accepted, kMapRows));
}

} // namespace

void Read_Register_Maps(const ProjectInput& in, LinearTables& t, GeneralParameters& gp,
                        Capacity capacity) {
    // Uses the frame counts from Read_CAN_Frames, so it must run after that call.
    gp.receiveMapCount =
        readMap(in.receiveMap, gp.receiveFrameCount, false,
                "receive register map of the linear images", capacity, t.receiveMap);
    gp.transmitMapCount =
        readMap(in.transmitMap, gp.transmitFrameCount, true,
                "transmit register map of the linear images", capacity, t.transmitMap);
}

namespace {

void putFrames(SectionWriter& w, const std::array<FrameRecord, kFrameTableRows>& frames) {
    // All 320 records are written, not just the counted ones, so every table is always 5120 bytes.
    // The field order follows the record offsets 0, 4, 8, 12, 13 and 14.
    for (const FrameRecord& f : frames) {
        w.u32(f.identifier);
        w.u32(f.timeOut);
        w.u32(f.period);
        w.u8(f.length);
        w.u8(f.flags);
        w.u16(f.reserved);
    }
}

void putMap(SectionWriter& w, const std::array<MapRecord, kMapRows>& map) {
    // Writes all 3584 rows, 28672 bytes per map; unused rows go out as zeros.
    for (const MapRecord& r : map) {
        w.u16(r.index);
        w.u16(r.frame);
        w.u16(r.highByte);
        w.u16(r.lowByte);
    }
}

// Writes 256 entries of 8 bytes, 2048 bytes per area.
void putDefaults(SectionWriter& w, const std::array<DefaultValues, kDefaultValueFrames>& area) {
    for (const DefaultValues& d : area)
        w.bytes(d);
}

} // namespace

std::size_t Put_Frame_Tables(const LinearTables& t, std::size_t position, Image& image) {
    SectionWriter w(image, position);
    // Receive before transmit, which matches the section offsets of the linear images; the result
    // is position + 10240.
    putFrames(w, t.receiveFrames);
    putFrames(w, t.transmitFrames);
    return w.position();
}

std::size_t Put_Register_Maps(const LinearTables& t, std::size_t position, Image& image) {
    SectionWriter w(image, position);
    // The result is position + 57344, the size of both maps.
    putMap(w, t.receiveMap);
    putMap(w, t.transmitMap);
    return w.position();
}

std::size_t Put_Default_Values(const LinearTables& t, std::size_t position, Image& image) {
    SectionWriter w(image, position);
    // The result is position + 4096.
    putDefaults(w, t.receiveDefaults);
    putDefaults(w, t.transmitDefaults);
    return w.position();
}

std::size_t Put_General_Parameters(const GeneralParameters& gp, std::size_t position,
                                   Image& image) {
    SectionWriter w(image, position);
    w.u32(gp.canBitRate); // 0
    // Each run of zeros pads up to the offset of the next field, so the fields land at the offsets
    // of the general namespace.
    w.zeros(8);
    w.u32(gp.serialBitRate); // 12
    w.u16(gp.serialDataBits);
    w.u16(gp.serialParity);
    w.zeros(4);
    w.u32(gp.modbusAddress); // 24
    w.zeros(12);
    w.bytes(gp.ipAddress); // 40
    w.bytes(gp.subnetMask);
    w.bytes(gp.gateway);
    w.u16(gp.applicationPort); // 52
    w.zeros(6);
    w.u32(gp.serialBitRate2); // 60
    w.u16(gp.serialDataBits2);
    w.u16(gp.serialParity2);
    w.zeros(12 + 16 + 1);             // 68 .. 96
    w.u8(gp.interfaceFlags);          // 97
    w.zeros(2 + 4 + 4 + 20 + 4 + 64); // 98 .. 195
    w.u32(gp.k60StartAddress);        // 196
    w.zeros(80);
    w.u32(gp.receiveFrameCount); // 280
    w.u32(gp.transmitFrameCount);
    w.u32(gp.receiveMapCount);
    w.u32(gp.transmitMapCount);
    w.u32(gp.addresses.receiveFrames); // 296
    w.u32(gp.addresses.transmitFrames);
    w.u32(gp.addresses.receiveMap);
    w.u32(gp.addresses.transmitMap);
    w.zeros(16);
    w.u32(gp.addresses.receiveDefaults); // 328
    w.u32(gp.addresses.transmitDefaults);
    // Catches any change to the padding above before a shifted block reaches an image.
    if (w.position() != position + kGeneralBlockSize)
        throw std::logic_error("general parameter block is not 336 bytes");
    // Pads to 2044 bytes after the start, so the checksum takes the last 4 bytes of the 2048-byte
    // section.
    w.zeros(kGeneralSectionSize - kGeneralBlockSize - 4);
    std::uint32_t sum = 0;
    // Adds the 2044 bytes just written, read back from the image, as unsigned values. Even all
    // 255s give only 521220, so the sum cannot wrap.
    for (std::size_t i = position; i < w.position(); ++i)
        sum += image[i];
    w.u32(sum);
    return w.position();
}

} // namespace kw::compiler
