// The commands of kw52917.
#include "cli/commands.h"

#include "cli/clocks.h"
#include "core/compiler/compiler.h"
#include "core/compiler/image_dump.h"
#include "core/dbc/dbc_import.h"
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/project/app_state.h"
#include "core/project/project_check.h"
#include "core/project/project_store.h"
#include "core/tables/frame_list.h"
#include "core/project/settings.h"
#include "core/report/commissioning_report.h"
#include "core/tables/register_map.h"
#include "core/text/convert.h"
#include "core/text/json.h"
#include "core/update/ethernet_update.h"
#include "core/update/firmware_update.h"
#include "core/update/srecord.h"
#include "pdf/html_pdf.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace kw::cli {

namespace {

// Printed on standard error after each argument error and on standard output for --help; it spells
// out every command's options and exit codes, so it has to follow any change to the parsing below.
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
    "  patch-firmware PROJECT_DIR FIRMWARE.sx [-o OUT.sx]\n"
    "                          Write a copy of the S-record firmware FIRMWARE.sx in which the\n"
    "                          address ranges of banks 1 and 2 are replaced by the project's\n"
    "                          \"bin/bank1.bin\" and \"bin/bank2.bin\", as \"Generate Firmware\"\n"
    "                          does, and print the records replaced per bank. The copy goes to\n"
    "                          OUT.sx, by default \"New_\" + the firmware's file name in\n"
    "                          PROJECT_DIR; on a stop it keeps its earlier content.\n"
    "                          Example: kw52917 patch-firmware PROJECTS/Plant1 MASTER/SX52917.sx\n"
    "  job-file PROJECT_DIR --ip A.B.C.D [--no-firmware] [--no-config] [--no-read-firmware]\n"
    "           [--no-read-config] [-o FILE]\n"
    "                          Write the job file of the Ethernet update tool for the device at\n"
    "                          A.B.C.D, as \"Execute update firmware\" of the Ethernet update\n"
    "                          does: firmware and configuration, each read back, unless a --no-\n"
    "                          option leaves it out. Firmware files are taken from MASTER beside\n"
    "                          kw52917. The file goes to FILE, by default Lan_Loader.xml beside\n"
    "                          kw52917.\n"
    "                          Example: kw52917 job-file PROJECTS/Plant1 --ip 192.168.2.205 "
    "--no-firmware\n"
    "  check PROJECT_DIR [--format text|json]\n"
    "                          Run every check the screens run when confirmed, the register-map\n"
    "                          rules and the compiler's limits on the project's documents, and\n"
    "                          print every problem, one per line as FILE:row N: message (the\n"
    "                          element name instead of the row for ParGen.xml), then the count;\n"
    "                          --format json prints a JSON array of {file, row, field, message}.\n"
    "                          Exit 0: no problem; 1: problems; 2: the project cannot be read.\n"
    "                          Example: kw52917 check PROJECTS/Plant1\n"
    "  report PROJECT_DIR [-o FILE.html|FILE.pdf|FILE.csv] [--lang FILE]\n"
    "                          Write the commissioning report of the project: its parameters in\n"
    "                          plain words, both frame lists, both register maps sorted by\n"
    "                          register, the byte map of every frame, the problems the check\n"
    "                          finds, and the compilation date and the checksums of the general\n"
    "                          parameter section read back from the images in \"bin\". The\n"
    "                          extension of FILE picks the format: .html (one file, nothing\n"
    "                          else needed), .pdf (the same document on A4 pages) or .csv (the\n"
    "                          register list a PLC programmer imports into a tag table, one\n"
    "                          register per line, \";\"-separated, UTF-8). Without -o the HTML\n"
    "                          goes to standard output. Headings are in the language of the\n"
    "                          configurator beside kw52917 (its settings file), or in that of the\n"
    "                          language file given with --lang.\n"
    "                          Example: kw52917 report PROJECTS/Plant1 -o Plant1.pdf\n"
    "  dump FILE...            Decode image files of a \"bin\" folder into readable text:\n"
    "                          bank1.bin .. bank5.bin, bankg.c, bank_K60.bin,\n"
    "                          bank_ESP32_1.bin, bank_ESP32_2.bin, each recognised by its\n"
    "                          name and size. Files beside it fill in what one file lacks\n"
    "                          (bank 2 takes its CAN type and counts from bank1.bin).\n"
    "                          Exit 2 when a file is unknown, of the wrong size or unreadable.\n"
    "                          Example: kw52917 dump PROJECTS/Plant1/bin/bank_K60.bin\n"
    "  dbc-list FILE.dbc [--format json]\n"
    "                          List the messages of the CAN database FILE.dbc with their\n"
    "                          identifier, length, senders, cycle time and signals, and\n"
    "                          whether each signal can be bound to a register. --format json\n"
    "                          prints them as a JSON array. Lines that cannot be read are\n"
    "                          reported on standard error; the rest is listed.\n"
    "                          Example: kw52917 dbc-list network.dbc --format json\n"
    "  import-dbc PROJECT_DIR rx|tx FILE.dbc [--message NAME]... [--all]\n"
    "           [--registers-from N]\n"
    "                          Append the messages NAME (or --all of them) of the CAN database\n"
    "                          FILE.dbc to the receive (rx) or transmit (tx) frame list after\n"
    "                          its last frame: Cob-ID in hexadecimal, dimension, mnemonic, and\n"
    "                          with Ethernet port the type (and on tx the cycle time as timer).\n"
    "                          --registers-from N binds every signal that fills whole bytes to\n"
    "                          a register of the map, indices from N up, passing over those in\n"
    "                          use. Messages that cannot be imported are listed on standard\n"
    "                          error. Both documents are written together, then the project is\n"
    "                          checked as by \"check\". Exit 0: imported; 1: nothing could be\n"
    "                          imported; 2: wrong arguments or an unreadable project or file.\n"
    "                          Example: kw52917 import-dbc PROJECTS/Plant1 rx network.dbc\n"
    "                          --message EngineStatus --registers-from 100\n"
    "  --help                  Show this help.\n"
    "                          Example: kw52917 --help\n"
    "  --version               Show the program version.\n"
    "                          Example: kw52917 --version\n";

// Starts from the English texts, so a language file lacking some entries still prints them in
// English; --lang may be given more than once, each file applied on top of the earlier ones.
int strings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    StringTable table;
    table.setEnglishTexts();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang") {
            // --lang as the last argument is a usage error (exit 2), while an unreadable file is
            // exit 1.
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
    // Exit 1 when standard output could not be written, for example to a closed pipe.
    out << table.toLanguageFile();
    return out.good() ? 0 : 1;
}

