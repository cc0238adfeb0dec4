// End-to-end tests of the installer's destination dialog under Wine: the real
// install.exe (its Unix path is the first argument) with a small package
// attached on the fly, driven through "&Change...", the dialog's list, edit
// and buttons, and the question and error boxes; judged by the texts a person
// sees: the dialog's path, drive and folder, the boxes, and the target shown
// in the installer window afterwards.
#include "E2e.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

const std::string kPackage = "DSTPKG";
const std::string kCaption = kPackage + " Installer";
const std::string kDialog = "Change Destination Directory";
const Ms kShort(5000);

std::string Question(const std::string& path) {
    return "The folder " + path + " does not exist. Create the new folder?";
}

// The fixture installer: two files for the target folder, one in a subfolder.
const packer::Bytes& InstallerBytes() {
    static const packer::Bytes bytes = [] {
        packer::RawPackage p;
        p.vendor = "DSTVND";
        p.packageName = kPackage;
        packer::RawRecord readme;
        readme.name = "ReadMe.txt";
        readme.data = "landed where the dialog said";
        readme.source = "C:\\build\\ReadMe.txt";
        packer::RawRecord nested = readme;
        nested.name = "Samples\\Data.bin";
        nested.data = std::string("\x01\x02\x03", 3);
        nested.source = "C:\\build\\Samples\\Data.bin";
        p.records = {readme, nested};
        return packer::BuildRawInstaller(packer::ReadFileBytes(ProgramArgument(0, "install.exe")), p, {});
    }();
    return bytes;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// One running installer with its window.
class Installer {
public:
    Installer(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir = {})
        : m_process(LaunchKit(exe, args, workDir)) {
        m_main = WaitForWindow(m_process, kCaption, kStartWait);
        // A start-up error box carries the installer's caption too.
        for (const WindowInfo& w : TopLevelWindows(m_process))
            if (w.className == "#32770") {
                const MessageBoxInfo box = FindMessageBox(m_process, kShort);
                throw DriveError("box \"" + box.caption + "\" instead of the window: " + box.text);
            }
    }
    ~Installer() {
        if (m_main && m_process.Running()) {
            CloseForm(m_main);
            (void)m_process.WaitForExit(kExitWait);
        }
    }

    const Process& Proc() const { return m_process; }
    HWND Main() const { return m_main; }
    std::string Target() const { return Find(Inspect(m_main), "PathPanel").caption; }

    // Presses "&Change..." and waits for the dialog.
    HWND OpenDialog() {
        Click(Inspect(m_main), "ChDestButton");
        HWND dialog = WaitForWindow(m_process, kDialog, kShort);
        m_dialog = dialog;
        return dialog;
    }
    std::vector<ControlInfo> Dialog() const { return Inspect(m_dialog); }
    HWND Control(const char* name) const { return reinterpret_cast<HWND>(Find(Dialog(), name).hwnd); }
    std::string PathText() const { return Find(Dialog(), "PathEdit").caption; }
    void Type(const std::string& text) const { SetText(Control("PathEdit"), text); }
    void Press(const char* button) const { Click(Dialog(), button); }

    // Waits until the dialog has gone and the installer window is usable again.
    void WaitClosed() const {
        WaitUntil([&] { return !IsWindowVisible(m_dialog) && IsWindowEnabled(m_main); }, kShort,
                  "the dialog to close and the installer window to be enabled");
    }
    // The box the dialog shows; a failure names the windows there are instead.
    MessageBoxInfo Box() const { return FindMessageBox(m_process, kShort); }
    // Answers a box and waits until it has gone.
    void Answer(const MessageBoxInfo& box, int id) const {
        AnswerMessageBox(box, id);
        WaitUntil([&] { return !IsWindow(box.hwnd) || !IsWindowVisible(box.hwnd); }, kShort, "the box to go");
    }
    bool BoxShown() const {
        for (const WindowInfo& w : TopLevelWindows(m_process))
            if (w.className == "#32770") return true;
        return false;
    }

private:
    Process m_process;
    HWND m_main = nullptr;
    HWND m_dialog = nullptr;
};

class DestDialog : public ::testing::Test {
protected:
    DestDialog() : folder("e2e-dest") { exe = folder.Write("install.exe", InstallerBytes()); }

    // A folder under the test's temp folder, made now.
    std::string Make(const std::string& relative) const {
        std::string path = folder.Path() + relative;
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
        return path;
    }

    TempFolder folder;
    std::string exe;
    const std::string winRoot = std::string(1, WindowsDrive()) + ":\\";
};

TEST_F(DestDialog, AnExistingTargetOpensInItsFolderAndOkReturnsItAsTheListReportsIt) {
    const std::string exists = Make("Exists");
    Make("Exists\\Sub");
    Installer app(exe, {exists + "\\"});
    ASSERT_EQ(app.Target(), exists + "\\");
    HWND dialog = app.OpenDialog();

    const std::vector<ControlInfo> c = app.Dialog();
    EXPECT_EQ(Find(c, "PathEdit").caption, exists);
    EXPECT_EQ(Find(c, "DirectoryListBox").caption, exists);
    const std::string drive = Find(c, "DriveComboBox").caption;
    EXPECT_EQ(drive.substr(0, 2), Upper(exists.substr(0, 2)));
    EXPECT_EQ(drive, Upper(drive)) << "drive names are shown in upper case";
    EXPECT_EQ(Find(c, "Label1").caption, "Select the new destination directory and click OK.");
    EXPECT_EQ(Find(c, "Label2").caption, "Path:");
    EXPECT_EQ(Find(c, "CancelButton").caption, "Cancel");
    EXPECT_EQ(Find(c, "OkButton").caption, "OK");
    // The list shows the folders of the path, the last one open, then "Sub".
    const std::string rows = Find(c, "DirectoryListBox").extra;
    EXPECT_NE(rows.find("> Exists\n"), std::string::npos) << rows;
    const std::string lastRow = rows.substr(rows.rfind('\n') + 1);
    EXPECT_EQ(lastRow.substr(lastRow.find_first_not_of(' ')), "Sub") << rows;
    EXPECT_FALSE(IsWindowEnabled(app.Main())) << "the installer window is disabled while the dialog is open";

    // Tab goes list, drive box, path, Cancel, OK.
    std::vector<HWND> order = {app.Control("DirectoryListBox"), app.Control("DriveComboBox"),
                               app.Control("PathEdit"), app.Control("CancelButton"), app.Control("OkButton")};
    for (size_t i = 0; i < order.size(); ++i) {
        HWND next = GetNextDlgTabItem(dialog, order[i], FALSE);
        EXPECT_EQ(next, order[(i + 1) % order.size()]) << "after tab stop " << i;
    }

    app.Press("OkButton");
    app.WaitClosed();
    EXPECT_FALSE(app.BoxShown());
    EXPECT_EQ(app.Target(), exists) << "the path as the list reports it: no trailing backslash";
}

TEST_F(DestDialog, TheDefaultTargetOpensOnTheWindowsDrivesRootAndCancelKeepsIt) {
    Installer app(exe, {});
    const std::string target = app.Target();
    ASSERT_EQ(target, winRoot + kPackage);
    ASSERT_FALSE(PathExists(target)) << "the default target must not exist yet";
    app.OpenDialog();
    const std::vector<ControlInfo> c = app.Dialog();
    EXPECT_EQ(Find(c, "PathEdit").caption, winRoot);
    EXPECT_EQ(Find(c, "DirectoryListBox").caption, winRoot);
    EXPECT_EQ(Find(c, "DriveComboBox").caption.substr(0, 2), winRoot.substr(0, 2));
    app.Press("CancelButton");
    app.WaitClosed();
    EXPECT_EQ(app.Target(), target);
}

TEST_F(DestDialog, AMissingTargetOnAnotherDriveStillOpensOnTheWindowsDrivesRoot) {
    ASSERT_NE(WindowsDrive(), 'Z');
    const std::string target = "Z:\\e2e-dest-missing\\deeper";
    ASSERT_FALSE(PathExists(target));
    Installer app(exe, {target});
    app.OpenDialog();
    const std::vector<ControlInfo> c = app.Dialog();
    EXPECT_EQ(Find(c, "PathEdit").caption, winRoot);
    EXPECT_EQ(Find(c, "DirectoryListBox").caption, winRoot);
    EXPECT_EQ(Find(c, "DriveComboBox").caption.substr(0, 2), winRoot.substr(0, 2));
    PressKey(app.Control("PathEdit"), VK_ESCAPE);
    app.WaitClosed();
    EXPECT_EQ(app.Target(), target);
}

TEST_F(DestDialog, TypingAnExistingFolderAsksNothingAndKeepsTheTextAsTyped) {
    const std::string exists = Make("Typed");
    Installer app(exe, {winRoot + kPackage});
    // However it is spelled, an existing folder is taken character for character,
    // by the OK button and by Enter alike.
    const std::string spellings[] = {exists + "\\", exists + "\\..\\Typed", Upper(exists)};
    for (size_t i = 0; i < std::size(spellings); ++i) {
        SCOPED_TRACE(spellings[i]);
        app.OpenDialog();
        app.Type(spellings[i]);
        if (i == 1) PressKey(app.Control("PathEdit"), VK_RETURN);
        else app.Press("OkButton");
        app.WaitClosed();
        EXPECT_FALSE(app.BoxShown());
        EXPECT_EQ(app.Target(), spellings[i]);
    }
}

TEST_F(DestDialog, AMissingFolderIsCreatedWithItsParentsOnYesAndLeftAloneOnNo) {
    Installer app(exe, {});
    // Yes: both levels are made and the list's spelling comes back.
    const std::string made = folder.Path() + "New\\Deeper\\";
    app.OpenDialog();
    app.Type(made);
    app.Press("OkButton");
    MessageBoxInfo box = app.Box();
    EXPECT_EQ(box.caption, "Change Destination");
    EXPECT_EQ(box.text, Question(made));
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
    app.Answer(box, IDYES);
    app.WaitClosed();
    EXPECT_TRUE(PathExists(made));
    EXPECT_EQ(app.Target(), made.substr(0, made.size() - 1));

    // No: nothing is made, the typed text is the target.
    const std::string notMade = folder.Path() + "NotMade\\Below";
    app.OpenDialog();
    app.Type(notMade);
    app.Press("OkButton");
    box = app.Box();
    EXPECT_EQ(box.text, Question(notMade));
    app.Answer(box, IDNO);
    app.WaitClosed();
    EXPECT_FALSE(PathExists(folder.Path() + "NotMade"));
    EXPECT_EQ(app.Target(), notMade);
}

TEST_F(DestDialog, AFolderThatCannotBeMadeShowsTheErrorAndKeepsTheDialogOpen) {
    Installer app(exe, {});
    const std::string bad = folder.Path() + "bad|name";
    app.OpenDialog();
    app.Type(bad);
    app.Press("OkButton");
    MessageBoxInfo box = app.Box();
    EXPECT_EQ(box.text, Question(bad));
    app.Answer(box, IDYES);
    box = app.Box();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, "Invalid folder name. Please try again.");
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    app.Answer(box, IDOK);
    EXPECT_EQ(app.PathText(), bad) << "the dialog stays open with its text";
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    app.Press("CancelButton");
    app.WaitClosed();
    EXPECT_EQ(app.Target(), winRoot + kPackage);
}

