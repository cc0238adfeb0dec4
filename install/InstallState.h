// What the installer knows once it has started: the package it carries and
// the folders of the system it runs on. Start-up fills it; the installation
// run, the Start-menu links and the destination dialog read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rtl/Stream.h"

struct TInstallState {
    std::string PackageTag;                      // the tag's offset bytes
    std::unique_ptr<TMemoryStream> PackageStream;  // the body, positioned on the first record
    std::string VendorName;
    std::string PackageName;
    int32_t FileCount = 0;
    std::string MenuFolder;  // VendorName + " " + PackageName; a sample sub-menu while its links are made
    bool IsNT = false;
    std::string WinDir;  // all three end in "\"
    std::string SysDir;
    std::string DrvDir;
    // The Start menu's Programs folder of the platform family, as the shell
    // gives it (GetProgramsFolder): the links and the log's "START" entry
    // name it. Asked once per run, when the run begins, since under Wine the
    // shell's first answer alone takes several milliseconds.
    std::string ProgramsFolder;
};
