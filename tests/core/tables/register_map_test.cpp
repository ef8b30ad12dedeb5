// The receive and transmit register maps: the worked examples, the index checks with their exact
// messages, selection and green fields, the copy buffer, loading with its fallbacks, the writers,
// frames deleted in the frame list, and maps made here compiled to the images of the fixtures.
#include "core/tables/register_map.h"

#include "core/compiler/compiler.h"
#include "core/i18n/string_table.h"
#include "core/project/app_state.h"
#include "core/tables/frame_list.h"
#include "support/fakes.h"
#include "support/test_files.h"
#include "support/project_documents.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::tables {
namespace {

namespace fs = std::filesystem;
using kw::test::Attributes;
using kw::test::tableDocument;
using test::FakePrompts;

const StringTable& english() {
    return StringTable::english();
}

// Device names as the ParGen document stores them; the tests treat only the "With" name as a
// device that has an Ethernet port.
const std::string kWithout = "Device Without Ethernet Port";
const std::string kWith = "Device With Ethernet Port";

// Builds a ParGen document with just the two parameters the map reads. CANType decides the frame
// type of frames shown without an Ethernet port, and it defaults to "0", which shows them as
// 11-bit frames.
std::string parGen(const std::string& device, const std::string& canType = "0") {
    return kw::test::parGenDocument({{"Select_Device", device}, {"CANType", canType}}, true);
}

// Receive frames of the screen without Ethernet port, one per dimension.
std::string receiveFrames(const std::vector<std::string>& dimensions) {
    // The CobIDs are "0x" followed by the decimal text of 181 + i, so three frames give "0x181",
    // "0x182" and "0x183". That only reads as consecutive hex while fewer than ten frames are
    // asked for.
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < dimensions.size(); ++i)
        rows.push_back({{"CobID", "0x" + std::to_string(181 + i)},
                        {"Dimensin", dimensions[i]},
                        {"CobType", "2.0A (11 bits)"},
                        {"Mnemonic", ""}});
    // Each row supplies its own CobType, but without an Ethernet port the loaded map shows the
    // type chosen by CANType instead.
    return tableDocument("COBID", rows);
}

// Transmit CobIDs are the decimal text of 0x201 + i, so the first one is "513". Each row is a
// 29-bit frame with RTR "N".
std::string transmitFrames(const std::vector<std::string>& dimensions) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < dimensions.size(); ++i)
        rows.push_back({{"CobID", std::to_string(0x201 + i)},
                        {"CobType", "2.0B (29 bits)"},
                        {"Dimensin", dimensions[i]},
                        {"RTR", "N"},
                        {"Mnemonic", ""}});
    return tableDocument("COBID", rows, false);
}

// Turns an empty text into a default document, which load treats as a missing file. Any other text
// is parsed, so malformed XML reaches load as a parse error.
xml::Document doc(const std::string& text) {
    return text.empty() ? xml::Document{} : xml::Document::fromText(text);
}

// A map loaded from document texts; an empty text stands for a missing document.
RegisterMap loaded(MapKind kind, const std::string& frames, const std::string& map = "",
                   const std::string& par = "", MapLoadReport* report = nullptr) {
    RegisterMap m(kind);
    // load takes the ParGen, frame and map documents in that order and returns its messages
    // instead of showing them.
    MapLoadReport r = m.load(doc(par), doc(frames), doc(map), english());
    if (report)
        *report = r;
    return m;
}

// Green fields are the index text, the high byte, the low byte and Send on Write. A byte of 0 is
// None, n is Byte n, and -1 means the list has no entry for that byte.
void setGreen(RegisterMap& m, const std::string& index, int high, int low, int write = 0) {
    m.green() = {index, high, low, write};
}

// Selects `frame`, fills the green fields and presses Create; true when it was created.
bool create(RegisterMap& m, FakePrompts& prompts, int frame, const std::string& index,
            int high = 0, int low = 0, int write = 0) {
    // Selecting the frame first matters because a frame click empties the green fields; filling
    // them afterwards is what gives Create the intended values.
    m.selectFrame(frame);
    setGreen(m, index, high, low, write);
    return m.Add_Mod_Reg(english(), prompts);
}

// A map document as the screens write it; a map without rows is an empty root element.
std::string mapDocument(const std::string& root, const std::string& rows) {
    // An empty row string gives a self-closing root element, the form that load and save both
    // produce for a map with no bindings.
    const std::string body =
        rows.empty() ? "<" + root + "/>" : "<" + root + ">" + rows + "</" + root + ">";
    // Every expected document ends with this trailer comment after the root, so documentText
    // comparisons must include it.
    return body + "<!--SW_VERSION = 2.002-->";
}
std::string receiveDocument(const std::string& rows) {
    return mapDocument("RInfoCob", rows);
}
std::string transmitDocument(const std::string& rows) {
    return mapDocument("TInfoCob", rows);
}

// These are the English texts of the receive map's range and in-use errors.
const char* kRangeReceive = "Error!! Index of Modbus Register must be between 0 and 65535";
const char* kUsedReceive = "Error!! Index of Modbus Register is already used";

// ---------------------------------------------------------------------------------------------
// The worked examples.

TEST(RegisterMap, ReceiveExampleRegister100OnFrame3) {
    // This builds three 8-byte receive frames with no map document, so the map starts without
    // bindings.
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8", "8", "8"}));
    FakePrompts prompts;
    // Frame index 2 is the third frame, so the stored NrPdo is 3. High byte 2 and low byte 1 pack
    // as 2*16 + 1 = 33 in PosComp.
    ASSERT_TRUE(create(m, prompts, 2, "100", 2, 1));
    EXPECT_TRUE(prompts.errors().empty());
    EXPECT_EQ(m.documentText(), receiveDocument(R"(<row Index="100" NrPdo="3" PosComp="33"/>)"));
    // A binding line lists the index, the high byte and the low byte, each followed by "; ".
    EXPECT_EQ(m.bindingLines(english()), std::vector<std::string>{"100; Byte 2; Byte 1;"});
    // The CSV uses ';' separators and CRLF line ends, and has one header line. The receive map has
    // no Send CAN column.
    EXPECT_EQ(m.csvText(), "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n100;3;2;1;\r\n");
}

