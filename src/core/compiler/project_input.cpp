// Reading the rows of the table documents into plain values.
#include "core/compiler/project_input.h"

#include "core/text/convert.h"

namespace kw::compiler {

namespace {

// Keeps the attribute's raw text next to its converted value, so required() can tell an absent
// attribute (text nullopt) from one that is present but holds no integer (text set, value
// nullopt). A row with CobID="abc" therefore gives text "abc" and an empty value.
template <typename Int> Number<Int> number(const RowReader& row, std::string_view attribute) {
    Number<Int> n;
    n.text = row.text(attribute);
    if (n.text) {
        // Decided at compile time: only Number<int64_t>, as used for the Cob-ID, goes through
        // toInt64; every other width uses toInt32.
        if constexpr (sizeof(Int) == 8)
            n.value = toInt64(*n.text);
        else
            n.value = toInt32(*n.text);
    }
    return n;
}

FrameRow frameRow(const RowReader& row) {
    FrameRow f;
    f.cobId = number<std::int64_t>(row, "CobID");
    f.dimensin = number<std::int32_t>(row, "Dimensin");
    f.cobType = row.text("CobType");
    // Blanks around the time-out are allowed, as the frame list's check allows them.
    if (const auto timeOut = row.text("TimeOut_Time"))
        f.timeOutTime = toInt32(trimView(*timeOut));
    f.timeOut = row.isYes("TimeOut");
    f.rtr = row.isYes("RTR");
    // "RTR" is read both ways because the two flags can differ: a value of " y" upper-cases to "
    // Y", so rtr is false while rtrTrimmed is true.
    f.rtrTrimmed = row.isYes("RTR", true);
    // A missing attribute becomes an empty text, which holds no integer, so toInt32Or returns its
    // fallback of -1.
    f.timeRtr = toInt32Or(trimView(row.text("TimeRTR").value_or("")), -1);
    f.onChange = row.isYes("OnChange");
    f.onTimer = row.isYes("OnTimer");
    f.timer = row.int32("Timer").value_or(0);
    // The result is a view into the loaded document, or into the literal when the attribute is
    // missing, so it stays valid only while the documents live.
    f.defaultValues = trimView(row.text("DefaultValues").value_or(""));
    return f;
}

MapRow mapRow(const RowReader& row) {
    MapRow m;
    m.index = number<std::int32_t>(row, "Index");
    m.nrPdo = number<std::int32_t>(row, "NrPdo");
    m.posComp = number<std::int32_t>(row, "PosComp");
    m.sendOnWrite = row.int32("Send_on_Write");
    return m;
}

template <typename Row, typename Read>
RowList<Row> readRows(const SourceDocument& doc, DocumentRoot root, Read read) {
    RowList<Row> list;
    list.document = doc.name;
    list.exists = doc.exists();
    const auto rows = doc.rows(root);
    list.rows.reserve(rows.size());
    for (const pugi::xml_node row : rows)
        list.rows.push_back(read(RowReader(row)));
    return list;
}

} // namespace

// The result keeps a pointer to docs.parGen, and the row texts are views into docs, so `docs` must
// outlive the returned ProjectInput.
ProjectInput ProjectInput::read(const ProjectDocuments& docs, DocumentRoot root) {
    ProjectInput in;
    in.parGen = &docs.parGen;
    in.root = root;
    in.receiveFrames = readRows<FrameRow>(docs.rCobDef, root, frameRow);
    in.transmitFrames = readRows<FrameRow>(docs.tCobDef, root, frameRow);
    in.receiveMap = readRows<MapRow>(docs.rInfoCob, root, mapRow);
    in.transmitMap = readRows<MapRow>(docs.tInfoCob, root, mapRow);
    return in;
}

} // namespace kw::compiler
