// Reader of CAN databases in the DBC format. A DBC file is a sequence of entries, each opened by
// a keyword; most end with ";", while BO_, SG_, BU_, BS_ and the NS_ list end with their line.
// An entry that cannot be read is reported and the reader goes on at the next line that begins
// with a keyword, so one broken line costs only its own entry.
#include "core/dbc/dbc_reader.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/text/text_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace kw::dbc {

namespace {

// Attribute names looked up in finish(): the cycle time, the frame format, and the long names that
// replace the short ones of messages, signals and nodes.
constexpr std::string_view kCycleTimeAttribute = "GenMsgCycleTime";
constexpr std::string_view kFrameFormatAttribute = "VFrameFormat";
constexpr std::string_view kMessageLongName = "SystemMessageLongSymbol";
constexpr std::string_view kSignalLongName = "SystemSignalLongSymbol";
constexpr std::string_view kNodeLongName = "SystemNodeLongSymbol";
// A BO_ identifier with this bit set marks an extended frame. finish() clears the bit to obtain
// the identifier itself.
constexpr std::uint32_t kExtendedBit = 0x80000000u;
// Upper limits of 11-bit and 29-bit identifiers. An identifier above its limit is recorded as a
// problem of the message.
constexpr std::uint32_t kMaxStandardId = 0x7FF;
constexpr std::uint32_t kMaxExtendedId = 0x1FFFFFFF;
constexpr int kRegisterBytes = 8; // the register maps bind data bytes 1 to 8
// A token quoted in a problem report is cut to this many bytes.
constexpr std::size_t kFoundTextMax = 40;

// One lexical item. End stands both for the end of the text and, through peekItem, for the end of
// a line entry. `offset` is where the token begins; recover() restarts from it, and fail() uses it
// to tell the end of a line from the end of the file.
struct Token {
    enum Kind { End, Word, Text, Mark, BadText };
    Kind kind = End;
    std::string_view text; // a word or mark as written; a text's content with its escapes
    int line = 0;
    bool lineStart = false; // nothing but blanks before it on its line
    std::size_t offset = 0;