TEST(RegisterMap, TransmitExampleRegister200OnFrame1SendsOnWrite) {
    // Passing the Ethernet ParGen turns on Send on Write, but the field is stored whether or not
    // it is shown.
    RegisterMap m = loaded(MapKind::Transmit, transmitFrames({"8"}), "", parGen(kWith));
    FakePrompts prompts;
    // High 1 and low 2 pack as 1*16 + 2 = 18, and write 1 becomes Send_on_Write="1".
    ASSERT_TRUE(create(m, prompts, 0, "200", 1, 2, 1));
    EXPECT_EQ(m.documentText(),
              transmitDocument(R"(<row Index="200" NrPdo="1" PosComp="18" Send_on_Write="1"/>)"));
    EXPECT_EQ(m.bindingLines(english()), std::vector<std::string>{"200; Byte 1; Byte 2;"});
    // The transmit CSV adds a fifth column for Send on Write.
    EXPECT_EQ(m.csvText(),
              "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;\r\n200;1;1;2;1;\r\n");
}

// ---------------------------------------------------------------------------------------------
// Captions.

TEST(RegisterMap, EachScreenHasItsOwnCaptions) {
    // Each caption is a pointer to a text-id field of MapTexts, so one table can check both
    // screens by looking each id up in the English string table.
    struct Caption {
        int MapTexts::*field;
        const char* receive;
        const char* transmit; // "" where the receive screen has no such element
    };
    const Caption captions[] = {
        {&MapTexts::title, "Define Receive CAN Frames", "Define Transmit CAN Frames"},
        {&MapTexts::description, "Define Modbus Registers for Receive CAN Frames",
         "Define Modbus Registers for Transmit CAN Frames"},
        {&MapTexts::frameDesc1, "List of Receive CAN Frames", "List of Transmit CAN Frames"},
        {&MapTexts::frameDesc2, "Cob-ID          Type", "Cob-ID          Type"},
        {&MapTexts::modRegDesc2, "Relative to the PGN Selected", "Relative to the PGN Selected"},
        {&MapTexts::modIndDesc2, "Index of Modbus Register", "Index of Modbus Register"},
        {&MapTexts::highDesc1, "Select the Byte to Put in the High",
         "Select the Byte to Put in the High"},
        {&MapTexts::lowDesc2, "Part of the Modbus Register", "Part of the Modbus Register"},
        {&MapTexts::sendOnWrite, "", "Send CAN frame on Modbus Write"},
        {&MapTexts::writeTrue, "", "True"},
        {&MapTexts::create, "Create", "Create"},
        {&MapTexts::deleteBinding, "Delete", "Delete"},
        {&MapTexts::paste, "Paste", "Paste"},
        {&MapTexts::cancel, "Cancel", "Cancel"},
        {&MapTexts::exportCsv, "Export", "Export"},
        {&MapTexts::importCsv, "Import", "Import"},
        {&MapTexts::byte, "Byte ", "Byte "},
    };
    // Captions are fixed by the kind alone, so maps that were never loaded are enough here.
    const RegisterMap rx(MapKind::Receive), tx(MapKind::Transmit);
    for (const Caption& c : captions) {
        // The streamed text names the failing caption, because the loop otherwise gives no hint of
        // which row failed.
        EXPECT_EQ(english().text(rx.texts().*c.field), c.receive) << c.receive;
        EXPECT_EQ(english().text(tx.texts().*c.field), c.transmit) << c.transmit;
    }
    // The import confirmation ids are compared as raw ids rather than texts, and they differ
    // between the two maps.
    EXPECT_EQ(rx.texts().confirmImport, 247);
    EXPECT_EQ(tx.texts().confirmImport, 250);
    EXPECT_EQ(std::pair(rx.clientWidth(), rx.clientHeight()), std::pair(629, 496));
}

// ---------------------------------------------------------------------------------------------
// Create: the index range, with each map's own text.

struct IndexCase {
    const char* name;
    MapKind kind;
    const char* index;
    const char* error; // "" when the binding is created
};

