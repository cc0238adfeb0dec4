// Win32 tests of the SysUtils calls, run under Wine: parameters, OS error
// texts, system folders, and folder creation.
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ParamStr, ZeroIsTheProgramFileAndPastTheEndIsEmpty) {
    const std::string self = ParamStr(0);
    // Must stop the test here: with a shorter name, size() - 4 below would wrap round and substr
    // would throw.
    ASSERT_GE(self.size(), 4u);
    EXPECT_TRUE(SameText(self.substr(self.size() - 4), ".exe")) << self;
    EXPECT_TRUE(FileExists(self)) << self;
    EXPECT_GE(ParamCount(), 0);
    // ParamCount leaves out element 0, so its value is the last valid index and one more is past
    // the end.
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
    EXPECT_EQ(ParamStr(-1), "");
    // The comparison starts at 1 because ParamStr(0) comes from the module's file name, not from
    // the command line's first token.
    const std::vector<std::string> all = SplitCommandLine(GetCommandLineA());
    for (int i = 1; i <= ParamCount(); ++i) EXPECT_EQ(ParamStr(i), all[static_cast<size_t>(i)]) << i;
}

TEST(SysErrorMessage, IsTheSystemTextWithoutTrailingWhitespace) {
    for (DWORD code : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_SHARING_VIOLATION)}) {
        const std::string text = SysErrorMessage(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_GT(static_cast<unsigned char>(text.back()), ' ') << code << ": [" << text << "]";
        // SysErrorMessage trims only the end, so this also checks that these texts have no line
        // break inside.
        EXPECT_EQ(text.find('\n'), std::string::npos) << code;
    }
}

TEST(RaiseLastOSError, CarriesTheCodeAndTheLibraryText) {
    // A null what selects the overload without a prefix. The expected text is built with
    // SysErrorMessage, so the rows hold in whatever language the system reports errors.
    struct Case {
        DWORD code;
        const char* what;
        std::string expected;
    };
    const Case cases[] = {
        {ERROR_ACCESS_DENIED, nullptr, "System Error.  Code: 5.\r\n" + SysErrorMessage(ERROR_ACCESS_DENIED)},
        {ERROR_FILE_NOT_FOUND, "Opening C:\\x", "Opening C:\\x: System Error.  Code: 2.\r\n" + SysErrorMessage(2)},
        {0, nullptr, "A call to an OS function failed"},
    };
    for (const Case& c : cases) {
        try {
            // Set directly before the raise, since another system call in between could replace
            // the code.
            SetLastError(c.code);
            if (c.what) RaiseLastOSError(c.what);
            RaiseLastOSError();
        } catch (const EOSError& e) {
            EXPECT_STREQ(e.ClassName(), "EOSError");
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Message(), c.expected) << c.code;
        }
    }
}

TEST(SystemFolders, ExistAndEndWithABackslash) {
    for (const std::string& dir : {GetWindowsDir(), GetSystemDir()}) {
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), '\\') << dir;
        EXPECT_TRUE(DirectoryExists(dir)) << dir;
        EXPECT_FALSE(FileExists(dir)) << dir;
    }
    // GetSystemDir already ends with a backslash, so the name is appended directly.
    EXPECT_TRUE(FileExists(GetSystemDir() + "kernel32.dll"));
    EXPECT_FALSE(DirectoryExists(GetSystemDir() + "kernel32.dll"));
}

TEST(ForceDirectories, MakesEveryMissingLevel) {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::string root = IncludeTrailingBackslash(temp) + "rtl_force_" + std::to_string(GetCurrentProcessId());
    // The trailing backslash is deliberate: ForceDirectories must drop it, or ExtractFilePath
    // would return the whole name and the folder would pass for a root.
    const std::string deep = root + "\\a\\b\\c\\";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(root + "\\a\\b\\c"));
    EXPECT_TRUE(ForceDirectories(deep));  // already there is success
    EXPECT_TRUE(ForceDirectories(ExtractFileDrive(root) + "\\"));

    // A file in the way blocks the folder below it.
    HANDLE h = CreateFileA((root + "\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file was opened without sharing, so it could not be deleted below while this handle
    // stayed open.
    CloseHandle(h);
    // The recursion reaches "file", which is no directory and cannot be created over the file;
    // that false is passed up.
    EXPECT_FALSE(ForceDirectories(root + "\\file\\sub"));
    EXPECT_THROW((void)ForceDirectories(""), EInOutError);

    // Relative names resolve against the current folder.
    const std::string cwd = GetCurrentDir();
    // Stops the test on failure, since the relative names below would otherwise be created in some
    // other folder.
    ASSERT_TRUE(SetCurrentDir(root));
    EXPECT_EQ(GetCurrentDir(), root);
    EXPECT_TRUE(ForceDirectories("rel\\x"));
    EXPECT_TRUE(DirectoryExists(root + "\\rel\\x"));
    // Short names are folders like any other.
    for (const char* shortName : {"ab", "c", "d\\"}) {
        EXPECT_TRUE(ForceDirectories(shortName)) << shortName;
        EXPECT_TRUE(DirectoryExists(root + "\\" + ExcludeTrailingBackslash(shortName))) << shortName;
    }
    // Leave root before the clean-up: Windows does not remove a process's current folder.
    EXPECT_TRUE(SetCurrentDir(cwd));
    EXPECT_FALSE(SetCurrentDir(root + "\\nothere"));

    EXPECT_TRUE(DeleteFileA((root + "\\file").c_str()));
    // RemoveDirectoryA takes only empty folders, so children come before parents and root itself,
    // the "" entry, is last.
    for (const char* sub : {"\\rel\\x", "\\rel", "\\ab", "\\c", "\\d", "\\a\\b\\c", "\\a\\b", "\\a", ""})
        EXPECT_TRUE(RemoveDirectoryA((root + sub).c_str())) << root << sub;
}

}  // namespace
