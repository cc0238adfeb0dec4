// The Start-menu links of an installation: the Programs folder of the
// platform family, the package's menu folder (state.MenuFolder) with its sample
// sub-menus, and .lnk files written through the shell link object.
//
// Links go into state.ProgramsFolder + "\" + MenuFolder; when that folder
// cannot be made they go into state.ProgramsFolder + "\DataAq" instead. A link that cannot be written
// raises EOleSysError with the system's text for the failing result; links
// made before it stay.
#pragma once

#include <string>

#include "InstallState.h"
#include "rtl/Exception.h"

// A COM or shell call answered a failing HRESULT.
CL_DECLARE_EXCEPTION(EOleSysError, Exception);

// CSIDL_COMMON_PROGRAMS on the NT family, CSIDL_PROGRAMS on the 9x family,
// as the shell gives it (no trailing "\"); "" when the shell cannot say.
[[nodiscard]] std::string GetProgramsFolder(bool isNT);

// Writes linkFile (a .lnk path) pointing at target, replacing any such file.
void CreateShellLink(const std::string& target, const std::string& linkFile);

// The link linkName ("/" saved as "-") for target in the current menu folder.
void AddStartMenuLink(const TInstallState& state, const std::string& target, const std::string& linkName);

// A link in the sub-menu for every visible entry of the sample folder dir
// (ending in "\"); state.MenuFolder is restored afterwards, also on failure.
void AddSampleFolderLinks(TInstallState& state, const std::string& dir, const std::string& subMenu);

// The links for the top level of the target folder (ending in "\").
void AddTargetFolderLinks(TInstallState& state, const std::string& target);
