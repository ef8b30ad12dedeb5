// The receive and transmit register maps ("RInfoCob.xml", "TInfoCob.xml") as their screens edit
// them: the frames with their bindings, the selection, the green fields, the editing routines,
// loading with its fallbacks, the writers, and the CSV export and import.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/project_files.h"
#include "core/tables/mod_reg.h"
#include "core/xml/document.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
class Prompts;
class StringTable;
struct AppState;
} // namespace kw

namespace kw::tables {

enum class MapKind { Receive, Transmit };

inline constexpr int kMaxModbusIndex = 65535;
// A CAN frame carries at most 8 data bytes; the byte lists never offer more.
inline constexpr int kMaxFrameBytes = 8;
// The open-file dialog of the import.
inline constexpr const char* kCsvFilter = "CSV File (*.csv)";

// A frame of the frame list with the bindings of its bytes.
struct TCAN_Frame {
    std::string Cob_ID;  // "CobID" as stored
    std::string CobType; // "2.0A (11 bits)" or "2.0B (29 bits)"
    int Num_Byte = 8;    // "Dimensin", 8 when it is no number
    std::vector<TMod_Reg> Lista_Mod_Reg;
    std::string Mnemonic; // "Mnemonic", empty when missing; shown by the register overview
};

// String table indices of a map screen's captions and messages; -1 where the screen has none.
struct MapTexts {
    int title, description;
    int frameDesc1, frameDesc2, modRegDesc1, modRegDesc2, modIndDesc1, modIndDesc2;
    int highDesc1, highDesc2, lowDesc1, lowDesc2;
    int sendOnWrite, writeFalse, writeTrue; // transmit map only
    int create, modify, deleteBinding, copy, paste, ok, cancel, exportCsv, importCsv;
    int indexRange; // "Error!! Index of Modbus Register must be between 0 and 65535"
    int indexUsed;  // "Error!! Index of Modbus Register is already used"
    int none;       // "None"
    int byte;       // "Byte "
    int confirmImport;
};

// The three (on the transmit map four) editing fields drawn in light green. A list position of
// -1 shows no selection: the value has no entry in the list.
struct GreenFields {
    std::string index; // E_Index_Modbus
    int high = 0;      // CB_Byte_High_Part: 0 "None", n "Byte n"
    int low = 0;       // CB_Byte_Low_Part
    int write = 0;     // CB_SendCAN_OnModWrite: 0 "False", 1 "True"

    bool operator==(const GreenFields&) const = default;
};

// The five editing buttons, dispatched by one handler.
enum class MapButton { Create, Modify, Delete, Copy, Paste };

// What loading found that the user must hear of; the messages are shown once, in order.
struct MapLoadReport {
    bool framesComplete = true; // the frame list was well-formed and read to its end
    bool mapComplete = true;    // the same for the map
    int droppedRows = 0;        // map rows bound to no frame, which the next save drops
    std::vector<std::string> messages;
};

// A line of an imported CSV file that was not imported.
struct SkippedLine {
    int line;           // 1-based line of the file
    std::string reason; // from the string table
};

// The lines not imported that a report keeps with their reasons: far more than a message shows,
// and few enough that a file of a million bad lines needs no memory for each.
inline constexpr int kKeptSkippedLines = 1000;

struct ImportReport {
    std::string error; // the file could not be read: names it and the reason; nothing changed
    int dataLines = 0; // lines after the header that hold anything but blanks
    int imported = 0;
    int skippedLines = 0;             // every line not imported
    std::vector<SkippedLine> skipped; // the first kKeptSkippedLines of them

    bool ok() const { return error.empty(); }
    // The one message listing the skipped lines (the first 20, then "and N more"); empty when
    // every line was imported.
    std::string skippedMessage(const std::string& file, const StringTable& texts) const;
};

enum class ImportOutcome { NotAsked, Cancelled, Failed, Imported };

class RegisterMap {
public:
    explicit RegisterMap(MapKind kind);

