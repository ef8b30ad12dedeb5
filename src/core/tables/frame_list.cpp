// The receive and transmit CAN frame lists of the four frame list screens.
#include "core/tables/frame_list.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/project/app_state.h"
#include "core/services.h"
#include "core/text/convert.h"

namespace kw::tables {

namespace {

// Only drop-down columns get items, always the two type texts kType11 and kType29; every other
// column keeps an empty item list.
std::vector<Column> tableColumns(const std::vector<FrameColumn>& columns) {
    std::vector<Column> out;
    for (const FrameColumn& c : columns) {
        Column col{c.kind, c.width, {}};
        if (c.kind == ColumnKind::DropDown)
            col.items = {kType11, kType29};
        out.push_back(std::move(col));
    }
    return out;
}

// Both bounds are inclusive, so inRange(v, 1, 8) accepts 1 and 8.
bool inRange(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v >= lo && v <= hi;
}

// Text that does not parse becomes -1, which lies below every range tested here, so a blank or
// non-numeric Cob-ID fails its check.
std::int64_t cobId(const std::string& text) {
    return toInt64(text).value_or(-1);
}
// The same for 32-bit numbers: unparsable text gives -1, which fails the dimension range 1 to 8
// and every time range, since those ranges start at 0 or 1.
std::int32_t number(std::string_view text) {
    return toInt32Or(text, -1);
}

// Text indices of the tests that the four screens share in shape.
struct PortChecks {
    // Each field is the text index returned as the failure; the checks return 0 for a passing row,
    // so a zero index here would read as a pass.
    int cobId11, cobId29, dimension;
};

// Cob-ID in the range of the 11-bit or 29-bit format, then the dimension 1 to 8.
int checkCobIdAndDimension(const std::string& cob, bool bits29, const std::string& dimension,
                           const PortChecks& t) {
    // A Cob-ID of "abc" gives -1, which fails either range; the text returned then depends only on
    // the chosen format.
    const std::int64_t id = cobId(cob);
    if (bits29 ? !inRange(id, 0, kMaxCobId29) : !inRange(id, 0, kMaxCobId11))
        return bits29 ? t.cobId29 : t.cobId11;
    // The dimension is tested only after the Cob-ID passes, so a row reports only its first
    // failing test.
    if (!inRange(number(dimension), 1, 8))
        return t.dimension;
    return 0;
}

// Default values against the frame's dimension: text `bad` for a byte outside 0 to 255,
// `count` for a number of values other than the dimension.
int checkDefaults(const std::string& text, const std::string& dimension, int bad, int count) {
    // The dimension comes in as a number, so an unparsable one reaches Check_Default_Values as -1;
    // a valid result falls through to 0, the pass.
    switch (Check_Default_Values(trimView(text), number(dimension))) {
    case DefaultValuesCheck::ByteOutOfRange:
        return bad;
    case DefaultValuesCheck::CountDiffers:
        return count;
    case DefaultValuesCheck::Valid:
        break;
    }
    return 0;
}

namespace ra = txt::receive_a;
namespace rk = txt::receive_k;
namespace ta = txt::transmit_a;
namespace tk = txt::transmit_k;
// Stands in the texts of the copy and paste buttons on the two screens that have neither.
constexpr int kNoText = -1; // the screen has no such item

// Receive list, device without Ethernet port.
class ReceiveFrameListA final : public FrameList {
public:
    // Column indices into the table; column 0 is the row number column, so the data columns start
    // at 1 in the order of the column list.
    enum { CobID = 1, Dimension, Mnemonic };
    ReceiveFrameListA()
        : FrameList(FrameListKind::ReceiveA,
                    {ra::kTitle, ra::kDescription, ra::kOk, ra::kCancel, ra::kDeleteRow, ra::kInsertRow,
                     kNoText, kNoText, ra::kErrorRow, ra::kConfirmDelete},
                    {{ra::kHeaderNumber, ColumnKind::Number, 40, nullptr},
                     {ra::kHeaderCobId, ColumnKind::Text, 100, "CobID"},
                     {ra::kHeaderDimension, ColumnKind::Text, 100, "Dimensin"},
                     {ra::kHeaderMnemonic, ColumnKind::Text, 380, "Mnemonic"}}) {}

protected:
    // The format is the remembered "CANType" value: any value other than 0 selects the 29-bit
    // range.
    int checkRow(int r) const override {
        return checkCobIdAndDimension(field(r, CobID), m_portFormat != 0, field(r, Dimension),
                                      {ra::kErrorCobId11, ra::kErrorCobId29, ra::kErrorDimension});
    }
    // This screen has no type column, so "CobType" is written from the port format through
    // portType for every row.
    void writeRow(xml::Writer::Row& row, int r) const override {
        row.set("CobID", field(r, CobID))
            .set("Dimensin", field(r, Dimension))
            .set("CobType", portType())
            .set("Mnemonic", field(r, Mnemonic));
    }
};

// Receive list, device with Ethernet port.
class ReceiveFrameListK final : public FrameList {
public:
    // Column indices as in the column list below, the number column being 0.
    enum { CobID = 1, Type, Dimension, TimeOut, RTR, TimeRTR, DefaultValues, Mnemonic };
    ReceiveFrameListK()
        : FrameList(FrameListKind::ReceiveK,
                    {rk::kTitle, rk::kDescription, rk::kOk, rk::kCancel, rk::kDeleteRow,
                     rk::kInsertRow, rk::kCopyRow, rk::kPasteRow, rk::kErrorRow,
                     rk::kConfirmDelete},
                    {{rk::kHeaderNumber, ColumnKind::Number, 40, nullptr},
                     {rk::kHeaderCobId, ColumnKind::Text, 100, "CobID"},
                     {rk::kHeaderType, ColumnKind::DropDown, 100, "CobType",
                      Fallback::PortFormatType},
                     {rk::kHeaderDimension, ColumnKind::Text, 99, "Dimensin"},
                     {rk::kHeaderTimeOut, ColumnKind::Text, 100, "TimeOut_Time", Fallback::Text,
                      "0"},
                     {rk::kHeaderRtr, ColumnKind::CheckBox, 31, "RTR", Fallback::Text, "N"},
                     {rk::kHeaderTimeRtr, ColumnKind::Text, 79, "TimeRTR", Fallback::Text, ""},
                     {rk::kHeaderDefaultValues, ColumnKind::Text, 140, "DefaultValues",
                      Fallback::Text, ""},
                     {rk::kHeaderMnemonic, ColumnKind::Text, 195, "Mnemonic"}}) {}

