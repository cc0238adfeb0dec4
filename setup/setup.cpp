// Setup.exe: the board setup assistant.
#include <windows.h>

#include "template.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return SetupMain(); }
