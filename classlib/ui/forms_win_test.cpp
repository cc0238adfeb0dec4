// Win32 tests of the forms' and the application's lifetimes, run under Wine:
// a form whose resource cannot be read, OnDestroy on the whole form whoever
// frees it, the one free path of every component and the release queue, and
// where an error from a callback goes (a click by Enter or Esc among them),
// with an application and without one.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/UtilityWindow.h"
#include "testsupport/DebugLines.h"
#include "testsupport/Pump.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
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
// testdata/forms_win_test.rc; each counts the runs of its OnDestroy here.
int g_brokenDestroyed = 0;
template <int N>
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* owner) : TForm(owner) {
        OnDestroy = [](TObject*) { ++g_brokenDestroyed; };
    }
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
        EXPECT_EQ(g_brokenDestroyed, 0) << c.what << ": OnDestroy ran on a form that never became whole";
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
             FreeObject(owner);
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
             FreeObject(app);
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

// A menu item that counts the runs of its BeforeDestruction.
class TCountedItem : public TMenuItem {
public:
    TCountedItem(TComponent* owner, int* runs) : TMenuItem(owner), m_runs(runs) {}
    void BeforeDestruction() noexcept override {
        TMenuItem::BeforeDestruction();
        ++*m_runs;
    }

private:
    int* m_runs;
};

TEST_F(FormsTest, AMenuItemFreedWithWhatHoldsItRunsItsBeforeDestruction) {
    struct Case {
        const char* freedWith;
        bool item;  // the item it is an entry of, else the main menu
    };
    const Case cases[] = {{"the item it is an entry of", true}, {"the main menu", false}};
    for (const Case& c : cases) {
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        auto* menu = new TMainMenu(&form);
        auto* top = new TMenuItem(&form);
        menu->Items()->Add(top);
        int runs = 0;
        top->Add(new TCountedItem(&form, &runs));
        FreeObject(c.item ? static_cast<TComponent*>(top) : menu);
        EXPECT_EQ(runs, 1) << c.freedWith;
    }
}

TEST_F(FormsTest, APlainDeleteOfAComponentIsReportedAndItsFreePathIsNot) {
    struct Case {
        const char* how;
        void (*run)();
        int reports;
    };
    const Case cases[] = {
        {"plain delete",
         [] {
             auto* form = new TForm(nullptr, TCustomForm::CreateNewTag{});
             form->SetName("Plain");
             delete form;
         },
         1},
        {"FreeObject", [] { FreeObject(new TForm(nullptr, TCustomForm::CreateNewTag{})); }, 0},
        {"its owner",
         [] {
             auto* owner = new TComponent(nullptr);
             new TForm(owner, TCustomForm::CreateNewTag{});
             // The newer item goes first, and frees its entry itself.
             auto* entry = new TMenuItem(owner);
             (new TMenuItem(owner))->Add(entry);
             FreeObject(owner);
         },
         0},
        {"the end of its scope", [] { TForm form(nullptr, TCustomForm::CreateNewTag{}); }, 0},
    };
    for (const Case& c : cases) {
        DebugLines lines;
        c.run();
        EXPECT_EQ(lines.Count("plain delete"), c.reports) << c.how;
        EXPECT_EQ(lines.Count("TForm 'Plain'"), c.reports) << c.how << ": the report names the component";
    }
}

// A form that always takes the same storage: one made after another is freed
// sits at the freed one's address, so that a pointer still kept to the freed
// form reaches the new one, and freeing it through that pointer shows.
class TSlotForm : public TForm {
public:
    TSlotForm(TComponent* owner, bool* freed) : TForm(owner, CreateNewTag{}) {
        OnDestroy = [freed](TObject*) { *freed = true; };
    }
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;
};

alignas(TSlotForm) unsigned char g_slot[sizeof(TSlotForm)];
bool g_slotTaken = false;

void* TSlotForm::operator new(size_t size) {
    if (g_slotTaken || size > sizeof g_slot) throw std::bad_alloc();
    g_slotTaken = true;
    return g_slot;
}

void TSlotForm::operator delete(void*) noexcept { g_slotTaken = false; }

