// The commissioning report as HTML and the register list as CSV.
#include "core/report/commissioning_report.h"

#include "core/compiler/compiler.h"
#include "core/compiler/linear_images.h"
#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/project/app_state.h"
#include "core/project/project_files.h"
#include "core/text/convert.h"
#include "core/xml/document.h"

#include <cstdio>

namespace kw::report {

namespace {

namespace fs = std::filesystem;
namespace rp = txt::report;
namespace ov = txt::overview;
namespace pg = txt::par_gen;
using params::Element;
using tables::MapKind;
using tables::RegisterOverview;

// CSV lines end with CR LF; only registerCsv uses this.
constexpr const char* kLineEnd = "\r\n";
// writeReport puts this after the file path in its failure when a PDF is asked for but no printer
// function was given.
constexpr const char* kNoPdfPrinter = "no PDF printer in this program";

// Replaces the four characters that would break HTML text or a double-quoted attribute; single
// quotes and every other byte pass unchanged, so UTF-8 text keeps its bytes. Example: a<b & "c"
// becomes a&lt;b &amp; &quot;c&quot;.
std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The style of the whole document: plain enough for QTextDocument, which prints the PDF.
constexpr const char* kStyle =
    R"(body { font-family: 'DejaVu Sans', Arial, sans-serif; font-size: 8pt; }
h1 { font-size: 16pt; margin-bottom: 4pt; }
h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }
h3 { font-size: 10pt; margin-top: 8pt; margin-bottom: 2pt; }
table { border-collapse: collapse; margin-bottom: 6pt; }
th, td { border: 1px solid #8c8c8c; padding: 2px 5px; vertical-align: top; }
th { background-color: #e6e6e6; text-align: left; font-weight: bold; white-space: nowrap; }
td.bytes { text-align: center; min-width: 48px; }
p.legend { font-size: 8pt; color: #444444; }
)";

// The same borders and padding that kStyle sets, given here as table attributes as well.
constexpr const char* kTable = "border=\"1\" cellspacing=\"0\" cellpadding=\"3\"";
// The byte map takes the page's width: its eight bytes line up as a grid.
constexpr const char* kWideTable =
    "border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"";

// The hatched cells for a browser; the PDF writer finds them by their colour.
std::string hatchedStyle(bool conflict) {
    // A conflicting cell gets red lines and kHatchedConflictColour, any other grey lines and
    // kHatchedColour. The gradient draws a 1px line every 6px at 135 degrees, e.g. "#d40000 0px,
    // #d40000 1px, transparent 1px, transparent 6px".
    const char* line = conflict ? "#d40000" : "#8c8c8c";
    return std::string("background-color: ") +
           (conflict ? kHatchedConflictColour : kHatchedColour) +
           "; background-image: repeating-linear-gradient(135deg, " + line + " 0px, " + line +
           " 1px, transparent 1px, transparent 6px);";
}

// Collects the HTML in one string. heading, paragraph, table and facts escape the text they get,
// while raw appends as given, so every caller of raw escapes the user text it adds itself.
class Html {
public:
    void raw(std::string_view text) { m_out += text; }
    // The level becomes the tag number without a range check: 2 gives "<h2>...</h2>".
    void heading(int level, std::string_view text) {
        const std::string tag = "h" + std::to_string(level);
        m_out += "<" + tag + ">" + escape(text) + "</" + tag + ">\n";
    }
    // The class name is inserted unescaped, so it must be a plain name such as "legend".
    void paragraph(std::string_view text, const char* cls = nullptr) {
        m_out += cls ? std::string("<p class=\"") + cls + "\">" : std::string("<p>");
        m_out += escape(text) + "</p>\n";
    }
    // `styles`, when given, holds a style per row ("" for none).
    void table(const std::vector<std::string>& headers,
               const std::vector<std::vector<std::string>>& rows,
               const std::vector<std::string>& styles = {}) {
        // A header in "thead" is repeated on every page the table runs over.
        m_out += std::string("<table ") + kTable + ">\n<thead><tr>";
        for (const std::string& h : headers)
            m_out += "<th>" + escape(h) + "</th>";
        m_out += "</tr></thead>\n";
        // A row without an entry in `styles`, or with "", gets no style attribute; a given style
        // is repeated on each cell of its row and is inserted unescaped inside double quotes.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string style = r < styles.size() && !styles[r].empty()
                                          ? " style=\"" + styles[r] + "\""
                                          : std::string();
            m_out += "<tr>";
            for (const std::string& cell : rows[r])
                m_out += "<td" + style + ">" + escape(cell) + "</td>";
            m_out += "</tr>\n";
        }
        m_out += "</table>\n";
    }
    // Label and value, one pair per row, without a header.
    void facts(const std::vector<std::pair<std::string, std::string>>& pairs) {
        m_out += std::string("<table ") + kTable + ">\n";
        for (const auto& [label, value] : pairs)
            m_out += "<tr><th>" + escape(label) + "</th><td>" + escape(value) + "</td></tr>\n";
        m_out += "</table>\n";
    }
    std::string text() const { return m_out; }

private:
    std::string m_out;
};

// Shows the item text for the stored position when that position lies inside the element's item
// list; a negative position or one past the end, e.g. 7 in a list of 3 items, gives the stored
// text inside the "not in list" message.
std::string itemOr(const params::ParGen& values, Element e, const StringTable& texts) {
    const int position = values.position(e);
    const auto items = params::info(e).items;
    if (position >= 0 && std::size_t(position) < items.size())
        return items[std::size_t(position)];
    return texts.format(rp::kNotInList, {values.text(e)});
}

std::string yesNo(bool yes, const StringTable& texts) {
    return texts.text(yes ? rp::kYes : rp::kNo);
}

// Writes the communication section in the order CAN, Modbus slave, Ethernet. Rows for elements
// that shownFor hides on this device are left out, so the report lists what the device's own
// screen shows; the CAN bit rate and the serial rows Serial, rate and ID are always shown.
void parameters(Html& html, const ProjectReport& r, const StringTable& texts) {
    const params::ParGen& v = r.parGen.values;
    using Facts = std::vector<std::pair<std::string, std::string>>;
    const auto shown = [&](Element e) { return params::shownFor(e, r.device); };

    html.heading(2, texts.text(rp::kCommunication));
    html.heading(3, texts.text(pg::kCan));
    Facts can{{texts.text(pg::kCanBaudrate), canBitRateText(v, texts)}};
    if (shown(Element::CANType))
        can.push_back({texts.text(pg::kCanType), itemOr(v, Element::CANType, texts)});
    if (shown(Element::TimeOut_Data))
        can.push_back({texts.text(pg::kCanTimeOut), v.text(Element::TimeOut_Data)});
    if (shown(Element::TO_ModReg))
        can.push_back({texts.text(pg::kModRegTimeOut), v.text(Element::TO_ModReg)});
    html.facts(can);

    html.heading(3, texts.text(pg::kModbusSlave));
    Facts serial{{texts.text(pg::kSerial), itemOr(v, Element::Serial, texts)},
                 {texts.text(pg::kSerialBaudrate), serialText(v, texts)},
                 {texts.text(pg::kIdDevice), v.text(Element::IDDev_Ser)}};
    if (shown(Element::Cancel_Data))
        serial.push_back(
            {texts.text(pg::kCancelDataAfterRead), yesNo(v.checked(Element::Cancel_Data), texts)});
    if (shown(Element::Can_Data_Inp_Reg))
        serial.push_back({texts.text(pg::kNoCancelIfReadInput),
                          yesNo(v.checked(Element::Can_Data_Inp_Reg), texts)});
    html.facts(serial);

    html.heading(3, texts.text(pg::kEthernet));
    // The early return leaves the Ethernet part as the last thing this function writes; anything
    // added after it would be skipped for devices without a port.
    if (r.device != DeviceKind::WithEthernet) {
        html.paragraph(texts.text(rp::kNoEthernetPort));
        return;
    }
    // Each address is four elements joined by addressText; the gateway's address is shown only
    // when its enable box is checked.
    html.facts(
        {{texts.text(pg::kIpAddress) + " / " + texts.text(pg::kSubnetMask),
          addressText(v, Element::Ethernet_IP1) + " / " + addressText(v, Element::Ethernet_SM1)},
         {texts.text(pg::kGateway), v.checked(Element::Ethernet_EN_GAT)
                                        ? addressText(v, Element::Ethernet_GAT1)
                                        : texts.text(rp::kGatewayDisabled)}});
}

// One table row per list row, read from 1 to listLength, with the stored text of every column; an
// empty list gives a paragraph instead of a table.
void frameList(Html& html, const tables::FrameList& list, const StringTable& texts) {
    html.heading(2, texts.text(list.texts().title));
    const int n = list.listLength();
    if (n == 0) {
        html.paragraph(texts.text(rp::kNoFrames));
        return;
    }
    std::vector<std::string> headers;
    for (const tables::FrameColumn& c : list.columns())
        headers.push_back(texts.text(c.header));
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= n; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < int(list.columns().size()); ++c)
            row.push_back(list.table().cell(r, c));
        rows.push_back(std::move(row));
    }
    html.table(headers, rows);
}

