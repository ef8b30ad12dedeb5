// How documents are read (root, element text, attributes, table rows) and written (one line,
// version comment after the root, UTF-8).
#include "core/xml/document.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw::xml {
namespace {

using test::fixture;

// One reading case: the fixture under xml/, the load state it must give, and what value("v") must
// return. std::nullopt means no plain text value was found, while "" means an empty element was
// found.
struct ValueCase {
    const char* file;
    LoadState state;
    std::optional<std::string> value; // of the root's child "v"
};

// Each parameter is one fixture file, and the test is named after that file with its extension cut
// off.
class ReadValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReadValue, FollowsTheReadingRules) {
    const ValueCase& c = GetParam();
    // fixture() takes a path relative to the fixtures folder, so each case's file name gets the
    // "xml/" prefix.
    const Document doc = Document::fromFile(fixture(std::string("xml/") + c.file));
    // The document's error text is printed on failure, so a wrong state shows what the parser made
    // of the file.
    EXPECT_EQ(doc.state(), c.state) << doc.error();
    // Compared as optionals, so a Malformed or Missing document must also give nullopt rather than
    // any partial text.
    EXPECT_EQ(doc.value("v"), c.value);
}

// The raw UTF-8 bytes of multi-byte characters. They are shared by the utf8_text case and the
// write round trip below, so both compare byte for byte.
const std::string kUtf8Text = "\xC3\x84\xC2\xB6\xE2\x82\xAC";

// The cases cover three things. First, what may stand before the root: a declaration or byte-order
// mark, and a comment or processing instruction, which both load but give no value. Second, what
// counts as a text value: empty elements, CDATA, blanks kept, case-sensitive names, first match
// wins, and mixed or nested content giving none. Third, the files that load as Malformed or
// Missing.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadValue,
    ::testing::Values(
        ValueCase{"declaration_before_root.xml", LoadState::Loaded, "x"},
        ValueCase{"utf8_bom_before_root.xml", LoadState::Loaded, "x"},
        ValueCase{"first_node_is_comment.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"first_node_is_processing_instruction.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"empty_element.xml", LoadState::Loaded, ""},
        ValueCase{"empty_element_with_end_tag.xml", LoadState::Loaded, ""},
        ValueCase{"cdata_value.xml", LoadState::Loaded, " a<b&c "},
        ValueCase{"element_holds_element.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"element_holds_text_and_comment.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"blanks_around_value_kept.xml", LoadState::Loaded, "  x  "},
        ValueCase{"name_differs_in_case.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"first_of_two_elements_wins.xml", LoadState::Loaded, "1"},
        ValueCase{"comment_named_like_value.xml", LoadState::Loaded, "x"},
        ValueCase{"indented_by_hand.xml", LoadState::Loaded, "x"},
        ValueCase{"root_name_not_compared.xml", LoadState::Loaded, "x"},
        ValueCase{"escaped_characters.xml", LoadState::Loaded, "a&b<c>\"'A"},
        ValueCase{"utf8_text.xml", LoadState::Loaded, kUtf8Text},
        ValueCase{"value_under_nested_element_only.xml", LoadState::Loaded, std::nullopt},
        ValueCase{"unclosed_element.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"two_root_elements.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"text_before_root.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"text_after_root.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"declaration_after_root.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"empty_file.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"blanks_only.xml", LoadState::Malformed, std::nullopt},
        ValueCase{"no_such_file.xml", LoadState::Missing, std::nullopt}),
    [](const auto& info) {
        // The name runs up to the first dot, so "utf8_bom_before_root.xml" becomes the test name
        // "utf8_bom_before_root".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(ReadDocument, MalformedFileErrorNamesTheFileAndPosition) {
    const std::filesystem::path path = fixture("xml/unclosed_element.xml");
    const Document doc = Document::fromFile(path);
    ASSERT_EQ(doc.state(), LoadState::Malformed);
    EXPECT_NE(doc.error().find(path.string()), std::string::npos) << doc.error();
    EXPECT_NE(doc.error().find("line 4"), std::string::npos) << doc.error();

    const Document twoRoots = Document::fromText("<r/>\n<r2/>", "TCobDef.xml");
    EXPECT_EQ(twoRoots.error(),
              "\"TCobDef.xml\" is not well-formed XML: more than one root element at line 2, "
              "column 1");
}

// A file is parsed in its own buffer: values must outlive moves of the document, whatever the
// file's size or encoding.
TEST(ReadDocument, FileValuesSurviveMovingTheDocument) {
    test::TempDir dir;
    // The bytes contain NUL characters, so the length 32 is passed explicitly. Built from the
    // literal alone, the string would stop at the first NUL.
    const std::string utf16 =
        std::string("\xFF\xFE<\0r\0>\0<\0v\0>\0\xE9\0<\0/\0v\0>\0<\0/\0r\0>\0", 32);
    // The four files cover a small buffer, entity and character references ("&#13;" must come back
    // as "\r"), text in another encoding returned as UTF-8, and a 100000-character value.
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"tiny.xml", "<r><v>1</v></r>", "1"},
        {"escaped.xml", "<r><v>a&amp;b&#13;c</v></r>", "a&b\rc"},
        {"utf16.xml", utf16, "\xC3\xA9"},
        {"long.xml", "<r><v>" + std::string(100000, 'x') + "</v></r>", std::string(100000, 'x')},
    };
    for (const auto& c : cases) {
        test::writeBytes(dir.path() / c.name, c.bytes);
        Document moved = Document::fromFile(dir.path() / c.name);
        // The value is read only after the move, so a document whose nodes still pointed into
        // storage of the moved-from object would fail here.
        Document doc = std::move(moved);
        ASSERT_TRUE(doc.loaded()) << c.name << ": " << doc.error();
        EXPECT_EQ(doc.value("v"), c.expected) << c.name;
    }
}

