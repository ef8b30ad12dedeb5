// The receive and transmit register maps of the two map screens.
#include "core/tables/register_map.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/project/device_kind.h"
#include "core/tables/frame_list.h"
#include "core/project/app_state.h"
#include "core/services.h"
#include "core/text/convert.h"
#include "core/text/text_file.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace kw::tables {

namespace {

// Lines of the exported CSV end with CR LF.
constexpr const char* kLineEnd = "\r\n";

namespace own = txt::own;

// A message lists at most this many lines, then how many more there are.
constexpr std::size_t kListedLines = 20;

// The receive screen has no send-on-write list, so its three send-on-write texts take this value.
constexpr int kNoText = -1; // the screen has no such item

// String table indices for each caption and message of the receive map screen; `texts()` picks
// between this set and the transmit one.
const MapTexts kReceiveTexts{
                       .title = txt::receive_map::kTitle,
                       .description = txt::receive_map::kDescription,
                       .frameDesc1 = txt::receive_map::kFrameDesc1,
                       .frameDesc2 = txt::receive_map::kFrameDesc2,
                       .modRegDesc1 = txt::receive_map::kModRegDesc1,
                       .modRegDesc2 = txt::receive_map::kModRegDesc2,
                       .modIndDesc1 = txt::receive_map::kModIndDesc1,
                       .modIndDesc2 = txt::receive_map::kModIndDesc2,
                       .highDesc1 = txt::receive_map::kHighDesc1,
                       .highDesc2 = txt::receive_map::kHighDesc2,
                       .lowDesc1 = txt::receive_map::kLowDesc1,
                       .lowDesc2 = txt::receive_map::kLowDesc2,
                       .sendOnWrite = kNoText,
                       .writeFalse = kNoText,
                       .writeTrue = kNoText,
                       .create = txt::receive_map::kCreate,
                       .modify = txt::receive_map::kModify,
                       .deleteBinding = txt::receive_map::kDeleteBinding,
                       .copy = txt::receive_map::kCopy,
                       .paste = txt::receive_map::kPaste,
                       .ok = txt::receive_map::kOk,
                       .cancel = txt::receive_map::kCancel,
                       .exportCsv = txt::receive_map::kExportCsv,
                       .importCsv = txt::receive_map::kImportCsv,
                       .indexRange = txt::receive_map::kIndexRange,
                       .indexUsed = txt::receive_map::kIndexUsed,
                       .none = txt::receive_map::kNone,
                       .byte = txt::receive_map::kByte,
                       .confirmImport = txt::receive_map::kConfirmImport};
const MapTexts kTransmitTexts{
                       .title = txt::transmit_map::kTitle,
                       .description = txt::transmit_map::kDescription,
                       .frameDesc1 = txt::transmit_map::kFrameDesc1,
                       .frameDesc2 = txt::transmit_map::kFrameDesc2,
                       .modRegDesc1 = txt::transmit_map::kModRegDesc1,
                       .modRegDesc2 = txt::transmit_map::kModRegDesc2,
                       .modIndDesc1 = txt::transmit_map::kModIndDesc1,
                       .modIndDesc2 = txt::transmit_map::kModIndDesc2,
                       .highDesc1 = txt::transmit_map::kHighDesc1,
                       .highDesc2 = txt::transmit_map::kHighDesc2,
                       .lowDesc1 = txt::transmit_map::kLowDesc1,
                       .lowDesc2 = txt::transmit_map::kLowDesc2,
                       .sendOnWrite = txt::transmit_map::kSendOnWrite,
                       .writeFalse = txt::transmit_map::kWriteFalse,
                       .writeTrue = txt::transmit_map::kWriteTrue,
                       .create = txt::transmit_map::kCreate,
                       .modify = txt::transmit_map::kModify,
                       .deleteBinding = txt::transmit_map::kDeleteBinding,
                       .copy = txt::transmit_map::kCopy,
                       .paste = txt::transmit_map::kPaste,
                       .ok = txt::transmit_map::kOk,
                       .cancel = txt::transmit_map::kCancel,
                       .exportCsv = txt::transmit_map::kExportCsv,
                       .importCsv = txt::transmit_map::kImportCsv,
                       .indexRange = txt::transmit_map::kIndexRange,
                       .indexUsed = txt::transmit_map::kIndexUsed,
                       .none = txt::transmit_map::kNone,
                       .byte = txt::transmit_map::kByte,
                       .confirmImport = txt::transmit_map::kConfirmImport};

// A register index as the uniqueness check compares it.
int indexValue(std::string_view text) {
    // Text that is not a 32-bit number gives -1. That is outside 0 to kMaxModbusIndex, so
    // `checkIndex` refuses it, and a stored non-numeric index can never match a valid index in
    // `Check_Mod_Reg_in_Use`.
    return toInt32Or(text, -1);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "Row 3: ..." lines under a heading, the first kListedLines of them, then "and N more" of the
// `total` (by default as many as there are lines).
std::string listMessage(std::string heading, const std::vector<std::string>& lines,
                        const StringTable& t, std::size_t total = 0) {
    // `total` is raised to at least the number of lines. With 25 lines and no total, 20 are
    // listed, then "and 5 more". `skippedMessage` passes the full skipped count, which can exceed
    // the lines kept.
    total = std::max(total, lines.size());
    std::string out = std::move(heading);
    for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i)
        out += "\n" + lines[i];
    if (total > kListedLines)
        out += "\n" + t.format(own::kAndMore, {std::to_string(total - kListedLines)});
    return out;
}

// A map with no frames at all gets its own reason instead of a range of 1 to 0.
std::string frameReason(int frames, const StringTable& t) {
    return frames == 0 ? t.text(own::kMapNoFrame)
                       : t.format(own::kMapFrameRange, {std::to_string(frames)});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Import line split and report.

std::vector<std::string> splitImportLine(std::string_view line, int fields) {
    // Always returns exactly `fields` trimmed strings. While a semicolon remains, each field runs
    // up to it. Once none remains, fields 1 to 3 come back empty, and from the fourth on the whole
    // rest of the line is taken. For example, "5;2;1;3;" gives 5, 2, 1, 3, and "5;2" with 4 fields
    // gives 5, "", "", 2.
    std::vector<std::string> out;
    std::string_view rest = line;
    for (int f = 0; f < fields; ++f) {
        const std::size_t semicolon = rest.find(';');
        if (semicolon != std::string_view::npos) {
            out.emplace_back(trimView(rest.substr(0, semicolon)));
            rest = trimView(rest.substr(semicolon + 1));
        } else if (f < 3) {
            out.emplace_back();
        } else {
            out.emplace_back(trimView(rest));
            rest = {};
        }
    }
    return out;
}

// Returns empty when nothing was skipped. Otherwise it lists the kept reasons, at most
// kListedLines of them, and counts the rest against `skippedLines`.
std::string ImportReport::skippedMessage(const std::string& file, const StringTable& t) const {
    if (skippedLines == 0)
        return {};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < skipped.size() && i < kListedLines; ++i)
        lines.push_back(
            t.format(own::kMapLine, {std::to_string(skipped[i].line), skipped[i].reason}));
    return listMessage(t.format(own::kMapLinesNotImported, {file}), lines, t,
                       std::size_t(skippedLines));
}

// ---------------------------------------------------------------------------------------------
// The model.

RegisterMap::RegisterMap(MapKind kind) : m_kind(kind) {}

const MapTexts& RegisterMap::texts() const {
    return transmit() ? kTransmitTexts : kReceiveTexts;
}

// The transmit header adds the Send CAN column. Each header ends with a semicolon, as every
// exported data line does.
const char* RegisterMap::csvHeader() const {
    return transmit() ? "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;"
                      : "Index MODBUS;Index CAN Frame;High Byte;Low Byte;";
}

const std::filesystem::path& RegisterMap::documentPath(const AppState& app) const {
    return transmit() ? app.File_TInfoCob : app.File_RInfoCob;
}

const std::filesystem::path& RegisterMap::frameListPath(const AppState& app) const {
    return transmit() ? app.File_TCobDef : app.File_RCobDef;
}

std::filesystem::path RegisterMap::csvPath(const AppState& app) const {
    return app.Project_Dir / csvName();
}

// Each map has its own buffer in the application state, so a binding copied on the receive map is
// never pasted into the transmit map.
ModRegCopy& RegisterMap::copyBuffer(AppState& app) const {
    return transmit() ? app.transmitMapCopy : app.receiveMapCopy;
}

int RegisterMap::bindingCount() const {
    int n = 0;
    for (const TCAN_Frame& f : m_frames)
        n += int(f.Lista_Mod_Reg.size());
    return n;
}

// A selection of -1 means none is selected.
void RegisterMap::clear() {
    m_frames.clear();
    m_unchanged.clear();
    m_frame = m_binding = -1;
}

// A snapshot of each frame's bindings in frame order. It is what `m_unchanged` holds and what
// `changed()` compares.
std::vector<std::vector<TMod_Reg>> RegisterMap::bindings() const {
    std::vector<std::vector<TMod_Reg>> out;
    for (const TCAN_Frame& f : m_frames)
        out.push_back(f.Lista_Mod_Reg);
    return out;
}

// Only the bindings are compared, in order: two bindings swapped between positions count as a
// change. An import does not reset `m_unchanged`, so it reads as a change unless it yields the
// same bindings.
bool RegisterMap::changed() const {
    return bindings() != m_unchanged;
}

// Reads in a fixed order: the device kind and port format from the general parameters, then the
// frames, then the map against those frames. A document that failed to load as missing leaves its
// part at the defaults, which are no Ethernet port, 11-bit format and no frames or bindings.
MapLoadReport RegisterMap::load(const xml::Document& parGen, const xml::Document& frameList,
                                const xml::Document& map, const StringTable& t) {
    MapLoadReport report;
    clear();
    auto stopped = [&](bool& complete, const char* document, std::size_t row,
                       const char* attribute) {
        complete = false;
        report.messages.push_back(xml::attributeMissing(document, row, attribute) + ". " +
                                  t.text(own::kLoadingStoppedAtRow));
    };

    // These are reset first, so a missing general parameters document gives an 11-bit port without
    // Ethernet rather than the values of an earlier load.
    m_withEthernet = false;
    m_portFormat = 0;
    if (parGen.loaded()) {
        if (const auto device = parGen.value("Select_Device"))
            m_withEthernet = deviceKindOf(*device) == DeviceKind::WithEthernet;
        if (const auto format = parGen.value("CANType"))
            m_portFormat = toInt32Or(*format, 0);
    }

    // A malformed frame list is reported once with its parse error. The map is still read
    // afterwards, against whatever frames were read.
    if (frameList.state() == xml::LoadState::Malformed) {
        report.framesComplete = false;
        report.messages.push_back(frameList.error() + "\n" + t.text(own::kMapNoFramesShown));
    }
    for (const pugi::xml_node row : frameList.rows()) {
        const auto cobId = xml::attribute(row, "CobID");
        const auto dimension = xml::attribute(row, "Dimensin");
        // Without Ethernet port every frame takes the format of the whole port.
        std::optional<std::string> type =
            m_withEthernet ? xml::attribute(row, "CobType")
                           : std::optional<std::string>(m_portFormat != 0 ? kType29 : kType11);
        // The first row missing an attribute stops the frame loading; the frames before it are
        // kept. `m_frames.size() + 1` is the 1-based row number, since every earlier row was
        // appended. The attributes are checked in the order CobID, Dimensin, CobType.
        if (!cobId || !dimension || !type) {
            stopped(report.framesComplete, frameListName(), m_frames.size() + 1,
                    !cobId       ? "CobID"
                    : !dimension ? "Dimensin"
                                 : "CobType");
            break;
        }
        // A dimension that is not a number reads as 8. A missing Mnemonic reads as empty.
        m_frames.push_back({*cobId, std::move(*type), toInt32Or(*dimension, 8), {},
                            xml::attribute(row, "Mnemonic").value_or("")});
    }

    // The map is read against the frames read so far; every row that attaches to no frame is
    // named, since the next save drops it.
    if (map.state() == xml::LoadState::Malformed) {
        report.mapComplete = false;
        report.messages.push_back(map.error() + "\n" + t.text(own::kMapStartsEmpty));
    }
    // The frame count is fixed here, and every map row is judged against it.
    const int frames = int(m_frames.size());
    std::vector<std::string> dropped;
    const std::vector<pugi::xml_node> rows = map.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const pugi::xml_node row = rows[i];
        const auto nrPdo = xml::attribute(row, "NrPdo");
        // A row without NrPdo stops the map loading; the bindings read before it are kept.
        if (!nrPdo) {
            stopped(report.mapComplete, documentName(), i + 1, "NrPdo");
            break;
        }
        const int frame = toInt32Or(*nrPdo, -1);
        // For example, NrPdo "0", a non-number (which reads as -1), or 5 when there are 4 frames:
        // the row is listed as dropped and reading continues with the next row.
        if (frame < 1 || frame > frames) {
            dropped.push_back(
                t.format(own::kMapRow, {std::to_string(i + 1), frameReason(frames, t)}));
            continue;
        }
        const auto index = xml::attribute(row, "Index");
        const auto posComp = xml::attribute(row, "PosComp");
        // This runs after the frame test, so a row of an unknown frame is dropped even when it
        // lacks Index or PosComp.
        if (!index || !posComp) {
            stopped(report.mapComplete, documentName(), i + 1, !index ? "Index" : "PosComp");
            break;
        }
        // The high nibble names the byte of the register's high byte, the low nibble the other.
        const int v = toInt32Or(*posComp, 0);
        TMod_Reg binding{*index, (v >> 4) & 15, v & 15, 0};
        if (transmit())
            binding.Write = toInt32Or(xml::attribute(row, "Send_on_Write").value_or(""), 0);
        m_frames[std::size_t(frame - 1)].Lista_Mod_Reg.push_back(std::move(binding));
    }
    if (!dropped.empty()) {
        report.droppedRows = int(dropped.size());
        report.messages.push_back(
            listMessage(t.format(own::kMapRowsDropped, {documentName()}), dropped, t));
    }