    // Without "ParGen.xml" the remembered format is -1, so a missing "CobType" reads as 11-bit.
    void readPortFormat(const xml::Document& parGen) override {
        // On this screen checkRow reads the type column rather than m_portFormat, so the value set
        // here matters only for the PortFormatType fallback in load.
        FrameList::readPortFormat(parGen);
        if (parGen.state() == xml::LoadState::Missing)
            m_portFormat = -1;
    }

protected:
    // The type is tested first because the Cob-ID range depends on it; anything other than exactly
    // kType29, blanks included, is checked against the 11-bit range.
    int checkRow(int r) const override {
        if (trimView(field(r, Type)).empty())
            return rk::kErrorType;
        if (int t = checkCobIdAndDimension(field(r, CobID), field(r, Type) == kType29,
                                           field(r, Dimension),
                                           {rk::kErrorCobId11, rk::kErrorCobId29,
                                            rk::kErrorDimension}))
            return t;
        // The time-out is trimmed before parsing, so " 250 " passes; empty or non-numeric text
        // parses to -1 and fails.
        if (!inRange(number(trimView(field(r, TimeOut))), 0, kMaxTimeMs))
            return rk::kErrorTimeOut;
        // RTR counts when it reads "Y" after trimming and upper-casing.
        if (isTicked(field(r, RTR)) && !inRange(number(field(r, TimeRTR)), 1, kMaxTimeMs))
            return rk::kErrorTimeRtr;
        // Returns 0 when the default values fit the dimension, which is the row's pass.
        return checkDefaults(field(r, DefaultValues), field(r, Dimension), rk::kErrorDefaultByte,
                             rk::kErrorDefaultCount);
    }
    void writeRow(xml::Writer::Row& row, int r) const override {
        // The derived flag follows the value the check accepted, blanks around it ignored.
        const bool timeOut = toInt32Or(trimView(field(r, TimeOut)), 0) > 0;
        // For example, a time-out of " 250 " writes the raw text " 250 " with the flag ticked,
        // while "0" or unparsable text writes it cleared.
        row.set("CobID", field(r, CobID))
            .set("CobType", field(r, Type))
            .set("Dimensin", field(r, Dimension))
            .set("TimeOut_Time", field(r, TimeOut))
            .set("TimeOut", timeOut ? kTicked : kCleared)
            .set("RTR", field(r, RTR))
            .set("TimeRTR", field(r, TimeRTR))
            .set("DefaultValues", field(r, DefaultValues))
            .set("Mnemonic", field(r, Mnemonic));
    }
};

// Transmit list, device without Ethernet port.
class TransmitFrameListA final : public FrameList {
public:
    // Column indices as in the column list below, the number column being 0.
    enum { CobID = 1, Dimension, RTR, Mnemonic };
    TransmitFrameListA()
        : FrameList(FrameListKind::TransmitA,
                    {ta::kTitle, ta::kDescription, ta::kOk, ta::kCancel, ta::kDeleteRow,
                     ta::kInsertRow, kNoText, kNoText, ta::kErrorRow, ta::kConfirmDelete},
                    {{ta::kHeaderNumber, ColumnKind::Number, 40, nullptr},
                     {ta::kHeaderCobId, ColumnKind::Text, 100, "CobID"},
                     {ta::kHeaderDimension, ColumnKind::Text, 100, "Dimensin"},
                     {ta::kHeaderRtr, ColumnKind::CheckBox, 32, "RTR", Fallback::Text, "N"},
                     {ta::kHeaderMnemonic, ColumnKind::Text, 400, "Mnemonic"}}) {}

protected:
    // As in the receive list without Ethernet port: a non-zero port format selects the 29-bit
    // Cob-ID range.
    int checkRow(int r) const override {
        return checkCobIdAndDimension(field(r, CobID), m_portFormat != 0, field(r, Dimension),
                                      {ta::kErrorCobId11, ta::kErrorCobId29,
                                       ta::kErrorDimension});
    }
    // The transmit triggers belong to the device with Ethernet port: fixed here.
    void writeRow(xml::Writer::Row& row, int r) const override {
        // OnChange and OnTimer are always written cleared and Timer as "0", whatever the row
        // holds; the type again comes from the port format.
        row.set("CobID", field(r, CobID))
            .set("CobType", portType())
            .set("Dimensin", field(r, Dimension))
            .set("RTR", field(r, RTR))
            .set("OnChange", kCleared)
            .set("OnTimer", kCleared)
            .set("Timer", "0")
            .set("Mnemonic", field(r, Mnemonic));
    }
};

// Transmit list, device with Ethernet port. It does not read "ParGen.xml".
class TransmitFrameListK final : public FrameList {
public:
    // Column indices as in the column list below, the number column being 0.
    enum { CobID = 1, Type, Dimension, RTR, OnChange, OnTimer, Timer, DefaultValues, Mnemonic };
    TransmitFrameListK()
        : FrameList(FrameListKind::TransmitK,
                    {tk::kTitle, tk::kDescription, tk::kOk, tk::kCancel, tk::kDeleteRow,
                     tk::kInsertRow, tk::kCopyRow, tk::kPasteRow, tk::kErrorRow,
                     tk::kConfirmDelete},
                    {{tk::kHeaderNumber, ColumnKind::Number, 40, nullptr},
                     {tk::kHeaderCobId, ColumnKind::Text, 100, "CobID"},
                     {tk::kHeaderType, ColumnKind::DropDown, 100, "CobType", Fallback::Text,
                      kType11},
                     {tk::kHeaderDimension, ColumnKind::Text, 100, "Dimensin"},
                     {tk::kHeaderRtr, ColumnKind::CheckBox, 31, "RTR", Fallback::Text, "N"},
                     {tk::kHeaderOnChange, ColumnKind::CheckBox, 75, "OnChange", Fallback::Text,
                      "N"},
                     {tk::kHeaderOnTimer, ColumnKind::CheckBox, 66, "OnTimer", Fallback::Text,
                      "N"},
                     {tk::kHeaderTimer, ColumnKind::Text, 100, "Timer", Fallback::Text, "0"},
                     {tk::kHeaderDefaultValues, ColumnKind::Text, 140, "DefaultValues",
                      Fallback::Text, ""},
                     {tk::kHeaderMnemonic, ColumnKind::Text, 130, "Mnemonic"}}) {}

