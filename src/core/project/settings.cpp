// Reading and writing "Wendrix.xml".
#include "core/project/settings.h"

#include "core/xml/document.h"

namespace kw {

namespace {

// Each value falls back on its own through value_or, so a file that lacks only "lastlang" still
// keeps its stored project name and address and gets just the default language.
Settings fromDocument(const xml::Document& doc) {
    Settings s;
    const pugi::xml_node root = doc.root();
    auto nested = [&root](std::string_view outer, std::string_view inner) {
        return xml::childText(xml::childElement(root, outer), inner);
    };
    s.projectname = nested("lastproj", "projectname").value_or("");
    s.ipaddress = nested("lastipadd", "ipaddress").value_or("192.168.2.205");
    s.language = nested("lastlang", "language").value_or("English");
    // A flag is on only for the exact text "1"; "0", "true", an empty text and a missing element
    // all read as off.
    auto flag = [&nested](std::string_view name) {
        return nested("lastinternet", name).value_or("") == "1";
    };
    s.enable_internet = flag("enable_internet");
    s.enable_update = flag("enable_update");
    s.enable_jump_field_tables = flag("enable_jump_field_tables");
    s.Double_Click_Auto_Size = flag("Double_Click_Auto_Size");
    return s;
}

} // namespace

Settings readSettings(const std::filesystem::path& file) {
    return fromDocument(xml::Document::fromFile(file));
}

Settings parseSettings(std::string_view xmlText) {
    return fromDocument(xml::Document::fromText(xmlText));
}

// An empty value still writes its inner element, only without text, so the element pairs stay in
// place whether a value is set or not.
std::string settingsXml(const Settings& s) {
    xml::Writer w("Conf_Settings", false);
    auto add = [&w](const char* outer, const char* inner, const std::string& value) {
        pugi::xml_node e = w.addElement(outer).append_child(inner);
        if (!value.empty())
            e.append_child(pugi::node_pcdata).set_value(value.c_str());
        return e;
    };
    add("lastproj", "projectname", s.projectname);
    add("lastipadd", "ipaddress", s.ipaddress);
    add("lastlang", "language", s.language);
    // Flags are written as "1" or "0", which is what fromDocument reads back, since it takes only
    // "1" as on.
    pugi::xml_node flags = w.addElement("lastinternet");
    for (auto [name, on] : {std::pair{"enable_internet", s.enable_internet},
                            std::pair{"enable_update", s.enable_update},
                            std::pair{"enable_jump_field_tables", s.enable_jump_field_tables},
                            std::pair{"Double_Click_Auto_Size", s.Double_Click_Auto_Size}})
        flags.append_child(name).append_child(pugi::node_pcdata).set_value(on ? "1" : "0");
    return w.text();
}

// The whole text is built before anything is written, then handed with the caller's chunk writer
// to saveFileAtomic.
Status writeSettings(const std::filesystem::path& file, const Settings& settings,
                     const ChunkWriter& writer) {
    return saveFileAtomic(file, settingsXml(settings), writer);
}

} // namespace kw
