// Build_Images and Save_Images: the two linear-image passes, the nine files, the atomic write.
#include "core/compiler/compiler.h"

#include "core/compiler/linear_images.h"

namespace kw::compiler {

namespace fs = std::filesystem;

// Members are initialised in their declaration order, so m_docs is moved in before m_input reads
// it; m_input reads every document with its first node as root. The device kind is decided once,
// from the general parameter document.
Compiler::Compiler(ProjectDocuments docs, Clock& clock)
    : m_docs(std::move(docs)), m_input(ProjectInput::read(m_docs)), m_clock(clock),
      m_withEthernetPort(deviceWithEthernetPort(m_docs.parGen)),
      m_bank(std::make_unique<BankImage>()), m_tables(std::make_unique<LinearTables>()),
      m_parameters(std::make_unique<GeneralParameters>()) {
    // The element reading is made only when some document's first node is not its root element.
    // Otherwise m_input reads the same rows and serves the bank image too.
    if (!m_docs.rootsAgree())
        m_elementInput = ProjectInput::read(m_docs, DocumentRoot::Element);
}

Compiler::~Compiler() = default;

void Compiler::Build_Images() {
    // The bank image is built first. A CompileError from it stops the call before any linear image
    // is touched.
    Build_Bank_Image();
    Build_Linear_Images();
}

void Compiler::Build_Bank_Image() {
    // The capacity rule is opposite to the linear images' rule. A device with an Ethernet port
    // keeps only the bank rows that fit, while a device without one rejects any overflow.
    const Capacity capacity = m_withEthernetPort ? Capacity::KeepWhatFits : Capacity::Reject;
    *m_bank = buildBankImage(m_elementInput ? *m_elementInput : m_input, m_clock.now(), capacity);
}

void Compiler::Build_Linear_Images() {
    const Capacity capacity = m_withEthernetPort ? Capacity::Reject : Capacity::KeepWhatFits;
    LinearTables& tables = *m_tables;
    GeneralParameters& gp = *m_parameters;

    // Pass 1: the K60 image.
    Init_General_Parameters(gp);
    // The tables are emptied so that a second call does not add rows to those of the first.
    tables = LinearTables{};
    Read_General_Parameters(m_docs.parGen, gp);
    Read_CAN_Frames(m_input, tables, gp, capacity);
    Read_Register_Maps(m_input, tables, gp, capacity);
    // The buffer starts zero-filled at its full size. Each Put_ step writes from the position the
    // previous one returned, so their order fixes the layout.
    m_k60.assign(kK60ImageSize, 0);
    std::size_t pos = 0;
    pos = Put_Frame_Tables(tables, pos, m_k60);
    pos = Put_Register_Maps(tables, pos, m_k60);
    pos = Put_General_Parameters(gp, pos, m_k60);
    pos = Put_Default_Values(tables, pos, m_k60);
    // Trims the buffer to the end of the last section written. Zero bytes that no section reached
    // are dropped.
    m_k60.resize(pos);

    // Pass 2: the ESP32 parameter image and data image, with the ESP32's table addresses.
    // Both passes read the same documents, so the tables and counts of pass 1 serve unchanged;
    // only the general parameter block is built anew.
    const GeneralParameters counts = gp;
    // The block is reset and read again so that no field set in pass 1 carries over. The counts
    // filled by the frame and map readers are then copied back, because those readers are not run
    // again.
    Init_General_Parameters(gp);
    Read_General_Parameters(m_docs.parGen, gp);
    gp.addresses = kEsp32Addresses;
    gp.receiveFrameCount = counts.receiveFrameCount;
    gp.transmitFrameCount = counts.transmitFrameCount;
    gp.receiveMapCount = counts.receiveMapCount;
    gp.transmitMapCount = counts.transmitMapCount;
    m_esp32Parameters.assign(kEsp32ParameterImageSize, 0);
    // The ESP32 parameter image holds only the general parameter block, written from offset 0 and
    // cut to its end.
    m_esp32Parameters.resize(Put_General_Parameters(gp, 0, m_esp32Parameters));
    m_esp32Data.assign(kEsp32DataImageSize, 0);
    pos = 0;
    // Unlike the K60 image, the data image has no general parameter block between the maps and the
    // default values.
    pos = Put_Frame_Tables(tables, pos, m_esp32Data);
    pos = Put_Register_Maps(tables, pos, m_esp32Data);
    pos = Put_Default_Values(tables, pos, m_esp32Data);
    m_esp32Data.resize(pos);
}

namespace {

template <typename Bytes> std::string asText(const Bytes& bytes) {
    // Builds the string from the pointer and the size, so zero bytes in the image are kept.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

void Compiler::Save_Bank_Files(std::vector<ImageFile>& files) const {
    // Adds one entry per bank in the order bank1 to bank5, using the names in kBankFileNames.
    for (std::size_t b = 0; b < kBankCount; ++b)
        files.push_back({kBankFileNames[b], asText(m_bank->banks[b])});
}

void Compiler::Save_Bank_Source(std::vector<ImageFile>& files) const {
    files.push_back({kBankSourceName, bankSourceText(*m_bank)});
}

void Compiler::Save_Linear_Files(std::vector<ImageFile>& files) const {
    files.push_back({kK60ImageName, asText(m_k60)});
    files.push_back({kEsp32ParameterImageName, asText(m_esp32Parameters)});
    files.push_back({kEsp32DataImageName, asText(m_esp32Data)});
}

std::vector<std::string> imageFileNames() {
    // This order must stay the order in which imageFiles() appends its entries. compileProject
    // reports the written paths from this list.
    std::vector<std::string> names(kBankFileNames.begin(), kBankFileNames.end());
    names.insert(names.end(),
                 {kBankSourceName, kK60ImageName, kEsp32ParameterImageName, kEsp32DataImageName});
    return names;
}

std::vector<ImageFile> Compiler::imageFiles() const {
    std::vector<ImageFile> files;
    // Reserves room for nine entries: five banks, the C source and three linear images.
    files.reserve(kBankCount + 4);
    Save_Bank_Files(files);
    Save_Bank_Source(files);
    Save_Linear_Files(files);
    return files;
}

Status Compiler::Save_Images(const fs::path& binDir, const ChunkWriter& writer) const {
    std::error_code ec;
    // If the directory check fails with an error, the path is treated as missing and creation is
    // tried. A file standing in that place then makes create_directories fail, and that failure is
    // reported.
    if (!fs::is_directory(binDir, ec)) {
        fs::create_directories(binDir, ec);
        if (ec)
            return Status::failure("Cannot create the folder \"" + pathText(binDir) +
                                   "\": " + ec.message());
    }
    std::vector<PendingFile> pending;
    // imageFiles() returns a temporary that lives for the whole loop, so moving each file's data
    // out of it is allowed.
    for (ImageFile& f : imageFiles()) {
        fs::path target = binDir / f.name;
        // A folder in the way would fail the rename after earlier files were replaced.
        if (fs::is_directory(target, ec))
            return Status::failure("Cannot write \"" + pathText(target) +
                                   "\": a folder of that name is in the way");
        pending.push_back({std::move(target), std::move(f.data)});
    }
    // The images are rebuilt from the documents on every run and read at once by the update
    // step, so they are not synced to the disk one by one.
    return saveFilesAtomic(pending, writer, Durability::Flushed);
}

namespace {

template <typename Load> CompileResult compileWith(Load load, Clock& clock) {
    CompileResult result;
    try {
        // The documents are loaded inside the try block, so a load error is reported in
        // result.error just like a compile error. On any error, files stays empty.
        Compiler compiler(load(), clock);
        compiler.Build_Images();
        result.files = compiler.imageFiles();
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

} // namespace

CompileResult compileTexts(const DocumentTexts& texts, Clock& clock) {
    return compileWith([&] { return ProjectDocuments::fromTexts(texts); }, clock);
}

CompileResult compileDocuments(const DocumentPaths& paths, Clock& clock) {
    return compileWith([&] { return ProjectDocuments::load(paths); }, clock);
}

SaveResult compileProject(const DocumentPaths& paths, const fs::path& binDir, Clock& clock,
                          const ChunkWriter& writer) {
    SaveResult result;
    try {
        Compiler compiler(ProjectDocuments::load(paths), clock);
        compiler.Build_Images();
        const Status s = compiler.Save_Images(binDir, writer);
        // A failed save returns with written empty. saveFilesAtomic is what keeps earlier images
        // in place.
        if (!s.ok()) {
            result.error = s.error;
            return result;
        }
        // Lists every name as written only once the whole save has succeeded.
        for (const std::string& name : imageFileNames())
            result.written.push_back(binDir / name);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

SaveResult compileProjectFolder(const fs::path& projectDir, Clock& clock,
                                const ChunkWriter& writer) {
    std::error_code ec;
    // Only the project folder must exist. Save_Images creates the bin folder when it is missing.
    if (!fs::is_directory(projectDir, ec)) {
        SaveResult result;
        result.error = "The project folder \"" + pathText(projectDir) + "\" does not exist";
        return result;
    }
    return compileProject(DocumentPaths::inFolder(projectDir), projectDir / kBinFolder, clock,
                          writer);
}

} // namespace kw::compiler
