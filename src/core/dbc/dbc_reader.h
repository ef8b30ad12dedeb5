// Reader of CAN databases in the DBC format: messages with their signals, comments, attributes
// and value descriptions, each entry it cannot read reported with its line number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {
class StringTable;
} // namespace kw

namespace kw::dbc {

// The node name that DBC files write where a message or signal has no sender or receiver.
inline constexpr std::string_view kNoNode = "Vector__XXX";

enum class ByteOrder { LittleEndian, BigEndian };   // "@1" and "@0"
enum class ValueType { Integer, Float32, Float64 }; // SIG_VALTYPE_ 0 (or none), 1 and 2

struct ValueDescription {
    std::int64_t value = 0;
    std::string text;
    bool operator==(const ValueDescription&) const = default;
};

// An attribute value as written in BA_ or BA_DEF_DEF_: a number or a text in quotes.
struct AttributeValue {
    std::string name;
    std::string value; // without the quotes
    bool quoted = false;
    bool operator==(const AttributeValue&) const = default;
};

// SG_MUL_VAL_: the multiplexer values for which a signal is present.
struct MultiplexRange {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool operator==(const MultiplexRange&) const = default;
};

struct Signal {
    std::string name; // the long name (SystemSignalLongSymbol) when the file gives one
    // Start bit as written: the least significant bit for little endian, the most significant
    // bit for big endian, both counted 8 * byte + bit with byte 0 the first data byte.
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    ByteOrder byteOrder = ByteOrder::LittleEndian;
    bool isSigned = false;
    double factor = 1;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;
    std::string unit;
    std::vector<std::string> receivers;            // without "Vector__XXX"
    bool isMultiplexer = false;                    // "M" or "m<n>M"
    std::optional<std::uint32_t> multiplexerValue; // "m<n>": present only for that value
    std::string multiplexerSwitch;                 // SG_MUL_VAL_: the switch signal's name
    std::vector<MultiplexRange> multiplexerRanges; // SG_MUL_VAL_: the switch values
    ValueType valueType = ValueType::Integer;
    std::string comment;
    std::vector<ValueDescription> values; // VAL_
    std::vector<AttributeValue> attributes;
    int line = 0;

    // Appears only for some values of a multiplexer.
    bool multiplexed() const { return multiplexerValue.has_value(); }
    bool operator==(const Signal&) const = default;
};

enum class MessageProblemKind {
    StandardIdentifierAbove7FF, // above 0x7FF without bit 31 or an extended VFrameFormat
    IdentifierAbove29Bits,      // extended, but above 0x1FFFFFFF
};

struct MessageProblem {
    MessageProblemKind kind = MessageProblemKind::StandardIdentifierAbove7FF;
    std::uint32_t id = 0;
    bool operator==(const MessageProblem&) const = default;
};

struct Message {
    std::string name;         // the long name (SystemMessageLongSymbol) when the file gives one
    std::uint32_t rawId = 0;  // as written: bit 31 marks an extended frame
    std::uint32_t id = 0;     // rawId without bit 31
    bool extended = false;    // bit 31, or VFrameFormat names an extended format
    bool fd = false;          // VFrameFormat names a CAN FD format
    std::uint32_t length = 0; // data bytes as written (CAN FD frames hold up to 64)
    std::vector<std::string> senders; // BO_ then BO_TX_BU_, without "Vector__XXX" or repeats
    std::optional<std::uint32_t> cycleTimeMs; // GenMsgCycleTime or its default; none when 0
    std::string frameFormat;                  // VFrameFormat text, empty when none applies
    std::string comment;
    // In file order. Not named "signals", which Qt takes for a keyword.
    std::vector<Signal> signalList;
    std::vector<AttributeValue> attributes;
    std::vector<MessageProblem> problems; // a message with problems cannot be imported
    int line = 0;

