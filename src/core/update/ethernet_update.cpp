// The Ethernet update: address check, job file and the start of the Ethernet update tool.
#include "core/update/ethernet_update.h"

#include "core/project/project_store.h"
#include "core/text/convert.h"
#include "core/xml/document.h"

namespace kw::update {

namespace fs = std::filesystem;

// Each of the four rounds looks for the next dot, and a dot must be present in every round except
// the last. For example, "10.0.0" fails in round three because no dot is left too early, and
// "1.2.3.4.5" fails in round four because a dot is still there.
std::optional<IpParts> validIp(std::string_view text) {
    std::string_view rest = trimView(text);
    IpParts parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t dot = rest.find('.');
        const bool last = i + 1 == parts.size();
        // A mismatch here means the text has fewer or more than four parts. Only the text as a
        // whole was trimmed; each part is passed to toInt32 exactly as it stands between the dots.
        if ((dot == std::string_view::npos) != last)
            return std::nullopt; // fewer or more than four parts
        // The part is kept as the text given, not as the converted number, so ipText later
        // rebuilds the address from these same texts.
        parts[i] = std::string(last ? rest : rest.substr(0, dot));
        const std::optional<std::int32_t> value = toInt32(parts[i]);
        if (!value || *value < 0 || *value > 255)
            return std::nullopt;
        if (!last)
            rest.remove_prefix(dot + 1);
    }
    return parts;
}

