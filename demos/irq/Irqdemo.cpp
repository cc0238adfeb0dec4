// Irqdemo.exe: the interrupt and watchdog demonstration for the maker's cards.
#include <windows.h>

#include "MainUnit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return IrqdemoMain(); }
