// XML document conventions over pugixml.
#include "core/xml/document.h"

#include <sstream>

namespace kw::xml {

namespace fs = std::filesystem;

namespace {

// Comments, processing instructions and document types are nodes, so that anything but the
// root element at the top makes every value default. Whitespace-only text is dropped between
// elements but kept as an element's only content. The parser runs in fragment mode so that text
// outside the root stays visible and can be refused; the declaration is parsed as a node so that
// one out of place can be refused too.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_doctype | pugi::parse_ws_pcdata_single |
                                   pugi::parse_fragment | pugi::parse_declaration;

std::string position(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0)
        offset = 0;
    if (std::size_t(offset) > text.size())
        offset = std::ptrdiff_t(text.size());
    std::size_t line = 1, column = 1;
    for (std::ptrdiff_t i = 0; i < offset; ++i) {
        if (text[std::size_t(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool isBlankText(pugi::xml_node n) {
    if (n.type() != pugi::node_pcdata)
        return false;
    for (const char* p = n.value(); *p; ++p)
        if (!(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            return false;
    return true;
}

// The structural rules pugixml does not enforce: one root element, no text outside it, and an
// XML declaration only as the very first node (where it is dropped: it is not a node for the
// readers). Returns the problem with the offending node, or an empty text.
std::string checkTopLevel(pugi::xml_document& doc, pugi::xml_node& at) {
    int elements = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        at = n;
        switch (n.type()) {
        case pugi::node_declaration:
            if (n != doc.first_child())
                return "XML declaration not at the start of the file";
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return "text outside the root element";
        case pugi::node_element:
            if (++elements > 1)
                return "more than one root element";
            break;
        default:
            break;
        }
    }
    at = pugi::xml_node();
    if (elements == 0)
        return "no root element";
    if (doc.first_child().type() == pugi::node_declaration)
        doc.remove_child(doc.first_child());
    return {};
}

// True when `text` holds more than kMaxDocumentTags tags.
bool tooManyTags(std::string_view text) {
    std::size_t tags = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (++tags > kMaxDocumentTags)
            return true;
    return false;
}

std::string tooManyTagsMessage(std::string_view name) {
    return "\"" + std::string(name) + "\" holds more than " + std::to_string(kMaxDocumentTags) +
           " tags, more than any document of the configurator";
}

} // namespace

Document Document::fromText(std::string_view text, std::string_view name) {
    Document d;
    if (tooManyTags(text)) {
        d.m_state = LoadState::Malformed;
        d.m_error = tooManyTagsMessage(name);
        return d;
    }
    const pugi::xml_parse_result r =
        d.m_doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    std::string problem;
    std::ptrdiff_t offset = -1;
    if (!r) {
        problem = r.description();
        offset = r.offset;
    } else {
        pugi::xml_node at;
        problem = checkTopLevel(d.m_doc, at);
        if (at) {
            offset = at.offset_debug();
            // Element and declaration offsets point at the name; report the '<' before it.
            if (offset > 0 && at.type() != pugi::node_pcdata && at.type() != pugi::node_cdata) {
                const std::size_t lt = text.rfind('<', std::size_t(offset));
                if (lt != std::string_view::npos)
                    offset = std::ptrdiff_t(lt);
            }
        }
    }
    if (problem.empty()) {
        d.m_state = LoadState::Loaded;
        return d;
    }
    d.m_doc.reset();
    d.m_state = LoadState::Malformed;
    d.m_error = "\"" + std::string(name) + "\" is not well-formed XML: " + problem;
    if (offset >= 0)
        d.m_error += " at " + position(text, offset);
    return d;
}

Document Document::fromFile(const fs::path& path) {
    // Only an ordinary file is read: a folder, device or pipe of the document's name, and a link
    // that leads to none, read as missing (a pipe is never opened, so nothing waits on it).
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Document d;
        d.m_state = LoadState::Missing;
        return d;
    }
    auto buffer = std::make_unique<std::string>();
    std::string err;
    if (!readFile(path, *buffer, &err, kMaxDocumentBytes)) {
        Document d;
        d.m_state = LoadState::Malformed;
        d.m_error = err;
        return d;
    }
    Document d;
    if (tooManyTags(*buffer)) {
        d.m_state = LoadState::Malformed;
        d.m_error = tooManyTagsMessage(pathText(path));
        return d;
    }
    pugi::xml_node at;
    if (d.m_doc.load_buffer_inplace(buffer->data(), buffer->size(), kParseOptions,
                                    pugi::encoding_auto) &&
        checkTopLevel(d.m_doc, at).empty()) {
        d.m_state = LoadState::Loaded;
        d.m_buffer = std::move(buffer);
        return d;
    }
    // The parse changed the buffer: read the file again to name the position of the fault.
    std::string text;
    if (!readFile(path, text, &err, kMaxDocumentBytes)) {
        d.m_doc.reset();
        d.m_state = LoadState::Malformed;
        d.m_error = err;
        return d;
    }
    return fromText(text, pathText(path));
}

pugi::xml_node Document::root() const {
    return m_doc.first_child();
}

std::optional<std::string> Document::value(std::string_view name) const {
    return childText(root(), name);
}

pugi::xml_node Document::documentElement() const {
    return m_doc.document_element();
}

std::vector<pugi::xml_node> Document::rows() const {
    return childRows(root());
}

std::vector<pugi::xml_node> childRows(pugi::xml_node root) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        if (!isBlankText(n))
            out.push_back(n);
    return out;
}

pugi::xml_node childElement(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && name == n.name())
            return n;
    return {};
}

std::optional<std::string> elementText(pugi::xml_node element) {
    if (!element || element.type() != pugi::node_element)
        return std::nullopt;
    pugi::xml_node first = element.first_child();
    if (!first)
        return std::string();
    if (first.next_sibling())
        return std::nullopt;
    if (first.type() != pugi::node_pcdata && first.type() != pugi::node_cdata)
        return std::nullopt;
    return std::string(first.value());
}

std::optional<std::string> childText(pugi::xml_node parent, std::string_view name) {
    if (!parent)
        return std::nullopt;
    return elementText(childElement(parent, name));
}

std::optional<std::string> attribute(pugi::xml_node row, std::string_view name) {
    if (row.type() != pugi::node_element)
        return std::nullopt;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute())
        if (name == a.name())
            return std::string(a.value());
    return std::nullopt;
}

Writer::Writer(std::string_view rootName, bool versionComment) {
    m_root = m_doc.append_child(std::string(rootName).c_str());
    if (versionComment)
        m_doc.append_child(pugi::node_comment).set_value(kVersionComment);
}

pugi::xml_node Writer::addElement(std::string_view name) {
    return m_root.append_child(std::string(name).c_str());
}

void Writer::addValue(std::string_view name, std::string_view text) {
    pugi::xml_node e = addElement(name);
    if (!text.empty())
        e.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

Writer::Row& Writer::Row::set(std::string_view name, std::string_view value) {
    m_node.append_attribute(std::string(name).c_str()).set_value(std::string(value).c_str());
    return *this;
}

Writer::Row Writer::addRow() {
    return Row(addElement("row"));
}

std::string Writer::text() const {
    std::ostringstream out;
    m_doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string raw = std::move(out).str();
    // Line breaks in element text are written as character references: a raw carriage return
    // would be read back as a line feed, and the document stays on one line. Attributes are
    // escaped already, and names and the comment hold none.
    if (raw.find_first_of("\r\n") == std::string::npos)
        return raw;
    std::string escaped;
    escaped.reserve(raw.size() + 16);
    for (char c : raw) {
        if (c == '\r')
            escaped += "&#13;";
        else if (c == '\n')
            escaped += "&#10;";
        else
            escaped += c;
    }
    return escaped;
}

Status Writer::save(const fs::path& path, const ChunkWriter& writer) const {
    return saveFileAtomic(path, text(), writer);
}

std::string rowAttribute(std::string_view document, std::size_t row, std::string_view attribute) {
    return std::string(document) + " row " + std::to_string(row) + ": attribute \"" +
           std::string(attribute) + "\"";
}

std::string attributeMissing(std::string_view document, std::size_t row,
                             std::string_view attribute) {
    return rowAttribute(document, row, attribute) + " is missing";
}

} // namespace kw::xml