// Runs each IndexCase as its own named test through the name lambda at the end of the
// instantiation.
class CreateIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CreateIndex, AcceptsOrReportsTheRangeError) {
    const IndexCase& c = GetParam();
    // Each map gets one 8-byte frame of its own kind, so frame 0 always exists.
    RegisterMap m =
        loaded(c.kind, c.kind == MapKind::Receive ? receiveFrames({"8"}) : transmitFrames({"8"}));
    FakePrompts prompts;
    // High byte 1 and low byte 2 are fixed so that the kept green fields can be checked exactly
    // after a failure.
    const bool created = create(m, prompts, 0, c.index, 1, 2);
    if (std::string(c.error).empty()) {
        EXPECT_TRUE(created);
        EXPECT_TRUE(prompts.errors().empty());
        ASSERT_EQ(m.bindingCount(), 1);
        EXPECT_EQ(m.Lista_CAN_Frame()[0].Lista_Mod_Reg[0].Ind_Mod, c.index) << "stored as typed";
    } else {
        EXPECT_FALSE(created);
        EXPECT_EQ(prompts.errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(m.bindingCount(), 0);
        // A rejected Create leaves the green fields exactly as typed, so the user can correct the
        // index without re-entering the bytes.
        EXPECT_EQ(m.green(), (GreenFields{c.index, 1, 2, 0})) << "the green fields stay";
    }
}

// It has the same English text as kRangeReceive, but it comes from the transmit map's own entry,
// which EachMapShowsItsOwnErrorTexts tells apart.
const char* kRangeTransmit = "Error!! Index of Modbus Register must be between 0 and 65535";

// The cases show which strings pass: hex with 0x, leading blanks, and 0 up to 65535. Trailing
// blanks, signs, letters and the empty string all give the range error.
INSTANTIATE_TEST_SUITE_P(
    Indices, CreateIndex,
    ::testing::Values(IndexCase{"Highest", MapKind::Receive, "65535", ""},
                      IndexCase{"Zero", MapKind::Receive, "0", ""},
                      IndexCase{"Hexadecimal", MapKind::Receive, "0xFFFF", ""},
                      IndexCase{"LeadingBlanks", MapKind::Receive, "  12", ""},
                      IndexCase{"AboveHighest", MapKind::Receive, "65536", kRangeReceive},
                      IndexCase{"Negative", MapKind::Receive, "-1", kRangeReceive},
                      IndexCase{"Empty", MapKind::Receive, "", kRangeReceive},
                      IndexCase{"Letters", MapKind::Receive, "abc", kRangeReceive},
                      IndexCase{"TrailingBlank", MapKind::Receive, "12 ", kRangeReceive},
                      IndexCase{"TransmitHighest", MapKind::Transmit, "65535", ""},
                      IndexCase{"TransmitAboveHighest", MapKind::Transmit, "65536", kRangeTransmit},
                      IndexCase{"TransmitNegative", MapKind::Transmit, "-1", kRangeTransmit},
                      IndexCase{"TransmitEmpty", MapKind::Transmit, "", kRangeTransmit},
                      IndexCase{"TransmitLetters", MapKind::Transmit, "1a", kRangeTransmit}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

// Each map has its own entries of the two errors: 178 and 179 on the receive map, 241 and 242
// on the transmit map.
TEST(RegisterMap, EachMapShowsItsOwnErrorTexts) {
    // The English table is copied and entries 178, 179, 241 and 242 are overridden, so each
    // message shows which map's entry was used.
    StringTable texts = english();
    texts.applyLanguageText("STR178 = rx range\nSTR179 = rx used\n"
                            "STR241 = tx range\nSTR242 = tx used\n");
    for (const MapKind kind : {MapKind::Receive, MapKind::Transmit}) {
        RegisterMap m =
            loaded(kind, kind == MapKind::Receive ? receiveFrames({"8"}) : transmitFrames({"8"}));
        FakePrompts prompts;
        m.selectFrame(0);
        // "70000" fails the range check. "1" is created. "0x1" is the same number as 1, so it
        // fails the in-use check, which gives exactly one message of each kind.
        for (const char* index : {"70000", "1", "0x1"}) {
            m.green().index = index;
            m.Add_Mod_Reg(texts, prompts);
        }
        const std::vector<std::string> expected =
            kind == MapKind::Receive ? std::vector<std::string>{"rx range", "rx used"}
                                     : std::vector<std::string>{"tx range", "tx used"};
        EXPECT_EQ(prompts.errors(), expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Uniqueness across frames, numeric.

TEST(RegisterMap, IndexIsUniqueAcrossFramesComparedAsNumber) {
    // Two frames let the same index be tried on a different frame from the one that holds it.
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8", "8"}));
    FakePrompts prompts;
    ASSERT_TRUE(create(m, prompts, 0, "16"));
    // "0x10" is 16, so the check compares numeric values rather than the typed text.
    EXPECT_FALSE(create(m, prompts, 1, "0x10"));
    // "$10" is also read as hex 16, so it is rejected as well.
    EXPECT_FALSE(create(m, prompts, 1, "$10"));
    EXPECT_FALSE(create(m, prompts, 0, "16"));
    // All three rejections give the in-use text, and none of them gives the range text.
    EXPECT_EQ(prompts.errors(), std::vector<std::string>(3, kUsedReceive));
    EXPECT_TRUE(create(m, prompts, 1, "17"));
    EXPECT_TRUE(m.Check_Mod_Reg_in_Use(16));
    // The extra arguments are a frame and a binding to skip. Skipping the only holder of 16 makes
    // the index count as free, which is how Modify keeps its own index.
    EXPECT_FALSE(m.Check_Mod_Reg_in_Use(16, 0, 0)) << "the skipped binding does not count";
    EXPECT_FALSE(m.Check_Mod_Reg_in_Use(18));
}

// Modify skips only the selected binding in the uniqueness check. Any other binding's index is
// still refused.
TEST(RegisterMap, ModifyKeepsItsOwnIndexButTakesNoOther) {
    RegisterMap m = loaded(MapKind::Transmit, transmitFrames({"8", "8"}));
    FakePrompts prompts;
    ASSERT_TRUE(create(m, prompts, 0, "16", 1, 0));
    ASSERT_TRUE(create(m, prompts, 1, "17", 1, 0));

    m.selectFrame(0);
    m.selectBinding(0);
    // Only binding 0 holds 16, so "0x10" passes the check once that binding is skipped.
    setGreen(m, "0x10", 2, 3, 1);
    // The index is stored as "0x10", the text as typed, and is not normalised to "16".
    ASSERT_TRUE(m.Modify_Mod_Reg(english(), prompts)) << "its own index, written otherwise";
    EXPECT_EQ(m.Lista_CAN_Frame()[0].Lista_Mod_Reg[0], (TMod_Reg{"0x10", 2, 3, 1}));
    EXPECT_EQ(m.selectedBinding(), -1) << "the binding list was refilled";

    m.selectFrame(1);
    m.selectBinding(0);
    setGreen(m, "16", 4, 4, 0);
    // Index 16 belongs to frame 0's binding, which is not the one being modified, so the check
    // fails.
    EXPECT_FALSE(m.Modify_Mod_Reg(english(), prompts));
    EXPECT_EQ(prompts.errors(),
              std::vector<std::string>{"Error!! Index of Modbus Register is already used"});
    // A refused Modify leaves the stored binding unchanged.
    EXPECT_EQ(m.Lista_CAN_Frame()[1].Lista_Mod_Reg[0], (TMod_Reg{"17", 1, 0, 0}));
}

// Uniqueness is checked within one map, so the same index can be used on the receive map and on
// the transmit map.
TEST(RegisterMap, ReceiveAndTransmitMapsAreSeparate) {
    RegisterMap rx = loaded(MapKind::Receive, receiveFrames({"8"}));
    RegisterMap tx = loaded(MapKind::Transmit, transmitFrames({"8"}));
    FakePrompts prompts;
    EXPECT_TRUE(create(rx, prompts, 0, "300"));
    EXPECT_TRUE(create(tx, prompts, 0, "300"));
}

// ---------------------------------------------------------------------------------------------
// Selection, green fields and byte lists.

TEST(RegisterMap, ByteListsOfferTheSelectedFramesBytes) {
    // The dimensions cover a normal frame, a non-numeric dimension, a dimension above 8 and a zero
    // dimension.
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"4", "x", "18", "0"}));
    EXPECT_EQ(m.byteItems(english()), std::vector<std::string>{"None"}) << "no frame selected";
    m.selectFrame(0);
    EXPECT_EQ(m.byteItems(english()),
              (std::vector<std::string>{"None", "Byte 1", "Byte 2", "Byte 3", "Byte 4"}));
    m.selectFrame(1);
    // A dimension that is not a number falls back to 8 bytes.
    EXPECT_EQ(m.byteCount(), 8) << "a dimension that is no number offers 8 bytes";
    m.selectFrame(2);
    // A dimension of 18 is capped at 8.
    EXPECT_EQ(m.byteCount(), 8) << "a frame never carries more than 8 bytes";
    m.selectFrame(3);
    // A dimension of 0 leaves only the None entry.
    EXPECT_EQ(m.byteItems(english()), std::vector<std::string>{"None"});
}

TEST(RegisterMap, ClickingAFrameOrABindingRefillsTheGreenFields) {
    // PosComp 33 means high byte 2 and low byte 1, and PosComp 0 means both bytes are None.
    const std::string map = receiveDocument(
        R"(<row Index="7" NrPdo="1" PosComp="33"/><row Index="8" NrPdo="2" PosComp="0"/>)");
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8", "8"}), map);
    EXPECT_EQ(m.selectedFrame(), -1);
    EXPECT_EQ(m.green(), GreenFields{});
    EXPECT_TRUE(m.bindingLines(english()).empty());

    m.selectFrame(0);
    m.selectBinding(0);
    // Selecting a binding unpacks PosComp 33 into high 2 and low 1 in the green fields.
    EXPECT_EQ(m.green(), (GreenFields{"7", 2, 1, 0}));
    m.selectFrame(1);
    EXPECT_EQ(m.selectedBinding(), -1);
    EXPECT_EQ(m.green(), GreenFields{}) << "a frame click empties the green fields";
    // The binding list follows the selected frame, and a PosComp of 0 shows "None" twice.
    EXPECT_EQ(m.bindingLines(english()), std::vector<std::string>{"8; None; None;"});
    // Passing -1 clears the frame selection, and with it the binding list.
    m.selectFrame(-1);
    EXPECT_TRUE(m.bindingLines(english()).empty());
}

TEST(RegisterMap, SendOnWriteFollowsFrameAndBindingClicks) {
    // Binding 0 has Send_on_Write 1 and binding 1 has 0, so a change after each click can be seen.
    const std::string map = transmitDocument(
        R"(<row Index="1" NrPdo="1" PosComp="0" Send_on_Write="1"/><row Index="2" NrPdo="1" PosComp="0" Send_on_Write="0"/>)");
    RegisterMap m = loaded(MapKind::Transmit, transmitFrames({"8"}), map, parGen(kWith));
    EXPECT_TRUE(m.showsSendOnWrite());
    // Write items are indexed by the stored value, so 0 is False and 1 is True.
    EXPECT_EQ(m.writeItems(english()), (std::vector<std::string>{"False", "True"}));
    m.selectFrame(0);
    m.selectBinding(0);
    EXPECT_EQ(m.green().write, 1) << "a binding shows its own value";
    m.selectBinding(1);
    EXPECT_EQ(m.green().write, 0);
    // The choice is set by hand, as a user would set it, before the refill routines run.
    m.green().write = 1;
    m.Aggiorna_Lista_ModReg(); // with no binding selected the list keeps its choice
    m.Aggiorna_Green_Fields();
    EXPECT_EQ(m.green().write, 1);
    // Clicking the same frame again still resets the green fields, Send on Write included.
    m.selectFrame(0);
    EXPECT_EQ(m.green().write, 0) << "a frame click selects False";
}

TEST(RegisterMap, SendOnWriteIsShownOnlyOnTheTransmitMapWithEthernetPort) {
    // A device without an Ethernet port hides the field.
    EXPECT_FALSE(loaded(MapKind::Transmit, "", "", parGen(kWithout)).showsSendOnWrite());
    // With no ParGen document the field is hidden as well.
    EXPECT_FALSE(loaded(MapKind::Transmit, "", "", "").showsSendOnWrite());
    // The device name is compared without regard to case and to surrounding blanks.
    EXPECT_TRUE(loaded(MapKind::Transmit, "", "", parGen("  device with ethernet port "))
                    .showsSendOnWrite());
    // The receive map never shows the field, whatever the device.
    EXPECT_FALSE(loaded(MapKind::Receive, "", "", parGen(kWith)).showsSendOnWrite());
}

TEST(RegisterMap, HiddenSendOnWriteStillStoresWhatItHolds) {
    // PosComp 17 means high 1 and low 1, with Send on Write set, on a device that hides the field.
    const std::string map =
        transmitDocument(R"(<row Index="1" NrPdo="1" PosComp="17" Send_on_Write="1"/>)");
    RegisterMap m = loaded(MapKind::Transmit, transmitFrames({"8"}), map, parGen(kWithout));
    FakePrompts prompts;
    m.selectFrame(0);
    // The frame click has reset write to 0, so the new binding stores Send_on_Write 0.
    m.green().index = "2";
    ASSERT_TRUE(m.Add_Mod_Reg(english(), prompts));
    // Selecting the binding refills the green fields from it, including its hidden write value of
    // 1, so Modify keeps that value.
    m.selectBinding(0);
    m.green().index = "3";
    ASSERT_TRUE(m.Modify_Mod_Reg(english(), prompts));
    // The modified binding keeps its place ahead of the one created after it. Both rows carry
    // Send_on_Write even though the field is hidden.
    EXPECT_EQ(m.documentText(),
              transmitDocument(R"(<row Index="3" NrPdo="1" PosComp="17" Send_on_Write="1"/>)"
                               R"(<row Index="2" NrPdo="1" PosComp="0" Send_on_Write="0"/>)"));
}

// Bytes beyond the selected frame's dimension have no entry in the lists: they show no
// selection, and Create or Modify store 0 for such a list.
TEST(RegisterMap, BytesBeyondTheDimensionShowNoSelectionAndStoreZero) {
    // PosComp 98 is 6*16 + 2, which is high byte 6 and low byte 2.
    const std::string map = receiveDocument(R"(<row Index="5" NrPdo="1" PosComp="98"/>)");
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"4"}), map);
    m.selectFrame(0);
    m.selectBinding(0);
    // A 4-byte frame has no Byte 6 entry, so the high list shows -1.
    EXPECT_EQ(m.green(), (GreenFields{"5", -1, 2, 0})) << "byte 6 of a 4-byte frame";
    FakePrompts prompts;
    // Modify runs with the high list unselected, and that list is stored as 0.
    ASSERT_TRUE(m.Modify_Mod_Reg(english(), prompts));
    EXPECT_EQ(m.Lista_CAN_Frame()[0].Lista_Mod_Reg[0], (TMod_Reg{"5", 0, 2, 0}));
    // bindingLine formats whatever is stored, even a byte that no frame could offer.
    EXPECT_EQ(m.bindingLine({"9", 12, 0, 0}, english()), "9; Byte 12; None;")
        << "the line shows the stored byte";
}