    bool is(char mark) const { return kind == Mark && text.size() == 1 && text[0] == mark; }
    bool isWord(std::string_view w) const { return kind == Word && text == w; }
};

// These characters split words even without blanks between them: "0|8@1+" reads as Word "0", Mark
// "|", Word "8", Mark "@", Word "1+". "+" and "-" are not marks, so a sign stays part of its word.
bool isMark(char c) {
    switch (c) {
    case ':':
    case ';':
    case ',':
    case '|':
    case '@':
    case '(':
    case ')':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

// Compared as unsigned, so every control character and the space count as blank, while the bytes
// of UTF-8 sequences (0x80 and above) do not.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

class Lexer {
public:
    // The lexer holds only a view, so the text must outlive it and every token it returns.
    explicit Lexer(std::string_view text) : m_s(text) {}

    // Continues at `offset`, the first character of line `line`.
    void seek(std::size_t offset, int line) {
        // Marks the position as a line start, so the first token read here counts as the beginning
        // of a line for isLineStartKeyword.
        m_pos = offset;
        m_line = line;
        m_lineStart = true;
    }

    // Blanks are skipped before the token's line and line-start flag are captured, so both
    // describe the token itself and not the space before it.
    Token next() {
        skipBlanks();
        Token t;
        t.line = m_line;
        t.lineStart = m_lineStart;
        t.offset = m_pos;
        // The end of the text is reported as a line start, so loops that stop at the next entry
        // also stop at the end of the file.
        if (m_pos >= m_s.size()) {
            t.lineStart = true;
            return t;
        }
        m_lineStart = false;
        const char c = m_s[m_pos];
        // A quoted text may span lines: step() keeps counting them. A backslash skips the
        // character after it, so an escaped quote does not close the text.
        if (c == '"') {
            std::size_t i = m_pos + 1;
            while (i < m_s.size() && m_s[i] != '"') {
                if (m_s[i] == '\\' && i + 1 < m_s.size())
                    i = step(i);
                i = step(i);
            }
            // An unclosed quote consumes the rest of the file and yields BadText, which the parser
            // reports as an unclosed text.
            if (i >= m_s.size()) {
                t.kind = Token::BadText;
                m_pos = m_s.size();
                return t;
            }
            t.kind = Token::Text;
            // The content keeps its escapes; unescape() resolves them when the value is used.
            t.text = m_s.substr(m_pos + 1, i - m_pos - 1);
            m_pos = i + 1;
            return t;
        }
        if (isMark(c)) {
            t.kind = Token::Mark;
            t.text = m_s.substr(m_pos, 1);
            ++m_pos;
            return t;
        }
        std::size_t i = m_pos;
        // A word runs until a blank, a mark or a quote.
        while (i < m_s.size() && !isBlank(m_s[i]) && !isMark(m_s[i]) && m_s[i] != '"')
            ++i;
        t.kind = Token::Word;
        t.text = m_s.substr(m_pos, i - m_pos);
        m_pos = i;
        return t;
    }

private:
    // Past the character at i, counting a line for "\n", "\r\n" or a lone "\r".
    std::size_t step(std::size_t i) {
        // Counts "\r\n" once: a "\r" followed by "\n" is not counted, and the "\n" is.
        if (m_s[i] == '\n' || (m_s[i] == '\r' && (i + 1 >= m_s.size() || m_s[i + 1] != '\n')))
            ++m_line;
        return i + 1;
    }

    void skipBlanks() {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            // The remark stops before its line break, so the break is then stepped over below,
            // which counts the line and sets the line start.
            if (c == '/' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '/') {
                // A "//" remark runs to the end of its line.
                while (m_pos < m_s.size() && m_s[m_pos] != '\n' && m_s[m_pos] != '\r')
                    ++m_pos;
                continue;
            }
            if (!isBlank(c))
                return;
            // The line-start flag is set only when a line break was actually passed, not for
            // spaces or tabs.
            const int before = m_line;
            m_pos = step(m_pos);
            if (m_line != before)
                m_lineStart = true;
        }
    }

    std::string_view m_s;
    std::size_t m_pos = 0;
    // Lines are numbered from 1, as in the problem reports.
    int m_line = 1;
    bool m_lineStart = true;
};

// "\"" stands for a quote and "\\" for a backslash inside a text in quotes.
std::string unescape(std::string_view raw) {
    // Only the two escapes listed above are resolved, and any other backslash is kept as written.
    // For example, the raw text a\"b\\c becomes a"b\c, while \n stays a backslash followed by n.
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\'))
            ++i;
        out += raw[i];
    }
    return out;
}

// A token quoted in a message: its first line, at most kFoundTextMax bytes, whole characters.
std::string shortened(std::string text) {
    // The text is cut at its first line break. If it is still longer than kFoundTextMax, it is cut
    // at 40 bytes, then moved back past UTF-8 continuation bytes (10xxxxxx) so that no character
    // is split. Example: a single line of 50 ASCII letters becomes its first 40 letters followed
    // by "...".
    std::size_t cut = std::min(text.find_first_of("\r\n"), text.size());
    if (cut > kFoundTextMax) {
        cut = kFoundTextMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
    }
    if (cut < text.size())
        text = text.substr(0, cut) + "...";
    return text;
}

// Upper-case letters, digits and "_", ending with "_": the shape of every DBC keyword but two.
bool isKeyword(std::string_view w) {
    // Examples: "BO_" and "A_" are keywords; "Engine_" (lower-case letters) and "_" (too short,
    // and no leading letter) are not.
    if (w == "VERSION" || w == "FILTER")
        return true;
    if (w.size() < 2 || w.back() != '_' || !(w[0] >= 'A' && w[0] <= 'Z'))
        return false;
    return std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Sections of the format that carry nothing the configurator uses: skipped whole, but counted
// as DBC entries.
bool isKnownSkippedSection(std::string_view w) {
    // These sections are counted as entries, so a file that holds only them still counts as a DBC
    // file for readDbcFile's check of zero entries.
    static constexpr std::string_view known[] = {"BS_",
                                                 "EV_",
                                                 "ENVVAR_DATA_",
                                                 "SGTYPE_",
                                                 "SGTYPE_VAL_",
                                                 "BA_DEF_SGTYPE_",
                                                 "BA_SGTYPE_",
                                                 "SIG_TYPE_REF_",
                                                 "SIG_GROUP_",
                                                 "SIGTYPE_VALTYPE_",
                                                 "BA_DEF_REL_",
                                                 "BA_REL_",
                                                 "BA_DEF_DEF_REL_",
                                                 "BU_SG_REL_",
                                                 "BU_EV_REL_",
                                                 "BU_BO_REL_",
                                                 "CAT_DEF_",
                                                 "CAT_",
                                                 "FILTER",
                                                 "NS_DESC_",
                                                 "EV_DATA_"};
    return std::find(std::begin(known), std::end(known), w) != std::end(known);
}

// A keyword-shaped word counts only at the beginning of a line, so a word such as "SG_" in the
// middle of a line does not end an entry. End also counts, so every loop that uses this test stops
// at the end of the file.
bool isLineStartKeyword(const Token& t) {
    return t.kind == Token::End || (t.lineStart && t.kind == Token::Word && isKeyword(t.text));
}

// from_chars accepts no leading "+", so one is removed first. Empty input, trailing characters
// ("12x"), values out of range and, for unsigned types, a minus sign all give nullopt.
template <typename Int> std::optional<Int> parseInteger(std::string_view w) {
    if (!w.empty() && w[0] == '+')
        w.remove_prefix(1);
    Int value{};
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc() || end != w.data() + w.size() || w.empty())
        return std::nullopt;
    return value;
}

// from_chars also accepts "inf" and "nan", so the finiteness test is what rejects them here.
std::optional<double> parseReal(std::string_view w) {
    if (!w.empty() && w[0] == '+')
        w.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc() || end != w.data() + w.size() || w.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number written as an integer or as a real without fraction ("100" or "100.0").
std::optional<std::int64_t> parseWholeNumber(std::string_view w) {
    // The limit of 9.0e18 keeps the conversion inside the int64 range. "100.0" gives 100, while
    // "1.5" is refused because it has a fraction.
    if (const auto i = parseInteger<std::int64_t>(w))
        return i;
    const auto r = parseReal(w);
    if (!r || *r != std::trunc(*r) || std::fabs(*r) > 9.0e18)
        return std::nullopt;
    return std::int64_t(*r);
}

// Compares one byte at a time with toupper, so only single-byte letters are matched without regard
// to case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           startsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// "StandardCAN", "ExtendedCAN", "J1939PG", "StandardCAN_FD", "ExtendedCAN_FD" ...
bool isExtendedFormat(std::string_view format) {
    return startsWithNoCase(format, "Extended") || startsWithNoCase(format, "J1939");
}

bool isFdFormat(std::string_view format) {
    return endsWithNoCase(format, "_FD");
}

// Entries that refer to messages and signals by identifier and name; applied once every message
// is known, so their order in the file does not matter.

enum class Target { Network, Node, Message, Signal, EnvironmentVariable };

// With no object keyword, the target stays Network and rawId and name are unused.
struct Reference {
    Target target = Target::Network;
    std::uint32_t rawId = 0;
    std::string name; // the node, signal or variable
};

struct PendingComment {
    Reference ref;
    std::string text;
};

struct PendingAttribute {
    Reference ref;
    AttributeValue value;
};

struct PendingValues {
    std::uint32_t rawId = 0;
    std::string signal;
    std::vector<ValueDescription> values;
};

struct PendingValueType {
    std::uint32_t rawId = 0;
    std::string signal;
    ValueType type = ValueType::Integer;
};

struct PendingMultiplex {
    std::uint32_t rawId = 0;
    std::string signal, multiplexer;
    std::vector<MultiplexRange> ranges;
};

struct PendingSenders {
    std::uint32_t rawId = 0;
    std::vector<std::string> nodes;
};

// Thrown by the parsing methods. run() catches it, records the problem and resumes at the next
// entry.
struct EntryError {
    LineProblem problem;
};

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text), m_lexer(text) {}

    // Each entry is read on its own. A failure costs only that entry: its problem is recorded and
    // recover() moves on.
    Database run() {
        for (;;) {
            const Token t = peek();
            if (t.kind == Token::End)
                break;
            try {
                entry();
            } catch (const EntryError& e) {
                m_db.problems.push_back(e.problem);
                recover();
            }
        }
        // finish() runs only after every entry has been read, so comments, attributes and values
        // can refer to messages that appear later in the file.
        m_db.lineCount = countLines();
        finish();
        return std::move(m_db);
    }

private:
    // The current message for SG_ lines: none, the last one read, or one whose BO_ line could
    // not be read (its signals are then skipped without a report of their own).
    enum class Context { None, Message, BrokenMessage };