    MapKind kind() const { return m_kind; }
    bool transmit() const { return m_kind == MapKind::Transmit; }
    const MapTexts& texts() const;
    int clientWidth() const { return 629; }
    int clientHeight() const { return 496; }

    const char* documentName() const { return transmit() ? kTInfoCobName : kRInfoCobName; }
    const char* frameListName() const { return transmit() ? kTCobDefName : kRCobDefName; }
    const char* csvName() const { return transmit() ? "TInfoCob.csv" : "RInfoCob.csv"; }
    const char* csvHeader() const;
    const std::filesystem::path& documentPath(const AppState& app) const;
    const std::filesystem::path& frameListPath(const AppState& app) const;
    // The project folder's CSV file, where Export writes.
    std::filesystem::path csvPath(const AppState& app) const;
    // This map's copy buffer in the application state.
    ModRegCopy& copyBuffer(AppState& app) const;

    // From "ParGen.xml" at the last load.
    bool withEthernetPort() const { return m_withEthernet; }
    int portFormat() const { return m_portFormat; }
    // L_Send_on_Write and CB_SendCAN_OnModWrite are shown on the transmit map of a device with
    // Ethernet port; hidden, the list still holds its value.
    bool showsSendOnWrite() const { return transmit() && m_withEthernet; }

    const std::vector<TCAN_Frame>& Lista_CAN_Frame() const { return m_frames; }
    int bindingCount() const;
    // True when the bindings differ from those the last load read, whether created, modified,
    // deleted or imported; a change undone by hand counts as none.
    bool changed() const;

    // Loading (FormShow): discards everything, reads the device kind and port format, one frame
    // per row of the frame list and the bindings of the map, then refreshes every list. Missing
    // documents and attributes with a fallback are silent.
    MapLoadReport load(const xml::Document& parGen, const xml::Document& frameList,
                       const xml::Document& map, const StringTable& t);
    // The same from the project's documents, with the messages in the application's texts.
    MapLoadReport load(const AppState& app);
    // Load from the project's documents and show each message of the load in an error box.
    MapLoadReport show(const AppState& app, Prompts& prompts);

    // Selection: a frame (or none, -1) and a binding of it (or none, -1).
    int selectedFrame() const { return m_frame; }
    int selectedBinding() const { return m_binding; }
    const TCAN_Frame* currentFrame() const;
    const TMod_Reg* currentBinding() const;
    // A click on a line of LB_CAN_Frames: Aggiorna_Lista_ModReg, Aggiorna_Green_Fields,
    // Aggiorna_Lista_Byte. -1 or a line past the end selects no frame.
    void selectFrame(int frame);
    // A click on a line of LB_Modbus_Regs: Aggiorna_Green_Fields.
    void selectBinding(int binding);

    // The refills of the screen's lists and fields; each refill leaves its list unselected.
    void Aggiorna_Lista_Frame();
    void Aggiorna_Lista_ModReg();
    void Aggiorna_Green_Fields();
    void Aggiorna_Lista_Byte();

    // The green fields; the screen writes the user's edits here.
    GreenFields& green() { return m_green; }
    const GreenFields& green() const { return m_green; }
    // The list position that shows byte `part` for the selected frame: the part itself, or -1
    // when the list has no such entry.
    int bytePosition(int part) const;

    // What the screen's lists hold.
    std::vector<std::string> frameLines() const;                       // LB_CAN_Frames
    std::vector<std::string> bindingLines(const StringTable& t) const; // LB_Modbus_Regs
    std::string bindingLine(const TMod_Reg& b, const StringTable& t) const;
    int byteCount() const; // entries after "None" in the byte lists
    std::vector<std::string> byteItems(const StringTable& t) const;  // "None", "Byte 1", ...
    std::vector<std::string> writeItems(const StringTable& t) const; // "False", "True"