// One row per register of the map, in the order rowsOf gives; a conflicting register shades every
// cell of its row with kConflictColour.
void registerMap(Html& html, const ProjectReport& r, MapKind kind, const StringTable& texts) {
    html.heading(2, texts.text(kind == MapKind::Receive ? rp::kReceiveMap : rp::kTransmitMap));
    const std::vector<const tables::OverviewRow*> rows = r.overview.rowsOf(kind);
    if (rows.empty()) {
        html.paragraph(texts.text(rp::kNoRegisters));
        return;
    }
    std::vector<RegisterOverview::Column> columns = {
        RegisterOverview::RegisterColumn, RegisterOverview::HexColumn,
        RegisterOverview::FrameColumn,    RegisterOverview::CobIdColumn,
        RegisterOverview::TypeColumn,     RegisterOverview::MnemonicColumn,
        RegisterOverview::HighColumn,     RegisterOverview::LowColumn};
    // Only the transmit map has the send column, so its table has nine columns against eight for
    // receive.
    if (kind == MapKind::Transmit)
        columns.push_back(RegisterOverview::SendColumn);
    std::vector<std::string> headers;
    for (const RegisterOverview::Column c : columns)
        headers.push_back(RegisterOverview::header(c, texts));
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> styles;
    for (const tables::OverviewRow* row : rows) {
        std::vector<std::string> line;
        for (const RegisterOverview::Column c : columns)
            line.push_back(r.overview.text(*row, c, texts));
        cells.push_back(std::move(line));
        styles.push_back(row->conflict() ? std::string("background-color: ") + kConflictColour
                                         : "");
    }
    html.table(headers, cells, styles);
}

