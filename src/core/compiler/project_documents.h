// The five project documents a compilation reads, loaded from a folder or from memory, and the
// readers of their values that stop the compilation with a message naming file, row and value.
#pragma once

#include "xml/document.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw::compiler {

// Stops a compilation; the message is shown to the user as it stands.
class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kParGenName = "ParGen.xml";
inline constexpr const char* kRCobDefName = "RCobDef.xml";
inline constexpr const char* kRInfoCobName = "RInfoCob.xml";
inline constexpr const char* kTCobDefName = "TCobDef.xml";
inline constexpr const char* kTInfoCobName = "TInfoCob.xml";

// Where the documents are on disk (File_ParGen .. File_TInfoCob).
struct DocumentPaths {
    std::filesystem::path parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;
    static DocumentPaths inFolder(const std::filesystem::path& projectDir);
};

// The documents' texts; nullopt stands for a document that does not exist.
struct DocumentTexts {
    std::optional<std::string> parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;
};

// One loaded document with the file name used in messages.
struct SourceDocument {
    std::string name;
    xml::Document doc;

    bool exists() const { return doc.loaded(); }
    // Table lines: every child node of the root (none when the document does not exist).
    std::vector<pugi::xml_node> rows() const;
};

struct ProjectDocuments {
    SourceDocument parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;

    // A document that is not well-formed XML, or that exists but cannot be read, throws
    // CompileError naming the file and the parser's position or the reason.
    static ProjectDocuments load(const DocumentPaths& paths);
    static ProjectDocuments fromTexts(const DocumentTexts& texts);
};

// Values of one table line. Rows are numbered from 1 in messages.
class RowReader {
public:
    RowReader(const SourceDocument& doc, pugi::xml_node row, std::size_t index)
        : m_doc(doc), m_row(row), m_index(index) {}

    std::optional<std::string> text(std::string_view attribute) const;
    std::optional<std::int32_t> int32(std::string_view attribute) const;
    // Missing or not a number: CompileError "RCobDef.xml row 4: attribute "Dimensin" is missing".
    std::int32_t requiredInt32(std::string_view attribute) const;
    std::int64_t requiredInt64(std::string_view attribute) const;
    // "Y" after upper-casing, optionally after trimming; missing counts as not "Y".
    bool isYes(std::string_view attribute, bool trimmed = false) const;

    std::string where() const;

private:
    std::string requiredText(std::string_view attribute) const;
    [[noreturn]] void notANumber(std::string_view attribute, const std::string& text) const;

    const SourceDocument& m_doc;
    pugi::xml_node m_row;
    std::size_t m_index;
};

// Values of a parameter document (ParGen.xml): the texts of the root's child elements.
class ParameterReader {
public:
    explicit ParameterReader(const SourceDocument& doc) : m_doc(doc) {}

    std::optional<std::string> text(std::string_view element) const;
    std::int32_t int32Or(std::string_view element, std::int32_t fallback) const;
    // Missing, unreadable or not a number: CompileError naming the file and the element.
    std::int32_t requiredInt32(std::string_view element) const;

private:
    const SourceDocument& m_doc;
};

// Select_Type_377 on a loaded ParGen.xml: "Select_Device", trimmed and upper-cased, is
// "DEVICE WITH ETHERNET PORT".
bool deviceWithEthernetPort(const SourceDocument& parGen);

} // namespace kw::compiler
