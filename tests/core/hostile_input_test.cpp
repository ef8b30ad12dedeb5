// Whatever a document, settings file or language file holds, the readers end normally.
#include "core/i18n/string_table.h"
#include "core/project/settings.h"
#include "core/xml/document.h"

#include <gtest/gtest.h>

#include <random>

namespace kw {
namespace {

std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = char(rng() & 0xFF);
    return out;
}

std::string nested(int depth, bool closed) {
    std::string out;
    out.reserve(std::size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        out += "<a>";
    if (closed)
        for (int i = 0; i < depth; ++i)
            out += "</a>";
    return out;
}

struct Hostile {
    const char* name;
    std::string bytes;
};

std::vector<Hostile> hostileInputs() {
    const std::string tenMb(10 * 1024 * 1024, 'A');
    return {
        {"binary_garbage_small", garbage(257, 1)},
        {"binary_garbage_large", garbage(1 << 20, 2)},
        {"ten_mb_line", tenMb},
        {"ten_mb_element_text", "<r><v>" + tenMb + "</v></r>"},
        {"ten_mb_attribute", "<r><row a=\"" + tenMb + "\"/></r>"},
        {"ten_mb_language_line", "STR1 = " + tenMb},
        {"deep_nesting_closed", nested(100000, true)},
        {"deep_nesting_unclosed", nested(100000, false)},
        {"deep_nesting_inside_settings", "<Conf_Settings><lastlang><language>" +
                                             nested(100000, true) +
                                             "</language></lastlang></Conf_Settings>"},
        {"invalid_utf8", "<r><v>\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xFF\xFE</v></r>"},
        {"invalid_utf8_language", "STR1 = \xC3\x28 \xF8\xA1\xA1\xA1\xA1 \xED\xA0\x80"},
        {"utf16_bom_odd_length", "\xFF\xFES\0T\0R\0"
                                 "1\0 \0=\0 \0x\0\xD8"},
        {"utf16_lone_surrogates", std::string("\xFE\xFF\xD8\x00\x00S\xDC\x00", 8)},
        {"nul_bytes", std::string("<r>\0<v>\0</v></r>STR1 = \0", 24)},
        {"unterminated_everything", "<r><![CDATA[<!--<?pi <v attr=\"&#x"},
        {"entity_references",
         "<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]><r><v>&e;&e;&#0;&#xFFFFFFFF;</v></r>"},
        {"many_lines", std::string(1'000'000, '\n')},
    };
}

TEST(HostileInput, ReadersEndNormally) {
    for (const Hostile& h : hostileInputs()) {
        SCOPED_TRACE(h.name);
        const xml::Document doc = xml::Document::fromText(h.bytes, h.name);
        if (!doc.loaded()) {
            EXPECT_FALSE(doc.root()) << "a document that did not load has no root";
        }
        (void)doc.value("v");
        for (const pugi::xml_node& row : doc.rows())
            (void)xml::attribute(row, "a");

        const Settings s = parseSettings(h.bytes);
        EXPECT_FALSE(s.enable_internet);

        StringTable table;
        table.setEnglishTexts();
        table.applyLanguageText(h.bytes);
        EXPECT_EQ(table.size(), StringTable::kSize);
        StringTable back;
        back.applyLanguageText(table.toLanguageFile());
        EXPECT_EQ(back.text(1), table.text(1));
    }
}

TEST(HostileInput, DeepNestingIsReadNotRefused) {
    const xml::Document doc = xml::Document::fromText(nested(100000, true));
    ASSERT_TRUE(doc.loaded()) << doc.error();
    EXPECT_EQ(doc.rows().size(), 1u);
    EXPECT_FALSE(xml::Document::fromText(nested(100000, false)).loaded());
}

TEST(HostileInput, LongLanguageLineIsKept) {
    StringTable table;
    table.applyLanguageText("STR1 = " + std::string(10 * 1024 * 1024, 'A'));
    EXPECT_EQ(table.text(1).size(), 10u * 1024 * 1024);
}

} // namespace
} // namespace kw
