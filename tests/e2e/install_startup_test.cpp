// End-to-end tests of the installer's start-up under Wine: the real
// install.exe (its Unix path is the first argument) with fixture packages
// attached on the fly by the packer's core, one file per case in a temp
// folder of the prefix the test runs in. Each case starts its own copy; the
// Process object ends it if the case fails half-way.
#include "E2e.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace autodrive;
using namespace e2e;

namespace {

// The vendor word also names the key under HKEY_LOCAL_MACHINE\Software that the load-error test
// expects to be absent after each case, so it must be a name that nothing else in the prefix
// creates.
const std::string kVendor = "E2EVND";
const std::string kPackage = "E2EPKG";
// Compared with the ready window's caption and with the title of the hidden application window,
// and used to find the window by its caption.
const std::string kCaption = kPackage + " Installer";
// 2^30 = 1073741824 is an exclusive bound for both the package offset and Len: the cases use
// kLimit as a refused value and, for the offset, kLimit - 1 as one that still passes the range
// check.
constexpr int32_t kLimit = int32_t{1} << 30;

// The fixed first part of the box for code FFh. The exception's class and message follow directly
// after the line break, for example "EReadError: Stream read error", so a case appends just that
// part.
const std::string kBoxTextFF =
    "An exception occurred while loading. Please contact the factory for assistance. Details are as follows:\r\n";

// The program is read from disk once, at the first call, and later calls share the same bytes. As
// a function-local static it is not read before a test asks for it, and the reference stays good
// for the rest of the run.
const packer::Bytes& Image() {
    static const packer::Bytes image = packer::ReadFileBytes(ProgramArgument(0, "install.exe"));
    return image;
}

// The valid package that the cases start from. Callers get their own copy and spoil or change
// fields in it, so one case cannot leak into the next.
packer::RawPackage Package() {
    packer::RawPackage p;
    p.vendor = kVendor;
    p.packageName = kPackage;
    return p;
}

// Builds a complete file in memory: the program, then the package. Damage inside the package comes
// from the fields of `package`; damage to the offset, the end of the file or the bytes behind the
// package comes from `attach`, whose defaults give an intact file.
packer::Bytes Installer(const packer::RawPackage& package, const packer::RawAttach& attach = {}) {
    return packer::BuildRawInstaller(Image(), package, attach);
}

std::string Describe(const std::vector<WindowInfo>& windows) {
    std::string out;
    for (const WindowInfo& w : windows) out += " \"" + w.caption + "\" (" + w.className + ")";
    return out;
}

// The first visible window of the program, whatever it is.
WindowInfo FirstWindow(const Process& p) {
    // The predicate accepts every window, so a message box counts as well as the installer's own
    // window. That lets the caller see which of the two came up.
    HWND h = WaitForWindow(p, [](const WindowInfo&) { return true; }, kStartWait, "its first window");
    for (const WindowInfo& w : TopLevelWindows(p))
        if (w.hwnd == h) return w;
    // The window can vanish between the wait and the second listing. The handle is then returned
    // with an empty class name, which StartReady does not take for a box.
    return {h, GetText(h), ""};
}

// Starts the installer and waits for its ready window; a box instead is a
// failure that shows the box's caption and text.
HWND StartReady(const Process& p) {
    WindowInfo first = FirstWindow(p);
    // "#32770" is the class Windows gives its dialogs, message boxes included.
    if (first.className == "#32770") {
        MessageBoxInfo box = FindMessageBox(p, kExitWait);
        ADD_FAILURE() << "box \"" << box.caption << "\" instead of the window: " << box.text;
        // The box is answered so that the program can end by itself. The null result tells the
        // caller that there is no window to go on with.
        AnswerMessageBox(box, IDOK);
        return nullptr;
    }
    // A wrong caption marks the test as failed but the handle is still returned, so the caller can
    // close the window. ASSERT_EQ could not stand here, because it returns without a value.
    EXPECT_EQ(first.caption, kCaption);
    return first.hwnd;
}

void CloseAndWait(const Process& p, HWND form) {
    CloseForm(form);
    // A program that fails to end becomes a test failure here instead of an exception that would
    // skip the caller's remaining cases. The exit code is deliberately dropped.
    EXPECT_NO_THROW((void)p.RequireExit(kExitWait));
}

// One damaged file with the exact box it must produce; caption and text are compared in full, not
// by a part of them.
struct LoadErrorCase {
    std::string what;
    packer::Bytes file;
    std::string caption;
    std::string text;
};

// Builds the files in the order of the codes they provoke, 00h to 04h and then FFh. A case passes
// the checks that belong to the lower codes and fails at its own, so the code in the caption shows
// which check stopped the load.
std::vector<LoadErrorCase> LoadErrorCases() {
    const std::string e00 = "No package is attached. Please contact the factory for assistance.";
    const std::string e01 = "This file is corrupted. Please contact the factory for assistance.";
    const std::string e02 = "This file is truncated. Try downloading it again, or contact the factory for assistance.";
    const std::string e03 = "The package is corrupted. Please contact the factory for assistance.";
    const std::string e04 =
        "The package is truncated. Try downloading it again, or contact the factory for assistance.";
    const packer::RawPackage good = Package();
    // The package starts where the program ends, so this size is also the default offset. The
    // cutTo values below count from the start of the file, which is why they are all written as
    // image plus something.
    const size_t image = Image().size();

    std::vector<LoadErrorCase> cases;
    // The file is moved, not copied, because it holds a whole installer image and the list keeps
    // all of them at once.
    auto add = [&](std::string what, packer::Bytes file, const char* caption, std::string text) {
        cases.push_back({std::move(what), std::move(file), caption, std::move(text)});
    };
    add("the bare program, tag still XXXX", Image(), "Load Error 00h", e00);

    // Off + 4 must reach 4096, and Off must stay below 2^30.
    packer::RawAttach at;
    // 4091 + 4 = 4095 falls one short of 4096. The smallest offset that passes is 4092, which is
    // used further down.
    at.tagOffset = 4091;
    add("offset 4091", Installer(good, at), "Load Error 01h", e01);
    at.tagOffset = -1;
    add("offset -1", Installer(good, at), "Load Error 01h", e01);
    at.tagOffset = kLimit;
    add("offset 2^30", Installer(good, at), "Load Error 01h", e01);
    // The largest offset that passes the range check. The four bytes of Len would lie far past the
    // end of the file, so the failure moves from code 01h to 02h.
    at.tagOffset = kLimit - 1;
    add("offset 2^30 - 1 (passes, but the file is shorter)", Installer(good, at), "Load Error 02h", e02);

    // Offset 4092 passes the offset check and points into the program's own
    // code, so the later checks judge whatever bytes lie there.
    int32_t codeLen;
    // Takes the four bytes that the loader would read as Len at this offset; memcpy avoids reading
    // a byte buffer through an int pointer. The program must be at least 4096 bytes long for this.
    std::memcpy(&codeLen, Image().data() + 4092, 4);
    // The bytes found there depend on how the program was built, so the expected code is worked
    // out from them: a value below 4096 or from 2^30 up must give 03h. A value in range whose span
    // ends inside the program adds no case, because the loader would go on and read code as a
    // package.
    if (codeLen < 4096 || codeLen >= kLimit) {
        at.tagOffset = 4092;
        add("offset 4092, Len " + std::to_string(codeLen) + " from the code", Installer(good, at), "Load Error 03h",
            e03);
    } else if (int64_t{4092} + codeLen > int64_t(image)) {
        at.tagOffset = 4092;
        add("offset 4092, Len " + std::to_string(codeLen) + " from the code", Installer(good, at), "Load Error 04h",
            e04);
    }

    // The four bytes of Len must be in the file.
    packer::RawAttach cut;
    // Three of the four bytes of Len are left, so Len cannot be read at all.
    cut.cutTo = image + 3;
    add("file ends 3 bytes after the offset", Installer(good, cut), "Load Error 02h", e02);
    // Now Len is complete and reads 4096, which passes its range check. The body behind it is
    // missing altogether, so the check for the whole package fails instead.
    cut.cutTo = image + 4;
    add("file ends 4 bytes after the offset", Installer(good, cut), "Load Error 04h", e04);

    // 4096 <= Len < 2^30.
    for (int32_t len : {4095, kLimit, -4096}) {
        packer::RawPackage p = Package();
        // Only the stored number changes; the body stays as it was. The three values are one below
        // the lower bound, exactly the upper bound, and a negative number that must not pass as a
        // large unsigned one.
        p.lenField = len;
        add("Len " + std::to_string(len), Installer(p), "Load Error 03h", e03);
    }

    // The whole package must be in the file.
    cut.cutTo = image + 4096 - 1;
    add("file one byte short of offset + Len", Installer(good, cut), "Load Error 04h", e04);

    // Header reads past the body, and a name the installation cannot record.
    packer::RawPackage longName = Package();
    // Len counts its own four bytes, so a package of 4096 has a body of 4092. A name of 5000 bytes
    // runs off its end and the read fails.
    longName.packageNameLength = 5000;
    add("package name length 5000 in a 4092-byte body", Installer(longName), "Load Error FFh",
        kBoxTextFF + "EReadError: Stream read error");
    packer::RawPackage negative = Package();
    // A negative length must end in the same read error and not be taken for an empty word.
    negative.vendorLength = -1;
    add("vendor word length -1", Installer(negative), "Load Error FFh", kBoxTextFF + "EReadError: Stream read error");
    // The body ends right before FileCount: 4 + 4078 + 4 + 6 = 4092 bytes.
    packer::RawPackage noCount = Package();
    // The sum is the vendor's length field (4), the vendor (4078), the name's length field (4) and
    // "E2EPKG" (6). Padding is off, so nothing follows the name. If kPackage gets a different
    // length, 4078 must change by the same amount the other way.
    noCount.vendor = std::string(4078, 'v');
    noCount.pad = false;
    noCount.lenField = 4096;
    add("FileCount past the end of the body", Installer(noCount), "Load Error FFh",
        kBoxTextFF + "EReadError: Stream read error");
    packer::RawPackage comma = Package();
    comma.packageName = "E2E,PKG";
    add("package name with a comma", Installer(comma), "Load Error FFh",
        kBoxTextFF + "PackageError: The package name \"E2E,PKG\" contains a comma.");
    // Names the log, the Start-menu folder or the registry value cannot hold.
    struct Refused {
        std::string vendor, package, why;
    };
    // A row spoils one of the two names and keeps the other valid, so the message shows which name
    // was judged. The offending name is quoted back unchanged, even with a line break in it.
    const Refused refused[] = {
        {kVendor, "", "The package name \"\" is empty."},
        {kVendor, "E2E\r\nPKG", "The package name \"E2E\r\nPKG\" contains a control character."},
        {kVendor, "E2E=PKG", "The package name \"E2E=PKG\" contains \"=\", which the install log cannot hold in a name."},
        {";E2EVND", kPackage, "The vendor word \";E2EVND\" starts with \";\", which the install log cannot hold."},
        {"[E2EVND", kPackage, "The vendor word \"[E2EVND\" starts with \"[\", which the install log cannot hold."},
        {kVendor, "E2E\\PKG", "The package name \"E2E\\PKG\" contains \"\\\", which no folder name may hold."},
        {"E2E/VND", kPackage, "The vendor word \"E2E/VND\" contains \"/\", which no folder name may hold."},
        {kVendor, "E2E?PKG", "The package name \"E2E?PKG\" contains \"?\", which no folder name may hold."},
    };
    for (const Refused& r : refused) {
        packer::RawPackage p = Package();
        p.vendor = r.vendor;
        p.packageName = r.package;
        add("refused names \"" + r.vendor + "\" / \"" + r.package + "\"", Installer(p), "Load Error FFh",
            kBoxTextFF + "PackageError: " + r.why);
    }
    // A record the run would refuse half-way, behind one it would write: the
    // whole package is refused before the window opens.
    struct BadRecord {
        uint8_t mode;
        std::string name, source, why;
    };
    // The first three rows have a good file name and a bad source path, the last three a bad file
    // name. The source-path messages give the record's number, which counts from 1, so the bad
    // record behind the good one is number 2.
    const BadRecord badRecords[] = {
        {lmTarget, "x.txt", "a=b", "File record 2 has the source path \"a=b\", which the install log cannot hold."},
        {lmTarget, "x.txt", ";x", "File record 2 has the source path \";x\", which the install log cannot hold."},
        {lmTarget, "x.txt", "[x]", "File record 2 has the source path \"[x]\", which the install log cannot hold."},
        {lmTarget, "..\\x", "s\\x",
         "The file name \"..\\x\" is refused: the part \"..\" leaves the destination folder."},
        {lmTarget, "a,b.txt", "s\\x",
         "The file name \"a,b.txt\" is refused: it contains a comma, which the install log cannot hold in a "
         "destination."},
        {lmSystem, "sub\\x.dll", "s\\x.dll",
         "The file name \"sub\\x.dll\" is refused: only files for the target folder may have subfolders (location "
         "mode 2)."},
    };
    for (const BadRecord& r : badRecords) {
        packer::RawPackage p = Package();
        packer::RawRecord ok;
        ok.name = "ok.txt";
        ok.data = "ok";
        ok.source = "s\\ok.txt";
        packer::RawRecord bad;
        bad.locMode = r.mode;
        bad.name = r.name;
        bad.data = "bad";
        bad.source = r.source;
        // The good record goes first. A check made while installing would already have written
        // ok.txt when it met the bad one.
        p.records = {ok, bad};
        add("record 2: mode " + std::to_string(r.mode) + ", name \"" + r.name + "\", source \"" + r.source + "\"",
            Installer(p), "Load Error FFh", kBoxTextFF + "PackageError: " + r.why);
    }
    return cases;
}

TEST(LoadError, EachFailedCheckShowsItsBoxEndsTheProgramAndWritesNothing) {
    // The folder is made before the root is listed below, so it cannot be counted as a new entry
    // there.
    const TempFolder folder("e2e-load");
    const std::string root = std::string(1, WindowsDrive()) + ":\\";
    const std::set<std::string> rootBefore = FolderEntries(root);
    // An empty listing would mean that the root could not be seen, and the comparison after each
    // case would then prove nothing.
    ASSERT_FALSE(rootBefore.empty()) << root;
    // The registry check must be able to see keys at all.
    ASSERT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft"));

    const std::vector<LoadErrorCase> cases = LoadErrorCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const LoadErrorCase& k = cases[i];
        SCOPED_TRACE(k.what);
        // Each case gets a file name of its own, so a copy that is still running cannot block the
        // writing of the next one.
        const std::string exe = folder.Write("load" + std::to_string(i) + ".exe", k.file);
        Process p = Launch(exe);
        MessageBoxInfo box;
        try {
            box = FindMessageBox(p, kStartWait);
        } catch (const DriveError& e) {
            // Without a box there is nothing to compare, so the case ends here and lists the
            // windows that were there instead. Leaving the loop body destroys the Process object,
            // which ends the program.
            ADD_FAILURE() << e.what() << "; windows:" << Describe(TopLevelWindows(p));
            continue;
        }
        EXPECT_EQ(box.caption, k.caption);
        EXPECT_EQ(box.text, k.text);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        // While the box is up it is the program's only visible window ...
        std::vector<WindowInfo> others;
        for (const WindowInfo& w : TopLevelWindows(p))
            if (w.hwnd != box.hwnd) others.push_back(w);
        EXPECT_TRUE(others.empty()) << "also visible:" << Describe(others);
        AnswerMessageBox(box, IDOK);

        // ... and after OK the program ends without its window showing.
        const auto deadline = std::chrono::steady_clock::now() + kExitWait;
        std::vector<WindowInfo> shown;
        // Looks at the windows every 20 ms until the program has ended. Dialogs are left out of
        // the list, because the answered box may still be visible for a moment.
        while (!p.WaitForExit(Ms(20))) {
            for (const WindowInfo& w : TopLevelWindows(p))
                if (w.className != "#32770") shown.push_back(w);
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "still running " << kExitWait.count() << " ms after OK";
                break;
            }
        }
        EXPECT_TRUE(shown.empty()) << "shown after OK:" << Describe(shown);