    // The snapshot is taken after loading, so dropped rows are not part of it. The calls that
    // follow reset both selections and clear the green fields.
    m_unchanged = bindings();
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
    return report;
}

void RegisterMap::appendFrame(TCAN_Frame frame) {
    m_frames.push_back(std::move(frame));
}

// `frame` counts from 0 here; an out-of-range frame is ignored. `m_unchanged` is not updated.
void RegisterMap::appendBinding(int frame, TMod_Reg binding) {
    if (frame >= 0 && frame < int(m_frames.size()))
        m_frames[std::size_t(frame)].Lista_Mod_Reg.push_back(std::move(binding));
}

MapLoadReport RegisterMap::load(const AppState& app) {
    return load(xml::Document::fromFile(app.File_ParGen),
                xml::Document::fromFile(frameListPath(app)),
                xml::Document::fromFile(documentPath(app)), app.strings);
}

// Every load message is shown as an error, once each, in the order the load produced them.
MapLoadReport RegisterMap::show(const AppState& app, Prompts& prompts) {
    MapLoadReport report = load(app);
    for (const std::string& message : report.messages)
        prompts.error(message);
    return report;
}

// ---------------------------------------------------------------------------------------------
// Selection and the screen's lists.

const TCAN_Frame* RegisterMap::currentFrame() const {
    // Relies on `m_frame` being -1 or a valid position; `selectFrame` and the Aggiorna routines
    // keep it so.
    return m_frame >= 0 ? &m_frames[std::size_t(m_frame)] : nullptr;
}

