// The commands of kw52917.
#include "cli/commands.h"

#include "i18n/string_table.h"
#include "project/app_state.h"

#include <filesystem>

namespace kw::cli {

namespace {

constexpr const char* kUsage =
    "Usage: kw52917 COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  strings [--lang FILE]   Print the string table as a language file (STR<i> = \xC2\xB6text\xC2\xB6),\n"
    "                          after applying the language file FILE when given.\n"
    "                          Example: kw52917 strings --lang LANGUAGE/Italiano.lng > Italiano.lng\n"
    "  --help                  Show this help.\n"
    "  --version               Show the program version.\n";

int strings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    StringTable table;
    table.setEnglishTexts();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            const std::filesystem::path file = args[++i];
            if (!table.loadLanguageFile(file)) {
                err << "kw52917: cannot read language file \"" << file.string() << "\"\n";
                return 1;
            }
        } else {
            err << "kw52917 strings: unexpected argument \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    out << table.toLanguageFile();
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
    err << "kw52917: unknown command \"" << cmd << "\"\n" << kUsage;
    return 2;
}

} // namespace kw::cli
