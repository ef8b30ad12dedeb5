// Feeds arbitrary documents to the configuration compiler: every run either stops with a
// compilation error or yields the nine images with their sizes, a correct checksum and the same
// tables in the K60 and ESP32 images, each of which `kw52917 dump` decodes. Any other outcome,
// such as a store outside an image, aborts.
// The input holds the five documents separated by NUL bytes; an empty part is a missing document.
#include "core/compiler/compiler.h"
#include "core/compiler/image_dump.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class FixedClock : public kw::Clock {
public:
    kw::LocalDateTime now() override { return {2024, 3, 1, 14, 5, 9}; }
    std::int64_t tickMs() override { return 0; }
    void sleepMs(int) override {}
};

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(s[at + i])) << (8 * i);
    return v;
}

std::uint32_t sum(const std::string& s, std::size_t from, std::size_t count) {
    std::uint32_t total = 0;
    for (std::size_t i = from; i < from + count; ++i)
        total += std::uint8_t(s[i]);
    return total;
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kw::compiler;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> parts[5];
    for (auto& part : parts) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        if (end > 0)
            part = std::string(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    FixedClock clock;
    std::vector<ImageFile> files;
    try {
        Compiler compiler(
            ProjectDocuments::fromTexts({parts[0], parts[1], parts[2], parts[3], parts[4]}), clock);
        compiler.Build_Images();
        files = compiler.imageFiles();
    } catch (const CompileError&) {
        return 0;
    }
    check(files.size() == 9);
    for (std::size_t b = 0; b < 5; ++b)
        check(files[b].data.size() == kBankSize);
    for (std::size_t b = 2; b < 5; ++b)
        check(files[b].data == std::string(kBankSize, '\0'));
    const std::string& k60 = files[6].data;
    const std::string& parameters = files[7].data;
    const std::string& esp32 = files[8].data;
    check(k60.size() == kK60ImageSize && parameters.size() == kEsp32ParameterImageSize &&
          esp32.size() == kEsp32DataImageSize);
    const std::size_t section = 2 * kFrameTableSize + 2 * kMapTableSize;
    check(le32(k60, section + 2044) == sum(k60, section, 2044));
    check(le32(parameters, 2044) == sum(parameters, 0, 2044));
    check(k60.compare(0, section, esp32, 0, section) == 0);
    check(k60.compare(section + kGeneralSectionSize, std::string::npos, esp32, section) == 0);
    const NeighbourReader neighbours = [&files](const std::string& name) {
        for (const ImageFile& f : files)
            if (f.name == name)
                return std::optional<std::string>(f.data);
        return std::optional<std::string>();
    };
    for (const ImageFile& f : files)
        check(dumpImage(f.name, f.data, neighbours).ok());
    return 0;
}
