// The maker's web pages that the configurator opens in the browser.
#pragma once

#include "core/project/app_state.h"
#include "core/services.h"

#include <string>

class QLabel;
class QWidget;

namespace kw::gui {

inline std::string makerHomePage() {
    return std::string("http://") + kMakerDomain + "/HOME/default.asp?frompg=KW52917";
}

inline std::string makerDownloadPage() {
    return std::string("http://") + kMakerDomain + "/Home/download/download.asp#GX52917";
}

// A label named `name` showing the maker's web address; a click opens the home page.
QLabel* newHomePageLink(QWidget* parent, const char* name, Launcher& launcher);

} // namespace kw::gui
