// The communication parameters document "ParGen.xml": its 26 values with their defaults, the
// reading rules of each kind of control and the writer.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/device_kind.h"
#include "core/project/project_files.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
class StringTable;
} // namespace kw

namespace kw::params {

inline constexpr const char* kParGenRoot = "Par_Gen";

inline constexpr std::array<const char*, 9> kCanBaudItems = {"10K",  "20K",  "50K",  "100K", "125K",
                                                             "250K", "500K", "800K", "1000K"};
inline constexpr std::array<const char*, 2> kCanTypeItems = {"CAN 2.0A (CobID 11 bits)",
                                                             "CAN 2.0B (CobID 29 bits)"};
inline constexpr std::array<const char*, 2> kSerialItems = {"RS232", "RS485"};
inline constexpr std::array<const char*, 8> kSerialBaudItems = {
    "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
inline constexpr std::array<const char*, 3> kParityItems = {"NONE", "ODD", "EVEN"};
inline constexpr std::array<const char*, 2> kStopBitsItems = {"1 Stop Bits", "2 Stop Bits"};

// The elements in document order.
enum class Element {
    Select_Device,
    BaudRateCAN,
    CANType,
    TimeOut_Data,
    TO_ModReg,
    Serial,
    Baud_Ser,
    Par_Ser,
    StopBits_Ser,
    IDDev_Ser,
    Read_With_Input_Functions,
    Cancel_Data,
    Can_Data_Inp_Reg,
    Ethernet_IP1,
    Ethernet_IP2,
    Ethernet_IP3,
    Ethernet_IP4,
    Ethernet_SM1,
    Ethernet_SM2,
    Ethernet_SM3,
    Ethernet_SM4,
    Ethernet_GAT1,
    Ethernet_GAT2,
    Ethernet_GAT3,
    Ethernet_GAT4,
    Ethernet_EN_GAT,
};
inline constexpr int kElementCount = 26;

// How a value is shown, read and written.
enum class Kind {
    DeviceList, // the displayed item text; looked up trimmed, ignoring letter case
    List,       // the position in decimal; read through the integer text conversion
    Typed,      // the text exactly as typed
    Check,      // "1" ticked, "0" clear; ticked only on exactly "1"
};

// Which device kinds show an element on the screen. Every element is written whatever the kind.
enum class Shown { Always, WithoutEthernet, WithEthernet, Never };

struct ElementInfo {
    Element element;
    const char* name;    // element name in the document
    const char* control; // the screen's control
    Kind kind;
    const char* defaultText; // Typed: the default text
    int defaultIndex;        // lists: default position; Check: 1 ticked, 0 clear
    std::span<const char* const> items;
    Shown shown;
};

const ElementInfo& info(Element e);
std::span<const ElementInfo> elements();
// True when the screen shows element `e` for the device kind `kind`.
bool shownFor(Element e, DeviceKind kind);

// One value of the document. Lists keep their position, -1 when the stored position lay outside
// the list: then `text` holds the stored text, which is written back until an item is picked.
struct Value {
    int index = 0;    // DeviceList, List: item position; Check: 1 ticked, 0 clear
    std::string text; // Typed: the text; List with index -1: the text as stored
    bool operator==(const Value&) const = default;
};

class ParGen {
public:
    // Every value at its default.
    ParGen();

    const Value& value(Element e) const { return m_values[std::size_t(e)]; }

    DeviceKind device() const { return DeviceKind(value(Element::Select_Device).index); }
    void setDevice(DeviceKind kind);
    // Item position, or -1 when the stored position lies outside the list.
    int position(Element e) const { return value(e).index; }
    void setPosition(Element e, int position);
    const std::string& text(Element e) const { return value(e).text; }
    void setText(Element e, std::string text);
    bool checked(Element e) const { return value(e).index != 0; }
    void setChecked(Element e, bool checked);

    // Sets the value from its text in a document, with the reading rule of the element's kind.
    void setStored(Element e, const std::string& stored);
    // The text written for this element.
    std::string valueText(Element e) const;

    // The whole document: root "Par_Gen", the 26 elements in order, then the version comment.
    std::string documentText() const;
    Status save(const std::filesystem::path& path, const ChunkWriter& writer = {}) const;

    // Equal when every value is: the same document would be written.
    bool operator==(const ParGen&) const = default;

private:
    std::array<Value, kElementCount> m_values;
};

// A loaded document: the values, every one not read at its default. `error` is set when the file
// exists but could not be read as XML; it names the file and the parser's position.
struct ParGenLoad {
    ParGen values;
    bool existed = false;
    std::string error;
    bool ok() const { return error.empty(); }
};

ParGenLoad loadParGen(const std::filesystem::path& path);
ParGenLoad parseParGen(std::string_view xmlText, std::string_view name = kParGenName);

// The communication parameters screen's document: what it loads when shown, the check on OK and
// the save.
struct EditLoad {
    ParGen values;
    std::string message; // to show once when not empty: the file could not be read
};
// The document, or the defaults with a message naming the file when it exists but cannot be
// read; the file is replaced only by a later save.
EditLoad loadForEdit(const std::filesystem::path& path, const StringTable& texts);
// A value the device cannot take: the element and the message that names its field.
struct Problem {
    Element element;
    std::string message;
};
// Every value shown for the project's device kind that the device cannot take, in document
// order: a list showing no item, an IP address, mask or gateway part outside 0 to 255 (the
// device would keep only its low 8 bits), a Modbus device address outside 1 to 247.
std::vector<Problem> problems(const ParGen& values, const StringTable& texts);
// The first problem's message; nullopt when there is none.
std::optional<std::string> check(const ParGen& values, const StringTable& texts);
// The field's name as the screen labels it, e.g. "Ethernet - IP Address 1".
std::string fieldName(Element e, const StringTable& texts);
// Checks, then writes the whole document; the message of a failed check or write, else nullopt.
std::optional<std::string> save(const ParGen& values, const std::filesystem::path& path,
                                const StringTable& texts, const ChunkWriter& writer = {});

} // namespace kw::params
