// The register overview of both maps and the byte map of their frames.
#include "core/tables/register_overview.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/project/app_state.h"
#include "core/text/convert.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>

namespace kw::tables {

namespace {

namespace ov = txt::overview;

// The register column shows the index as a number when it parsed as a 32-bit integer, and
// otherwise shows the stored text unchanged, so a bad index stays visible in the overview.
std::string registerText(const OverviewRow& row) {
    return row.value ? std::to_string(*row.value) : row.index;
}

// Turns a difference into -1, 0 or 1, so every comparator here returns only those three values
// whatever the size of the gap.
int sign(long long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Numbers before texts that are none; numbers by value.
int compareOptional(const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) {
    // Both are numbers, so they compare by value; widened 32-bit values cannot overflow a 64-bit
    // difference.
    if (a && b)
        return sign(*a - *b);
    // If only a is a number this gives 0 - 1 = -1, so a sorts first; if only b is a number it
    // gives 1; if neither is, it gives 0 and the caller's tie-break decides.
    return int(!a) - int(!b);
}

// Lets values be subtracted in 64 bits: 2147483647 - (-2147483648) = 4294967295 fits there but
// would overflow 32 bits.
std::optional<std::int64_t> widen(const std::optional<std::int32_t>& v) {
    return v ? std::optional<std::int64_t>(*v) : std::nullopt;
}

// A case-insensitive substring test that upper-cases both sides; matches() returns before this on
// an empty filter, so an empty needle never reaches it.
bool contains(std::string_view haystack, std::string_view needle) {
    return upper(haystack).find(upper(needle)) != std::string::npos;
}

} // namespace

RegisterOverview::RegisterOverview(const RegisterMap& receive, const RegisterMap& transmit,
                                   const StringTable& texts)
    : m_receive(receive), m_transmit(transmit) {
    // The rows and byte map are built at once; the texts serve only to word the conflict messages
    // stored in the rows.
    build(texts);
}

RegisterOverview RegisterOverview::fromProject(const AppState& app, const RegisterMap* held,
                                               std::vector<std::string>* messages) {
    const auto mapOf = [&](MapKind kind) {
        if (held && held->kind() == kind)
            return *held;
        RegisterMap map(kind);
        const MapLoadReport report = map.load(app);
        if (messages)
            messages->insert(messages->end(), report.messages.begin(), report.messages.end());
        return map;
    };
    const RegisterMap receive = mapOf(MapKind::Receive);
    const RegisterMap transmit = mapOf(MapKind::Transmit);
    return RegisterOverview(receive, transmit, app.strings);
}

void RegisterOverview::build(const StringTable& texts) {
    // First pass: gathers each map's rows in map order (frame, then binding) and marks conflicts;
    // second: sorts the rows; third: builds the byte map from the sorted rows.
    m_rows.clear();
    m_frames.clear();
    // Rows in map order first; the rules speak of positions in that order.
    for (const RegisterMap* map : {&m_receive, &m_transmit}) {
        // Rule breaks number their entries from 0 within one map, so they are offset by the rows
        // the receive map already added.
        const std::size_t firstRow = m_rows.size();
        const std::vector<TCAN_Frame>& frames = map->Lista_CAN_Frame();
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const TCAN_Frame& frame = frames[f];
            for (std::size_t b = 0; b < frame.Lista_Mod_Reg.size(); ++b) {
                const TMod_Reg& binding = frame.Lista_Mod_Reg[b];
                OverviewRow row;
                row.map = map->kind();
                // Frames are 1-based and bindings 0-based here, the same convention rowOf expects.
                row.frame = int(f) + 1;
                row.binding = int(b);
                row.index = binding.Ind_Mod;
                row.value = toInt32(binding.Ind_Mod);
                row.cobId = frame.Cob_ID;
                row.type = frame.CobType;
                row.mnemonic = frame.Mnemonic;
                row.dimension = frame.Num_Byte;
                row.high = binding.HiPart;
                row.low = binding.LoPart;
                row.write = binding.Write;
                m_rows.push_back(std::move(row));
            }
        }
        const std::vector<MapEntry> entries = mapEntries(*map);
        const std::vector<int> dimensions = frameDimensions(*map);
        // A row can be hit by the same message both as entry and as other of a rule break; it
        // keeps that message once, and once set, indexConflict stays set.
        const auto mark = [&](std::size_t entry, const std::string& message, bool index) {
            OverviewRow& row = m_rows[firstRow + entry];
            if (std::find(row.conflicts.begin(), row.conflicts.end(), message) ==
                row.conflicts.end())
                row.conflicts.push_back(message);
            row.indexConflict = row.indexConflict || index;
        };
        for (const MapRuleBreak& b : checkMapRules(entries, dimensions)) {
            const std::string message = describe(b, entries, dimensions, map->kind(), texts);
            // Index rules also set indexConflict, which later marks every byte cell the row uses
            // as a conflict.
            const bool index = b.rule == MapRule::IndexRange || b.rule == MapRule::IndexUsedTwice;
            mark(b.entry, message, index);
            // Both registers of a collision are in conflict, the earlier one as well.
            if (b.rule == MapRule::IndexUsedTwice || b.rule == MapRule::ByteShared)
                mark(b.other, message, index);
        }
    }

