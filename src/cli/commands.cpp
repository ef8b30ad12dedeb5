// The commands of kw52917.
#include "cli/commands.h"

#include "cli/clocks.h"
#include "core/compiler/compiler.h"
#include "core/i18n/string_table.h"
#include "core/io/atomic_file.h"
#include "core/project/app_state.h"
#include "core/tables/register_map.h"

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
    "  export-csv PROJECT_DIR rx|tx [FILE]\n"
    "                          Write the receive (rx) or transmit (tx) register map of the\n"
    "                          project as CSV, as the screen's Export button does, to FILE or\n"
    "                          else to RInfoCob.csv or TInfoCob.csv in PROJECT_DIR.\n"
    "                          Example: kw52917 export-csv PROJECTS/Plant1 rx\n"
    "  import-csv PROJECT_DIR rx|tx FILE\n"
    "                          Replace the receive (rx) or transmit (tx) register map of the\n"
    "                          project by the lines of the CSV file FILE and write RInfoCob.xml\n"
    "                          or TInfoCob.xml, as Import followed by OK does. Lines that cannot\n"
    "                          be imported are listed on standard error; when the file has lines\n"
    "                          and none can be imported, the map is left as it was (exit 1).\n"
    "                          Example: kw52917 import-csv PROJECTS/Plant1 tx TInfoCob.csv\n"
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

// A register map command's project, loaded as the map's screen loads it.
struct MapCommand {
    const char* name; // of the command, for messages
    AppState app;
    std::optional<tables::RegisterMap> map;
    std::optional<std::filesystem::path> file; // the CSV file argument
};

// Reads "PROJECT_DIR rx|tx [FILE]" and sets up the project; returns the exit code of a failure,
// or 0.
int openMap(const std::vector<std::string>& args, bool fileRequired, MapCommand& c,
            std::ostream& err) {
    const bool kindGiven = args.size() >= 3 && (args[2] == "rx" || args[2] == "tx");
    if (!kindGiven || args.size() > 4 || (fileRequired && args.size() < 4)) {
        err << "kw52917 " << c.name << ": expected PROJECT_DIR rx|tx "
            << (fileRequired ? "FILE" : "[FILE]") << "\n"
            << kUsage;
        return 2;
    }
    const std::filesystem::path dir = args[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "kw52917 " << c.name << ": The project folder \"" << pathText(dir)
            << "\" does not exist\n";
        return 1;
    }
    c.app.Project_Dir = dir;
    c.app.setFiles();
    c.app.strings.setEnglishTexts();
    c.map.emplace(args[2] == "tx" ? tables::MapKind::Transmit : tables::MapKind::Receive);
    if (args.size() == 4)
        c.file = args[3];
    return 0;
}

int exportCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MapCommand c{"export-csv", {}, {}, {}};
    if (const int code = openMap(args, false, c, err))
        return code;
    const tables::MapLoadReport loaded = c.map->load(c.app);
    for (const std::string& message : loaded.messages)
        err << "kw52917 export-csv: " << message << "\n";
    // A part of the map that could not be read would be missing from the file.
    if (!loaded.framesComplete || !loaded.mapComplete)
        return 1;
    const std::filesystem::path file = c.file.value_or(c.map->csvPath(c.app));
    const Status written = c.map->exportCsvTo(file);
    if (!written.ok()) {
        err << "kw52917 export-csv: " << written.error << "\n";
        return 1;
    }
    out << pathText(file) << "\n";
    return out.good() ? 0 : 1;
}

int importCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MapCommand c{"import-csv", {}, {}, {}};
    if (const int code = openMap(args, true, c, err))
        return code;
    // The import replaces every binding, so only the frames must have been read whole.
    const tables::MapLoadReport loaded = c.map->load(c.app);
    if (!loaded.framesComplete) {
        for (const std::string& message : loaded.messages)
            err << "kw52917 import-csv: " << message << "\n";
        return 1;
    }
    const std::filesystem::path file = *c.file;
    const tables::ImportReport report = c.map->importCsvFile(file, c.app.strings);
    if (!report.ok()) {
        err << "kw52917 import-csv: " << report.error << "\n";
        return 1;
    }
    if (const std::string message = report.skippedMessage(pathText(file), c.app.strings);
        !message.empty())
        err << "kw52917 import-csv: " << message << "\n";
    if (report.dataLines > 0 && report.imported == 0)
        return 1;
    const std::filesystem::path document = c.map->documentPath(c.app);
    const Status saved = c.map->saveTo(document);
    if (!saved.ok()) {
        err << "kw52917 import-csv: " << saved.error << "\n";
        return 1;
    }
    out << pathText(document) << "\n";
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
    if (cmd == "export-csv")
        return exportCsv(args, out, err);
    if (cmd == "import-csv")
        return importCsv(args, out, err);
    err << "kw52917: unknown command \"" << cmd << "\"\n" << kUsage;
    return 2;
}

} // namespace kw::cli
