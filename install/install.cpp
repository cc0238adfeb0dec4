// install.exe: a self-extracting installer for the board kit.
#include <windows.h>

#include "MainUnit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return InstallMain(); }
