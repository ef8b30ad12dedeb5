// Creation of the screens in the start-up order.
#include "shell/screens.h"

#include "params/TFParGen2.h"
#include "shell/tf_about.h"
#include "shell/tf_new_project.h"
#include "shell/tf_open_conf.h"

namespace kw::gui {

Screens createScreens(AppContext& ctx, QWidget* mainWindow) {
    Screens s;
    s.TFNew_Project = new TFNew_Project(ctx, mainWindow);
    s.TFOpenConf = new TFOpenConf(ctx, mainWindow);
    s.TFAbout = new TFAbout(ctx, mainWindow);
    s.TFParGen2 = new TFParGen2(ctx, mainWindow);
    return s;
}

} // namespace kw::gui