    // Leaves m_portFormat as it is; loadForEdit does not call this for this kind anyway, and its
    // type column falls back to the text kType11.
    void readPortFormat(const xml::Document&) override {}

protected:
    // The timer is tested only when On Timer is ticked, and its range starts at 0, where the RTR
    // time of the receive list starts at 1.
    int checkRow(int r) const override {
        if (trimView(field(r, Type)).empty())
            return tk::kErrorType;
        if (int t = checkCobIdAndDimension(field(r, CobID), field(r, Type) == kType29,
                                           field(r, Dimension),
                                           {tk::kErrorCobId11, tk::kErrorCobId29,
                                            tk::kErrorDimension}))
            return t;
        // On Timer counts when it reads "Y" in capitals, without trimming.
        if (upper(field(r, OnTimer)) == kTicked && !inRange(number(field(r, Timer)), 0, kMaxTimeMs))
            return tk::kErrorTimer;
        return checkDefaults(field(r, DefaultValues), field(r, Dimension), tk::kErrorDefaultByte,
                             tk::kErrorDefaultCount);
    }
    // Every column is written exactly as it stands, blanks included.
    void writeRow(xml::Writer::Row& row, int r) const override {
        row.set("CobID", field(r, CobID))
            .set("CobType", field(r, Type))
            .set("Dimensin", field(r, Dimension))
            .set("RTR", field(r, RTR))
            .set("OnChange", field(r, OnChange))
            .set("OnTimer", field(r, OnTimer))
            .set("Timer", field(r, Timer))
            .set("DefaultValues", field(r, DefaultValues))
            .set("Mnemonic", field(r, Mnemonic));
    }
};

} // namespace

// m_unchanged starts as a copy of the empty table, so changed() is false until a cell is edited;
// row 0 of the table holds the headers and data rows start at 1.
FrameList::FrameList(FrameListKind kind, FrameListTexts texts, std::vector<FrameColumn> columns)
    : m_kind(kind), m_texts(texts), m_columns(std::move(columns)),
      m_table(tableColumns(m_columns), kFrameRows), m_unchanged(m_table) {}

// The receive kinds use the receive definition file of the application state, the transmit kinds
// the transmit one.
const std::filesystem::path& FrameList::path(const AppState& app) const {
    return receive() ? app.File_RCobDef : app.File_TCobDef;
}

// Header texts go into row 0, one per column, the number column included.
void FrameList::setHeaders(const StringTable& texts) {
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_table.setCell(0, c, texts.text(m_columns[std::size_t(c)].header));
}

void FrameList::clear() {
    m_table.clearRows();
}

// Starts from 0, so a missing "CANType", or one that does not parse, leaves format 0, the 11-bit
// range.
void FrameList::readPortFormat(const xml::Document& parGen) {
    m_portFormat = 0;
    if (const auto text = parGen.value("CANType"))
        m_portFormat = toInt32Or(*text, 0);
}

// A malformed file returns before any cell is touched, with a message and the malformed flag; a
// file that did not load for another reason returns an empty report without any message.
LoadReport FrameList::load(const xml::Document& list, const StringTable& texts) {
    LoadReport report;
    if (list.state() == xml::LoadState::Malformed) {
        report.malformed = true;
        report.messages.push_back(list.error() + "\n" +
                                  texts.text(txt::own::kListStartsEmptyUntilOk));
        return report;
    }
    if (!list.loaded())
        return report;
    const std::vector<pugi::xml_node> rows = list.rows();
    const int total = int(rows.size());
    // Rows beyond the table are dropped and reported: with 100 data rows, a file of 130 rows loads
    // 100 and reports 30 dropped.
    const int shown = std::min(total, m_table.dataRows());
    for (int i = 0; i < shown; ++i) {
        const int r = i + 1;
        // Starts at column 1: the number column is never read from the file.
        for (int c = 1; c < int(m_columns.size()); ++c) {
            const FrameColumn& col = m_columns[std::size_t(c)];
            std::optional<std::string> value = xml::attribute(rows[std::size_t(i)], col.attribute);
            // A missing attribute either stops the load, clearing that row's fields while earlier
            // rows stay loaded, or takes the column's fallback value.
            if (!value) {
                switch (col.fallback) {
                case Fallback::Required:
                    m_table.clearFields(r);
                    report.stoppedAtRow = r;
                    report.missingAttribute = col.attribute;
                    report.messages.push_back(xml::attributeMissing(fileName(), r, col.attribute) +
                                              ". " + texts.text(txt::own::kLoadingStoppedAtRow));
                    return report;
                case Fallback::Text:
                    value = col.fallbackText;
                    break;
                case Fallback::PortFormatType:
                    // Only format 1 gives kType29; both 0 and -1 give kType11.
                    value = m_portFormat == 1 ? kType29 : kType11;
                    break;
                }
            }
            m_table.setCell(r, c, std::move(*value));
        }
        // Holds the 1-based index of the last row loaded completely, so it stays 0 when the first
        // row stops the load.
        report.loadedRows = r;
    }
    if (total > shown) {
        report.droppedRows = total - shown;
        report.messages.push_back(texts.format(
            txt::own::kRowsNotLoaded, {fileName(), std::to_string(total), std::to_string(shown),
                                       std::to_string(report.droppedRows)}));
    }
    return report;
}

// The order matters: the table is cleared first, and the port format is read before load because
// load's PortFormatType fallback reads m_portFormat; marking unchanged afterwards makes the loaded
// content the baseline for changed().
LoadReport FrameList::loadForEdit(const AppState& app, Prompts& prompts) {
    clear();
    m_table.setCurrent(1, 1);
    if (m_kind != FrameListKind::TransmitK)
        readPortFormat(xml::Document::fromFile(app.File_ParGen));
    LoadReport report = load(xml::Document::fromFile(path(app)), app.strings);
    // Do_Copy is reset on every load; copyRow sets it and pasteRow hands it to Paste_Row.
    Do_Copy = false;
    markUnchanged();
    // Each message gets its own error box, in the order load produced them.
    for (const std::string& message : report.messages)
        prompts.error(message);
    return report;
}

// Copies the whole table, header row included, as the baseline that changed() compares against.
void FrameList::markUnchanged() {
    m_unchanged = m_table;
}

// Starts at row 1 and column 1, so neither the headers nor the number column count as changes.
bool FrameList::changed() const {
    for (int r = 1; r < m_table.RowCount(); ++r) {
        for (int c = 1; c < m_table.ColCount(); ++c) {
            const std::string& now = m_table.cell(r, c);
            const std::string& before = m_unchanged.cell(r, c);
            // An empty box and one cleared by a click ("N") mean the same.
            const bool bothClear =
                m_table.kind(c) == ColumnKind::CheckBox && !isTicked(now) && !isTicked(before);
            if (now != before && !bothClear)
                return true;
        }
    }
    return false;
}

// Counts from row 1 up to the first row whose trimmed Cob-ID is blank: with rows 1 and 2 filled,
// row 3 blank and row 4 filled, it gives 2, and row 4 is neither checked nor saved.
int FrameList::listLength() const {
    int n = 0;
    while (n < m_table.dataRows() && !trimView(m_table.cell(n + 1, 1)).empty())
        ++n;
    return n;
}

namespace {

// The attribute that a failed test of the frame lists reads.
const char* attributeOf(int failedText) {
    // Maps a failure's text index back to the attribute its test reads, for all four screens;
    // goToFailure uses the attribute to find the column.
    static const struct {
        const char* attribute;
        std::initializer_list<int> texts;
    } kTests[] = {
        {"CobID",
         {ra::kErrorCobId11, ra::kErrorCobId29, rk::kErrorCobId11, rk::kErrorCobId29,
          ta::kErrorCobId11, ta::kErrorCobId29, tk::kErrorCobId11, tk::kErrorCobId29}},
        {"Dimensin",
         {ra::kErrorDimension, rk::kErrorDimension, ta::kErrorDimension, tk::kErrorDimension}},
        {"CobType", {rk::kErrorType, tk::kErrorType}},
        {"TimeOut_Time", {rk::kErrorTimeOut}},
        {"TimeRTR", {rk::kErrorTimeRtr}},
        {"Timer", {tk::kErrorTimer}},
        {"DefaultValues",
         {rk::kErrorDefaultByte, rk::kErrorDefaultCount, tk::kErrorDefaultByte,
          tk::kErrorDefaultCount}},
    };
    for (const auto& t : kTests)
        for (const int text : t.texts)
            if (text == failedText)
                return t.attribute;
    // An index found in no test gives the empty text, which matches no column, so goToFailure
    // stays on column 1.
    return "";
}

} // namespace

// Only rows up to listLength are checked; each failing row gives one entry, whose message is the
// row-error text, the row number and the failing test's text.
std::vector<CheckFailure> FrameList::checkAll(const StringTable& texts) const {
    std::vector<CheckFailure> out;
    const int n = listLength();
    for (int r = 1; r <= n; ++r)
        if (const int failed = checkRow(r))
            out.push_back({r, failed,
                           texts.text(m_texts.errorRow) + std::to_string(r) + texts.text(failed),
                           attributeOf(failed)});
    return out;
}

// Only the failure of the lowest-numbered failing row is returned.
std::optional<CheckFailure> FrameList::check(const StringTable& texts) const {
    std::vector<CheckFailure> all = checkAll(texts);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

xml::Writer FrameList::document() const {
    // The transmit list of the device with Ethernet port carries no version comment.
    xml::Writer writer("COBID", m_kind != FrameListKind::TransmitK);
    // Rows are written in table order, from 1 to listLength, each by the subclass's writeRow.
    const int n = listLength();
    for (int r = 1; r <= n; ++r) {
        xml::Writer::Row row = writer.addRow();
        writeRow(row, r);
    }
    return writer;
}

// Goes to the column whose attribute matches the failure's, or to column 1, the Cob-ID, when none
// does; for example a "Timer" failure in the transmit list with Ethernet port goes to column 7.
void FrameList::goToFailure(const CheckFailure& failure) {
    int column = 1;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const char* attribute = m_columns[std::size_t(c)].attribute;
        if (attribute && failure.attribute && std::string_view(attribute) == failure.attribute)
            column = c;
    }
    m_table.setCurrent(failure.row, column);
}

// Nothing is written while any row fails: only the first failure is shown; a failed write shows
// its error too, and true comes only after a successful write.
bool FrameList::save(const std::filesystem::path& path, const StringTable& texts,
                     Prompts& prompts, const ChunkWriter& writer) const {
    if (const auto failure = check(texts)) {
        prompts.error(failure->message);
        return false;
    }
    const Status saved = document().save(path, writer);
    if (!saved.ok()) {
        prompts.error(saved.error);
        return false;
    }
    return true;
}

bool FrameList::deleteRow(const StringTable& texts, Prompts& prompts) {
    const int r = m_table.currentRow();
    // The confirmation names the current row, and only Yes deletes it; No or Cancel return false
    // with the table unchanged.
    if (prompts.confirm(texts.text(m_texts.confirmDelete) + std::to_string(r)) != Answer::Yes)
        return false;
    Del_Row(r, m_table);
    return true;
}

void FrameList::insertRow() {
    // Inserts at the current row through Ins_Row.
    Ins_Row(m_table.currentRow(), m_table);
}

void FrameList::copyRow(RowClipboard& clipboard) {
    // Copying sets Do_Copy, which pasteRow hands to Paste_Row together with the clipboard.
    Copy_Row(m_table, m_table.currentRow(), clipboard);
    Do_Copy = true;
}

PasteResult FrameList::pasteRow(const RowClipboard& clipboard, const StringTable& texts,
                                Prompts& prompts) {
    return Paste_Row(m_table, m_table.currentRow(), Do_Copy, clipboard, texts, prompts);
}

// Each of the four kinds has its own class; nullptr comes back only for a value outside the four
// enumerators.
std::unique_ptr<FrameList> makeFrameList(FrameListKind kind) {
    switch (kind) {
    case FrameListKind::ReceiveA:
        return std::make_unique<ReceiveFrameListA>();
    case FrameListKind::ReceiveK:
        return std::make_unique<ReceiveFrameListK>();
    case FrameListKind::TransmitA:
        return std::make_unique<TransmitFrameListA>();
    case FrameListKind::TransmitK:
        return std::make_unique<TransmitFrameListK>();
    }
    return nullptr;
}

} // namespace kw::tables
