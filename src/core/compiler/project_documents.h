// The five project documents a compilation reads, loaded from a folder or from memory, and the
// readers of their values that stop the compilation with a message naming file, row and value.
#pragma once

#include "core/project/project_files.h"
#include "core/xml/document.h"

#include <array>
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

// The documents' texts; nullopt stands for a document that does not exist.
struct DocumentTexts {
    std::optional<std::string> parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;
};

// Which node a reader takes as a document's root. The linear images, like the screens, take the
// first top-level node, so a comment placed before the root element leaves every value at its
// default; the bank image takes the root element whatever stands before it.
enum class DocumentRoot { FirstNode, Element };

// One loaded document with the file name used in messages.
struct SourceDocument {
    std::string name;
    xml::Document doc;

    bool exists() const { return doc.loaded(); }
    pugi::xml_node root(DocumentRoot which) const;
    // Table lines: every child node of the root (none when the document does not exist).
    std::vector<pugi::xml_node> rows(DocumentRoot which = DocumentRoot::FirstNode) const;
    // The first top-level node is the root element (or there is no document): both roots agree.
    bool rootsAgree() const { return root(DocumentRoot::FirstNode) == root(DocumentRoot::Element); }
};

struct ProjectDocuments {
    SourceDocument parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;

    // A document that is not well-formed XML, or that exists but cannot be read, throws
    // CompileError naming the file and the parser's position or the reason.
    static ProjectDocuments load(const DocumentPaths& paths);
    static ProjectDocuments fromTexts(const DocumentTexts& texts);

    // Every document's first top-level node is its root element.
    bool rootsAgree() const;
};

// Values of one table line, by attribute name.
class RowReader {
public:
    explicit RowReader(pugi::xml_node row);

    // The attribute's value, valid while the document lives; nullopt when it is absent. The
    // first attribute of that name counts.
    std::optional<std::string_view> text(std::string_view attribute) const {
        for (std::size_t i = 0; i < m_count; ++i)
            if (sameName(m_attributes[i].name, attribute))
                return std::string_view(m_attributes[i].value);
        return m_more ? textBeyondKept(attribute) : std::nullopt;
    }
    std::optional<std::int32_t> int32(std::string_view attribute) const;
    // "Y" after upper-casing, optionally after trimming; missing counts as not "Y".
    bool isYes(std::string_view attribute, bool trimmed = false) const;

private:
    // `name` is NUL-terminated; a wanted name holds no NUL, so a shorter name stops the loop.
    static bool sameName(const char* name, std::string_view wanted) {
        std::size_t i = 0;
        for (; i < wanted.size(); ++i)
            if (name[i] != wanted[i])
                return false;
        return name[i] == '\0';
    }
    std::optional<std::string_view> textBeyondKept(std::string_view attribute) const;

    // The row's attributes, gathered once: a compilation looks up several per row.
    static constexpr std::size_t kKept = 16;
    struct Attribute {
        const char* name;
        const char* value;
    };
    pugi::xml_node m_row;
    std::array<Attribute, kKept> m_attributes;
    std::size_t m_count = 0;
    bool m_more = false; // the row has more attributes than kept
};

// Values of a parameter document (ParGen.xml): the texts of the root's child elements.
class ParameterReader {
public:
    explicit ParameterReader(const SourceDocument& doc,
                             DocumentRoot which = DocumentRoot::FirstNode)
        : m_doc(doc), m_which(which) {}

    std::optional<std::string> text(std::string_view element) const;
    std::int32_t int32Or(std::string_view element, std::int32_t fallback) const;
    // Missing, unreadable or not a number: CompileError naming the file and the element.
    std::int32_t requiredInt32(std::string_view element) const;

private:
    const SourceDocument& m_doc;
    DocumentRoot m_which;
};

// Select_Type_377 on a loaded ParGen.xml: "Select_Device", trimmed and upper-cased, is
// "DEVICE WITH ETHERNET PORT".
bool deviceWithEthernetPort(const SourceDocument& parGen);

} // namespace kw::compiler