const TMod_Reg* RegisterMap::currentBinding() const {
    const TCAN_Frame* f = currentFrame();
    return f && m_binding >= 0 ? &f->Lista_Mod_Reg[std::size_t(m_binding)] : nullptr;
}

// Out-of-range positions select nothing. The binding selection is cleared, then the green fields
// are emptied. `Aggiorna_Lista_Byte` then sets both byte lists to none, and on the transmit map
// the send-on-write list to 0.
void RegisterMap::selectFrame(int frame) {
    m_frame = frame >= 0 && frame < int(m_frames.size()) ? frame : -1;
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

// Needs a selected frame; without one, or out of range, no binding is selected and the green
// fields are emptied.
void RegisterMap::selectBinding(int binding) {
    const TCAN_Frame* f = currentFrame();
    m_binding = f && binding >= 0 && binding < int(f->Lista_Mod_Reg.size()) ? binding : -1;
    Aggiorna_Green_Fields();
}

void RegisterMap::Aggiorna_Lista_Frame() {
    m_frame = -1;
    m_binding = -1;
}

void RegisterMap::Aggiorna_Lista_ModReg() {
    m_binding = -1;
}

// `bytePosition` turns a byte beyond the current frame's dimension into -1, shown as no selection.
// A Write other than 0 or 1 is shown the same way.
void RegisterMap::Aggiorna_Green_Fields() {
    if (const TMod_Reg* b = currentBinding()) {
        m_green.index = b->Ind_Mod;
        m_green.high = bytePosition(b->HiPart);
        m_green.low = bytePosition(b->LoPart);
        if (transmit())
            m_green.write = b->Write == 0 || b->Write == 1 ? b->Write : -1;
        return;
    }
    // With no binding selected the send-on-write list keeps its choice.
    m_green.index.clear();
    m_green.high = m_green.low = 0;
}

// Runs after a frame change: the byte lists are rebuilt for the new frame's dimension, so both
// start at none.
void RegisterMap::Aggiorna_Lista_Byte() {
    m_green.high = m_green.low = 0;
    if (transmit())
        m_green.write = 0;
}

// The dimension is clamped to 0 to kMaxFrameBytes; for example, 12 gives 8 and -3 gives 0. With no
// frame selected the result is 0.
int RegisterMap::byteCount() const {
    const TCAN_Frame* f = currentFrame();
    return f ? std::clamp(f->Num_Byte, 0, kMaxFrameBytes) : 0;
}

// With a 4-byte frame, positions 0 to 4 are kept and 5 gives -1.
int RegisterMap::bytePosition(int part) const {
    return part >= 0 && part <= byteCount() ? part : -1;
}

std::vector<std::string> RegisterMap::frameLines() const {
    std::vector<std::string> lines;
    for (const TCAN_Frame& f : m_frames)
        lines.push_back(f.Cob_ID + "\t" + f.CobType);
    return lines;
}

std::string RegisterMap::bindingLine(const TMod_Reg& b, const StringTable& t) const {
    const MapTexts& x = texts();
    // 0 is shown as the none text; any other number as the byte text followed by the number, even
    // when it is beyond the frame.
    auto part = [&](int n) { return n == 0 ? t.text(x.none) : t.text(x.byte) + std::to_string(n); };
    return b.Ind_Mod + "; " + part(b.HiPart) + "; " + part(b.LoPart) + ";";
}

std::vector<std::string> RegisterMap::bindingLines(const StringTable& t) const {
    std::vector<std::string> lines;
    if (const TCAN_Frame* f = currentFrame())
        for (const TMod_Reg& b : f->Lista_Mod_Reg)
            lines.push_back(bindingLine(b, t));
    return lines;
}

// Item 0 is none, so each item's position equals its byte number; the green fields store byte
// numbers as list positions.
std::vector<std::string> RegisterMap::byteItems(const StringTable& t) const {
    std::vector<std::string> items{t.text(texts().none)};
    for (int n = 1; n <= byteCount(); ++n)
        items.push_back(t.text(texts().byte) + std::to_string(n));
    return items;
}

// Position 0 is false and position 1 is true, matching the stored Write values.
std::vector<std::string> RegisterMap::writeItems(const StringTable& t) const {
    if (!transmit())
        return {};
    return {t.text(texts().writeFalse), t.text(texts().writeTrue)};
}

// ---------------------------------------------------------------------------------------------
// The editing routines.

bool RegisterMap::Check_Mod_Reg_in_Use(int index, int skipFrame, int skipBinding) const {
    // Searches every frame, so an index must be unique across the whole map, not only within one
    // frame. The skip pair excludes the binding being modified; -1, -1 skips none.
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        const std::vector<TMod_Reg>& bindings = m_frames[f].Lista_Mod_Reg;
        for (std::size_t b = 0; b < bindings.size(); ++b) {
            if (int(f) == skipFrame && int(b) == skipBinding)
                continue;
            if (indexValue(bindings[b].Ind_Mod) == index)
                return true;
        }
    }
    return false;
}

