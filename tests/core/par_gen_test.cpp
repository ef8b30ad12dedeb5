// The communication parameters document: defaults, the reading rule of each kind of control,
// values written back unchanged, and the writer.
#include "core/params/par_gen.h"

#include "core/i18n/string_table.h"
#include "core/project/project_store.h"
#include "core/xml/document.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::params {
namespace {

namespace fs = std::filesystem;
using E = Element;

// This is the exact text a new project writes: every element with its default on one line in a
// fixed order, then a comment after the root. The tests below compare whole documents with it byte
// for byte.
const std::string kNewProjectDocument =
    "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device>"
    "<BaudRateCAN>8</BaudRateCAN><CANType>0</CANType><TimeOut_Data>1000</TimeOut_Data>"
    "<TO_ModReg>100</TO_ModReg><Serial>0</Serial><Baud_Ser>7</Baud_Ser><Par_Ser>0</Par_Ser>"
    "<StopBits_Ser>0</StopBits_Ser><IDDev_Ser>1</IDDev_Ser>"
    "<Read_With_Input_Functions>0</Read_With_Input_Functions><Cancel_Data>0</Cancel_Data>"
    "<Can_Data_Inp_Reg>0</Can_Data_Inp_Reg><Ethernet_IP1>192</Ethernet_IP1>"
    "<Ethernet_IP2>168</Ethernet_IP2><Ethernet_IP3>0</Ethernet_IP3><Ethernet_IP4>5</Ethernet_IP4>"
    "<Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>255</Ethernet_SM2>"
    "<Ethernet_SM3>255</Ethernet_SM3><Ethernet_SM4>0</Ethernet_SM4>"
    "<Ethernet_GAT1>192</Ethernet_GAT1><Ethernet_GAT2>168</Ethernet_GAT2>"
    "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
    "<Ethernet_EN_GAT>0</Ethernet_EN_GAT></Par_Gen><!--SW_VERSION = 2.002-->";

// Wraps the given children in the Par_Gen root; elements left out keep their defaults when read.
std::string doc(const std::string& children) {
    return "<Par_Gen>" + children + "</Par_Gen>";
}

// documentText and save produce the same bytes.
TEST(ParGenWriter, NewProjectWritesOneLineWithEveryDefaultThenTheComment) {
    EXPECT_EQ(ParGen().documentText(), kNewProjectDocument);

    test::TempDir dir;
    const fs::path file = dir.path() / "ParGen.xml";
    ASSERT_TRUE(ParGen().save(file).ok());
    EXPECT_EQ(test::readBytes(file), kNewProjectDocument);
}

// Ethernet elements are written even for this device, and text values come back exactly as set,
// including an empty text and " 7x".
TEST(ParGenWriter, WritesAllElementsWhateverTheDevice) {
    ParGen p;
    p.setDevice(DeviceKind::WithEthernet);
    p.setPosition(E::CANType, 1);
    p.setText(E::TimeOut_Data, "");
    p.setText(E::Ethernet_IP4, " 7x");
    p.setChecked(E::Cancel_Data, true);
    p.setChecked(E::Ethernet_EN_GAT, true);
    const ParGenLoad back = parseParGen(p.documentText());
    ASSERT_TRUE(back.ok());
    for (const ElementInfo& i : elements()) {
        EXPECT_EQ(back.values.valueText(i.element), p.valueText(i.element)) << i.name;
    }
    EXPECT_EQ(back.values.valueText(E::Select_Device), "Device With Ethernet Port");
    EXPECT_EQ(back.values.text(E::TimeOut_Data), "");
    EXPECT_EQ(back.values.text(E::Ethernet_IP4), " 7x");
}

struct ReadCase {
    const char* name;
    std::string children; // inside the root
    Element element;
    int index;           // position or tick shown; -1 none selected
    std::string written; // the text written back on save
};

class ParGenRead : public ::testing::TestWithParam<ReadCase> {};

// Each case sets one element. Reading must give the expected position or tick and the text written
// back, and every other element must keep its default.
TEST_P(ParGenRead, ShowsAndWritesBack) {
    const ReadCase& c = GetParam();
    const ParGenLoad r = parseParGen(doc(c.children));
    ASSERT_TRUE(r.ok()) << r.error;
    if (info(c.element).kind != Kind::Typed) {
        EXPECT_EQ(r.values.value(c.element).index, c.index);
    }
    EXPECT_EQ(r.values.valueText(c.element), c.written);
    // Every other element keeps its default.
    const ParGen defaults;
    for (const ElementInfo& i : elements()) {
        if (i.element != c.element) {
            EXPECT_EQ(r.values.valueText(i.element), defaults.valueText(i.element)) << i.name;
        }
    }
}

// The device name is matched ignoring letter case and leading blanks. Any other name reads as
// position 0 and is written back as the name without Ethernet.
const std::string kWith = "Device With Ethernet Port";

// A list position may be decimal or $ hex, with leading blanks but no trailing ones. Text that is
// not a number, or an empty element, gives the default, while a number outside the list selects
// nothing and is written back as read, 0x20 included. A tick needs exactly "1"; anything else
// unticks and writes "0". Typed text is kept untrimmed and CDATA is unwrapped. A child element, or
// a name in another letter case, leaves the default, and of two equal elements the first counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParGenRead,
    ::testing::Values(
        ReadCase{"device_exact", "<Select_Device>" + kWith + "</Select_Device>", E::Select_Device,
                 1, kWith},
        ReadCase{"device_lower_case", "<Select_Device>device with ethernet port</Select_Device>",
                 E::Select_Device, 1, kWith},
        ReadCase{"device_leading_blank", "<Select_Device> " + kWith + "</Select_Device>",
                 E::Select_Device, 1, kWith},
        ReadCase{"device_unknown", "<Select_Device>Gateway</Select_Device>", E::Select_Device, 0,
                 "Device Without Ethernet Port"},
        ReadCase{"baud_letters", "<BaudRateCAN>fast</BaudRateCAN>", E::BaudRateCAN, 8, "8"},
        ReadCase{"baud_hex", "<BaudRateCAN>$3</BaudRateCAN>", E::BaudRateCAN, 3, "3"},
        ReadCase{"baud_leading_blanks", "<BaudRateCAN>  2</BaudRateCAN>", E::BaudRateCAN, 2, "2"},
        ReadCase{"baud_trailing_blank", "<BaudRateCAN>2 </BaudRateCAN>", E::BaudRateCAN, 8, "8"},
        ReadCase{"baud_empty", "<BaudRateCAN/>", E::BaudRateCAN, 8, "8"},
        ReadCase{"baud_beyond_list", "<BaudRateCAN>12</BaudRateCAN>", E::BaudRateCAN, -1, "12"},
        ReadCase{"baud_negative", "<BaudRateCAN>-1</BaudRateCAN>", E::BaudRateCAN, -1, "-1"},
        ReadCase{"parity_beyond_list_hex", "<Par_Ser>0x20</Par_Ser>", E::Par_Ser, -1, "0x20"},
        ReadCase{"serial_last_item", "<Serial>1</Serial>", E::Serial, 1, "1"},
        ReadCase{"serial_one_past_list", "<Serial>2</Serial>", E::Serial, -1, "2"},
        ReadCase{"check_one", "<Cancel_Data>1</Cancel_Data>", E::Cancel_Data, 1, "1"},
        ReadCase{"check_word", "<Cancel_Data>true</Cancel_Data>", E::Cancel_Data, 0, "0"},
        ReadCase{"check_blank_before_one", "<Cancel_Data> 1</Cancel_Data>", E::Cancel_Data, 0, "0"},
        ReadCase{"check_hex_one", "<Ethernet_EN_GAT>$1</Ethernet_EN_GAT>", E::Ethernet_EN_GAT, 0,
                 "0"},
        ReadCase{"timeout_empty", "<TimeOut_Data></TimeOut_Data>", E::TimeOut_Data, 0, ""},
        ReadCase{"timeout_kept_untrimmed", "<TimeOut_Data> 25 ms </TimeOut_Data>", E::TimeOut_Data,
                 0, " 25 ms "},
        ReadCase{"timeout_cdata", "<TimeOut_Data><![CDATA[<5>]]></TimeOut_Data>", E::TimeOut_Data,
                 0, "<5>"},
        ReadCase{"timeout_holding_element", "<TimeOut_Data><x>5</x></TimeOut_Data>",
                 E::TimeOut_Data, 0, "1000"},
        ReadCase{"name_case_counts", "<timeout_data>5</timeout_data>", E::TimeOut_Data, 0, "1000"},
        ReadCase{"first_of_two_elements", "<IDDev_Ser>9</IDDev_Ser><IDDev_Ser>8</IDDev_Ser>",
                 E::IDDev_Ser, 0, "9"}),
    [](const auto& info) { return std::string(info.param.name); });