// Precedence: a byte beyond the frame's length is hatched, red when it also conflicts; otherwise a
// conflict wins over used and unused. So a conflicting byte beyond the length shows red hatching,
// not the plain conflict colour.
std::string cellStyle(const tables::ByteCell& cell) {
    if (cell.state == tables::ByteState::Beyond)
        return hatchedStyle(cell.conflict);
    if (cell.conflict)
        return std::string("background-color: ") + kConflictColour + ";";
    return std::string("background-color: ") +
           (cell.state == tables::ByteState::Used ? kUsedColour : kUnusedColour) + ";";
}

// For each direction, one row per frame of that map: a label of frame number, COB-ID in hex and
// the mnemonic when there is one, then a cell per byte. The header has kMaxFrameBytes byte
// columns.
void byteMaps(Html& html, const ProjectReport& r, const StringTable& texts) {
    html.heading(2, texts.text(ov::kByteMap));
    html.paragraph(texts.text(ov::kLegend), "legend");
    for (const MapKind kind : {MapKind::Receive, MapKind::Transmit}) {
        std::string table;
        for (const tables::OverviewFrame& f : r.overview.frames()) {
            if (f.map != kind)
                continue;
            std::string label =
                std::to_string(f.frame) + ": " + RegisterOverview::cobIdHex(f.cobId);
            if (!f.mnemonic.empty())
                label += " " + f.mnemonic;
            table += "<tr><td>" + escape(label) + "</td>";
            for (const tables::ByteCell& cell : f.bytes)
                table += "<td class=\"bytes\" style=\"" + cellStyle(cell) + "\">" +
                         escape(r.overview.cellText(cell, texts)) + "</td>";
            table += "</tr>\n";
        }
        html.heading(3, RegisterOverview::direction(kind, texts));
        // An empty string means no frame of this direction matched, so a "no frames" paragraph
        // replaces an empty table under the direction heading.
        if (table.empty()) {
            html.paragraph(texts.text(rp::kNoFrames));
            continue;
        }
        std::string head = "<thead><tr><th>" +
                           escape(RegisterOverview::header(RegisterOverview::FrameColumn, texts)) +
                           "</th>";
        for (int b = 0; b < tables::kMaxFrameBytes; ++b)
            head += "<th>" +
                    escape(RegisterOverview::byteMapHeader(RegisterOverview::FirstByteColumn + b,
                                                           texts)) +
                    "</th>";
        // Written raw because each cell carries its own class and style, which Html::table does
        // not offer; all text in it was escaped above.
        html.raw(std::string("<table ") + kWideTable + ">\n" + head + "</tr></thead>\n" + table +
                 "</table>\n");
    }
}