// The map starts with one binding, so a change by any button would show in documentText.
TEST(RegisterMap, NothingHappensWithoutTheSelectionARoutineNeeds) {
    const std::string map = receiveDocument(R"(<row Index="5" NrPdo="1" PosComp="1"/>)");
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8"}), map);
    const std::string before = m.documentText();
    FakePrompts prompts;
    AppState app;
    // The copy buffer is taken from the application state, not from the map, and is shared with
    // the Copy and Paste buttons.
    ModRegCopy& copy = m.copyBuffer(app);
    setGreen(m, "6", 1, 1);
    // With no frame selected, even Create does nothing, and every button returns false.
    for (MapButton b : {MapButton::Create, MapButton::Modify, MapButton::Delete, MapButton::Copy})
        EXPECT_FALSE(m.press(b, copy, english(), prompts));
    m.selectFrame(0); // a frame but no binding
    setGreen(m, "6", 1, 1);
    // Create is left out here because a selected frame is all it needs, while Modify, Delete and
    // Copy also need a selected binding.
    for (MapButton b : {MapButton::Modify, MapButton::Delete, MapButton::Copy})
        EXPECT_FALSE(m.press(b, copy, english(), prompts));
    EXPECT_EQ(m.documentText(), before);
    EXPECT_EQ(copy.ACopy_Ind_Mod, "");
    EXPECT_TRUE(prompts.errors().empty());
}