    bool importable() const { return problems.empty(); }
    bool operator==(const Message&) const = default;
};

enum class AttributeObject { Network, Node, Message, Signal, EnvironmentVariable };
enum class AttributeType { Int, Hex, Float, String, Enum, Other };

struct AttributeDefinition {
    AttributeObject object = AttributeObject::Network;
    std::string name;
    AttributeType type = AttributeType::Other;
    std::vector<std::string> enumValues;
    std::optional<AttributeValue> defaultValue; // BA_DEF_DEF_
    bool operator==(const AttributeDefinition&) const = default;
};

struct ValueTable {
    std::string name;
    std::vector<ValueDescription> values;
    bool operator==(const ValueTable&) const = default;
};

struct Node {
    std::string name; // the long name (SystemNodeLongSymbol) when the file gives one
    std::string comment;
    bool operator==(const Node&) const = default;
};

// An entry that could not be read; the reader goes on at the next line that begins an entry.
enum class LineProblemKind {
    UnknownEntry,         // the line begins with no DBC keyword
    Expected,             // an item of the entry is missing or wrong
    UnclosedText,         // a text in quotes runs to the end of the file
    SignalWithoutMessage, // an SG_ line before any BO_
};
enum class ExpectedItem { Number, Name, Text, ByteOrder, Symbol };
enum class FoundKind { Token, EndOfLine, EndOfFile };

struct LineProblem {
    int line = 0; // where the entry begins, counted from 1
    LineProblemKind kind = LineProblemKind::UnknownEntry;
    std::string entry; // the entry's keyword, the unknown word, or the signal's name
    ExpectedItem expected = ExpectedItem::Name;
    std::string symbol; // ExpectedItem::Symbol: the mark expected, such as ":"
    FoundKind found = FoundKind::Token;
    std::string foundText; // FoundKind::Token: what stood there instead
    bool operator==(const LineProblem&) const = default;
};

struct Database {
    std::string version;
    std::string comment; // the network's
    std::vector<Node> nodes;
    std::vector<Message> messages; // in file order
    std::vector<ValueTable> valueTables;
    std::vector<AttributeDefinition> attributeDefinitions;
    std::vector<AttributeValue> attributes; // the network's
    std::vector<LineProblem> problems;      // in file order
    int lineCount = 0;
    int entries = 0; // DBC entries recognised, read or skipped; 0 means the text is no DBC file

    bool operator==(const Database&) const = default;
};

// Reads a DBC file's bytes: UTF-8 (a byte-order mark allowed) or, when not valid UTF-8,
// Windows-1252. Never fails: whatever cannot be read is listed in `problems`.
Database parseDbc(std::string_view bytes);

struct DbcFile {
    Database database;
    std::string error; // empty when read; otherwise names the file and the reason
    bool ok() const { return error.empty(); }
};

// Reads a DBC file from disk. It is unreadable when it cannot be opened or holds no DBC entry.
DbcFile readDbcFile(const std::filesystem::path& path, const StringTable& texts);

// Why a signal cannot be bound to a register.
enum class NotMappable {
    None,
    Multiplexed,       // appears only for some multiplexer values
    NotWholeRegister,  // not 8 or 16 bits
    LittleEndianStart, // little endian, not starting at bit 0 of a byte
    BigEndianStart,    // big endian, the start bit not the most significant bit of a byte
    BeyondFrame,       // a byte beyond the message's length
    BeyondByte8,       // a byte beyond data byte 8
};

// The data bytes a register takes from a signal, numbered 1 to 8 as in the register maps.
struct RegisterBytes {
    NotMappable reason = NotMappable::None;
    int highByte = 0; // 0 = none: an 8-bit signal fills the low byte only
    int lowByte = 0;
    bool mappable() const { return reason == NotMappable::None; }
    bool operator==(const RegisterBytes&) const = default;
};

// Little endian: the first byte is the low byte; big endian: the first byte is the high byte.
RegisterBytes registerBytes(const Signal& signal, std::uint32_t messageLength);

// The user's texts for the problems, from the string table.
std::string describe(const LineProblem& problem, const StringTable& texts);
std::string describe(const MessageProblem& problem, const StringTable& texts);
// Empty for a mappable signal.
std::string describeNotMappable(const Signal& signal, std::uint32_t messageLength,
                                const StringTable& texts);

} // namespace kw::dbc
