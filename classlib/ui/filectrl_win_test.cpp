// Win32 tests of the drive combo box and the directory list box, run under
// Wine on a throw-away folder tree: the rows the list shows, moving it by
// Directory, by a double-click and by the drive box, OnChange, the folders it
// refuses, and that none of it moves the process's current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/testdata/ApplicationTest.h"

#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "ui/FileCtrl.h"
#include "ui/FolderChain.h"
#include "ui/Forms.h"

namespace {

std::string Rows(const TDirectoryListBox& list) {
    std::string out;
    for (int i = 0; i < list.ItemCount(); ++i) out += (i ? "|" : "") + list.Items(i);
    return out;
}

// A first free drive letter, for a drive that does not exist.
char MissingDrive() {
    DWORD drives = GetLogicalDrives();
    for (char d = 'Q'; d <= 'Y'; ++d)
        if (!((drives >> (d - 'A')) & 1u)) return d;
    return 0;
}

class FileCtrlTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        char temp[MAX_PATH + 1] = {};
        GetTempPathA(sizeof temp, temp);
        root = FolderPathForm(std::string(temp) + "filectrl-" + std::to_string(GetCurrentProcessId()));
        kit = root + "\\Kit";
        for (const std::string& d : {root, kit, kit + "\\beta", kit + "\\Alpha", kit + "\\gamma", kit + "\\Hidden",
                                     kit + "\\Alpha\\Deep"})
            ASSERT_TRUE(CreateDirectoryA(d.c_str(), nullptr) || DirectoryExists(d)) << d;
        SetFileAttributesA((kit + "\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        HANDLE f = CreateFileA((kit + "\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        CloseHandle(f);
        cwd = GetCurrentDir();

        form.reset(new TForm(nullptr, TCustomForm::CreateNewTag{}));
        form->SetBounds(50, 50, 400, 360);
        combo = new TDriveComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(8, 8, 200, 22);
        combo->SetTextCase(tcUpperCase);
        list = new TDirectoryListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(8, 40, 300, 260);
        combo->SetDirList(list);
        list->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, list);
            changes.push_back(list->Directory());
        };
        form->Show();
        Application->ProcessMessages();
    }

    void TearDown() override {
        form.reset();
        ApplicationTest::TearDown();
        EXPECT_EQ(GetCurrentDir(), cwd) << "the process's current folder moved";
        for (const char* d :
             {"\\Kit\\Alpha\\Deep", "\\Kit\\delta", "\\Kit\\Alpha", "\\Kit\\beta", "\\Kit\\gamma", "\\Kit\\Hidden"})
            RemoveDirectoryA((root + d).c_str());
        DeleteFileA((kit + "\\file.txt").c_str());
        RemoveDirectoryA(kit.c_str());
        RemoveDirectoryA(root.c_str());
    }

    // Double-clicks row i of the list's window as the mouse would.
    void DoubleClickRow(int i) {
        HWND h = list->Handle();
        RECT r{};
        ASSERT_NE(SendMessageA(h, LB_GETITEMRECT, WPARAM(i), LPARAM(&r)), LB_ERR) << "row " << i;
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(h, WM_LBUTTONUP, 0, at);
        SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(h, WM_LBUTTONUP, 0, at);
        Application->ProcessMessages();
    }

    std::string root, kit, cwd;
    TOwnedObject<TForm> form;
    TDriveComboBox* combo = nullptr;
    TDirectoryListBox* list = nullptr;
    std::vector<std::string> changes;
};

TEST_F(FileCtrlTest, ListStartsInTheCurrentFolderWithoutReportingAChange) {
    EXPECT_EQ(list->Directory(), FolderPathForm(cwd));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(combo->Drive(), char(toupper(cwd[0])));
}

