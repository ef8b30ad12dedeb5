// Feeds image files of every kind to the decoder of `kw52917 dump` and checks: the same bytes
// decode to the same text; a file of the wrong size is refused with its size and the size it
// should have; every file of the right size decodes (only "bankg.c" may be refused for its
// layout), under a first line naming the file; a checksum is called correct exactly when it is;
// an unused bank is called all 0 exactly when it is; the text is valid UTF-8.
// Input: the kind, a mode byte, then either the file itself or patches of an empty image (three
// bytes of offset, a length byte, the bytes); neighbours are built from the same patches.
#include "core/compiler/bank_image.h"
#include "core/compiler/image_dump.h"
#include "core/compiler/image_layout.h"
#include "core/text/text_file.h"

#include "property.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kw::compiler;

// An empty image of the kind: zeros, or for "bankg.c" the text of an empty bank image.
std::string emptyImage(const ImageFileInfo& info) {
    if (info.kind == ImageKind::BankSource)
        return bankSourceText(BankImage{});
    return std::string(info.size, '\0');
}

std::string patched(const ImageFileInfo& info, std::string_view patches, bool fixChecksum) {
    std::string image = emptyImage(info);
    while (patches.size() >= 4) {
        const std::size_t offset = (std::uint8_t(patches[0]) | std::uint8_t(patches[1]) << 8 |
                                    std::uint8_t(patches[2]) << 16) %
                                   image.size();
        const std::size_t length = std::min(
            {std::size_t(std::uint8_t(patches[3])), patches.size() - 4, image.size() - offset});
        image.replace(offset, length, patches.substr(4, length));
        patches.remove_prefix(4 + length);
    }
    const std::size_t section = info.kind == ImageKind::K60 ? linear::kK60GeneralSection
                                : info.kind == ImageKind::Esp32Parameters ? 0
                                                                          : std::string::npos;
    if (fixChecksum && section != std::string::npos) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < general::kChecksum; ++i)
            sum += std::uint8_t(image[section + i]);
        for (std::size_t i = 0; i < 4; ++i)
            image[section + general::kChecksum + i] = char(sum >> (8 * i));
    }
    return image;
}

std::string sizeError(const ImageFileInfo& info, std::size_t size) {
    return "\"" + info.name + "\" has " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
           ", but " + info.name + " has " + std::to_string(info.size) +
           (size < info.size ? ": the file is truncated" : ": the file is too long");
}

std::string lineStartingWith(const std::string& text, std::string_view start) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line.substr(first).starts_with(start))
            return std::string(line);
        at = end + 1;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto infos = imageFileInfos();
    const std::size_t which = data[0] % (infos.size() + 1);
    const std::uint8_t mode = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    if (which == infos.size()) {
        const DumpResult r = dumpImage("bank6.bin", rest);
        require(!r.ok() && r.text.empty() && r.error.starts_with("\"bank6.bin\" is no image file"));
        return 0;
    }
    const ImageFileInfo& info = infos[which];
    const bool raw = mode & 1;
    const std::string bytes = raw ? std::string(rest) : patched(info, rest, mode & 2);
    NeighbourReader neighbours;
    if (mode & 4)
        neighbours = [&](const std::string& name) -> std::optional<std::string> {
            const ImageFileInfo* other = imageFileInfo(name);
            require(other != nullptr);
            std::string image = patched(*other, rest, mode & 2);
            if (mode & 8)
                image.resize(image.size() / 2); // a neighbour that was cut short
            return image;
        };

    const DumpResult r = dumpImage(info.name, bytes, neighbours);
    const DumpResult again = dumpImage(info.name, bytes, neighbours);
    require(r.text == again.text && r.error == again.error);
    require(r.ok() == r.error.empty() && r.ok() != r.text.empty());
    if (bytes.size() != info.size) {
        require(r.error == sizeError(info, bytes.size()));
        return 0;
    }
    if (info.kind == ImageKind::BankSource && !r.ok()) {
        require(r.error.starts_with("\"bankg.c\" "));
        return 0;
    }
    require(r.ok());
    require(kw::isValidUtf8(r.text));
    require(r.text.starts_with(info.name + ": " + info.description + ", " +
                               std::to_string(info.size) + " bytes\n"));

    if (info.kind == ImageKind::K60 || info.kind == ImageKind::Esp32Parameters) {
        const std::size_t section = info.kind == ImageKind::K60 ? linear::kK60GeneralSection : 0;
        std::uint32_t sum = 0, stored = 0;
        for (std::size_t i = 0; i < general::kChecksum; ++i)
            sum += std::uint8_t(bytes[section + i]);
        for (std::size_t i = 0; i < 4; ++i)
            stored |= std::uint32_t(std::uint8_t(bytes[section + general::kChecksum + i]))
                      << (8 * i);
        const std::string line = lineStartingWith(r.text, "Checksum:");
        require(!line.empty());
        require((line.find("correct (") != std::string::npos) == (stored == sum));
        require((line.find("wrong:") != std::string::npos) == (stored != sum));
    }
    if (info.kind == ImageKind::Bank3 || info.kind == ImageKind::Bank4 ||
        info.kind == ImageKind::Bank5) {
        const bool zero = bytes.find_first_not_of('\0') == std::string::npos;
        require((r.text.find("Unused: all 16384 bytes are 0") != std::string::npos) == zero);
    }
    return 0;
}