    // One-token lookahead: a token is read from the lexer only once, until take() consumes it.
    Token peek() {
        if (!m_peeked) {
            m_next = m_lexer.next();
            m_peeked = true;
        }
        return m_next;
    }

    Token take() {
        const Token t = peek();
        m_peeked = false;
        return t;
    }

    // Within an entry that ends with its line, a token on a later line is the end of the line.
    Token peekItem() {
        // On BO_ and SG_ lines, a token that starts a new line is shown as End without being
        // consumed. A missing field is then reported as the end of the line, and the next line
        // stays available as the next entry.
        Token t = peek();
        if (m_lineEntry && t.lineStart && t.kind != Token::End)
            t.kind = Token::End;
        return t;
    }

    // The problem is reported against the entry's keyword and line, not against the token that
    // failed. An unclosed text is reported as such, whatever was expected.
    [[noreturn]] void fail(ExpectedItem expected, const Token& found, std::string symbol = {}) {
        LineProblem p;
        p.line = m_entry.line;
        p.entry = std::string(m_entry.text);
        if (found.kind == Token::BadText) {
            p.kind = LineProblemKind::UnclosedText;
            throw EntryError{std::move(p)};
        }
        p.kind = LineProblemKind::Expected;
        p.expected = expected;
        p.symbol = std::move(symbol);
        // The End from peekItem lies on a real token before the end of the text, so it reads as
        // end of line. The true end has an offset at the text's size and reads as end of file.
        if (found.kind == Token::End) {
            p.found = found.lineStart && found.offset < m_text.size() ? FoundKind::EndOfLine
                                                                      : FoundKind::EndOfFile;
        } else {
            // The token found is quoted in the report: a text without its escapes, cut by
            // shortened().
            p.foundText = shortened(found.kind == Token::Text ? unescape(found.text)
                                                              : std::string(found.text));
        }
        throw EntryError{std::move(p)};
    }

    Token word(ExpectedItem what = ExpectedItem::Name) {
        const Token t = peekItem();
        if (t.kind != Token::Word)
            fail(what, t);
        return take();
    }

    std::string name() { return std::string(word().text); }

    // The token is consumed only when it converts, so fail() can quote it when it does not.
    template <typename Int> Int integer() {
        const Token t = peekItem();
        if (t.kind == Token::Word)
            if (const auto v = parseInteger<Int>(t.text)) {
                take();
                return *v;
            }
        fail(ExpectedItem::Number, t);
    }

    double real() {
        const Token t = peekItem();
        if (t.kind == Token::Word)
            if (const auto v = parseReal(t.text)) {
                take();
                return *v;
            }
        fail(ExpectedItem::Number, t);
    }

    // Used for VAL_ values, which may be written as "3" or "3.0".
    std::int64_t wholeNumber() {
        const Token t = peekItem();
        if (t.kind == Token::Word)
            if (const auto v = parseWholeNumber(t.text)) {
                take();
                return *v;
            }
        fail(ExpectedItem::Number, t);
    }

    std::string text() {
        const Token t = peekItem();
        if (t.kind != Token::Text)
            fail(ExpectedItem::Text, t);
        take();
        return unescape(t.text);
    }

    void mark(char c) {
        const Token t = peekItem();
        if (!t.is(c))
            fail(ExpectedItem::Symbol, t, std::string(1, c));
        take();
    }

    bool optionalMark(char c) {
        if (!peekItem().is(c))
            return false;
        take();
        return true;
    }

    // The ";" that closes an entry; a missing one is forgiven before the next entry's line.
    void endOfEntry() {
        // A missing ";" is forgiven only when the next token starts an entry's line or the file
        // ends; any other token is reported as the ";" expected.
        const Token t = peek();
        if (t.is(';')) {
            take();
            return;
        }
        if (isLineStartKeyword(t))
            return;
        fail(ExpectedItem::Symbol, t, ";");
    }

    // Skips an entry of a kind the configurator does not use: up to its ";" or the next line
    // that begins an entry.
    void skipEntry() {
        // Skips tokens up to and including a ";", or stops before a line that begins an entry. An
        // unclosed text inside is reported as a problem of the skipped entry.
        for (;;) {
            const Token t = peek();
            if (isLineStartKeyword(t))
                return;
            if (t.kind == Token::BadText)
                fail(ExpectedItem::Symbol, t, ";");
            take();
            if (t.is(';'))
                return;
        }
    }

    // Goes on at the first line after the failed entry's first line that begins with a keyword.
    void recover() {
        // Restarts from the failed entry's keyword rather than from the point of failure, so
        // scanning begins on the line after the entry's first line. Example: when a BO_ line
        // fails, its SG_ lines begin with a keyword, so reading resumes at the first of them, and
        // the BrokenMessage context then skips them without reports.
        std::size_t pos = m_entry.offset;
        int line = m_entry.line;
        auto nextLine = [&] {
            while (pos < m_text.size() && m_text[pos] != '\n' && m_text[pos] != '\r')
                ++pos;
            if (pos < m_text.size()) {
                if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n')
                    ++pos;
                ++pos;
                ++line;
            }
        };
        nextLine();
        while (pos < m_text.size()) {
            std::size_t b = pos;
            while (b < m_text.size() && (m_text[b] == ' ' || m_text[b] == '\t'))
                ++b;
            std::size_t e = b;
            while (e < m_text.size() && !isBlank(m_text[e]) && !isMark(m_text[e]) &&
                   m_text[e] != '"')
                ++e;
            if (isKeyword(m_text.substr(b, e - b)))
                break;
            nextLine();
        }
        // The peeked token belongs to the old position, so it is dropped and the next peek reads
        // from the new line.
        m_lexer.seek(pos, line);
        m_peeked = false;
    }

    // Counts lines with the same endings as the lexer. Empty text has 0 lines, and a final line
    // break starts one more: "a\n" counts 2.
    int countLines() const {
        if (m_text.empty())
            return 0;
        int lines = 1;
        for (std::size_t i = 0; i < m_text.size(); ++i)
            if (m_text[i] == '\n' ||
                (m_text[i] == '\r' && (i + 1 >= m_text.size() || m_text[i + 1] != '\n')))
                ++lines;
        return lines;
    }

