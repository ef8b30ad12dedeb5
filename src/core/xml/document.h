// Reading and writing the configurator's XML documents: parameter documents with one element per
// value, table documents with one node per line and the values as attributes.
#pragma once

#include "core/io/atomic_file.h"
#include "core/version.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kw::xml {

enum class LoadState { Missing, Malformed, Loaded };

// The largest document read: a table of 100 000 rows takes about 10 MB, and a document of tiny
// elements grows about sixteenfold in memory once parsed.
inline constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t(16) << 20;
// The most tags ("<") a document may hold: 100 000 rows take 100 000, and each element costs
// about 64 bytes once parsed, so that no document, however written, needs more than about 64 MB.
inline constexpr std::size_t kMaxDocumentTags = 1000000;

class Document {
public:
    // A missing file is LoadState::Missing; a file that cannot be read, is larger than
    // kMaxDocumentBytes, holds more than kMaxDocumentTags tags or is not well-formed XML
    // (including empty text, several root elements, text outside the root, or an XML declaration
    // anywhere but at the start) is Malformed with a message naming the file and the position.
    static Document fromFile(const std::filesystem::path& path);
    static Document fromText(std::string_view text, std::string_view name = "document");

    LoadState state() const { return m_state; }
    bool loaded() const { return m_state == LoadState::Loaded; }
    const std::string& error() const { return m_error; }

    // The first top-level node, whatever it is; null when the document has none. A comment or
    // any other node placed before the root element becomes the root, so every value defaults.
    pugi::xml_node root() const;
    // The first top-level element, whatever nodes stand before it; null when there is none.
    pugi::xml_node documentElement() const;

    // Text of the first child element of the root with this exact name; nullopt when there is
    // no root, no such element, or its content is not a single text node.
    std::optional<std::string> value(std::string_view name) const;

    // Table lines: every child node of the root, whatever its name.
    std::vector<pugi::xml_node> rows() const;

private:
    // A file is parsed in place: the nodes point into this buffer, which never moves.
    std::unique_ptr<std::string> m_buffer;
    pugi::xml_document m_doc;
    LoadState m_state = LoadState::Missing;
    std::string m_error;
};

// Table lines under `root`: every child node but whitespace-only text.
std::vector<pugi::xml_node> childRows(pugi::xml_node root);

// First child element of `parent` named exactly `name` (comments never match).
pugi::xml_node childElement(pugi::xml_node parent, std::string_view name);

// Empty element: "". One text or CDATA node: that text, unchanged. Anything else: nullopt.
std::optional<std::string> elementText(pugi::xml_node element);

// Text of parent's child element `name`, or nullopt.
std::optional<std::string> childText(pugi::xml_node parent, std::string_view name);

// An absent attribute is nullopt; a present but empty one is "".
std::optional<std::string> attribute(pugi::xml_node row, std::string_view name);

// Where a table value lies, for messages: "RCobDef.xml row 2: attribute "CobID"" (rows from 1).
std::string rowAttribute(std::string_view document, std::size_t row, std::string_view attribute);
// The same followed by " is missing".
std::string attributeMissing(std::string_view document, std::size_t row,
                             std::string_view attribute);

// Builds a document from scratch: the root, the version comment after it when wanted, then the
// children in the order they are added.
class Writer {
public:
    Writer(std::string_view rootName, bool versionComment);

    void addValue(std::string_view name, std::string_view text);
    pugi::xml_node addElement(std::string_view name);
    // A "row" element whose attributes the caller appends in order.
    class Row {
    public:
        explicit Row(pugi::xml_node node) : m_node(node) {}
        Row& set(std::string_view name, std::string_view value);

    private:
        pugi::xml_node m_node;
    };
    Row addRow();
    pugi::xml_node root() const { return m_root; }

    // One line: nothing before the root, no indentation, UTF-8.
    std::string text() const;
    Status save(const std::filesystem::path& path, const ChunkWriter& writer = {}) const;

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_root;
};

} // namespace kw::xml