TEST_F(FileCtrlTest, AListShowsItsStartingFolderAsItIsWhenItsWindowIsMade) {
    // Made while the current folder is Kit, as a form read at a program's
    // start; a folder appears there before the list is first shown.
    ASSERT_TRUE(SetCurrentDirectoryA(kit.c_str()));
    auto* later = new TDirectoryListBox(form.get());
    ASSERT_TRUE(SetCurrentDirectoryA(cwd.c_str()));
    ASSERT_TRUE(CreateDirectoryA((kit + "\\delta").c_str(), nullptr));
    later->SetBounds(8, 40, 300, 260);
    later->SetParent(form.get());  // the form is shown: the window is made now
    HWND h = later->Handle();

    std::string expected;
    for (const std::string& part : SplitFolderChain(kit)) expected += part + "|";
    expected += "Alpha|beta|delta|gamma";
    std::string shownRows;
    const LRESULT count = SendMessageA(h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH + 1] = {};
        SendMessageA(h, LB_GETTEXT, WPARAM(i), LPARAM(text));
        shownRows += (i ? "|" : "") + std::string(text);
    }
    EXPECT_EQ(shownRows, expected) << "the window's rows";
    EXPECT_EQ(Rows(*later), expected);
    EXPECT_EQ(later->Directory(), kit);
    EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), later->ItemIndex());
    EXPECT_EQ(later->ItemPath(later->ItemIndex()), kit);
}

TEST_F(FileCtrlTest, ListShowsThePathsFoldersThenTheVisibleSubfoldersByName) {
    list->SetDirectory(kit);
    std::vector<std::string> chain = SplitFolderChain(kit);
    std::string expected;
    for (const std::string& part : chain) expected += part + "|";
    expected += "Alpha|beta|gamma";  // no file, no hidden folder, sorted without regard to case
    EXPECT_EQ(Rows(*list), expected);
    EXPECT_EQ(list->ItemIndex(), int(chain.size()) - 1) << "the open folder is the selected row";
    // The window holds the same rows.
    HWND h = list->Handle();
    ASSERT_EQ(SendMessageA(h, LB_GETCOUNT, 0, 0), list->ItemCount());
    EXPECT_EQ(SendMessageA(h, LB_GETCURSEL, 0, 0), list->ItemIndex());
    EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 16);
    EXPECT_EQ(list->ItemPath(0), chain[0]);
    EXPECT_EQ(list->ItemPath(list->ItemIndex()), kit);
    EXPECT_EQ(list->ItemPath(list->ItemCount() - 1), kit + "\\gamma");
}

// Subfolders are in the library's one order of names (CompareText: letter
// case aside, character by character), whatever the user's locale would
// make of punctuation.
TEST_F(FileCtrlTest, SubfoldersAreInTheOrderCompareTextGives) {
    const std::string order = kit + "\\Order";
    const std::vector<std::string> names = {"Zulu", "_tools", "xa", "9", "x-ray", "10", "Beta", "alpha"};
    struct Cleanup {
        const std::string& folder;
        const std::vector<std::string>& names;
        ~Cleanup() {
            for (const std::string& n : names) RemoveDirectoryA((folder + "\\" + n).c_str());
            RemoveDirectoryA(folder.c_str());
        }
    } cleanup{order, names};
    ASSERT_TRUE(CreateDirectoryA(order.c_str(), nullptr)) << order;
    for (const std::string& n : names) ASSERT_TRUE(CreateDirectoryA((order + "\\" + n).c_str(), nullptr)) << n;
    list->SetDirectory(order);
    std::string expected;
    for (const std::string& part : SplitFolderChain(order)) expected += part + "|";
    expected += "10|9|alpha|Beta|x-ray|xa|Zulu|_tools";
    EXPECT_EQ(Rows(*list), expected);
}

