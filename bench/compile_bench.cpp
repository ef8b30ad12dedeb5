// Compiling a maximal project in memory: 250 receive and 250 transmit frames with default values
// and full register maps on a device with Ethernet port.
// `compile_bench --write-project DIR` writes that project's five documents into DIR instead
// (used by compile_vs_cp.sh).
#include "core/compiler/compiler.h"
#include "core/io/atomic_file.h"
#include "core/params/par_gen.h"
#include "core/xml/document.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using namespace kw;
using namespace kw::compiler;

// Frames per direction; each register map row points at one of them through its NrPdo.
constexpr int kFrames = 250;
// With 250 frames each map covers every frame 14 times plus 84 more rows: 3584 = 14 * 250 + 84, so
// frames 1 to 84 appear 15 times and the rest 14.
constexpr int kMapRows = 3584;

// A device with Ethernet port, 2.0B, RS485, the gateway enabled.
std::string parGen() {
    using params::Element;
    params::ParGen p;
    p.setDevice(DeviceKind::WithEthernet);
    p.setPosition(Element::BaudRateCAN, 6);
    p.setPosition(Element::CANType, 1);
    p.setPosition(Element::Serial, 1);
    p.setPosition(Element::Par_Ser, 2);
    p.setText(Element::IDDev_Ser, "17");
    p.setText(Element::Ethernet_IP3, "1");
    p.setText(Element::Ethernet_IP4, "50");
    p.setText(Element::Ethernet_GAT3, "1");
    p.setChecked(Element::Ethernet_EN_GAT, true);
    return p.documentText();
}

std::string defaultValues() {
    // Eight comma-separated values, as many as the length of 8 that every frame row declares in
    // "Dimensin".
    return "1,2,3,4,5,6,7,255";
}

std::string receiveFrames() {
    xml::Writer w("COBID", true);
    for (int i = 0; i < kFrames; ++i) {
        const bool extended = i % 2 == 1;
        // Odd rows are extended and even rows standard. For example, i = 3 gives CobID 0x1000003
        // and i = 2 gives 0x102, both written in decimal by std::to_string. Row 0 has a timeout
        // time of 0 and is the only row with TimeOut "N". RTR is "Y" on every third row.
        w.addRow()
            .set("CobID", std::to_string(extended ? 0x1000000 + i : 0x100 + i))
            .set("CobType", extended ? "2.0B (29 bits)" : "2.0A (11 bits)")
            .set("Dimensin", "8")
            .set("TimeOut_Time", std::to_string(100 * i))
            .set("TimeOut", i ? "Y" : "N")
            .set("RTR", i % 3 == 0 ? "Y" : "N")
            .set("TimeRTR", "250")
            .set("DefaultValues", defaultValues())
            .set("Mnemonic", "Receive frame " + std::to_string(i + 1));
    }
    return w.text();
}

std::string transmitFrames() {
    xml::Writer w("COBID", false);
    // All transmit frames are standard, with identifiers 0x400 to 0x4F9. OnChange and OnTimer
    // alternate, so exactly one of them is "Y" on each row.
    for (int i = 0; i < kFrames; ++i)
        w.addRow()
            .set("CobID", std::to_string(0x400 + i))
            .set("CobType", "2.0A (11 bits)")
            .set("Dimensin", "8")
            .set("RTR", "N")
            .set("OnChange", i % 2 ? "Y" : "N")
            .set("OnTimer", i % 2 ? "N" : "Y")
            .set("Timer", "500")
            .set("DefaultValues", defaultValues())
            .set("Mnemonic", "Transmit frame " + std::to_string(i + 1));
    return w.text();
}

std::string registerMap(const char* root, bool transmit) {
    xml::Writer w(root, true);
    for (int i = 0; i < kMapRows; ++i) {
        const int frame = i % kFrames;
        auto row = w.addRow();
        // NrPdo cycles through 1 to 250. PosComp depends only on i % 8: i = 0 gives 1*16 + 1 + 1 =
        // 18, and i = 7 gives 8*16 + 0 + 1 = 129.
        row.set("Index", std::to_string(i))
            .set("NrPdo", std::to_string(frame + 1))
            .set("PosComp", std::to_string(((i % 8) + 1) * 16 + ((i + 1) % 8) + 1));
        // Only the transmit map has the Send_on_Write column, alternating "0" and "1" by row.
        if (transmit)
            row.set("Send_on_Write", i % 2 ? "1" : "0");
    }
    return w.text();
}

DocumentTexts maximalProject() {
    // The order here follows the DocumentTexts fields as writeProject reads them: parameters,
    // receive frames, receive map, transmit frames, transmit map.
    return {parGen(), receiveFrames(), registerMap("RInfoCob", false), transmitFrames(),
            registerMap("TInfoCob", true)};
}

