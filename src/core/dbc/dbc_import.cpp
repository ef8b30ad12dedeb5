// The DBC import into the frame lists and register maps.
#include "core/dbc/dbc_import.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/tables/frame_list.h"
#include "core/tables/register_map.h"
#include "core/text/convert.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

namespace kw::dbc {

namespace {

namespace di = txt::dbc_import;

// A refusal lists at most this many messages, then how many more there are.
constexpr std::size_t kListedRefusals = 20;

// A heading with the first lines under it, then how many more there are.
std::string listMessage(std::string heading, const std::vector<std::string>& lines,
                        const StringTable& t) {
    // Lists at most kListedRefusals lines: with 23 lines the first 20 follow the heading, and then
    // a line formatted with "3".
    for (std::size_t i = 0; i < lines.size() && i < kListedRefusals; ++i)
        heading += "\n" + lines[i];
    if (lines.size() > kListedRefusals)
        heading +=
            "\n" + t.format(txt::own::kAndMore, {std::to_string(lines.size() - kListedRefusals)});
    return heading;
}

// The register indices an import hands out: consecutive from the first, passing over those the
// map already binds and those handed out before.
class RegisterIndices {
public:
    // Records every index the map already binds, converted as numbers, so that take() passes over
    // them. A binding whose Ind_Mod holds no integer is recorded as -1.
    RegisterIndices(const tables::RegisterMap& map, int first) : m_next(first) {
        for (const tables::TCAN_Frame& f : map.Lista_CAN_Frame())
            for (const tables::TMod_Reg& b : f.Lista_Mod_Reg)
                m_used.insert(toInt32Or(b.Ind_Mod, -1));
    }
    // The next free index, or -1 when none up to 65535 is left.
    int take() {
        // Example: with first = 5 and used {5, 6, 8}, take() returns 7, and the next call starts
        // at 8, skips it and returns 9.
        while (m_next <= tables::kMaxModbusIndex && m_used.count(m_next))
            ++m_next;
        // m_next stays above the maximum once it has passed it, so every later call returns -1 as
        // well.
        if (m_next > tables::kMaxModbusIndex)
            return -1;
        m_used.insert(m_next);
        return m_next++;
    }

private:
    std::set<int> m_used;
    int m_next;
};

// The message's refusal for what it is, whatever the list: the reader's problems, its length.
std::optional<std::string> refusalOfMessage(const Message& m, const StringTable& t) {
    // Checked in this order, and only the first reason is reported: the reader's first problem,
    // then a length above the classic frame size, then a length of 0.
    if (!m.importable())
        return t.format(di::kRefusedProblem, {m.name, describe(m.problems.front(), t)});
    if (m.length > std::uint32_t(tables::kMaxFrameBytes))
        return t.format(di::kRefusedFd, {m.name, std::to_string(m.length)});
    if (m.length == 0)
        return t.format(di::kRefusedNoData, {m.name});
    return std::nullopt;
}

// The mappable signals of `m` bound to `frame` of the map, indices from `indices`; appends the
// bindings made to `out` and returns how many signals found no index.
int planSignals(const Message& m, int frame, RegisterIndices* indices,
                std::vector<PlannedBinding>& out) {
    // Signals that cannot fill a whole register are skipped. With no `indices`, as planBindings
    // passes for messages it cannot bind, each binding is still listed but keeps index -1, and no
    // index is used up.
    int without = 0;
    for (const Signal& s : m.signalList) {
        const RegisterBytes bytes = registerBytes(s, m.length);
        if (!bytes.mappable())
            continue;
        PlannedBinding b{&m, &s, frame, -1, bytes.highByte, bytes.lowByte};
        if (indices)
            b.index = indices->take();
        if (indices && b.index < 0)
            ++without;
        out.push_back(b);
    }
    return without;
}

// Applies only the bindings from `from` onward, which are the current message's bindings. Entries
// without an index, or without a frame (previews only), are left out of the map and out of the
// result.
void applyBindings(tables::RegisterMap& map, const std::vector<PlannedBinding>& planned,
                   std::size_t from, ImportResult& result) {
    for (std::size_t i = from; i < planned.size(); ++i) {
        const PlannedBinding& b = planned[i];
        if (b.index < 0 || b.frame < 0)
            continue;
        // A transmit binding sends nothing on a Modbus write until the user says so.
        map.appendBinding(b.frame, {std::to_string(b.index), b.highByte, b.lowByte, 0});
        result.bindings.push_back(b);
    }
}

// Finds a column by its document attribute name. Columns without an attribute are passed over, and
// -1 is returned when none matches.
int columnOf(const tables::FrameList& list, std::string_view attribute) {
    const std::vector<tables::FrameColumn>& columns = list.columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].attribute && columns[c].attribute == attribute)
            return int(c);
    return -1;
}