    void entry() {
        // Cleared before the keyword is taken, so peekItem treats tokens as line-bound only once a
        // line entry has begun.
        m_lineEntry = false;
        m_entry = take();
        if (m_entry.is(';'))
            return; // a stray end mark, as some writers leave after a BO_ line
        if (m_entry.kind == Token::BadText)
            fail(ExpectedItem::Name, m_entry);
        // A first token that does not have the keyword shape is reported as an unknown entry,
        // naming the shortened token.
        if (m_entry.kind != Token::Word || !isKeyword(m_entry.text)) {
            LineProblem p;
            p.line = m_entry.line;
            p.kind = LineProblemKind::UnknownEntry;
            p.entry = shortened(m_entry.kind == Token::Text ? unescape(m_entry.text)
                                                            : std::string(m_entry.text));
            throw EntryError{std::move(p)};
        }
        const std::string_view k = m_entry.text;
        // Any entry other than SG_ ends the current message, so an SG_ line after, for example, a
        // CM_ entry is reported as a signal without a message.
        if (k != "SG_")
            m_context = Context::None;
        if (k == "VERSION")
            version();
        else if (k == "NS_")
            newSymbols();
        else if (k == "BU_")
            nodes();
        else if (k == "BO_")
            message();
        else if (k == "SG_")
            signal();
        else if (k == "CM_")
            comment();
        else if (k == "BA_DEF_")
            attributeDefinition();
        else if (k == "BA_DEF_DEF_")
            attributeDefault();
        else if (k == "BA_")
            attribute();
        else if (k == "VAL_")
            valueDescriptions();
        else if (k == "VAL_TABLE_")
            valueTable();
        else if (k == "BO_TX_BU_")
            senders();
        else if (k == "SIG_VALTYPE_")
            valueType();
        else if (k == "SG_MUL_VAL_")
            multiplexValues();
        else {
            // Entries of other keyword-shaped kinds are skipped; only the sections known to the
            // format count as entries.
            skipEntry();
            if (isKnownSkippedSection(k))
                ++m_db.entries;
            return;
        }
        // Reached only when the entry was read without an error, so failed entries are not
        // counted.
        ++m_db.entries;
    }

    void version() { m_db.version = text(); }

    // NS_ : followed by the new symbols, on its own line or one per line.
    void newSymbols() {
        // The first symbols may stand on the NS_ line itself. Each later line carries a single
        // indented symbol.
        optionalMark(':');
        for (;;) {
            const Token t = peek();
            if (t.kind != Token::Word)
                return;
            // peek() has already moved the lexer past t, so a copy of the lexer sees the token
            // after it. If that token is on the same line (as ":" in "BS_:"), t begins the next
            // entry; a word alone on its line is a symbol.
            if (t.line != m_entry.line) {
                Lexer ahead = m_lexer;
                const Token after = ahead.next();
                if (!after.lineStart)
                    return; // "BS_:" and the like begin the next entry
            }
            take();
        }
    }

    // BU_: the nodes, up to the next line that begins an entry.
    void nodes() {
        // Node names may be separated by blanks or commas, and a ";" also ends the list. Any other
        // mark or text is an error.
        optionalMark(':');
        for (;;) {
            const Token t = peek();
            if (isLineStartKeyword(t))
                return;
            take();
            if (t.kind == Token::Word)
                m_db.nodes.push_back({std::string(t.text), {}});
            else if (t.is(';'))
                return;
            else if (!t.is(','))
                fail(ExpectedItem::Name, t);
        }
    }

    // BO_ <identifier> <name>: <length> <sender>
    void message() {
        // The context is set to broken first, so if this line fails, its SG_ lines are skipped
        // silently. It becomes Message only after the message is stored.
        m_lineEntry = true;
        m_context = Context::BrokenMessage;
        Message m;
        m.line = m_entry.line;
        m.rawId = integer<std::uint32_t>();
        m.name = name();
        mark(':');
        m.length = integer<std::uint32_t>();
        // The sender is optional, and kNoNode is not kept as a sender.
        const Token sender = peekItem();
        if (sender.kind == Token::Word) {
            take();
            if (sender.text != kNoNode)
                m.senders.emplace_back(sender.text);
        }
        // Any further tokens on the BO_ line are dropped.
        skipRestOfLine();
        m_db.messages.push_back(std::move(m));
        m_context = Context::Message;
    }

    void skipRestOfLine() {
        // Stops before an unclosed text, so the next entry reports it.
        while (peekItem().kind != Token::End && peekItem().kind != Token::BadText)
            take();
    }

    // SG_ <name> [M|m<n>|m<n>M] : <start>|<length>@<order><sign> (<factor>,<offset>)
    //     [<minimum>|<maximum>] "<unit>" <receivers>
    void signal() {
        m_lineEntry = true;
        // The signals of a message whose BO_ line failed are dropped without a report of their
        // own.
        if (m_context == Context::BrokenMessage) {
            skipRestOfLine();
            return;
        }
        Signal s;
        s.line = m_entry.line;
        s.name = name();
        // The name is read first so that the report can name the signal.
        if (m_context == Context::None) {
            LineProblem p;
            p.line = m_entry.line;
            p.kind = LineProblemKind::SignalWithoutMessage;
            p.entry = s.name;
            throw EntryError{std::move(p)};
        }
        const Token marker = peekItem();
        // A word before ":" must be a valid multiplex marker; any other word is reported as the
        // ":" expected.
        if (marker.kind == Token::Word && !multiplexMarker(marker.text, s))
            fail(ExpectedItem::Symbol, marker, ":");
        if (marker.kind == Token::Word)
            take();
        mark(':');
        s.start = integer<std::uint32_t>();
        mark('|');
        s.length = integer<std::uint32_t>();
        mark('@');
        byteOrderAndSign(s);
        mark('(');
        s.factor = real();
        mark(',');
        s.offset = real();
        mark(')');
        mark('[');
        s.minimum = real();
        mark('|');
        s.maximum = real();
        mark(']');
        s.unit = text();
        // Receivers run to the end of the line or a ";". Only words are kept, so commas fall away,
        // and kNoNode is dropped.
        for (;;) {
            const Token t = peekItem();
            if (t.kind == Token::End || t.kind == Token::BadText || t.is(';'))
                break;
            take();
            if (t.kind == Token::Word && t.text != kNoNode)
                s.receivers.emplace_back(t.text);
        }
        skipRestOfLine();
        // The Message context guarantees that the last stored message is the one from the
        // preceding BO_ line.
        m_db.messages.back().signalList.push_back(std::move(s));
    }