bool RegisterMap::checkIndex(int skipFrame, int skipBinding, const StringTable& t,
                             Prompts& prompts) const {
    // Range is checked before use, so only one message appears and `Check_Mod_Reg_in_Use` only
    // sees valid indices.
    const int index = indexValue(m_green.index);
    if (index < 0 || index > kMaxModbusIndex) {
        prompts.error(t.text(texts().indexRange));
        return false;
    }
    if (Check_Mod_Reg_in_Use(index, skipFrame, skipBinding)) {
        prompts.error(t.text(texts().indexUsed));
        return false;
    }
    return true;
}

// A list that shows no selection stores 0.
TMod_Reg RegisterMap::bindingFromGreen() const {
    // A list position of -1 (nothing selected) is stored as 0, meaning none. The receive map
    // always stores Write 0.
    return {m_green.index, std::max(m_green.high, 0), std::max(m_green.low, 0),
            transmit() ? std::max(m_green.write, 0) : 0};
}

bool RegisterMap::Add_Mod_Reg(const StringTable& t, Prompts& prompts) {
    // Without a selected frame it returns false with no message. After adding, the binding
    // selection is cleared, while the green fields keep what was typed.
    if (m_frame < 0 || !checkIndex(-1, -1, t, prompts))
        return false;
    m_frames[std::size_t(m_frame)].Lista_Mod_Reg.push_back(bindingFromGreen());
    Aggiorna_Lista_ModReg();
    return true;
}

