// Test-only reader of the compiled image files (see layout_reader.h).
#include "support/layout_reader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kw::test::layout {

namespace {

// Bytes past the end read as 0, and put8 drops writes past the end, so a short or truncated buffer
// decodes as zeros instead of failing.
std::uint8_t get8(const Bytes& b, std::size_t at) {
    return at < b.size() ? b[at] : 0;
}
// Values are little-endian: bytes 0x34, 0x12 at the offset give 0x1234, and get32 joins two such
// halves the same way.
std::uint16_t get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(get8(b, at) | (get8(b, at + 1) << 8));
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(get16(b, at)) |
           (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}
void put8(Bytes& b, std::size_t at, std::uint8_t v) {
    if (at < b.size())
        b[at] = v;
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    put8(b, at, static_cast<std::uint8_t>(v & 0xFF));
    put8(b, at + 1, static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Upper-case hex with a 0x prefix: 255 gives "0xFF", 0 gives "0x0".
std::string hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// A buffer of exactly `size` bytes, reporting a wrong size.
Bytes sized(const Bytes& in, std::size_t size, const std::string& file,
            std::vector<std::string>& problems) {
    // A wrong size is reported but not fatal: the copy is padded with zeros or cut to size, so the
    // decode goes on over exactly size bytes.
    if (in.size() != size)
        problems.push_back(file + ": size " + std::to_string(in.size()) + ", expected " +
                           std::to_string(size));
    Bytes out = in;
    out.resize(size, 0);
    return out;
}

// Clamps a count read from an image to the records its table can hold and reports the excess; a
// count of 300 against room for 250 is reported and 250 is returned.
std::size_t capped(std::size_t count, std::size_t room, const std::string& what,
                   std::vector<std::string>& problems) {
    if (count > room) {
        problems.push_back(what + ": count " + std::to_string(count) + " exceeds the room for " +
                           std::to_string(room));
        return room;
    }
    return count;
}

// Collects field differences, each naming the file, the offset and the field.
class Diff {
public:
    template <typename T>
    void field(const std::string& file, std::size_t offset, const std::string& name,
               const T& expected, const T& actual) {
        // Equal values add nothing; a difference is reported at its byte offset, e.g. "bank1.bin
        // @12 receive list[2].id: expected 10 (0xA), actual 3".
        if (expected == actual)
            return;
        add(file + " @" + std::to_string(offset) + " " + name + ": expected " + num(expected) +
            ", actual " + num(actual));
    }
    // Keeps at most kLimit messages; later ones are only counted, so a badly broken image still
    // gives a readable failure.
    void add(std::string text) {
        if (m_out.size() < kLimit)
            m_out.push_back(std::move(text));
        else
            ++m_more;
    }
    // Appends one summary line for the counted overflow, e.g. "... and 5 more differences", and
    // moves the list out, so take() ends one comparison.
    std::vector<std::string> take() {
        if (m_more)
            m_out.push_back("... and " + std::to_string(m_more) + " more differences");
        return std::move(m_out);
    }

private:
    // Each value is widened to 64 bits; the hex form is added only above 9, where it differs from
    // the decimal, so 9 prints "9" and 10 prints "10 (0xA)".
    template <typename T> static std::string num(const T& v) {
        const auto n = static_cast<std::uint64_t>(v);
        return std::to_string(n) + (n > 9 ? " (" + hex(n) + ")" : "");
    }
    static constexpr std::size_t kLimit = 60;
    std::vector<std::string> m_out;
    std::size_t m_more = 0;
};

// Only the record counts are compared here; the callers then compare fields of the first min(e, a)
// records, so surplus records show up only as this count line.
template <typename T>
void countField(Diff& d, const std::string& what, const std::vector<T>& e,
                const std::vector<T>& a) {
    if (e.size() != a.size())
        d.add(what + ": expected " + std::to_string(e.size()) + " records, decoded " +
              std::to_string(a.size()));
}

// Frame list records of the bank image, at `base` + `stride` x n.
void compareBankFrames(Diff& d, const std::string& file, std::size_t base, std::size_t stride,
                       bool withPosition, const std::string& what, const std::vector<BankFrame>& e,
                       const std::vector<BankFrame>& a) {
    countField(d, file + " " + what, e, a);
    // Stride 3 is the layout A entry of a 16-bit id and a length byte; strides 6 and 5 hold a
    // 32-bit id, so the length follows at offset 4 and, for stride 6, the position at 5.
    const std::size_t idWidth = stride == 3 ? 2 : 4;
    for (std::size_t n = 0; n < std::min(e.size(), a.size()); ++n) {
        // E.g. base 0, stride 6, n 2: id at 12, length at 16, position at 17.
        const std::size_t at = base + stride * n;
        const std::string name = what + "[" + std::to_string(n) + "]";
        d.field(file, at, name + ".id", e[n].id, a[n].id);
        d.field(file, at + idWidth, name + ".length", e[n].length, a[n].length);
        if (withPosition)
            d.field(file, at + idWidth + 1, name + ".position", e[n].position, a[n].position);
    }
}

void compareBankMap(Diff& d, const std::string& file, std::size_t base, const std::string& what,
                    const std::vector<BankMapRow>& e, const std::vector<BankMapRow>& a) {
    countField(d, file + " " + what, e, a);
    for (std::size_t n = 0; n < std::min(e.size(), a.size()); ++n) {
        // Map rows take 4 bytes: a 16-bit index, then the NrPdo byte, then the PosComp byte; these
        // offsets must stay in step with decodeBanks and encodeBanks.
        const std::size_t at = base + 4 * n;
        const std::string name = what + "[" + std::to_string(n) + "]";
        d.field(file, at, name + ".Index", e[n].index, a[n].index);
        d.field(file, at + 2, name + ".NrPdo", e[n].nrPdo, a[n].nrPdo);
        d.field(file, at + 3, name + ".PosComp", e[n].posComp, a[n].posComp);
    }
}

// A frame record is 16 bytes: id, timeout and period as 32-bit values at 0, 4 and 8, length and
// flags bytes at 12 and 13, and a 16-bit reserved word at 14; writeFrame lays it out identically.
FrameRecord readFrame(const Bytes& b, std::size_t at) {
    return {get32(b, at),     get32(b, at + 4), get32(b, at + 8),
            get8(b, at + 12), get8(b, at + 13), get16(b, at + 14)};
}
void writeFrame(Bytes& b, std::size_t at, const FrameRecord& f) {
    put32(b, at, f.id);
    put32(b, at + 4, f.timeout);
    put32(b, at + 8, f.period);
    put8(b, at + 12, f.length);
    put8(b, at + 13, f.flags);
    put16(b, at + 14, f.reserved);
}
// A map record is 8 bytes: index, frame, high and low as 16-bit values at 0, 2, 4 and 6; writeMap
// mirrors it.
MapRecord readMap(const Bytes& b, std::size_t at) {
    return {get16(b, at), get16(b, at + 2), get16(b, at + 4), get16(b, at + 6)};
}
void writeMap(Bytes& b, std::size_t at, const MapRecord& m) {
    put16(b, at, m.index);
    put16(b, at + 2, m.frame);
    put16(b, at + 4, m.high);
    put16(b, at + 6, m.low);
}

// Linear image layout: receive then transmit frame tables from offset 0, then receive and transmit
// maps, then, in the K60 image only, the general section followed by the default values.
constexpr std::size_t kReceiveFramesAt = 0;
constexpr std::size_t kTransmitFramesAt = kFrameTableSize;
constexpr std::size_t kReceiveMapAt = 2 * kFrameTableSize;
constexpr std::size_t kTransmitMapAt = kReceiveMapAt + kMapSize;
constexpr std::size_t kK60SectionAt = kTransmitMapAt + kMapSize; // 67584
constexpr std::size_t kK60DefaultsAt = kK60SectionAt + kSectionSize;
// The ESP32 data image has no general section, so its defaults start where the K60 section starts;
// its counts come from the separate bank_ESP32_1.bin.
constexpr std::size_t kEspDefaultsAt = kTransmitMapAt + kMapSize;

// Only the listed offsets are read; bytes between them are ignored here but still count in the
// checksum held in the section's last 4 bytes.
GeneralParameters readGeneral(const Bytes& s, std::size_t at) {
    GeneralParameters p;
    p.canBitRate = get32(s, at + 0);
    p.serialBitRate = get32(s, at + 12);
    p.fixed8 = get16(s, at + 16);
    p.parity = get16(s, at + 18);
    p.deviceAddress = get32(s, at + 24);
    for (std::size_t i = 0; i < 4; ++i) {
        p.ip[i] = get8(s, at + 40 + i);
        p.mask[i] = get8(s, at + 44 + i);
        p.gateway[i] = get8(s, at + 48 + i);
    }
    p.port = get16(s, at + 52);
    p.serialBitRate2 = get32(s, at + 60);
    p.fixed8b = get16(s, at + 64);
    p.parity2 = get16(s, at + 66);
    p.interfaceFlags = get8(s, at + 97);
    p.k60Start = get32(s, at + 196);
    p.receiveFrames = get32(s, at + 280);
    p.transmitFrames = get32(s, at + 284);
    p.receiveMaps = get32(s, at + 288);
    p.transmitMaps = get32(s, at + 292);
    p.receiveFrameTable = get32(s, at + 296);
    p.transmitFrameTable = get32(s, at + 300);
    p.receiveMapTable = get32(s, at + 304);
    p.transmitMapTable = get32(s, at + 308);
    p.receiveDefaults = get32(s, at + 328);
    p.transmitDefaults = get32(s, at + 332);
    return p;
}

// Each field is written over whatever s already holds, so bytes between fields keep their old
// values and enter the checksum.
void writeGeneral(Bytes& s, std::size_t at, const GeneralParameters& p) {
    put32(s, at + 0, p.canBitRate);
    put32(s, at + 12, p.serialBitRate);
    put16(s, at + 16, p.fixed8);
    put16(s, at + 18, p.parity);
    put32(s, at + 24, p.deviceAddress);
    for (std::size_t i = 0; i < 4; ++i) {
        put8(s, at + 40 + i, p.ip[i]);
        put8(s, at + 44 + i, p.mask[i]);
        put8(s, at + 48 + i, p.gateway[i]);
    }
    put16(s, at + 52, p.port);
    put32(s, at + 60, p.serialBitRate2);
    put16(s, at + 64, p.fixed8b);
    put16(s, at + 66, p.parity2);
    put8(s, at + 97, p.interfaceFlags);
    put32(s, at + 196, p.k60Start);
    put32(s, at + 280, p.receiveFrames);
    put32(s, at + 284, p.transmitFrames);
    put32(s, at + 288, p.receiveMaps);
    put32(s, at + 292, p.transmitMaps);
    put32(s, at + 296, p.receiveFrameTable);
    put32(s, at + 300, p.transmitFrameTable);
    put32(s, at + 304, p.receiveMapTable);
    put32(s, at + 308, p.transmitMapTable);
    put32(s, at + 328, p.receiveDefaults);
    put32(s, at + 332, p.transmitDefaults);
    // The checksum is the byte sum of the whole section except its last 4 bytes, wrapping at 32
    // bits; it is taken after every field is in place, so it must stay the last write.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kSectionSize - 4; ++i)
        sum += get8(s, at + i);
    put32(s, at + kSectionSize - 4, sum);
}

// Reads kDefaultFrames slots of 8 bytes, slot n at at + 8n, and keeps only slots holding a nonzero
// byte, keyed by slot number; an all-zero slot is absent from the map.
std::map<std::size_t, FrameBytes> readDefaults(const Bytes& b, std::size_t at) {
    std::map<std::size_t, FrameBytes> out;
    for (std::size_t n = 0; n < kDefaultFrames; ++n) {
        FrameBytes f{};
        bool any = false;
        for (std::size_t j = 0; j < 8; ++j) {
            f[j] = get8(b, at + 8 * n + j);
            any = any || f[j] != 0;
        }
        if (any)
            out[n] = f;
    }
    return out;
}

// Slot numbers at or beyond kDefaultFrames are skipped; slots missing from the map keep the bytes
// already there, zero in the encoders' fresh buffers.
void writeDefaults(Bytes& b, std::size_t at, const std::map<std::size_t, FrameBytes>& defaults) {
    for (const auto& [n, f] : defaults) {
        if (n >= kDefaultFrames)
            continue;
        for (std::size_t j = 0; j < 8; ++j)
            put8(b, at + 8 * n + j, f[j]);
    }
}

// The tables of one image: frame tables and maps from offset 0, default values at `defaultsAt`.
LinearTables readTables(const Bytes& b, std::size_t defaultsAt, const GeneralParameters& p,
                        const std::string& file, std::vector<std::string>& problems) {
    // The record counts come from the general parameters, not from the tables, so each list is as
    // long as its capped count.
    LinearTables t;
    const auto rxF = capped(p.receiveFrames, kFrameRecords, file + " receive frames", problems);
    const auto txF = capped(p.transmitFrames, kFrameRecords, file + " transmit frames", problems);
    const auto rxM = capped(p.receiveMaps, kMapRecords, file + " receive map", problems);
    const auto txM = capped(p.transmitMaps, kMapRecords, file + " transmit map", problems);
    for (std::size_t n = 0; n < rxF; ++n)
        t.receiveFrames.push_back(readFrame(b, kReceiveFramesAt + 16 * n));
    for (std::size_t n = 0; n < txF; ++n)
        t.transmitFrames.push_back(readFrame(b, kTransmitFramesAt + 16 * n));
    for (std::size_t n = 0; n < rxM; ++n)
        t.receiveMap.push_back(readMap(b, kReceiveMapAt + 8 * n));
    for (std::size_t n = 0; n < txM; ++n)
        t.transmitMap.push_back(readMap(b, kTransmitMapAt + 8 * n));
    // Receive defaults sit at defaultsAt, transmit defaults kDefaultsSize bytes later.
    t.receiveDefaults = readDefaults(b, defaultsAt);
    t.transmitDefaults = readDefaults(b, defaultsAt + kDefaultsSize);
    return t;
}

// Records beyond a table's capacity are dropped without a report, and no count is written here:
// the counts live in the general parameters, which the caller must set to match the tables for a
// round trip.
void writeTables(Bytes& b, std::size_t defaultsAt, const LinearTables& t) {
    for (std::size_t n = 0; n < std::min(t.receiveFrames.size(), kFrameRecords); ++n)
        writeFrame(b, kReceiveFramesAt + 16 * n, t.receiveFrames[n]);
    for (std::size_t n = 0; n < std::min(t.transmitFrames.size(), kFrameRecords); ++n)
        writeFrame(b, kTransmitFramesAt + 16 * n, t.transmitFrames[n]);
    for (std::size_t n = 0; n < std::min(t.receiveMap.size(), kMapRecords); ++n)
        writeMap(b, kReceiveMapAt + 8 * n, t.receiveMap[n]);
    for (std::size_t n = 0; n < std::min(t.transmitMap.size(), kMapRecords); ++n)
        writeMap(b, kTransmitMapAt + 8 * n, t.transmitMap[n]);
    writeDefaults(b, defaultsAt, t.receiveDefaults);
    writeDefaults(b, defaultsAt + kDefaultsSize, t.transmitDefaults);
}

// Offsets in the messages follow readFrame's layout: base + 16n plus the field's offset.
void compareFrames(Diff& d, const std::string& file, std::size_t base, const std::string& what,
                   const std::vector<FrameRecord>& e, const std::vector<FrameRecord>& a) {
    countField(d, file + " " + what, e, a);
    for (std::size_t n = 0; n < std::min(e.size(), a.size()); ++n) {
        const std::size_t at = base + 16 * n;
        const std::string name = what + "[" + std::to_string(n) + "]";
        d.field(file, at, name + ".id", e[n].id, a[n].id);
        d.field(file, at + 4, name + ".timeout", e[n].timeout, a[n].timeout);
        d.field(file, at + 8, name + ".period", e[n].period, a[n].period);
        d.field(file, at + 12, name + ".length", e[n].length, a[n].length);
        d.field(file, at + 13, name + ".flags", e[n].flags, a[n].flags);
        d.field(file, at + 14, name + ".reserved", e[n].reserved, a[n].reserved);
    }
}

void compareMaps(Diff& d, const std::string& file, std::size_t base, const std::string& what,
                 const std::vector<MapRecord>& e, const std::vector<MapRecord>& a) {
    countField(d, file + " " + what, e, a);
    for (std::size_t n = 0; n < std::min(e.size(), a.size()); ++n) {
        const std::size_t at = base + 8 * n;
        const std::string name = what + "[" + std::to_string(n) + "]";
        d.field(file, at, name + ".index", e[n].index, a[n].index);
        d.field(file, at + 2, name + ".frame", e[n].frame, a[n].frame);
        d.field(file, at + 4, name + ".high", e[n].high, a[n].high);
        d.field(file, at + 6, name + ".low", e[n].low, a[n].low);
    }
}

void compareDefaults(Diff& d, const std::string& file, std::size_t base, const std::string& what,
                     const std::map<std::size_t, FrameBytes>& e,
                     const std::map<std::size_t, FrameBytes>& a) {
    // A slot missing from either map compares as eight zero bytes, matching readDefaults, which
    // leaves all-zero slots out; so an all-zero entry equals an absent one.
    const FrameBytes zero{};
    for (std::size_t n = 0; n < kDefaultFrames; ++n) {
        const auto ie = e.find(n);
        const auto ia = a.find(n);
        const FrameBytes& fe = ie == e.end() ? zero : ie->second;
        const FrameBytes& fa = ia == a.end() ? zero : ia->second;
        for (std::size_t j = 0; j < 8; ++j)
            d.field(file, base + 8 * n + j,
                    what + "[" + std::to_string(n) + "][" + std::to_string(j) + "]", fe[j], fa[j]);
    }
}

} // namespace

// Nine file names: the five banks, the bank source, then the K60 and the two ESP32 images.
const std::vector<std::string>& imageFileNames() {
    static const std::vector<std::string> names = {
        "bank1.bin", "bank2.bin",    "bank3.bin",        "bank4.bin",       "bank5.bin",
        "bankg.c",   "bank_K60.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"};
    return names;
}

// Every entry 0xFFFF, which is what decodeBanks reads back from a lookup area that encodeBanks
// filled with 0xFF and nothing overwrote.
std::vector<std::uint16_t> emptyLookup() {
    return std::vector<std::uint16_t>(kBankLookupEntries, 0xFFFF);
}

// Day in the top 5 bits, month in the next 4, two-digit year in the low 7: 1 March 2024 packs as
// 1*2048 + 3*128 + 24 = 2456.
std::uint16_t packDate(int year, int month, int day) {
    return static_cast<std::uint16_t>(day * 2048 + month * 128 + year % 100);
}
// Seconds halved into the top 5 bits, minutes in the next 6, hours in the low 5: 14:05:09 packs as
// 4*2048 + 5*32 + 14 = 8366.
std::uint16_t packTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((second / 2) * 2048 + minute * 32 + hour);
}

// Only bank1 and bank2 are read; banks 3 to 5 are checked for size alone. The parameter block is
// read first because its counts and CANType decide how the lists are read.
BankDecode decodeBanks(const std::array<Bytes, 5>& banks, const std::optional<BankCounts>& counts) {
    BankDecode d;
    std::array<Bytes, 5> b;
    for (std::size_t i = 0; i < 5; ++i)
        b[i] = sized(banks[i], kBankSize, "bank" + std::to_string(i + 1) + ".bin", d.problems);
    const Bytes& b1 = b[0];
    const Bytes& b2 = b[1];
    BankImage& img = d.image;

    BankParameters& p = img.params;
    const std::size_t o = kBankBlockOffset;
    p.baudRateCan = get8(b1, o + 0);
    p.canType = get8(b1, o + 1);
    p.baudSer = get8(b1, o + 2);
    p.parity = get8(b1, o + 3);
    p.idDevSer = get8(b1, o + 4);
    // The block is packed: TimeOut_Ser is a 16-bit value at the odd offset 5, and offsets 10, 11
    // and 26 to 98 are not read.
    p.timeOutSer = get16(b1, o + 5);
    p.timeOutData = get8(b1, o + 7);
    p.toModReg = get16(b1, o + 8);
    p.receiveFrames = get16(b1, o + 12);
    p.transmitFrames = get16(b1, o + 14);
    p.receiveMaps = get16(b1, o + 16);
    p.transmitMaps = get16(b1, o + 18);
    p.date = get16(b1, o + 20);
    p.time = get16(b1, o + 22);
    p.cancelData = get8(b1, o + 24);
    p.canDataInpReg = get8(b1, o + 25);
    p.serial = get8(b1, o + 99);

    // Counts passed by the caller replace those in the block, so a test can read lists whose
    // length the block disagrees with.
    const BankCounts c = counts.value_or(
        BankCounts{p.receiveFrames, p.transmitFrames, p.receiveMaps, p.transmitMaps});
    // A nonzero CANType selects the layout29 form; zero selects the other, which also carries a
    // lookup table of 16-bit entries, entry k at offset 2k of bank1.
    img.layout29 = p.canType != 0;
    for (std::size_t i = 0; i < kBankBitmapSize; ++i)
        img.bitmap[i] = get8(b1, kBankBitmapOffset + i);
    if (!img.layout29) {
        // The lookup stays empty in layout29, and compareBanks compares it only between two layout
        // A images.
        img.lookup.resize(kBankLookupEntries);
        for (std::size_t k = 0; k < kBankLookupEntries; ++k)
            img.lookup[k] = get16(b1, 2 * k);
        const auto rx = capped(c.receiveFrames, kBankListsA, "bank receive list", d.problems);
        const auto tx = capped(c.transmitFrames, kBankListsA, "bank transmit list", d.problems);
        // Layout A lists: 3-byte entries in bank2, receive from 0 and transmit from 750, each a
        // 16-bit id and a length; position is always 0.
        for (std::size_t n = 0; n < rx; ++n)
            img.receiveFrames.push_back({get16(b2, 3 * n), get8(b2, 3 * n + 2), 0});
        for (std::size_t n = 0; n < tx; ++n)
            img.transmitFrames.push_back({get16(b2, 750 + 3 * n), get8(b2, 750 + 3 * n + 2), 0});
    } else {
        const auto rx =
            capped(c.receiveFrames, kBankReceiveFramesB, "bank receive list", d.problems);
        const auto tx =
            capped(c.transmitFrames, kBankTransmitFramesB, "bank transmit list", d.problems);
        // Layout29 lists: receive entries of 6 bytes at the start of bank1 (32-bit id, length,
        // position), where layout A keeps its lookup, and transmit entries of 5 bytes at the start
        // of bank2.
        for (std::size_t n = 0; n < rx; ++n)
            img.receiveFrames.push_back(
                {get32(b1, 6 * n), get8(b1, 6 * n + 4), get8(b1, 6 * n + 5)});
        for (std::size_t n = 0; n < tx; ++n)
            img.transmitFrames.push_back({get32(b2, 5 * n), get8(b2, 5 * n + 4), 0});
    }
    // Both layouts keep the maps at the same place: the receive map in bank1 and the transmit map
    // in bank2, 4 bytes a row.
    const auto rxM = capped(c.receiveMaps, kBankReceiveMapRows, "bank receive map", d.problems);
    const auto txM = capped(c.transmitMaps, kBankTransmitMapRows, "bank transmit map", d.problems);
    for (std::size_t n = 0; n < rxM; ++n) {
        const std::size_t at = kBankReceiveMapOffset + 4 * n;
        img.receiveMap.push_back({get16(b1, at), get8(b1, at + 2), get8(b1, at + 3)});
    }
    for (std::size_t n = 0; n < txM; ++n) {
        const std::size_t at = kBankTransmitMapOffset + 4 * n;
        img.transmitMap.push_back({get16(b2, at), get8(b2, at + 2), get8(b2, at + 3)});
    }
    return d;
}

std::array<Bytes, 5> encodeBanks(const BankImage& img) {
    std::array<Bytes, 5> b;
    // All five banks start zeroed; banks 3 to 5 stay so.
    for (auto& bank : b)
        bank.assign(kBankSize, 0);
    Bytes& b1 = b[0];
    Bytes& b2 = b[1];
    // The lookup area is filled with 0xFF first, so unused lookup entries read back as 0xFFFF; in
    // layout29 the receive list then overwrites the front of this area.
    std::fill(b1.begin(), b1.begin() + 2 * kBankLookupEntries, std::uint8_t{0xFF});
    if (!img.layout29) {
        for (std::size_t k = 0; k < std::min(img.lookup.size(), kBankLookupEntries); ++k)
            put16(b1, 2 * k, img.lookup[k]);
        // Ids are cut to 16 bits in layout A, and entries beyond a list's capacity are dropped.
        for (std::size_t n = 0; n < std::min(img.receiveFrames.size(), kBankListsA); ++n) {
            put16(b2, 3 * n, static_cast<std::uint16_t>(img.receiveFrames[n].id));
            put8(b2, 3 * n + 2, img.receiveFrames[n].length);
        }
        for (std::size_t n = 0; n < std::min(img.transmitFrames.size(), kBankListsA); ++n) {
            put16(b2, 750 + 3 * n, static_cast<std::uint16_t>(img.transmitFrames[n].id));
            put8(b2, 750 + 3 * n + 2, img.transmitFrames[n].length);
        }
    } else {
        for (std::size_t n = 0; n < std::min(img.receiveFrames.size(), kBankReceiveFramesB); ++n) {
            put32(b1, 6 * n, img.receiveFrames[n].id);
            put8(b1, 6 * n + 4, img.receiveFrames[n].length);
            put8(b1, 6 * n + 5, img.receiveFrames[n].position);
        }
        for (std::size_t n = 0; n < std::min(img.transmitFrames.size(), kBankTransmitFramesB);
             ++n) {
            put32(b2, 5 * n, img.transmitFrames[n].id);
            put8(b2, 5 * n + 4, img.transmitFrames[n].length);
        }
    }
    for (std::size_t i = 0; i < kBankBitmapSize; ++i)
        put8(b1, kBankBitmapOffset + i, img.bitmap[i]);
    for (std::size_t n = 0; n < std::min(img.receiveMap.size(), kBankReceiveMapRows); ++n) {
        const std::size_t at = kBankReceiveMapOffset + 4 * n;
        put16(b1, at, img.receiveMap[n].index);
        put8(b1, at + 2, img.receiveMap[n].nrPdo);
        put8(b1, at + 3, img.receiveMap[n].posComp);
    }
    for (std::size_t n = 0; n < std::min(img.transmitMap.size(), kBankTransmitMapRows); ++n) {
        const std::size_t at = kBankTransmitMapOffset + 4 * n;
        put16(b2, at, img.transmitMap[n].index);
        put8(b2, at + 2, img.transmitMap[n].nrPdo);
        put8(b2, at + 3, img.transmitMap[n].posComp);
    }
    // The parameter block is written last, so its bytes win over anything written earlier at the
    // same offsets; its counts are written as given, not taken from the list sizes, and
    // decodeBanks reads only that many entries.
    const BankParameters& p = img.params;
    const std::size_t o = kBankBlockOffset;
    put8(b1, o + 0, p.baudRateCan);
    put8(b1, o + 1, p.canType);
    put8(b1, o + 2, p.baudSer);
    put8(b1, o + 3, p.parity);
    put8(b1, o + 4, p.idDevSer);
    put16(b1, o + 5, p.timeOutSer);
    put8(b1, o + 7, p.timeOutData);
    put16(b1, o + 8, p.toModReg);
    put16(b1, o + 12, p.receiveFrames);
    put16(b1, o + 14, p.transmitFrames);
    put16(b1, o + 16, p.receiveMaps);
    put16(b1, o + 18, p.transmitMaps);
    put16(b1, o + 20, p.date);
    put16(b1, o + 22, p.time);
    put8(b1, o + 24, p.cancelData);
    put8(b1, o + 25, p.canDataInpReg);
    put8(b1, o + 99, p.serial);
    return b;
}

BankSourceDecode decodeBankSource(const std::string& text) {
    BankSourceDecode d;
    // At most 20 line problems are kept; the line count problem below bypasses this cap.
    auto problem = [&d](std::size_t line, const std::string& what) {
        if (d.problems.size() < 20)
            d.problems.push_back("bankg.c line " + std::to_string(line) + ": " + what);
    };
    // Split into CR LF terminated lines; a lone CR or LF is a fault.
    std::vector<std::string> lines;
    // Text that ends in CR LF yields no empty last line; text that does not keeps its tail as a
    // last line and reports it.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            problem(lines.size() + 1, "last line is not ended by CR LF");
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos)
            problem(lines.size() + 1, "holds a lone CR or LF");
        lines.push_back(std::move(line));
        start = end + 2;
    }
    d.lines = lines.size();
    if (lines.size() != 2 + 2 * 1025)
        d.problems.push_back("bankg.c: " + std::to_string(lines.size()) + " lines, expected 2052");

    // Indices past the end are skipped here, as the short line count is already reported.
    auto expectLine = [&](std::size_t index, const std::string& want) {
        if (index >= lines.size())
            return;
        if (lines[index] != want)
            problem(index + 1, "\"" + lines[index] + "\", expected \"" + want + "\"");
    };
    expectLine(0, "#pragma CONST_SEG SEGMENT0");
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1; // lower-case digits are a fault too
    };
    for (std::size_t bank = 0; bank < 2; ++bank) {
        Bytes& out = d.banks[bank];
        out.assign(kBankSize, 0);
        const std::size_t first = 1 + bank * 1025;
        for (std::size_t row = 0; row < 1024; ++row) {
            const std::size_t index = first + row;
            if (index >= lines.size())
                break;
            const std::string& line = lines[index];
            // The first row opens the array with "const char BankN [] = {"; later rows are
            // indented by 17 blanks.
            const std::string head = row == 0
                                         ? "const char Bank" + std::to_string(bank + 1) + " [] = {"
                                         : std::string(17, ' ');
            if (line.compare(0, head.size(), head) != 0) {
                problem(index + 1, "does not begin with \"" + head + "\"");
                continue;
            }
            std::size_t at = head.size();
            bool bad = false;
            for (std::size_t col = 0; col < 16 && !bad; ++col) {
                const bool last = row == 1023 && col == 15;
                const std::string tail = last ? "};" : ",";
                // Each item is " 0xHH" and a comma, 6 characters, except the last of the last row,
                // which ends with "};"; a continuation row is thus 17 + 96 = 113 characters long.
                if (line.compare(at, 3, " 0x") != 0 || at + 5 + tail.size() > line.size()) {
                    bad = true;
                    break;
                }
                const int hi = hexValue(line[at + 3]);
                const int lo = hexValue(line[at + 4]);
                if (hi < 0 || lo < 0 || line.compare(at + 5, tail.size(), tail) != 0) {
                    bad = true;
                    break;
                }
                // Item col of row lands at byte 16*row + col; items read before a bad one are
                // kept.
                out[16 * row + col] = static_cast<std::uint8_t>(hi * 16 + lo);
                at += 5 + tail.size();
            }
            // Text after the sixteenth item also faults the row, since at must end exactly at the
            // line's end.
            if (bad || at != line.size())
                problem(index + 1, "is not 16 items \" 0xHH,\" after its head: \"" + line + "\"");
        }
        expectLine(first + 1024, "");
    }
    expectLine(2 * 1025 + 1, "#pragma CONST_SEG DEFAULT");
    return d;
}

