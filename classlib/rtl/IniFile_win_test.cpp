// TMemIniFile's file side under Wine: a missing file is an empty store, the
// saved bytes are exactly the text, and a save that cannot happen raises and
// leaves what was there.
#include "rtl/IniFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "rtl/Stream.h"

namespace {

std::string TempName(const char* name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "kit-ini-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

std::string FileBytes(const std::string& path) {
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    std::string s(static_cast<size_t>(f.Size()), '\0');
    if (!s.empty()) f.ReadBuffer(s.data(), static_cast<int32_t>(s.size()));
    return s;
}

TEST(MemIniFile, AMissingFileIsEmptyAndASaveWritesExactlyTheText) {
    const std::string path = TempName("FileLog.ini");
    DeleteFileA(path.c_str());
    {
        TMemIniFile ini(path);
        EXPECT_TRUE(ini.ReadSections().empty());
        ini.WriteString("V File Log - P", "src", "C:\\P\\a.exe,1");
        ini.UpdateFile();
    }
    EXPECT_EQ(FileBytes(path), "[V File Log - P]\r\nsrc=C:\\P\\a.exe,1\r\n\r\n");
    {
        TMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString("v file log - p", "SRC", "-"), "C:\\P\\a.exe,1");
        ini.WriteString("START", "V File Log - P", "C:\\M\\");
        ini.UpdateFile();
    }
    EXPECT_EQ(FileBytes(path), "[V File Log - P]\r\nsrc=C:\\P\\a.exe,1\r\n\r\n[START]\r\nV File Log - P=C:\\M\\\r\n\r\n");
    DeleteFileA(path.c_str());
}

TEST(MemIniFile, ASaveBlockedByAFolderRaisesEFCreateError) {
    // As root under Wine a read-only file can still be written; a folder of
    // the same name blocks the write for anyone.
    const std::string path = TempName("Blocked.ini");
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    TMemIniFile ini(path);  // a folder is not a file: nothing to load
    ini.WriteString("S", "k", "v");
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "saved over a folder";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("Cannot create file \"" + path + "\""), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES) << "the temporary file stayed";
    RemoveDirectoryA(path.c_str());
}

// The file is shared by every package of a folder: a save that fails half-way
// (here: its temporary file cannot be written) must leave the old file whole.
TEST(MemIniFile, ASaveThatCannotWriteLeavesTheOldFileAsItWas) {
    const std::string path = TempName("Kept.ini");
    const std::string old = "[A File Log - X]\r\nsrc=C:\\X\\x.exe,1\r\n\r\n";
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer(old.data(), static_cast<int32_t>(old.size()));
    }
    HANDLE held = CreateFileA((path + ".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        TMemIniFile ini(path);
        ini.EraseSection("A File Log - X");
        ini.WriteString("B File Log - Y", "src", "C:\\Y\\y.exe,2");
        EXPECT_THROW(ini.UpdateFile(), EFCreateError);
    }
    EXPECT_EQ(FileBytes(path), old);
    CloseHandle(held);
    DeleteFileA((path + ".tmp").c_str());
    DeleteFileA(path.c_str());
}

}  // namespace
