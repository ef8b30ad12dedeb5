// HTML printed to PDF through Qt's text layout: the commissioning report's PDF, for the
// configurator and for kw52917.
#pragma once

#include "core/io/atomic_file.h"

#include <filesystem>
#include <string>

namespace kw::pdf {

// Lays `html` out on A4 pages and writes them to `file`, replacing it whole; a failure names the
// file. The byte map's hatched cells (core/report/commissioning_report.h) are drawn with lines.
// Needs no window: without a running Qt application it starts one on the offscreen platform for
// the time of the call.
Status printHtml(const std::string& html, const std::filesystem::path& file);

// True when this build prints PDF at all; a build without Qt answers every request with an
// error.
bool available();

} // namespace kw::pdf
