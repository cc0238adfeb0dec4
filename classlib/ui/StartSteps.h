// The marks of a program's start steps in the system's debug output.
#pragma once

#include <string_view>

// Writes "who: what" to the system's debug output at a step of a program's
// start, as the class library does for its own (the start-up benchmark times
// them). Without a listener it costs a few microseconds; nothing else depends
// on it.
void MarkStep(std::string_view who, std::string_view what);