// A position outside the list reads as -1. setPosition accepts only a real item, so 99 keeps the
// text as read while 4 replaces it.
TEST(ParGenReadRules, PickingAnItemReplacesAnOutOfRangePosition) {
    ParGenLoad r = parseParGen(doc("<Baud_Ser>99</Baud_Ser>"));
    EXPECT_EQ(r.values.position(E::Baud_Ser), -1);
    r.values.setPosition(E::Baud_Ser, 99); // not an item: nothing changes
    EXPECT_EQ(r.values.valueText(E::Baud_Ser), "99");
    r.values.setPosition(E::Baud_Ser, 4);
    EXPECT_EQ(r.values.valueText(E::Baud_Ser), "4");
}

// A comment before the root makes the whole document read as defaults, even the device given
// inside it.
TEST(ParGenReadRules, CommentBeforeTheRootGivesEveryDefault) {
    const ParGenLoad r =
        parseParGen("<!--x--><Par_Gen><Select_Device>" + kWith + "</Select_Device></Par_Gen>");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.values.documentText(), kNewProjectDocument);
}

// The writer's own output, with its trailing comment, reads back to the same text.
TEST(ParGenReadRules, ItsOwnDocumentReadsBackWithTheComment) {
    const ParGenLoad r = parseParGen(kNewProjectDocument);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.values.documentText(), kNewProjectDocument);
}

