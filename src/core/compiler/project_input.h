// The rows of the four table documents as plain values, read once per compilation: the bank
// image and the linear images are both built from them.
#pragma once

#include "core/compiler/project_documents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::compiler {

// An attribute read as an integer. Texts point into the loaded documents.
template <typename Int> struct Number {
    std::optional<std::string_view> text; // nullopt: the row has no such attribute
    std::optional<Int> value;             // nullopt: missing, or no integer
};

// One row of RCobDef.xml or TCobDef.xml.
struct FrameRow {
    Number<std::int64_t> cobId; // identifiers convert as 64-bit numbers
    Number<std::int32_t> dimensin;
    std::optional<std::string_view> cobType;
    std::optional<std::int32_t> timeOutTime; // "TimeOut_Time" trimmed; nullopt: no integer
    bool timeOut = false;                    // "TimeOut" upper-cased is "Y"
    bool rtr = false;                        // "RTR" upper-cased is "Y"
    bool rtrTrimmed = false;                 // "RTR" trimmed and upper-cased is "Y"
    std::int32_t timeRtr = -1;               // "TimeRTR" trimmed, -1 when missing or no integer
    bool onChange = false;                   // "OnChange" upper-cased is "Y"
    bool onTimer = false;                    // "OnTimer" upper-cased is "Y"
    std::int32_t timer = 0;                  // "Timer", 0 when missing or no integer
    std::string_view defaultValues;          // "DefaultValues" trimmed, empty when missing
};

// One row of RInfoCob.xml or TInfoCob.xml.
struct MapRow {
    Number<std::int32_t> index, nrPdo, posComp;
    std::optional<std::int32_t> sendOnWrite;
};

template <typename Row> struct RowList {
    std::string document; // file name, for messages
    bool exists = false;  // the document exists
    std::vector<Row> rows;
};

struct ProjectInput {
    const SourceDocument* parGen = nullptr;
    DocumentRoot root = DocumentRoot::FirstNode; // of every document, ParGen.xml's values too
    RowList<FrameRow> receiveFrames, transmitFrames;
    RowList<MapRow> receiveMap, transmitMap;

    // Reads every row under the chosen root; nothing is checked here. The result points into
    // `docs`.
    static ProjectInput read(const ProjectDocuments& docs,
                             DocumentRoot root = DocumentRoot::FirstNode);
};

// The value of a required attribute of row `index` (from 0); CompileError naming the document,
// the row and the attribute when it is missing or no integer.
template <typename Int>
Int required(const Number<Int>& n, const std::string& document, std::size_t index,
             const char* attribute) {
    if (n.value)
        return *n.value;
    if (!n.text)
        throw CompileError(xml::attributeMissing(document, index + 1, attribute));
    throw CompileError(xml::rowAttribute(document, index + 1, attribute) + " is not a number: \"" +
                       std::string(*n.text) + "\"");
}

} // namespace kw::compiler
