// Win32 tests of the file, handle and resource streams, run under Wine: open
// modes and share conflicts, error classes and texts, and what each owns.
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A fresh folder under %TEMP% per test, emptied and removed afterwards.
class FileStreamTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so two runs at once, or two tests in
    // one run, do not meet in the same folder. CreateDirectoryA fails on a folder that already
    // exists, so leftovers under the same name stop the test here.
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = IncludeTrailingBackslash(temp) + "rtl_" + std::to_string(GetCurrentProcessId()) + "_" + info->name();
        ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr)) << m_dir;
    }
    // RemoveDirectoryA takes only an empty folder, so the files go first. The search also returns
    // "." and "..", on which DeleteFileA just fails. A stream that a test left open keeps its file
    // from being deleted, and that shows up as a failed removal below.
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((m_dir + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileA((m_dir + "\\" + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            // An open search handle can itself keep the folder from being removed, so it is closed
            // before RemoveDirectoryA.
            FindClose(h);
        }
        EXPECT_TRUE(RemoveDirectoryA(m_dir.c_str())) << m_dir << " error " << GetLastError();
    }
    std::string Path(const char* name) const { return m_dir + "\\" + name; }
    // The stream must be gone before anyone else opens the file: fmCreate opens with share mode 0,
    // so a second open fails until the destructor has closed the handle on return.
    void MakeFile(const std::string& path, std::string_view text) {
        TFileStream f(path, fmCreate);
        f.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    }
    std::string ReadAll(const std::string& path) {
        // Sharing both reading and writing lets this open succeed beside another handle, provided
        // that handle shares reading in turn.
        TFileStream f(path, fmOpenRead | fmShareDenyNone);
        std::string text(static_cast<size_t>(f.Size()), '\0');
        f.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
        return text;
    }

    std::string m_dir;
};

TEST_F(FileStreamTest, CreateWritesAFileThatReopensForReading) {
    const std::string path = Path("a.bin");
    MakeFile(path, "hello file");
    // Without share bits the mode picks the first entry of the share table, which lets nobody else
    // in. It works here because MakeFile has closed its handle.
    TFileStream f(path, fmOpenRead);
    EXPECT_EQ(f.FileName(), path);
    EXPECT_EQ(f.Size(), 10);
    char buf[16] = {};
    // Asking for 16 bytes and getting 10 is no error for Read. The zeroed buffer supplies the end
    // of string that the next check needs.
    EXPECT_EQ(f.Read(buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "hello file");
    EXPECT_EQ(f.Read(buf, 1), 0);  // at the end
    // A read-only handle takes no bytes.
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
}

TEST_F(FileStreamTest, CreateTruncatesAnExistingFile) {
    const std::string path = Path("t.txt");
    MakeFile(path, "a long first text");
    // The second text is 5 bytes against 17. If the old content were kept, 12 bytes of it would
    // still follow "short".
    MakeFile(path, "short");
    EXPECT_EQ(ReadAll(path), "short");
}

TEST_F(FileStreamTest, SeekAndSetSizeWorkOnTheFile) {
    const std::string path = Path("s.bin");
    MakeFile(path, "0123456789");
    {
        TFileStream f(path, fmOpenReadWrite | fmShareExclusive);
        // From a size of 10, -3 lands on 7. The negative offset goes to SetFilePointer in two
        // halves, a high part of -1 and a low part of 0xFFFFFFFD. One step on gives 8, and two
        // bytes written there end at 10.
        EXPECT_EQ(f.Seek(-3, soEnd), 7);
        EXPECT_EQ(f.Seek(1, soCurrent), 8);
        f.WriteBuffer("AB", 2);
        EXPECT_EQ(f.Position(), 10);
        f.SetSize(4);
        EXPECT_EQ(f.Size(), 4);
        // Growing from 4 to 6 writes no data. The two added bytes must read back as zeros, which
        // the last check of this test looks at.
        f.SetSize(6);
        EXPECT_EQ(f.Seek(0, soEnd), 6);
        EXPECT_EQ(f.Seek(-1, soBeginning), -1);  // a failed seek answers -1, as the library's file calls do
    }
    // The length is given because the text holds zero bytes; without it the expected string would
    // stop after "0123". The block above has closed the exclusive handle, or this open would fail.
    EXPECT_EQ(ReadAll(path), std::string("0123\0\0", 6));
}

// Sharing is checked both ways: the first handle's share mode must allow the access the second
// asks for, and the second's share mode must allow the access the first already has. So a reader
// with fmShareDenyWrite refuses a writer, even one that shares everything.
TEST_F(FileStreamTest, ShareModesDecideWhetherASecondOpenSucceeds) {
    struct Case {
        uint16_t first;
        uint16_t second;
        bool secondOpens;
    };
    const Case cases[] = {
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareExclusive, false},
        {fmOpenRead | fmShareCompat, fmOpenRead | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
        {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
        {fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true},
    };
    const std::string path = Path("shared.txt");
    MakeFile(path, "x");
    for (const Case& c : cases) {
        // Closed at the end of each round, also through the continue, so no row is influenced by
        // the handles of the row before.
        TFileStream first(path, c.first);
        if (c.secondOpens) {
            EXPECT_NO_THROW(TFileStream(path, c.second)) << std::hex << c.first << " then " << c.second;
            continue;
        }
        try {
            TFileStream second(path, c.second);
            ADD_FAILURE() << "second open succeeded: " << std::hex << c.first << " then " << c.second;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path)
                << std::hex << c.first << " then " << c.second;
        }
    }
}

TEST_F(FileStreamTest, MissingFileIsEFOpenErrorNamingTheFile) {
    const std::string path = Path("missing.txt");
    try {
        TFileStream f(path, fmOpenRead);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
        // Code that catches EStreamError must also catch a failed open.
        EXPECT_NE(dynamic_cast<const EStreamError*>(&e), nullptr);
        EXPECT_EQ(e.Message(), "Cannot open file " + path);
    }
}

TEST_F(FileStreamTest, CreateInAMissingFolderIsEFCreateError) {
    // CREATE_ALWAYS makes the file but not the folders above it, so the missing parent gives
    // ERROR_PATH_NOT_FOUND. The expected text is built with SysErrorMessage because the wording
    // comes from the system.
    const std::string path = Path("nofolder\\new.txt");
    try {
        TFileStream f(path, fmCreate);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EFCreateError");
        EXPECT_EQ(e.Message(), "Cannot create file \"" + path + "\". " + SysErrorMessage(ERROR_PATH_NOT_FOUND));
    }
}

TEST_F(FileStreamTest, ModeBitsOutsideTheTablesAreEFOpenError) {
    const std::string path = Path("m.txt");
    MakeFile(path, "x");
    // Each value breaks one check: 3 is past the three access modes, 0x50 gives share 5, past the
    // five share modes, and 0x0100 sets a bit in the upper byte. The file exists, so the mode
    // alone causes the refusal.
    for (uint16_t mode : {uint16_t(3), uint16_t(0x50), uint16_t(0x0100)})
        EXPECT_THROW(TFileStream(path, mode), EFOpenError) << std::hex << mode;
}

TEST_F(FileStreamTest, HandleStreamLeavesTheHandleOpen) {
    const std::string path = Path("h.txt");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        THandleStream s(h);
        s.WriteBuffer("abc", 3);
        EXPECT_EQ(s.Handle(), h);
    }
    DWORD written = 0;
    // The file position belongs to the handle and stands at 3 after the stream's write, so "d"
    // lands behind "abc". The handle must then be closed before ReadAll, as it was opened without
    // sharing.
    EXPECT_TRUE(WriteFile(h, "d", 1, &written, nullptr)) << "handle closed by THandleStream";
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadAll(path), "abcd");
}