SectionAddresses k60Addresses() {
    return {0x57800, 0x58C00, 0x5A000, 0x61000, 0x68800, 0x69000};
}
SectionAddresses esp32Addresses() {
    return {0x310000, 0x311400, 0x312800, 0x319800, 0x320800, 0x321000};
}
// The record counts are not set here, so a test that builds tables from these parameters must also
// set the counts for readTables to find them.
GeneralParameters initialGeneralParameters(const SectionAddresses& addresses) {
    GeneralParameters p;
    p.canBitRate = 250000;
    p.serialBitRate = p.serialBitRate2 = 9600;
    p.fixed8 = p.fixed8b = 8;
    p.ip = {192, 168, 0, 10};
    p.mask = {255, 255, 255, 0};
    p.gateway = {255, 255, 255, 255};
    p.port = 10000;
    p.k60Start = 0x60000;
    setAddresses(p, addresses);
    return p;
}

void setAddresses(GeneralParameters& p, const SectionAddresses& a) {
    p.receiveFrameTable = a.receiveFrameTable;
    p.transmitFrameTable = a.transmitFrameTable;
    p.receiveMapTable = a.receiveMapTable;
    p.transmitMapTable = a.transmitMapTable;
    p.receiveDefaults = a.receiveDefaults;
    p.transmitDefaults = a.transmitDefaults;
}

