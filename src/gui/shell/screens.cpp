// Creation of the screens in the start-up order.
#include "gui/shell/screens.h"

#include "gui/options/TFSoftOptions.h"
#include "gui/params/TFParGen2.h"
#include "gui/shell/TFAbout.h"
#include "gui/shell/TFNew_Project.h"
#include "gui/shell/TFOpenConf.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/tables/TFDefineRecCAN.h"
#include "gui/tables/TFDefineTraCAN.h"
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
    // The options screen re-texts the screens and runs the version check through the main window.
    auto* shell = qobject_cast<TFWendrixoFirmWare*>(mainWindow);
    TFSoftOptions::Hooks hooks;
    if (shell) {
        hooks.changeLanguage = [shell] { shell->Change_Language(); };
        hooks.checkVersion = [shell] { return shell->versionCheck().run(); };
    }
    s.TFSoftOptions = new TFSoftOptions(ctx, mainWindow, std::move(hooks));
    auto* bootTcp = new TFBootTCP(ctx, mainWindow);
    // The Ethernet update tool starts through the main window's program launcher.
    if (shell)
        bootTcp->setStartProgram(
            [shell](const std::string& program, const std::string& parameters, bool hidden) {
                return shell->Start_Program(program, parameters, hidden);
            });
    s.TFBootTCP = bootTcp;
    s.TFReceiveCANFrames_A = new TFReceiveCANFrames_A(ctx, mainWindow);
    s.TFReceiveCANFrames_K = new TFReceiveCANFrames_K(ctx, mainWindow);
    auto* defineRec = new TFDefineRecCAN(ctx, mainWindow);
    s.TFDefineRecCAN = defineRec;
    s.TFTransmitCANFrames_A = new TFTransmitCANFrames_A(ctx, mainWindow);
    s.TFTransmitCANFrames_K = new TFTransmitCANFrames_K(ctx, mainWindow);
    auto* defineTra = new TFDefineTraCAN(ctx, mainWindow);
    s.TFDefineTraCAN = defineTra;
    // A binding of the other map chosen in the register overview opens that map's screen on it.
    const auto opener = [&ctx](RegisterMapScreen* screen) {
        return [&ctx, screen](int frame, int binding) {
            screen->selectOnShow(frame, binding);
            ctx.dialogs.run(*screen);
        };
    };
    defineRec->setOpenOtherMap(opener(defineTra));
    defineTra->setOpenOtherMap(opener(defineRec));
    s.TFParGen2 = new TFParGen2(ctx, mainWindow);
    s.TFModifyFileSx = new TFModifyFileSx(ctx, mainWindow);
    return s;
}

} // namespace kw::gui