    // "M" marks the multiplexer; "m3" marks a signal shown when the multiplexer is 3; "m3M" is
    // both at once. Any other shape is refused.
    static bool multiplexMarker(std::string_view w, Signal& s) {
        if (w == "M") {
            s.isMultiplexer = true;
            return true;
        }
        if (w.size() < 2 || w[0] != 'm')
            return false;
        w.remove_prefix(1);
        if (w.back() == 'M') {
            s.isMultiplexer = true;
            w.remove_suffix(1);
        }
        if (w.empty() ||
            !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // The digits were already checked; parseInteger still refuses a value that does not fit 32
        // bits.
        const auto value = parseInteger<std::uint32_t>(w);
        if (!value)
            return false;
        s.multiplexerValue = *value;
        return true;
    }

    // "1+", "0-" ... or the digit and the sign as two words.
    void byteOrderAndSign(Signal& s) {
        // "1+" is a single word because "+" is not a mark, but a writer may separate them as "1
        // +". A copy of the lexer looks past the digit, and when the sign follows on the same
        // line, the two are joined into a local string that `w` then views.
        const Token t = peekItem();
        std::string_view w = t.kind == Token::Word ? t.text : std::string_view();
        std::string joined;
        if (w == "0" || w == "1") {
            Lexer ahead = m_lexer;
            const Token sign = ahead.next();
            if (!sign.lineStart && (sign.isWord("+") || sign.isWord("-"))) {
                take();
                joined = std::string(w) + std::string(peek().text);
                w = joined;
            }
        }
        if (w.size() != 2 || (w[0] != '0' && w[0] != '1') || (w[1] != '+' && w[1] != '-'))
            fail(ExpectedItem::ByteOrder, peekItem());
        // Consumes the "1+" word, or the sign word after the digit was taken. "1" means little
        // endian and "0" big endian; "-" means signed.
        take();
        s.byteOrder = w[0] == '1' ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
        s.isSigned = w[1] == '-';
    }

    // The object an entry refers to: BU_ <node>, BO_ <id>, SG_ <id> <signal>, EV_ <variable>,
    // or nothing for the network.
    Reference reference() {
        // When no object keyword comes first, the target stays Network and the token is left for
        // the caller.
        Reference r;
        const Token t = peek();
        if (t.isWord("BU_")) {
            take();
            r.target = Target::Node;
            r.name = name();
        } else if (t.isWord("BO_")) {
            take();
            r.target = Target::Message;
            r.rawId = integer<std::uint32_t>();
        } else if (t.isWord("SG_")) {
            take();
            r.target = Target::Signal;
            r.rawId = integer<std::uint32_t>();
            r.name = name();
        } else if (t.isWord("EV_")) {
            take();
            r.target = Target::EnvironmentVariable;
            r.name = name();
        }
        return r;
    }

    // CM_ [BU_ <node> | BO_ <id> | SG_ <id> <signal> | EV_ <variable>] "<text>";
    void comment() {
        // Network comments are stored at once. All others wait for finish(), since their message
        // may come later in the file.
        PendingComment c;
        c.ref = reference();
        c.text = text();
        endOfEntry();
        if (c.ref.target == Target::Network)
            m_db.comment = std::move(c.text);
        else
            m_comments.push_back(std::move(c));
    }

    // A quoted value is marked as such, so frameFormat() reads a quoted "1" as text and not as an
    // enumeration index.
    AttributeValue attributeValue(std::string name) {
        AttributeValue v;
        v.name = std::move(name);
        const Token t = peek();
        if (t.kind == Token::Text) {
            v.value = text();
            v.quoted = true;
        } else {
            v.value = std::string(word(ExpectedItem::Number).text);
        }
        return v;
    }

    // BA_DEF_ [BU_|BO_|SG_|EV_] "<name>" INT|HEX|FLOAT <min> <max> | STRING | ENUM "<a>","<b>"...;
    void attributeDefinition() {
        // Without an object keyword, the object keeps its initial value and no token is taken.
        AttributeDefinition d;
        const Token t = peek();
        if (t.isWord("BU_"))
            d.object = AttributeObject::Node;
        else if (t.isWord("BO_"))
            d.object = AttributeObject::Message;
        else if (t.isWord("SG_"))
            d.object = AttributeObject::Signal;
        else if (t.isWord("EV_"))
            d.object = AttributeObject::EnvironmentVariable;
        if (d.object != AttributeObject::Network)
            take();
        d.name = text();
        // The type word is matched without regard to case. An unknown type leaves the definition's
        // initial type.
        const std::string type = upperAscii(word().text);
        if (type == "INT")
            d.type = AttributeType::Int;
        else if (type == "HEX")
            d.type = AttributeType::Hex;
        else if (type == "FLOAT")
            d.type = AttributeType::Float;
        else if (type == "STRING")
            d.type = AttributeType::String;
        else if (type == "ENUM")
            d.type = AttributeType::Enum;
        // Only enumeration values are kept; the minimum, maximum and any other values of the other
        // types are skipped.
        if (d.type == AttributeType::Enum) {
            for (;;) {
                const Token v = peek();
                if (v.kind == Token::Text)
                    d.enumValues.push_back(text());
                else if (v.is(','))
                    take();
                else
                    break;
            }
            endOfEntry();
        } else {
            skipEntry();
        }
        m_db.attributeDefinitions.push_back(std::move(d));
    }

    static std::string upperAscii(std::string_view w) {
        std::string out(w);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return out;
    }

    // BA_DEF_DEF_ "<name>" <value>;
    void attributeDefault() {
        // Defaults are only collected here. defaultValue() takes the last one of each name.
        std::string name = text();
        AttributeValue v = attributeValue(name);
        endOfEntry();
        m_defaults.push_back(std::move(v));
    }

    // BA_ "<name>" [object] <value>;
    void attribute() {
        // In BA_ the name comes first, then the object, then the value.
        PendingAttribute a;
        std::string name = text();
        a.ref = reference();
        a.value = attributeValue(std::move(name));
        endOfEntry();
        if (a.ref.target == Target::Network)
            m_db.attributes.push_back(std::move(a.value));
        else
            m_attributes.push_back(std::move(a));
    }

    // Reads pairs of number and text up to the ";" or the next entry's line, then requires the end
    // of the entry.
    std::vector<ValueDescription> descriptions() {
        std::vector<ValueDescription> values;
        for (;;) {
            const Token t = peek();
            if (t.is(';') || isLineStartKeyword(t))
                break;
            ValueDescription d;
            d.value = wholeNumber();
            d.text = text();
            values.push_back(std::move(d));
        }
        endOfEntry();
        return values;
    }

    // VAL_ <id> <signal> <value> "<text>" ...; (or VAL_ <variable> ... for a variable)
    void valueDescriptions() {
        const Token t = peek();
        // A first token that is not an unsigned integer marks the variable form. It is skipped,
        // yet still counted as an entry by entry().
        if (t.kind == Token::Word && !parseInteger<std::uint32_t>(t.text)) {
            skipEntry(); // the values of an environment variable
            return;
        }
        PendingValues v;
        v.rawId = integer<std::uint32_t>();
        v.signal = name();
        v.values = descriptions();
        m_values.push_back(std::move(v));
    }

    // VAL_TABLE_ <name> <value> "<text>" ...;
    void valueTable() {
        ValueTable table;
        table.name = name();
        table.values = descriptions();
        m_db.valueTables.push_back(std::move(table));
    }

    // BO_TX_BU_ <id> : <node>,<node>...;
    void senders() {
        PendingSenders s;
        s.rawId = integer<std::uint32_t>();
        mark(':');
        for (;;) {
            const Token t = peek();
            if (t.is(';') || isLineStartKeyword(t))
                break;
            if (t.kind == Token::Word)
                s.nodes.emplace_back(t.text);
            else if (!t.is(','))
                fail(ExpectedItem::Name, t);
            take();
        }
        endOfEntry();
        m_senders.push_back(std::move(s));
    }

    // SIG_VALTYPE_ <id> <signal> : <0|1|2>;
    void valueType() {
        PendingValueType v;
        v.rawId = integer<std::uint32_t>();
        v.signal = name();
        optionalMark(':');
        const std::uint32_t type = integer<std::uint32_t>();
        // 1 gives 32-bit float, 2 gives 64-bit float, and every other number gives an integer
        // value.
        v.type = type == 1   ? ValueType::Float32
                 : type == 2 ? ValueType::Float64
                             : ValueType::Integer;
        endOfEntry();
        m_valueTypes.push_back(std::move(v));
    }

    // SG_MUL_VAL_ <id> <signal> <multiplexer> <from>-<to>, <from>-<to> ...;
    void multiplexValues() {
        PendingMultiplex m;
        m.rawId = integer<std::uint32_t>();
        m.signal = name();
        m.multiplexer = name();
        // A range may be written "1-3" or "1 - 3": join the words of each comma-separated item.
        std::string item;
        // The search for the dash starts at position 1, and both halves must be unsigned. "1-3"
        // gives the range 1 to 3, while "-1-3" and "13" are refused.
        auto addRange = [&](const Token& at) {
            const std::size_t dash = item.find('-', 1);
            const auto from =
                dash == std::string::npos
                    ? std::nullopt
                    : parseInteger<std::uint64_t>(std::string_view(item).substr(0, dash));
            const auto to =
                dash == std::string::npos
                    ? std::nullopt
                    : parseInteger<std::uint64_t>(std::string_view(item).substr(dash + 1));
            if (!from || !to)
                fail(ExpectedItem::Number, at);
            m.ranges.push_back({*from, *to});
            item.clear();
        };
        // `last` is the last word seen, quoted when a range cannot be read.
        Token last = peek();
        for (;;) {
            const Token t = peek();
            if (t.is(';') || isLineStartKeyword(t))
                break;
            if (t.is(',')) {
                addRange(last);
            } else if (t.kind == Token::Word) {
                item += t.text;
                last = t;
            } else {
                fail(ExpectedItem::Number, t);
            }
            take();
        }
        // The last range has no comma after it, so it is added here.
        if (!item.empty())
            addRange(last);
        endOfEntry();
        m_multiplex.push_back(std::move(m));
    }

    // Applying the entries that refer to messages, signals and nodes.

    std::vector<Message*> messagesWith(std::uint32_t rawId) {
        // The index is a multimap, so every message that shares an identifier receives the entry.
        std::vector<Message*> found;
        const auto range = m_byId.equal_range(rawId);
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(&m_db.messages[it->second]);
        return found;
    }

    template <typename Apply>
    void forSignals(std::uint32_t rawId, std::string_view name, Apply apply) {
        const auto range = m_byId.equal_range(rawId);
        for (auto it = range.first; it != range.second; ++it)
            for (Signal& s : m_db.messages[it->second].signalList)
                if (s.name == name)
                    apply(s);
    }

    // Returns the first definition of the name, replaced by any definition for messages (the last
    // such), since the attributes read through this method are attributes of messages.
    const AttributeDefinition* definition(std::string_view name) const {
        const AttributeDefinition* found = nullptr;
        for (const AttributeDefinition& d : m_db.attributeDefinitions)
            if (d.name == name && (!found || d.object == AttributeObject::Message))
                found = &d;
        return found;
    }

    // When a default is given more than once, the last one wins.
    const AttributeValue* defaultValue(std::string_view name) const {
        const AttributeValue* found = nullptr;
        for (const AttributeValue& v : m_defaults)
            if (v.name == name)
                found = &v;
        return found;
    }

    static const AttributeValue* lastAttribute(const std::vector<AttributeValue>& list,
                                               std::string_view name) {
        const AttributeValue* found = nullptr;
        for (const AttributeValue& v : list)
            if (v.name == name)
                found = &v;
        return found;
    }

    // The message's own last value comes first, then the default. The value is read as a real and
    // truncated: "100.7" gives 100, while "0" and values beyond 32 bits give no cycle time.
    std::optional<std::uint32_t> cycleTime(const Message& m) const {
        const AttributeValue* v = lastAttribute(m.attributes, kCycleTimeAttribute);
        if (!v)
            v = defaultValue(kCycleTimeAttribute);
        if (!v)
            return std::nullopt;
        const auto ms = parseReal(v->value);
        if (!ms || *ms < 1 || *ms > double(std::numeric_limits<std::uint32_t>::max()))
            return std::nullopt;
        return std::uint32_t(*ms);
    }

    // The format's text: written as a text, or as the index of an enumeration value.
    std::string frameFormat(const Message& m) const {
        // Example: for an ENUM defined as "StandardCAN","ExtendedCAN" and an unquoted value 1, the
        // result is "ExtendedCAN". An index out of range gives an empty text; a quoted value or
        // one that is not a number is returned as written.
        const AttributeValue* v = lastAttribute(m.attributes, kFrameFormatAttribute);
        if (!v)
            v = defaultValue(kFrameFormatAttribute);
        if (!v)
            return {};
        const AttributeDefinition* d = definition(kFrameFormatAttribute);
        if (d && d->type == AttributeType::Enum) {
            if (const auto index = parseWholeNumber(v->value); index && !v->quoted) {
                if (*index >= 0 && std::size_t(*index) < d->enumValues.size())
                    return d->enumValues[std::size_t(*index)];
                return {};
            }
        }
        return v->value;
    }

    void finish() {
        // The index is built once all messages are stored, so the positions it holds stay valid.
        for (std::size_t i = 0; i < m_db.messages.size(); ++i)
            m_byId.emplace(m_db.messages[i].rawId, i);

        for (PendingComment& c : m_comments) {
            if (c.ref.target == Target::Message) {
                for (Message* m : messagesWith(c.ref.rawId))
                    m->comment = c.text;
            } else if (c.ref.target == Target::Signal) {
                forSignals(c.ref.rawId, c.ref.name, [&](Signal& s) { s.comment = c.text; });
            } else if (c.ref.target == Target::Node) {
                for (Node& n : m_db.nodes)
                    if (n.name == c.ref.name)
                        n.comment = c.text;
            }
        }
        for (PendingValues& v : m_values)
            forSignals(v.rawId, v.signal, [&](Signal& s) { s.values = v.values; });
        for (const PendingValueType& v : m_valueTypes)
            forSignals(v.rawId, v.signal, [&](Signal& s) { s.valueType = v.type; });
        // Ranges are appended, so several SG_MUL_VAL_ entries for one signal add up.
        for (const PendingMultiplex& x : m_multiplex)
            forSignals(x.rawId, x.signal, [&](Signal& s) {
                s.multiplexerSwitch = x.multiplexer;
                s.multiplexerRanges.insert(s.multiplexerRanges.end(), x.ranges.begin(),
                                           x.ranges.end());
            });
        // Senders are added without duplicates, and kNoNode is left out.
        for (const PendingSenders& s : m_senders)
            for (Message* m : messagesWith(s.rawId))
                for (const std::string& node : s.nodes)
                    if (node != kNoNode &&
                        std::find(m->senders.begin(), m->senders.end(), node) == m->senders.end())
                        m->senders.push_back(node);

        // Node long names are only collected here: the references below and above still use the
        // short names.
        std::vector<std::pair<std::string, std::string>> nodeNames;
        for (PendingAttribute& a : m_attributes) {
            if (a.ref.target == Target::Message) {
                for (Message* m : messagesWith(a.ref.rawId))
                    m->attributes.push_back(a.value);
            } else if (a.ref.target == Target::Signal) {
                forSignals(a.ref.rawId, a.ref.name,
                           [&](Signal& s) { s.attributes.push_back(a.value); });
            } else if (a.ref.target == Target::Node && a.value.name == kNodeLongName &&
                       !a.value.value.empty()) {
                nodeNames.emplace_back(a.ref.name, a.value.value);
            }
        }
        // Each definition receives the last default given under its name.
        for (AttributeDefinition& d : m_db.attributeDefinitions)
            if (const AttributeValue* v = defaultValue(d.name))
                d.defaultValue = *v;

        // This needs the message attributes attached above. Example: rawId 0x80000181 gives an
        // extended frame with id 0x181; rawId 0x900 without an extended format gives a standard
        // frame and a problem for exceeding 0x7FF.
        for (Message& m : m_db.messages) {
            m.cycleTimeMs = cycleTime(m);
            m.frameFormat = frameFormat(m);
            m.extended = (m.rawId & kExtendedBit) != 0 || isExtendedFormat(m.frameFormat);
            m.fd = isFdFormat(m.frameFormat);
            m.id = m.rawId & ~kExtendedBit;
            if (m.extended && m.id > kMaxExtendedId)
                m.problems.push_back({MessageProblemKind::IdentifierAbove29Bits, m.id});
            else if (!m.extended && m.id > kMaxStandardId)
                m.problems.push_back({MessageProblemKind::StandardIdentifierAbove7FF, m.id});
            // Long names replace the short ones only now, after comments, values and attributes
            // were matched against the short signal names.
            if (const AttributeValue* n = lastAttribute(m.attributes, kMessageLongName);
                n && !n->value.empty())
                m.name = n->value;
            for (Signal& s : m.signalList)
                if (const AttributeValue* n = lastAttribute(s.attributes, kSignalLongName);
                    n && !n->value.empty())
                    s.name = n->value;
        }

        // Long node names last: every reference above used the short name.
        for (const auto& names : nodeNames) {
            // Renames every occurrence of the short node name: in the node list, in the senders
            // and in the receivers.
            auto rename = [&](std::string& n) {
                if (n == names.first)
                    n = names.second;
            };
            for (Node& n : m_db.nodes)
                rename(n.name);
            for (Message& m : m_db.messages) {
                for (std::string& s : m.senders)
                    rename(s);
                for (Signal& s : m.signalList)
                    for (std::string& r : s.receivers)
                        rename(r);
            }
        }
    }

    std::string_view m_text;
    Lexer m_lexer;
    Token m_next;
    bool m_peeked = false;
    Token m_entry;            // the keyword of the entry being read
    bool m_lineEntry = false; // the entry ends with its line
    Context m_context = Context::None;
    Database m_db;

    std::vector<PendingComment> m_comments;
    std::vector<PendingAttribute> m_attributes;
    std::vector<AttributeValue> m_defaults;
    std::vector<PendingValues> m_values;
    std::vector<PendingValueType> m_valueTypes;
    std::vector<PendingMultiplex> m_multiplex;
    std::vector<PendingSenders> m_senders;
    std::unordered_multimap<std::uint32_t, std::size_t> m_byId;
};

// Upper-case hexadecimal without leading zeros: 0x1A2 gives "0x1A2". The do-while still writes one
// digit for 0, giving "0x0".
std::string hexId(std::uint32_t id) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[id & 0xF]);
        id >>= 4;
    } while (id);
    return "0x" + out;
}

} // namespace