// Eight uppercase hex digits after "0x": 0x1A2B gives "0x00001A2B"; the 16-byte buffer holds these
// 10 characters and the terminator.
std::string hex32(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(v));
    return text;
}

// The compile date is listed only when the first bank file is present; each checksum shows its
// stored value, and when it differs from the computed sum both values.
void images(Html& html, const ProjectReport& r, const StringTable& texts) {
    html.heading(2, texts.text(rp::kImages));
    const compiler::ImageFacts& facts = r.images;
    if (!facts.any()) {
        html.paragraph(texts.text(rp::kNoImages));
        return;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    if (facts.bank1)
        pairs.push_back({texts.text(rp::kCompiled) + " (" + compiler::kBankFileNames[0] + ")",
                         facts.compiled.value_or(texts.text(rp::kNoValidDate))});
    for (const compiler::SectionChecksum& c : facts.checksums)
        pairs.push_back({texts.format(rp::kChecksum, {c.file}),
                         c.correct()
                             ? texts.format(rp::kChecksumCorrect, {hex32(c.stored)})
                             : texts.format(rp::kChecksumWrong, {hex32(c.stored), hex32(c.sum)})});
    html.facts(pairs);
}

// An unreadable project folder shows the folder error instead of any list; otherwise each problem
// appears as its line() in a bullet list.
void problems(Html& html, const ProjectReport& r, const StringTable& texts) {
    html.heading(2, texts.text(rp::kProblems));
    if (!r.check.readable()) {
        html.paragraph(r.check.error);
        return;
    }
    if (r.check.problems.empty()) {
        html.paragraph(texts.text(rp::kNoProblems));
        return;
    }
    html.paragraph(texts.text(txt::own::kProblemsHeading));
    html.raw("<ul>\n");
    for (const ProjectProblem& p : r.check.problems)
        html.raw("<li>" + escape(p.line()) + "</li>\n");
    html.raw("</ul>\n");
}

// Quotes a field only when it holds the separator ";", a quote or a line break, and doubles inner
// quotes: a;"b" becomes "a;""b""". Other fields pass unchanged.
std::string csvField(const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The frame list of the variant the device kind opens.
std::unique_ptr<tables::FrameList> loadFrames(const fs::path& dir, bool receive, DeviceKind kind,
                                              const StringTable& texts) {
    using tables::FrameListKind;
    // The Ethernet device uses the K lists, every other kind the A lists.
    const bool ethernet = kind == DeviceKind::WithEthernet;
    auto list = tables::makeFrameList(
        receive ? (ethernet ? FrameListKind::ReceiveK : FrameListKind::ReceiveA)
                : (ethernet ? FrameListKind::TransmitK : FrameListKind::TransmitA));
    // Both documents are read from disk with fromFile, so the report shows the saved project; the
    // port format comes from ParGen.xml before the list's own document is loaded.
    list->clear();
    list->readPortFormat(xml::Document::fromFile(dir / kParGenName));
    list->load(xml::Document::fromFile(dir / list->fileName()), texts);
    return list;
}

} // namespace

// The extension is compared in upper case, so "Report.Htm" gives Html; any other extension or none
// gives nullopt, which writeReport turns into the wrong-extension failure.
std::optional<Format> formatOf(const fs::path& file) {
    const std::string extension = upper(pathText(file.extension()));
    if (extension == ".HTML" || extension == ".HTM")
        return Format::Html;
    if (extension == ".PDF")
        return Format::Pdf;
    if (extension == ".CSV")
        return Format::Csv;
    return std::nullopt;
}

// A negative position gives the stored text inside "not in list"; otherwise the compiler's rate in
// bit/s is divided by 1000 in integer arithmetic, e.g. 125000 gives "125".
std::string canBitRateText(const params::ParGen& values, const StringTable& texts) {
    const int position = values.position(Element::BaudRateCAN);
    if (position < 0)
        return texts.format(rp::kNotInList, {values.text(Element::BaudRateCAN)});
    // The rate the compiler gives the device for the stored position.
    return texts.format(rp::kKbits, {std::to_string(compiler::canBitRate(position) / 1000)});
}

// The frame setting is "8", the first character of the parity item at the stored position and "1";
// an item whose text starts with "N" gives "8N1", a position outside kParityItems gives "8?1".
std::string serialText(const params::ParGen& values, const StringTable& texts) {
    const int baud = values.position(Element::Baud_Ser);
    const int parity = values.position(Element::Par_Ser);
    const std::string rate = baud >= 0
                                 ? std::to_string(compiler::serialBitRate(baud))
                                 : texts.format(rp::kNotInList, {values.text(Element::Baud_Ser)});
    // Eight data bits and one stop bit: the device keeps no other setting.
    const char letter = parity >= 0 && std::size_t(parity) < params::kParityItems.size()
                            ? params::kParityItems[std::size_t(parity)][0]
                            : '?';
    return texts.format(rp::kBaud, {rate, std::string("8") + letter + "1"});
}

std::string addressText(const params::ParGen& values, Element first) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += (i ? "." : "") + values.text(Element(int(first) + i));
    return out;
}

