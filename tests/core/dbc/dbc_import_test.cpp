// The DBC import: messages of a fixture database into new projects of both device kinds,
// compiled and read back by the independent layout reader; the map's CSV with the byte numbers
// worked out by hand; every refusal with its exact text; the map screens' binding to frames
// already in the list; and the picker's model.
#include "core/dbc/dbc_import.h"

#include "core/compiler/compiler.h"
#include "core/i18n/string_table.h"
#include "core/tables/frame_list.h"
#include "core/tables/register_map.h"
#include "core/xml/document.h"
#include "support/fakes.h"
#include "support/layout_reader.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace kw::dbc {
namespace {

using tables::FrameListKind;
using tables::MapKind;
namespace layout = test::layout;

// The English string table is passed to every call that writes text, so that refusal and problem
// texts can be compared word for word with the literals below.
const StringTable& english() {
    return StringTable::english();
}

// The fixture of every case: EngineStatus 0x181 and ValveCommand 0x201 with signals of both byte
// orders, the extended EEC1, and one message for each refusal.
const Database& fixtureDatabase() {
    // The static is parsed once, on first use, and shared by every test. The Message pointers
    // handed out by named() and messages() therefore stay valid for the whole run.
    static const Database db = parseDbc(test::readBytes(test::fixture("dbc/import_cases.dbc")));
    return db;
}

// This is a linear search that returns the first message with the exact name. An unknown name
// throws, so a misspelt fixture name fails the test at once instead of yielding a bad reference.
const Message& named(const std::string& name) {
    for (const Message& m : fixtureDatabase().messages)
        if (m.name == name)
            return m;
    throw std::runtime_error("no message " + name);
}

// The pointers keep the order in which the names are given. Tests use that order to decide which
// message meets a refusal first and which frame position each message takes.
std::vector<const Message*> messages(std::initializer_list<const char*> names) {
    std::vector<const Message*> out;
    for (const char* n : names)
        out.push_back(&named(n));
    return out;
}

// This builds ParGen.xml from two settings. The device choice decides between the K (with
// Ethernet) and A (without Ethernet) list variants used with it. The default CANType "0" gives the
// 11-bit port named in the refusal texts, and "1" gives the 29-bit port in the TransmitA case.
std::string parGenText(bool withEthernet, const std::string& canType = "0") {
    return test::parGenText({{"Select_Device", withEthernet ? "Device With Ethernet Port"
                                                            : "Device Without Ethernet Port"},
                             {"CANType", canType}});
}

// A new project's frame list and map of one direction, as the screens hold them on first show.
struct Direction {
    // The list is created by makeFrameList for the variant, so its columns and file name depend on
    // the kind.
    std::unique_ptr<tables::FrameList> list;
    // The map's direction follows the list: both receive kinds give a Receive map, and every other
    // kind gives a Transmit map.
    tables::RegisterMap map;

    // The order of steps matters. The list is cleared and takes its port format from ParGen before
    // any rows are loaded. The map is loaded last, from the list's current document text, so it
    // sees the rows supplied in listText. An empty mapText gives an empty document, meaning no
    // bindings yet.
    Direction(FrameListKind kind, const std::string& parGen, const std::string& listText = {},
              const std::string& mapText = {})
        : list(tables::makeFrameList(kind)),
          map(kind == FrameListKind::ReceiveA || kind == FrameListKind::ReceiveK
                  ? MapKind::Receive
                  : MapKind::Transmit) {
        const xml::Document par = xml::Document::fromText(parGen, "ParGen.xml");
        list->clear();
        list->readPortFormat(par);
        if (!listText.empty())
            list->load(xml::Document::fromText(listText, list->fileName()), english());
        map.load(par, xml::Document::fromText(list->documentText(), list->fileName()),
                 mapText.empty() ? xml::Document() : xml::Document::fromText(mapText), english());
    }

