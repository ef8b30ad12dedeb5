// The PDF printer of a build without Qt: every request is an error that says why.
#include "pdf/html_pdf.h"

namespace kw::pdf {

bool available() {
    return false;
}

Status printHtml(const std::string&, const std::filesystem::path& file) {
    return Status::failure(pathText(file) +
                           ": this kw52917 was built without Qt and writes no PDF; write .html "
                           "and print it, or build with KW_BUILD_GUI=ON");
}

} // namespace kw::pdf