    // The overview's order, and where each row went.
    std::vector<std::size_t> order(m_rows.size());
    // Sorts by numeric register value, with unparsable indices after all numbers; equal values
    // keep map order, so receive index 5 comes before transmit index 5.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const OverviewRow& x = m_rows[a];
        const OverviewRow& y = m_rows[b];
        if (const int c = compareOptional(widen(x.value), widen(y.value)))
            return c < 0;
        return a < b; // receive before transmit, then frame and binding
    });
    std::vector<OverviewRow> sorted;
    // positionOf maps a row's map-order position to its sorted position, which the byte map pass
    // needs because it walks frames in map order.
    std::vector<std::size_t> positionOf(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        positionOf[order[i]] = i;
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);

    // The byte map.
    std::size_t mapFirstRow = 0;
    for (const RegisterMap* map : {&m_receive, &m_transmit}) {
        const std::vector<TCAN_Frame>& frames = map->Lista_CAN_Frame();
        // Counts bindings in the same map order as the first pass, carrying on from the receive
        // map's total, so positionOf[entry] finds each binding's sorted row.
        std::size_t entry = mapFirstRow;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const TCAN_Frame& frame = frames[f];
            OverviewFrame out;
            out.map = map->kind();
            out.frame = int(f) + 1;
            out.cobId = frame.Cob_ID;
            out.type = frame.CobType;
            out.mnemonic = frame.Mnemonic;
            out.dimension = frame.Num_Byte;
            // With Num_Byte 6, bytes 7 and 8 start as Beyond; a Num_Byte of 8 or more leaves all
            // eight Unused.
            for (int n = 1; n <= kMaxFrameBytes; ++n)
                out.bytes[std::size_t(n - 1)].state =
                    n > frame.Num_Byte ? ByteState::Beyond : ByteState::Unused;
            for (std::size_t b = 0; b < frame.Lista_Mod_Reg.size(); ++b, ++entry) {
                const std::size_t row = positionOf[entry];
                // Each binding adds up to two uses, high then low; part 0 ("None") or a part
                // outside 1 to 8 adds nothing.
                for (const bool high : {true, false}) {
                    const int part = high ? m_rows[row].high : m_rows[row].low;
                    if (part >= 1 && part <= kMaxFrameBytes)
                        out.bytes[std::size_t(part - 1)].uses.push_back({row, high});
                }
            }
            // A cell is in conflict when two distinct registers share it, when any of its users
            // has an index conflict, or when a byte beyond the frame's dimension is used. One
            // register using both halves of a byte counts once.
            for (ByteCell& cell : out.bytes) {
                std::set<std::size_t> registers;
                bool indexConflict = false;
                for (const ByteUse& use : cell.uses) {
                    registers.insert(use.row);
                    indexConflict = indexConflict || m_rows[use.row].indexConflict;
                }
                // Only an Unused cell becomes Used; a used Beyond cell stays Beyond and is caught
                // by the conflict test.
                if (cell.state == ByteState::Unused && !cell.uses.empty())
                    cell.state = ByteState::Used;
                cell.conflict = registers.size() > 1 || indexConflict ||
                                (cell.state == ByteState::Beyond && !cell.uses.empty());
            }
            m_frames.push_back(std::move(out));
        }
        // The transmit map's entries continue after all receive bindings, matching firstRow in the
        // first pass.
        mapFirstRow = entry;
    }
}