// The same sum writeGeneral stores: bytes 0xFF and 0x01 with the rest zero sum to 256.
std::uint32_t sectionSum(const Bytes& section, std::size_t offset) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kSectionSize - 4; ++i)
        sum += get8(section, offset + i);
    return sum;
}

// Each file is first forced to its expected size. The K60 file holds its general section at
// kK60SectionAt, the ESP32 parameter file is that section alone, and each image's tables are read
// with the counts of its own section.
LinearDecode decodeLinearImages(const Bytes& k60In, const Bytes& espParamsIn,
                                const Bytes& espDataIn) {
    LinearDecode d;
    const Bytes k60 = sized(k60In, kK60Size, "bank_K60.bin", d.problems);
    const Bytes espP = sized(espParamsIn, kEspParamSize, "bank_ESP32_1.bin", d.problems);
    const Bytes espD = sized(espDataIn, kEspDataSize, "bank_ESP32_2.bin", d.problems);
    LinearImages& im = d.images;

    im.k60Params = readGeneral(k60, kK60SectionAt);
    im.k60Checksum = get32(k60, kK60SectionAt + kSectionSize - 4);
    const std::uint32_t k60Sum = sectionSum(k60, kK60SectionAt);
    // A checksum mismatch is reported and decoding continues.
    if (k60Sum != im.k60Checksum)
        d.problems.push_back("bank_K60.bin @" + std::to_string(kK60SectionAt + kSectionSize - 4) +
                             " checksum " + std::to_string(im.k60Checksum) +
                             ", but the section's bytes sum to " + std::to_string(k60Sum));
    im.espParams = readGeneral(espP, 0);
    im.espChecksum = get32(espP, kSectionSize - 4);
    const std::uint32_t espSum = sectionSum(espP, 0);
    if (espSum != im.espChecksum)
        d.problems.push_back("bank_ESP32_1.bin @2044 checksum " + std::to_string(im.espChecksum) +
                             ", but the image's bytes sum to " + std::to_string(espSum));

    im.k60Tables = readTables(k60, kK60DefaultsAt, im.k60Params, "bank_K60.bin", d.problems);
    im.espTables = readTables(espD, kEspDefaultsAt, im.espParams, "bank_ESP32_2.bin", d.problems);
    return d;
}