// Declared ahead because BM_LoadDocuments needs it before its definition below.
int writeProject(const std::filesystem::path& dir);

// A constant date and a zero tick make every compilation see the same time, and sleepMs returns at
// once, so no waiting enters the timings.
class FixedClock : public Clock {
public:
    LocalDateTime now() override { return {2024, 3, 1, 14, 5, 9}; }
    std::int64_t tickMs() override { return 0; }
    void sleepMs(int) override {}
};

void BM_CompileMaximalProject(benchmark::State& state) {
    const DocumentTexts texts = maximalProject();
    FixedClock clock;
    // Summed over all iterations so that SetBytesProcessed reports throughput in output bytes, not
    // input bytes.
    std::size_t bytes = 0;
    for (auto _ : state) {
        CompileResult r = compileTexts(texts, clock);
        // A failing compilation would time the error path instead, so the run stops and is marked
        // skipped.
        if (!r.ok()) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        for (const auto& f : r.files)
            bytes += f.data.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_CompileMaximalProject)->Unit(benchmark::kMillisecond);

// The parts of one compilation: parsing, building the images, producing the file contents.
void BM_ParseDocuments(benchmark::State& state) {
    const DocumentTexts texts = maximalProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectDocuments::fromTexts(texts));
}
BENCHMARK(BM_ParseDocuments)->Unit(benchmark::kMillisecond);

void BM_BuildImages(benchmark::State& state) {
    const DocumentTexts texts = maximalProject();
    FixedClock clock;
    // The documents are parsed and the compiler constructed once, outside the loop, so only
    // Build_Images is timed on each iteration.
    Compiler compiler(ProjectDocuments::fromTexts(texts), clock);
    for (auto _ : state) {
        compiler.Build_Images();
        benchmark::DoNotOptimize(compiler.k60Image().data());
    }
}
BENCHMARK(BM_BuildImages)->Unit(benchmark::kMillisecond);

void BM_ImageFiles(benchmark::State& state) {
    const DocumentTexts texts = maximalProject();
    FixedClock clock;
    Compiler compiler(ProjectDocuments::fromTexts(texts), clock);
    // Images are built once before the loop; each iteration times only the production of the file
    // contents.
    compiler.Build_Images();
    for (auto _ : state)
        benchmark::DoNotOptimize(compiler.imageFiles());
}
BENCHMARK(BM_ImageFiles)->Unit(benchmark::kMillisecond);

// Reading and parsing the five documents from a project folder.
void BM_LoadDocuments(benchmark::State& state) {
    // The process id in the folder name keeps concurrent runs from sharing the folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kw_compile_bench_docs_" + std::to_string(::getpid()));
    if (writeProject(dir) != 0) {
        state.SkipWithError("cannot write the project");
        return;
    }
    const DocumentPaths paths = DocumentPaths::inFolder(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectDocuments::load(paths));
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadDocuments)->Unit(benchmark::kMillisecond);

// Writing the nine files into a "bin" folder: temporary files, then renames over the old ones.
void BM_SaveImages(benchmark::State& state) {
    const DocumentTexts texts = maximalProject();
    FixedClock clock;
    Compiler compiler(ProjectDocuments::fromTexts(texts), clock);
    compiler.Build_Images();
    // Each iteration saves into the same folder, so every iteration after the first replaces the
    // files the previous one wrote.
    const std::filesystem::path bin =
        std::filesystem::temp_directory_path() / ("kw_compile_bench_" + std::to_string(::getpid()));
    for (auto _ : state) {
        const Status s = compiler.Save_Images(bin);
        if (!s.ok()) {
            state.SkipWithError(s.error.c_str());
            // break rather than return, so the folder below is still removed.
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(bin, ec);
}
BENCHMARK(BM_SaveImages)->Unit(benchmark::kMillisecond);

int writeProject(const std::filesystem::path& dir) {
    const DocumentTexts t = maximalProject();
    std::error_code ec;
    // ec keeps create_directories from throwing; only the status of the save decides the return
    // value.
    std::filesystem::create_directories(dir, ec);
    // maximalProject fills all five texts, so each dereference finds a value. The five documents
    // are handed to saveFilesAtomic in one call.
    const Status s = saveFilesAtomic({{dir / kParGenName, *t.parGen},
                                      {dir / kRCobDefName, *t.rCobDef},
                                      {dir / kRInfoCobName, *t.rInfoCob},
                                      {dir / kTCobDefName, *t.tCobDef},
                                      {dir / kTInfoCobName, *t.tInfoCob}});
    if (!s.ok()) {
        std::cerr << s.error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Only exactly one argument after this flag selects this mode; any other command line goes to
    // Google Benchmark.
    if (argc == 3 && std::strcmp(argv[1], "--write-project") == 0)
        return writeProject(argv[2]);
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 instead of being ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
