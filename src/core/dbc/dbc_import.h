// Imports messages of a CAN database into a frame list, and the signals that fill whole bytes
// into a register map, with one message for each message that is refused; and the picker's
// model of the messages the user ticks.
#pragma once

#include "core/dbc/dbc_reader.h"

#include <string>
#include <vector>

namespace kw {
class StringTable;
} // namespace kw

namespace kw::tables {
class FrameList;
class RegisterMap;
} // namespace kw::tables

namespace kw::dbc {

// The open-file dialog of the import.
inline constexpr const char* kDbcFilter = "DBC File (*.dbc)";

// The one message naming the lines of `file` that could not be read (the first 20, then "and N
// more"); empty when every line was read.
std::string lineProblemsMessage(const Database& database, const std::string& file,
                                const StringTable& t);

// The register index the picker proposes first: one past the highest bound in the map, or 0
// when there is none or no index is left above it.
int nextFreeRegister(const tables::RegisterMap& map);

// The Cob-ID text of an imported frame: hexadecimal, as "0x181".
std::string cobIdText(std::uint32_t id);

// A register binding that the import makes for a mappable signal.
struct PlannedBinding {
    const Message* message = nullptr;
    const Signal* signal = nullptr;
    int frame = -1;   // 0-based frame of the map
    int index = -1;   // the register index; -1 when no free index up to 65535 is left
    int highByte = 0; // 0 = none
    int lowByte = 0;
};

// A frame the import appended, at its 1-based table row.
struct ImportedRow {
    int row = 0;
    const Message* message = nullptr;
};

struct ImportResult {
    std::vector<ImportedRow> rows;        // the frames appended, in order
    std::vector<PlannedBinding> bindings; // the bindings made, in order
    std::vector<std::string> refused;     // one text per message not (wholly) imported

    bool imported() const { return !rows.empty() || !bindings.empty(); }
    // The heading naming `file`, then the refusals (the first 20, then "and N more"); empty when
    // nothing was refused.
    std::string refusedMessage(const std::string& file, const StringTable& t) const;
};

// Appends the chosen messages to the frame list after its last frame (the row before the first
// blank Cob-ID): Cob-ID in hexadecimal, the type from the extended flag on a device with
// Ethernet port, the dimension from the length, the mnemonic from the name; on the transmit list
// of a device with Ethernet port a cycle time ticks On Timer and sets Timer (ms). Every other
// field takes the value a missing attribute loads as. Refused, each with its own text: a message
// the reader marks not importable, more than 8 data bytes (CAN FD) or none, a 29-bit identifier
// on a port of 11-bit frames (device without Ethernet port, port format 0), a Cob-ID already in
// the list (compared as numbers), and every message past the 250th row.
//
// With a map, each appended frame is appended to it as well, and every mappable signal of the
// appended messages is bound to it with consecutive register indices from `firstRegister`,
// passing over indices already bound in the map (compared as numbers). The map must hold the
// list's frames as they stand, one per frame in order.
ImportResult importMessages(tables::FrameList& list, const std::vector<const Message*>& chosen,
                            const StringTable& t, tables::RegisterMap* map = nullptr,
                            int firstRegister = 0);

// Binds the mappable signals of the chosen messages to the frames of the map that carry the same
// Cob-ID (compared as numbers; the first such frame), register indices as above. A message with
// no such frame, with no mappable signal, or refused for its length or by the reader, is named.
ImportResult bindMessages(tables::RegisterMap& map, const std::vector<const Message*>& chosen,
                          int firstRegister, const StringTable& t);

// The bindings bindMessages would make, for the picker to show; the map is not changed. A
// message without a frame of its Cob-ID gets bindings with frame -1 and no index.
std::vector<PlannedBinding> planBindings(const tables::RegisterMap& map,
                                         const std::vector<const Message*>& chosen,
                                         int firstRegister);

// The picker's messages in file order, each ticked or not.
class MessageChoice {
public:
    explicit MessageChoice(Database database);

    const Database& database() const { return m_database; }
    int count() const { return int(m_database.messages.size()); }
    const Message& message(int i) const { return m_database.messages[std::size_t(i)]; }

    bool checked(int i) const { return m_checked[std::size_t(i)]; }
    void setChecked(int i, bool on) { m_checked[std::size_t(i)] = on; }
    void setAll(bool on);
    int checkedCount() const;
    // The ticked messages in file order.
    std::vector<const Message*> chosen() const;

    // What the columns show.
    int mappableSignals(int i) const;
    // "0x181", or "0x18FEF100 (29 bits)" for an extended identifier.
    std::string identifierText(int i, const StringTable& t) const;
    std::string sendersText(int i) const;   // "Engine, Gateway"
    std::string cycleTimeText(int i) const; // empty when the message has none

private:
    Database m_database;
    std::vector<bool> m_checked;
};

} // namespace kw::dbc