// The first map frame whose Cob-ID has the value `id`, or -1.
int frameOf(const tables::RegisterMap& map, std::uint32_t id) {
    // Cob-IDs are compared as numbers through toInt64, so the text in the map and the message's
    // identifier only need to agree in value.
    const std::vector<tables::TCAN_Frame>& frames = map.Lista_CAN_Frame();
    for (std::size_t f = 0; f < frames.size(); ++f)
        if (toInt64(frames[f].Cob_ID) == std::int64_t(id))
            return int(f);
    return -1;
}

} // namespace

// Sixteen bytes leave room for "0x", up to eight hexadecimal digits and the terminating NUL. For
// example, 385 gives "0x181".
std::string cobIdText(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(id));
    return text;
}

// An empty result means there is nothing to show, so the caller can skip the dialog.
std::string ImportResult::refusedMessage(const std::string& file, const StringTable& t) const {
    if (refused.empty())
        return {};
    return listMessage(t.format(di::kNotImported, {file}), refused, t);
}

std::string lineProblemsMessage(const Database& database, const std::string& file,
                                const StringTable& t) {
    if (database.problems.empty())
        return {};
    std::vector<std::string> lines;
    for (const LineProblem& p : database.problems)
        lines.push_back(describe(p, t));
    return listMessage(t.format(di::kLinesNotRead, {file}), lines, t);
}

// Example: when the highest bound index is 65535, no index is left above it, so the result is 0;
// with no bindings at all, highest stays -1 and the result is also 0.
int nextFreeRegister(const tables::RegisterMap& map) {
    int highest = -1;
    for (const tables::TCAN_Frame& f : map.Lista_CAN_Frame())
        for (const tables::TMod_Reg& b : f.Lista_Mod_Reg)
            highest = std::max(highest, toInt32Or(b.Ind_Mod, -1));
    return highest < tables::kMaxModbusIndex ? highest + 1 : 0;
}

ImportResult importMessages(tables::FrameList& list, const std::vector<const Message*>& chosen,
                            const StringTable& t, tables::RegisterMap* map, int firstRegister) {
    ImportResult result;
    tables::Table& table = list.table();
    const int cobColumn = columnOf(list, "CobID");
    const int typeColumn = columnOf(list, "CobType");
    const int dimensionColumn = columnOf(list, "Dimensin");
    const int mnemonicColumn = columnOf(list, "Mnemonic");
    const int onTimerColumn = columnOf(list, "OnTimer");
    const int timerColumn = columnOf(list, "Timer");
    // Without Ethernet port every frame takes the port's format; 0 carries 11-bit frames only.
    const bool standardPort = !list.withEthernet() && list.portFormat() == 0;
    // Cycle times are written only on the transmit list of a device with an Ethernet port; in
    // every other case On Timer and Timer keep their defaults.
    const bool timers = !list.receive() && list.withEthernet();

    // One allocator serves the whole import, so the signals of successive messages receive
    // consecutive indices.
    std::optional<RegisterIndices> indices;
    if (map)
        indices.emplace(*map, firstRegister);
    std::vector<PlannedBinding> planned;

    // `length` grows as rows are appended, so the duplicate check below also covers messages
    // appended earlier in this same import: a second chosen message with the same identifier is
    // refused as already in the list.
    int length = list.listLength();
    for (const Message* m : chosen) {
        if (auto refusal = refusalOfMessage(*m, t)) {
            result.refused.push_back(std::move(*refusal));
            continue;
        }
        const std::string cob = cobIdText(m->id);
        if (m->extended && standardPort) {
            result.refused.push_back(t.format(di::kRefused29On11, {m->name, cob}));
            continue;
        }
        int sameRow = 0;
        // Table rows are counted from 1. The first row whose Cob-ID equals the identifier as a
        // number is the one named in the refusal.
        for (int r = 1; r <= length && !sameRow; ++r)
            if (toInt64(table.cell(r, cobColumn)) == std::int64_t(m->id))
                sameRow = r;
        if (sameRow) {
            result.refused.push_back(
                t.format(di::kRefusedInList, {m->name, cob, std::to_string(sameRow)}));
            continue;
        }
        // The list is full once its frames reach the table's data rows; later messages are each
        // refused on their own.
        if (length >= table.dataRows()) {
            result.refused.push_back(t.format(di::kRefusedListFull, {m->name}));
            continue;
        }

        // The new frame goes directly after the last one, at the 1-based row length + 1.
        const int r = ++length;
        // The other fields read as a document row without them reads.
        const std::vector<tables::FrameColumn>& columns = list.columns();
        // Column 0 is not written. Every other field first receives the value a missing attribute
        // would load as; the imported fields then overwrite their own cells.
        for (std::size_t c = 1; c < columns.size(); ++c)
            table.setCell(r, int(c),
                          columns[c].fallback == tables::Fallback::Text ? columns[c].fallbackText
                                                                        : "");
        table.setCell(r, cobColumn, cob);
        if (typeColumn >= 0)
            table.setCell(r, typeColumn, m->extended ? tables::kType29 : tables::kType11);
        table.setCell(r, dimensionColumn, std::to_string(m->length));
        table.setCell(r, mnemonicColumn, m->name);
        // cycleTimeMs is optional: a message with no cycle time leaves On Timer and Timer at their
        // defaults.
        if (timers && m->cycleTimeMs) {
            table.setCell(r, onTimerColumn, tables::kTicked);
            table.setCell(r, timerColumn, std::to_string(*m->cycleTimeMs));
        }
        result.rows.push_back({r, m});

        if (map) {
            // Since the map holds the list's frames in the same order, the appended map frame is
            // its last one, and its position gives the frame index used for the bindings.
            map->appendFrame(
                {cob, m->extended ? tables::kType29 : tables::kType11, int(m->length), {},
                 m->name});
            const std::size_t from = planned.size();
            const int frame = int(map->Lista_CAN_Frame().size()) - 1;
            // A shortage of indices only adds a refusal text. The frame and the bindings that did
            // get an index stay imported, which is why a refusal can mean "not wholly imported".
            if (const int without = planSignals(*m, frame, &*indices, planned))
                result.refused.push_back(
                    t.format(di::kRefusedNoIndex, {m->name, std::to_string(without)}));
            applyBindings(*map, planned, from, result);
        }
    }
    // Moves the table's current cell to the Cob-ID of the first appended row.
    if (!result.rows.empty())
        table.setCurrent(result.rows.front().row, cobColumn);
    return result;
}