TEST_F(FormsTest, AReleasedFormFreedBeforeTheQueueRunsLeavesTheQueue) {
    struct Case {
        const char* freedBy;
        bool ownedByAForm;
    };
    const Case cases[] = {{"its owner, another form", true}, {"FreeObject", false}};
    for (const Case& c : cases) {
        TNoApplication aside;
        auto* app = new TApplication(nullptr);
        auto* owner = new TForm(nullptr, TCustomForm::CreateNewTag{});
        bool releasedFreed = false, laterFreed = false;
        auto* released = new TSlotForm(c.ownedByAForm ? owner : nullptr, &releasedFreed);
        released->Release();
        FreeObject(c.ownedByAForm ? static_cast<TForm*>(owner) : released);
        ASSERT_TRUE(releasedFreed) << c.freedBy;
        auto* later = new TSlotForm(nullptr, &laterFreed);  // where the released form was
        FreeObject(app);                                    // runs what is left of the queue
        EXPECT_FALSE(laterFreed) << c.freedBy << ": the queue freed the released form again";
        if (!laterFreed) FreeObject(later);
        if (!c.ownedByAForm) FreeObject(owner);
    }
}

// ---------------------------------------------------------------------------
// The exception boundary

// Enter and Esc click the default and cancel buttons as the mouse would: an
// error the click throws shows in the error box, the form stays up (modal
// inside ShowModal, which a later OK ends as usual), and the loop that
// handled the key goes on.
TEST_F(FormsTest, EnterAndEscClickThroughTheErrorBoxAndTheLoopGoesOn) {
    struct Case {
        const char* key;
        WPARAM vk;
        bool modal;  // pressed inside ShowModal, else inside ProcessMessages
    };
    const Case cases[] = {
        {"Enter in ShowModal", VK_RETURN, true},
        {"Esc in ShowModal", VK_ESCAPE, true},
        {"Enter in ProcessMessages", VK_RETURN, false},
    };
    for (const Case& c : cases) {
        shown.clear();
        TForm form(nullptr, TCustomForm::CreateNewTag{});
        // The edit comes first, so the keyboard is in it and not on a button.
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        auto* failing = new TButton(&form);
        failing->SetParent(&form);
        failing->SetTop(40);
        if (c.vk == VK_ESCAPE) failing->SetCancel(true);
        else failing->SetDefault(true);
        int presses = 0;
        failing->OnClick = [&](TObject*) {
            ++presses;
            throw EInvalidOperation("Cannot press now");
        };
        auto* ok = new TButton(&form);
        ok->SetParent(&form);
        ok->SetTop(80);
        ok->SetModalResult(mrOk);
        bool upAtOk = false;
        ok->OnClick = [&](TObject*) { upAtOk = form.Modal() && IsWindowVisible(form.Handle()); };
        auto press = [&] {
            edit->SetFocus();
            PostMessageA(edit->Handle(), WM_KEYDOWN, c.vk, 1);
        };
        // Once the error is shown, OK is clicked.
        Application->OnShowException = [&](const char* className, std::string_view message) {
            shown.push_back(std::string(className) + ": " + std::string(message));
            if (c.modal) PostMessageA(ok->Handle(), BM_CLICK, 0, 0);
        };
        if (c.modal) {
            TTimer bound(nullptr);  // a key that never comes must not hold the test
            bound.SetInterval(5000);
            bound.SetOnTimer([&](TObject*) { form.SetModalResult(mrAbort); });
            form.OnShow = [&](TObject*) { press(); };
            TModalResult result = mrNone;
            try {
                result = form.ShowModal();
            } catch (const Exception& e) {
                ADD_FAILURE() << c.key << ": ShowModal ended in " << e.ClassName() << ": " << e.Message();
            }
            EXPECT_EQ(result, mrOk) << c.key;
            EXPECT_TRUE(upAtOk) << c.key << ": the form was not modal and shown when OK was clicked";
        } else {
            form.Show();
            press();
            EXPECT_NO_THROW(Application->ProcessMessages()) << c.key;
            EXPECT_TRUE(IsWindowVisible(form.Handle())) << c.key;
        }
        EXPECT_EQ(presses, 1) << c.key;
        EXPECT_EQ(shown, std::vector<std::string>{"EInvalidOperation: Cannot press now"}) << c.key;
    }
}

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
