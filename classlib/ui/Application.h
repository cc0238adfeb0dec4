// The application object: it owns the message loop, the forms it created and
// the standard error box (ErrorBox.h), and nothing else.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/ErrorBox.h"
#include "ui/Form.h"

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;
    const char* ClassName() const noexcept override { return "TApplication"; }

    void Initialize();
    // Makes a form of class T, reads its resource and runs its OnCreate; the
    // first form made this way is the main form. reference is set at once,
    // for the form's own handlers; a form whose read fails is freed, reference
    // is cleared, and the error goes on to the caller.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        try {
            form->AfterConstruction();
        } catch (...) {
            reference = nullptr;
            FreeObject(form);  // never whole: AfterConstruction let go of its OnDestroy
            throw;
        }
        if (!m_mainForm) m_mainForm = form;
    }
    void Run();
    void Terminate();
    bool Terminated() const noexcept { return m_terminated; }
    void ProcessMessages();
    // Handles one message, or waits for one; returns false after WM_QUIT.
    bool HandleMessage();

    const std::string& Title() const noexcept { return m_title; }
    void SetTitle(std::string_view title);
    std::string ExeName() const;
    TCustomForm* MainForm() const noexcept { return m_mainForm; }
    // The application's hidden window, made on first use: it carries the
    // title, owns what needs an owner window but has no form, and wakes the
    // message loop when a released form waits to be freed. (Synchronised
    // calls of worker threads go to a window of their own; see Thread.h.)
    HWND Handle() const noexcept;

    int MessageBox(std::string_view text, std::string_view caption, UINT flags);
    // The standard error box for an exception that escaped a handler.
    void HandleException(TObject* sender) noexcept;
    void ShowException(const char* className, std::string_view message) noexcept;
    // When set, ShowException calls this instead of showing the modal box
    // (a program that logs its errors, or a test that cannot press OK).
    std::function<void(const char* className, std::string_view message)> OnShowException;

    TNotifyEvent OnIdle;

    // Forms whose Release() was called; freed when the loop is idle. A form
    // freed before that, by anyone, leaves the queue.
    void QueueRelease(TCustomForm* form);
    void Notification(TComponent* c, TOperation op) override;

private:
    static LRESULT CALLBACK AppWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    bool IsDialogKeyMessage(MSG& msg);
    void FreeReleased();

    mutable HWND m_handle = nullptr;
    std::string m_title;
    TCustomForm* m_mainForm = nullptr;
    bool m_terminated = false;
    bool m_idleMarked = false;
    std::vector<TCustomForm*> m_released;
};

extern TApplication* Application;