// A missing file is not an error: ok is true, existed is false and the values are the defaults.
TEST(ParGenLoadFile, MissingFileGivesDefaultsSilently) {
    test::TempDir dir;
    const ParGenLoad r = loadParGen(dir.path() / "ParGen.xml");
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.existed);
    EXPECT_EQ(r.values.documentText(), kNewProjectDocument);
}

TEST(ParGenLoadFile, MalformedFileNamesTheFileAndPositionAndGivesDefaults) {
    const fs::path file = test::fixture("pargen_unclosed_element.xml");
    const ParGenLoad r = loadParGen(file);
    EXPECT_TRUE(r.existed);
    EXPECT_NE(r.error.find(pathText(file)), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
    EXPECT_EQ(r.values.documentText(), kNewProjectDocument);
}

// The old file is saved with a different device, so its bytes differ from the defaults about to be
// written.
TEST(ParGenSave, FailedWriteLeavesTheOldFileAndNamesIt) {
    test::TempDir dir;
    const fs::path file = dir.path() / "ParGen.xml";
    ParGen old;
    old.setDevice(DeviceKind::WithEthernet);
    ASSERT_TRUE(old.save(file).ok());

    // This writer lets 10 bytes through in total and then reports 0 written on every call, so the
    // save fails part way. The inner min keeps 10 - written from wrapping below zero.
    const ChunkWriter failAfter10 = [written = std::size_t(0)](std::FILE* f, const char* data,
                                                               std::size_t size) mutable {
        const std::size_t n = std::min(size, std::size_t(10) - std::min(written, std::size_t(10)));
        written += std::fwrite(data, 1, n, f);
        return n;
    };
    const Status s = ParGen().save(file, failAfter10);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("ParGen.xml"), std::string::npos) << s.error;
    // The file still holds the old document byte for byte, so the failed write left no partial
    // file in its place.
    EXPECT_EQ(test::readBytes(file), old.documentText());
}

// The screen and the main window read the device kind by one rule (trimmed, letter case
// ignored), so confirming the screen unchanged keeps the project's kind.
TEST(ParGenDeviceKind, SavedDeviceDrivesTheMainWindowsDeviceKind) {
    // Only outer blanks, tabs included, are trimmed. Two blanks inside the name no longer match,
    // so that text reads as the kind without Ethernet.
    const DeviceKind eth = DeviceKind::WithEthernet;
    const DeviceKind noEth = DeviceKind::WithoutEthernet;
    const struct {
        const char* stored;
        DeviceKind kind;
    } cases[] = {
        {"Device With Ethernet Port", eth},    {"device with ethernet port", eth},
        {" Device With Ethernet Port", eth},   {"Device With Ethernet Port \t", eth},
        {"Device Without Ethernet Port", noEth}, {"Ethernet", noEth},
        {"Device  With Ethernet Port", noEth},
    };
    test::TempDir dir;
    const fs::path file = dir.path() / "ParGen.xml";
    // Each stored text is read through loadParGen and through selectType377. It is then saved back
    // from the loaded values, and selectType377 must still give the same kind.
    for (const auto& c : cases) {
        ASSERT_TRUE(saveFileAtomic(
                        file, doc(std::string("<Select_Device>") + c.stored + "</Select_Device>"))
                        .ok());
        const ParGenLoad shown = loadParGen(file);
        EXPECT_EQ(shown.values.device(), c.kind) << c.stored;
        EXPECT_EQ(selectType377(file), c.kind) << c.stored;
        // Confirming the screen then writes the kind it showed.
        ASSERT_TRUE(shown.values.save(file).ok());
        EXPECT_EQ(selectType377(file), c.kind) << c.stored;
    }
}

