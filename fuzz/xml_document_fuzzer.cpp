// Feeds arbitrary bytes to the document reader and the settings reader, and checks that what
// was read survives a write and a read back unchanged.
#include "core/project/settings.h"
#include "core/xml/document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const kw::xml::Document doc = kw::xml::Document::fromText(bytes, "fuzz.xml");
    if (!doc.loaded() && doc.root())
        std::abort(); // a document that did not load must give every value its default
    (void)doc.value("Select_Device");
    for (const pugi::xml_node& row : doc.rows()) {
        (void)kw::xml::attribute(row, "Cob_ID");
        (void)kw::xml::elementText(row);
    }

    const kw::Settings s = kw::parseSettings(bytes);
    const kw::Settings back = kw::parseSettings(kw::settingsXml(s));
    if (back.projectname != s.projectname || back.ipaddress != s.ipaddress ||
        back.language != s.language || back.enable_internet != s.enable_internet ||
        back.enable_update != s.enable_update ||
        back.enable_jump_field_tables != s.enable_jump_field_tables ||
        back.Double_Click_Auto_Size != s.Double_Click_Auto_Size)
        std::abort();

    // Any text (up to its first NUL, as values are C strings in the tree) written as a value
    // and as an attribute reads back unchanged.
    const std::string value(bytes.substr(0, bytes.find('\0')));
    kw::xml::Writer w("r", true);
    w.addValue("v", value);
    w.addRow().set("a", value);
    const kw::xml::Document written = kw::xml::Document::fromText(w.text());
    if (!written.loaded() || written.value("v") != value ||
        kw::xml::attribute(written.rows().at(1), "a") != value)
        std::abort();
    return 0;
}