// A folder exists at the path but is not a file; it must count as Missing, not Malformed.
TEST(ReadDocument, FolderIsMissingNotMalformed) {
    EXPECT_EQ(Document::fromFile(fixture("xml")).state(), LoadState::Missing);
}

// A leading XML declaration is skipped, so root() is the first element. A leading comment is not
// skipped: root() is then the comment node, and it has no rows.
TEST(ReadDocument, DeclarationIsNoNodeButCommentIsTheRoot) {
    const Document withDeclaration =
        Document::fromText("<?xml version=\"1.0\"?><Par_Gen><v>1</v></Par_Gen>");
    ASSERT_TRUE(withDeclaration.loaded());
    EXPECT_STREQ(withDeclaration.root().name(), "Par_Gen");

    const Document withComment = Document::fromText("<!--c--><Par_Gen><v>1</v></Par_Gen>");
    ASSERT_TRUE(withComment.loaded());
    EXPECT_EQ(withComment.root().type(), pugi::node_comment);
    EXPECT_TRUE(withComment.rows().empty());
}

// rows() lists every child node of the root, whatever its name and including comments. attribute()
// gives nullopt for an absent attribute and "" for a present, empty one.
TEST(ReadTable, RowsAreAllChildNodesAndAttributesAbsentOrEmpty) {
    const Document doc = Document::fromFile(fixture("xml/table_rows_any_name.xml"));
    ASSERT_TRUE(doc.loaded()) << doc.error();
    const std::vector<pugi::xml_node> rows = doc.rows();
    ASSERT_EQ(rows.size(), 4u); // row, line, the comment, row
    EXPECT_EQ(attribute(rows[0], "a"), "1");
    EXPECT_EQ(attribute(rows[0], "b"), "");
    EXPECT_EQ(attribute(rows[0], "c"), std::nullopt);
    // Attribute names are matched case-sensitively, so "A" does not find "a".
    EXPECT_EQ(attribute(rows[0], "A"), std::nullopt);
    EXPECT_EQ(attribute(rows[1], "a"), "2");
    EXPECT_EQ(rows[2].type(), pugi::node_comment);
    EXPECT_EQ(attribute(rows[2], "a"), std::nullopt);
    EXPECT_EQ(attribute(rows[3], "a"), std::nullopt);
}

// With true, the Writer appends the version comment after the closing root tag. An empty value
// becomes a self-closing element, and a row becomes a "row" element with its attributes in the
// order set. In attribute text the quote, "<" and "&" are escaped, while ">" stays as written.
TEST(WriteDocument, OneLineWithTheVersionCommentAfterTheRoot) {
    Writer w("Par_Gen", true);
    w.addValue("Select_Device", "Device Without Ethernet Port");
    w.addValue("Empty", "");
    w.addRow().set("Cob_ID", "0x181").set("Dimensin", "").set("Mnemonic", "a\"b<c>&d");
    EXPECT_EQ(w.text(), "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device>"
                        "<Empty/><row Cob_ID=\"0x181\" Dimensin=\"\" "
                        "Mnemonic=\"a&quot;b&lt;c>&amp;d\"/></Par_Gen>"
                        "<!--SW_VERSION = 2.002-->");

    // With false, nothing follows the root.
    Writer plain("Conf_Settings", false);
    plain.addValue("x", "1");
    EXPECT_EQ(plain.text(), "<Conf_Settings><x>1</x></Conf_Settings>");
}

TEST(WriteDocument, TextIsUtf8AndReadsBackUnchanged) {
    // Leading and trailing blanks, a tab, CR, LF, a lone CR and a control character sit beside
    // UTF-8 bytes and markup characters. Each must survive writing and reading back.
    const std::string tricky = "  " + kUtf8Text + " <&>\"' \t\r\n \r \x01 ";
    Writer w("r", true);
    w.addValue("v", tricky);
    w.addRow().set("a", tricky);
    const std::string text = w.text();
    EXPECT_NE(text.find(kUtf8Text), std::string::npos); // raw UTF-8, not character references
    // The text holds no raw CR or LF, yet the value reads back with them, so line breaks are
    // written escaped and the document stays on one line.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

    const Document doc = Document::fromText(text);
    ASSERT_TRUE(doc.loaded()) << doc.error();
    EXPECT_EQ(doc.value("v"), tricky);
    // rows() lists all children of the root, so the value element is rows[0] and the added row is
    // rows[1].
    EXPECT_EQ(attribute(doc.rows().at(1), "a"), tricky); // rows: v, row
}

// save writes only what the Writer holds, so the unknown element of the earlier file is not
// carried over. No temporary or extra file may remain in the folder.
TEST(WriteDocument, SaveReplacesTheFileWhole) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "ParGen.xml";
    test::writeBytes(path, "<Par_Gen><Unknown>kept?</Unknown><v>old</v></Par_Gen>");
    Writer w("Par_Gen", true);
    w.addValue("v", "new");
    ASSERT_TRUE(w.save(path).ok());
    EXPECT_EQ(test::readBytes(path), "<Par_Gen><v>new</v></Par_Gen><!--SW_VERSION = 2.002-->");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"ParGen.xml"});
}

} // namespace
} // namespace kw::xml