// Both byte lists stay on None, so the stored PosComp is 0.
TEST(RegisterMap, CreateWithBothListsOnNoneGivesPosCompZeroAndKeepsTheFields) {
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8"}));
    FakePrompts prompts;
    ASSERT_TRUE(create(m, prompts, 0, "40"));
    // After Create the green fields hold what was entered, so only the index has to be retyped for
    // the next binding.
    EXPECT_EQ(m.green(), (GreenFields{"40", 0, 0, 0})) << "the next index is all that changes";
    m.green().index = "41";
    AppState app;
    ASSERT_TRUE(m.press(MapButton::Create, m.copyBuffer(app), english(), prompts));
    EXPECT_EQ(m.documentText(), receiveDocument(R"(<row Index="40" NrPdo="1" PosComp="0"/>)"
                                                R"(<row Index="41" NrPdo="1" PosComp="0"/>)"));
}

// Binding 1 is index 1 with PosComp 1, and binding 2 is index 2 with PosComp 2.
TEST(RegisterMap, DeleteRemovesTheSelectedBindingWithoutAsking) {
    const std::string map = receiveDocument(
        R"(<row Index="1" NrPdo="1" PosComp="1"/><row Index="2" NrPdo="1" PosComp="2"/>)");
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8"}), map);
    FakePrompts prompts;
    AppState app;
    m.selectFrame(0);
    m.selectBinding(0);
    // Delete removes the binding at once without posting a question, and returns true.
    EXPECT_TRUE(m.press(MapButton::Delete, m.copyBuffer(app), english(), prompts));
    EXPECT_TRUE(prompts.questions().empty());
    EXPECT_EQ(m.bindingLines(english()), std::vector<std::string>{"2; None; Byte 2;"});
    EXPECT_EQ(m.selectedBinding(), -1);
}

// The copy buffer lives in the application state, so a binding copied on one showing can be
// pasted on the next; each map has its own.
TEST(RegisterMap, CopyBufferOutlivesTheShowingAndPasteOnlyFillsTheGreenFields) {
    // PosComp 35 is 2*16 + 3, which is high 2 and low 3, with Send on Write set.
    const std::string map =
        transmitDocument(R"(<row Index="0x20" NrPdo="1" PosComp="35" Send_on_Write="1"/>)");
    const std::string frames = transmitFrames({"8", "2"});
    AppState app;
    FakePrompts prompts;
    {
        RegisterMap first = loaded(MapKind::Transmit, frames, map);
        first.selectFrame(0);
        first.selectBinding(0);
        // The green fields are filled with different values, so the test can show that Copy reads
        // the selected binding and not the fields.
        setGreen(first, "999", 0, 0, 0); // Copy takes the binding, not the fields
        // Copy returns false because it changes no binding; its result sits only in the
        // application state.
        EXPECT_FALSE(first.press(MapButton::Copy, first.copyBuffer(app), english(), prompts));
    }
    // Only the transmit buffer is filled, and the receive buffer stays empty.
    EXPECT_EQ(app.transmitMapCopy.ACopy_Ind_Mod, "0x20");
    EXPECT_EQ(app.receiveMapCopy.ACopy_Ind_Mod, "");

    RegisterMap next = loaded(MapKind::Transmit, frames, map);
    next.selectFrame(0);
    // Paste needs a selected frame but no selected binding.
    EXPECT_TRUE(next.press(MapButton::Paste, next.copyBuffer(app), english(), prompts));
    // Paste unpacks the copied binding into the green fields: index "0x20", high 2, low 3 and
    // write 1.
    EXPECT_EQ(next.green(), (GreenFields{"0x20", 2, 3, 1}));
    EXPECT_EQ(next.bindingCount(), 1) << "paste changes no binding";
    // The map has no unsaved change because Paste touches only the green fields.
    EXPECT_FALSE(next.changed());

    next.selectFrame(1); // two bytes: byte 3 has no entry
    next.Paste_Mod_Reg(app.transmitMapCopy);
    // Frame 2 has only two bytes, so the copied low byte 3 has no entry and shows -1.
    EXPECT_EQ(next.green(), (GreenFields{"0x20", 2, -1, 1}));
}

// ---------------------------------------------------------------------------------------------
// Loading.

TEST(RegisterMapLoad, FrameTypeFromThePortFormatWithoutEthernetPort) {
    // The frame document says 29-bit, and the expected lines show when the map uses that type
    // instead of CANType.
    const std::string frames = tableDocument(
        "COBID",
        {{{"CobID", "0x181"}, {"Dimensin", "8"}, {"CobType", "2.0B (29 bits)"}, {"Mnemonic", ""}}});
    EXPECT_EQ(loaded(MapKind::Receive, frames).frameLines(),
              std::vector<std::string>{"0x181\t2.0A (11 bits)"})
        << "no ParGen.xml: 11-bit";
    // Without an Ethernet port, CANType "1" shows the frame as 29-bit.
    EXPECT_EQ(loaded(MapKind::Receive, frames, "", parGen(kWithout, "1")).frameLines(),
              std::vector<std::string>{"0x181\t2.0B (29 bits)"});
    // A CANType that is not a number falls back to 11-bit.
    EXPECT_EQ(loaded(MapKind::Receive, frames, "", parGen(kWithout, "x")).frameLines(),
              std::vector<std::string>{"0x181\t2.0A (11 bits)"});
    // With an Ethernet port, the CANType of "0" is ignored and the frame's own CobType is shown.
    EXPECT_EQ(loaded(MapKind::Receive, frames, "", parGen(kWith, "0")).frameLines(),
              std::vector<std::string>{"0x181\t2.0B (29 bits)"})
        << "with Ethernet port the frame's own type";
}

