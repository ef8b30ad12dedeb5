// The receive and transmit CAN frame lists ("RCobDef.xml", "TCobDef.xml") as edited by the four
// frame list screens: loading with the fallbacks of each screen, the check on OK with its row
// messages, the row commands and the writers.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/project_files.h"
#include "core/tables/row_ops.h"
#include "core/tables/table.h"
#include "core/xml/document.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
struct AppState;
} // namespace kw

namespace kw::tables {

inline constexpr int kFrameRows = 250;
inline constexpr const char* kType11 = "2.0A (11 bits)";
inline constexpr const char* kType29 = "2.0B (29 bits)";
inline constexpr std::int64_t kMaxCobId11 = 2047;
inline constexpr std::int64_t kMaxCobId29 = 0x1FFFFFFF;
inline constexpr std::int32_t kMaxTimeMs = 100000000;

// The screen variants: receive or transmit list, for a device without (A) or with (K) an
// Ethernet port.
enum class FrameListKind { ReceiveA, ReceiveK, TransmitA, TransmitK };

// String table indices of a screen's captions and messages; -1 where the screen has no such item.
struct FrameListTexts {
    int title, description, ok, cancel, deleteRow, insertRow, copyRow, pasteRow;
    int errorRow;      // "Error row "
    int confirmDelete; // "Are you sure to delete the Row number "
};

// How a missing attribute is read: required ones stop the loading at their row.
enum class Fallback { Required, Text, PortFormatType };

struct FrameColumn {
    int header; // string table index
    ColumnKind kind;
    int width;
    const char* attribute; // nullptr for the number column
    Fallback fallback = Fallback::Required;
    const char* fallbackText = "";
};

struct CheckFailure {
    int row;  // 1-based data row
    int text; // string table index of the failed test
    std::string message;
    const char* attribute; // the document attribute the failed test reads
};

struct LoadReport {
    int loadedRows = 0;
    int droppedRows = 0;               // rows beyond the table's 250
    bool malformed = false;            // the document is not well-formed: nothing was loaded
    int stoppedAtRow = 0;              // the row whose missing attribute stopped the loading
    const char* missingAttribute = ""; // that attribute
    std::vector<std::string> messages; // to show once, in this order
};

class FrameList {
public:
    virtual ~FrameList() = default;

    FrameListKind kind() const { return m_kind; }
    bool receive() const {
        return m_kind == FrameListKind::ReceiveA || m_kind == FrameListKind::ReceiveK;
    }
    bool withEthernet() const {
        return m_kind == FrameListKind::ReceiveK || m_kind == FrameListKind::TransmitK;
    }
    bool hasCopyPaste() const { return withEthernet(); }
    const char* fileName() const { return receive() ? kRCobDefName : kTCobDefName; }
    const std::filesystem::path& path(const AppState& app) const;

    const FrameListTexts& texts() const { return m_texts; }
    const std::vector<FrameColumn>& columns() const { return m_columns; }
    int clientWidth() const { return withEthernet() ? 910 : 700; }
    int clientHeight() const { return 337; }

    Table& table() { return m_table; }
    const Table& table() const { return m_table; }

    // The port format ("CANType" of "ParGen.xml"): 0 is 11-bit, any other number 29-bit.
    int portFormat() const { return m_portFormat; }
    void setPortFormat(int format) { m_portFormat = format; }

    // True once a row was copied on this showing.
    bool Do_Copy = false;

    // Headers of the table from the string table (part of Set_Lang).
    void setHeaders(const StringTable& texts);

    // Loading for the screen, in its steps: clear the rows, read the port format, load the list.
    // A missing "ParGen.xml" gives the screen's own default port format.
    void clear();
    virtual void readPortFormat(const xml::Document& parGen);
    LoadReport load(const xml::Document& list, const StringTable& texts);
    // The whole loading from the project's documents, each time the screen shows; every message
    // of the load is shown once. The table it leaves is the one changed() compares with.
    LoadReport loadForEdit(const AppState& app, Prompts& prompts);

    // True when a field differs from the unchanged table, whether typed, pasted or moved by a row
    // command. An edit undone by hand counts as no change, and so does a box ticked and cleared
    // again where the document left it empty: both read as not ticked.
    bool changed() const;

    // Number of frames: the data rows up to the first one whose Cob-ID is blank.
    int listLength() const;

    // The check on OK: the first failing row, or nullopt when every frame passes.
    std::optional<CheckFailure> check(const StringTable& texts) const;
    // Every failing row with its first failed test, in row order.
    std::vector<CheckFailure> checkAll(const StringTable& texts) const;
    // Makes the cell a failure names the current one: its row, in the column of the attribute
    // its test reads (the Cob-ID column when no column shows that attribute).
    void goToFailure(const CheckFailure& failure);

    // The whole document as written on OK.
    xml::Writer document() const;
    std::string documentText() const { return document().text(); }

    // The check (the first failure in an error box), then the document written to `path`; a
    // write failure names the file and the reason. True when the screen may close.
    bool save(const std::filesystem::path& path, const StringTable& texts, Prompts& prompts,
              const ChunkWriter& writer = {}) const;

    // Row commands on the current row.
    bool deleteRow(const StringTable& texts, Prompts& prompts); // asks first
    void insertRow();
    void copyRow(RowClipboard& clipboard);
    PasteResult pasteRow(const RowClipboard& clipboard, const StringTable& texts, Prompts& prompts);

protected:
    FrameList(FrameListKind kind, FrameListTexts texts, std::vector<FrameColumn> columns);

    // The string table index of the first failed test of data row r, or 0 when it passes.
    virtual int checkRow(int r) const = 0;
    virtual void writeRow(xml::Writer::Row& row, int r) const = 0;

    const std::string& field(int r, int c) const { return m_table.cell(r, c); }
    // The identifier format text of the whole port.
    const char* portType() const { return m_portFormat == 0 ? kType11 : kType29; }

    int m_portFormat = 0;

private:
    // Takes the table as it stands as the unchanged one.
    void markUnchanged();

    FrameListKind m_kind;
    FrameListTexts m_texts;
    std::vector<FrameColumn> m_columns;
    Table m_table;
    Table m_unchanged;
};

std::unique_ptr<FrameList> makeFrameList(FrameListKind kind);

} // namespace kw::tables
