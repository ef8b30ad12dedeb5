// The whole-project check.
#include "core/project/project_check.h"

#include "core/compiler/compiler.h"
#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/params/par_gen.h"
#include "core/project/app_state.h"
#include "core/project/device_kind.h"
#include "core/project/project_files.h"
#include "core/tables/frame_list.h"
#include "core/tables/map_rules.h"
#include "core/tables/register_map.h"
#include "core/text/convert.h"
#include "core/text/json.h"
#include "core/xml/document.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace kw {

namespace {

namespace own = txt::own;
using tables::FrameListKind;
using tables::MapKind;

// The compiler packs the compilation time into its images; the check keeps none of them.
class AnyTime : public Clock {
public:
    // The time is fixed and empty, the tick is zero and sleeps return at once, so compiling during
    // the check neither reads the real clock nor waits.
    LocalDateTime now() override { return {}; }
    std::int64_t tickMs() override { return 0; }
    void sleepMs(int) override {}
};

// Holds the folder and texts by reference, so both must outlive the checker. Problems accumulate
// in call order. The kind starts as the device without Ethernet port and only parGen changes it,
// so parGen must run before frameList, which picks its lists by the kind.
struct Checker {
    const std::filesystem::path& dir;
    const StringTable& texts;
    std::vector<ProjectProblem> problems;
    DeviceKind kind = DeviceKind::WithoutEthernet;

    // For example, missing("NrPdo") gives: attribute "NrPdo" is missing.
    static std::string missing(const char* attribute) {
        return std::string("attribute \"") + attribute + "\" is missing";
    }

    void add(std::string file, int row, std::string field, std::string message) {
        problems.push_back({std::move(file), row, std::move(field), std::move(message)});
    }

    // A missing ParGen.xml reports nothing, and an unreadable one gives a single problem; in both
    // cases the kind stays at its default. Otherwise each value problem is filed at row 0 under
    // the element's document name.
    void parGen() {
        const params::ParGenLoad load = params::loadParGen(dir / kParGenName);
        if (!load.existed)
            return;
        if (!load.ok()) {
            add(kParGenName, 0, "", load.error);
            return;
        }
        kind = load.values.device();
        for (const params::Problem& p : params::problems(load.values, texts))
            add(kParGenName, 0, params::info(p.element).name, p.message);
    }

    // One of four frame lists, chosen by direction and device kind. All except the Ethernet
    // transmit list read their port format from ParGen.xml before loading.
    void frameList(bool receive) {
        const bool ethernet = kind == DeviceKind::WithEthernet;
        const auto list = tables::makeFrameList(
            receive ? (ethernet ? FrameListKind::ReceiveK : FrameListKind::ReceiveA)
                    : (ethernet ? FrameListKind::TransmitK : FrameListKind::TransmitA));
        const std::string file = list->fileName();
        const xml::Document doc = xml::Document::fromFile(dir / file);
        if (doc.state() == xml::LoadState::Missing)
            return;
        list->clear();
        if (list->kind() != FrameListKind::TransmitK)
            list->readPortFormat(xml::Document::fromFile(dir / kParGenName));
        const tables::LoadReport report = list->load(doc, texts);
        // A malformed document ends this list's check with the parser's message alone.
        if (report.malformed) {
            add(file, 0, "", doc.error());
            return;
        }
        // A positive stoppedAtRow names the row whose attribute was missing. The rows the list
        // holds are still checked below.
        if (report.stoppedAtRow > 0)
            add(file, report.stoppedAtRow, report.missingAttribute,
                missing(report.missingAttribute));
        // Rows beyond what the list holds are the compiler's capacity problem, reported there.
        for (const tables::CheckFailure& f : list->checkAll(texts))
            add(file, f.row, f.attribute, f.message);
    }

