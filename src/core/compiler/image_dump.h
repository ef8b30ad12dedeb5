// Readable text of the nine image files the compiler writes: what a device will receive, field by
// field, with names and units. Each file is recognised by its name and its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw::compiler {

enum class ImageKind {
    Bank1,
    Bank2,
    Bank3,
    Bank4,
    Bank5,
    BankSource,
    K60,
    Esp32Parameters,
    Esp32Data,
};

struct ImageFileInfo {
    ImageKind kind;
    std::string name; // inside the project's "bin" folder
    std::size_t size; // every image file, "bankg.c" included, has a fixed size
    std::string description;
};

// The nine image files in the order the compiler writes them.
std::span<const ImageFileInfo> imageFileInfos();
// The file of that exact name; nullptr for any other name.
const ImageFileInfo* imageFileInfo(std::string_view fileName);

// Bytes of another image file in the same folder, or nullopt when it is not there. Banks 1 and 2
// and the linear images depend on each other: bank 2 takes its CAN type and counts from bank 1,
// the ESP32 data image its counts from a general parameter section, and "bankg.c" is compared
// with the two banks it spells.
using NeighbourReader = std::function<std::optional<std::string>(const std::string& name)>;

struct DumpResult {
    std::string text;  // the decoded file; empty on error
    std::string error; // names the file and what is wrong with it
    bool ok() const { return error.empty(); }
};

// Decodes `bytes`, the content of the image file called `fileName` (a name without folder).
// An unknown name, a size other than the file's own, or a "bankg.c" that is not laid out as the
// compiler writes it is an error. A wrong checksum or a bank that disagrees with "bankg.c" is
// decoded and stated in the text.
DumpResult dumpImage(std::string_view fileName, std::string_view bytes,
                     const NeighbourReader& neighbours = {});

// The same for a file on disk; its neighbours are read from its folder.
DumpResult dumpImageFile(const std::filesystem::path& path);

// The checksum of a general parameter section as its image holds it.
struct SectionChecksum {
    std::string file;         // "bank_K60.bin" or "bank_ESP32_1.bin"
    std::uint32_t stored = 0; // the last four bytes of the section
    std::uint32_t sum = 0;    // what the bytes before them add up to
    bool correct() const { return stored == sum; }
};

// What a project's images say of their compilation, read back from the "bin" folder. A file that
// is missing, unreadable or of the wrong size adds nothing.
struct ImageFacts {
    bool bank1 = false;                  // "bank1.bin" was read
    std::optional<std::string> compiled; // its date and time, "2024-03-01 14:05:08"; nullopt when
                                         // it holds no valid date
    std::vector<SectionChecksum> checksums; // of the K60 image, then of the ESP32 parameter image
    bool any() const { return bank1 || !checksums.empty(); }
};
ImageFacts readImageFacts(const std::filesystem::path& binFolder);

} // namespace kw::compiler