// Pointers into this overview's rows, returned in the sorted overview order.
std::vector<const OverviewRow*> RegisterOverview::rowsOf(MapKind kind) const {
    std::vector<const OverviewRow*> out;
    for (const OverviewRow& row : m_rows)
        if (row.map == kind)
            out.push_back(&row);
    return out;
}

// A linear search for the sorted position of the row with this 1-based frame and 0-based binding.
std::optional<std::size_t> RegisterOverview::rowOf(MapKind kind, int frame, int binding) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].map == kind && m_rows[i].frame == frame && m_rows[i].binding == binding)
            return i;
    return std::nullopt;
}

std::string RegisterOverview::direction(MapKind kind, const StringTable& texts) {
    return texts.text(kind == MapKind::Receive ? ov::kReadByPlc : ov::kWrittenByPlc);
}

// Empty for an index that is not a number or is negative; pads to four hex digits, e.g. 100 gives
// "0x0064" and 70000 gives "0x11170".
std::string RegisterOverview::registerHex(const OverviewRow& row) {
    if (!row.value || *row.value < 0)
        return "";
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(*row.value));
    return text;
}

// A Cob-ID that is no number or is negative is shown as stored; "384" gives "0x180". The 24-byte
// buffer fits "0x", 16 hex digits and the terminator.
std::string RegisterOverview::cobIdHex(const std::string& cobId) {
    const std::optional<std::int64_t> v = toInt64(cobId);
    if (!v || *v < 0)
        return cobId;
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(*v));
    return text;
}

std::string RegisterOverview::byteText(int part, const StringTable& texts) {
    // The captions come from a temporary receive map's texts, so 0 gives the "None" text and 3
    // gives the "Byte " text followed by 3.
    const MapTexts& t = RegisterMap(MapKind::Receive).texts();
    return part == 0 ? texts.text(t.none) : texts.text(t.byte) + std::to_string(part);
}

std::string RegisterOverview::header(Column column, const StringTable& texts) {
    // Indexed by Column, so this array must follow the enum's order.
    static constexpr int kHeaders[ColumnCount] = {
        ov::kRegister, ov::kHex,      ov::kDirection, ov::kFrame,   ov::kCobId,
        ov::kType,     ov::kMnemonic, ov::kHighByte,  ov::kLowByte, ov::kSendOnWrite};
    return texts.text(kHeaders[column]);
}

std::string RegisterOverview::text(const OverviewRow& row, Column column,
                                   const StringTable& texts) const {
    switch (column) {
    case RegisterColumn:
        return registerText(row);
    case HexColumn:
        return registerHex(row);
    case DirectionColumn:
        return direction(row.map, texts);
    case FrameColumn:
        return std::to_string(row.frame);
    case CobIdColumn:
        return cobIdHex(row.cobId);
    case TypeColumn:
        return row.type;
    case MnemonicColumn:
        return row.mnemonic;
    case HighColumn:
        return byteText(row.high, texts);
    case LowColumn:
        return byteText(row.low, texts);
    // Receive rows are blank; 0 and 1 use the transmit map's False and True texts, and any other
    // value is shown as a plain number.
    case SendColumn: {
        if (row.map == MapKind::Receive)
            return "";
        const MapTexts& t = m_transmit.texts();
        if (row.write == 0 || row.write == 1)
            return texts.text(row.write ? t.writeTrue : t.writeFalse);
        return std::to_string(row.write);
    }
    case ColumnCount:
        break;
    }
    return "";
}

std::string RegisterOverview::byteMapHeader(int column, const StringTable& texts) {
    switch (column) {
    case MapDirectionColumn:
        return header(DirectionColumn, texts);
    case MapFrameColumn:
        return header(FrameColumn, texts);
    case MapCobIdColumn:
        return header(CobIdColumn, texts);
    default:
        // Byte columns count from FirstByteColumn as byte 1, so FirstByteColumn + 2 is headed with
        // byte 3's caption.
        return byteText(column - FirstByteColumn + 1, texts);
    }
}