    void registerMap(MapKind mapKind) {
        tables::RegisterMap map(mapKind);
        const std::string file = map.documentName();
        const xml::Document doc = xml::Document::fromFile(dir / file);
        if (doc.state() == xml::LoadState::Missing)
            return;
        if (doc.state() == xml::LoadState::Malformed) {
            add(file, 0, "", doc.error());
            return;
        }
        // The frames as the map's screen reads them, with their dimensions.
        map.load(xml::Document::fromFile(dir / kParGenName),
                 xml::Document::fromFile(dir / map.frameListName()), xml::Document::fromText(""),
                 texts);
        // The number of frames the map's screen finds; this bounds NrPdo below.
        const int frameCount = int(map.Lista_CAN_Frame().size());

        // The rows that hold a binding, as the map rules see them.
        const std::vector<pugi::xml_node> rows = doc.rows();
        std::vector<tables::MapEntry> entries;
        std::vector<int> entryOfRow(rows.size(), -1);
        // Each row that has all three attributes becomes an entry, and entryOfRow links the row to
        // it. PosComp is split into its high and low four bits; for example, 35 (0x23) gives 2 and
        // 3. An unreadable or out-of-range PosComp gives 0 and 0, and an unreadable NrPdo gives
        // -1.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto index = xml::attribute(rows[i], "Index");
            const auto nrPdo = xml::attribute(rows[i], "NrPdo");
            const auto posComp = xml::attribute(rows[i], "PosComp");
            if (!index || !nrPdo || !posComp)
                continue;
            const std::optional<std::int32_t> pos = toInt32(*posComp);
            const bool bytesKnown = pos && *pos >= 0 && *pos <= 0xFF;
            entryOfRow[i] = int(entries.size());
            entries.push_back({*index, toInt32Or(*nrPdo, -1), bytesKnown ? *pos >> 4 : 0,
                               bytesKnown ? *pos & 15 : 0});
        }
        const std::vector<int> dimensions = tables::frameDimensions(map);
        // The rule breaks are grouped by entry, so each row reports only its own.
        std::map<std::size_t, std::vector<tables::MapRuleBreak>> breaksOf;
        for (const tables::MapRuleBreak& b : tables::checkMapRules(entries, dimensions))
            breaksOf[b.entry].push_back(b);
        // Reports those of the entry's breaks whose rule is in `rules`, under `field`; operator[]
        // gives an empty list for an entry without breaks.
        const auto addBreaks = [&](int row, std::size_t entry, const char* field,
                                   std::initializer_list<tables::MapRule> rules) {
            for (const tables::MapRuleBreak& b : breaksOf[entry])
                if (std::find(rules.begin(), rules.end(), b.rule) != rules.end())
                    add(file, row, field, tables::describe(b, entries, dimensions, mapKind, texts));
        };

        // The second pass reports in document order, with rows numbered from 1.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = int(i) + 1;
            const auto attribute = [&](const char* name) { return xml::attribute(rows[i], name); };
            // A row lacking any of the three attributes gets one problem per missing attribute and
            // no other check.
            if (entryOfRow[i] < 0) {
                for (const char* name : {"Index", "NrPdo", "PosComp"})
                    if (!attribute(name))
                        add(file, row, name, missing(name));
                continue;
            }
            const std::size_t entry = std::size_t(entryOfRow[i]);
            addBreaks(row, entry, "Index",
                      {tables::MapRule::IndexRange, tables::MapRule::IndexUsedTwice});

            // An unreadable NrPdo, kept as -1, also falls outside the range; when the map finds no
            // frames at all, a separate message is used.
            const int frame = entries[entry].frame;
            if (frame < 1 || frame > frameCount)
                add(file, row, "NrPdo",
                    frameCount == 0
                        ? texts.text(own::kMapNoFrame)
                        : texts.format(own::kMapFrameRange, {std::to_string(frameCount)}));

            // PosComp is read again from its text because its entry holds 0 for an out-of-range
            // value. Such a value gets the range message instead of the byte rule breaks, which
            // were computed from those zeros.
            const std::optional<std::int32_t> posComp = toInt32(*attribute("PosComp"));
            if (!posComp || *posComp < 0 || *posComp > 0xFF)
                add(file, row, "PosComp", texts.text(own::kMapByteRange));
            else
                addBreaks(row, entry, "PosComp",
                          {tables::MapRule::ByteBeyondFrame, tables::MapRule::ByteShared});