// A fresh zeroed section, so its checksum covers only the written fields.
Bytes encodeGeneralSection(const GeneralParameters& params) {
    Bytes s(kSectionSize, 0);
    writeGeneral(s, 0, params);
    return s;
}

// The section is written after the tables, and its checksum is its final write, so the stored sum
// matches the bytes as finally written.
Bytes encodeK60(const LinearTables& tables, const GeneralParameters& params) {
    Bytes b(kK60Size, 0);
    writeTables(b, kK60DefaultsAt, tables);
    writeGeneral(b, kK60SectionAt, params);
    return b;
}

// No general section here; the counts readTables needs come from the separate parameter image made
// by encodeGeneralSection.
Bytes encodeEspData(const LinearTables& tables) {
    Bytes b(kEspDataSize, 0);
    writeTables(b, kEspDefaultsAt, tables);
    return b;
}

// A layout mismatch is one message; the lists are then skipped, since their offsets and widths
// differ between layouts, and the lookup is compared only when both are layout A.
std::vector<std::string> compareBanks(const BankImage& e, const BankImage& a) {
    Diff d;
    const std::string b1 = "bank1.bin";
    const std::string b2 = "bank2.bin";
    if (e.layout29 != a.layout29)
        d.add(std::string("bank layout: expected ") + (e.layout29 ? "2.0B" : "2.0A") +
              ", decoded " + (a.layout29 ? "2.0B" : "2.0A"));
    if (!e.layout29 && !a.layout29) {
        for (std::size_t k = 0; k < std::min(e.lookup.size(), a.lookup.size()); ++k)
            d.field(b1, 2 * k, "lookup[" + hex(k) + "]", e.lookup[k], a.lookup[k]);
    }
    for (std::size_t i = 0; i < kBankBitmapSize; ++i)
        d.field(b1, kBankBitmapOffset + i, "bitmap[" + std::to_string(i) + "]", e.bitmap[i],
                a.bitmap[i]);
    if (e.layout29 == a.layout29) {
        if (!e.layout29) {
            compareBankFrames(d, b2, 0, 3, false, "receive list", e.receiveFrames, a.receiveFrames);
            compareBankFrames(d, b2, 750, 3, false, "transmit list", e.transmitFrames,
                              a.transmitFrames);
        } else {
            compareBankFrames(d, b1, 0, 6, true, "receive list", e.receiveFrames, a.receiveFrames);
            compareBankFrames(d, b2, 0, 5, false, "transmit list", e.transmitFrames,
                              a.transmitFrames);
        }
    }
    compareBankMap(d, b1, kBankReceiveMapOffset, "receive map", e.receiveMap, a.receiveMap);
    compareBankMap(d, b2, kBankTransmitMapOffset, "transmit map", e.transmitMap, a.transmitMap);
    // These offsets mirror the parameter block of decodeBanks and encodeBanks and must change with
    // them.
    const BankParameters& pe = e.params;
    const BankParameters& pa = a.params;
    const std::size_t o = kBankBlockOffset;
    d.field(b1, o + 0, "BaudRateCAN + 1", pe.baudRateCan, pa.baudRateCan);
    d.field(b1, o + 1, "CANType", pe.canType, pa.canType);
    d.field(b1, o + 2, "Baud_Ser", pe.baudSer, pa.baudSer);
    d.field(b1, o + 3, "parity code", pe.parity, pa.parity);
    d.field(b1, o + 4, "IDDev_Ser", pe.idDevSer, pa.idDevSer);
    d.field(b1, o + 5, "TimeOut_Ser", pe.timeOutSer, pa.timeOutSer);
    d.field(b1, o + 7, "TimeOut_Data", pe.timeOutData, pa.timeOutData);
    d.field(b1, o + 8, "TO_ModReg", pe.toModReg, pa.toModReg);
    d.field(b1, o + 12, "receive frame count", pe.receiveFrames, pa.receiveFrames);
    d.field(b1, o + 14, "transmit frame count", pe.transmitFrames, pa.transmitFrames);
    d.field(b1, o + 16, "receive map count", pe.receiveMaps, pa.receiveMaps);
    d.field(b1, o + 18, "transmit map count", pe.transmitMaps, pa.transmitMaps);
    d.field(b1, o + 20, "packed date", pe.date, pa.date);
    d.field(b1, o + 22, "packed time", pe.time, pa.time);
    d.field(b1, o + 24, "Cancel_Data", pe.cancelData, pa.cancelData);
    d.field(b1, o + 25, "Can_Data_Inp_Reg", pe.canDataInpReg, pa.canDataInpReg);
    d.field(b1, o + 99, "Serial", pe.serial, pa.serial);
    return d.take();
}