// One load scenario: the device, the frame and map texts, the messages load must return, the map
// document saved afterwards and the number of frames read.
struct LoadCase {
    const char* name;
    MapKind kind;
    std::string device;
    std::string frames;
    std::string map;
    std::vector<std::string> messages;
    std::string document; // as saved after the load
    int frameCount;
};

class LoadFallbacks : public ::testing::TestWithParam<LoadCase> {};

// The checks cover the messages load returns, how many frames it read and how a save would write
// the result.
TEST_P(LoadFallbacks, ReadsWhatItCanAndSaysWhatItCouldNot) {
    const LoadCase& c = GetParam();
    MapLoadReport report;
    RegisterMap m = loaded(c.kind, c.frames, c.map, c.device, &report);
    EXPECT_EQ(report.messages, c.messages);
    EXPECT_EQ(int(m.Lista_CAN_Frame().size()), c.frameCount);
    EXPECT_EQ(m.documentText(), c.document);
    // A load never counts as a change, even when rows were dropped, so leaving at once asks
    // nothing.
    EXPECT_FALSE(m.changed());
}

// Two 8-byte receive frames shared by most of the load cases.
const std::string kTwoFrames = receiveFrames({"8", "8"});

// Row numbers in the messages count from 1 within their document, and a row that stops loading is
// dropped together with every row after it.
INSTANTIATE_TEST_SUITE_P(
    Documents, LoadFallbacks,
    ::testing::Values(
        LoadCase{"PosCompSplitsIntoNibblesUncheckedAndNoNumberIsZero",
                 MapKind::Receive,
                 "",
                 kTwoFrames,
                 receiveDocument(R"(<row Index="a" NrPdo="2" PosComp="255"/>)"
                                 R"(<row Index="b" NrPdo="0x1" PosComp="x"/>)"),
                 {},
                 receiveDocument(R"(<row Index="b" NrPdo="1" PosComp="0"/>)"
                                 R"(<row Index="a" NrPdo="2" PosComp="255"/>)"),
                 2},
        LoadCase{"SendOnWriteMissingOrNoNumberIsZero",
                 MapKind::Transmit,
                 "",
                 transmitFrames({"8"}),
                 transmitDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"
                                  R"(<row Index="2" NrPdo="1" PosComp="1" Send_on_Write="y"/>)"
                                  R"(<row Index="3" NrPdo="1" PosComp="1" Send_on_Write="5"/>)"),
                 {},
                 transmitDocument(R"(<row Index="1" NrPdo="1" PosComp="1" Send_on_Write="0"/>)"
                                  R"(<row Index="2" NrPdo="1" PosComp="1" Send_on_Write="0"/>)"
                                  R"(<row Index="3" NrPdo="1" PosComp="1" Send_on_Write="5"/>)"),
                 1},
        LoadCase{"RowsOfNoFrameAreNamedAndDropped",
                 MapKind::Receive,
                 "",
                 kTwoFrames,
                 receiveDocument(R"(<row Index="1" NrPdo="3" PosComp="1"/>)"
                                 R"(<row Index="2" NrPdo="2" PosComp="1"/>)"
                                 R"(<row Index="3" NrPdo="0" PosComp="1"/>)"
                                 R"(<row Index="4" NrPdo="two" PosComp="1"/>)"),
                 {"Rows that OK will drop from RInfoCob.xml:\n"
                  "Row 1: the frame number is not between 1 and 2\n"
                  "Row 3: the frame number is not between 1 and 2\n"
                  "Row 4: the frame number is not between 1 and 2"},
                 receiveDocument(R"(<row Index="2" NrPdo="2" PosComp="1"/>)"),
                 2},
        LoadCase{"WithoutFramesTheMapAttachesNowhere",
                 MapKind::Receive,
                 "",
                 "",
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"),
                 {"Rows that OK will drop from RInfoCob.xml:\n"
                  "Row 1: there is no CAN frame to bind the register to"},
                 receiveDocument(""),
                 0},
        LoadCase{"FrameWithoutCobIdStopsTheFramesThere",
                 MapKind::Receive,
                 "",
                 tableDocument("COBID", {{{"CobID", "1"}, {"Dimensin", "8"}},
                                         {{"Dimensin", "8"}},
                                         {{"CobID", "3"}, {"Dimensin", "8"}}}),
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"
                                 R"(<row Index="2" NrPdo="3" PosComp="1"/>)"),
                 {"RCobDef.xml row 2: attribute \"CobID\" is missing. Loading stopped at this row; saving "
                  "drops it and every row after it.",
                  "Rows that OK will drop from RInfoCob.xml:\n"
                  "Row 2: the frame number is not between 1 and 1"},
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"),
                 1},
        LoadCase{"FrameWithoutCobTypeStopsOnlyWithEthernetPort",
                 MapKind::Transmit,
                 parGen(kWith),
                 tableDocument("COBID", {{{"CobID", "1"}, {"Dimensin", "8"}}}),
                 "",
                 {"TCobDef.xml row 1: attribute \"CobType\" is missing. Loading stopped at this row; saving "
                  "drops it and every row after it."},
                 transmitDocument(""),
                 0},
        LoadCase{"MapRowWithoutIndexStopsTheMapThere",
                 MapKind::Receive,
                 "",
                 kTwoFrames,
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"
                                 R"(<row NrPdo="1" PosComp="1"/>)"
                                 R"(<row Index="3" NrPdo="1" PosComp="1"/>)"),
                 {"RInfoCob.xml row 2: attribute \"Index\" is missing. Loading stopped at this row; saving "
                  "drops it and every row after it."},
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"),
                 2},
        LoadCase{"MalformedMapStartsEmpty",
                 MapKind::Receive,
                 "",
                 kTwoFrames,
                 "<RInfoCob><row",
                 {"\"document\" is not well-formed XML: Error parsing start element tag at line "
                  "1, column 14\nThe map starts empty; the file is replaced only when you "
                  "confirm with OK."},
                 receiveDocument(""),
                 2},
        LoadCase{"MalformedFrameListShowsNoFrame",
                 MapKind::Receive,
                 "",
                 "<COBID>",
                 receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"),
                 {"\"document\" is not well-formed XML: Start-end tags mismatch at line 1, "
                  "column 7\nNo frame can be shown, so the map is not read; OK writes a map "
                  "without rows.",
                  "Rows that OK will drop from RInfoCob.xml:\n"
                  "Row 1: there is no CAN frame to bind the register to"},
                 receiveDocument(""),
                 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// show loads the project files named by the application state and passes the load messages on as
// errors.
TEST(RegisterMapLoad, ShowingShowsEachMessageOnceAndStartsUnselected) {
    kw::test::TempDir dir;
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = dir.path();
    app.setFiles();
    // One frame and two map rows are written. The row with NrPdo 9 points at no frame, so one row
    // is dropped.
    kw::test::writeBytes(app.File_RCobDef, receiveFrames({"8"}));
    kw::test::writeBytes(app.File_RInfoCob,
                         receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)"
                                         R"(<row Index="2" NrPdo="9" PosComp="1"/>)"));
    RegisterMap m(MapKind::Receive);
    FakePrompts prompts;
    // show returns the same report that it has already posted as errors.
    const MapLoadReport report = m.show(app, prompts);
    EXPECT_EQ(report.droppedRows, 1);
    // The prompts hold exactly the report's messages, which shows that each was posted once.
    EXPECT_EQ(prompts.errors(), report.messages);
    EXPECT_EQ(prompts.errors().size(), 1u);
    // Only the row that fits a frame is kept, and no frame is selected after showing.
    EXPECT_EQ(m.bindingCount(), 1);
    EXPECT_EQ(m.selectedFrame(), -1);
}

