// The commands of kw52917.
#include "cli/commands.h"

#include "cli/clocks.h"
#include "core/compiler/compiler.h"
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "core/io/atomic_file.h"
#include "core/project/app_state.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace kw::cli {

namespace {

constexpr const char* kUsage =
    "Usage: kw52917 COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  strings [--lang FILE]   Print the string table as a language file (STR<i> = "
    "\xC2\xB6text\xC2\xB6),\n"
    "                          after applying the language file FILE when given.\n"
    "                          Example: kw52917 strings --lang LANGUAGE/Italiano.lng > "
    "Italiano.lng\n"
    "  compile PROJECT_DIR [--time YYYY-MM-DDTHH:MM:SS]\n"
    "                          Compile the project in PROJECT_DIR into the nine image files of\n"
    "                          its \"bin\" folder, as \"Update Device\" does, and print the files\n"
    "                          written. --time fixes the local date and time packed into\n"
    "                          bank 1 (reproducible images); otherwise the current local time.\n"
    "                          On an error nothing is written.\n"
    "                          Example: kw52917 compile PROJECTS/Plant1 --time "
    "2024-03-01T14:05:09\n"
    "  dbc-list FILE.dbc [--format json]\n"
    "                          List the messages of the CAN database FILE.dbc with their\n"
    "                          identifier, length, senders, cycle time and signals, and\n"
    "                          whether each signal can be bound to a register. --format json\n"
    "                          prints them as a JSON array. Lines that cannot be read are\n"
    "                          reported on standard error; the rest is listed.\n"
    "                          Example: kw52917 dbc-list network.dbc --format json\n"
    "  --help                  Show this help.\n"
    "                          Example: kw52917 --help\n"
    "  --version               Show the program version.\n"
    "                          Example: kw52917 --version\n";

int strings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    StringTable table;
    table.setEnglishTexts();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang") {
            if (i + 1 >= args.size()) {
                err << "kw52917 strings: --lang needs a FILE\n" << kUsage;
                return 2;
            }
            const std::filesystem::path file = args[++i];
            std::string bytes, error;
            if (!readFile(file, bytes, &error)) {
                err << "kw52917: " << error << "\n";
                return 1;
            }
            table.applyLanguageText(bytes);
        } else {
            err << "kw52917 strings: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    out << table.toLanguageFile();
    return out.good() ? 0 : 1;
}

int compile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> projectDir;
    std::optional<LocalDateTime> fixedTime;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--time") {
            if (i + 1 == args.size()) {
                err << "kw52917 compile: --time needs a date and time of the form "
                       "YYYY-MM-DDTHH:MM:SS\n";
                return 2;
            }
            fixedTime = parseLocalDateTime(args[++i]);
            if (!fixedTime) {
                err << "kw52917 compile: \"" << args[i]
                    << "\" is no date and time of the form YYYY-MM-DDTHH:MM:SS\n";
                return 2;
            }
        } else if (!projectDir && !args[i].starts_with("--")) {
            projectDir = args[i];
        } else {
            err << "kw52917 compile: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    if (!projectDir) {
        err << "kw52917 compile: the project folder is missing\n" << kUsage;
        return 2;
    }
    SystemClock localClock;
    FixedClock fixedClock(fixedTime.value_or(LocalDateTime{}));
    Clock& clock = fixedTime ? static_cast<Clock&>(fixedClock) : localClock;
    const compiler::SaveResult result =
        compiler::compileProjectFolder(std::filesystem::path(*projectDir), clock);
    if (!result.ok()) {
        err << "kw52917 compile: " << result.error << "\n";
        return 1;
    }
    for (const auto& path : result.written)
        out << pathText(path) << "\n";
    return out.good() ? 0 : 1;
}

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 kept as it is.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string jsonStrings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + jsonString(items[i]);
    return out + "]";
}

const char* byteOrderName(dbc::ByteOrder order) {
    return order == dbc::ByteOrder::LittleEndian ? "little_endian" : "big_endian";
}

