// The commissioning report of a project: one self-contained HTML document with the parameters in
// plain words, both frame lists, both register maps, the byte map of every frame, the problems
// of the check and what the images say of their compilation; and the register list a PLC
// programmer imports into a tag table, as CSV.
#pragma once

#include "core/compiler/image_dump.h"
#include "core/io/atomic_file.h"
#include "core/params/par_gen.h"
#include "core/project/project_check.h"
#include "core/tables/frame_list.h"
#include "core/tables/register_overview.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {
class StringTable;
}

namespace kw::report {

// Background colours of the byte map. QTextDocument, which prints the report to PDF, knows no
// CSS gradient: the PDF writer draws the cells of the two hatched colours with lines itself.
inline constexpr const char* kUsedColour = "#ffffff";
inline constexpr const char* kUnusedColour = "#d3d3d3";
inline constexpr const char* kConflictColour = "#ff8c8c";
inline constexpr const char* kHatchedColour = "#f2f2f1";
inline constexpr const char* kHatchedConflictColour = "#ff8c8b";

enum class Format { Html, Pdf, Csv };
// By the file's extension, ignoring letter case; nullopt for any other.
std::optional<Format> formatOf(const std::filesystem::path& file);

// Everything the report shows, read from the project folder as the screens read it.
struct ProjectReport {
    std::string projectName; // the folder's name
    params::ParGenLoad parGen;
    DeviceKind device = DeviceKind::WithoutEthernet;
    std::unique_ptr<tables::FrameList> receiveFrames, transmitFrames; // the device's variants
    tables::RegisterOverview overview;
    ProjectCheck check;
    compiler::ImageFacts images;
};

ProjectReport readProject(const std::filesystem::path& projectDir, const StringTable& texts);

// The HTML document, UTF-8, with its style inside: it needs no other file.
std::string reportHtml(const ProjectReport& report, const StringTable& texts);

// One line per binding, sorted by register: register, hexadecimal, direction, frame, Cob-ID,
// high byte, low byte, send on write, description (the frame's mnemonic and the bytes). A header
// line first; fields separated by ";" and quoted when they hold ";", a quote or a line break;
// UTF-8 without byte-order mark; CR LF line ends.
std::string registerCsv(const tables::RegisterOverview& overview, const StringTable& texts);

// Prints HTML to a PDF file, replacing it whole; the configurator and kw52917 hand in the
// printer of kw_report_pdf, which needs Qt.
using PdfPrinter =
    std::function<Status(const std::string& html, const std::filesystem::path& file)>;

// Writes the report to `file` in the format its extension names, replacing the file whole. An
// extension of no format, or a PDF without a printer, is an error naming the file.
Status writeReport(const ProjectReport& report, const std::filesystem::path& file,
                   const StringTable& texts, const PdfPrinter& pdf);

// The values as the report shows them.
std::string canBitRateText(const params::ParGen& values, const StringTable& texts);
std::string serialText(const params::ParGen& values, const StringTable& texts); // "115200 baud 8N1"
std::string addressText(const params::ParGen& values, params::Element first);   // "192.168.0.5"

} // namespace kw::report