int compile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> projectDir;
    std::optional<LocalDateTime> fixedTime;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--time") {
            // --time as the last argument has no value to read: exit 2.
            if (i + 1 == args.size()) {
                err << "kw52917 compile: --time needs a date and time of the form "
                       "YYYY-MM-DDTHH:MM:SS\n";
                return 2;
            }
            // Any text not exactly of the pattern, or naming no real date or time, such as
            // 2023-02-29T10:00:00, gives nullopt and exit 2.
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
    // Both clocks are built so the reference below always binds to an object that outlives the
    // compile; the fixed clock gets a default time when --time was not given and is then unused.
    SystemClock localClock;
    FixedClock fixedClock(fixedTime.value_or(LocalDateTime{}));
    // The cast gives both branches the common type Clock&, so the chosen clock is used through its
    // base.
    Clock& clock = fixedTime ? static_cast<Clock&>(fixedClock) : localClock;
    const compiler::SaveResult result =
        compiler::compileProjectFolder(std::filesystem::path(*projectDir), clock);
    // On an error the compiler's message is printed and nothing is listed; the usage text states
    // that no file is written then.
    if (!result.ok()) {
        err << "kw52917 compile: " << result.error << "\n";
        return 1;
    }
    // One line per image file the compile wrote, in the order the result lists them.
    for (const auto& path : result.written)
        out << pathText(path) << "\n";
    return out.good() ? 0 : 1;
}

// A register map command's project, loaded as the map's screen loads it.
struct MapCommand {
    // Printed after "kw52917 " in every message openMap gives.
    const char* name; // of the command, for messages
    AppState app;
    // Empty until openMap knows the kind, since a RegisterMap is constructed with its kind.
    std::optional<tables::RegisterMap> map;
    // Set only when the arguments include a fourth one.
    std::optional<std::filesystem::path> file; // the CSV file argument
};

// Reads "PROJECT_DIR rx|tx [FILE]" and sets up the project; returns the exit code of a failure,
// or 0.
int openMap(const std::vector<std::string>& args, bool fileRequired, MapCommand& c,
            std::ostream& err) {
    // args[0] is the command, args[1] the folder, args[2] the kind and args[3] the file, so 3 or 4
    // arguments are accepted, e.g. "import-csv P tx f.csv" has four; a missing or wrong kind is
    // exit 2.
    const bool kindGiven = args.size() >= 3 && (args[2] == "rx" || args[2] == "tx");
    if (!kindGiven || args.size() > 4 || (fileRequired && args.size() < 4)) {
        err << "kw52917 " << c.name << ": expected PROJECT_DIR rx|tx "
            << (fileRequired ? "FILE" : "[FILE]") << "\n"
            << kUsage;
        return 2;
    }
    const std::filesystem::path dir = args[1];
    std::error_code ec;
    // The error_code overload throws nothing; a folder that cannot be examined is reported as
    // missing, exit 1.
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "kw52917 " << c.name << ": The project folder \"" << pathText(dir)
            << "\" does not exist\n";
        return 1;
    }
    // The folder is set before setFiles, and the texts are English, for the messages the load and
    // the import produce.
    c.app.Project_Dir = dir;
    c.app.setFiles();
    c.app.strings.setEnglishTexts();
    // Any kind other than "tx" is "rx" here, as the check above allowed only those two.
    c.map.emplace(args[2] == "tx" ? tables::MapKind::Transmit : tables::MapKind::Receive);
    if (args.size() == 4)
        c.file = args[3];
    return 0;
}

int exportCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MapCommand c{"export-csv", {}, {}, {}};
    if (const int code = openMap(args, false, c, err))
        return code;
    // The map is loaded from the project's documents as its screen loads them; every message of
    // the load is shown, even when the load went on.
    const tables::MapLoadReport loaded = c.map->load(c.app);
    for (const std::string& message : loaded.messages)
        err << "kw52917 export-csv: " << message << "\n";
    // A part of the map that could not be read would be missing from the file.
    if (!loaded.framesComplete || !loaded.mapComplete)
        return 1;
    // Without FILE the path comes from csvPath for the project; value_or evaluates csvPath even
    // when FILE was given.
    const std::filesystem::path file = c.file.value_or(c.map->csvPath(c.app));
    const Status written = c.map->exportCsvTo(file);
    // An export that cannot be written gives exit 1 and prints no path.
    if (!written.ok()) {
        err << "kw52917 export-csv: " << written.error << "\n";
        return 1;
    }
    // Only the path written is printed on standard output.
    out << pathText(file) << "\n";
    return out.good() ? 0 : 1;
}

int importCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MapCommand c{"import-csv", {}, {}, {}};
    if (const int code = openMap(args, true, c, err))
        return code;
    // The import replaces every binding, so only the frames must have been read whole.
    const tables::MapLoadReport loaded = c.map->load(c.app);
    // The map's own messages are printed only when the frames are incomplete; a map that loaded
    // partly is replaced by the import anyway.
    if (!loaded.framesComplete) {
        for (const std::string& message : loaded.messages)
            err << "kw52917 import-csv: " << message << "\n";
        return 1;
    }
    // Present, because openMap was told the file is required and returned 0.
    const std::filesystem::path file = *c.file;
    // The import's failure to read the file at all is distinct from skipped lines: it stops with
    // exit 1 before anything is saved.
    const tables::ImportReport report = c.map->importCsvFile(file, c.app.strings);
    if (!report.ok()) {
        err << "kw52917 import-csv: " << report.error << "\n";
        return 1;
    }
    // Skipped lines are listed on standard error but do not stop the command while some line was
    // imported.
    if (const std::string message = report.skippedMessage(pathText(file), c.app.strings);
        !message.empty())
        err << "kw52917 import-csv: " << message << "\n";
    // Lines present and none imported: the document is left unwritten, exit 1. A file without data
    // lines (dataLines 0) goes on and saves the map as the import left it.
    if (report.dataLines > 0 && report.imported == 0)
        return 1;
    const std::filesystem::path document = c.map->documentPath(c.app);
    // The map document is written only after the import succeeded; a failed write gives exit 1 and
    // prints no path.
    const Status saved = c.map->saveTo(document);
    if (!saved.ok()) {
        err << "kw52917 import-csv: " << saved.error << "\n";
        return 1;
    }
    out << pathText(document) << "\n";
    return out.good() ? 0 : 1;
}

// The folder of the running program, where the configurator keeps MASTER and the job file.
std::filesystem::path programFolder() {
    // /proc/self/exe names the running program on Linux; where it cannot be read, the current
    // folder is used instead, which is not the program folder when kw52917 is started from
    // elsewhere.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    // With ec set on failure, current_path returns an empty path instead of throwing.
    return std::filesystem::current_path(ec);
}

// The value after option args[i]; nullopt (with a message) when it is missing.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const char* command, const char* what, std::ostream& err) {
    // i is moved past the value only when there is one, so the caller's loop carries on after it;
    // e.g. args {"job-file", "P", "--ip"} at i = 2 prints "--ip needs an address A.B.C.D".
    if (i + 1 >= args.size()) {
        err << "kw52917 " << command << ": " << args[i] << " needs " << what << "\n";
        return std::nullopt;
    }
    return args[++i];
}

// At least six upper-case hexadecimal digits per bound, e.g. first 0x4000 and last 0x7FFF give
// "0x004000 to 0x007FFF"; 40 bytes hold even two eight-digit values.
std::string rangeText(const update::BankRange& range) {
    char text[40];
    std::snprintf(text, sizeof text, "0x%06X to 0x%06X", unsigned(range.first),
                  unsigned(range.last));
    return text;
}

