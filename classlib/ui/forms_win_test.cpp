// Win32 tests of the forms' and the application's lifetimes, run under Wine:
// a form whose resource cannot be read, OnDestroy on the whole form whoever
// frees it, and where an error from a callback goes, with an application and
// without one.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/UtilityWindow.h"
#include "testsupport/Pump.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace {

using FormsTest = ApplicationTest;

// What a message box showed.
struct TBoxSeen {
    std::string caption;
    std::string text;
};

// Answers the first message box of this process that comes within the
// bound, as a person would: reads it, then presses OK. It runs on a thread
// of its own, since the box holds the thread that shows it.
class TBoxAnswerer {
public:
    TBoxAnswerer() { m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~TBoxAnswerer() { Join(); }
    TBoxAnswerer(const TBoxAnswerer&) = delete;
    TBoxAnswerer& operator=(const TBoxAnswerer&) = delete;

    // The boxes answered: none or one. Waits for the answerer to end.
    const std::vector<TBoxSeen>& Seen() {
        Join();
        return m_seen;
    }

private:
    static constexpr DWORD kBoundMs = 5000;

    static BOOL CALLBACK FindBox(HWND h, LPARAM lp) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char cls[16] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(h) || lstrcmpA(cls, "#32770") != 0) return TRUE;
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }

    static DWORD WINAPI Run(void* p) {
        auto* self = static_cast<TBoxAnswerer*>(p);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kBoundMs) {
            HWND box = nullptr;
            EnumWindows(FindBox, LPARAM(&box));
            if (box) {
                char caption[256] = {}, text[1024] = {};
                GetWindowTextA(box, caption, sizeof caption);
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // a message box's text
                self->m_seen.push_back({caption, text});
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return 0;
            }
            Sleep(20);
        }
        return 0;
    }

    void Join() {
        if (!m_thread) return;
        WaitForSingleObject(m_thread, INFINITE);  // its own loop is bounded
        CloseHandle(m_thread);
        m_thread = nullptr;
    }

    HANDLE m_thread = nullptr;
    std::vector<TBoxSeen> m_seen;
};

// Puts the application aside for a scope: the program before it made one.
class TNoApplication {
public:
    TNoApplication() : m_saved(std::exchange(Application, nullptr)) {}
    ~TNoApplication() { Application = m_saved; }
    TNoApplication(const TNoApplication&) = delete;
    TNoApplication& operator=(const TNoApplication&) = delete;

private:
    TApplication* m_saved;
};

// ---------------------------------------------------------------------------
// Making a form

// A form read from the resource named after its class, one of those in
// testdata/forms_win_test.rc.
template <int N>
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const noexcept override {
        static constexpr const char* kNames[] = {"TBrokenRootForm", "TBrokenChildForm", "TBrokenReferenceForm"};
        return kNames[N];
    }
};

// A form made by code, which reads nothing.
class TPlainForm : public TForm {
public:
    explicit TPlainForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
};

