// The test-only image reader against the byte values worked out by hand for the bank image, the
// general parameter section and the C text, so that the compiler checks rest on known bytes.
#include "support/layout_reader.h"

#include <gtest/gtest.h>

namespace kw::test::layout {
namespace {

// Receive frames 0x181 (position 0) and 0x7FF (position 1) in a 2.0A project.
BankImage twoFrameBank() {
    // Each receive frame appears three times: as its lookup entry, as its bitmap bit and as its
    // record in the receive list. params.receiveFrames gives the list length.
    BankImage image;
    image.lookup = emptyLookup();
    image.lookup[0x181] = 0;
    image.lookup[0x7FF] = 1;
    // Worked numbers: 0x181 is 385, so its bit is bit 1 (385 % 8) of bitmap byte 48 (385 / 8).
    // 0x7FF is 2047, which gives bit 7 of byte 255.
    image.bitmap[0x181 / 8] = 1 << (0x181 % 8);
    image.bitmap[0x7FF / 8] = 1 << (0x7FF % 8);
    image.receiveFrames = {{0x181, 8, 0}, {0x7FF, 4, 0}};
    image.params.receiveFrames = 2;
    return image;
}

TEST(LayoutReader, BankBytesOfTheTwoFrameProject) {
    const auto banks = encodeBanks(twoFrameBank());
    const Bytes& b1 = banks[0];
    const Bytes& b2 = banks[1];
    // The lookup table holds two bytes per identifier, low byte first. Offset 0x181 * 2 = 770
    // holds position 0, and 0x7FF * 2 = 4094 holds position 1.
    EXPECT_EQ(b1[770], 0);
    EXPECT_EQ(b1[771], 0);
    EXPECT_EQ(b1[4094], 1);
    EXPECT_EQ(b1[4095], 0);
    // Every other one of the 2048 identifiers keeps 0xFF 0xFF, the empty entry.
    for (std::size_t k = 0; k < 2048; ++k) {
        if (k != 0x181 && k != 0x7FF) {
            ASSERT_EQ(b1[2 * k], 0xFF) << k;
            ASSERT_EQ(b1[2 * k + 1], 0xFF) << k;
        }
    }
    // The bitmap starts at byte 4096, right after the 2048 two-byte lookup entries, so the bits
    // worked out above land at 4144 and 4351.
    EXPECT_EQ(b1[4096 + 48], 0x02);
    EXPECT_EQ(b1[4096 + 255], 0x80);
    // In bank 2 each receive record takes three bytes: the identifier low byte first, then the
    // length. The second record therefore starts at b2[3] with 0xFF 0x07.
    EXPECT_EQ(b2[0], 0x81);
    EXPECT_EQ(b2[1], 0x01);
    EXPECT_EQ(b2[2], 8);
    EXPECT_EQ(b2[3], 0xFF);
    EXPECT_EQ(b2[4], 0x07);
    // Byte 16012 of bank 1 holds the receive frame count, 2.
    EXPECT_EQ(b1[16012], 2);

    // Decoding must report no problems and rebuild an image equal to the encoded one.
    const BankDecode decoded = decodeBanks(banks);
    EXPECT_TRUE(decoded.problems.empty());
    EXPECT_TRUE(compareBanks(twoFrameBank(), decoded.image).empty());
}

// With layout29 each record grows to six bytes: a four-byte identifier low byte first, the length,
// then the third field. The receive list sits at the start of bank 1 and the transmit list at the
// start of bank 2. The thirteenth byte, after two records, is 0xFF.
TEST(LayoutReader, BankLayout29KeepsTheReceiveListInBankOne) {
    BankImage image;
    image.layout29 = true;
    image.params.canType = 1;
    image.receiveFrames = {{0x1FFFFFFF, 8, 0}, {0x181, 2, 1}};
    image.transmitFrames = {{0x12345678, 24, 0}};
    image.params.receiveFrames = 2;
    image.params.transmitFrames = 1;
    const auto banks = encodeBanks(image);
    EXPECT_EQ(Bytes(banks[0].begin(), banks[0].begin() + 13),
              (Bytes{0xFF, 0xFF, 0xFF, 0x1F, 8, 0, 0x81, 0x01, 0, 0, 2, 1, 0xFF}));
    EXPECT_EQ(Bytes(banks[1].begin(), banks[1].begin() + 6),
              (Bytes{0x78, 0x56, 0x34, 0x12, 24, 0}));
    const BankDecode decoded = decodeBanks(banks);
    EXPECT_TRUE(decoded.problems.empty());
    EXPECT_TRUE(compareBanks(image, decoded.image).empty());
}

TEST(LayoutReader, PackedDateAndTime) {
    EXPECT_EQ(packDate(2024, 3, 1), 2456);
    EXPECT_EQ(packTime(14, 5, 9), 8366);
}

// The stored checksum of each default section is read from bytes 2044 to 2047, low byte first.
// sectionSum recomputes the K60 value from the section itself.
TEST(LayoutReader, ChecksumsOfTheDefaultSections) {
    const Bytes k60 = encodeGeneralSection(initialGeneralParameters(k60Addresses()));
    const Bytes esp = encodeGeneralSection(initialGeneralParameters(esp32Addresses()));
    EXPECT_EQ(k60[2044] | k60[2045] << 8 | k60[2046] << 16 | k60[2047] << 24, 3666);
    EXPECT_EQ(esp[2044] | esp[2045] << 8 | esp[2046] << 16 | esp[2047] << 24, 3449);
    EXPECT_EQ(sectionSum(k60), 3666u);
}

// The setup has one receive frame, two transmit frames and one map of each kind. Default values
// are placed in receive slot 0 and transmit slot 255, and the parameter counts are set to match on
// both devices.
TEST(LayoutReader, LinearImagesDecodeBackToTheirTables) {
    LinearTables tables;
    tables.receiveFrames = {{0x80000181, 250, 0xFFFFFFFF, 8, 8, 0}};
    tables.transmitFrames = {{0x7FF, 0, 100, 2, 6, 0}, {0x10, 0, 0, 1, 1, 0}};
    tables.receiveMap = {{100, 0, 2, 1}};
    tables.transmitMap = {{200, 0x8001, 9, 10}};
    tables.receiveDefaults[0] = {1, 2, 3, 4, 5, 6, 7, 8};
    tables.transmitDefaults[255] = {0, 0, 0, 0, 0, 0, 0, 9};
    GeneralParameters k60 = initialGeneralParameters(k60Addresses());
    GeneralParameters esp = initialGeneralParameters(esp32Addresses());
    for (GeneralParameters* p : {&k60, &esp}) {
        p->receiveFrames = 1;
        p->transmitFrames = 2;
        p->receiveMaps = 1;
        p->transmitMaps = 1;
    }
    const Bytes k60Image = encodeK60(tables, k60);
    const Bytes espData = encodeEspData(tables);
    ASSERT_EQ(k60Image.size(), kK60Size);
    ASSERT_EQ(espData.size(), kEspDataSize);
    // The general section at 67584 takes 2048 bytes and ends at 69632, so the first receive
    // default byte, 1, is found there.
    EXPECT_EQ(k60Image[69632], 1);         // receive default values after the section
    EXPECT_EQ(espData[67584], 1);          // and directly after the maps in the data image
    // Receive map records lie 8 bytes apart from 10240, so 10240 + 8 is the second record. Only
    // one map is given, so it stays zero.
    EXPECT_EQ(k60Image[10240 + 8 + 2], 0); // the second receive map record stays empty
    // 0x80 at offset 3 is the high byte of 0x8001, the map's second field.
    EXPECT_EQ(k60Image[38912 + 3], 0x80);  // send-on-write bit of the transmit map

    // The ESP general section is passed apart from the ESP data image. Each decoded part is
    // compared with what was encoded, and the tables are compared from their start offsets.
    const LinearDecode d = decodeLinearImages(k60Image, encodeGeneralSection(esp), espData);
    EXPECT_TRUE(d.problems.empty());
    EXPECT_TRUE(compareGeneral("k60", 0, k60, d.images.k60Params).empty());
    EXPECT_TRUE(compareGeneral("esp", 0, esp, d.images.espParams).empty());
    EXPECT_TRUE(compareTables("k60", 69632, tables, d.images.k60Tables).empty());
    EXPECT_TRUE(compareTables("esp", 67584, tables, d.images.espTables).empty());

    // One byte inside the section at 67584 changes while the stored checksum stays, which decoding
    // must report.
    Bytes broken = k60Image;
    broken[67584 + 40] = 10; // the IP address changes without the checksum
    EXPECT_FALSE(decodeLinearImages(broken, encodeGeneralSection(esp), espData).problems.empty());
}

// The C text of two banks as the image layout describes it.
std::string bankSource(const Bytes& bank1, const Bytes& bank2) {
    // Digits are upper case only, since the decoder rejects lower case, as the faults below check.
    static const char* hex = "0123456789ABCDEF";
    std::string text = "#pragma CONST_SEG SEGMENT0\r\n";
    const Bytes* banks[] = {&bank1, &bank2};
    for (int b = 0; b < 2; ++b) {
        for (int line = 0; line < 1024; ++line) {
            // The first line of a bank opens the array; later lines put 17 blanks in its place.
            text += line == 0 ? "const char Bank" + std::to_string(b + 1) + " [] = {"
                              : std::string(17, ' ');
            for (int col = 0; col < 16; ++col) {
                const std::uint8_t v = (*banks[b])[16 * line + col];
                text += " 0x";
                text += hex[v >> 4];
                text += hex[v & 15];
                // Every byte is followed by a comma except the bank's last, which closes the array
                // with "};".
                text += line == 1023 && col == 15 ? "};" : ",";
            }
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text + "#pragma CONST_SEG DEFAULT\r\n";
}

TEST(LayoutReader, BankSourceSpellsTheBanks) {
    const auto banks = encodeBanks(twoFrameBank());
    const std::string text = bankSource(banks[0], banks[1]);
    const BankSourceDecode d = decodeBankSource(text);
    EXPECT_TRUE(d.problems.empty());
    EXPECT_EQ(d.lines, 2052u);
    EXPECT_EQ(d.banks[0], banks[0]);
    EXPECT_EQ(d.banks[1], banks[1]);
    EXPECT_EQ(text.substr(28, 28), "const char Bank1 [] = { 0xFF");

    struct Fault {
        const char* name;
        std::string text;
    };
    // Each fault changes one thing. lfOnly drops only the CR of the first line end, noClose turns
    // the last "};" into a comma, and noEmptyLine removes the first CR LF of the first "\r\n\r\n",
    // which is the blank line after bank 1.
    std::string lowerCase = text;
    lowerCase.replace(lowerCase.find("0xFF"), 4, "0xff");
    std::string lfOnly = text;
    lfOnly.erase(lfOnly.find("\r\n"), 1);
    std::string noClose = text;
    noClose.replace(noClose.rfind("};"), 2, ",");
    std::string noEmptyLine = text;
    noEmptyLine.erase(noEmptyLine.find("\r\n\r\n"), 2);
    const Fault faults[] = {{"lower-case digits", lowerCase},
                            {"line ended by LF only", lfOnly},
                            {"last byte without };", noClose},
                            {"no empty line after bank 1", noEmptyLine},
                            {"no final CR LF", text.substr(0, text.size() - 2)}};
    for (const Fault& f : faults)
        EXPECT_FALSE(decodeBankSource(f.text).problems.empty()) << f.name;
}

} // namespace
} // namespace kw::test::layout