// Only the project name comes from the absolute, normalised path, so "." or a trailing slash still
// yields the folder's name; all documents are read through projectDir as given.
ProjectReport readProject(const fs::path& projectDir, const StringTable& texts) {
    ProjectReport r;
    std::error_code ec;
    fs::path dir = fs::absolute(projectDir, ec).lexically_normal();
    if (!dir.has_filename()) // "PROJECTS/Plant1/" names the same folder
        dir = dir.parent_path();
    r.projectName = pathText(dir.filename());
    r.parGen = params::loadParGen(projectDir / kParGenName);
    r.device = r.parGen.values.device();
    r.receiveFrames = loadFrames(projectDir, true, r.device, texts);
    r.transmitFrames = loadFrames(projectDir, false, r.device, texts);

    // A local AppState carries the document paths and texts that RegisterOverview::fromProject
    // reads, without touching the program's own state.
    AppState app;
    app.Project_Dir = projectDir;
    app.setFiles();
    app.strings = texts;
    r.overview = tables::RegisterOverview::fromProject(app, nullptr);
    r.check = checkProject(projectDir, texts);
    r.images = compiler::readImageFacts(projectDir / kBinFolder);
    return r;
}

// The section order is fixed: project facts, parameters, receive and transmit frame lists, receive
// and transmit register maps, byte maps, problems, images.
std::string reportHtml(const ProjectReport& r, const StringTable& texts) {
    Html html;
    const std::string title = texts.text(rp::kTitle) + " - " + r.projectName;
    html.raw("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + escape(title) +
             "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n");
    html.heading(1, title);
    // The device kind's enum value indexes kDeviceKindTexts.
    html.facts({{texts.text(rp::kProject), r.projectName},
                {texts.text(rp::kDevice), kDeviceKindTexts[std::size_t(r.device)]},
                {texts.text(rp::kSoftware), std::string(kSwCode) + " " + kSwVersion}});
    parameters(html, r, texts);
    frameList(html, *r.receiveFrames, texts);
    frameList(html, *r.transmitFrames, texts);
    registerMap(html, r, MapKind::Receive, texts);
    registerMap(html, r, MapKind::Transmit, texts);
    byteMaps(html, r, texts);
    problems(html, r, texts);
    images(html, r, texts);
    html.raw("</body>\n</html>\n");
    return html.text();
}

