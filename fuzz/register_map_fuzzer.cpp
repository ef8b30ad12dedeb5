// Feeds arbitrary "ParGen.xml", frame list and register map documents to the register map loader
// of both maps and checks: one frame per frame-list row read; a map row is either bound to a
// frame or named as dropped; a map that loaded whole is written, loaded again and gives the same
// bindings without a message, and so does its CSV export imported again.
// Input: the three documents separated by NUL bytes (an empty part is a missing document).
#include "core/i18n/string_table.h"
#include "core/tables/register_map.h"
#include "core/text/convert.h"
#include "core/xml/document.h"

#include "property.h"

#include <algorithm>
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

kw::xml::Document document(const std::string_view& part, const char* name) {
    return part.empty() ? kw::xml::Document() : kw::xml::Document::fromText(part, name);
}

std::vector<std::vector<TMod_Reg>> bindings(const RegisterMap& map) {
    std::vector<std::vector<TMod_Reg>> out;
    for (const TCAN_Frame& f : map.Lista_CAN_Frame())
        out.push_back(f.Lista_Mod_Reg);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        part = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const kw::xml::Document parGen = document(parts[0], "ParGen.xml");
    const kw::xml::Document frames = document(parts[1], "RCobDef.xml");
    const kw::xml::Document map = document(parts[2], "RInfoCob.xml");

    for (const MapKind kind : {MapKind::Receive, MapKind::Transmit}) {
        RegisterMap loaded(kind);
        const MapLoadReport report = loaded.load(parGen, frames, map, english());
        require(!loaded.changed());
        require(loaded.Lista_CAN_Frame().size() <= frames.rows().size());
        if (report.framesComplete)
            require(loaded.Lista_CAN_Frame().size() == frames.rows().size());
        if (report.mapComplete)
            require(std::size_t(loaded.bindingCount() + report.droppedRows) == map.rows().size());
        for (const TCAN_Frame& f : loaded.Lista_CAN_Frame())
            for (const TMod_Reg& b : f.Lista_Mod_Reg)
                require(b.HiPart >= 0 && b.HiPart <= 15 && b.LoPart >= 0 && b.LoPart <= 15);
        if (!report.framesComplete || !report.mapComplete)
            continue;

        // Written and loaded again: the same bindings, nothing dropped, nothing to say.
        const std::string written = loaded.documentText();
        RegisterMap back(kind);
        const MapLoadReport again = back.load(
            parGen, frames, kw::xml::Document::fromText(written, "RInfoCob.xml"), english());
        require(again.messages.empty());
        require(bindings(back) == bindings(loaded));
        require(back.documentText() == written);

        // Exported and imported again: when no line is skipped, every binding comes back in the
        // same place, its index as the same number.
        RegisterMap imported(kind);
        imported.load(parGen, frames, kw::xml::Document(), english());
        const ImportReport csv = imported.importCsvBytes(loaded.csvText(), english());
        require(csv.ok() && csv.imported + csv.skippedLines == csv.dataLines);
        if (csv.skippedLines != 0)
            continue;
        const auto before = bindings(loaded), after = bindings(imported);
        require(before.size() == after.size());
        for (std::size_t f = 0; f < before.size(); ++f) {
            require(before[f].size() == after[f].size());
            for (std::size_t b = 0; b < before[f].size(); ++b) {
                const TMod_Reg &x = before[f][b], &y = after[f][b];
                // The import trims its fields of blanks and control characters.
                require(kw::toInt32(kw::trimView(x.Ind_Mod)) == kw::toInt32(y.Ind_Mod));
                require(x.HiPart == y.HiPart && x.LoPart == y.LoPart && x.Write == y.Write);
            }
        }
    }
    return 0;
}