// ---------------------------------------------------------------------------------------------
// Writing and leaving.

TEST(RegisterMap, DocumentGroupsBindingsByFrameInCreationOrder) {
    // Bindings are created on frame 2 first and then on frame 1, to check the order of the output.
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8", "8"}));
    FakePrompts prompts;
    ASSERT_TRUE(create(m, prompts, 1, "30", 1, 1));
    ASSERT_TRUE(create(m, prompts, 0, "0x14", 8, 8));
    ASSERT_TRUE(create(m, prompts, 1, "10", 0, 1));
    // Rows come out grouped by frame number and in creation order within a frame. High 8 and low 8
    // pack as 136, 1 and 1 as 17, and 0 and 1 as 1.
    EXPECT_EQ(m.documentText(), receiveDocument(R"(<row Index="0x14" NrPdo="1" PosComp="136"/>)"
                                                R"(<row Index="30" NrPdo="2" PosComp="17"/>)"
                                                R"(<row Index="10" NrPdo="2" PosComp="1"/>)"));
}

// save writes documentText to the transmit map file whose path comes from setFiles.
TEST(RegisterMap, SaveWritesTheMapDocumentAndAFailedWriteKeepsTheOldFile) {
    kw::test::TempDir dir;
    AppState app;
    app.Project_Dir = dir.path();
    app.setFiles();
    RegisterMap m = loaded(MapKind::Transmit, transmitFrames({"8"}));
    FakePrompts prompts;
    ASSERT_TRUE(create(m, prompts, 0, "200", 1, 2, 1));
    ASSERT_TRUE(m.save(app, prompts));
    EXPECT_EQ(kw::test::readBytes(app.File_TInfoCob), m.documentText());

    ASSERT_TRUE(create(m, prompts, 0, "201"));
    // This writer reports zero bytes written for every chunk, so the save fails partway.
    const ChunkWriter failing = [](std::FILE*, const char*, std::size_t) -> std::size_t {
        return 0;
    };
    // The failed write is reported with the path and the text "No space left on device", and save
    // returns false.
    EXPECT_FALSE(m.save(app, prompts, failing));
    EXPECT_EQ(prompts.errors(),
              std::vector<std::string>{"Cannot write \"" + pathText(app.File_TInfoCob) +
                                       "\": No space left on device"});
    // The file still holds the first save, without binding 201.
    EXPECT_EQ(kw::test::readBytes(app.File_TInfoCob),
              transmitDocument(R"(<row Index="200" NrPdo="1" PosComp="18" Send_on_Write="1"/>)"));
    // The failed save leaves no other file in the folder, only the map file.
    EXPECT_EQ(dir.entries(), std::set<std::string>{"TInfoCob.xml"});
}

// confirmLeave asks only when the map differs from what was loaded.
TEST(RegisterMap, LeavingAfterAChangeAsksFirst) {
    const std::string map = receiveDocument(R"(<row Index="1" NrPdo="1" PosComp="1"/>)");
    RegisterMap m = loaded(MapKind::Receive, receiveFrames({"8"}), map);
    FakePrompts prompts;
    EXPECT_TRUE(m.confirmLeave(english(), prompts));
    EXPECT_TRUE(prompts.questions().empty()) << "nothing changed, nothing asked";

    ASSERT_TRUE(create(m, prompts, 0, "2"));
    EXPECT_TRUE(m.changed());
    // The fake gives No as its next answer, so leaving is refused.
    prompts.answers = {Answer::No};
    EXPECT_FALSE(m.confirmLeave(english(), prompts));
    EXPECT_EQ(prompts.questions(),
              std::vector<std::string>{"Do you want to exit without saving changes?"});

    // The new binding "2" is the second binding on frame 0, which is why binding 1 is selected.
    m.selectFrame(0);
    m.selectBinding(1);
    // Deleting the added binding makes the map equal to the loaded one again.
    ASSERT_TRUE(m.Delete_Mod_Reg());
    // changed() compares with the loaded state, so undoing a change clears it.
    EXPECT_FALSE(m.changed()) << "the change was undone";
}

// ---------------------------------------------------------------------------------------------
// With the frame list.

