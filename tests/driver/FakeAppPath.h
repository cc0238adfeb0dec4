// The Windows path of fake_app.exe for the driver's own tests: CTest passes
// its Unix path as the test program's first argument.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DriverText.h"

namespace autodrive {

// testProgram names the test in the failure when the argument is missing.
inline std::string FakeAppPath(const char* testProgram) {
    // gtest_main owns main(); the C runtime's copy of the arguments still
    // holds ours next to any --gtest flags.
    for (int i = 1; i < __argc; ++i) {
        std::string a = __argv[i];
        if (a.rfind("--gtest", 0) != 0) return WinePathFromUnix(a);
    }
    ADD_FAILURE() << testProgram << " needs the path of fake_app.exe as its argument";
    return "fake_app.exe";
}

}  // namespace autodrive