// The parser and its lexer hold only views into `text`, so parsing runs to completion within this
// call, while the text still lives.
Database parseDbc(std::string_view bytes) {
    const std::string text = decodeText(bytes);
    return Parser(text).run();
}

// If reading fails, readFile's error is returned with an empty database. A file that reads but
// yields no entries, such as a text that is not DBC, also gets an error.
DbcFile readDbcFile(const std::filesystem::path& path, const StringTable& texts) {
    DbcFile file;
    std::string bytes;
    if (!readFile(path, bytes, &file.error))
        return file;
    file.database = parseDbc(bytes);
    if (file.database.entries == 0)
        file.error = texts.format(txt::dbc::kNoEntries, {pathText(path)});
    return file;
}

// The reasons are checked in this order, and the first one that applies is returned: multiplexed,
// a length other than 8 or 16 bits, then a start that is not on a byte boundary for its byte
// order.
RegisterBytes registerBytes(const Signal& signal, std::uint32_t messageLength) {
    RegisterBytes r;
    if (signal.multiplexed())
        r.reason = NotMappable::Multiplexed;
    else if (signal.length != 8 && signal.length != 16)
        r.reason = NotMappable::NotWholeRegister;
    else if (signal.byteOrder == ByteOrder::LittleEndian && signal.start % 8 != 0)
        r.reason = NotMappable::LittleEndianStart;
    else if (signal.byteOrder == ByteOrder::BigEndian && signal.start % 8 != 7)
        r.reason = NotMappable::BigEndianStart;
    if (!r.mappable())
        return r;
    // Data bytes counted from 1; little endian runs up from its first byte and so does big
    // endian, whose first byte holds the most significant bits.
    const std::uint32_t first = signal.start / 8 + 1;
    const std::uint32_t last = first + signal.length / 8 - 1;
    // Example: a little-endian signal starting at bit 16 with 16 bits covers bytes 3 to 4, which
    // must lie within the message length and within byte 8.
    if (last > messageLength)
        r.reason = NotMappable::BeyondFrame;
    else if (last > std::uint32_t(kRegisterBytes))
        r.reason = NotMappable::BeyondByte8;
    if (!r.mappable())
        return r;
    // An 8-bit signal fills only the low byte. A little-endian signal at start 16 gives low 3 and
    // high 4; a big-endian signal at start 23 gives high 3 and low 4.
    if (signal.length == 8)
        r.lowByte = int(first);
    else if (signal.byteOrder == ByteOrder::LittleEndian) {
        r.lowByte = int(first);
        r.highByte = int(last);
    } else {
        r.highByte = int(first);
        r.lowByte = int(last);
    }
    return r;
}