int patchFirmware(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    std::optional<std::string> output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o") {
            output = optionValue(args, i, "patch-firmware", "a file name", err);
            if (!output)
                return 2;
        } else if (positional.size() < 2 && !args[i].starts_with("-")) {
            positional.push_back(args[i]);
        } else {
            err << "kw52917 patch-firmware: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    if (positional.size() < 2) {
        err << "kw52917 patch-firmware: the project folder and the firmware file are needed\n"
            << kUsage;
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path projectDir = positional[0];
    const fs::path firmware = positional[1];
    std::error_code ec;
    if (!fs::is_directory(projectDir, ec)) {
        err << "kw52917 patch-firmware: no project folder \"" << pathText(projectDir) << "\"\n";
        return 1;
    }
    if (!fs::is_regular_file(firmware, ec)) {
        err << "kw52917 patch-firmware: no firmware file \"" << pathText(firmware) << "\"\n";
        return 1;
    }
    // The paths come from the project folder and the firmware; -o replaces only the result path,
    // the bank files stay those of the project.
    update::FirmwarePaths paths = update::projectFirmwarePaths(projectDir, firmware);
    if (output)
        paths.result = *output;
    const update::PatchReport report = update::patchFirmware(paths);
    // Banks are numbered from 1 in the output; report.banks[b] is printed with kBankRanges[b], so
    // both must follow the same bank order.
    for (std::size_t b = 0; b < report.banks.size(); ++b) {
        const update::BankRange& range = update::kBankRanges[b];
        const update::BankResult& bank = report.banks[b];
        out << "bank " << b + 1 << " (" << rangeText(range) << "): ";
        // result 1 means the range's records were replaced, 0 that the firmware had no record in
        // the range, anything else that the patch stopped at this bank.
        if (bank.result == 1)
            out << bank.replaced << " records replaced by the "
                << update::kBankFileSize / update::kBankLineBytes << " records of " << range.source
                << "\n";
        else if (bank.result == 0)
            out << "no record in the range, " << range.source << " not inserted\n";
        else
            out << "stopped\n";
    }
    // The bank lines come first, so a stop still shows how far the patch went; the error then
    // gives exit 1 and no "written" line.
    if (!report.ok()) {
        err << "kw52917 patch-firmware: " << report.message << "\n";
        return 1;
    }
    out << "written: " << pathText(paths.result) << "\n";
    return out.good() ? 0 : 1;
}

int jobFile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> projectDir, ip, output;
    update::JobOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --ip and -o each take the following argument; each --no- option clears one field of
        // options.
        if (a == "--ip") {
            ip = optionValue(args, i, "job-file", "an address A.B.C.D", err);
            if (!ip)
                return 2;
        } else if (a == "-o") {
            output = optionValue(args, i, "job-file", "a file name", err);
            if (!output)
                return 2;
        } else if (a == "--no-firmware") {
            options.CB_Firmware = false;
        } else if (a == "--no-config") {
            options.CB_Conf = false;
        } else if (a == "--no-read-firmware") {
            options.CB_Read_Firm = false;
        } else if (a == "--no-read-config") {
            options.CB_Read_Conf = false;
        } else if (!projectDir && !a.starts_with("-")) {
            projectDir = a;
        } else {
            err << "kw52917 job-file: unexpected argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (!projectDir || !ip) {
        err << "kw52917 job-file: the project folder and --ip are needed\n" << kUsage;
        return 2;
    }
    // validIp splits the address into parts 0 to 255; a malformed address is a usage error, exit
    // 2.
    const std::optional<update::IpParts> parts = update::validIp(*ip);
    if (!parts) {
        err << "kw52917 job-file: \"" << *ip << "\" is no IP address A.B.C.D (parts 0 to 255)\n";
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(*projectDir, ec)) {
        err << "kw52917 job-file: no project folder \"" << *projectDir << "\"\n";
        return 1;
    }
    AppState state;
    // The program folder is needed because the firmware files are taken from MASTER beside kw52917
    // and the default job file lies there.
    state.setProgramDir(programFolder());
    // lexically_normal keeps a trailing separator, so "/home/u/PROJECTS/Plant1/" has no file name
    // and the parent_path step below yields "/home/u/PROJECTS/Plant1".
    state.Project_Dir = fs::absolute(*projectDir, ec).lexically_normal();
    if (!state.Project_Dir.has_filename()) // "PROJECTS/Plant1/" names the same folder
        state.Project_Dir = state.Project_Dir.parent_path();
    // Without -o the path comes from jobFilePath for this state, Lan_Loader.xml beside kw52917 as
    // the usage says.
    const fs::path file = output ? fs::path(*output) : update::jobFilePath(state);
    // The job file receives the address in the text form ipText builds from its parts, and the
    // chosen options.
    const Status written =
        update::compileXmlParameter(file, update::ipText(*parts), options, state);
    if (!written.ok()) {
        err << "kw52917 job-file: " << written.error << "\n";
        return 1;
    }
    out << "written: " << pathText(file) << "\n";
    return out.good() ? 0 : 1;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> projectDir;
    bool json = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // --format is taken only when json or text follows it; otherwise, including --format last,
        // it reaches the unexpected-argument branch, e.g. "--format xml" exits 2.
        if (args[i] == "--format" && i + 1 < args.size() &&
            (args[i + 1] == "json" || args[i + 1] == "text")) {
            json = args[++i] == "json";
        } else if (!projectDir && !args[i].starts_with("--")) {
            projectDir = args[i];
        } else {
            err << "kw52917 check: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    if (!projectDir) {
        err << "kw52917 check: the project folder is missing\n" << kUsage;
        return 2;
    }
    const StringTable& texts = StringTable::english();
    // The check always uses the English texts, so its lines read the same whatever the
    // configurator's language.
    const ProjectCheck result = checkProject(std::filesystem::path(*projectDir), texts);
    // A project whose documents cannot be read at all is exit 2, kept apart from exit 1, which
    // means problems were found.
    if (!result.readable()) {
        err << "kw52917 check: " << result.error << "\n";
        return 2;
    }
    if (json) {
        out << problemsJson(result.problems);
    } else {
        for (const ProjectProblem& p : result.problems)
            out << p.line() << "\n";
        // In text form the problem lines end with a count line, e.g. a count of 3 after three
        // problems.
        out << texts.format(txt::own::kProblemsFound, {std::to_string(result.problems.size())})
            << "\n";
    }
    // A failed write to standard output gives 2 here, not 1 as in the other commands, since 1
    // already means problems.
    if (!out.good())
        return 2;
    return result.problems.empty() ? 0 : 1;
}