// Application->CreateForm on a form class; what went wrong, or "" when it
// did not throw. reference is what CreateForm left in it.
template <class T>
std::string CreateFormError(T*& reference) {
    try {
        Application->CreateForm(reference);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "";
}

TEST_F(FormsTest, AFormWhoseReadFailsIsFreedAndNeverTheMainForm) {
    struct Case {
        const char* what;
        const char* mentions;  // in the error's message
        std::string (*create)(bool& referenceLeft);
    };
    const Case cases[] = {
        {"bad root property", "Nope",
         [](bool& left) {
             TBrokenForm<0>* form = nullptr;
             std::string error = CreateFormError(form);
             left = form != nullptr;
             return error;
         }},
        {"bad child property", "Colour",
         [](bool& left) {
             TBrokenForm<1>* form = nullptr;
             std::string error = CreateFormError(form);
             left = form != nullptr;
             return error;
         }},
        {"unresolved reference", "NoSuchMenu",
         [](bool& left) {
             TBrokenForm<2>* form = nullptr;
             std::string error = CreateFormError(form);
             left = form != nullptr;
             return error;
         }},
    };
    ASSERT_EQ(Application->MainForm(), nullptr);
    const int components = Application->ComponentCount(), forms = Screen->FormCount();
    for (const Case& c : cases) {
        bool referenceLeft = true;
        const std::string error = c.create(referenceLeft);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(referenceLeft) << c.what << ": the reference still points at the form that failed";
        EXPECT_EQ(Application->MainForm(), nullptr) << c.what;
        EXPECT_EQ(Application->ComponentCount(), components) << c.what << ": the form was kept";
        EXPECT_EQ(Screen->FormCount(), forms) << c.what;
    }
    // The first form that is read whole is the main form.
    TPlainForm* plain = nullptr;
    EXPECT_EQ(CreateFormError(plain), "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Application->MainForm(), plain);
    FreeObject(plain);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// ---------------------------------------------------------------------------
// Freeing a form

// What a TWatchedForm's OnDestroy found: not run, run on the whole form, or
// run after the derived form's destructor.
enum TDestroySeen { dsNotRun, dsWhole, dsDerivedGone };

// A form whose OnDestroy handler reads a member of the derived form, which
// its destructor clears.
class TWatchedForm : public TForm {
public:
    TWatchedForm(TComponent* owner, TDestroySeen* seen) : TForm(owner, CreateNewTag{}), m_seen(seen) {
        OnDestroy = [this](TObject*) { FormDestroy(); };
    }
    ~TWatchedForm() override { m_whole = false; }

private:
    void FormDestroy() { *m_seen = m_whole ? dsWhole : dsDerivedGone; }

    bool m_whole = true;
    TDestroySeen* m_seen;
};

TEST_F(FormsTest, OnDestroyRunsWhileTheWholeFormExistsWhoeverFreesIt) {
    struct Case {
        const char* freedBy;
        void (*run)(TDestroySeen* seen);
    };
    const Case cases[] = {
        {"its owner",
         [](TDestroySeen* seen) {
             auto* owner = new TComponent(nullptr);
             new TWatchedForm(owner, seen);
             delete owner;
         }},
        {"the application, after Release",
         [](TDestroySeen* seen) {
             auto* form = new TWatchedForm(nullptr, seen);
             form->Release();
             // The idle step frees released forms; a posted message ends each wait after it.
             Application->OnIdle = [](TObject*) { PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0); };
             const DWORD start = GetTickCount();
             while (*seen == dsNotRun && GetTickCount() - start < 5000) Application->HandleMessage();
             Application->OnIdle = nullptr;
         }},
        {"the application, at its end",
         [](TDestroySeen* seen) {
             TNoApplication aside;
             auto* app = new TApplication(nullptr);
             new TWatchedForm(app, seen);
             delete app;
         }},
        {"FreeObject", [](TDestroySeen* seen) { FreeObject(new TWatchedForm(nullptr, seen)); }},
    };
    for (const Case& c : cases) {
        TDestroySeen seen = dsNotRun;
        c.run(&seen);
        EXPECT_NE(seen, dsNotRun) << c.freedBy << ": OnDestroy did not run";
        EXPECT_NE(seen, dsDerivedGone) << c.freedBy << ": OnDestroy ran after the derived form was destroyed";
    }
    EXPECT_TRUE(shown.empty());
}

// ---------------------------------------------------------------------------
// The exception boundary

// Set when the probe a hook captured is destroyed. Globals, not captures,
// so that reading them stays sound after the hook's captures are gone.
bool g_probeGone = false;
bool g_goneWhileRunning = true;
struct TGoneProbe {
    ~TGoneProbe() { g_probeGone = true; }
};

TEST_F(FormsTest, AnErrorBoxHookThatReplacesItselfRunsToItsEnd) {
    g_probeGone = false;
    auto probe = std::make_shared<TGoneProbe>();
    Application->OnShowException = [probe, this](const char*, std::string_view) {
        Application->OnShowException = [this](const char* className, std::string_view message) {
            shown.push_back(std::string(className) + ": " + std::string(message));
        };
        g_goneWhileRunning = g_probeGone;
    };
    probe.reset();
    Application->ShowException("EInvalidOperation", "first");
    EXPECT_FALSE(g_goneWhileRunning) << "the running hook was destroyed under itself";
    EXPECT_TRUE(g_probeGone) << "the replaced hook should be gone once it returned";
    Application->ShowException("EInvalidOperation", "second");
    EXPECT_EQ(shown, std::vector<std::string>{"EInvalidOperation: second"});
}

TEST_F(FormsTest, WithoutAnApplicationACallbacksErrorShowsInAPlainBox) {
    // Each callback throws once; the error must be seen, not lost.
    struct Case {
        const char* callback;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"window procedure",
         [] {
             TForm form(nullptr, TCustomForm::CreateNewTag{});
             auto* button = new TButton(&form);
             button->SetParent(&form);
             button->OnClick = [](TObject*) { throw EInvalidOperation("Cannot press now"); };
             SendMessageA(button->Handle(), BM_CLICK, 0, 0);
         }},
        {"timer",
         [] {
             TTimer timer(nullptr);
             bool ticked = false;
             timer.SetInterval(10);
             timer.SetOnTimer([&](TObject*) {
                 if (std::exchange(ticked, true)) return;
                 throw EInvalidOperation("Cannot press now");
             });
             EXPECT_TRUE(PumpUntil([&] { return ticked; }));
             timer.SetEnabled(false);
         }},
        {"utility window",
         [] {
             TUtilityWindow window([](UINT, WPARAM, LPARAM) -> LRESULT { throw EInvalidOperation("Cannot press now"); });
             SendMessageA(window.Handle(), WM_USER, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        TBoxAnswerer answerer;
        {
            TNoApplication none;
            c.run();
        }
        const std::vector<TBoxSeen>& seen = answerer.Seen();
        if (seen.empty()) {
            ADD_FAILURE() << c.callback << ": the error vanished";
            continue;
        }
        EXPECT_EQ(seen[0].text, "Cannot press now.") << c.callback;
        EXPECT_EQ(seen[0].caption, "Error") << c.callback;
    }
    EXPECT_TRUE(shown.empty()) << "the application was not there to show it";
}

}  // namespace