// The three special kinds have texts of their own. The Expected kind builds its text from what was
// expected and what was found.
std::string describe(const LineProblem& p, const StringTable& texts) {
    const std::string line = std::to_string(p.line);
    switch (p.kind) {
    case LineProblemKind::UnknownEntry:
        return texts.format(txt::dbc::kUnknownEntry, {line, p.entry});
    case LineProblemKind::UnclosedText:
        return texts.format(txt::dbc::kUnclosedText, {line});
    case LineProblemKind::SignalWithoutMessage:
        return texts.format(txt::dbc::kSignalWithoutMessage, {line, p.entry});
    case LineProblemKind::Expected:
        break;
    }
    std::string expected;
    switch (p.expected) {
    case ExpectedItem::Number:
        expected = texts.text(txt::dbc::kExpectedNumber);
        break;
    case ExpectedItem::Name:
        expected = texts.text(txt::dbc::kExpectedName);
        break;
    case ExpectedItem::Text:
        expected = texts.text(txt::dbc::kExpectedText);
        break;
    case ExpectedItem::ByteOrder:
        expected = texts.text(txt::dbc::kExpectedByteOrder);
        break;
    case ExpectedItem::Symbol:
        expected = "\"" + p.symbol + "\"";
        break;
    }
    std::string found;
    switch (p.found) {
    case FoundKind::Token:
        found = "\"" + p.foundText + "\"";
        break;
    case FoundKind::EndOfLine:
        found = texts.text(txt::dbc::kFoundEndOfLine);
        break;
    case FoundKind::EndOfFile:
        found = texts.text(txt::dbc::kFoundEndOfFile);
        break;
    }
    return texts.format(txt::dbc::kEntryNotRead, {line, p.entry, expected, found});
}