    // True when a binding other than the one at (frame, binding) has an index whose numeric value
    // is `index` (an index that is no number counts as -1).
    bool Check_Mod_Reg_in_Use(int index, int skipFrame = -1, int skipBinding = -1) const;
    // Create: with a frame selected, checks the index of the green fields and appends a binding
    // to the frame. An error box names the failed check. True when a binding was added.
    bool Add_Mod_Reg(const StringTable& t, Prompts& prompts);
    // Modify: the selected binding takes the green fields; it may keep its own index.
    bool Modify_Mod_Reg(const StringTable& t, Prompts& prompts);
    // Delete: removes the selected binding at once.
    bool Delete_Mod_Reg();
    // Copy: the selected binding into the copy buffer.
    bool Copy_Mod_Reg(ModRegCopy& copy) const;
    // Paste: the copy buffer into the green fields, unchecked; no binding changes.
    void Paste_Mod_Reg(const ModRegCopy& copy);
    // Btn_Click's dispatch. True when the map or the green fields changed.
    bool press(MapButton button, ModRegCopy& copy, const StringTable& t, Prompts& prompts);

    // The way in for imports: a frame appended to the list as the frame list will hold it, and a
    // binding appended to frame `frame` (0-based). Both count as changes.
    void appendFrame(TCAN_Frame frame);
    void appendBinding(int frame, TMod_Reg binding);

    // The map document as OK writes it: the root, the version comment, one "row" per binding
    // grouped by frame.
    xml::Writer document() const;
    std::string documentText() const { return document().text(); }
    Status saveTo(const std::filesystem::path& path, const ChunkWriter& writer = {}) const;
    // OK: writes the map document; a write failure is shown in an error box naming the file and
    // the reason. True when the screen may close.
    bool save(const AppState& app, Prompts& prompts, const ChunkWriter& writer = {}) const;
    // Leaving with Escape or the close control: after a change, asks first. True when the screen
    // may close without saving.
    bool confirmLeave(const StringTable& t, Prompts& prompts) const;

    // The CSV text: the header, then one line per binding in document order, each field followed
    // by ";", every line ending in CR LF.
    std::string csvText() const;
    Status exportCsvTo(const std::filesystem::path& path, const ChunkWriter& writer = {}) const;
    // Export: writes the project folder's CSV file and says where it went; a failure is shown
    // instead.
    bool exportCsv(const AppState& app, Prompts& prompts, const ChunkWriter& writer = {}) const;

    // Replaces every binding by the lines of a CSV text (UTF-8 with or without byte-order mark,
    // else Windows-1252). Line 1 is the header; blank lines hold nothing and are passed over.
    ImportReport importCsvBytes(std::string_view bytes, const StringTable& t);
    // The same from a file; a file that cannot be read changes nothing.
    ImportReport importCsvFile(const std::filesystem::path& path, const StringTable& t);
    // Import: asks (Yes / No / Cancel), lets the user pick the file in the project folder,
    // imports it, refreshes every list and shows the one message of the skipped lines.
    ImportOutcome importCsv(const AppState& app, const StringTable& t, Prompts& prompts);

private:
    void clear();
    std::vector<std::vector<TMod_Reg>> bindings() const;
    bool checkIndex(int skipFrame, int skipBinding, const StringTable& t, Prompts& prompts) const;
    TMod_Reg bindingFromGreen() const;

    MapKind m_kind;
    bool m_withEthernet = false;
    int m_portFormat = 0;
    std::vector<TCAN_Frame> m_frames;
    int m_frame = -1;
    int m_binding = -1;
    GreenFields m_green;
    std::vector<std::vector<TMod_Reg>> m_unchanged; // each frame's bindings as loaded
};

// The field split of an import line, already trimmed: each of the first three fields is the text
// before the first ";" of the rest, trimmed, and the rest is what follows it, trimmed; when the
// rest holds no ";" that field is empty and the rest stays. Every later field is the text before
// the next ";", or else the whole rest.
std::vector<std::string> splitImportLine(std::string_view line, int fields);

} // namespace kw::tables