            // Only transmit maps are checked for Send_on_Write: an absent attribute passes, and a
            // present one must be exactly "0" or "1".
            if (mapKind == MapKind::Transmit)
                if (const auto send = attribute("Send_on_Write");
                    send && *send != "0" && *send != "1")
                    add(file, row, "Send_on_Write", texts.text(own::kMapSendFlag));
        }
    }

    // The compiler's own stop, when no problem found above already explains it: a capacity
    // limit, or a value that the compiler requires.
    void compiler() {
        AnyTime clock;
        const compiler::CompileResult result =
            compiler::compileDocuments(DocumentPaths::inFolder(dir), clock);
        if (result.ok())
            return;
        const std::string& message = result.error;
        // The compiler's message is dropped when an earlier problem already explains it: the same
        // text or a part of it, the same file and row prefix, a row-0 message without a field that
        // it starts with, or the same file and element prefix.
        for (const ProjectProblem& p : problems) {
            if (p.message == message || message.find(p.message) != std::string::npos)
                return;
            if (p.row > 0 && message.starts_with(p.file + " row " + std::to_string(p.row) + ":"))
                return;
            if (p.row == 0 && p.field.empty() && message.starts_with(p.message))
                return;
            if (p.row == 0 && !p.field.empty() &&
                message.starts_with(p.file + ": element \"" + p.field + "\""))
                return;
        }
        // The compiler's messages begin with the document they concern.
        const std::size_t end = message.find_first_of(": ");
        // The file is the text before the first colon or space. For example, "A.xml: too many
        // rows" gives the file "A.xml" and the message "too many rows". With neither character
        // present, the file is empty and the whole message is kept.
        const std::string file = end == std::string::npos ? "" : message.substr(0, end);
        add(file, 0, "",
            message.starts_with(file + ": ") ? message.substr(file.size() + 2) : message);
    }
};

} // namespace

// Three forms: "file:row 3: message" for a row, "file:field: message" for a field, else "file:
// message".
std::string ProjectProblem::line() const {
    if (row > 0)
        return file + ":row " + std::to_string(row) + ": " + message;
    if (!field.empty())
        return file + ":" + field + ": " + message;
    return file + ": " + message;
}

// The error_code form reports an unreadable path as "no project folder" instead of throwing. The
// order matters: ParGen first for the device kind, each frame list before its map, and the
// compiler last, so that its message can be matched against every problem already found.
ProjectCheck checkProject(const std::filesystem::path& projectDir, const StringTable& texts) {
    ProjectCheck out;
    std::error_code ec;
    if (!std::filesystem::is_directory(projectDir, ec)) {
        out.error = "\"" + pathText(projectDir) + "\" is no project folder";
        return out;
    }
    Checker c{projectDir, texts, {}};
    c.parGen();
    c.frameList(true);
    c.registerMap(MapKind::Receive);
    c.frameList(false);
    c.registerMap(MapKind::Transmit);
    c.compiler();
    out.problems = std::move(c.problems);
    return out;
}

// One object per line, with a null row for row 0; an empty list gives "[]" and a newline.
std::string problemsJson(const std::vector<ProjectProblem>& problems) {
    std::string out = "[";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const ProjectProblem& p = problems[i];
        out += i ? ",\n " : "\n ";
        out += "{\"file\": " + jsonString(p.file) +
               ", \"row\": " + (p.row > 0 ? std::to_string(p.row) : "null") +
               ", \"field\": " + jsonString(p.field) + ", \"message\": " + jsonString(p.message) +
               "}";
    }
    return out + (problems.empty() ? "]\n" : "\n]\n");
}

// At most `shown` lines, then one line counting the rest; for example, 12 problems with shown set
// to 10 give 10 lines and a line with "2".
std::string problemList(const std::vector<ProjectProblem>& problems, const StringTable& texts,
                        std::size_t shown) {
    std::string out;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i)
        out += problems[i].line() + "\n";
    if (problems.size() > shown)
        out += texts.format(own::kAndMore, {std::to_string(problems.size() - shown)}) + "\n";
    return out;
}

// The heading, a blank line, the list at problemList's default length, then the question.
std::string compileAnywayQuestion(const std::vector<ProjectProblem>& problems,
                                  const StringTable& texts) {
    return texts.text(own::kProblemsHeading) + "\n\n" + problemList(problems, texts) + "\n" +
           texts.text(own::kCompileAnyway);
}

} // namespace kw