// base is where the section starts in file, as decodeLinearImages places it; the field offsets
// added to it mirror readGeneral.
std::vector<std::string> compareGeneral(const std::string& file, std::size_t base,
                                        const GeneralParameters& e, const GeneralParameters& a) {
    Diff d;
    d.field(file, base + 0, "CAN bit rate", e.canBitRate, a.canBitRate);
    d.field(file, base + 12, "serial bit rate", e.serialBitRate, a.serialBitRate);
    d.field(file, base + 16, "fixed 8", e.fixed8, a.fixed8);
    d.field(file, base + 18, "parity", e.parity, a.parity);
    d.field(file, base + 24, "device address", e.deviceAddress, a.deviceAddress);
    for (std::size_t i = 0; i < 4; ++i) {
        d.field(file, base + 40 + i, "IP address[" + std::to_string(i) + "]", e.ip[i], a.ip[i]);
        d.field(file, base + 44 + i, "subnet mask[" + std::to_string(i) + "]", e.mask[i],
                a.mask[i]);
        d.field(file, base + 48 + i, "gateway[" + std::to_string(i) + "]", e.gateway[i],
                a.gateway[i]);
    }
    d.field(file, base + 52, "application port", e.port, a.port);
    d.field(file, base + 60, "serial bit rate copy", e.serialBitRate2, a.serialBitRate2);
    d.field(file, base + 64, "fixed 8 copy", e.fixed8b, a.fixed8b);
    d.field(file, base + 66, "parity copy", e.parity2, a.parity2);
    d.field(file, base + 97, "interface flags", e.interfaceFlags, a.interfaceFlags);
    d.field(file, base + 196, "K60 start address", e.k60Start, a.k60Start);
    d.field(file, base + 280, "receive frame count", e.receiveFrames, a.receiveFrames);
    d.field(file, base + 284, "transmit frame count", e.transmitFrames, a.transmitFrames);
    d.field(file, base + 288, "receive map count", e.receiveMaps, a.receiveMaps);
    d.field(file, base + 292, "transmit map count", e.transmitMaps, a.transmitMaps);
    d.field(file, base + 296, "receive frame table address", e.receiveFrameTable,
            a.receiveFrameTable);
    d.field(file, base + 300, "transmit frame table address", e.transmitFrameTable,
            a.transmitFrameTable);
    d.field(file, base + 304, "receive map address", e.receiveMapTable, a.receiveMapTable);
    d.field(file, base + 308, "transmit map address", e.transmitMapTable, a.transmitMapTable);
    d.field(file, base + 328, "receive defaults address", e.receiveDefaults, a.receiveDefaults);
    d.field(file, base + 332, "transmit defaults address", e.transmitDefaults, a.transmitDefaults);
    return d.take();
}

