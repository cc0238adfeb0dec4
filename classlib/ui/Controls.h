// Controls: the control classes every window is built from, in one include:
// TControl, the base of them all (Control.h), the windowless TGraphicControl
// (GraphicControl.h), the windowed TWinControl (WinControl.h) and the
// painted-by-us TCustomControl (CustomControl.h).
#pragma once

#include "ui/Control.h"
#include "ui/CustomControl.h"
#include "ui/GraphicControl.h"
#include "ui/WinControl.h"
