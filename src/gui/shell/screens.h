// The modal screens the main window opens, created once after the main window and living
// until the end of the run. A screen that is not built yet stays null: its button opens nothing.
#pragma once

#include "gui/app_context.h"

class QWidget;

namespace kw::gui {

class Screen;

struct Screens {
    Screen* TFNew_Project = nullptr;
    Screen* TFOpenConf = nullptr;
    Screen* TFAbout = nullptr;
    Screen* TFSoftOptions = nullptr;
    Screen* TFBootTCP = nullptr;
    Screen* TFReceiveCANFrames_A = nullptr;
    Screen* TFReceiveCANFrames_K = nullptr;
    Screen* TFDefineRecCAN = nullptr;
    Screen* TFTransmitCANFrames_A = nullptr;
    Screen* TFTransmitCANFrames_K = nullptr;
    Screen* TFDefineTraCAN = nullptr;
    Screen* TFParGen2 = nullptr;
    Screen* TFModifyFileSx = nullptr;
};

// Creates every screen once, in the start-up order, as children of `mainWindow`.
Screens createScreens(AppContext& ctx, QWidget* mainWindow);

} // namespace kw::gui
