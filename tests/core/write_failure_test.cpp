// Every file the configurator writes, made to fail part-way: a full disk, a read-only folder, a
// folder in the place of the file, and a rename that fails. Each time the earlier file stays as it
// was, nothing is left behind, and the message names the file and the reason.
#include "core/compiler/compiler.h"
#include "core/params/par_gen.h"
#include "core/project/settings.h"
#include "core/tables/frame_list.h"
#include "core/tables/register_map.h"
#include "core/update/ethernet_update.h"
#include "core/update/firmware_update.h"
#include "support/fakes.h"
#include "support/srecord_text.h"
#include "support/test_files.h"
#include "support/write_faults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// A program folder with MASTER and the open project PROJECTS/Plant1, which holds the documents of
// the compiler's test project, its "bin" folder with two bank files, and the firmware in MASTER.
class WriteSite {
public:
    WriteSite() {
        app.setProgramDir(dir.path());
        app.Project_Dir = app.Projects_Dir / "Plant1";
        app.setFiles();
        app.strings.setEnglishTexts();
        for (const char* name :
             {"ParGen.xml", "RCobDef.xml", "RInfoCob.xml", "TCobDef.xml", "TInfoCob.xml"})
            writeBytes(app.Project_Dir / name, readBytes(test::fixture("compile/plant1") / name));
        fs::create_directories(app.Master_Dir);
        fs::create_directories(bin());
        writeBytes(app.Master_Dir / update::kFirmwareFileName,
                   test::firmwareText(0x388000, 0x388100) + "");
        writeBytes(bin() / "bank1.bin", std::string(update::kBankFileSize, '\x11'));
        writeBytes(bin() / "bank2.bin", std::string(update::kBankFileSize, '\x22'));
    }
    fs::path project() const { return app.Project_Dir; }
    fs::path bin() const { return app.Project_Dir / "bin"; }

    test::TempDir dir;
    AppState app;
    test::FakePrompts prompts;
    test::FakeClock clock;
};

// The shown message of a screen's save: the last error box, or "" when none was shown.
std::string lastError(const test::FakePrompts& prompts) {
    const std::vector<std::string> errors = prompts.errors();
    return errors.empty() ? "" : errors.back();
}

enum class Fault { FullDisk, ReadOnlyFolder, FolderInTheWay, RenameFails };

const char* reasonOf(Fault fault) {
    switch (fault) {
    case Fault::FullDisk:
        return "No space left on device";
    case Fault::ReadOnlyFolder:
        return "Permission denied";
    case Fault::FolderInTheWay:
        return "Is a directory";
    case Fault::RenameFails:
        return "No such file or directory";
    }
    return "";
}

// One kind of file the configurator writes.
struct Target {
    const char* name;
    // The files one write replaces, in the order they are written.
    std::function<std::vector<fs::path>(const WriteSite&)> files;
    // The folder the write needs to create files in.
    std::function<fs::path(const WriteSite&)> folder;
    // Writes; returns the message the user gets, "" on success.
    std::function<std::string(WriteSite&, const ChunkWriter&)> write;
    // The message for a fault, from "Cannot write "<file>": <reason>" and the file that failed.
    std::function<std::string(Fault, const WriteSite&)> message;
    // Bytes a full disk takes before it fails.
    std::size_t fullDiskAfter = 10;
    // Which file written gets lost before its rename (counted from 0).
    int vanishing = 0;
};

std::string cannotWrite(const fs::path& file, Fault fault) {
    return "Cannot write \"" + pathText(file) + "\": " + reasonOf(fault);
}

// A single document: whatever goes wrong, the message names that document.
Target document(const char* name, std::function<fs::path(const WriteSite&)> file,
                std::function<fs::path(const WriteSite&)> folder,
                std::function<std::string(WriteSite&, const ChunkWriter&)> write) {
    return {name, [file](const WriteSite& s) { return std::vector<fs::path>{file(s)}; },
            std::move(folder), std::move(write),
            [file](Fault fault, const WriteSite& s) { return cannotWrite(file(s), fault); }};
}

