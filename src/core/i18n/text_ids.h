// Names of the string-table entries that the code reads, grouped by the screen that shows them.
// Entries 0 to 799 are the inherited table; entries from 800 on are the configurator's own texts.
#pragma once

namespace kw::txt {

namespace main_window {
// Each number is an index into the one string table, so two names given the same number show the
// same text, and a new name must take a number not used here.
inline constexpr int kBegin = 0;
inline constexpr int kStep1 = 1; // "Step 1" .. "Step 8" follow at 2 .. 8
// Entries 9 to 24 follow the step captions without a gap, but the hints for the buttons among them
// start much later, at 253.
inline constexpr int kNoConfiguration = 9;
inline constexpr int kUseStep1 = 10;
inline constexpr int kOpenedConfiguration = 11;
inline constexpr int kInfoHint = 12;
// The buttons at 15, 16, 17 and 20 to 24 take the hints 253 to 260 in the same order. The messages
// at 18 and 19 have no hint, so 17 pairs with 255 and 20 pairs with 256.
inline constexpr int kOptionsHint = 13;
inline constexpr int kCloseHint = 14;
inline constexpr int kNewConfiguration = 15;
inline constexpr int kOpenConfiguration = 16;
inline constexpr int kUpdateDevice = 17;
inline constexpr int kProjectNotValid = 18;
inline constexpr int kNewVersionAvailable = 19;
inline constexpr int kSetCommunication = 20;
inline constexpr int kReceiveCob = 21;
inline constexpr int kReceiveDefineCob = 22;
inline constexpr int kTransmitCob = 23;
inline constexpr int kTransmitDefineCob = 24;
// 261 and 262 are not named here. new_project's hints resume at 263.
inline constexpr int kNewConfigurationHint = 253;
inline constexpr int kOpenConfigurationHint = 254;
inline constexpr int kUpdateDeviceHint = 255;
inline constexpr int kSetCommunicationHint = 256;
inline constexpr int kReceiveCobHint = 257;
inline constexpr int kReceiveDefineCobHint = 258;
inline constexpr int kTransmitCobHint = 259;
inline constexpr int kTransmitDefineCobHint = 260;
} // namespace main_window

namespace new_project {
// Screen texts are at 25 to 32, and the hints for the name field, OK and Cancel are at 263 to 265,
// in that order.
inline constexpr int kTitle = 25;
inline constexpr int kDescription = 26;
inline constexpr int kNameLabel = 27;
inline constexpr int kOk = 28;
inline constexpr int kCancel = 29;
inline constexpr int kNameNotValid = 30;
inline constexpr int kFolderExists = 31;
inline constexpr int kNameEmpty = 32;
inline constexpr int kNameHint = 263;
inline constexpr int kOkHint = 264;
inline constexpr int kCancelHint = 265;
} // namespace new_project

namespace open_conf {
// open_conf follows new_project in both ranges: texts at 33 to 37 and hints at 266 to 268.
inline constexpr int kTitle = 33;
inline constexpr int kDescription = 34;
inline constexpr int kListLabel = 35;
inline constexpr int kOk = 36;
inline constexpr int kCancel = 37;
inline constexpr int kListHint = 266;
inline constexpr int kOkHint = 267;
inline constexpr int kCancelHint = 268;
} // namespace open_conf

// Shared by the editing screens.
namespace editing {
inline constexpr int kExitWithoutSaving = 123;
} // namespace editing

// The row commands shared by the frame lists.
namespace rows {
inline constexpr int kRowUsed = 395;
inline constexpr int kBadCopy = 396;
inline constexpr int kNothingCopied = 397;
} // namespace rows

// Receive frames, device without Ethernet port.
namespace receive_a {
// receive_a runs from 124 to 139, directly after editing's 123.
inline constexpr int kTitle = 124;
inline constexpr int kDescription = 125;
inline constexpr int kOk = 126;
inline constexpr int kCancel = 127;
inline constexpr int kDeleteRow = 128;
inline constexpr int kInsertRow = 129;
inline constexpr int kHeaderNumber = 130;
inline constexpr int kHeaderCobId = 131;
inline constexpr int kHeaderDimension = 132;
// 133 is skipped, so the mnemonic header is 134, not 133.
inline constexpr int kHeaderMnemonic = 134;
inline constexpr int kErrorRow = 135;
// Here the 11-bit error comes before the 29-bit one, as in transmit_a. receive_k and transmit_k
// have the other order, so match by name, not by position, when copying between screens.
inline constexpr int kErrorCobId11 = 136;
inline constexpr int kErrorCobId29 = 137;
inline constexpr int kErrorDimension = 138;
inline constexpr int kConfirmDelete = 139;
} // namespace receive_a

// Receive frames, device with Ethernet port.
namespace receive_k {
// receive_k's first block runs from 140 to 158, straight after receive_a. Its later columns and
// commands are at 479 to 486.
inline constexpr int kTitle = 140;
inline constexpr int kDescription = 141;
inline constexpr int kOk = 142;
inline constexpr int kCancel = 143;
inline constexpr int kDeleteRow = 144;
inline constexpr int kInsertRow = 145;
inline constexpr int kHeaderNumber = 146;
inline constexpr int kHeaderCobId = 147;
inline constexpr int kHeaderType = 148;
inline constexpr int kHeaderDimension = 149;
inline constexpr int kHeaderTimeOut = 150;
inline constexpr int kHeaderMnemonic = 151;
inline constexpr int kErrorRow = 152;
inline constexpr int kErrorType = 153;
// The 29-bit error comes before the 11-bit one: 154 then 155.
inline constexpr int kErrorCobId29 = 154;
inline constexpr int kErrorCobId11 = 155;
inline constexpr int kErrorDimension = 156;
inline constexpr int kErrorTimeOut = 157;
inline constexpr int kConfirmDelete = 158;
// The later additions are at 479 to 486. transmit_k's matching set follows at 487 to 491 without
// the Rtr entries, because transmit_k names its Rtr header at 207 and has no Rtr time texts.
inline constexpr int kHeaderRtr = 479;
inline constexpr int kHeaderTimeRtr = 480;
inline constexpr int kErrorTimeRtr = 481;
inline constexpr int kCopyRow = 482;
inline constexpr int kPasteRow = 483;
inline constexpr int kHeaderDefaultValues = 484;
inline constexpr int kErrorDefaultByte = 485;
inline constexpr int kErrorDefaultCount = 486;
} // namespace receive_k

// Receive register map.
namespace receive_map {
// receive_map's main block runs from 159 to 181, and its CSV texts come after transmit_map's
// block, at 245 to 247.
inline constexpr int kTitle = 159;
inline constexpr int kDescription = 160;
// Each description is split over two consecutive entries, Desc1 then Desc2. The five pairs take
// 161 to 170. transmit_map's pairs lie exactly 60 higher, at 221 to 230.
inline constexpr int kFrameDesc1 = 161;
inline constexpr int kFrameDesc2 = 162;
inline constexpr int kModRegDesc1 = 163;
inline constexpr int kModRegDesc2 = 164;
inline constexpr int kModIndDesc1 = 165;
inline constexpr int kModIndDesc2 = 166;
inline constexpr int kHighDesc1 = 167;
inline constexpr int kHighDesc2 = 168;
inline constexpr int kLowDesc1 = 169;
inline constexpr int kLowDesc2 = 170;
inline constexpr int kCreate = 171;
// From kCreate on, transmit_map's counterparts are 63 higher, not 60, because its send-on-write
// texts take 231 to 233. For example, 171 pairs with 234, and 181 pairs with 244.
inline constexpr int kModify = 172;
inline constexpr int kDeleteBinding = 173;
inline constexpr int kCopy = 174;
inline constexpr int kPaste = 175;
inline constexpr int kOk = 176;
inline constexpr int kCancel = 177;
inline constexpr int kIndexRange = 178;
inline constexpr int kIndexUsed = 179;
inline constexpr int kNone = 180;
inline constexpr int kByte = 181;
// The CSV texts, 245 to 247, are only 3 below transmit_map's 248 to 250.
inline constexpr int kExportCsv = 245;
inline constexpr int kImportCsv = 246;
inline constexpr int kConfirmImport = 247;
} // namespace receive_map

// Transmit register map.
namespace transmit_map {
// transmit_map runs from 219 to 244, after transmit_k's 197 to 218.
inline constexpr int kTitle = 219;
inline constexpr int kDescription = 220;
inline constexpr int kFrameDesc1 = 221;
inline constexpr int kFrameDesc2 = 222;
inline constexpr int kModRegDesc1 = 223;
inline constexpr int kModRegDesc2 = 224;
inline constexpr int kModIndDesc1 = 225;
inline constexpr int kModIndDesc2 = 226;
inline constexpr int kHighDesc1 = 227;
inline constexpr int kHighDesc2 = 228;
inline constexpr int kLowDesc1 = 229;
inline constexpr int kLowDesc2 = 230;
// The three send-on-write texts exist only on the transmit side, and they cause the 63 offset
// against receive_map.
inline constexpr int kSendOnWrite = 231;
inline constexpr int kWriteFalse = 232;
inline constexpr int kWriteTrue = 233;
inline constexpr int kCreate = 234;
inline constexpr int kModify = 235;
inline constexpr int kDeleteBinding = 236;
inline constexpr int kCopy = 237;
inline constexpr int kPaste = 238;
inline constexpr int kOk = 239;
inline constexpr int kCancel = 240;
inline constexpr int kIndexRange = 241;
inline constexpr int kIndexUsed = 242;
inline constexpr int kNone = 243;
inline constexpr int kByte = 244;
inline constexpr int kExportCsv = 248;
inline constexpr int kImportCsv = 249;
inline constexpr int kConfirmImport = 250;
} // namespace transmit_map

// Transmit frames, device without Ethernet port.
namespace transmit_a {
// transmit_a's 182 to 196 sit between receive_map's 181 and transmit_k's 197. Numerically the
// transmit blocks run a, k, then the map.
inline constexpr int kTitle = 182;
inline constexpr int kDescription = 183;
inline constexpr int kOk = 184;
inline constexpr int kCancel = 185;
inline constexpr int kDeleteRow = 186;
inline constexpr int kInsertRow = 187;
inline constexpr int kHeaderNumber = 188;
inline constexpr int kHeaderCobId = 189;
inline constexpr int kHeaderDimension = 190;
inline constexpr int kHeaderMnemonic = 191;
inline constexpr int kErrorRow = 192;
// The 11-bit error comes first here, as in receive_a.
inline constexpr int kErrorCobId11 = 193;
inline constexpr int kErrorCobId29 = 194;
inline constexpr int kErrorDimension = 195;
inline constexpr int kConfirmDelete = 196;
// This was added later, at 494. 492 and 493 are not named.
inline constexpr int kHeaderRtr = 494;
} // namespace transmit_a

// Transmit frames, device with Ethernet port.
namespace transmit_k {
// transmit_k runs from 197 to 218 without a gap.
inline constexpr int kTitle = 197;
inline constexpr int kDescription = 198;
inline constexpr int kOk = 199;
inline constexpr int kCancel = 200;
inline constexpr int kDeleteRow = 201;
inline constexpr int kInsertRow = 202;
inline constexpr int kHeaderNumber = 203;
inline constexpr int kHeaderCobId = 204;
inline constexpr int kHeaderType = 205;
inline constexpr int kHeaderDimension = 206;
inline constexpr int kHeaderRtr = 207;
inline constexpr int kHeaderOnChange = 208;
inline constexpr int kHeaderOnTimer = 209;
inline constexpr int kHeaderTimer = 210;
inline constexpr int kHeaderMnemonic = 211;
inline constexpr int kErrorRow = 212;
inline constexpr int kErrorType = 213;
// The 29-bit error comes before the 11-bit one, as in receive_k.
inline constexpr int kErrorCobId29 = 214;
inline constexpr int kErrorCobId11 = 215;
inline constexpr int kErrorDimension = 216;
inline constexpr int kErrorTimer = 217;
inline constexpr int kConfirmDelete = 218;
// These are the later additions, at 487 to 491, right after receive_k's 479 to 486.
inline constexpr int kCopyRow = 487;
inline constexpr int kPasteRow = 488;
inline constexpr int kHeaderDefaultValues = 489;
inline constexpr int kErrorDefaultByte = 490;
inline constexpr int kErrorDefaultCount = 491;
} // namespace transmit_k

namespace soft_options {
// soft_options runs from 38 to 56, between open_conf's 37 and boot_tcp's 57.
inline constexpr int kTitle = 38;
inline constexpr int kDescription = 39;
inline constexpr int kLanguageTab = 40;
inline constexpr int kConnectionTab = 41;
inline constexpr int kSelectedLanguage = 42;
inline constexpr int kPage = 43;
inline constexpr int kPageOf = 44;
inline constexpr int kPrevious = 45;
inline constexpr int kNext = 46;
inline constexpr int kEnableInternet = 47;
inline constexpr int kCheckAtStart = 48;
inline constexpr int kCheckNow = 49;
inline constexpr int kOk = 50;
inline constexpr int kCancel = 51;
// This is a different entry from main_window::kNewVersionAvailable (19), although the names match,
// so each text is changed separately.
inline constexpr int kNewVersionAvailable = 52;
inline constexpr int kNoUpdate = 53;
inline constexpr int kChangeLanguageFrom = 54;
inline constexpr int kChangeTo = 55;
inline constexpr int kChangeQuestionEnd = 56;
} // namespace soft_options

namespace par_gen {
// par_gen takes 600 to 624 and then 678 to 703. 625 to 677 are not named here.
inline constexpr int kTitle = 600;
inline constexpr int kDescription = 601;
inline constexpr int kOk = 602;
inline constexpr int kCancel = 603;
inline constexpr int kOkHint = 604;
inline constexpr int kCancelHint = 605;
inline constexpr int kSelectDevice = 606;
inline constexpr int kSelectDeviceHint = 607;
inline constexpr int kModbusSlave = 608;
inline constexpr int kSerial = 609;
inline constexpr int kSerialHint = 610;
inline constexpr int kSerialBaudrate = 611;
inline constexpr int kSerialBaudrateHint = 612;
inline constexpr int kParity = 613;
inline constexpr int kParityHint = 614;
inline constexpr int kStopBits = 615;
inline constexpr int kStopBitsHint = 616;
inline constexpr int kIdDevice = 617;
inline constexpr int kIdDeviceHint = 618;
inline constexpr int kReadInput = 619;
inline constexpr int kReadInputHint = 620;
inline constexpr int kCancelDataAfterRead = 621;
inline constexpr int kCancelDataAfterReadHint = 622;
inline constexpr int kNoCancelIfReadInput = 623;
inline constexpr int kNoCancelIfReadInputHint = 624;
// The CAN and Ethernet settings continue from 678.
inline constexpr int kCan = 678;
inline constexpr int kCanBaudrate = 679;
inline constexpr int kCanBaudrateHint = 680;
inline constexpr int kCanType = 681;
inline constexpr int kCanTypeHint = 682;
inline constexpr int kCanTimeOut = 683;
inline constexpr int kCanTimeOutHint = 684;
inline constexpr int kModRegTimeOut = 685;
inline constexpr int kModRegTimeOutHint = 686;
inline constexpr int kEthernet = 687;
inline constexpr int kIpAddress = 688;
inline constexpr int kIpAddressHint1 = 689; // .. 692, one per address byte
inline constexpr int kSubnetMask = 693;
inline constexpr int kSubnetMaskHint1 = 694; // .. 697
inline constexpr int kGateway = 698;
// The gateway has one hint for the whole field at 699 and then one per byte from 700. The IP
// address and the subnet mask have only the per-byte hints, which start right after their
// captions.
inline constexpr int kGatewayHint = 699;
inline constexpr int kGatewayHint1 = 700; // .. 703
} // namespace par_gen

// The Ethernet update screen TFBootTCP.
namespace boot_tcp {
inline constexpr int kTitle = 57; // also the subtitle
// 58 is not named, and the numbering goes from 57 to 59.
inline constexpr int kCheckConnection = 59;
inline constexpr int kPing = 60;
inline constexpr int kCancel = 61;
inline constexpr int kNext = 62;
inline constexpr int kOptions = 63;
inline constexpr int kFirmware = 64;
inline constexpr int kReadFirmware = 65;
inline constexpr int kConfiguration = 66;
inline constexpr int kReadConfiguration = 67;
inline constexpr int kUpdate = 68;
// 69 to 71, the ping's result, are named in core/update/ping_loop.h.
inline constexpr int kDeviceNotInNetwork = 72;
// The four per-byte hints, 467 to 470, open boot_tcp's run of hints, which ends at 478.
inline constexpr int kIpHint1 = 467; // .. 470, one per address byte
inline constexpr int kPingHint = 471;
inline constexpr int kCancelHint = 472;
inline constexpr int kNextHint = 473;
inline constexpr int kFirmwareHint = 474;
inline constexpr int kReadFirmwareHint = 475;
inline constexpr int kConfigurationHint = 476;
inline constexpr int kReadConfigurationHint = 477;
inline constexpr int kUpdateHint = 478;
// The configurator's own text: "%1 could not be started", %1 the tool's path.
inline constexpr int kToolNotStarted = 843;
// The configurator's own texts, %1 the address: shown while the ping waits for replies, and by
// Next when the typed address was not pinged yet.
inline constexpr int kPinging = 883;
// 884 follows kPinging's 883. Both sit between dbc_import's 844 to 882 and own's 885.
inline constexpr int kPingFirst = 884;
// The caption over the address fields.
inline constexpr int kIpAddress = 946;
} // namespace boot_tcp

// The configurator's own texts, from 800 on. Texts with %1, %2 ... take values through
// StringTable::format.
namespace own {
// The numbers from 800 are handed out in turn across namespaces: own 800 to 823, dbc 824 to 842,
// boot_tcp 843, dbc_import 844 to 882, and so on up to 947. A new text takes the next number above
// the highest used, not the next number in its namespace.
inline constexpr int kDefaultsShownUntilOk = 800;
inline constexpr int kListStartsEmptyUntilOk = 801;
inline constexpr int kLoadingStoppedAtRow = 802;
inline constexpr int kRowsNotLoaded = 803;
inline constexpr int kValueOutOfRange = 804;
inline constexpr int kPickAnItem = 805;
inline constexpr int kAndMore = 806;
inline constexpr int kMapLinesNotImported = 807;
inline constexpr int kMapLine = 808;
inline constexpr int kMapFrameRange = 809;
inline constexpr int kMapNoFrame = 810;
inline constexpr int kMapIndexRange = 811;
inline constexpr int kMapByteRange = 812;
inline constexpr int kMapSendFlag = 813;
inline constexpr int kMapIndexRepeated = 814;
inline constexpr int kMapNotANumber = 815;
inline constexpr int kMapRowsDropped = 816;
inline constexpr int kMapRow = 817;
inline constexpr int kMapStartsEmpty = 818;
inline constexpr int kMapNoFramesShown = 819;
inline constexpr int kMapByteBeyondFrame = 820;
inline constexpr int kProblemsFound = 821;
inline constexpr int kProblemsHeading = 822;
inline constexpr int kCompileAnyway = 823;
// These two were added later, at 885 and 947, so own's numbers are not contiguous.
inline constexpr int kMapByteShared = 885;
inline constexpr int kMapFirstLineNumbers = 947;
} // namespace own

// The DBC reader's messages: unreadable entries, messages that cannot be imported and signals
// that cannot be bound to a register.
namespace dbc {
// dbc runs from 824 to 842 without a gap.
inline constexpr int kUnknownEntry = 824;
inline constexpr int kEntryNotRead = 825;
inline constexpr int kExpectedNumber = 826;
inline constexpr int kExpectedName = 827;
inline constexpr int kExpectedText = 828;
inline constexpr int kExpectedByteOrder = 829;
inline constexpr int kFoundEndOfLine = 830;
inline constexpr int kFoundEndOfFile = 831;
inline constexpr int kUnclosedText = 832;
inline constexpr int kSignalWithoutMessage = 833;
inline constexpr int kNoEntries = 834;
// 0x7FF, or 2047, is the largest 11-bit identifier. 836 is the matching text for the 29-bit limit.
inline constexpr int kStandardIdAbove7FF = 835;
inline constexpr int kIdAbove29Bits = 836;
inline constexpr int kMultiplexed = 837;
inline constexpr int kNotWholeRegister = 838;
inline constexpr int kLittleEndianStart = 839;
inline constexpr int kBigEndianStart = 840;
inline constexpr int kBeyondFrame = 841;
inline constexpr int kBeyondByte8 = 842;
} // namespace dbc

// The DBC import: the button of the frame list and register map screens, the picker
// TFDbcImport and the messages of messages and signals that were not imported.
namespace dbc_import {
// dbc_import runs from 844 to 882 without a gap.
inline constexpr int kImportDbc = 844;
inline constexpr int kTitle = 845;
inline constexpr int kDescription = 846;
inline constexpr int kFile = 847;
inline constexpr int kFilter = 848;
inline constexpr int kSelectAll = 849;
inline constexpr int kSelectNone = 850;
inline constexpr int kOk = 851;
inline constexpr int kCancel = 852;
inline constexpr int kColName = 853;
inline constexpr int kColIdentifier = 854;
inline constexpr int kColLength = 855;
inline constexpr int kColSender = 856;
inline constexpr int kColCycleTime = 857;
inline constexpr int kColMappable = 858;
inline constexpr int kExtendedId = 859;
inline constexpr int kSignals = 860;
inline constexpr int kStartIndex = 861;
inline constexpr int kColSignal = 862;
inline constexpr int kColStartBit = 863;
inline constexpr int kColBits = 864;
inline constexpr int kColByteOrder = 865;
inline constexpr int kColHighByte = 866;
inline constexpr int kColLowByte = 867;
inline constexpr int kColRegister = 868;
inline constexpr int kLittleEndian = 869;
inline constexpr int kBigEndian = 870;
inline constexpr int kNotMappable = 871;
inline constexpr int kNotImported = 872;
// The refusal reasons take 873 to 880 and then 882. kLinesNotRead sits between them at 881.
inline constexpr int kRefusedFd = 873;
inline constexpr int kRefused29On11 = 874;
inline constexpr int kRefusedInList = 875;
inline constexpr int kRefusedListFull = 876;
inline constexpr int kRefusedProblem = 877;
inline constexpr int kRefusedNoData = 878;
inline constexpr int kRefusedNotInList = 879;
inline constexpr int kRefusedNoIndex = 880;
inline constexpr int kLinesNotRead = 881;
inline constexpr int kRefusedNoMappable = 882;
} // namespace dbc_import

// The register overview window, opened from the register map screens: its captions, the columns
// of its table and byte map, and the file types of its report.
namespace overview {
// overview runs from 886 to 913.
inline constexpr int kOverviewButton = 886;
inline constexpr int kTitle = 887;
inline constexpr int kDescription = 888;
inline constexpr int kFilter = 889;
inline constexpr int kRegisters = 890;
inline constexpr int kByteMap = 891;
inline constexpr int kLegend = 892;
inline constexpr int kReport = 893;
inline constexpr int kClose = 894;
inline constexpr int kRegister = 895;
inline constexpr int kHex = 896;
inline constexpr int kDirection = 897;
inline constexpr int kFrame = 898;
inline constexpr int kCobId = 899;
inline constexpr int kType = 900;
inline constexpr int kMnemonic = 901;
inline constexpr int kHighByte = 902;
inline constexpr int kLowByte = 903;
inline constexpr int kSendOnWrite = 904;
inline constexpr int kReadByPlc = 905;
inline constexpr int kWrittenByPlc = 906;
inline constexpr int kHighHalf = 907;
inline constexpr int kLowHalf = 908;
// These three are the file types offered for the report, at 909 to 911.
inline constexpr int kHtmlFilter = 909;
inline constexpr int kPdfFilter = 910;
inline constexpr int kCsvFilter = 911;
inline constexpr int kUnsavedMap = 912;
inline constexpr int kWrongExtension = 913;
} // namespace overview

// The commissioning report: its headings and the plain words of the parameters.
namespace report {
// report runs from 914 to 940, and outcome follows directly from 941.
inline constexpr int kTitle = 914;
inline constexpr int kProject = 915;
inline constexpr int kDevice = 916;
inline constexpr int kSoftware = 917;
inline constexpr int kCommunication = 918;
inline constexpr int kKbits = 919;
inline constexpr int kBaud = 920;
inline constexpr int kNotInList = 921;
inline constexpr int kYes = 922;
inline constexpr int kNo = 923;
inline constexpr int kGatewayDisabled = 924;
inline constexpr int kNoEthernetPort = 925;
inline constexpr int kReceiveMap = 926;
inline constexpr int kTransmitMap = 927;
inline constexpr int kNoFrames = 928;
inline constexpr int kNoRegisters = 929;
inline constexpr int kProblems = 930;
inline constexpr int kNoProblems = 931;
inline constexpr int kImages = 932;
inline constexpr int kCompiled = 933;
inline constexpr int kNoValidDate = 934;
inline constexpr int kChecksum = 935;
inline constexpr int kChecksumCorrect = 936;
inline constexpr int kChecksumWrong = 937;
inline constexpr int kNoImages = 938;
inline constexpr int kCsvBytes = 939;
inline constexpr int kDescription = 940;
} // namespace report

// What an action did and where it went, and where a missing file was looked for.
namespace outcome {
inline constexpr int kCompiled = 941;         // %1 the "bin" folder
inline constexpr int kMapExported = 942;      // %1 the CSV file
inline constexpr int kReportWritten = 943;    // %1 the report file
inline constexpr int kLookedIn = 944;         // %1 the folder
inline constexpr int kToolStillRunning = 945; // %1 the tool's path
} // namespace outcome

} // namespace kw::txt
