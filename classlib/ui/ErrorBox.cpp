// The error box, and the end of an exception that escapes everything; see
// ErrorBox.h. TApplication's part of it lives here with the rest, and its
// references keep this file, the terminate handler with it, in every program.
#include "ui/ErrorBox.h"

#include "rtl/Exception.h"
#include "rtl/UtilityWindow.h"
#include "ui/Application.h"
#include "ui/Screen.h"

void TApplication::ShowException(const char* className, std::string_view message) noexcept {
    if (OnShowException) {
        try {
            CallEvent(OnShowException, className, message);
            return;
        } catch (...) {
            // The hook failed: the error it was given still gets the standard box.
        }
    }
    std::string text = BoxText(message);
    HWND owner = nullptr;
    if (TCustomForm* f = Screen->ActiveForm()) owner = f->WindowHandle();
    ::MessageBoxA(owner, text.c_str(), m_title.c_str(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject*) noexcept {
    if (HWND cap = GetCapture()) SendMessageA(cap, WM_CANCELMODE, 0, 0);
    SortCurrentException([this](const char* className, std::string_view message) { ShowException(className, message); });
}

void ApplicationHandleException(TObject* sender) noexcept {
    if (Application) {
        Application->HandleException(sender);
        return;
    }
    ShowExceptionBox();
}

// An exception that escapes everything ends the program with a plain box.
// Replacing the runtime's verbose handler also keeps its name demangler
// (tens of kilobytes) out of every program.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    MessageBoxA(nullptr, "Abnormal program termination", "Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    ExitProcess(3);
}
}  // namespace __gnu_cxx