// The texts of the configurator beside the program: the language its settings file names.
StringTable programTexts() {
    // The settings file beside the program names the language, which is then loaded from
    // Language_Dir as set after setProgramDir.
    AppState state;
    state.setProgramDir(programFolder());
    std::string language = readSettings(state.Program_Dir / kSettingsFileName).language;
    StringTable texts;
    texts.loadLanguage(state.Language_Dir, language);
    return texts;
}

int reportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> projectDir, output, language;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o") {
            output = optionValue(args, i, "report", "a file name", err);
            if (!output)
                return 2;
        } else if (args[i] == "--lang") {
            language = optionValue(args, i, "report", "a language FILE", err);
            if (!language)
                return 2;
        } else if (!projectDir && !args[i].starts_with("-")) {
            projectDir = args[i];
        } else {
            err << "kw52917 report: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    if (!projectDir) {
        err << "kw52917 report: the project folder is missing\n" << kUsage;
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(*projectDir, ec)) {
        err << "kw52917 report: no project folder \"" << *projectDir << "\"\n";
        return 2;
    }
    // The program's language is read first, then replaced when --lang is given.
    StringTable texts = programTexts();
    if (language) {
        // Reset to English first, so entries the given file lacks read in English instead of in
        // the settings' language.
        texts.setEnglishTexts();
        if (!texts.loadLanguageFile(*language)) {
            err << "kw52917 report: the language file \"" << *language << "\" cannot be read\n";
            return 2;
        }
    }
    // The extension is checked before the project is read; an output name formatOf gives no format
    // for is refused with exit 2.
    if (output && !report::formatOf(*output)) {
        err << "kw52917 report: " << texts.format(txt::overview::kWrongExtension, {*output})
            << "\n";
        return 2;
    }
    // The project is read into the report model once; HTML, PDF and CSV are all produced from it.
    const report::ProjectReport project = report::readProject(fs::path(*projectDir), texts);
    // Without -o the HTML goes to standard output and no file is written.
    if (!output) {
        out << report::reportHtml(project, texts);
        return out.good() ? 0 : 1;
    }
    // pdf::printHtml is handed to writeReport for turning the HTML into PDF pages; the format
    // itself follows the extension of the output name.
    const Status written = report::writeReport(project, *output, texts, pdf::printHtml);
    if (!written.ok()) {
        err << "kw52917 report: " << written.error << "\n";
        return 1;
    }
    out << "written: " << *output << "\n";
    return out.good() ? 0 : 1;
}

// Every file is decoded, even after one that fails, so a folder can be dumped at once.
int dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // At least one file is needed; a lone "dump" is exit 2.
    if (args.size() < 2) {
        err << "kw52917 dump: the image file is missing\n" << kUsage;
        return 2;
    }
    // All options are examined before any file is decoded: --help or -h anywhere prints the usage,
    // any other "--" argument is exit 2.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return 0;
        }
        if (args[i].starts_with("--")) {
            err << "kw52917 dump: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    // Once a file fails, code stays 2 while the files after it are still decoded and printed.
    int code = 0;
    bool shown = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const compiler::DumpResult result = compiler::dumpImageFile(std::filesystem::path(args[i]));
        if (!result.ok()) {
            err << "kw52917 dump: " << result.error << "\n";
            code = 2;
            continue;
        }
        // A blank line separates the texts of two decoded files, with none before the first or
        // after the last.
        if (shown)
            out << "\n";
        out << result.text;
        shown = true;
    }
    return out.good() ? code : 1;
}