        // Compared after the program has ended, so anything written on its way out is seen too.
        // The listing is from before the first case: an entry left by one case is reported for the
        // later ones as well.
        EXPECT_EQ(FolderEntries(root), rootBefore) << "new entries in " << root;
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + kVendor));
    }
}

TEST(LoadError, PackagesAtTheBoundsAndWithOddCountsAreAccepted) {
    struct Case {
        const char* what;
        packer::Bytes file;
    };
    // The first case below relies on this size: it must meet the lower bound of Len exactly. A
    // change to the fixture's names or padding that alters the size would make the case miss the
    // bound unnoticed.
    ASSERT_EQ(packer::BuildRawPackage(Package()).size(), 4096u) << "the fixture package must be exactly 4096 bytes";
    packer::RawAttach trailing;
    trailing.trailingBytes = 100;
    // A count of zero or below must be accepted as a package without files, not refused as
    // damaged.
    packer::RawPackage zero = Package(), negative = Package();
    zero.fileCount = 0;
    negative.fileCount = -5;
    const Case cases[] = {
        {"Len exactly 4096, ending at the end of the file", Installer(Package())},
        {"100 bytes after the package", Installer(Package(), trailing)},
        {"FileCount 0", Installer(zero)},
        {"FileCount -5", Installer(negative)},
    };
    const TempFolder folder("e2e-accept");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Process p = Launch(folder.Write("accept" + std::to_string(i) + ".exe", cases[i].file));
        if (HWND form = StartReady(p)) CloseAndWait(p, form);
    }
}

