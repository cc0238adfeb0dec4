// Serterm.exe: a one-window, line-oriented serial terminal.
#include <windows.h>

#include "MainUnit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return SertermMain(); }
