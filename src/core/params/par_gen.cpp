// The communication parameters document "ParGen.xml".
#include "core/params/par_gen.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/text/convert.h"
#include "core/xml/document.h"

#include <cassert>

namespace kw::params {

namespace {

using E = Element;
// Short names for the visibility column of the table below; an element marked Never is still
// written to the document but the screen never shows it, so problems never checks it.
constexpr Shown All = Shown::Always;
constexpr Shown NoEth = Shown::WithoutEthernet;
constexpr Shown Eth = Shown::WithEthernet;
constexpr Shown Never = Shown::Never;

// The empty item list of the Typed and Check rows, which pick from no items.
constexpr std::span<const char* const> none{};

// The order of this table is the document order.
const std::array<ElementInfo, kElementCount> kElements = {{
    {E::Select_Device, "Select_Device", "CB_Select_Device_Device", Kind::DeviceList, "", 0,
     kDeviceKindTexts, All},
    {E::BaudRateCAN, "BaudRateCAN", "CB_CAN_Baudrate", Kind::List, "", 8, kCanBaudItems, All},
    {E::CANType, "CANType", "CB_CAN_Type", Kind::List, "", 0, kCanTypeItems, NoEth},
    {E::TimeOut_Data, "TimeOut_Data", "E_CAN_TimeOut", Kind::Typed, "1000", 0, none, NoEth},
    {E::TO_ModReg, "TO_ModReg", "E_CAN_Mod_Reg_Timeout", Kind::Typed, "100", 0, none, NoEth},
    {E::Serial, "Serial", "CB_ModbusSlave_Serial", Kind::List, "", 0, kSerialItems, All},
    {E::Baud_Ser, "Baud_Ser", "CB_ModbusSlave_Baudrate", Kind::List, "", 7, kSerialBaudItems, All},
    {E::Par_Ser, "Par_Ser", "CB_ModbusSlave_Parity", Kind::List, "", 0, kParityItems, All},
    {E::StopBits_Ser, "StopBits_Ser", "CB_ModbusSlave_StopBits", Kind::List, "", 0, kStopBitsItems,
     Never},
    {E::IDDev_Ser, "IDDev_Ser", "E_ModbusSlave_IDDevice", Kind::Typed, "1", 0, none, All},
    {E::Read_With_Input_Functions, "Read_With_Input_Functions", "CB_ModbusSlave_ReadInput",
     Kind::Check, "", 0, none, Never},
    {E::Cancel_Data, "Cancel_Data", "CB_ModbusSlave_CancelDataAfterRead", Kind::Check, "", 0, none,
     NoEth},
    {E::Can_Data_Inp_Reg, "Can_Data_Inp_Reg", "CB_ModbusSlave_NoCancelIfReadInputReg", Kind::Check,
     "", 0, none, NoEth},
    {E::Ethernet_IP1, "Ethernet_IP1", "E_Ethernet_IP1", Kind::Typed, "192", 0, none, Eth},
    {E::Ethernet_IP2, "Ethernet_IP2", "E_Ethernet_IP2", Kind::Typed, "168", 0, none, Eth},
    {E::Ethernet_IP3, "Ethernet_IP3", "E_Ethernet_IP3", Kind::Typed, "0", 0, none, Eth},
    {E::Ethernet_IP4, "Ethernet_IP4", "E_Ethernet_IP4", Kind::Typed, "5", 0, none, Eth},
    {E::Ethernet_SM1, "Ethernet_SM1", "E_Ethernet_SM1", Kind::Typed, "255", 0, none, Eth},
    {E::Ethernet_SM2, "Ethernet_SM2", "E_Ethernet_SM2", Kind::Typed, "255", 0, none, Eth},
    {E::Ethernet_SM3, "Ethernet_SM3", "E_Ethernet_SM3", Kind::Typed, "255", 0, none, Eth},
    {E::Ethernet_SM4, "Ethernet_SM4", "E_Ethernet_SM4", Kind::Typed, "0", 0, none, Eth},
    {E::Ethernet_GAT1, "Ethernet_GAT1", "E_Ethernet_GAT1", Kind::Typed, "192", 0, none, Eth},
    {E::Ethernet_GAT2, "Ethernet_GAT2", "E_Ethernet_GAT2", Kind::Typed, "168", 0, none, Eth},
    {E::Ethernet_GAT3, "Ethernet_GAT3", "E_Ethernet_GAT3", Kind::Typed, "0", 0, none, Eth},
    {E::Ethernet_GAT4, "Ethernet_GAT4", "E_Ethernet_GAT4", Kind::Typed, "1", 0, none, Eth},
    {E::Ethernet_EN_GAT, "Ethernet_EN_GAT", "CB_Ethernet_En_GAT", Kind::Check, "", 0, none, Eth},
}};

// The two kinds whose value is an item position: setPosition accepts only these, and problems
// reports one as unpicked while its position is -1.
bool isList(Kind k) {
    return k == Kind::DeviceList || k == Kind::List;
}

} // namespace

// The enum value is used directly as the index into the table, so the table rows must follow the
// Element order; the assert catches a row out of place, which would otherwise hand back another
// element's name, kind and defaults.
const ElementInfo& info(Element e) {
    const ElementInfo& i = kElements[std::size_t(e)];
    assert(i.element == e);
    return i;
}

// The whole table in document order, the same order documentText writes and problems reports in.
std::span<const ElementInfo> elements() {
    return kElements;
}

// Maps a row's visibility to the project's device kind. For example, Ethernet_IP1 is WithEthernet,
// so for a device without Ethernet port it is hidden and problems skips its range check.
bool shownFor(Element e, DeviceKind kind) {
    switch (info(e).shown) {
    case Shown::Always:
        return true;
    case Shown::WithoutEthernet:
        return kind == DeviceKind::WithoutEthernet;
    case Shown::WithEthernet:
        return kind == DeviceKind::WithEthernet;
    case Shown::Never:
        break;
    }
    // Reached for Never, and for any Shown value outside the four enumerators.
    return false;
}

// Each value takes the defaults of its table row: lists and checks their position, typed fields
// their text. For example, BaudRateCAN starts at position 8, "1000K", and TimeOut_Data starts at
// "1000".
ParGen::ParGen() {
    for (const ElementInfo& i : kElements) {
        Value& v = m_values[std::size_t(i.element)];
        v.index = i.defaultIndex;
        v.text = i.defaultText;
    }
}

// The DeviceKind values are the positions in the two-item device list, so the kind is stored as
// that position.
void ParGen::setDevice(DeviceKind kind) {
    setPosition(E::Select_Device, int(kind));
}

// A position outside 0 to items.size()-1 is ignored and the value keeps what it held; for example,
// position 3 on Par_Ser, which has three items, changes nothing. Picking an item drops any text
// kept from an out-of-range stored position, so the item is written from then on.
void ParGen::setPosition(Element e, int position) {
    const ElementInfo& i = info(e);
    assert(isList(i.kind));
    if (position < 0 || std::size_t(position) >= i.items.size())
        return; // only an item of the list can be picked
    Value& v = m_values[std::size_t(e)];
    v.index = position;
    v.text.clear();
}

// The text is kept as given, with no range check; problems reports out-of-range address parts and
// device addresses afterwards.
void ParGen::setText(Element e, std::string text) {
    assert(info(e).kind == Kind::Typed);
    m_values[std::size_t(e)].text = std::move(text);
}

// Kept as 1 or 0, which valueText writes as "1" or "0".
void ParGen::setChecked(Element e, bool checked) {
    assert(info(e).kind == Kind::Check);
    m_values[std::size_t(e)].index = checked ? 1 : 0;
}

// This never fails: whatever text the document holds leaves the value in a state that valueText
// can write.
void ParGen::setStored(Element e, const std::string& stored) {
    const ElementInfo& i = info(e);
    Value& v = m_values[std::size_t(e)];
    switch (i.kind) {
    case Kind::DeviceList:
        // Read as the main window reads it, so that the screen shows the project's kind and
        // confirming it unchanged keeps that kind.
        v.index = int(deviceKindOf(stored));
        v.text.clear();
        break;
    // A text toInt32 cannot read falls back to the default position. A number outside the list
    // keeps index -1 and the stored text, so that same text is written back. For example, on
    // Baud_Ser, which has eight items, "12" gives index -1 with text "12", and "x" gives position
    // 7.
    case Kind::List: {
        const auto n = toInt32(stored);
        if (!n) {
            v.index = i.defaultIndex;
            v.text.clear();
        } else if (*n < 0 || std::size_t(*n) >= i.items.size()) {
            // Shown with no item selected and written back as it was stored.
            v.index = -1;
            v.text = stored;
        } else {
            v.index = *n;
            v.text.clear();
        }
        break;
    }
    // Typed values keep the stored text exactly, spaces included.
    case Kind::Typed:
        v.text = stored;
        break;
    // Only exactly "1" ticks the box; "true", " 1" or "2" leave it clear.
    case Kind::Check:
        v.index = stored == "1" ? 1 : 0;
        break;
    }
}

// DeviceList writes the item's text rather than its position; a List with index -1 writes the text
// kept from the document instead of a number.
std::string ParGen::valueText(Element e) const {
    const ElementInfo& i = info(e);
    const Value& v = value(e);
    switch (i.kind) {
    case Kind::DeviceList:
        // The index here comes from the default 0, from setPosition's range check, or from
        // deviceKindOf, each a position in the two-item device list.
        return i.items[std::size_t(v.index)];
    case Kind::List:
        return v.index < 0 ? v.text : std::to_string(v.index);
    case Kind::Typed:
        return v.text;
    case Kind::Check:
        return v.index ? "1" : "0";
    }
    // Only reached for a Kind outside the four enumerators.
    return {};
}

// Every table element is written in table order, including those the screen never shows, so a save
// keeps the hidden values.
std::string ParGen::documentText() const {
    xml::Writer w(kParGenRoot, true);
    for (const ElementInfo& i : kElements)
        w.addValue(i.name, valueText(i.element));
    return w.text();
}

// The whole text is built before anything is written and is then handed to saveFileAtomic, so a
// failed write leaves the earlier file in place.
Status ParGen::save(const std::filesystem::path& path, const ChunkWriter& writer) const {
    return saveFileAtomic(path, documentText(), writer);
}

namespace {

// A missing file gives the defaults, with existed false and no error. A malformed one gives the
// defaults, with existed true and the parser's message. Otherwise each element found in the
// document is read through setStored, and absent elements keep their defaults.
ParGenLoad fromDocument(const xml::Document& doc) {
    ParGenLoad out;
    out.existed = doc.state() != xml::LoadState::Missing;
    if (doc.state() == xml::LoadState::Malformed) {
        out.error = doc.error();
        return out;
    }
    // Any other state in which the document did not load returns the defaults without an error.
    if (!doc.loaded())
        return out;
    for (const ElementInfo& i : kElements)
        if (const auto stored = doc.value(i.name))
            out.values.setStored(i.element, *stored);
    return out;
}

} // namespace

ParGenLoad loadParGen(const std::filesystem::path& path) {
    return fromDocument(xml::Document::fromFile(path));
}

// The same reading as loadParGen, from text in memory; `name` stands for the file in the parser's
// messages.
ParGenLoad parseParGen(std::string_view xmlText, std::string_view name) {
    return fromDocument(xml::Document::fromText(xmlText, name));
}

// The screen receives the loaded values either way, the defaults when the file is unreadable. In
// that case the message is the parser's error followed, on a second line, by a note from the
// string table.
EditLoad loadForEdit(const std::filesystem::path& path, const StringTable& texts) {
    ParGenLoad load = loadParGen(path);
    EditLoad out{std::move(load.values), {}};
    if (!load.ok())
        out.message = load.error + "\n" + texts.text(txt::own::kDefaultsShownUntilOk);
    return out;
}

// An Ethernet part takes its row and number from its offset to Ethernet_IP1. For example,
// Ethernet_SM3 has offset 6, which gives row 6/4 = 1, the subnet mask, and number 6%4+1 = 3.
std::string fieldName(Element e, const StringTable& texts) {
    namespace t = txt::par_gen;
    const int n = int(e);
    if (e >= E::Ethernet_IP1 && e <= E::Ethernet_GAT4) {
        const int row = (n - int(E::Ethernet_IP1)) / 4;
        const int captions[3] = {t::kIpAddress, t::kSubnetMask, t::kGateway};
        return texts.text(t::kEthernet) + " - " + texts.text(captions[row]) + " " +
               std::to_string((n - int(E::Ethernet_IP1)) % 4 + 1);
    }
    // The panel and caption text ids of the other elements; a caption of -1 means the panel's name
    // alone, as used for the device selector.
    struct Caption {
        Element element;
        int panel, caption;
    };
    static constexpr Caption kCaptions[] = {
        {E::Select_Device, t::kSelectDevice, -1},
        {E::BaudRateCAN, t::kCan, t::kCanBaudrate},
        {E::CANType, t::kCan, t::kCanType},
        {E::TimeOut_Data, t::kCan, t::kCanTimeOut},
        {E::TO_ModReg, t::kCan, t::kModRegTimeOut},
        {E::Serial, t::kModbusSlave, t::kSerial},
        {E::Baud_Ser, t::kModbusSlave, t::kSerialBaudrate},
        {E::Par_Ser, t::kModbusSlave, t::kParity},
        {E::StopBits_Ser, t::kModbusSlave, t::kStopBits},
        {E::IDDev_Ser, t::kModbusSlave, t::kIdDevice},
        {E::Read_With_Input_Functions, t::kModbusSlave, t::kReadInput},
        {E::Cancel_Data, t::kModbusSlave, t::kCancelDataAfterRead},
        {E::Can_Data_Inp_Reg, t::kModbusSlave, t::kNoCancelIfReadInput},
        {E::Ethernet_EN_GAT, t::kEthernet, t::kGateway},
    };
    // A linear search of the captions; an element without a row falls back to its name in the
    // document.
    for (const Caption& c : kCaptions)
        if (c.element == e)
            return c.caption < 0 ? texts.text(c.panel)
                                 : texts.text(c.panel) + " - " + texts.text(c.caption);
    return info(e).name;
}

// The device kind comes from the values' own Select_Device. Each shown element gets at most one
// problem, because the branches below exclude one another.
std::vector<Problem> problems(const ParGen& values, const StringTable& texts) {
    std::vector<Problem> out;
    const DeviceKind kind = values.device();
    // A text that toInt32 cannot read counts as out of range, like a number outside lo to hi. For
    // example, IDDev_Ser set to "0" or "" yields one message naming the field and the bounds 1 and
    // 247.
    const auto outside = [&](Element e, std::int32_t lo, std::int32_t hi) {
        const auto n = toInt32(values.text(e));
        if (!n || *n < lo || *n > hi)
            out.push_back({e, texts.format(txt::own::kValueOutOfRange,
                                           {fieldName(e, texts), std::to_string(lo),
                                            std::to_string(hi)})});
    };
    for (const ElementInfo& i : kElements) {
        if (!shownFor(i.element, kind))
            continue;
        if (isList(i.kind) && values.position(i.element) < 0)
            out.push_back({i.element, texts.format(txt::own::kPickAnItem,
                                                   {fieldName(i.element, texts)})});
        else if (i.element == E::IDDev_Ser)
            outside(i.element, 1, 247);
        else if (i.element >= E::Ethernet_IP1 && i.element <= E::Ethernet_GAT4)
            outside(i.element, 0, 255);
    }
    return out;
}

// Runs the full check and keeps only the first message, in document order.
std::optional<std::string> check(const ParGen& values, const StringTable& texts) {
    std::vector<Problem> found = problems(values, texts);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front().message);
}

// A failed check returns before any file is touched; the message returned is either the check's or
// the one from saveFileAtomic.
std::optional<std::string> save(const ParGen& values, const std::filesystem::path& path,
                                const StringTable& texts, const ChunkWriter& writer) {
    if (auto failed = check(values, texts))
        return failed;
    const Status saved = values.save(path, writer);
    if (!saved.ok())
        return saved.error;
    return std::nullopt;
}

} // namespace kw::params
