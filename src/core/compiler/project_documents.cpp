// Loading the project documents and reading their values for the compiler.
#include "core/compiler/project_documents.h"

#include "core/project/device_kind.h"
#include "core/text/convert.h"

namespace kw::compiler {

namespace fs = std::filesystem;

// A missing document gives an empty node. DocumentRoot picks either the top element or the
// document node above it.
pugi::xml_node SourceDocument::root(DocumentRoot which) const {
    if (!exists())
        return {};
    return which == DocumentRoot::Element ? doc.documentElement() : doc.root();
}

// A missing document yields no rows, so callers can loop without checking.
std::vector<pugi::xml_node> SourceDocument::rows(DocumentRoot which) const {
    if (!exists())
        return {};
    return xml::childRows(root(which));
}

namespace {

SourceDocument loadOne(const fs::path& path, const char* name) {
    SourceDocument d{name, xml::Document::fromFile(path)};
    // Only a malformed document throws. Any other load state is returned as is, for callers to
    // test with exists().
    if (d.doc.state() == xml::LoadState::Malformed)
        throw CompileError(d.doc.error());
    return d;
}

SourceDocument parseOne(const std::optional<std::string>& text, const char* name) {
    SourceDocument d{name, {}};
    // Without text, the document is left empty and is never parsed.
    if (text) {
        d.doc = xml::Document::fromText(*text, name);
        if (d.doc.state() == xml::LoadState::Malformed)
            throw CompileError(d.doc.error());
    }
    return d;
}

} // namespace

ProjectDocuments ProjectDocuments::load(const DocumentPaths& p) {
    // Both factories list the five documents in the same order, which aggregate initialization
    // ties to the order of ProjectDocuments' members.
    return {loadOne(p.parGen, kParGenName), loadOne(p.rCobDef, kRCobDefName),
            loadOne(p.rInfoCob, kRInfoCobName), loadOne(p.tCobDef, kTCobDefName),
            loadOne(p.tInfoCob, kTInfoCobName)};
}

ProjectDocuments ProjectDocuments::fromTexts(const DocumentTexts& t) {
    return {parseOne(t.parGen, kParGenName), parseOne(t.rCobDef, kRCobDefName),
            parseOne(t.rInfoCob, kRInfoCobName), parseOne(t.tCobDef, kTCobDefName),
            parseOne(t.tInfoCob, kTInfoCobName)};
}

bool ProjectDocuments::rootsAgree() const {
    return parGen.rootsAgree() && rCobDef.rootsAgree() && rInfoCob.rootsAgree() &&
           tCobDef.rootsAgree() && tInfoCob.rootsAgree();
}

RowReader::RowReader(pugi::xml_node row) : m_row(row) {
    if (row.type() != pugi::node_element)
        return;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        // Attributes past kKept are not copied; m_more records that they exist, and textBeyondKept
        // can still find them.
        if (m_count == kKept) {
            m_more = true;
            break;
        }
        m_attributes[m_count++] = {a.name(), a.value()};
    }
}

std::optional<std::string_view> RowReader::textBeyondKept(std::string_view attribute) const {
    std::size_t i = 0;
    // Searches only the attributes past the first kKept, in document order, and returns the first
    // match.
    for (pugi::xml_attribute a = m_row.first_attribute(); a; a = a.next_attribute())
        if (i++ >= kKept && sameName(a.name(), attribute))
            return std::string_view(a.value());
    return std::nullopt;
}

std::optional<std::int32_t> RowReader::int32(std::string_view attribute) const {
    const auto t = text(attribute);
    return t ? toInt32(*t) : std::nullopt;
}

bool RowReader::isYes(std::string_view attribute, bool trimmed) const {
    const auto t = text(attribute);
    if (!t)
        return false;
    const std::string_view v = trimmed ? trimView(*t) : *t;
    // Only a single Y or y counts as yes, so "Yes" is false. With trimmed, " y " also counts.
    return v.size() == 1 && (v[0] == 'Y' || v[0] == 'y');
}

std::optional<std::string> ParameterReader::text(std::string_view element) const {
    if (!m_doc.exists())
        return std::nullopt;
    return xml::childText(m_doc.root(m_which), element);
}

// The fallback covers both a missing element and text that is not a number.
std::int32_t ParameterReader::int32Or(std::string_view element, std::int32_t fallback) const {
    const auto t = text(element);
    return t ? toInt32Or(*t, fallback) : fallback;
}

// Each of the three failures has its own message: element missing, no plain text, or text that is
// not a number.
std::int32_t ParameterReader::requiredInt32(std::string_view element) const {
    const std::string what = m_doc.name + ": element \"" + std::string(element) + "\"";
    if (!xml::childElement(m_doc.root(m_which), element))
        throw CompileError(what + " is missing");
    const auto t = text(element);
    if (!t)
        throw CompileError(what + " holds no plain text");
    const auto v = toInt32(*t);
    if (!v)
        throw CompileError(what + " is not a number: \"" + *t + "\"");
    return *v;
}

bool deviceWithEthernetPort(const SourceDocument& parGen) {
    // A missing Select_Device, or a missing ParGen.xml, counts as a device without Ethernet port.
    const auto t = ParameterReader(parGen).text("Select_Device");
    return t && deviceKindOf(*t) == DeviceKind::WithEthernet;
}

} // namespace kw::compiler