fs::path projectFolder(const WriteSite& s) {
    return s.project();
}

std::string saveFrameList(tables::FrameListKind kind, WriteSite& s, const ChunkWriter& writer) {
    const auto list = tables::makeFrameList(kind);
    list->loadForEdit(s.app, s.prompts);
    s.prompts.clear();
    list->save(list->path(s.app), s.app.strings, s.prompts, writer);
    return lastError(s.prompts);
}

std::string saveMap(tables::MapKind kind, WriteSite& s, const ChunkWriter& writer) {
    tables::RegisterMap map(kind);
    map.show(s.app, s.prompts);
    s.prompts.clear();
    map.save(s.app, s.prompts, writer);
    return lastError(s.prompts);
}

std::vector<Target> targets() {
    std::vector<Target> out;
    out.push_back(document(
        "ParGen", [](const WriteSite& s) { return s.app.File_ParGen; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            const params::ParGenLoad loaded = params::loadParGen(s.app.File_ParGen);
            return params::save(loaded.values, s.app.File_ParGen, s.app.strings, writer)
                .value_or("");
        }));
    out.push_back(document(
        "ReceiveFrameList", [](const WriteSite& s) { return s.app.File_RCobDef; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            return saveFrameList(tables::FrameListKind::ReceiveA, s, writer);
        }));
    out.push_back(document(
        "TransmitFrameList", [](const WriteSite& s) { return s.app.File_TCobDef; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            return saveFrameList(tables::FrameListKind::TransmitA, s, writer);
        }));
    out.push_back(document(
        "ReceiveMap", [](const WriteSite& s) { return s.app.File_RInfoCob; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            return saveMap(tables::MapKind::Receive, s, writer);
        }));
    out.push_back(document(
        "TransmitMap", [](const WriteSite& s) { return s.app.File_TInfoCob; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            return saveMap(tables::MapKind::Transmit, s, writer);
        }));
    out.push_back(document(
        "Settings", [](const WriteSite& s) { return s.app.Program_Dir / kSettingsFileName; },
        [](const WriteSite& s) { return s.app.Program_Dir; },
        [](WriteSite& s, const ChunkWriter& writer) {
            return writeSettings(s.app.Program_Dir / kSettingsFileName, s.app.settings, writer)
                .error;
        }));
    out.push_back(document(
        "CsvExport", [](const WriteSite& s) { return s.project() / "TInfoCob.csv"; }, projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            tables::RegisterMap map(tables::MapKind::Transmit);
            map.show(s.app, s.prompts);
            s.prompts.clear();
            map.exportCsv(s.app, s.prompts, writer);
            return lastError(s.prompts);
        }));
    out.push_back(document(
        "JobFile", [](const WriteSite& s) { return update::jobFilePath(s.app); },
        [](const WriteSite& s) { return s.app.Program_Dir; },
        [](WriteSite& s, const ChunkWriter& writer) {
            return update::compileXmlParameter(update::jobFilePath(s.app), "192.168.2.205", {},
                                               s.app, writer)
                .error;
        }));

    // The nine images: a full disk strikes in the fourth file, a folder stands in the place of
    // the last one, and the last one's rename fails after the eight before it went through.
    Target images{"Images",
                  [](const WriteSite& s) {
                      std::vector<fs::path> files;
                      for (const std::string& name : compiler::imageFileNames())
                          files.push_back(s.bin() / name);
                      return files;
                  },
                  [](const WriteSite& s) { return s.bin(); },
                  [](WriteSite& s, const ChunkWriter& writer) {
                      return compiler::compileProjectFolder(s.project(), s.clock, writer).error;
                  },
                  [](Fault fault, const WriteSite& s) {
                      switch (fault) {
                      case Fault::FullDisk:
                          return cannotWrite(s.bin() / "bank4.bin", fault);
                      case Fault::ReadOnlyFolder:
                          return cannotWrite(s.bin() / "bank1.bin", fault);
                      case Fault::FolderInTheWay:
                          return "Cannot write \"" + pathText(s.bin() / "bank_ESP32_2.bin") +
                                 "\": a folder of that name is in the way";
                      case Fault::RenameFails:
                          break;
                      }
                      return cannotWrite(s.bin() / "bank_ESP32_2.bin", fault) +
                             "; none of the 9 files was replaced";
                  },
                  3 * update::kBankFileSize + 10,
                  8};
    out.push_back(images);

    // The patched firmware goes through the stage files "B1.sx" and "B2.sx" of the project folder;
    // the second of them is lost before it is passed on.
    Target firmware{
        "PatchedFirmware",
        [](const WriteSite& s) { return std::vector<fs::path>{s.project() / "New_SX52917.sx"}; },
        projectFolder,
        [](WriteSite& s, const ChunkWriter& writer) {
            const update::FirmwarePaths paths = update::projectFirmwarePaths(
                s.project(), s.app.Master_Dir / update::kFirmwareFileName);
            return update::patchFirmware(paths, {}, writer).message;
        },
        [](Fault fault, const WriteSite& s) {
            const fs::path failing = fault == Fault::FullDisk || fault == Fault::ReadOnlyFolder
                                         ? s.project() / "B1.sx"
                                         : s.project() / "New_SX52917.sx";
            return std::string(update::kMsgNotCreated) + "\n" + cannotWrite(failing, fault);
        },
        10,
        1};
    out.push_back(firmware);
    return out;
}

