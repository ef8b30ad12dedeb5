// Feeds arbitrary inputs to the job file writer of the Ethernet update: the typed address, the
// folders of the firmware and of the project, and the four options. Checks: an address that is
// accepted has four parts of 0 to 255 and prints back to itself; the job document is well-formed
// XML that reads back with the address and every file path exactly as given, and with the
// operations the options ask for, in order.
// Input: an options byte, then the address text, the MASTER folder and the project folder,
// separated by NUL bytes.
#include "core/io/atomic_file.h"
#include "core/text/convert.h"
#include "core/update/ethernet_update.h"
#include "core/xml/document.h"

#include "property.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kw::update;

// The file names of the operations in one "Operations" element.
std::vector<std::string> fileNames(pugi::xml_node operations) {
    std::vector<std::string> out;
    for (pugi::xml_node op = operations.first_child(); op; op = op.next_sibling()) {
        require(std::string_view(op.name()) == "Operation");
        out.push_back(kw::xml::childText(op, "Ope_FileName").value_or("<unreadable>"));
        const std::string readBack = kw::xml::childText(op, "Ope_Read_Back").value_or("");
        require(readBack == "0" || readBack == "1");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    JobOptions options;
    options.CB_Firmware = data[0] & 1;
    options.CB_Read_Firm = data[0] & 2;
    options.CB_Conf = data[0] & 4;
    options.CB_Read_Conf = data[0] & 8;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string parts[3];
    for (std::string& part : parts) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        part = std::string(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const std::string& typed = parts[0];

    // The address check: four parts, each a number 0 to 255, printed back unchanged.
    if (const std::optional<IpParts> ip = validIp(typed)) {
        for (const std::string& part : *ip) {
            const std::optional<std::int32_t> v = kw::toInt32(part);
            require(v && *v >= 0 && *v <= 255);
        }
        const std::string text = ipText(*ip);
        require(text == kw::trim(typed));
        require(validIp(text) == ip);
    }

    // The document, for any text in the address and any folders.
    const fs::path master = parts[1], project = parts[2];
    const std::string job = jobDocument(typed, options, master, project);
    const kw::xml::Document doc = kw::xml::Document::fromText(job, "Lan_Loader.xml");
    require(doc.loaded());
    require(std::string_view(doc.root().name()) == "Lan_Loader");
    require(doc.value("IP_Address_Dev") == typed);

    std::vector<std::string> k60, esp32;
    if (options.CB_Firmware) {
        k60.push_back(kw::pathText(master / kK60FirmwareName));
        esp32.push_back(kw::pathText(master / kEsp32FirmwareName));
    }
    if (options.CB_Conf) {
        k60.push_back(kw::pathText(project / "bin" / "bank_K60.bin"));
        esp32.push_back(kw::pathText(project / "bin" / "bank_ESP32_1.bin"));
        esp32.push_back(kw::pathText(project / "bin" / "bank_ESP32_2.bin"));
    }
    require(fileNames(kw::xml::childElement(doc.root(), "Operations")) == k60);
    require(fileNames(kw::xml::childElement(kw::xml::childElement(doc.root(), "ESP32"),
                                            "Operations")) == esp32);
    return 0;
}
