// The configuration compiler: turns a project's documents into the bank image of the device
// without Ethernet port and the three linear images of the device with it, and writes the nine
// image files into the project's "bin" folder, all or nothing.
#pragma once

#include "core/compiler/bank_image.h"
#include "core/compiler/image_layout.h"
#include "core/compiler/project_documents.h"
#include "core/compiler/project_input.h"
#include "core/io/atomic_file.h"
#include "core/services.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw::compiler {

inline constexpr std::array<const char*, kBankCount> kBankFileNames = {
    "bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin"};
inline constexpr const char* kBankSourceName = "bankg.c";
inline constexpr const char* kK60ImageName = "bank_K60.bin";
inline constexpr const char* kEsp32ParameterImageName = "bank_ESP32_1.bin";
inline constexpr const char* kEsp32DataImageName = "bank_ESP32_2.bin";

// The nine file names inside "bin", in the order they are written.
std::vector<std::string> imageFileNames();

class Compiler {
public:
    // `clock` gives the local date and time packed into bank 1.
    Compiler(ProjectDocuments docs, Clock& clock);
    ~Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    // Build_Bank_Image, then Build_Linear_Images. Throws CompileError; nothing is written.
    void Build_Images();
    void Build_Bank_Image();
    // Pass 1 builds the K60 image, pass 2 the two ESP32 images, from the same documents.
    void Build_Linear_Images();

    // The files of each group, appended in the order they are written.
    void Save_Bank_Files(std::vector<ImageFile>& files) const;
    void Save_Bank_Source(std::vector<ImageFile>& files) const;
    void Save_Linear_Files(std::vector<ImageFile>& files) const;
    // All nine files: banks, bank source, linear images.
    std::vector<ImageFile> imageFiles() const;
    // Writes the nine files into `binDir`, creating it when missing. Every file goes to a
    // temporary file first; none replaces its earlier version unless all were written.
    Status Save_Images(const std::filesystem::path& binDir, const ChunkWriter& writer = {}) const;

    bool withEthernetPort() const { return m_withEthernetPort; }
    const BankImage& bankImage() const { return *m_bank; }
    const Image& k60Image() const { return m_k60; }
    const Image& esp32ParameterImage() const { return m_esp32Parameters; }
    const Image& esp32DataImage() const { return m_esp32Data; }

private:
    ProjectDocuments m_docs;
    ProjectInput m_input; // points into m_docs; the first node as root, for the linear images
    // The bank image's reading through the root elements, kept only when some document has a
    // node before its root element; otherwise m_input reads the same rows.
    std::optional<ProjectInput> m_elementInput;
    Clock& m_clock;
    bool m_withEthernetPort = false;
    std::unique_ptr<BankImage> m_bank;
    std::unique_ptr<LinearTables> m_tables;
    std::unique_ptr<GeneralParameters> m_parameters;
    Image m_k60, m_esp32Parameters, m_esp32Data;
};

// Outcome of a compilation held in memory: the nine files, or the message that stopped it.
struct CompileResult {
    std::string error;
    std::vector<ImageFile> files;
    bool ok() const { return error.empty(); }
};

// Compiles documents given as texts; writes nothing.
CompileResult compileTexts(const DocumentTexts& texts, Clock& clock);
// Compiles documents read from `paths`; writes nothing.
CompileResult compileDocuments(const DocumentPaths& paths, Clock& clock);

// Outcome of a compilation written to disk: the files written, or the message that stopped it.
struct SaveResult {
    std::string error;
    std::vector<std::filesystem::path> written;
    bool ok() const { return error.empty(); }
};

// Update_Device's compilation: reads the documents at `paths`, builds every image and writes the
// nine files into `binDir`. On any error nothing is written and earlier images stay as they were.
SaveResult compileProject(const DocumentPaths& paths, const std::filesystem::path& binDir,
                          Clock& clock, const ChunkWriter& writer = {});
// The same for a project folder: its five documents and its "bin" folder. The folder must exist.
SaveResult compileProjectFolder(const std::filesystem::path& projectDir, Clock& clock,
                                const ChunkWriter& writer = {});

} // namespace kw::compiler