    // This passes the map as well, so each imported signal is bound as the frame is added.
    // Register indices are handed out upward from first, which defaults to 100.
    ImportResult import(const std::vector<const Message*>& chosen, int first = 100) {
        return importMessages(*list, chosen, english(), &map, first);
    }
};

// This returns a copy of the vector, so EXPECT_EQ can print both sides when they differ.
std::vector<std::string> refusals(const ImportResult& r) {
    return r.refused;
}

// Looks up a compiled image by file name. A missing image throws instead of comparing against
// nothing.
const std::string& imageData(const compiler::CompileResult& result, const std::string& name) {
    for (const compiler::ImageFile& f : result.files)
        if (f.name == name)
            return f.data;
    throw std::runtime_error("no image " + name);
}

// Copies the image text byte for byte into the reader's byte container.
layout::Bytes bytes(const std::string& data) {
    return layout::Bytes(data.begin(), data.end());
}

// ---------------------------------------------------------------------------------------------
// Into new projects, compiled.

TEST(DbcImportCompile, DeviceWithEthernetPortGivesTheFramesAndBindingsOfTheDatabase) {
    // With an Ethernet port the K list variants apply, and the compiler writes the linear K60 and
    // ESP32 images instead of banks.
    const std::string par = parGenText(true);
    Direction rx(FrameListKind::ReceiveK, par);
    Direction tx(FrameListKind::TransmitK, par);
    // Six bindings come from EngineStatus's three signals, ValveCommand's two and EEC1's one; none
    // of the three is refused on this port.
    const ImportResult r = rx.import(messages({"EngineStatus", "ValveCommand", "EEC1"}), 100);
    // Only ValveCommand contributes bindings here. Transmit numbering starts again at 100 because
    // it has its own map.
    const ImportResult t = tx.import(messages({"ValveCommand", "StatusBits"}), 100);
    EXPECT_EQ(refusals(r), std::vector<std::string>{});
    EXPECT_EQ(refusals(t), std::vector<std::string>{});
    ASSERT_EQ(r.rows.size(), 3u);
    ASSERT_EQ(r.bindings.size(), 6u);
    ASSERT_EQ(t.bindings.size(), 2u);

    // All five documents go to the compiler, so the images hold both directions side by side.
    compiler::DocumentTexts texts;
    texts.parGen = par;
    texts.rCobDef = rx.list->documentText();
    texts.rInfoCob = rx.map.documentText();
    texts.tCobDef = tx.list->documentText();
    texts.tInfoCob = tx.map.documentText();
    test::FakeClock clock;
    // The clock comes from the test support's fakes and is passed in where the compiler takes its
    // clock.
    const compiler::CompileResult compiled = compiler::compileTexts(texts, clock);
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    // The images are decoded by the test's own layout reader, not by the compiler, so this checks
    // the byte layout independently.
    const layout::LinearDecode decoded =
        layout::decodeLinearImages(bytes(imageData(compiled, compiler::kK60ImageName)),
                                   bytes(imageData(compiled, compiler::kEsp32ParameterImageName)),
                                   bytes(imageData(compiled, compiler::kEsp32DataImageName)));
    ASSERT_EQ(decoded.problems, std::vector<std::string>{});
    const layout::LinearTables& k60 = decoded.images.k60Tables;
    const layout::GeneralParameters& p = decoded.images.k60Params;
    EXPECT_EQ(p.receiveFrames, 3u);
    EXPECT_EQ(p.transmitFrames, 2u);
    EXPECT_EQ(p.receiveMaps, 6u);
    EXPECT_EQ(p.transmitMaps, 2u);

    // Receive frames: identifiers (bit 31 for the 29-bit EEC1), lengths, no time-out, no request.
    ASSERT_GE(k60.receiveFrames.size(), 3u);
    EXPECT_EQ(k60.receiveFrames[0], (layout::FrameRecord{0x181, 0, 0, 8, 0, 0}));
    EXPECT_EQ(k60.receiveFrames[1], (layout::FrameRecord{0x201, 0, 0, 4, 0, 0}));
    // 0x8CF004FE is EEC1's 0x0CF004FE with bit 31 (0x80000000) set, marking the 29-bit identifier.
    EXPECT_EQ(k60.receiveFrames[2], (layout::FrameRecord{0x8CF004FE, 0, 0, 8, 0, 0}));
    // Transmit: the cycle time of ValveCommand sends it on the timer every 50 ms (flag bit 2);
    // StatusBits has none.
    ASSERT_GE(k60.transmitFrames.size(), 2u);
    // The third field holds the 50 ms cycle time, and the fifth holds the flag value 4, which is
    // bit 2.
    EXPECT_EQ(k60.transmitFrames[0], (layout::FrameRecord{0x201, 0, 50, 4, 4, 0}));
    // 0x280 is StatusBits, with one data byte. Its zero timer and flags mean it has no cycle time.
    EXPECT_EQ(k60.transmitFrames[1], (layout::FrameRecord{0x280, 0, 0, 1, 0, 0}));

    // Register maps: data byte numbers count over all frames, frame position x 8 + byte.
    // EngineStatus (position 0): Speed little endian bits 0..15 -> high byte 2, low byte 1;
    // Temperature 8 bits at 16 -> low byte 3; Pressure big endian from bit 31 -> high 4, low 5.
    // ValveCommand (position 1): Position -> high 2, low 1; Mode big endian 8 bits at 23 -> low 3.
    // EEC1 (position 2): EngineSpeed little endian bits 24..39 -> high 5, low 4.
    const std::vector<layout::MapRecord> receive = {
        {100, 0, 2, 1},  {101, 0, 0, 3},  {102, 0, 4, 5},
        {103, 1, 10, 9}, {104, 1, 0, 11}, {105, 2, 21, 20},
    };
    // The fields are register, frame position, high byte and low byte; a 0 means no byte. Worked
    // example: ValveCommand is at position 1, so its local bytes 2 and 1 become 1x8+2=10 and
    // 1x8+1=9, and Mode's byte 3 becomes 11. EEC1 is at position 2, so its bytes 5 and 4 become 21
    // and 20. The registers run 100 to 105 without gaps.
    ASSERT_GE(k60.receiveMap.size(), receive.size());
    // Only the first six records are compared, because the decoded table may hold more entries
    // than the parameters count.
    EXPECT_EQ(std::vector<layout::MapRecord>(k60.receiveMap.begin(),
                                             k60.receiveMap.begin() + std::ptrdiff_t(6)),
              receive);
    // The transmit map binds ValveCommand's two signals; StatusBits has only 1-bit signals.
    ASSERT_GE(k60.transmitMap.size(), 2u);
    // ValveCommand is the first transmit frame, at position 0, so its byte numbers carry no
    // offset: 0x8+2=2 and 0x8+1=1.
    EXPECT_EQ(k60.transmitMap[0], (layout::MapRecord{100, 0, 2, 1}));
    EXPECT_EQ(k60.transmitMap[1], (layout::MapRecord{101, 0, 0, 3}));
}

TEST(DbcImportCompile, DeviceWithoutEthernetPortGivesTheBankImage) {
    // Without an Ethernet port the A variants and the five bank files apply. The default CANType
    // gives an 11-bit port.
    const std::string par = parGenText(false);
    Direction rx(FrameListKind::ReceiveA, par);
    // EEC1 is placed between the two others. Its refusal takes no row and no register, so
    // ValveCommand becomes frame 2 with registers 103 and 104.
    const ImportResult r = rx.import(messages({"EngineStatus", "EEC1", "ValveCommand"}), 100);
    EXPECT_EQ(refusals(r),
              std::vector<std::string>{"EEC1: its identifier 0xCF004FE has 29 bits, but the CAN "
                                       "port carries 11-bit identifiers (CAN 2.0A)."});

    compiler::DocumentTexts texts;
    texts.parGen = par;
    texts.rCobDef = rx.list->documentText();
    texts.rInfoCob = rx.map.documentText();
    test::FakeClock clock;
    const compiler::CompileResult compiled = compiler::compileTexts(texts, clock);
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    // Each bank file is fetched by the compiler's own name list and handed to the bank decoder in
    // that order.
    std::array<layout::Bytes, 5> banks;
    for (std::size_t i = 0; i < banks.size(); ++i)
        banks[i] = bytes(imageData(compiled, compiler::kBankFileNames[i]));
    const layout::BankDecode decoded = layout::decodeBanks(banks);
    ASSERT_EQ(decoded.problems, std::vector<std::string>{});
    const layout::BankImage& bank = decoded.image;
    // The bank layout stays 11-bit because no 29-bit frame was imported.
    EXPECT_FALSE(bank.layout29);
    EXPECT_EQ(bank.params.receiveFrames, 2u);
    EXPECT_EQ(bank.params.receiveMaps, 5u);
    // The lookup is indexed by identifier and gives each frame's position from 0. That is how
    // 0x181 maps to 0 and 0x201 maps to 1.
    ASSERT_EQ(bank.lookup.size(), layout::kBankLookupEntries);
    EXPECT_EQ(bank.lookup[0x181], 0);
    EXPECT_EQ(bank.lookup[0x201], 1);
    ASSERT_GE(bank.receiveFrames.size(), 2u);
    EXPECT_EQ(bank.receiveFrames[0].id, 0x181u);
    EXPECT_EQ(bank.receiveFrames[0].length, 8);
    EXPECT_EQ(bank.receiveFrames[1].id, 0x201u);
    EXPECT_EQ(bank.receiveFrames[1].length, 4);
    // Frame numbers from 1, byte selections high x 16 + low.
    const std::vector<layout::BankMapRow> map = {
        {100, 1, 0x21}, {101, 1, 0x03}, {102, 1, 0x45}, {103, 2, 0x21}, {104, 2, 0x03}};
    EXPECT_EQ(bank.receiveMap, map);
}

// ---------------------------------------------------------------------------------------------
// The documents and the map's CSV.

TEST(DbcImport, RowsFollowTheLastFrameAndTheCsvListsTheBytesWorkedOutByHand) {
    // One existing frame occupies row 1, so imported frames are appended after it, at rows 2 and
    // 3.
    const std::string list = test::tableDocument("COBID", {{{"CobID", "0x100"},
                                                            {"Dimensin", "2"},
                                                            {"CobType", "2.0A (11 bits)"},
                                                            {"Mnemonic", "Existing"}}});
    // Register 101 is bound already (as 0x65): the import passes over it.
    const std::string map =
        test::tableDocument("RInfoCob", {{{"Index", "0x65"}, {"NrPdo", "1"}, {"PosComp", "1"}}});
    // The existing list and map are loaded before the import, as the screens hold them when
    // reopened.
    Direction rx(FrameListKind::ReceiveA, parGenText(false), list, map);
    // Register numbering starts at 100 and skips 101 because it is taken. EngineStatus gets 100,
    // 102 and 103; ValveCommand gets 104 and 105.
    const ImportResult r = rx.import(messages({"EngineStatus", "ValveCommand"}), 100);
    EXPECT_TRUE(r.refused.empty());
    ASSERT_EQ(r.rows.size(), 2u);
    // Rows are counted from 1, the way the list shows them.
    EXPECT_EQ(r.rows[0].row, 2);
    EXPECT_EQ(r.rows[1].row, 3);

    EXPECT_EQ(rx.list->documentText(),
              test::tableDocument("COBID", {{{"CobID", "0x100"},
                                             {"Dimensin", "2"},
                                             {"CobType", "2.0A (11 bits)"},
                                             {"Mnemonic", "Existing"}},
                                            {{"CobID", "0x181"},
                                             {"Dimensin", "8"},
                                             {"CobType", "2.0A (11 bits)"},
                                             {"Mnemonic", "EngineStatus"}},
                                            {{"CobID", "0x201"},
                                             {"Dimensin", "4"},
                                             {"CobType", "2.0A (11 bits)"},
                                             {"Mnemonic", "ValveCommand"}}}));
    // The existing binding keeps its index as written, "0x65", while the new ones are written in
    // decimal. The frame column counts list rows from 1, and the byte columns are local to the
    // frame, as in the bank image.
    EXPECT_EQ(rx.map.csvText(), "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                                "0x65;1;0;1;\r\n"
                                "100;2;2;1;\r\n"
                                "102;2;0;3;\r\n"
                                "103;2;4;5;\r\n"
                                "104;3;2;1;\r\n"
                                "105;3;0;3;\r\n");
    // Both tables report themselves as changed after the import.
    EXPECT_TRUE(rx.list->changed());
    EXPECT_TRUE(rx.map.changed());
}

// Each variant writes exactly its own columns, with the values the screen would read for a missing
// attribute, such as "N" and "0" or an empty text.
TEST(DbcImport, EachListVariantFillsItsColumnsAsAMissingAttributeReads) {
    const std::string par = parGenText(true);
    Direction rk(FrameListKind::ReceiveK, par);
    // EEC1 has no cycle time here, so the receive variant gets a zero time-out, "N" for time-out
    // and RTR, and an empty RTR time.
    rk.import(messages({"EEC1"}));
    EXPECT_EQ(rk.list->documentText(), test::tableDocument("COBID", {{{"CobID", "0xCF004FE"},
                                                                      {"CobType", "2.0B (29 bits)"},
                                                                      {"Dimensin", "8"},
                                                                      {"TimeOut_Time", "0"},
                                                                      {"TimeOut", "N"},
                                                                      {"RTR", "N"},
                                                                      {"TimeRTR", ""},
                                                                      {"DefaultValues", ""},
                                                                      {"Mnemonic", "EEC1"}}}));
    Direction tk(FrameListKind::TransmitK, par);
    // EngineStatus has a 100 ms cycle time, which gives OnTimer "Y" and Timer 100. StatusBits has
    // none, which gives "N" and 0.
    tk.import(messages({"EngineStatus", "StatusBits"}));
    EXPECT_EQ(tk.list->documentText(), test::tableDocument("COBID",
                                                           {{{"CobID", "0x181"},
                                                             {"CobType", "2.0A (11 bits)"},
                                                             {"Dimensin", "8"},
                                                             {"RTR", "N"},
                                                             {"OnChange", "N"},
                                                             {"OnTimer", "Y"},
                                                             {"Timer", "100"},
                                                             {"DefaultValues", ""},
                                                             {"Mnemonic", "EngineStatus"}},
                                                            {{"CobID", "0x280"},
                                                             {"CobType", "2.0A (11 bits)"},
                                                             {"Dimensin", "1"},
                                                             {"RTR", "N"},
                                                             {"OnChange", "N"},
                                                             {"OnTimer", "N"},
                                                             {"Timer", "0"},
                                                             {"DefaultValues", ""},
                                                             {"Mnemonic", "StatusBits"}}},
                                                           false));
    // Without Ethernet port the transmit list keeps its fixed triggers; a 29-bit port takes the
    // extended identifier.
    Direction ta(FrameListKind::TransmitA, parGenText(false, "1"));
    // With CANType "1" the 29-bit EEC1 is accepted, unlike on the 11-bit TransmitA port of the
    // refusal cases.
    const ImportResult r = ta.import(messages({"EEC1"}));
    EXPECT_TRUE(r.refused.empty());
    // The TransmitA variant writes no DefaultValues column, and its triggers stay at "N" and 0
    // whatever the message's cycle time.
    EXPECT_EQ(ta.list->documentText(), test::tableDocument("COBID", {{{"CobID", "0xCF004FE"},
                                                                      {"CobType", "2.0B (29 bits)"},
                                                                      {"Dimensin", "8"},
                                                                      {"RTR", "N"},
                                                                      {"OnChange", "N"},
                                                                      {"OnTimer", "N"},
                                                                      {"Timer", "0"},
                                                                      {"Mnemonic", "EEC1"}}}));
    // Every imported frame passes the screen's check on OK.
    for (const Direction* d : {&rk, &tk, &ta})
        EXPECT_FALSE(d->list->check(english())) << d->list->documentText();
}

// ---------------------------------------------------------------------------------------------
// Refusals: one text per message, the rest imported.

struct RefusalCase {
    // This is used both as the label of the parameterised test and as the test name given by the
    // instantiation's name lambda.
    const char* name;
    FrameListKind kind;
    const char* canType;
    // Messages are passed in this order, so the expected refusals are listed in the same order.
    std::vector<const char*> chosen;
    int existingRows; // frames already in the list, Cob-IDs 193, 385, 577 ... (192 x row + 1)
    // This is the first register index handed to the import. A value of 0 is enough where only
    // frames are checked.
    int firstRegister;
    std::vector<std::string> refused;
    // The number of rows the import reports as added. It is checked against the list's growth too.
    std::size_t imported;
};

// Identifiers are written in decimal, 192 x i + 1. For i=1 that is 193 (0xC1), and for i=2 it is
// 385, which is 0x181, EngineStatus's identifier.
std::string existingList(int rows) {
    std::vector<test::Attributes> out;
    for (int i = 1; i <= rows; ++i)
        out.push_back({{"CobID", std::to_string(192 * i + 1)},
                       {"Dimensin", "8"},
                       {"CobType", "2.0A (11 bits)"},
                       {"Mnemonic", ""}});
    return test::tableDocument("COBID", out);
}

class DbcImportRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DbcImportRefusal, NamesTheMessageAndImportsTheRest) {
    const RefusalCase& c = GetParam();
    // The device setting is derived from the list kind, so ParGen always matches the variant under
    // test.
    const bool ethernet = c.kind == FrameListKind::ReceiveK || c.kind == FrameListKind::TransmitK;
    Direction d(c.kind, parGenText(ethernet, c.canType),
                c.existingRows ? existingList(c.existingRows) : std::string());
    std::vector<const Message*> chosen;
    for (const char* n : c.chosen)
        chosen.push_back(&named(n));
    const ImportResult r = d.import(chosen, c.firstRegister);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(r.rows.size(), c.imported);
    // Refused messages add no rows, so the list grows by exactly the imported count.
    EXPECT_EQ(d.list->listLength(), c.existingRows + int(c.imported));
}