// Deleting frame 2 of three in the frame list attaches the bindings of frame 2 to the old frame
// 3, which now stands at position 2, and those of frame 3 to nothing; saving drops them.
TEST(RegisterMap, FrameDeletedInTheFrameListReattachesBindingsByPosition) {
    // Both the frame list and the register map read through the same application state, so they
    // see the same files.
    kw::test::TempDir dir;
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = dir.path();
    app.setFiles();
    kw::test::writeBytes(app.File_RCobDef, receiveFrames({"8", "4", "2"}));
    kw::test::writeBytes(app.File_RInfoCob,
                         receiveDocument(R"(<row Index="10" NrPdo="1" PosComp="1"/>)"
                                         R"(<row Index="20" NrPdo="2" PosComp="2"/>)"
                                         R"(<row Index="30" NrPdo="3" PosComp="3"/>)"));
    FakePrompts prompts;
    auto frames = makeFrameList(FrameListKind::ReceiveA);
    frames->loadForEdit(app, prompts);
    // The current cell is put on the row of frame 2 before deleteRow, which deletes the current
    // row.
    frames->table().setCurrent(2, 1);
    // The frame list asks before deleting, and the Yes answer confirms it.
    prompts.answers = {Answer::Yes};
    ASSERT_TRUE(frames->deleteRow(app.strings, prompts));
    // The shortened frame list is saved before the map loads, so the map reads two frames.
    ASSERT_TRUE(frames->save(app.File_RCobDef, app.strings, prompts));

    RegisterMap m(MapKind::Receive);
    // Map rows still carry NrPdo 1, 2 and 3. Row 3 now has no frame, and row 2 attaches to the
    // frame at position 2.
    const MapLoadReport report = m.load(app);
    EXPECT_EQ(report.messages,
              std::vector<std::string>{"Rows that OK will drop from RInfoCob.xml:\n"
                                       "Row 3: the frame number is not between 1 and 2"});
    // The frame that was 0x182 is gone, and 0x183 now holds position 2.
    EXPECT_EQ(m.frameLines(),
              (std::vector<std::string>{"0x181\t2.0A (11 bits)", "0x183\t2.0A (11 bits)"}));
    // Index 1 is the old third frame, which has a dimension of 2.
    m.selectFrame(1);
    EXPECT_EQ(m.bindingLines(app.strings), std::vector<std::string>{"20; None; Byte 2;"});
    // The byte lists follow the new frame's 2 bytes, whatever the binding was made for.
    EXPECT_EQ(m.byteCount(), 2);
    // Saving writes only the two bindings that still attach to a frame.
    ASSERT_TRUE(m.save(app, prompts));
    EXPECT_EQ(kw::test::readBytes(app.File_RInfoCob),
              receiveDocument(R"(<row Index="10" NrPdo="1" PosComp="1"/>)"
                              R"(<row Index="20" NrPdo="2" PosComp="2"/>)"));
}

// ---------------------------------------------------------------------------------------------
// Maps made here compile to the images of the fixture projects.

// A copy of a fixture project without its maps, whose maps are then made through the model.
struct RebuiltProject {
    // The folder, the state and the prompts live together, so the maps can be made and compiled in
    // the same folder.
    kw::test::TempDir dir;
    AppState app;
    FakePrompts prompts;

    // Only ParGen and the two frame documents are copied, and only when the fixture has them; the
    // maps must come from make.
    explicit RebuiltProject(const std::string& fixture) {
        app.strings.setEnglishTexts();
        app.Project_Dir = dir.path();
        app.setFiles();
        for (const char* name : {"ParGen.xml", "RCobDef.xml", "TCobDef.xml"}) {
            const fs::path from = kw::test::fixture("projects/" + fixture + "/" + name);
            if (fs::exists(from))
                fs::copy_file(from, dir.path() / name);
        }
    }

    // frame counts from 1 as in NrPdo, and high, low and write are the green field values.
    struct Binding {
        int frame;
        const char* index;
        int high, low, write;
    };
    // Each binding is entered the way a user would enter it: click the frame, fill the green
    // fields, press Create. The map is then saved into the project.
    void make(MapKind kind, const std::vector<Binding>& bindings) {
        RegisterMap m(kind);
        // show loads the copied project files. Any load message would land in prompts and fail the
        // check after the save.
        m.show(app, prompts);
        for (const Binding& b : bindings) {
            // The frame number is turned from 1-based into the 0-based selection.
            m.selectFrame(b.frame - 1);
            m.green() = {b.index, b.high, b.low, b.write};
            ASSERT_TRUE(m.press(MapButton::Create, m.copyBuffer(app), app.strings, prompts));
        }
        ASSERT_TRUE(m.save(app, prompts));
        // The streamed message is evaluated only when the check fails, so front() is called only
        // when there is at least one error.
        EXPECT_TRUE(prompts.errors().empty()) << prompts.errors().front();
    }
};

// Both folders are compiled with one fake clock, so any time-dependent output is the same on each
// side.
void expectSameImages(const fs::path& made, const fs::path& fixture) {
    test::FakeClock clock;
    const compiler::CompileResult a =
        compiler::compileDocuments(DocumentPaths::inFolder(made), clock);
    const compiler::CompileResult b =
        compiler::compileDocuments(DocumentPaths::inFolder(fixture), clock);
    ASSERT_TRUE(a.ok()) << a.error;
    ASSERT_TRUE(b.ok()) << b.error;
    // The file lists must match in length before they are compared by position, which makes the
    // checks assume the same order on both sides.
    ASSERT_EQ(a.files.size(), b.files.size());
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].name, b.files[i].name);
        // The data is compared with a plain boolean check, and the failure message names the file
        // that differs.
        EXPECT_TRUE(a.files[i].data == b.files[i].data) << a.files[i].name << " differs";
    }
}

// A single receive binding is made on this fixture, and both the map document and the compiled
// images must match.
TEST(RegisterMapCompile, Plant1MapMadeHereGivesThePinnedImages) {
    RebuiltProject p("plant1");
    // Frame 1, index 100, high 2 and low 1 store as NrPdo 1 and PosComp 33.
    p.make(MapKind::Receive, {{1, "100", 2, 1, 0}});
    const fs::path fixture = kw::test::fixture("projects/plant1");
    // The saved map must match the fixture's file byte for byte, trailer included.
    EXPECT_EQ(kw::test::readBytes(p.app.File_RInfoCob),
              kw::test::readBytes(fixture / "RInfoCob.xml"));
    expectSameImages(p.dir.path(), fixture);
}

TEST(RegisterMapCompile, EthernetMapsMadeHereGiveThePinnedImages) {
    RebuiltProject p("ethernet_2_0b");
    // Frame 1 gets two bindings, and frames 3 and 4 get one each; index 65535 checks the top of
    // the range.
    p.make(
        MapKind::Receive,
        {{1, "1000", 1, 2, 0}, {1, "1001", 3, 4, 0}, {3, "1002", 2, 1, 0}, {4, "65535", 0, 2, 0}});
    // The transmit bindings mix Send on Write values, and index 0 checks the bottom of the range.
    p.make(MapKind::Transmit, {{1, "2000", 7, 8, 1}, {2, "2001", 1, 0, 0}, {3, "0", 0, 3, 1}});
    const fs::path fixture = kw::test::fixture("projects/ethernet_2_0b");
    EXPECT_EQ(kw::test::readBytes(p.app.File_RInfoCob),
              kw::test::readBytes(fixture / "RInfoCob.xml"));
    EXPECT_EQ(kw::test::readBytes(p.app.File_TInfoCob),
              kw::test::readBytes(fixture / "TInfoCob.xml"));
    // Compiling covers both maps together with the copied ParGen and frame documents.
    expectSameImages(p.dir.path(), fixture);
}

} // namespace
} // namespace kw::tables