TEST_F(DestDialog, CancelAndEscAfterEditingKeepTheTargetAndTheNextOpeningIsPrimedAgain) {
    const std::string exists = Make("Kept");
    Installer app(exe, {exists});
    for (const char* how : {"Cancel", "Esc", "close box"}) {
        SCOPED_TRACE(how);
        app.OpenDialog();
        app.Type(folder.Path() + "Edited");
        if (std::string(how) == "Cancel") app.Press("CancelButton");
        else if (std::string(how) == "Esc") PressKey(app.Control("PathEdit"), VK_ESCAPE);
        else CloseForm(WaitForWindow(app.Proc(), kDialog, kShort));
        app.WaitClosed();
        EXPECT_FALSE(app.BoxShown());
        EXPECT_EQ(app.Target(), exists);
        EXPECT_FALSE(PathExists(folder.Path() + "Edited"));
    }
    app.OpenDialog();
    EXPECT_EQ(app.PathText(), exists) << "the edited text is replaced by the primed folder";
    app.Press("CancelButton");
    app.WaitClosed();
}

TEST_F(DestDialog, AnEmptyTargetSkipsThePrimingAndAnEmptyPathCannotBeCreated) {
    const std::string first = Make("First");
    Make("First\\Inner");
    Installer app(exe, {first});
    app.OpenDialog();
    // A double-click on "Inner" opens it and the path follows the list.
    const ControlInfo list = Find(app.Dialog(), "DirectoryListBox");
    const std::string rows = list.extra;
    int openRows = 0;
    for (size_t at = 0; (at = rows.find("> ", at)) != std::string::npos; ++at) ++openRows;
    HWND listWindow = reinterpret_cast<HWND>(list.hwnd);
    const LPARAM at = MAKELPARAM(40, openRows * 16 + 8);  // the first row below the open folders
    PostMessageA(listWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(listWindow, WM_LBUTTONUP, 0, at);
    PostMessageA(listWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(listWindow, WM_LBUTTONUP, 0, at);
    WaitForCaption(WaitForWindow(app.Proc(), kDialog, kShort), "PathEdit", first + "\\Inner", kShort);

    // An empty path: the question has two blanks in a row; Yes fails, No
    // closes with an empty target.
    app.Type("");
    app.Press("OkButton");
    MessageBoxInfo box = app.Box();
    EXPECT_EQ(box.text, "The folder  does not exist. Create the new folder?");
    app.Answer(box, IDYES);
    box = app.Box();
    EXPECT_EQ(box.text, "Invalid folder name. Please try again.");
    app.Answer(box, IDOK);
    EXPECT_EQ(app.PathText(), "");
    app.Press("OkButton");
    app.Answer(app.Box(), IDNO);
    app.WaitClosed();
    EXPECT_EQ(app.Target(), "");

    // With no target there is nothing to prime: the dialog shows where it was.
    app.OpenDialog();
    EXPECT_EQ(app.PathText(), first + "\\Inner");
    EXPECT_EQ(Find(app.Dialog(), "DirectoryListBox").caption, first + "\\Inner");
    app.Press("CancelButton");
    app.WaitClosed();
    EXPECT_EQ(app.Target(), "");
}

// Every logged destination is path + "," + stamp, and the uninstaller reads
// the path up to the first comma: a folder with a comma is refused before
// anything is made, the dialog with its error box.
TEST_F(DestDialog, TheDialogRefusesAFolderWithACommaAndMakesNothing) {
    const std::string existing = Make("Has,Comma");
    struct Case {
        std::string typed;
        std::string mustNotExist;  // "" when the folder exists already
    };
    const Case cases[] = {
        {folder.Path() + "Kit,1", folder.Path() + "Kit,1"},
        {folder.Path() + "New,Dir\\Deeper\\", folder.Path() + "New,Dir"},
        {existing, ""},
        {existing + "\\", ""},
        {",", folder.Path() + ","},
    };
    const auto refused = [&](Installer& app, const Case& c) {
        SCOPED_TRACE(c.typed);
        app.OpenDialog();
        app.Type(c.typed);
        app.Press("OkButton");
        const MessageBoxInfo box = app.Box();
        EXPECT_EQ(box.caption, "Error") << "no question comes first";
        EXPECT_EQ(box.text, "Invalid folder name. Please try again.");
        app.Answer(box, IDOK);
        EXPECT_EQ(app.PathText(), c.typed) << "the dialog stays open with its text";
        EXPECT_FALSE(IsWindowEnabled(app.Main()));
        app.Press("CancelButton");
        app.WaitClosed();
        EXPECT_EQ(app.Target(), winRoot + kPackage);
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(PathExists(c.mustNotExist));
        }
    };
    {
        Installer app(exe, {winRoot + kPackage}, folder.Path());
        for (const Case& c : cases) refused(app, c);
    }
    // A relative name is judged by its full path, as the Install button
    // judges it: under a current folder with a comma it is refused too.
    const std::string comma = Make("cwd,x") + "\\";
    Installer app(exe, {winRoot + kPackage}, comma);
    refused(app, {"typed", comma + "typed"});
}

// A target that reaches the Install button with a comma in its full path (from
// the command line, or relative to a current folder that holds one) is
// refused there with a box that says why; the window stays ready and nothing
// is written, and another folder can still be chosen and installed to.
TEST_F(DestDialog, TheInstallButtonRefusesATargetWithACommaAndWritesNothing) {
    const std::string comma = Make("cwd,x") + "\\";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string workDir;
        std::string full;  // the full target the box names
    };
    const Case cases[] = {
        {"command line", {folder.Path() + "Kit,1"}, folder.Path(), folder.Path() + "Kit,1\\"},
        {"command line, with the trailing backslash", {folder.Path() + "Kit,2\\"}, folder.Path(),
         folder.Path() + "Kit,2\\"},
        {"relative on the command line", {"sub"}, comma, comma + "sub\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installer app(exe, c.args, c.workDir);
        Click(Inspect(app.Main()), "InstallButton");
        const MessageBoxInfo box = app.Box();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text, "The folder " + c.full +
                                " contains a comma, which the install log cannot hold. Please choose another folder.");
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        app.Answer(box, IDOK);
        const std::vector<ControlInfo> w = Inspect(app.Main());
        EXPECT_TRUE(Find(w, "InstallButton").visible);
        EXPECT_TRUE(Find(w, "InstallButton").enabled);
        EXPECT_TRUE(Find(w, "PathPanel").visible);
        EXPECT_FALSE(Find(w, "OKButton").visible);
        EXPECT_EQ(Find(w, "HeadLabel").caption,
                  "This program will install the " + kPackage + " package\r\nto this directory:");
        EXPECT_FALSE(PathExists(c.full)) << "the target was made";
    }

    // The window is still ready: another folder takes the installation.
    Installer app(exe, {folder.Path() + "Kit,3"});
    Click(Inspect(app.Main()), "InstallButton");
    app.Answer(app.Box(), IDOK);
    const std::string good = folder.Path() + "Kit3";
    app.OpenDialog();
    app.Type(good);
    app.Press("OkButton");
    app.Answer(app.Box(), IDYES);
    app.WaitClosed();
    Click(Inspect(app.Main()), "InstallButton");
    (void)WaitForControl(app.Main(), "OKButton", [](const ControlInfo& i) { return i.visible; }, Ms(30000),
                         "the OK button after the run");
    EXPECT_EQ(Find(Inspect(app.Main()), "HeadLabel").caption.rfind("Installation complete!", 0), 0u)
        << Find(Inspect(app.Main()), "HeadLabel").caption;
    EXPECT_TRUE(PathExists(good + "\\ReadMe.txt"));
    EXPECT_FALSE(PathExists(folder.Path() + "Kit,3"));
}

TEST_F(DestDialog, TheInstallationLandsInTheFolderTheDialogChose) {
    Installer app(exe, {});
    const std::string chosen = folder.Path() + "Landing\\Here\\";
    app.OpenDialog();
    app.Type(chosen);
    app.Press("OkButton");
    app.Answer(app.Box(), IDYES);
    app.WaitClosed();
    const std::string target = chosen.substr(0, chosen.size() - 1);
    ASSERT_EQ(app.Target(), target);

    Click(Inspect(app.Main()), "InstallButton");
    (void)WaitForControl(app.Main(), "OKButton", [](const ControlInfo& i) { return i.visible; }, Ms(30000),
                         "the OK button after the run");
    EXPECT_EQ(Find(Inspect(app.Main()), "HeadLabel").caption.rfind("Installation complete!", 0), 0u)
        << Find(Inspect(app.Main()), "HeadLabel").caption;
    EXPECT_TRUE(PathExists(target + "\\ReadMe.txt"));
    EXPECT_TRUE(PathExists(target + "\\Samples\\Data.bin"));
    EXPECT_TRUE(PathExists(target + "\\FileLog.ini"));
    EXPECT_FALSE(PathExists(winRoot + kPackage)) << "nothing went to the default target";
}

}  // namespace
