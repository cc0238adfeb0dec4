// The hidden utility window; see UtilityWindow.h.
#include "rtl/UtilityWindow.h"

#include <string>

#include "rtl/Exception.h"

namespace {
// Routes the messages of a message-only window to a callable held by an object. The constructor
// registers the window class if needed, creates the window and stores the object's address in its
// user data. WndProc reads that address back for each message, and the destructor clears it before
// the window goes.
constexpr char kUtilityWindowClass[] = "ClassLib.UtilityWindow";
}

TExceptionHandler UtilityWindowExceptionHandler = nullptr;

void ShowExceptionBox() noexcept {
    SortCurrentException([](const char*, std::string_view message) {
        ::MessageBoxA(nullptr, BoxText(message).c_str(), "Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    });
}

TUtilityWindow::TUtilityWindow(TWndMethod method) : m_method(std::move(method)) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // Registered by the first window made; later ones find the class and go straight to creation.
    if (!GetClassInfoA(inst, kUtilityWindowClass, &wc)) {
        wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = inst;
        wc.lpszClassName = kUtilityWindowClass;
        if (!RegisterClassA(&wc))
            throw EOSError("Cannot register window class " + std::string(kUtilityWindowClass), GetLastError());
    }
    m_handle = CreateWindowExA(0, kUtilityWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
    if (!m_handle)
        throw EOSError("Error creating window of class " + std::string(kUtilityWindowClass), GetLastError());
    // The window keeps this raw address, so the object must not move while the window lives.
    SetWindowLongPtrA(m_handle, GWLP_USERDATA, LONG_PTR(this));
}

TUtilityWindow::~TUtilityWindow() {
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns; with zero here they get
    // the default answer. It works only on the thread that made the window.
    SetWindowLongPtrA(m_handle, GWLP_USERDATA, 0);
    DestroyWindow(m_handle);
}

LRESULT CALLBACK TUtilityWindow::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = reinterpret_cast<TUtilityWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self || !self->m_method) return DefWindowProcA(h, msg, wp, lp);
    try {
        // A copy: the method may rebind or free what holds it.
        TWndMethod method = self->m_method;
        return method(msg, wp, lp);
    } catch (...) {
        if (TExceptionHandler handle = UtilityWindowExceptionHandler)
            handle(nullptr);
        else
            ShowExceptionBox();
        return 0;
    }
}
