// The commands of kw52917.
#include "cli/commands.h"

#include "cli/clocks.h"
#include "core/compiler/compiler.h"
#include "core/compiler/image_dump.h"
#include "core/i18n/string_table.h"
#include "core/io/atomic_file.h"
#include "core/project/app_state.h"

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
    "  dump FILE...            Decode image files of a \"bin\" folder into readable text:\n"
    "                          bank1.bin .. bank5.bin, bankg.c, bank_K60.bin,\n"
    "                          bank_ESP32_1.bin, bank_ESP32_2.bin, each recognised by its\n"
    "                          name and size. Files beside it fill in what one file lacks\n"
    "                          (bank 2 takes its CAN type and counts from bank1.bin).\n"
    "                          Exit 2 when a file is unknown, of the wrong size or unreadable.\n"
    "                          Example: kw52917 dump PROJECTS/Plant1/bin/bank_K60.bin\n"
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

// Every file is decoded, even after one that fails, so a folder can be dumped at once.
int dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << "kw52917 dump: the image file is missing\n" << kUsage;
        return 2;
    }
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
    int code = 0;
    bool shown = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const compiler::DumpResult result = compiler::dumpImageFile(std::filesystem::path(args[i]));
        if (!result.ok()) {
            err << "kw52917 dump: " << result.error << "\n";
            code = 2;
            continue;
        }
        if (shown)
            out << "\n";
        out << result.text;
        shown = true;
    }
    return out.good() ? code : 1;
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
    if (cmd == "dump")
        return dump(args, out, err);
    err << "kw52917: unknown command \"" << cmd << "\"\n" << kUsage;
    return 2;
}

} // namespace kw::cli