// Semicolon-separated: a header row, then one line per overview row in rows() order, both
// directions in one list told apart by the direction column, and a final description column.
std::string registerCsv(const RegisterOverview& overview, const StringTable& texts) {
    const RegisterOverview::Column columns[] = {
        RegisterOverview::RegisterColumn,  RegisterOverview::HexColumn,
        RegisterOverview::DirectionColumn, RegisterOverview::FrameColumn,
        RegisterOverview::CobIdColumn,     RegisterOverview::HighColumn,
        RegisterOverview::LowColumn,       RegisterOverview::SendColumn};
    std::string out;
    for (const RegisterOverview::Column c : columns)
        out += csvField(RegisterOverview::header(c, texts)) + ";";
    out += csvField(texts.text(rp::kDescription)) + kLineEnd;
    for (const tables::OverviewRow& row : overview.rows()) {
        for (const RegisterOverview::Column c : columns)
            out += csvField(overview.text(row, c, texts)) + ";";
        // The description is "mnemonic, " followed by the bytes text, or the bytes text alone when
        // the register has no mnemonic.
        std::string description = row.mnemonic.empty() ? "" : row.mnemonic + ", ";
        description += texts.format(rp::kCsvBytes, {RegisterOverview::byteText(row.high, texts),
                                                    RegisterOverview::byteText(row.low, texts)});
        out += csvField(description) + kLineEnd;
    }
    return out;
}

// The format comes from the extension only. CSV writes just the register list; PDF hands the
// report HTML to the printer function, which writes the file itself; HTML and CSV are saved
// through saveFileAtomic.
Status writeReport(const ProjectReport& report, const fs::path& file, const StringTable& texts,
                   const PdfPrinter& pdf) {
    const std::optional<Format> format = formatOf(file);
    if (!format)
        return Status::failure(texts.format(ov::kWrongExtension, {pathText(file)}));
    switch (*format) {
    case Format::Csv:
        return saveFileAtomic(file, registerCsv(report.overview, texts));
    case Format::Pdf:
        if (!pdf)
            return Status::failure(pathText(file) + ": " + kNoPdfPrinter);
        return pdf(reportHtml(report, texts), file);
    case Format::Html:
        // Html leaves the switch so that the return after it writes the HTML report.
        break;
    }
    return saveFileAtomic(file, reportHtml(report, texts));
}

} // namespace kw::report
