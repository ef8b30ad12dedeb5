// Feeds arbitrary documents to the four frame list loaders ("RCobDef.xml", "TCobDef.xml" of both
// device kinds) and checks: the rows loaded and dropped add up; the check on OK names the first
// failing row of the full check; and a list that loaded whole is written, loaded again and gives
// the same table, which then writes the same document.
// Input: one byte choosing the screen and the port format, then the document.
#include "core/i18n/string_table.h"
#include "core/tables/frame_list.h"
#include "core/xml/document.h"

#include "property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kw::tables;

const kw::StringTable& english() {
    return kw::StringTable::english();
}

std::unique_ptr<FrameList> loaded(FrameListKind kind, const kw::xml::Document& parGen,
                                  const kw::xml::Document& list, LoadReport& report) {
    std::unique_ptr<FrameList> frames = makeFrameList(kind);
    frames->clear();
    frames->readPortFormat(parGen);
    report = frames->load(list, english());
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const FrameListKind kind = FrameListKind(data[0] & 3);
    const std::string parGenText = (data[0] & 4)   ? "<Par_Gen><CANType>1</CANType></Par_Gen>"
                                   : (data[0] & 8) ? "<Par_Gen><CANType>0</CANType></Par_Gen>"
                                                   : "";
    const kw::xml::Document parGen = parGenText.empty()
                                         ? kw::xml::Document()
                                         : kw::xml::Document::fromText(parGenText, "ParGen.xml");
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const kw::xml::Document document = kw::xml::Document::fromText(text, "RCobDef.xml");

    LoadReport report;
    const std::unique_ptr<FrameList> list = loaded(kind, parGen, document, report);
    const Table& table = list->table();
    require(report.loadedRows >= 0 && report.loadedRows <= kFrameRows);
    require(report.malformed == !document.loaded());
    require(report.loadedRows + report.droppedRows <= int(document.rows().size()));

    const std::vector<CheckFailure> all = list->checkAll(english());
    const std::optional<CheckFailure> first = list->check(english());
    require(first.has_value() == !all.empty());
    if (first) {
        require(first->row == all.front().row && first->message == all.front().message);
        require(first->row >= 1 && first->row <= list->listLength());
    }

    // Only a list that loaded whole is written back: a stop at a row leaves that row empty.
    if (report.malformed || report.stoppedAtRow != 0)
        return 0;
    const std::string written = list->documentText();
    const kw::xml::Document again = kw::xml::Document::fromText(written, "RCobDef.xml");
    require(again.loaded());
    LoadReport secondReport;
    const std::unique_ptr<FrameList> back = loaded(kind, parGen, again, secondReport);
    require(secondReport.messages.empty());
    require(secondReport.loadedRows == list->listLength());
    // The writer stops at the first frame without a Cob-ID: the rows up to there come back.
    for (int r = 1; r <= list->listLength(); ++r)
        for (int c = 1; c < table.ColCount(); ++c)
            require(back->table().cell(r, c) == table.cell(r, c));
    for (int r = list->listLength() + 1; r < table.RowCount(); ++r)
        for (int c = 1; c < table.ColCount(); ++c)
            require(back->table().cell(r, c).empty());
    require(back->documentText() == written);
    return 0;
}