// Each item quoted by jsonString and joined by ", ", e.g. {"a", "b"} gives ["a", "b"]; an empty
// list gives [].
std::string jsonStrings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + jsonString(items[i]);
    return out + "]";
}

const char* byteOrderName(dbc::ByteOrder order) {
    return order == dbc::ByteOrder::LittleEndian ? "little_endian" : "big_endian";
}

// "0x" and up to eight hexadecimal digits, so 16 bytes hold any 32-bit value with its terminating
// NUL.
std::string hexText(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// One object per message on its own line, its signals indented below it; the cycle time is null
// when the database gives none, and mappable says whether registerBytes can place the signal in
// register bytes.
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
        for (std::size_t k = 0; k < m.signalList.size(); ++k) {
            const dbc::Signal& s = m.signalList[k];
            out << (k ? ",\n  " : "\n  ") << "{\"name\": " << jsonString(s.name)
                << ", \"start\": " << s.start << ", \"length\": " << s.length
                << ", \"byte_order\": \"" << byteOrderName(s.byteOrder) << "\""
                << ", \"signed\": " << (s.isSigned ? "true" : "false")
                << ", \"multiplexed\": " << (s.multiplexed() ? "true" : "false")
                << ", \"mappable\": "
                << (dbc::registerBytes(s, m.length).mappable() ? "true" : "false") << "}";
        }
        // An empty signal list closes as "[]}"; a non-empty one closes on its own line.
        out << (m.signalList.empty() ? "]}" : "\n ]}");
    }
    // No messages give "[]" on one line; otherwise the closing bracket follows on its own line.
    out << (db.messages.empty() ? "]\n" : "\n]\n");
}