// Joins the four texts with dots and checks nothing, so the caller passes parts that validIp has
// accepted.
std::string ipText(const IpParts& parts) {
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

namespace {

// One operation of the job: the values that differ between its five kinds. The other children
// hold the same text in every operation.
struct Operation {
    // Written into Ope_FileName through pathText.
    fs::path file;
    const char* startAddress;
    const char* bankType;
    // "1" or "0", taken from the read-back check box of the operation's kind.
    std::string readBack;
    const char* writeCss;
    const char* addressCss;
    // "1" only on the operation that ends its list, so the tool returns to the application once
    // per list.
    std::string goToAppAfter;
};

// With empty text the element gets no text node, so it is written as an empty element.
void addValue(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node e = parent.append_child(name);
    if (!text.empty())
        e.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Appends all 20 children in a fixed order that is the same for every operation; only seven of
// them come from `op`, and the rest are constant texts.
void addOperation(pugi::xml_node operations, const Operation& op) {
    pugi::xml_node o = operations.append_child("Operation");
    addValue(o, "Ope_Protection_Enabled", "");
    addValue(o, "Ope_GoToBoot_Before", "0");
    addValue(o, "Ope_GoToApp_Before", "0");
    addValue(o, "Ope_IP_Address", "");
    addValue(o, "Ope_Port", "2008");
    addValue(o, "Ope_Port_Sec", "2007");
    addValue(o, "Ope_Erase_Memory", "0");
    addValue(o, "Ope_FileName", pathText(op.file));
    addValue(o, "Ope_Start_Address", op.startAddress);
    addValue(o, "Ope_Memory_Type", "0");
    addValue(o, "Ope_Bank_Type", op.bankType);
    addValue(o, "Ope_Read_Back", op.readBack);
    addValue(o, "Ope_Write_CSS", op.writeCss);
    addValue(o, "Ope_Address_CSS", op.addressCss);
    addValue(o, "Ope_Command_CSS", "0x0B");
    addValue(o, "Ope_Write_Internal_Data", "0");
    addValue(o, "Ope_WID_Address", "0x78200");
    addValue(o, "Ope_WID_Command", "0x0B");
    addValue(o, "Ope_WID_Data", "");
    addValue(o, "Ope_GoToApp_After", op.goToAppAfter);
}

} // namespace

// If both CB_Firmware and CB_Conf are off, the K60 "Operations" and the ESP32 "Operations" are
// still written, but with no Operation inside.
std::string jobDocument(const std::string& ipAddress, const JobOptions& options,
                        const fs::path& masterDir, const fs::path& projectDir) {
    const std::string r1 = options.CB_Read_Firm ? "1" : "0";
    const std::string r2 = options.CB_Read_Conf ? "1" : "0";
    // The firmware operation is the last of its list, and so returns to the application, only
    // when no configuration follows it.
    const std::string g = options.CB_Conf ? "0" : "1";
    // Bank files come from the project's bin folder, while firmware files come from the master
    // folder.
    const fs::path bin = projectDir / "bin";

    xml::Writer w("Lan_Loader", false);
    w.addValue("Version", "1000");
    w.addValue("Title", kJobTitle);
    w.addValue("IP_Address_Dev", ipAddress);
    w.addValue("Application_Port", "10000");
    w.addValue("Boot_Port", "2008");
    w.addValue("Boot_Port_Sec", "2007");
    w.addValue("Address_Protection", "0x78000");
    addValue(w.addElement("Protections"), "Protection", "0x57D");

    pugi::xml_node k60 = w.addElement("Operations");
    if (options.CB_Firmware)
        addOperation(k60, {masterDir / kK60FirmwareName, "0x8000", "1", r1, "1", "0x78100", g});
    if (options.CB_Conf)
        addOperation(k60, {bin / "bank_K60.bin", "0x60000", "2", r2, "0", "0x50100", "1"});

    // The ESP32 has its own protection address and its own "Operations" list inside this element.
    pugi::xml_node esp32 = w.addElement("ESP32");
    addValue(esp32, "Address_Protection", "0x7800");
    pugi::xml_node espOps = esp32.append_child("Operations");
    if (options.CB_Firmware)
        addOperation(espOps,
                     {masterDir / kEsp32FirmwareName, "0x110000", "1", r1, "0", "0x78100", g});
    if (options.CB_Conf) {
        // The first ESP32 bank is followed by the second one, so it does not return to the
        // application.
        addOperation(espOps, {bin / "bank_ESP32_1.bin", "0x09000", "2", r2, "0", "0x50100", "0"});
        addOperation(espOps, {bin / "bank_ESP32_2.bin", "0x310000", "2", r2, "0", "0x50100", "1"});
    }
    return w.text();
}

// Builds the whole document in memory, then saves it atomically. A default (empty) `writer` is
// passed on to saveFileAtomic.
Status compileXmlParameter(const fs::path& jobFile, const std::string& ipAddress,
                           const JobOptions& options, const AppState& state,
                           const ChunkWriter& writer) {
    return saveFileAtomic(
        jobFile, jobDocument(ipAddress, options, state.Master_Dir, state.Project_Dir), writer);
}

EthernetUpdateResult updateOverEthernet(const AppState& state, const std::string& ipAddress,
                                        const JobOptions& options, Launcher& launcher,
                                        Clock& clock) {
    // The lambda captures `launcher` and `clock` by reference; this is sound because the other
    // overload calls it only before it returns.
    return updateOverEthernet(state, ipAddress, options,
                              [&launcher, &clock](const std::string& program,
                                                  const std::string& parameters, bool hidden) {
                                  return startProgram(launcher, clock, program, parameters, hidden);
                              });
}

EthernetUpdateResult updateOverEthernet(const AppState& state, const std::string& ipAddress,
                                        const JobOptions& options,
                                        const StartProgramFn& startProgram) {
    EthernetUpdateResult result;
    // Set before the job file is written, so `tool` is filled in even when the result is
    // JobNotWritten.
    result.tool = state.Program_Dir / kEthernetToolName;
    // The job file must exist before the tool starts. If writing it fails, the function returns
    // here and the tool is never started.
    const Status written = compileXmlParameter(jobFilePath(state), ipAddress, options, state);
    if (!written.ok()) {
        result.kind = EthernetUpdateResult::Kind::JobNotWritten;
        result.error = written.error;
        return result;
    }
    // The tool is started with no parameters and a visible window. Each launch outcome maps
    // one-to-one onto a result kind.
    switch (startProgram(pathText(result.tool), "", false)) {
    case LaunchResult::NotStarted:
        result.kind = EthernetUpdateResult::Kind::ToolNotStarted;
        break;
    case LaunchResult::Ended:
        result.kind = EthernetUpdateResult::Kind::ToolEnded;
        break;
    case LaunchResult::Abandoned:
        result.kind = EthernetUpdateResult::Kind::ToolAbandoned;
        break;
    }
    return result;
}

} // namespace kw::update