bool RegisterMap::Modify_Mod_Reg(const StringTable& t, Prompts& prompts) {
    // The binding itself is skipped in the uniqueness test, so keeping its own index passes.
    if (!currentBinding() || !checkIndex(m_frame, m_binding, t, prompts))
        return false;
    m_frames[std::size_t(m_frame)].Lista_Mod_Reg[std::size_t(m_binding)] = bindingFromGreen();
    Aggiorna_Lista_ModReg();
    return true;
}

bool RegisterMap::Delete_Mod_Reg() {
    if (!currentBinding())
        return false;
    std::vector<TMod_Reg>& bindings = m_frames[std::size_t(m_frame)].Lista_Mod_Reg;
    // The selection is reset after the erase, so `m_binding` never points past the end of the
    // list.
    bindings.erase(bindings.begin() + m_binding);
    Aggiorna_Lista_ModReg();
    return true;
}

// On the receive map `ACopy_Write` keeps whatever the buffer held before.
bool RegisterMap::Copy_Mod_Reg(ModRegCopy& copy) const {
    const TMod_Reg* b = currentBinding();
    if (!b)
        return false;
    copy.ACopy_Ind_Mod = b->Ind_Mod;
    copy.ACopy_HiPort = b->HiPart;
    copy.ACopy_LoPort = b->LoPart;
    if (transmit())
        copy.ACopy_Write = b->Write;
    return true;
}

