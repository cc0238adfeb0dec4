// Dropsweep.exe: the kit's uninstaller. It lists what install recorded and
// removes the packages the user ticks.
#include <windows.h>

#include "ScrubUnit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return DropsweepMain(); }
