// The application object; see Application.h.
#include "ui/Application.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "rtl/UtilityWindow.h"
#include "ui/Screen.h"
#include "ui/StartSteps.h"

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    MarkStep("Application", "starting");
    Application = this;
    UtilityWindowExceptionHandler = ApplicationHandleException;
    std::string exe = ExtractFileName(ExeName());
    if (auto dot = exe.rfind('.'); dot != std::string::npos) exe.erase(dot);
    m_title = exe;
}

TApplication::~TApplication() {
    Destroying();
    FreeReleased();
    // Forms go before the application's window, newest first (~TComponent).
    while (ComponentCount() > 0) FreeObject(Components(ComponentCount() - 1));
    if (m_handle) DestroyWindow(m_handle);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

std::string TApplication::ExeName() const { return ParamStr(0); }

HWND TApplication::Handle() const noexcept {
    // Made when first needed: a program that never needs it does not pay
    // for one more window at its start (under Wine several milliseconds).
    if (!m_handle) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = AppWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TApplication";
        RegisterClassA(&wc);  // fails harmlessly when an earlier application object registered it
        m_handle = CreateWindowExA(WS_EX_TOOLWINDOW, "TApplication", m_title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    }
    return m_handle;
}

void TApplication::SetTitle(std::string_view title) {
    m_title = std::string(title);
    if (HWND h = Handle()) SetWindowTextA(h, m_title.c_str());
}

void TApplication::Terminate() {
    if (!m_terminated) {
        m_terminated = true;
        PostQuitMessage(0);
    }
}

void TApplication::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove) {
        if (c == m_mainForm) m_mainForm = nullptr;
        m_released.erase(std::remove(m_released.begin(), m_released.end(), c), m_released.end());
    }
}

void TApplication::QueueRelease(TCustomForm* form) {
    if (std::find(m_released.begin(), m_released.end(), form) == m_released.end()) {
        m_released.push_back(form);
        // Whoever owns the form, its end takes it off the queue
        // (Notification): its owner may free it before the queue runs.
        FreeNotification(form);
    }
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TApplication::FreeReleased() {
    while (!m_released.empty()) {
        TCustomForm* f = m_released.back();
        m_released.pop_back();
        FreeObject(f);
    }
}

bool TApplication::IsDialogKeyMessage(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FromHandle(top));
    if (!form) return false;
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        // Enter presses the default button (unless a button has the focus:
        // then that one), Esc the cancel button.
        TWinControl* target = nullptr;
        if (msg.wParam == VK_ESCAPE) {
            target = form->CancelButton();
        } else {
            TWinControl* focused = TWinControl::FromHandle(GetFocus());
            char cls[16] = {};
            if (focused) GetClassNameA(focused->WindowHandle(), cls, sizeof cls);
            if (focused && SameText(cls, "BUTTON")) target = focused;
            else target = form->DefaultButton();
        }
        if (target && target->Visible() && target->Enabled()) {
            // The key's click meets the same boundary as the mouse's, which
            // the window procedure gives it: an error is shown, and neither a
            // modal loop nor whoever pumps these messages is unwound by it.
            try {
                target->Click();
            } catch (...) {
                HandleException(target);
            }
            return true;
        }
    }
    if (msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 27) &&
        ((msg.wParam == '\r' && form->DefaultButton()) || (msg.wParam == 27 && form->CancelButton())))
        return true;  // already handled on WM_KEYDOWN
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) return IsDialogMessageA(top, &msg) != 0;
    return false;
}

bool TApplication::HandleMessage() {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_terminated = true;
            return false;
        }
        if (!IsDialogKeyMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return true;
    }
    FreeReleased();
    if (!m_idleMarked) {
        // Everything the start queued, its first paints among them, is done.
        m_idleMarked = true;
        MarkStep("Application", "first idle");
    }
    try {
        CallEvent(OnIdle, this);
    } catch (...) {
        HandleException(this);
    }
    if (m_terminated) return false;
    WaitMessage();
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_terminated = true;
            PostQuitMessage(int(msg.wParam));  // the main loop still has to see it
            return;
        }
        if (!IsDialogKeyMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void TApplication::Run() {
    if (m_mainForm && !m_terminated) {
        try {
            m_mainForm->Show();
        } catch (...) {
            HandleException(this);
        }
    }
    while (!m_terminated) {
        try {
            if (!HandleMessage()) break;
        } catch (...) {
            HandleException(this);
        }
    }
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, UINT flags) {
    HWND owner = nullptr;
    if (TCustomForm* f = Screen->ActiveForm()) owner = f->WindowHandle();
    return ::MessageBoxA(owner, std::string(text).c_str(), std::string(caption).c_str(), flags);
}

LRESULT CALLBACK TApplication::AppWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    return DefWindowProcA(h, msg, wp, lp);
}