TEST_F(FileStreamTest, MemoryStreamSavesToAndLoadsFromFiles) {
    const std::string path = Path("m.bin");
    TMemoryStream out;
    // The zero byte in the middle shows that saving and loading go by length and do not stop at an
    // end of string.
    out.WriteBuffer("bytes\0here", 10);
    out.SaveToFile(path);
    TMemoryStream in;
    in.LoadFromFile(path);
    ASSERT_EQ(in.Size(), 10);
    EXPECT_EQ(std::string(static_cast<const char*>(in.Memory()), 10), std::string("bytes\0here", 10));
    EXPECT_THROW(in.LoadFromFile(Path("none.bin")), EFOpenError);
}

TEST(ResourceStream, MissingResourceIsEResNotFound) {
    try {
        TResourceStream r(GetModuleHandleA(nullptr), "NOSUCHFORM", RT_RCDATA);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EResNotFound");
        EXPECT_EQ(e.Message(), "Resource NOSUCHFORM not found");
    }
}

TEST(ResourceStream, ReadsAModuleResourceReadOnly) {
    // Every system DLL carries a version block: resource #1 of type RT_VERSION.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    TResourceStream r(kernel, "#1", RT_VERSION);
    // Three 16-bit words come first, 6 bytes, then the key: 15 characters and a terminator in
    // UTF-16, 32 bytes.
    ASSERT_GT(r.Size(), 6 + 32);
    // The block starts with its own length, then names itself in UTF-16.
    uint16_t length = 0;
    r.ReadBuffer(&length, 2);
    EXPECT_LE(length, r.Size());
    r.SetPosition(6);
    wchar_t key[16] = {};
    // 30 bytes are the 15 characters without their terminator; the sixteenth element of key stays
    // zero and ends the string.
    r.ReadBuffer(key, 30);
    EXPECT_EQ(std::wstring(key), L"VS_VERSION_INFO");
    EXPECT_THROW(r.WriteBuffer("x", 1), EStreamError);
    EXPECT_THROW(r.SetSize(0), EStreamError);
}

}  // namespace
