// Feeds arbitrary bytes to the register map's CSV import and checks that every line is either
// imported within the ranges or listed as skipped, and that the map exported again imports back
// to the same document without a skipped line.
#include "core/i18n/string_table.h"
#include "core/tables/register_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

// A fixed frame list of three standard 11-bit rows with Cob-IDs 1, 2 and 3, the third with a
// dimension that is not a number, so every run imports against the same frames, one of them with a
// dimension that cannot be read.
constexpr const char* kFrames =
    "<COBID><row CobID=\"1\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\"/>"
    "<row CobID=\"2\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\"/>"
    "<row CobID=\"3\" CobType=\"2.0A (11 bits)\" Dimensin=\"x\"/></COBID>";

// Builds a map of the given kind with only the frame list loaded: the parameter and map documents
// are empty, so the map holds no binding before the CSV import.
kw::tables::RegisterMap loaded(kw::tables::MapKind kind, const kw::StringTable& texts) {
    kw::tables::RegisterMap map(kind);
    map.load(kw::xml::Document{}, kw::xml::Document::fromText(kFrames), kw::xml::Document{}, texts);
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kw::StringTable texts;
    texts.setEnglishTexts();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {kw::tables::MapKind::Receive, kw::tables::MapKind::Transmit}) {
        kw::tables::RegisterMap map = loaded(kind, texts);
        const kw::tables::ImportReport report = map.importCsvBytes(bytes, texts);
        // Each data line counts once, as imported or as skipped; the report keeps at most
        // kKeptSkippedLines skipped lines, e.g. 3 when 5 are skipped and the limit is 3; and the
        // map holds exactly the imported bindings.
        if (report.imported + report.skippedLines != report.dataLines ||
            int(report.skipped.size()) !=
                std::min(report.skippedLines, kw::tables::kKeptSkippedLines) ||
            map.bindingCount() != report.imported)
            std::abort();
        // Indices seen so far across all frames of the map, so a register bound twice, even in two
        // different frames, aborts.
        std::set<std::string> indices;
        for (const kw::tables::TCAN_Frame& frame : map.Lista_CAN_Frame())
            for (const kw::tables::TMod_Reg& b : frame.Lista_Mod_Reg) {
                // atoi followed by the to_string comparison accepts only the plain decimal form,
                // so a stored "007" or " 7" aborts: an imported index must be kept normalised,
                // within 0 to 65535 and unique, with byte positions 0 to 8 and Write 0 or 1.
                const int index = std::atoi(b.Ind_Mod.c_str());
                if (index < 0 || index > 65535 || std::to_string(index) != b.Ind_Mod ||
                    !indices.insert(b.Ind_Mod).second || b.HiPart < 0 || b.HiPart > 8 ||
                    b.LoPart < 0 || b.LoPart > 8 || b.Write < 0 || b.Write > 1)
                    std::abort();
            }

        // A second map with the same frames and nothing else, so that the re-import starts from
        // the same point as the first.
        kw::tables::RegisterMap back = loaded(kind, texts);
        const kw::tables::ImportReport again = back.importCsvBytes(map.csvText(), texts);
        // The exported text must import again without a skipped line and give a document identical
        // to the first map's.
        if (!again.skipped.empty() || back.documentText() != map.documentText())
            std::abort();
    }
    return 0;
}
