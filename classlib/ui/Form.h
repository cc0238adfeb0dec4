// Forms: TCustomForm and TForm.
//
// A form of class TFoo is loaded from the RCDATA resource "TFOO" (a text form
// file) right after construction; then its OnCreate runs. Forms made by code
// (CreateNew) load nothing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/Controls.h"

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// The kit's programs use only these two of the class library's form styles.
enum TFormStyle { fsNormal, fsStayOnTop };

class TMainMenu;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                              mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& canClose)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& key)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    // A form without a form resource; starts 320 by 240 pixels.
    struct CreateNewTag {};
    TCustomForm(TComponent* owner, CreateNewTag);
    ~TCustomForm() override;
    // Runs OnDestroy while the whole form, its derived part included, exists.
    void BeforeDestruction() noexcept override;
    const char* ClassName() const noexcept override { return "TCustomForm"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // Reads the form resource (unless made by CreateNew), then runs OnCreate.
    // Called by whoever constructs the form: CreateForm<T>() and
    // TApplication::CreateForm do it. When it throws, the form never became
    // whole: it lets go of its OnDestroy, which the part read may have set, so
    // that freeing it runs none.
    void AfterConstruction();

    TBorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle s);
    TPosition Position() const noexcept { return m_position; }
    // poDefault, poDefaultPosOnly and poDefaultSizeOnly leave the position,
    // the size or both to Windows when the window is made.
    void SetPosition(TPosition p) { m_position = p; }
    // How the window shows: normal, minimized or maximized.
    TWindowState WindowState() const noexcept { return m_windowState; }
    void SetWindowState(TWindowState s);
    // fsStayOnTop keeps the window above every window that is not.
    TFormStyle FormStyle() const noexcept { return m_formStyle; }
    void SetFormStyle(TFormStyle s);
    // The menu shown as the window's menu bar, or nullptr.
    TMainMenu* Menu() const noexcept { return m_menu; }
    void SetMenu(TMainMenu* menu);
    TModalResult ModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(TModalResult r) { m_modalResult = r; }
    // What a form designer stored about the screen it was made on; kept.
    int PixelsPerInch = 96;
    int TextHeight = 13;
    bool KeyPreview() const noexcept { return m_keyPreview; }
    void SetKeyPreview(bool v) { m_keyPreview = v; }

    void SetBounds(int left, int top, int width, int height) override;
    RECT ClientRect() const override;
    void DestroyHandle() override;
    void ConstraintsChanged() override;

    void Show();
    void Close();
    void Release();
    TModalResult ShowModal();
    bool Modal() const noexcept { return m_modal; }

    // The text dump of the control tree that the inspection message answers.
    std::string InspectionDump();

    TNotifyEvent OnCreate;
    // Runs before the form is destroyed: when its owner frees it, when a
    // released form is freed, or through FreeObject (a plain delete skips it).
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    // The window became the active window, or stopped being it.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Asks OnCloseQuery whether the form may close.
    virtual bool CloseQuery();
    TKeyPressEvent OnKeyPress;

    // The default and cancel buttons (Enter and Esc) register themselves
    // here; the form lets go of one when it is freed, wherever it sits then.
    void SetDefaultButton(TWinControl* b);
    void SetCancelButton(TWinControl* b);
    TWinControl* DefaultButton() const noexcept { return m_defaultButton; }
    TWinControl* CancelButton() const noexcept { return m_cancelButton; }

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void VisibleChanged() override;
    void TextChanged() override;
    void Notification(TComponent* c, TOperation op) override;
    virtual void DoCreate();
    // Fires OnDestroy; an error it throws is shown, and the form still goes.
    virtual void DoDestroy() noexcept;
    virtual void DoClose(TCloseAction& action);
    DWORD WindowStyle() const noexcept;
    DWORD WindowExStyle() const noexcept;

private:
    void PlaceOnScreen();
    void AttachMenu();
    void DetachMenu() noexcept;
    void Activated(bool active);
    // Realises the palette of the form's controls (WM_QUERYNEWPALETTE,
    // WM_PALETTECHANGED); false when none of them has one.
    bool RealizeControlPalette(bool foreground);

    TBorderStyle m_borderStyle = bsSizeable;
    TFormStyle m_formStyle = fsNormal;
    TMainMenu* m_menu = nullptr;
    HWND m_lastFocus = nullptr;  // the control that had the keyboard when the form was left
    TPosition m_position = poDesigned;
    TWindowState m_windowState = wsNormal;
    TModalResult m_modalResult = mrNone;
    bool m_keyPreview = false;
    bool m_createNew = false;
    bool m_modal = false;
    bool m_placed = false;
    TWinControl* m_defaultButton = nullptr;
    TWinControl* m_cancelButton = nullptr;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
    const char* ClassName() const noexcept override { return "TForm"; }
};

// The form a control sits on: the nearest form among the control and its
// parents, or nullptr when it sits on none.
TCustomForm* GetParentForm(TControl* control) noexcept;

// Makes a form of class T owned by owner, reading its resource.
template <class T>
T* CreateForm(TComponent* owner) {
    T* form = new T(owner);
    try {
        form->AfterConstruction();
    } catch (...) {
        FreeObject(form);  // never whole: AfterConstruction let go of its OnDestroy
        throw;
    }
    return form;
}