struct Case {
    Target target;
    Fault fault;
};

std::string nameOf(const Case& c) {
    static const char* const kFaults[] = {"FullDisk", "ReadOnlyFolder", "FolderInTheWay",
                                          "RenameFails"};
    return std::string(c.target.name) + "_" + kFaults[int(c.fault)];
}
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return nameOf(info.param);
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << nameOf(c);
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Target& t : targets())
        for (Fault f :
             {Fault::FullDisk, Fault::ReadOnlyFolder, Fault::FolderInTheWay, Fault::RenameFails})
            out.push_back({t, f});
    return out;
}

// Every entry below `folder` with its content ("<dir>" for a folder).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out[fs::relative(e.path(), folder).string()] =
            e.is_directory() ? "<dir>" : readBytes(e.path());
    return out;
}

class WriteFailure : public ::testing::TestWithParam<Case> {};

TEST_P(WriteFailure, KeepsTheEarlierFileAndNamesTheFileAndTheReason) {
    const Target& target = GetParam().target;
    const Fault fault = GetParam().fault;
    WriteSite site;
    const std::vector<fs::path> files = target.files(site);
    for (const fs::path& f : files)
        writeBytes(f, "earlier " + f.filename().string());
    if (fault == Fault::FolderInTheWay) {
        fs::remove(files.back());
        writeBytes(files.back() / "inside", "kept");
    }
    const std::map<std::string, std::string> before = snapshot(site.dir.path());

    std::string message;
    {
        ChunkWriter writer;
        std::optional<test::ReadOnlyFolder> readOnly;
        switch (fault) {
        case Fault::FullDisk:
            writer = test::failAfter(target.fullDiskAfter);
            break;
        case Fault::ReadOnlyFolder:
            readOnly.emplace(target.folder(site));
            if (!readOnly->active())
                GTEST_SKIP() << "this process writes into read-only folders";
            break;
        case Fault::FolderInTheWay:
            break;
        case Fault::RenameFails:
            writer = test::vanishAfterWriting(target.vanishing);
            break;
        }
        message = target.write(site, writer);
    }

    EXPECT_EQ(message, target.message(fault, site));
    EXPECT_EQ(snapshot(site.dir.path()), before) << "files changed or left behind";

    // Without the fault the same write goes through.
    if (fault == Fault::FolderInTheWay)
        fs::remove_all(files.back());
    EXPECT_EQ(target.write(site, {}), "");
    for (const fs::path& f : files)
        EXPECT_NE(readBytes(f), "earlier " + f.filename().string()) << f;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, WriteFailure, ::testing::ValuesIn(cases()), caseName);

} // namespace
} // namespace kw