TEST(ReadyWindow, ShowsThePackageNameAndTheTargetFromTheFirstArgumentOrTheWindowsDrive) {
    struct Case {
        const char* arguments;  // the command line after the program, as typed
        std::string target;
    };
    // The first row would come out differently under the C runtime's rules, where \" stands for a
    // literal quote; here the backslash belongs to the path and the quote ends the argument. The
    // second row shows that a further argument is ignored, the third the default when none is
    // given.
    const Case cases[] = {
        {"\"D:\\Some Folder\\\"", "D:\\Some Folder\\"},  // unchanged: the trailing "\" stays
        {"E:\\Target second", "E:\\Target"},
        {"", std::string(1, WindowsDrive()) + ":\\" + kPackage},
    };
    const TempFolder folder("e2e-ready");
    const std::string exe = folder.Write("install.exe", Installer(Package()));
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("arguments: ") + k.arguments);
        RawProcess p(exe, k.arguments);
        HWND form = nullptr;
        try {
            // Waits for the caption, not for just any window, so an error box in its place ends in
            // the DriveError below.
            form = p.WaitForWindow(kCaption, kStartWait);
        } catch (const DriveError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // The title belongs to a hidden window of class TApplication, separate from the form, so
        // it needs a check of its own.
        EXPECT_EQ(HiddenWindowText(p.Id(), "TApplication"), kCaption) << "the application's title";

        const std::vector<ControlInfo> c = Inspect(form);
        EXPECT_EQ(Find(c, "HeadLabel").caption,
                  "This program will install the " + kPackage + " package\r\nto this directory:");
        EXPECT_EQ(Find(c, "PathPanel").caption, k.target);
        struct Button {
            const char* name;
            const char* caption;
            bool visible;
        };
        for (const Button& b : {Button{"ChDestButton", "&Change...", true}, Button{"InstallButton", "Install", true},
                                Button{"OKButton", "OK", false}}) {
            const ControlInfo& control = Find(c, b.name);
            EXPECT_EQ(control.caption, b.caption) << b.name;
            EXPECT_EQ(control.visible, b.visible) << b.name;
            if (b.visible) {
                EXPECT_TRUE(control.enabled) << b.name;
            }
        }
        // Headline 57 + target row 25 + gap 8 + button row 25.
        RECT client;
        // The client area is measured because it leaves out the frame and the title bar, whose
        // sizes depend on the desktop's settings.
        ASSERT_TRUE(GetClientRect(form, &client));
        EXPECT_EQ(client.bottom - client.top, 115);
        CloseForm(form);
        EXPECT_TRUE(p.WaitForExit(kExitWait)) << "still running after its window was closed";
    }
}

