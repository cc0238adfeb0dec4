// The screen; see Screen.h.
#include "ui/Screen.h"

#include "ui/Form.h"

// Holds the one screen object and finds which listed form owns the calling thread's active window.
static TScreen g_screen;
TScreen* Screen = &g_screen;

TCustomForm* TScreen::ActiveForm() const noexcept {
    HWND active = GetActiveWindow();
    for (TCustomForm* f : m_forms)
        if (f->HandleAllocated() && f->WindowHandle() == active) return f;
    return nullptr;
}
