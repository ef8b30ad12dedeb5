// Feeds arbitrary bytes to the DBC reader and checks what it returns: the same database on a
// second read, line numbers inside the text, signals inside their message's lines, register
// bytes inside the frame, valid UTF-8 everywhere, and a database that, written back as DBC,
// reads back to the same messages and signals without a problem.
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "core/text/text_file.h"

#include "property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kw::dbc;

// Used by describe and describeNotMappable; each problem text must not be empty.
const kw::StringTable& english() {
    return kw::StringTable::english();
}

// Punctuation that the DBC syntax uses between tokens; a name containing any of these must not be
// written bare.
bool isMark(char c) {
    return std::string_view(":;,|@()[]\"").find(c) != std::string_view::npos;
}

// A name the reader takes as one word wherever a name stands.
bool isWord(std::string_view s) {
    if (s.empty() || s.substr(0, 2) == "//")
        return false;
    // Any byte at or below the space character (blanks and control characters) also splits a word.
    for (const char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || isMark(c))
            return false;
    return true;
}

std::string dbcText(std::string_view s) {
    // Backslash-escapes quotes and backslashes, so the text a"b becomes "a\"b" with its
    // surrounding quotes.
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(double v) {
    // Seventeen significant digits are enough for a double to read back to the same value, which
    // sameSignal needs because it compares numbers with ==.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Writes the messages back as DBC. Names that are no single word go through the long-name
// attributes under a stand-in short name; returns false when a stand-in would clash with a name.
class Writer {
public:
    // Writes message and signal lines to body and all entries that refer to them to later; the two
    // are joined at the end so that every BO_ and SG_ line comes before the entries that name
    // them.
    bool write(const Database& db) {
        std::string body, later;
        for (const Message& m : db.messages) {
            const std::string id = std::to_string(m.rawId);
            // Identifiers are written from rawId in decimal, top bit included. With no sender, the
            // kNoNode placeholder stands on the BO_ line, so the reader sees an empty sender list
            // again.
            body += "BO_ " + id + " " + shortName(m.name, later, "BO_ " + id) + ": " +
                    std::to_string(m.length) + " " +
                    (m.senders.empty() ? std::string(kNoNode) : node(m.senders[0])) + "\n";
            for (std::size_t k = 0; k < m.signalList.size(); ++k) {
                const Signal& s = m.signalList[k];
                // Entries name a signal by identifier and name: a second signal of that name
                // under the same identifier gets a stand-in of its own.
                const bool repeated = !m_signalNames.insert({m.rawId, s.name}).second;
                const std::string name = shortName(s.name, later, "SG_ " + id + " ", repeated);
                body += " SG_ " + name;
                // A signal that is both switched and itself a multiplexer gets both marks, as in
                // m2M.
                if (s.multiplexerValue)
                    body +=
                        " m" + std::to_string(*s.multiplexerValue) + (s.isMultiplexer ? "M" : "");
                else if (s.isMultiplexer)
                    body += " M";
                // "1" marks little endian and "0" big endian; "-" marks a signed signal.
                body += " : " + std::to_string(s.start) + "|" + std::to_string(s.length) + "@" +
                        (s.byteOrder == ByteOrder::LittleEndian ? "1" : "0") +
                        (s.isSigned ? "-" : "+") + " (" + number(s.factor) + "," +
                        number(s.offset) + ") [" + number(s.minimum) + "|" + number(s.maximum) +
                        "] " + dbcText(s.unit);
                // The first receiver follows a blank and the rest follow commas; with no receivers
                // nothing is written.
                for (std::size_t r = 0; r < s.receivers.size(); ++r)
                    body += (r ? "," : " ") + node(s.receivers[r]);
                body += "\n";
                if (!s.comment.empty())
                    later += "CM_ SG_ " + id + " " + name + " " + dbcText(s.comment) + ";\n";
                if (!s.values.empty()) {
                    later += "VAL_ " + id + " " + name;
                    for (const ValueDescription& v : s.values)
                        later += " " + std::to_string(v.value) + " " + dbcText(v.text);
                    later += " ;\n";
                }
                // Only non-integer signals need an entry: 1 for Float32 and 2 for the other type.
                if (s.valueType != ValueType::Integer)
                    later += "SIG_VALTYPE_ " + id + " " + name + " : " +
                             (s.valueType == ValueType::Float32 ? "1" : "2") + ";\n";
            }
            // With one sender the BO_ line suffices; with more, BO_TX_BU_ lists all of them, the
            // first included.
            if (m.senders.size() > 1) {
                later += "BO_TX_BU_ " + id + " :";
                for (std::size_t k = 0; k < m.senders.size(); ++k)
                    later += (k ? "," : " ") + node(m.senders[k]);
                later += ";\n";
            }
            if (!m.comment.empty())
                later += "CM_ BO_ " + id + " " + dbcText(m.comment) + ";\n";
            // Written only when the reader found a cycle time, so an absent value stays absent on
            // the second read.
            if (m.cycleTimeMs)
                later += "BA_ \"GenMsgCycleTime\" BO_ " + id + " " +
                         std::to_string(*m.cycleTimeMs) + ";\n";
            if (!m.frameFormat.empty())
                later += "BA_ \"VFrameFormat\" BO_ " + id + " " + dbcText(m.frameFormat) + ";\n";
        }
        for (const auto& [longName, standIn] : m_nodes)
            later +=
                "BA_ \"SystemNodeLongSymbol\" BU_ " + standIn + " " + dbcText(longName) + ";\n";
        m_text = body + later;
        for (const std::string& standIn : m_standIns)
            if (m_words.count(standIn))
                return false;
        return true;
    }

    const std::string& text() const { return m_text; }

private:
    std::string shortName(const std::string& name, std::string& later, const std::string& object,
                          bool repeated = false) {
        if (isWord(name) && !repeated) {
            m_words[name] = true;
            return name;
        }
        const std::string standIn = "kwLong" + std::to_string(m_standIns.size());
        m_standIns.push_back(standIn);
        const bool isSignal = object.substr(0, 3) == "SG_";
        later += std::string("BA_ \"") +
                 (isSignal ? "SystemSignalLongSymbol" : "SystemMessageLongSymbol") + "\" " +
                 object + (isSignal ? standIn : "") + " " + dbcText(name) + ";\n";
        return standIn;
    }

    std::string node(const std::string& name) {
        if (isWord(name)) {
            m_words[name] = true;
            return name;
        }
        auto it = m_nodes.find(name);
        if (it == m_nodes.end()) {
            it = m_nodes.emplace(name, "kwLong" + std::to_string(m_standIns.size())).first;
            m_standIns.push_back(it->second);
        }
        return it->second;
    }

    std::string m_text;
    std::map<std::string, std::string> m_nodes; // long name -> stand-in
    std::map<std::string, bool> m_words;
    // Pairs of raw identifier and signal name already written; a second insert of the same pair
    // marks a repeat.
    std::set<std::pair<std::uint32_t, std::string>> m_signalNames;
    std::vector<std::string> m_standIns;
};

// Compares every field except the line number, which differs between the fuzzed input and the
// rewritten text.
bool sameSignal(const Signal& a, const Signal& b) {
    return a.name == b.name && a.start == b.start && a.length == b.length &&
           a.byteOrder == b.byteOrder && a.isSigned == b.isSigned && a.factor == b.factor &&
           a.offset == b.offset && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.unit == b.unit && a.receivers == b.receivers && a.isMultiplexer == b.isMultiplexer &&
           a.multiplexerValue == b.multiplexerValue && a.valueType == b.valueType &&
           a.comment == b.comment && a.values == b.values;
}

// BO_TX_BU_ adds its senders to every message of its identifier, after each one's own sender:
// messages that share an identifier cannot be written back with their sender lists apart.
bool sameMessage(const Message& a, const Message& b, bool sharedIdentifier) {
    // Message problems are compared too: the rewritten text must reproduce the same per-message
    // problems. Senders are skipped only for shared identifiers.
    if (!(a.name == b.name && a.rawId == b.rawId && a.id == b.id && a.extended == b.extended &&
          a.fd == b.fd && a.length == b.length && (sharedIdentifier || a.senders == b.senders) &&
          a.cycleTimeMs == b.cycleTimeMs && a.comment == b.comment && a.problems == b.problems &&
          a.signalList.size() == b.signalList.size()))
        return false;
    for (std::size_t i = 0; i < a.signalList.size(); ++i)
        if (!sameSignal(a.signalList[i], b.signalList[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Database db = parseDbc(bytes);
    // Parsing must be deterministic: a second parse of the same bytes yields an equal database.
    require(parseDbc(bytes) == db);

    for (const LineProblem& p : db.problems) {
        require(p.line >= 1 && p.line <= db.lineCount);
        require(!describe(p, english()).empty());
    }
    for (std::size_t i = 0; i < db.messages.size(); ++i) {
        const Message& m = db.messages[i];
        // The next message's BO_ line, or one past the last line, bounds this message from above.
        const int nextLine =
            i + 1 < db.messages.size() ? db.messages[i + 1].line : db.lineCount + 1;
        require(m.line >= 1 && m.line < nextLine && nextLine <= db.lineCount + 1);
        // id is rawId without its top bit, and only an extended message may have that bit set.
        require(m.id == (m.rawId & 0x7FFFFFFFu));
        require(m.extended || (m.rawId & 0x80000000u) == 0);
        // Importable exactly when the identifier fits its format: 29 bits when extended, 11 bits
        // when standard.
        require(m.importable() == (m.extended ? m.id <= 0x1FFFFFFFu : m.id <= 0x7FFu));
        require(kw::isValidUtf8(m.name) && kw::isValidUtf8(m.comment));
        for (const MessageProblem& p : m.problems)
            require(!describe(p, english()).empty());
        for (const std::string& s : m.senders)
            require(kw::isValidUtf8(s) && s != kNoNode);
        for (const Signal& s : m.signalList) {
            // A signal's SG_ line lies between its BO_ line and the next message's.
            require(s.line > m.line && s.line < nextLine);
            require(kw::isValidUtf8(s.name) && kw::isValidUtf8(s.unit) && kw::isValidUtf8(s.comment));
            const RegisterBytes r = registerBytes(s, m.length);
            // registerBytes and describeNotMappable must agree: no description means mappable.
            require(r.mappable() == describeNotMappable(s, m.length, english()).empty());
            if (r.mappable()) {
                // A mappable signal is not multiplexed and has 8 or 16 bits. Its bytes are
                // numbered from 1 and lie within the message length.
                require(!s.multiplexed() && (s.length == 8 || s.length == 16));
                require(r.lowByte >= 1 && r.lowByte <= 8 && std::uint32_t(r.lowByte) <= m.length);
                require(r.highByte >= 0 && r.highByte <= 8 && std::uint32_t(r.highByte) <= m.length);
                // highByte 0 marks an 8-bit signal. For 16 bits the two bytes are adjacent, for
                // example low 3 and high 4 for little endian, or low 4 and high 3 for big endian.
                require((r.highByte == 0) == (s.length == 8));
                if (r.highByte)
                    require(r.highByte - r.lowByte ==
                          (s.byteOrder == ByteOrder::LittleEndian ? 1 : -1));
            } else {
                // A signal that is not mappable reports no bytes at all.
                require(r.highByte == 0 && r.lowByte == 0);
            }
        }
    }

    Writer writer;
    if (!writer.write(db))
        return 0;
    const Database back = parseDbc(writer.text());
    // The rewritten text must read cleanly and give the same messages, in the same order.
    require(back.problems.empty());
    require(back.messages.size() == db.messages.size());
    // Counts messages per raw identifier; for shared identifiers sameMessage leaves out the sender
    // lists, because BO_TX_BU_ merges them.
    std::map<std::uint32_t, int> perIdentifier;
    for (const Message& m : db.messages)
        ++perIdentifier[m.rawId];
    for (std::size_t i = 0; i < db.messages.size(); ++i)
        require(
            sameMessage(back.messages[i], db.messages[i], perIdentifier[db.messages[i].rawId] > 1));
    return 0;
}
