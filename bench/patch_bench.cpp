// Patching banks 1 and 2 into a 1 MiB firmware image (S2 records of 32 bytes from 0x300000,
// about 2.5 MB of text), the work of "Generate Firmware" and of kw52917 patch-firmware.
// `patch_bench --write-case DIR` writes DIR/SX52917.sx and the project DIR/Plant1 with its two
// bank files instead (used by patch_vs_cp.sh).
#include "core/io/atomic_file.h"
#include "core/update/firmware_update.h"
#include "core/update/srecord.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace kw;
namespace fs = std::filesystem;

constexpr std::uint32_t kImageStart = 0x300000;
constexpr std::size_t kImageSize = std::size_t(1) << 20;

std::vector<std::uint8_t> bytes(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = std::uint8_t((i * 2654435761u + seed) >> 13);
    return out;
}

std::string firmwareText() {
    return "S00600004844521B\r\n" + update::bankSxLines(bytes(kImageSize, 7), kImageStart) +
           "S9030000FC\r\n";
}

// The firmware and a project whose "bin" folder holds bank1.bin and bank2.bin.
int writeCase(const fs::path& dir) {
    const fs::path bin = dir / "Plant1" / "bin";
    std::error_code ec;
    fs::create_directories(bin, ec);
    const auto b1 = bytes(update::kBankFileSize, 1), b2 = bytes(update::kBankFileSize, 2);
    const std::vector<PendingFile> files{
        {dir / update::kFirmwareFileName, firmwareText()},
        {bin / "bank1.bin", std::string(b1.begin(), b1.end())},
        {bin / "bank2.bin", std::string(b2.begin(), b2.end())},
    };
    const Status s = saveFilesAtomic(files);
    if (!s.ok()) {
        std::cerr << s.error << "\n";
        return 1;
    }
    return 0;
}

void BM_PatchFirmware(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "kw_patch_bench";
    if (writeCase(dir) != 0) {
        state.SkipWithError("cannot write the case");
        return;
    }
    const update::FirmwarePaths paths =
        update::projectFirmwarePaths(dir / "Plant1", dir / update::kFirmwareFileName);
    const std::uint64_t size = fs::file_size(paths.firmware);
    for (auto _ : state) {
        const update::PatchReport report = update::patchFirmware(paths);
        if (!report.ok()) {
            state.SkipWithError(report.message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PatchFirmware)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-case") == 0)
        return writeCase(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
