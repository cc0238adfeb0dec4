// Start-step marks; see StartSteps.h.
#include "ui/StartSteps.h"

#include <windows.h>

#include <string>

// Joins both parts into one string, as OutputDebugStringA takes a NUL-terminated text.
void MarkStep(std::string_view who, std::string_view what) {
    std::string line(who);
    line += ": ";
    line += what;
    OutputDebugStringA(line.c_str());
}