std::string RegisterOverview::byteMapText(const OverviewFrame& frame, int column,
                                          const StringTable& texts) const {
    switch (column) {
    case MapDirectionColumn:
        return direction(frame.map, texts);
    case MapFrameColumn:
        return std::to_string(frame.frame);
    case MapCobIdColumn:
        return cobIdHex(frame.cobId);
    default:
        // A byte column outside the eight cells shows nothing.
        if (column >= FirstByteColumn && column < kByteMapColumnCount)
            return cellText(frame.bytes[std::size_t(column - FirstByteColumn)], texts);
    }
    return "";
}

std::string RegisterOverview::cellText(const ByteCell& cell, const StringTable& texts) const {
    std::string out;
    // Uses appear in the order the byte map pass added them: the frame's bindings in map order,
    // each with its high half before its low.
    for (const ByteUse& use : cell.uses) {
        if (!out.empty())
            out += ", ";
        out +=
            texts.format(use.high ? ov::kHighHalf : ov::kLowHalf, {registerText(m_rows[use.row])});
    }
    return out;
}

// Only a conflicting cell lists anything: each user's messages, prefixed by its register text,
// with duplicate lines kept once and lines joined by newlines.
std::string RegisterOverview::cellConflicts(const ByteCell& cell) const {
    if (!cell.conflict)
        return "";
    std::vector<std::string> lines;
    for (const ByteUse& use : cell.uses) {
        const OverviewRow& row = m_rows[use.row];
        for (const std::string& message : row.conflicts) {
            const std::string line = registerText(row) + ": " + message;
            if (std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
        }
    }
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

int RegisterOverview::compare(std::size_t a, std::size_t b, Column column,
                              const StringTable& texts) const {
    // Ties fall back to row position, so the order is total and stays stable for any column.
    const OverviewRow& x = m_rows[a];
    const OverviewRow& y = m_rows[b];
    int c = 0;
    switch (column) {
    case RegisterColumn:
    case HexColumn:
        c = compareOptional(widen(x.value), widen(y.value));
        break;
    case FrameColumn:
        c = sign(x.frame - y.frame);
        break;
    case CobIdColumn: {
        const auto id = [](const OverviewRow& r) {
            const std::optional<std::int64_t> v = toInt64(r.cobId);
            return v && *v >= 0 ? v : std::nullopt;
        };
        // Cob-IDs compare numerically, with negative or unparsable ones sorted after all numbers.
        c = compareOptional(id(x), id(y));
        break;
    }
    case HighColumn:
        c = sign(x.high - y.high);
        break;
    case LowColumn:
        c = sign(x.low - y.low);
        break;
    case SendColumn:
        // The receive map has no send flag: it sorts before either value.
        c = sign((x.map == MapKind::Receive ? -1 : x.write) -
                 (y.map == MapKind::Receive ? -1 : y.write));
        break;
    // Direction, Type and Mnemonic compare by their upper-cased display text, byte by byte.
    default: {
        const std::string s = upper(text(x, column, texts));
        const std::string t = upper(text(y, column, texts));
        c = s < t ? -1 : s > t ? 1 : 0;
    }
    }
    return c != 0 ? c : sign(static_cast<long long>(a) - static_cast<long long>(b));
}

bool RegisterOverview::matches(const OverviewRow& row, std::string_view filter) const {
    // A filter that is empty or only blanks matches every row.
    const std::string_view wanted = trimView(filter);
    if (wanted.empty())
        return true;
    for (const std::string& field : {registerText(row), registerHex(row), row.index, row.cobId,
                                     cobIdHex(row.cobId), row.mnemonic})
        if (contains(field, wanted))
            return true;
    // "0x64" finds register 100, written "0x0064" in the overview, and a Cob-ID of that value.
    if (const std::optional<std::int64_t> number = toInt64(wanted)) {
        // The Cob-ID is compared by its parsed value, so a negative number matches even though
        // cobIdHex shows that Cob-ID as stored text.
        const std::optional<std::int64_t> cob = toInt64(row.cobId);
        if ((row.value && *row.value == *number) || (cob && *cob == *number))
            return true;
    }
    // No field held the filter text and no number matched it.
    return false;
}

} // namespace kw::tables