// Only fills the green fields; nothing is added until Create or Modify. Bytes beyond the current
// frame and a Write other than 0 or 1 become -1, shown as no selection.
void RegisterMap::Paste_Mod_Reg(const ModRegCopy& copy) {
    m_green.index = copy.ACopy_Ind_Mod;
    m_green.high = bytePosition(copy.ACopy_HiPort);
    m_green.low = bytePosition(copy.ACopy_LoPort);
    if (transmit())
        m_green.write = copy.ACopy_Write == 0 || copy.ACopy_Write == 1 ? copy.ACopy_Write : -1;
}

// Copy returns false whether or not a binding was selected; Paste always returns true.
bool RegisterMap::press(MapButton button, ModRegCopy& copy, const StringTable& t,
                        Prompts& prompts) {
    switch (button) {
    case MapButton::Create:
        return Add_Mod_Reg(t, prompts);
    case MapButton::Modify:
        return Modify_Mod_Reg(t, prompts);
    case MapButton::Delete:
        return Delete_Mod_Reg();
    case MapButton::Copy:
        Copy_Mod_Reg(copy);
        return false;
    case MapButton::Paste:
        Paste_Mod_Reg(copy);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Documents.

xml::Writer RegisterMap::document() const {
    // Writes one row per binding, frame after frame. NrPdo counts frames from 1, and PosComp packs
    // both bytes: high 2 and low 1 give 33. A frame without bindings writes no rows.
    xml::Writer writer(transmit() ? "TInfoCob" : "RInfoCob", true);
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        const std::string frame = std::to_string(f + 1);
        for (const TMod_Reg& b : m_frames[f].Lista_Mod_Reg) {
            xml::Writer::Row row = writer.addRow();
            row.set("Index", b.Ind_Mod)
                .set("NrPdo", frame)
                .set("PosComp", std::to_string(b.HiPart * 16 + b.LoPart));
            if (transmit())
                row.set("Send_on_Write", std::to_string(b.Write));
        }
    }
    return writer;
}

Status RegisterMap::saveTo(const std::filesystem::path& path, const ChunkWriter& writer) const {
    return document().save(path, writer);
}

bool RegisterMap::save(const AppState& app, Prompts& prompts, const ChunkWriter& writer) const {
    // A failed write is shown as an error; the result tells the caller whether the screen may
    // close.
    const Status saved = saveTo(documentPath(app), writer);
    if (!saved.ok())
        prompts.error(saved.error);
    return saved.ok();
}

bool RegisterMap::confirmLeave(const StringTable& t, Prompts& prompts) const {
    // Asks only when the bindings differ from the loaded ones; any answer but Yes keeps the screen
    // open.
    return !changed() || prompts.confirm(t.text(txt::editing::kExitWithoutSaving)) == Answer::Yes;
}

// ---------------------------------------------------------------------------------------------
// CSV.

namespace {

// An index as a CSV field. A field separator or line break in an index (only a hand-edited
// document holds one) would shift the line's fields, and a blank index would import as register
// 0: either way the line would come back as another binding. Such characters, and a blank index,
// become "?", and the line is skipped on import as not a number.
std::string csvField(const std::string& index) {
    if (trimView(index).empty())
        return "?";
    std::string out = index;
    for (char& c : out)
        if (c == ';' || c == '\r' || c == '\n')
            c = '?';
    return out;
}

// The value of an imported field: an empty field is 0; any other text must be a number. A number
// beyond 32 bits is kept at the 32-bit limit, so that the line is refused for its range (an index
// of 99999999999 is outside 0 to 65535) rather than as no number.
std::optional<std::int32_t> csvImportValue(const std::string& field) {
    // An empty field reads as 0: in "5;2;;" the empty high byte means none.
    if (field.empty())
        return 0;
    const std::optional<std::int64_t> v = toInt64(field);
    if (!v)
        return std::nullopt;
    // For example, 99999999999 becomes 2147483647, which is then refused as outside the index
    // range.
    return std::int32_t(std::clamp<std::int64_t>(*v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// One line per binding with the frame numbered from 1, each field followed by a semicolon:
// "7;2;1;0;", and on the transmit map "7;2;1;0;1;".
std::string RegisterMap::csvText() const {
    std::string out = std::string(csvHeader()) + kLineEnd;
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        for (const TMod_Reg& b : m_frames[f].Lista_Mod_Reg) {
            out += csvField(b.Ind_Mod) + ";" + std::to_string(f + 1) + ";" +
                   std::to_string(b.HiPart) + ";" +
                   std::to_string(b.LoPart) + ";";
            if (transmit())
                out += std::to_string(b.Write) + ";";
            out += kLineEnd;
        }
    }
    return out;
}

Status RegisterMap::exportCsvTo(const std::filesystem::path& path,
                                const ChunkWriter& writer) const {
    return saveFileAtomic(path, csvText(), writer);
}

bool RegisterMap::exportCsv(const AppState& app, Prompts& prompts,
                            const ChunkWriter& writer) const {
    // Always exports to the fixed CSV name in the project folder; success names the file in an
    // info box.
    const std::filesystem::path file = csvPath(app);
    const Status written = exportCsvTo(file, writer);
    if (!written.ok())
        prompts.error(written.error);
    else
        prompts.info(app.strings.format(txt::outcome::kMapExported, {pathText(file)}));
    return written.ok();
}

// Every binding is removed first, even when no line imports; the frames themselves stay.
// `m_unchanged` is left as loaded, so `changed()` sees the import.
ImportReport RegisterMap::importCsvBytes(std::string_view bytes, const StringTable& t) {
    ImportReport report;
    for (TCAN_Frame& f : m_frames)
        f.Lista_Mod_Reg.clear();

    const int fieldCount = transmit() ? 5 : 4;
    const int frames = int(m_frames.size());
    // Maps each imported index to the line that first imported it, for the repeated-index reason.
    // Only accepted lines enter it.
    std::map<int, int> firstLineOfIndex;
    const std::string text = decodeText(bytes);
    LineCursor lines(text);
    std::string_view raw;
    for (int lineNumber = 1; lines.next(raw); ++lineNumber) {
        const std::string_view line = trimView(raw);
        // Blank lines after the first are passed over without being counted. A blank first line is
        // still taken as the heading line.
        if (line.empty() && lineNumber > 1)
            continue;
        // The reason is worded only for the lines the report keeps.
        auto skip = [&](auto reason) {
            if (++report.skippedLines <= kKeptSkippedLines)
                report.skipped.push_back({lineNumber, reason()});
        };

        const std::vector<std::string> fields = splitImportLine(line, fieldCount);
        // A first line whose fields are all numbers (empty counts as 0), such as "7;2;1;0;",
        // counts as a data line and is listed as skipped. A real heading such as "Index
        // MODBUS;..." is passed over without a message.
        if (lineNumber == 1) {
            // The first line holds the column headings and is never imported. A file saved
            // without them would lose its first binding unseen: a first line of numbers only is
            // listed with the lines not imported.
            if (!line.empty() && std::ranges::all_of(fields, [](const std::string& field) {
                    return csvImportValue(field).has_value();
                })) {
                ++report.dataLines;
                skip([&] { return t.text(own::kMapFirstLineNumbers); });
            }
            continue;
        }
        ++report.dataLines;
        std::vector<int> values;
        // Names the first field that is not a number. Its value is kept as 0, but the line is
        // skipped anyway.
        const std::string* notANumber = nullptr;
        for (const std::string& field : fields) {
            const std::optional<std::int32_t> v = csvImportValue(field);
            if (!v && !notANumber)
                notANumber = &field;
            values.push_back(v.value_or(0));
        }
        if (notANumber) {
            skip([&] { return t.format(own::kMapNotANumber, {inQuotes(*notANumber)}); });
            continue;
        }
        const int index = values[0], frame = values[1], high = values[2], low = values[3];
        const int write = transmit() ? values[4] : 0;
        // The tests run in this order, and the first failure gives the reason. Bytes are only
        // checked against 1 to 8, not against the frame's dimension, so a byte beyond a shorter
        // frame is imported.
        if (frame < 1 || frame > frames) {
            skip([&] { return frameReason(frames, t); });
        } else if (index < 0 || index > kMaxModbusIndex) {
            skip([&] { return t.text(own::kMapIndexRange); });
        } else if (high < 0 || high > kMaxFrameBytes || low < 0 || low > kMaxFrameBytes) {
            skip([&] { return t.text(own::kMapByteRange); });
        } else if (write != 0 && write != 1) {
            skip([&] { return t.text(own::kMapSendFlag); });
        } else if (const auto earlier = firstLineOfIndex.find(index);
                   earlier != firstLineOfIndex.end()) {
            skip([&] {
                return t.format(own::kMapIndexRepeated, {std::to_string(earlier->second)});
            });
        } else {
            // The stored index is the decimal text of the parsed number, not the field as written.
            firstLineOfIndex.emplace(index, lineNumber);
            m_frames[std::size_t(frame - 1)].Lista_Mod_Reg.push_back(
                {std::to_string(index), high, low, write});
            ++report.imported;
        }
    }

    // After an import both selections are reset and the green fields cleared, as after loading.
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
    return report;
}

// A read failure leaves the bindings untouched and puts the reason in `report.error`.
ImportReport RegisterMap::importCsvFile(const std::filesystem::path& path, const StringTable& t) {
    std::string bytes, error;
    if (!readFile(path, bytes, &error)) {
        ImportReport report;
        report.error = error;
        return report;
    }
    return importCsvBytes(bytes, t);
}

ImportOutcome RegisterMap::importCsv(const AppState& app, const StringTable& t, Prompts& prompts) {
    // Any answer but Yes returns before the file dialog, leaving the bindings untouched.
    if (prompts.confirm3(t.text(texts().confirmImport)) != Answer::Yes)
        return ImportOutcome::NotAsked;
    const std::optional<std::string> file =
        prompts.openFile(pathText(app.Project_Dir) + "/", kCsvFilter);
    if (!file)
        return ImportOutcome::Cancelled;
    const ImportReport report = importCsvFile(std::filesystem::path(*file), t);
    if (!report.ok()) {
        prompts.error(report.error);
        return ImportOutcome::Failed;
    }
    // The bindings that passed are kept; the skipped lines are then reported in one error box.
    if (const std::string message = report.skippedMessage(*file, t); !message.empty())
        prompts.error(message);
    return ImportOutcome::Imported;
}

} // namespace kw::tables
