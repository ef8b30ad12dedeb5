// Creation of the screens in the start-up order.
#include "gui/shell/screens.h"

#include "gui/params/TFParGen2.h"
#include "gui/shell/TFAbout.h"
#include "gui/shell/TFNew_Project.h"
#include "gui/shell/TFOpenConf.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/tables/TFReceiveCANFrames_A.h"
#include "gui/tables/TFReceiveCANFrames_K.h"
#include "gui/tables/TFTransmitCANFrames_A.h"
#include "gui/tables/TFTransmitCANFrames_K.h"
#include "gui/update/TFBootTCP.h"
#include "gui/update/TFModifyFileSx.h"

namespace kw::gui {

Screens createScreens(AppContext& ctx, QWidget* mainWindow) {
    Screens s;
    s.TFNew_Project = new TFNew_Project(ctx, mainWindow);
    s.TFOpenConf = new TFOpenConf(ctx, mainWindow);
    s.TFAbout = new TFAbout(ctx, mainWindow);
    auto* bootTcp = new TFBootTCP(ctx, mainWindow);
    // The Ethernet update tool starts through the main window's program launcher.
    if (auto* main = qobject_cast<TFWendrixoFirmWare*>(mainWindow))
        bootTcp->setStartProgram(
            [main](const std::string& program, const std::string& parameters, bool hidden) {
                return main->Start_Program(program, parameters, hidden);
            });
    s.TFBootTCP = bootTcp;
    s.TFReceiveCANFrames_A = new TFReceiveCANFrames_A(ctx, mainWindow);
    s.TFReceiveCANFrames_K = new TFReceiveCANFrames_K(ctx, mainWindow);
    s.TFTransmitCANFrames_A = new TFTransmitCANFrames_A(ctx, mainWindow);
    s.TFTransmitCANFrames_K = new TFTransmitCANFrames_K(ctx, mainWindow);
    s.TFParGen2 = new TFParGen2(ctx, mainWindow);
    s.TFModifyFileSx = new TFModifyFileSx(ctx, mainWindow);
    return s;
}

} // namespace kw::gui