std::string hexText(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

void printDbcJson(const dbc::Database& db, const StringTable& texts, std::ostream& out) {
    out << "[";
    for (std::size_t i = 0; i < db.messages.size(); ++i) {
        const dbc::Message& m = db.messages[i];
        std::vector<std::string> problems;
        for (const dbc::MessageProblem& p : m.problems)
            problems.push_back(dbc::describe(p, texts));
        out << (i ? ",\n " : "\n ") << "{\"name\": " << jsonString(m.name) << ", \"id\": " << m.id
            << ", \"extended\": " << (m.extended ? "true" : "false") << ", \"length\": " << m.length
            << ", \"senders\": " << jsonStrings(m.senders) << ", \"cycle_time_ms\": "
            << (m.cycleTimeMs ? std::to_string(*m.cycleTimeMs) : std::string("null"))
            << ", \"problems\": " << jsonStrings(problems) << ", \"signals\": [";
        for (std::size_t k = 0; k < m.signals.size(); ++k) {
            const dbc::Signal& s = m.signals[k];
            out << (k ? ",\n  " : "\n  ") << "{\"name\": " << jsonString(s.name)
                << ", \"start\": " << s.start << ", \"length\": " << s.length
                << ", \"byte_order\": \"" << byteOrderName(s.byteOrder) << "\""
                << ", \"signed\": " << (s.isSigned ? "true" : "false")
                << ", \"multiplexed\": " << (s.multiplexed() ? "true" : "false")
                << ", \"mappable\": "
                << (dbc::registerBytes(s, m.length).mappable() ? "true" : "false") << "}";
        }
        out << (m.signals.empty() ? "]}" : "\n ]}");
    }
    out << (db.messages.empty() ? "]\n" : "\n]\n");
}

void printDbcText(const dbc::Database& db, const StringTable& texts, std::ostream& out) {
    for (const dbc::Message& m : db.messages) {
        out << m.name << "  " << hexText(m.id) << (m.extended ? " extended" : " standard") << ", "
            << m.length << (m.length == 1 ? " byte" : " bytes") << ", ";
        if (m.senders.empty()) {
            out << "no sender";
        } else {
            out << (m.senders.size() == 1 ? "sender " : "senders ");
            for (std::size_t i = 0; i < m.senders.size(); ++i)
                out << (i ? ", " : "") << m.senders[i];
        }
        if (m.cycleTimeMs)
            out << ", every " << *m.cycleTimeMs << " ms";
        out << "\n";
        for (const dbc::MessageProblem& p : m.problems)
            out << "  ! " << dbc::describe(p, texts) << "\n";
        for (const dbc::Signal& s : m.signals) {
            out << "  " << s.name << ": start " << s.start << ", " << s.length
                << (s.length == 1 ? " bit, " : " bits, ")
                << (s.byteOrder == dbc::ByteOrder::LittleEndian ? "little endian, "
                                                                : "big endian, ")
                << (s.isSigned ? "signed" : "unsigned");
            if (s.isMultiplexer)
                out << ", multiplexer";
            if (s.multiplexed())
                out << ", multiplexed (" << *s.multiplexerValue << ")";
            const dbc::RegisterBytes bytes = dbc::registerBytes(s, m.length);
            if (bytes.mappable()) {
                out << "; register: ";
                if (bytes.highByte)
                    out << "high byte " << bytes.highByte << ", ";
                out << "low byte " << bytes.lowByte << "\n";
            } else {
                out << "; not mappable. " << dbc::describeNotMappable(s, m.length, texts) << "\n";
            }
        }
    }
}

int dbcList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> file;
    bool json = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 == args.size() || (args[i + 1] != "json" && args[i + 1] != "text")) {
                err << "kw52917 dbc-list: --format needs \"json\" or \"text\"\n";
                return 2;
            }
            json = args[++i] == "json";
        } else if (!file && !args[i].starts_with("--")) {
            file = args[i];
        } else {
            err << "kw52917 dbc-list: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    if (!file) {
        err << "kw52917 dbc-list: the DBC file is missing\n" << kUsage;
        return 2;
    }
    StringTable texts;
    texts.setEnglishTexts();
    const dbc::DbcFile read = dbc::readDbcFile(std::filesystem::path(*file), texts);
    if (!read.ok()) {
        err << "kw52917 dbc-list: " << read.error << "\n";
        return 2;
    }
    for (const dbc::LineProblem& p : read.database.problems)
        err << pathText(*file) << ": " << dbc::describe(p, texts) << "\n";
    if (json)
        printDbcJson(read.database, texts, out);
    else
        printDbcText(read.database, texts, out);
    return out.good() ? 0 : 1;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& cmd = args[0];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        out << kUsage;
        return 0;
    }
    if (cmd == "--version") {
        out << "kw52917 " << kSwVersion << "\n";
        return 0;
    }
    if (cmd == "strings")
        return strings(args, out, err);
    if (cmd == "compile")
        return compile(args, out, err);
    if (cmd == "dbc-list")
        return dbcList(args, out, err);
    err << "kw52917: unknown command \"" << cmd << "\"\n" << kUsage;
    return 2;
}

} // namespace kw::cli