TEST_F(FileCtrlTest, DirectoryTakesAnySpellingOfAFolderAndReportsEachChangeOnce) {
    struct Case {
        std::string given;
        std::string shown;
        bool change;
    };
    const Case cases[] = {
        {kit, kit, true},
        {kit + "\\", kit, false},                        // the same folder: no change
        {kit + "\\Alpha\\..\\beta\\", kit + "\\beta", true},
        {kit + "\\Alpha\\Deep", kit + "\\Alpha\\Deep", true},
        {root.substr(0, 3), root.substr(0, 3), true},   // a root keeps its backslash
        {root.substr(0, 2) + "\\", root.substr(0, 3), false},
    };
    for (const Case& c : cases) {
        changes.clear();
        list->SetDirectory(c.given);
        EXPECT_EQ(list->Directory(), c.shown) << c.given;
        EXPECT_EQ(changes, c.change ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << c.given;
        EXPECT_EQ(GetCurrentDir(), cwd) << c.given;
    }
}

TEST_F(FileCtrlTest, AFolderThatCannotBeEnteredRaisesAndChangesNothing) {
    list->SetDirectory(kit);
    const std::string rowsBefore = Rows(*list);
    changes.clear();
    std::vector<std::string> refused = {kit + "\\missing", kit + "\\missing\\deeper", kit + "\\file.txt", "",
                                        kit + "\\bad|name"};
    if (char d = MissingDrive()) refused.push_back(std::string(1, d) + ":\\");
    for (const std::string& folder : refused) {
        EXPECT_THROW(list->SetDirectory(folder), EInOutError) << folder;
        EXPECT_EQ(list->Directory(), kit) << folder;
        EXPECT_EQ(Rows(*list), rowsBefore) << folder;
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(FileCtrlTest, DoubleClickOpensASubfolderOrAFolderOfThePath) {
    list->SetDirectory(kit);
    changes.clear();
    const int chainRows = list->ItemIndex() + 1;
    DoubleClickRow(chainRows);  // the first subfolder, "Alpha"
    EXPECT_EQ(list->Directory(), kit + "\\Alpha");
    DoubleClickRow(list->ItemIndex() + 1);  // "Deep"
    EXPECT_EQ(list->Directory(), kit + "\\Alpha\\Deep");
    DoubleClickRow(chainRows - 2);  // back up to the parent of Kit
    EXPECT_EQ(list->Directory(), root);
    EXPECT_EQ(changes, (std::vector<std::string>{kit + "\\Alpha", kit + "\\Alpha\\Deep", root}));
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(FileCtrlTest, DriveBoxListsEveryDriveInUpperCaseAndFollowsTheList) {
    const DWORD drives = GetLogicalDrives();
    std::vector<std::string> items = combo->Items();
    size_t expected = 0;
    for (int d = 0; d < 26; ++d) expected += (drives >> d) & 1u;
    ASSERT_EQ(items.size(), expected);
    for (const std::string& item : items) {
        EXPECT_EQ(item, UpperCase(item));
        ASSERT_GE(item.size(), 2u);
        EXPECT_EQ(item[1], ':') << item;
    }
    HWND h = combo->Handle();
    EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), LRESULT(items.size()));

    // The list moving to another drive moves the box with it.
    list->SetDirectory("Z:\\");
    EXPECT_EQ(combo->Drive(), 'Z');
    char text[64] = {};
    SendMessageA(h, WM_GETTEXT, sizeof text, LPARAM(text));
    EXPECT_EQ(std::string(text, 2), "Z:");
    list->SetDirectory(kit);
    EXPECT_EQ(combo->Drive(), char(toupper(kit[0])));
}

TEST_F(FileCtrlTest, ChoosingADriveMovesTheListToItsLastFolderThereOrItsRoot) {
    list->SetDirectory(kit);
    const char home = char(toupper(kit[0]));
    int zIndex = -1;
    for (size_t i = 0; i < combo->Items().size(); ++i)
        if (combo->Items()[i][0] == 'Z') zIndex = int(i);
    ASSERT_GE(zIndex, 0) << "Wine maps drive Z:";
    changes.clear();
    // The user picks Z: in the box.
    HWND h = combo->Handle();
    SendMessageA(h, CB_SETCURSEL, WPARAM(zIndex), 0);
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(h));
    // The list started in the current folder; when that is on Z: it goes
    // back there, else to the root.
    const std::string onZ = toupper(cwd[0]) == 'Z' ? FolderPathForm(cwd) : std::string("Z:\\");
    EXPECT_EQ(list->Directory(), onZ);
    // ... and then the first drive again: back where the list was.
    combo->SetDrive(char(tolower(home)));
    EXPECT_EQ(combo->Drive(), home);
    EXPECT_EQ(list->Directory(), kit);
    EXPECT_EQ(changes, (std::vector<std::string>{onZ, kit}));
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(FileCtrlTest, ANonexistentDriveIsRefusedByBoxAndList) {
    const char missing = MissingDrive();
    ASSERT_NE(missing, 0);
    list->SetDirectory(kit);
    changes.clear();
    EXPECT_THROW(combo->SetDrive(missing), EInOutError);
    EXPECT_THROW(list->SetDrive(missing), EInOutError);
    EXPECT_THROW(combo->SetDrive('\\'), EInOutError);
    EXPECT_EQ(combo->Drive(), char(toupper(kit[0])));
    EXPECT_EQ(list->Directory(), kit);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