// In RowsBeyond250, ValveCommand fills row 250 and the next two are refused with the limit text.
// In RegisterIndicesRunOut, starting at 65535 leaves one index for three signals, so the frame
// still counts as imported. In NotImportableByTheReader, the parser's own text is passed on after
// the message name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbcImportRefusal,
    ::testing::Values(
        RefusalCase{"CanFd",
                    FrameListKind::ReceiveK,
                    "0",
                    {"FdData", "EngineStatus"},
                    0,
                    0,
                    {"FdData: it holds 64 data bytes (CAN FD); a CAN frame carries at most 8."},
                    1},
        RefusalCase{"ExtendedOnAnElevenBitPort",
                    FrameListKind::TransmitA,
                    "0",
                    {"EEC1", "ValveCommand"},
                    0,
                    0,
                    {"EEC1: its identifier 0xCF004FE has 29 bits, but the CAN port carries "
                     "11-bit identifiers (CAN 2.0A)."},
                    1},
        RefusalCase{"ExtendedWithEthernetPortIsNoProblem",
                    FrameListKind::ReceiveK,
                    "0",
                    {"EEC1"},
                    0,
                    0,
                    {},
                    1},
        RefusalCase{"SameCobIdInTheDatabase",
                    FrameListKind::ReceiveA,
                    "0",
                    {"EngineStatus", "EngineStatusCopy"},
                    0,
                    0,
                    {"EngineStatusCopy: the Cob-ID 0x181 is already in the list, row 1."},
                    1},
        // Row 2 holds "385": the same identifier as 0x181, compared as a number.
        RefusalCase{"SameCobIdWrittenInDecimal",
                    FrameListKind::ReceiveA,
                    "0",
                    {"EngineStatus"},
                    2,
                    0,
                    {"EngineStatus: the Cob-ID 0x181 is already in the list, row 2."},
                    0},
        RefusalCase{"RowsBeyond250",
                    FrameListKind::ReceiveK,
                    "0",
                    {"ValveCommand", "StatusBits", "EEC1"},
                    249,
                    0,
                    {"StatusBits: the list already holds 250 frames.",
                     "EEC1: the list already holds 250 frames."},
                    1},
        RefusalCase{"NotImportableByTheReader",
                    FrameListKind::ReceiveK,
                    "0",
                    {"BadId"},
                    0,
                    0,
                    {"BadId: The identifier 0x800 is above 0x7FF, but the message is not marked "
                     "as extended; it cannot be imported."},
                    0},
        RefusalCase{"NoDataBytes",
                    FrameListKind::TransmitK,
                    "0",
                    {"NoData"},
                    0,
                    0,
                    {"NoData: it has no data bytes; a frame needs 1 to 8."},
                    0},
        // The frame is imported; two of its three signals find no register index.
        RefusalCase{"RegisterIndicesRunOut",
                    FrameListKind::ReceiveA,
                    "0",
                    {"EngineStatus"},
                    0,
                    65535,
                    {"EngineStatus: no free register index up to 65535 is left for 2 signal(s)."},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbcImport, ManyRefusalsMakeOneMessageOfTheFirstTwenty) {
    ImportResult r;
    // Twenty-two refusals are two more than the message lists.
    for (int i = 1; i <= 22; ++i)
        r.refused.push_back("M" + std::to_string(i) + ": refused.");
    // The message starts with a heading line naming the file, then one line per refusal up to the
    // twentieth, then a count of the rest.
    const std::string text = r.refusedMessage("net.dbc", english());
    EXPECT_EQ(text.substr(0, text.find('\n')), "Messages not imported from net.dbc:");
    EXPECT_NE(text.find("\nM20: refused.\nand 2 more"), std::string::npos) << text;
    // A result with no refusals gives an empty text.
    EXPECT_EQ(ImportResult{}.refusedMessage("net.dbc", english()), "");
}

// ---------------------------------------------------------------------------------------------
// On a register map screen: the signals go to the frames already in the list.

TEST(DbcBind, SignalsGoToTheFrameOfTheSameCobIdAndTheRestIsNamed) {
    // Rows 2 and 3 hold 385 and 640, which are 0x181 (EngineStatus) and 0x280 (StatusBits) written
    // in decimal. The match is on the numeric identifier.
    const std::string list = test::tableDocument(
        "COBID",
        {{{"CobID", "0x100"}, {"Dimensin", "8"}, {"CobType", "2.0A (11 bits)"}, {"Mnemonic", ""}},
         {{"CobID", "385"}, {"Dimensin", "8"}, {"CobType", "2.0A (11 bits)"}, {"Mnemonic", ""}},
         {{"CobID", "640"}, {"Dimensin", "1"}, {"CobType", "2.0A (11 bits)"}, {"Mnemonic", ""}}});
    // Register 7 is already bound to frame 1.
    const std::string map =
        test::tableDocument("RInfoCob", {{{"Index", "7"}, {"NrPdo", "1"}, {"PosComp", "1"}}});
    Direction rx(FrameListKind::ReceiveA, parGenText(false), list, map);
    const std::vector<const Message*> chosen =
        messages({"EngineStatus", "ValveCommand", "StatusBits", "FdData"});
    // With index 7 taken, the next free register is 8.
    EXPECT_EQ(nextFreeRegister(rx.map), 8);

    // The picker shows what the import will do before it does it.
    const std::vector<PlannedBinding> planned = planBindings(rx.map, chosen, 7);
    ASSERT_EQ(planned.size(), 6u);
    EXPECT_EQ(planned[0].index, 8);
    EXPECT_EQ(planned[0].frame, 1);
    EXPECT_EQ(planned[2].index, 10);
    // A message whose identifier has no frame in the list is planned with -1 for both frame and
    // index.
    EXPECT_EQ(planned[3].frame, -1) << "ValveCommand is not in the list";
    EXPECT_EQ(planned[3].index, -1);
    EXPECT_EQ(rx.map.bindingCount(), 1) << "planning changes nothing";

    // Binding adds no frames, so rows stays empty. Each message that cannot be bound gets one
    // refusal: no matching frame, no bindable signal, or too many data bytes.
    const ImportResult r = bindMessages(rx.map, chosen, 7, english());
    EXPECT_EQ(r.refused,
              (std::vector<std::string>{
                  "ValveCommand: the Cob-ID 0x201 is not in the frame list; import the message "
                  "there first.",
                  "StatusBits: none of its signals can be bound to a register.",
                  "FdData: it holds 64 data bytes (CAN FD); a CAN frame carries at most 8."}));
    EXPECT_TRUE(r.rows.empty());
    // Only EngineStatus's signals are added, with bytes local to frame 2, next to the binding that
    // was already there.
    EXPECT_EQ(rx.map.csvText(), "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                                "7;1;0;1;\r\n"
                                "8;2;2;1;\r\n"
                                "9;2;0;3;\r\n"
                                "10;2;4;5;\r\n");
}

// ---------------------------------------------------------------------------------------------
// The picker's model.

TEST(MessageChoice, ColumnsAndTicks) {
    // The picker lists the database's eight messages in file order, and its indices follow that
    // order.
    MessageChoice choice(fixtureDatabase());
    ASSERT_EQ(choice.count(), 8);
    EXPECT_EQ(choice.identifierText(0, english()), "0x181");
    // An extended identifier is shown with its bit count. The 11-bit 0x181 is shown without one.
    EXPECT_EQ(choice.identifierText(2, english()), "0xCF004FE (29 bits)");
    EXPECT_EQ(choice.sendersText(0), "Engine");
    EXPECT_EQ(choice.cycleTimeText(0), "100");
    // A message without a cycle time shows an empty cell.
    EXPECT_EQ(choice.cycleTimeText(3), "");
    EXPECT_EQ(choice.mappableSignals(0), 3);
    // Message 6 has no signal that can be bound, so its count is 0.
    EXPECT_EQ(choice.mappableSignals(6), 0);
    EXPECT_TRUE(choice.chosen().empty());
    choice.setChecked(1, true);
    choice.setChecked(0, true);
    // chosen() walks the messages in file order, so ticking 1 before 0 still yields 0 then 1.
    EXPECT_EQ(choice.chosen(),
              (std::vector<const Message*>{&choice.message(0), &choice.message(1)}))
        << "file order, whatever the order of the ticks";
    // setAll ticks or clears every message, as the checked count shows.
    choice.setAll(true);
    EXPECT_EQ(choice.checkedCount(), 8);
    choice.setAll(false);
    EXPECT_EQ(choice.checkedCount(), 0);
}

TEST(DbcImport, LinesThatCouldNotBeReadMakeOneMessage) {
    // The third line matches no DBC keyword. The parser records it as a line problem and still
    // returns a database.
    const Database db = parseDbc("VERSION \"\"\nBO_ 1 A: 8 X\nnonsense here\n");
    EXPECT_EQ(lineProblemsMessage(db, "net.dbc", english()),
              "Lines of net.dbc that could not be read:\nLine 3: \"nonsense\" begins no DBC "
              "entry; the lines up to the next entry are skipped.");
    // The fixture parses without line problems, so the message is empty.
    EXPECT_EQ(lineProblemsMessage(fixtureDatabase(), "net.dbc", english()), "");
}

} // namespace
} // namespace kw::dbc