// Reports the identifier in hexadecimal, as written in the format.
std::string describe(const MessageProblem& p, const StringTable& texts) {
    switch (p.kind) {
    case MessageProblemKind::StandardIdentifierAbove7FF:
        return texts.format(txt::dbc::kStandardIdAbove7FF, {hexId(p.id)});
    case MessageProblemKind::IdentifierAbove29Bits:
        return texts.format(txt::dbc::kIdAbove29Bits, {hexId(p.id)});
    }
    return {};
}

// Recomputes the reason with registerBytes, so the text matches what the import decides; a
// mappable signal gives an empty text.
std::string describeNotMappable(const Signal& signal, std::uint32_t messageLength,
                                const StringTable& texts) {
    switch (registerBytes(signal, messageLength).reason) {
    case NotMappable::None:
        return {};
    case NotMappable::Multiplexed:
        return texts.text(txt::dbc::kMultiplexed);
    case NotMappable::NotWholeRegister:
        return texts.format(txt::dbc::kNotWholeRegister, {std::to_string(signal.length)});
    case NotMappable::LittleEndianStart:
        return texts.format(txt::dbc::kLittleEndianStart, {std::to_string(signal.start)});
    case NotMappable::BigEndianStart:
        return texts.format(txt::dbc::kBigEndianStart, {std::to_string(signal.start)});
    case NotMappable::BeyondFrame:
        return texts.format(txt::dbc::kBeyondFrame, {std::to_string(messageLength)});
    case NotMappable::BeyondByte8:
        return texts.text(txt::dbc::kBeyondByte8);
    }
    return {};
}

} // namespace kw::dbc