// Preview for the picker; it must hand out the same indices as bindMessages. A message that
// bindMessages would refuse therefore gets a null allocator: its bindings show index -1, and it
// uses up no index that later messages would receive.
std::vector<PlannedBinding> planBindings(const tables::RegisterMap& map,
                                         const std::vector<const Message*>& chosen,
                                         int firstRegister) {
    RegisterIndices indices(map, firstRegister);
    std::vector<PlannedBinding> planned;
    for (const Message* m : chosen) {
        const int frame = frameOf(map, m->id);
        const bool bound =
            frame >= 0 && m->importable() && m->length <= std::uint32_t(tables::kMaxFrameBytes);
        planSignals(*m, frame, bound ? &indices : nullptr, planned);
    }
    return planned;
}

// The refusals come in this order: the reader's problem or the length, then no frame with this
// Cob-ID, then no mappable signal. A shortage of indices is reported, but the bindings that did
// get an index are still applied.
ImportResult bindMessages(tables::RegisterMap& map, const std::vector<const Message*>& chosen,
                          int firstRegister, const StringTable& t) {
    ImportResult result;
    RegisterIndices indices(map, firstRegister);
    std::vector<PlannedBinding> planned;
    for (const Message* m : chosen) {
        if (auto refusal = refusalOfMessage(*m, t)) {
            result.refused.push_back(std::move(*refusal));
            continue;
        }
        const int frame = frameOf(map, m->id);
        if (frame < 0) {
            result.refused.push_back(t.format(di::kRefusedNotInList, {m->name, cobIdText(m->id)}));
            continue;
        }
        const std::size_t from = planned.size();
        const int without = planSignals(*m, frame, &indices, planned);
        // planSignals appended nothing, so none of this message's signals fills a whole register.
        if (planned.size() == from) {
            result.refused.push_back(t.format(di::kRefusedNoMappable, {m->name}));
            continue;
        }
        if (without)
            result.refused.push_back(
                t.format(di::kRefusedNoIndex, {m->name, std::to_string(without)}));
        applyBindings(map, planned, from, result);
    }
    return result;
}

// Each message of the database gets one flag, and all of them start unticked.
MessageChoice::MessageChoice(Database database)
    : m_database(std::move(database)), m_checked(m_database.messages.size(), false) {}

void MessageChoice::setAll(bool on) {
    m_checked.assign(m_checked.size(), on);
}

int MessageChoice::checkedCount() const {
    int n = 0;
    for (const bool on : m_checked)
        n += on ? 1 : 0;
    return n;
}

std::vector<const Message*> MessageChoice::chosen() const {
    std::vector<const Message*> out;
    // Walks the messages by index, so the result keeps file order.
    for (int i = 0; i < count(); ++i)
        if (checked(i))
            out.push_back(&message(i));
    return out;
}

int MessageChoice::mappableSignals(int i) const {
    const Message& m = message(i);
    int n = 0;
    for (const Signal& s : m.signalList)
        n += registerBytes(s, m.length).mappable() ? 1 : 0;
    return n;
}

std::string MessageChoice::identifierText(int i, const StringTable& t) const {
    const Message& m = message(i);
    return m.extended ? t.format(di::kExtendedId, {cobIdText(m.id)}) : cobIdText(m.id);
}

std::string MessageChoice::sendersText(int i) const {
    std::string out;
    for (const std::string& s : message(i).senders)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

std::string MessageChoice::cycleTimeText(int i) const {
    const auto& cycle = message(i).cycleTimeMs;
    return cycle ? std::to_string(*cycle) : std::string();
}

} // namespace kw::dbc
