// The register overview: every binding of the receive and transmit maps in one list sorted by
// register, and the byte map of every frame, with the breaks of the map rules marked. The
// overview window and the commissioning report show it.
#pragma once

#include "core/tables/map_rules.h"
#include "core/tables/register_map.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
class StringTable;
struct AppState;
} // namespace kw

namespace kw::tables {

// One binding of either map.
struct OverviewRow {
    MapKind map = MapKind::Receive;    // receive map: read by the PLC; transmit map: written by it
    int frame = 0;                     // frame number from 1
    int binding = 0;                   // position among the frame's bindings, from 0
    std::string index;                 // as stored
    std::optional<std::int32_t> value; // the index as a number; nullopt when it is none
    std::string cobId;                 // as stored
    std::string type;                  // "2.0A (11 bits)" or "2.0B (29 bits)"
    std::string mnemonic;
    int dimension = 8;
    int high = 0, low = 0;
    int write = 0;                      // transmit map only
    std::vector<std::string> conflicts; // the messages of the rules it breaks or collides with
    bool indexConflict = false;         // its index is no register or is used twice in its map

    bool conflict() const { return !conflicts.empty(); }
};

enum class ByteState {
    Unused, // within the frame, taken by no register
    Used,   // within the frame, taken
    Beyond, // beyond the frame's dimension
};

// Which half of a register takes a byte.
struct ByteUse {
    std::size_t row; // into RegisterOverview::rows()
    bool high;
};

struct ByteCell {
    ByteState state = ByteState::Unused;
    std::vector<ByteUse> uses;
    // A byte taken by two registers, a byte beyond the frame taken by a register, or a byte of a
    // register whose index is used twice.
    bool conflict = false;
};

struct OverviewFrame {
    MapKind map = MapKind::Receive;
    int frame = 0; // from 1
    std::string cobId, type, mnemonic;
    int dimension = 8;
    std::array<ByteCell, kMaxFrameBytes> bytes;
};

class RegisterOverview {
public:
    enum Column {
        RegisterColumn,
        HexColumn,
        DirectionColumn,
        FrameColumn,
        CobIdColumn,
        TypeColumn,
        MnemonicColumn,
        HighColumn,
        LowColumn,
        SendColumn,
        ColumnCount
    };
    // The byte map: the frame, then one column per data byte.
    enum ByteMapColumn { MapDirectionColumn, MapFrameColumn, MapCobIdColumn, FirstByteColumn };
    static constexpr int kByteMapColumnCount = FirstByteColumn + kMaxFrameBytes;

    RegisterOverview() = default;
    // Both maps as their screens hold them; the conflicts in the words of `texts`.
    RegisterOverview(const RegisterMap& receive, const RegisterMap& transmit,
                     const StringTable& texts);

    // The project's documents as the map screens read them; `held`, when given, stands for its
    // own map instead of the document (a map screen with edits not saved yet). The messages of
    // the loads done here are returned, in order.
    static RegisterOverview fromProject(const AppState& app, const RegisterMap* held,
                                        std::vector<std::string>* messages = nullptr);

    const RegisterMap& map(MapKind kind) const {
        return kind == MapKind::Transmit ? m_transmit : m_receive;
    }
    // Sorted by register index as a number (indices that are no number last), then receive map
    // before transmit map, then frame and binding.
    const std::vector<OverviewRow>& rows() const { return m_rows; }
    // Receive frames first, then transmit frames, each in frame order.
    const std::vector<OverviewFrame>& frames() const { return m_frames; }
    // The rows of one map in the same order.
    std::vector<const OverviewRow*> rowsOf(MapKind kind) const;
    // The position in rows() of a binding; nullopt when there is none.
    std::optional<std::size_t> rowOf(MapKind kind, int frame, int binding) const;

    // Cell texts in the language of `texts`.
    static std::string header(Column column, const StringTable& texts);
    std::string text(const OverviewRow& row, Column column, const StringTable& texts) const;
    static std::string byteMapHeader(int column, const StringTable& texts);
    std::string byteMapText(const OverviewFrame& frame, int column, const StringTable& texts) const;
    // "100 H", or several such parts joined by ", ".
    std::string cellText(const ByteCell& cell, const StringTable& texts) const;
    // The messages of the conflicts of a byte, one per line.
    std::string cellConflicts(const ByteCell& cell) const;

    // Sorting by a column: negative, 0 or positive as a sorts before, with or after b. Numbers
    // sort as numbers; ties fall back on the overview's own order.
    int compare(std::size_t a, std::size_t b, Column column, const StringTable& texts) const;
    // The filter field: true when `filter`, trimmed, is empty or found, ignoring letter case, in
    // the register (decimal or hexadecimal), the Cob-ID (as stored or in hexadecimal) or the
    // mnemonic.
    bool matches(const OverviewRow& row, std::string_view filter) const;

    static std::string direction(MapKind kind, const StringTable& texts);
    // "0x0064" for a register, empty when its index is no number.
    static std::string registerHex(const OverviewRow& row);
    // "0x181" for a Cob-ID; the stored text when it is no number.
    static std::string cobIdHex(const std::string& cobId);
    // "Byte 2", or "None" for 0.
    static std::string byteText(int part, const StringTable& texts);

private:
    void build(const StringTable& texts);

    RegisterMap m_receive{MapKind::Receive};
    RegisterMap m_transmit{MapKind::Transmit};
    std::vector<OverviewRow> m_rows;
    std::vector<OverviewFrame> m_frames;
};

} // namespace kw::tables
