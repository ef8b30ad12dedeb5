// Reading a generated DBC file of 100 000 lines: messages with eight signals each, a multiplexed
// group, comments over two lines, cycle times, frame formats and value descriptions.
// `dbc_bench --write-dbc FILE` writes that file instead (to time `kw52917 dbc-list` on it).
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "core/io/atomic_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using namespace kw;

// Exact line count of the generated text, padding included.
constexpr int kLines = 100000;

std::string generatedDbc() {
    std::string out;
    int lines = 0;
    // Every line goes through this lambda, so lines always equals the number of newline-terminated
    // lines in out so far.
    auto line = [&](const std::string& text) {
        out += text;
        out += '\n';
        ++lines;
    };
    line("VERSION \"bench\"");
    line("NS_ :");
    // Each NS_ symbol goes on its own tab-indented line.
    for (const char* symbol : {"CM_", "BA_DEF_", "BA_", "VAL_", "BA_DEF_DEF_", "VAL_TABLE_",
                               "SIG_VALTYPE_", "BO_TX_BU_", "SG_MUL_VAL_"})
        line(std::string("\t") + symbol);
    line("BS_:");
    line("BU_: Engine Gateway Dashboard Brakes");
    line("VAL_TABLE_ OnOff 1 \"On\" 0 \"Off\" ;");
    line("BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;");
    line("BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\",\"reserved\","
         "\"J1939PG\";");
    line("BA_DEF_DEF_ \"GenMsgCycleTime\" 100;");
    line("BA_DEF_DEF_ \"VFrameFormat\" \"StandardCAN\";");

    // Ten lines per message in the message section and four after it.
    const int messages = (kLines - lines) / 14;
    // The header above takes 18 lines, so messages = (100000 - 18) / 14 = 7141. These use 99974
    // lines, which leaves 8 lines of padding at the end. Entries that belong after the message
    // section are collected here and appended after the loop.
    std::string later;
    int laterLines = 0;
    for (int i = 0; i < messages; ++i) {
        // Every third message is extended, with the top bit set on its raw identifier. Standard
        // identifiers are i % 0x7FF, so they repeat once i passes 2046.
        const bool extended = i % 3 == 0;
        const std::uint32_t rawId =
            extended ? 0x80000000u + 0x18FF0000u + std::uint32_t(i) : std::uint32_t(i % 0x7FF);
        const std::string id = std::to_string(rawId);
        // Each message takes ten lines: the BO_ line, eight SG_ lines and a blank line.
        line("BO_ " + id + " Message_" + std::to_string(i) + ": 8 Engine");
        // Mux is the multiplexer. Speed (m0) and Torque (m1) share bits 8 to 23, which only works
        // because each belongs to a different multiplexer value. Pressure is the one big-endian
        // signal (@0).
        line(" SG_ Mux M : 0|8@1+ (1,0) [0|255] \"\" Gateway");
        line(" SG_ Speed m0 : 8|16@1+ (0.25,0) [0|16383.75] \"rpm\" Gateway,Dashboard");
        line(" SG_ Torque m1 : 8|16@1- (0.5,-100) [-100|1000] \"Nm\" Gateway");
        line(" SG_ Pressure : 31|16@0+ (0.1,0) [0|6553.5] \"kPa\" Dashboard");
        line(" SG_ Temperature : 40|8@1- (1,-40) [-40|215] \"degC\" Dashboard,Brakes");
        line(" SG_ Flags : 48|3@1+ (1,0) [0|7] \"\" Gateway");
        line(" SG_ Counter : 51|4@1+ (1,0) [0|15] \"\" Gateway");
        line(" SG_ Checksum : 56|8@1+ (1,0) [0|255] \"\" Gateway");
        line("");
        // The escaped quotes and the real newline inside the string make this comment span two
        // lines; these are two of the four lines counted per message.
        later += "CM_ BO_ " + id + " \"Message " + std::to_string(i) +
                 ", sent by the \\\"engine\\\"\nover two lines\";\n";
        // Cycle times run from 0 to 990 ms in steps of 10.
        later += "BA_ \"GenMsgCycleTime\" BO_ " + id + " " + std::to_string(10 * (i % 100)) + ";\n";
        later += "VAL_ " + id + " Flags 0 \"None\" 1 \"Low\" 2 \"High\" 7 \"Error\" ;\n";
        laterLines += 4;
    }
    out += later;
    lines += laterLines;
    // Fills the 8 lines left over in the calculation above, so the file has exactly kLines lines.
    while (lines < kLines)
        line("CM_ \"padding\";");
    return out;
}

void BM_ParseDbc100000Lines(benchmark::State& state) {
    const std::string text = generatedDbc();
    std::size_t messages = 0;
    for (auto _ : state) {
        const dbc::Database db = dbc::parseDbc(text);
        // A problem means the generator and the reader disagree, and the timing would not measure
        // a clean parse.
        if (!db.problems.empty()) {
            state.SkipWithError("the generated file has problems");
            return;
        }
        messages = db.messages.size();
        benchmark::DoNotOptimize(db);
    }
    state.counters["messages"] = double(messages);
    // Input bytes times iterations, because the whole text is parsed on each pass.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseDbc100000Lines)->Unit(benchmark::kMillisecond);

// The same from disk, as `kw52917 dbc-list` reads it.
void BM_ReadDbcFile100000Lines(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kw_dbc_bench_" + std::to_string(::getpid()) + ".dbc");
    if (!saveFileAtomic(file, generatedDbc()).ok()) {
        state.SkipWithError("cannot write the DBC file");
        return;
    }
    StringTable texts;
    // readDbcFile takes a string table; the English texts are loaded once, outside the timed loop.
    texts.setEnglishTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(dbc::readDbcFile(file, texts));
    std::error_code ec;
    // Removed without throwing, even if the read loop left the file in use.
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_ReadDbcFile100000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-dbc") == 0) {
        // The same generated text as the benchmarks, written atomically; a failure prints the
        // error and exits with 1.
        const Status s = saveFileAtomic(argv[2], generatedDbc());
        if (!s.ok())
            std::cerr << s.error << "\n";
        return s.ok() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