// Frame and map offsets are fixed from 0; only the defaults move, so defaultsBase must be the
// defaults offset of the image compared.
std::vector<std::string> compareTables(const std::string& file, std::size_t defaultsBase,
                                       const LinearTables& e, const LinearTables& a) {
    Diff d;
    compareFrames(d, file, kReceiveFramesAt, "receive frame", e.receiveFrames, a.receiveFrames);
    compareFrames(d, file, kTransmitFramesAt, "transmit frame", e.transmitFrames, a.transmitFrames);
    compareMaps(d, file, kReceiveMapAt, "receive map", e.receiveMap, a.receiveMap);
    compareMaps(d, file, kTransmitMapAt, "transmit map", e.transmitMap, a.transmitMap);
    compareDefaults(d, file, defaultsBase, "receive defaults", e.receiveDefaults,
                    a.receiveDefaults);
    compareDefaults(d, file, defaultsBase + kDefaultsSize, "transmit defaults", e.transmitDefaults,
                    a.transmitDefaults);
    return d.take();
}

// Reports only the first differing byte, else a size mismatch, else an empty string: {1,2} against
// {1,3} gives "file @1: expected byte 0x2, actual 0x3".
std::string firstDifference(const std::string& file, const Bytes& e, const Bytes& a) {
    const std::size_t n = std::min(e.size(), a.size());
    for (std::size_t i = 0; i < n; ++i)
        if (e[i] != a[i])
            return file + " @" + std::to_string(i) + ": expected byte " + hex(e[i]) + ", actual " +
                   hex(a[i]);
    if (e.size() != a.size())
        return file + ": size " + std::to_string(a.size()) + ", expected " +
               std::to_string(e.size());
    return {};
}

// nullopt only when the file cannot be opened; otherwise all its bytes, read unformatted.
std::optional<Bytes> readImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this a variable definition rather than a function declaration.
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return out;
}

} // namespace kw::test::layout