void printDbcText(const dbc::Database& db, const StringTable& texts, std::ostream& out) {
    for (const dbc::Message& m : db.messages) {
        // Singular and plural are chosen by count, e.g. "1 byte" but "8 bytes".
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
        for (const dbc::Signal& s : m.signalList) {
            out << "  " << s.name << ": start " << s.start << ", " << s.length
                << (s.length == 1 ? " bit, " : " bits, ")
                << (s.byteOrder == dbc::ByteOrder::LittleEndian ? "little endian, "
                                                                : "big endian, ")
                << (s.isSigned ? "signed" : "unsigned");
            // A multiplexer signal and a multiplexed one are marked separately; only the
            // multiplexed one prints its multiplexer value.
            if (s.isMultiplexer)
                out << ", multiplexer";
            if (s.multiplexed())
                out << ", multiplexed (" << *s.multiplexerValue << ")";
            const dbc::RegisterBytes bytes = dbc::registerBytes(s, m.length);
            if (bytes.mappable()) {
                out << "; register: ";
                // The high byte is printed only when it is not 0, so a register with only a low
                // byte shows "low byte N" alone.
                if (bytes.highByte)
                    out << "high byte " << bytes.highByte << ", ";
                out << "low byte " << bytes.lowByte << "\n";
            } else {
                // A signal that cannot be mapped is followed by the reason describeNotMappable
                // gives.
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
            // Unlike check, a --format with a missing or unknown value gets its own message, exit
            // 2.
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
    const StringTable& texts = StringTable::english();
    const dbc::DbcFile read = dbc::readDbcFile(std::filesystem::path(*file), texts);
    if (!read.ok()) {
        err << "kw52917 dbc-list: " << read.error << "\n";
        return 2;
    }
    // Unreadable lines are listed on standard error but do not change the exit code: the rest of
    // the database is listed and the command exits 0.
    for (const dbc::LineProblem& p : read.database.problems)
        err << pathText(*file) << ": " << dbc::describe(p, texts) << "\n";
    if (json)
        printDbcJson(read.database, texts, out);
    else
        printDbcText(read.database, texts, out);
    return out.good() ? 0 : 1;
}

// The chosen messages of the database: --all, or every message of each --message name, each
// once, in the order named.
std::optional<std::vector<const dbc::Message*>>
chosenMessages(const dbc::Database& db, bool all, const std::vector<std::string>& names,
               const std::string& file, std::ostream& err) {
    std::vector<const dbc::Message*> chosen;
    if (all) {
        for (const dbc::Message& m : db.messages)
            chosen.push_back(&m);
        return chosen;
    }
    // A name may match several messages and all of them are taken; a pointer already chosen is not
    // added again, so --message A --message A chooses A once.
    for (const std::string& name : names) {
        bool found = false;
        for (const dbc::Message& m : db.messages) {
            if (m.name != name)
                continue;
            found = true;
            if (std::find(chosen.begin(), chosen.end(), &m) == chosen.end())
                chosen.push_back(&m);
        }
        // One unknown name gives nullopt, so the whole import stops with exit 2 before any
        // document is read.
        if (!found) {
            err << "kw52917 import-dbc: " << file << " has no message \"" << name << "\"\n";
            return std::nullopt;
        }
    }
    return chosen;
}

int importDbc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional, names;
    bool all = false;
    std::optional<int> firstRegister;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --help or -h anywhere among the arguments prints the usage and exits 0, ahead of every
        // other check.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--message") {
            const auto name = optionValue(args, i, "import-dbc", "a message name", err);
            if (!name)
                return 2;
            names.push_back(*name);
        } else if (a == "--all") {
            all = true;
        } else if (a == "--registers-from") {
            const auto value = optionValue(args, i, "import-dbc", "a register index", err);
            if (!value)
                return 2;
            // toInt32 gives no value for text that is not a number; such text, or an index outside
            // 0 to kMaxModbusIndex, is exit 2.
            const auto index = toInt32(*value);
            if (!index || *index < 0 || *index > tables::kMaxModbusIndex) {
                err << "kw52917 import-dbc: --registers-from needs a register index between 0 "
                       "and 65535, not \""
                    << *value << "\"\n";
                return 2;
            }
            firstRegister = *index;
        } else if (positional.size() < 3 && !a.starts_with("-")) {
            positional.push_back(a);
        } else {
            err << "kw52917 import-dbc: unexpected argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (positional.size() < 3 || (positional[1] != "rx" && positional[1] != "tx")) {
        err << "kw52917 import-dbc: expected PROJECT_DIR rx|tx FILE.dbc\n" << kUsage;
        return 2;
    }
    // Neither --all nor any --message would choose nothing, so it is refused as a usage error.
    if (!all && names.empty()) {
        err << "kw52917 import-dbc: name the messages with --message NAME, or give --all\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = positional[0];
    const fs::path file = positional[2];
    const bool receive = positional[1] == "rx";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "kw52917 import-dbc: The project folder \"" << pathText(dir)
            << "\" does not exist\n";
        return 2;
    }

    AppState app;
    app.Project_Dir = dir;
    app.setFiles();
    app.strings.setEnglishTexts();
    // The English texts of this state are used for the database's problems, the refusals and the
    // final check alike.
    const StringTable& texts = app.strings;
    const dbc::DbcFile read = dbc::readDbcFile(file, texts);
    if (!read.ok()) {
        err << "kw52917 import-dbc: " << read.error << "\n";
        return 2;
    }
    for (const dbc::LineProblem& p : read.database.problems)
        err << pathText(file) << ": " << dbc::describe(p, texts) << "\n";
    const auto chosen = chosenMessages(read.database, all, names, pathText(file), err);
    if (!chosen)
        return 2;

    // The documents as the screens load them. A list or map that cannot be read whole would lose
    // rows when written again, so the import stops before it changes anything.
    const xml::Document parGen = xml::Document::fromFile(app.File_ParGen);
    // Only a malformed ParGen.xml stops here; a document in any other state is read on, and the
    // port format and device kind come from whatever it holds.
    if (parGen.state() == xml::LoadState::Malformed) {
        err << "kw52917 import-dbc: " << parGen.error() << "\n";
        return 2;
    }
    // The device kind reads ParGen.xml through its path, and with the direction picks one of four
    // frame-list kinds, e.g. tx with Ethernet gives TransmitK.
    const bool withEthernet = selectType377(app.File_ParGen) == DeviceKind::WithEthernet;
    const tables::FrameListKind kind =
        receive
            ? (withEthernet ? tables::FrameListKind::ReceiveK : tables::FrameListKind::ReceiveA)
            : (withEthernet ? tables::FrameListKind::TransmitK : tables::FrameListKind::TransmitA);
    const std::unique_ptr<tables::FrameList> list = tables::makeFrameList(kind);
    // The list is cleared and given the port format before its document loads, so its columns
    // follow the parameters.
    list->clear();
    list->readPortFormat(parGen);
    const xml::Document listDocument = xml::Document::fromFile(list->path(app));
    const tables::LoadReport loaded = list->load(listDocument, texts);
    std::vector<std::string> stops;
    // Only the first kind of fault is collected: a malformed document, else rows stopped at or
    // dropped, else more rows than the list's length, e.g. 5 rows loaded with listLength 3 names
    // row 4.
    if (loaded.malformed)
        stops.push_back(listDocument.error());
    else if (loaded.stoppedAtRow != 0 || loaded.droppedRows != 0)
        stops.insert(stops.end(), loaded.messages.begin(), loaded.messages.end());
    else if (loaded.loadedRows > list->listLength())
        stops.push_back(std::string(list->fileName()) + ": row " +
                        std::to_string(list->listLength() + 1) +
                        " has no Cob-ID, so saving would drop the rows after it.");
    // The map is read against the list as it will be written: a row bound to no frame of it
    // would be dropped, or taken over by an imported frame.
    tables::RegisterMap map(receive ? tables::MapKind::Receive : tables::MapKind::Transmit);
    // The map is loaded against the list's own serialised text instead of its file, so bindings
    // are checked against exactly the frames that will be written.
    const xml::Document mapDocument = xml::Document::fromFile(map.documentPath(app));
    const tables::MapLoadReport mapLoaded =
        map.load(parGen, xml::Document::fromText(list->documentText(), list->fileName()),
                 mapDocument, texts);
    // Map faults are added only when the list gave none, so the messages describe the first
    // document that cannot be saved whole.
    if (stops.empty() && mapDocument.state() == xml::LoadState::Malformed)
        stops.push_back(mapDocument.error());
    else if (stops.empty() && (!mapLoaded.mapComplete || mapLoaded.droppedRows > 0))
        stops.insert(stops.end(), mapLoaded.messages.begin(), mapLoaded.messages.end());
    if (!stops.empty()) {
        for (const std::string& message : stops)
            err << "kw52917 import-dbc: " << message << "\n";
        err << "kw52917 import-dbc: nothing was imported; mend the project first (kw52917 "
               "check lists its problems)\n";
        return 2;
    }

    // The map is passed only with --registers-from, so without it no signal is bound; value_or(0)
    // then gives an index that is not used.
    const dbc::ImportResult result = dbc::importMessages(
        *list, *chosen, texts, firstRegister ? &map : nullptr, firstRegister.value_or(0));
    if (const std::string refused = result.refusedMessage(pathText(file), texts); !refused.empty())
        err << "kw52917 import-dbc: " << refused << "\n";
    // When no message could be imported nothing is written, exit 1.
    if (!result.imported())
        return 1;

    // The frame list is always written; the map only when bindings were planned. Both go through
    // saveFilesAtomic in one call.
    std::vector<PendingFile> files{{list->path(app), list->documentText()}};
    if (firstRegister)
        files.push_back({map.documentPath(app), map.documentText()});
    if (const Status saved = saveFilesAtomic(files); !saved.ok()) {
        err << "kw52917 import-dbc: " << saved.error << "\n";
        return 1;
    }
    const tables::Table& table = list->table();
    // Column 1 of the frame table holds the Cob-ID printed for each imported row.
    for (const dbc::ImportedRow& r : result.rows)
        out << list->fileName() << ": row " << r.row << ": Cob-ID " << table.cell(r.row, 1) << ", "
            << r.message->name << "\n";
    for (const dbc::PlannedBinding& b : result.bindings) {
        out << map.documentName() << ": register " << b.index << ": " << b.message->name << "."
            << b.signal->name << ", frame " << b.frame + 1 << ", high byte ";
        out << (b.highByte ? std::to_string(b.highByte) : std::string("none")) << ", low byte "
            << b.lowByte << "\n";
    }
    for (const PendingFile& f : files)
        out << "written: " << pathText(f.path) << "\n";

    // The check runs after the files were written: an unreadable project is only reported and
    // leaves the exit code at 0.
    const ProjectCheck checked = checkProject(dir, texts);
    if (!checked.readable()) {
        err << "kw52917 import-dbc: " << checked.error << "\n";
    } else {
        for (const ProjectProblem& p : checked.problems)
            out << p.line() << "\n";
        out << texts.format(txt::own::kProblemsFound, {std::to_string(checked.problems.size())})
            << "\n";
    }
    return out.good() ? 0 : 1;
}

} // namespace

// args holds the command and its arguments without the program name, so args[0] picks the command.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& cmd = args[0];
    // "help", "-h" and "--help" print the usage on standard output and exit 0; an empty command
    // line prints it on standard error, exit 2.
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
    if (cmd == "check")
        return check(args, out, err);
    if (cmd == "dbc-list")
        return dbcList(args, out, err);
    if (cmd == "import-dbc")
        return importDbc(args, out, err);
    if (cmd == "export-csv")
        return exportCsv(args, out, err);
    if (cmd == "import-csv")
        return importCsv(args, out, err);
    if (cmd == "patch-firmware")
        return patchFirmware(args, out, err);
    if (cmd == "job-file")
        return jobFile(args, out, err);
    if (cmd == "dump")
        return dump(args, out, err);
    if (cmd == "report")
        return reportCommand(args, out, err);
    // Any other first argument is an unknown command: its name and the usage go to standard error,
    // exit 2.
    err << "kw52917: unknown command \"" << cmd << "\"\n" << kUsage;
    return 2;
}

} // namespace kw::cli