TEST(ReadyWindow, KeepsItsHeightButTakesAnyWidth) {
    const TempFolder folder("e2e-size");
    Process p = Launch(folder.Write("install.exe", Installer(Package())));
    HWND form = StartReady(p);
    ASSERT_TRUE(form);
    RECT start;
    ASSERT_TRUE(GetWindowRect(form, &start));
    const int width = start.right - start.left, height = start.bottom - start.top;

    struct Case {
        const char* what;
        bool moveWindow;  // MoveWindow, else SetWindowPos
        int dw, dh;
    };
    // The offsets apply to the starting size, not to the size the previous case left. Both
    // functions are used so that neither way of resizing gets past the fixed height.
    const Case cases[] = {
        {"taller by SetWindowPos", false, 0, 120},
        {"wider by MoveWindow", true, 160, 0},
        {"narrower and shorter by SetWindowPos", false, -60, -40},
        {"wider and taller by MoveWindow", true, 90, 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int w = width + k.dw, h = height + k.dh;
        if (k.moveWindow) ASSERT_TRUE(MoveWindow(form, start.left, start.top, w, h, TRUE));
        else ASSERT_TRUE(SetWindowPos(form, nullptr, start.left, start.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE));
        RECT r{};
        try {
            WaitUntil(
                [&] {
                    GetWindowRect(form, &r);
                    // The width must become the one asked for while the height must still be the
                    // starting one. With +90 and +200, for example, the window ends 90 wider and
                    // no taller.
                    return r.right - r.left == w && r.bottom - r.top == height;
                },
                Ms(2000), "the new size");
        } catch (const DriveError&) {
            // `r` lives outside the wait, so it still holds the last size measured and the message
            // can show it.
            ADD_FAILURE() << "asked for " << w << "x" << h << " from " << width << "x" << height << ", got "
                          << r.right - r.left << "x" << r.bottom - r.top;
        }
    }
    CloseAndWait(p, form);
}

}  // namespace