// Supplies the built-in English strings that the problem messages are compared against.
const StringTable& english() {
    return StringTable::english();
}

// expected lists the messages in the order problems returns them; an empty list means the document
// passes.
struct ProblemCase {
    const char* name;
    std::string children; // of the document; every other value at its default
    std::vector<std::string> expected;
};

class ParGenProblems : public ::testing::TestWithParam<ProblemCase> {};

// Values the device cannot take are found, for the fields the device kind shows, in document
// order; the first one is the screen's message.
TEST_P(ParGenProblems, NamesEveryFieldTheDeviceCannotTake) {
    // check returns the first message or nothing, so it must agree with the front of the problems
    // list.
    const ParGenLoad load = parseParGen(doc(GetParam().children));
    ASSERT_TRUE(load.ok());
    std::vector<std::string> found;
    for (const Problem& p : problems(load.values, english()))
        found.push_back(p.message);
    EXPECT_EQ(found, GetParam().expected);
    const auto first = check(load.values, english());
    EXPECT_EQ(first.value_or(""), found.empty() ? "" : found.front());
}

const std::string kEth = "<Select_Device>Device With Ethernet Port</Select_Device>";

// Ethernet address, mask and gateway parts must be numbers from 0 to 255, hex such as 0xFF
// included. They are checked only when the device has an Ethernet port, and mask comes before
// gateway whatever order the children appear in. The Modbus ID must be 1 to 247 with no trailing
// blank. Positions outside a list are reported by list name, but stop bits, not among the checked
// fields under these defaults, are not reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParGenProblems,
    ::testing::Values(
        ProblemCase{"defaults_pass", "", {}},
        ProblemCase{"defaults_pass_with_ethernet", kEth, {}},
        ProblemCase{"ip_part_300",
                    kEth + "<Ethernet_IP1>300</Ethernet_IP1>",
                    {"Error! Ethernet - IP Address 1 must be a number between 0 and 255."}},
        ProblemCase{"ip_part_300_hidden_without_ethernet", "<Ethernet_IP1>300</Ethernet_IP1>", {}},
        ProblemCase{"mask_and_gateway_in_order",
                    kEth + "<Ethernet_GAT4>-1</Ethernet_GAT4><Ethernet_SM2>x</Ethernet_SM2>",
                    {"Error! Ethernet - SubNet Mask 2 must be a number between 0 and 255.",
                     "Error! Ethernet - Gateway 4 must be a number between 0 and 255."}},
        ProblemCase{"hex_and_255_pass", kEth + "<Ethernet_IP3>0xFF</Ethernet_IP3>", {}},
        ProblemCase{"empty_part", kEth + "<Ethernet_IP2></Ethernet_IP2>",
                    {"Error! Ethernet - IP Address 2 must be a number between 0 and 255."}},
        ProblemCase{"modbus_address_0",
                    "<IDDev_Ser>0</IDDev_Ser>",
                    {"Error! Modbus Slave - ID Device must be a number between 1 and 247."}},
        ProblemCase{"modbus_address_248",
                    "<IDDev_Ser>248</IDDev_Ser>",
                    {"Error! Modbus Slave - ID Device must be a number between 1 and 247."}},
        ProblemCase{"modbus_address_247", "<IDDev_Ser>247</IDDev_Ser>", {}},
        ProblemCase{"modbus_address_trailing_blank",
                    "<IDDev_Ser>1 </IDDev_Ser>",
                    {"Error! Modbus Slave - ID Device must be a number between 1 and 247."}},
        ProblemCase{"list_position_outside",
                    "<BaudRateCAN>9</BaudRateCAN><Par_Ser>3</Par_Ser>",
                    {"Error! Select an item of the list CAN - Baudrate.",
                     "Error! Select an item of the list Modbus Slave - Parity."}},
        ProblemCase{"hidden_list_outside_not_shown", "<StopBits_Ser>7</StopBits_Ser>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The save is refused with the first problem's message, and the file keeps the document saved
// before.
TEST(ParGenSave, RefusedValueWritesNothing) {
    test::TempDir dir;
    const fs::path file = dir.path() / "ParGen.xml";
    ASSERT_TRUE(ParGen().save(file).ok());
    ParGen p;
    p.setText(E::IDDev_Ser, "300");
    EXPECT_EQ(save(p, file, english()).value_or(""),
              "Error! Modbus Slave - ID Device must be a number between 1 and 247.");
    EXPECT_EQ(test::readBytes(file), kNewProjectDocument);
}

} // namespace
} // namespace kw::params
