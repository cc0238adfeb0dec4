// TRegistry under Wine: paths from the root and from the open key, create or
// not, string values and their types, names, deletion. Each test works under
// its own key of HKEY_CURRENT_USER and removes it with raw calls, so a fault
// in TRegistry cannot hide a leftover.
#include "rtl/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// HKEY_CURRENT_USER is not part of this text and there is no leading backslash, so the raw calls
// take it as it stands. A test adds "\\" in front where TRegistry has to count from the root.
const std::string kBase = "Software\\KitRegistryTest";

class RegistryTest : public ::testing::Test {
protected:
    // Cleaning before the test as well as after it keeps keys left by an aborted run from
    // satisfying an open that is expected to fail.
    void SetUp() override { RegDeleteTreeLike(kBase); }
    void TearDown() override { RegDeleteTreeLike(kBase); }

    // The test's own clean-up, independent of TRegistry.
    static void RegDeleteTreeLike(const std::string& path) {
        HKEY key = nullptr;
        // A path that is not there ends the call quietly, which is the normal case before a test.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
        char name[256];
        for (;;) {
            // RegEnumKeyExA overwrites len with the length of the name it returned, so it has to
            // be set back to the buffer size on each pass.
            DWORD len = sizeof name;
            // The index stays 0 because the recursion deletes the subkey found there and the next
            // one moves into its place; a rising index would skip keys.
            if (RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            RegDeleteTreeLike(path + "\\" + name);
        }
        RegCloseKey(key);
        // RegDeleteKeyA refuses a key that still has subkeys, hence the children first. The handle
        // is closed before this, since a deleted key lingers until its last handle is gone.
        RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    }

    static bool RawKeyExists(const std::string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // Failures come back as bracketed markers, so a failed comparison shows whether the key, the
    // value or the type was wrong. The zero-filled buffer ends shorter data that was stored
    // without a terminator.
    static std::string RawString(const std::string& path, const std::string& name) {
        char buf[512] = {};
        DWORD size = sizeof buf, type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
        LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return "<no value>";
        if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
        return buf;
    }
};

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAskedAndALeadingBackslashCountsFromTheRoot) {
    struct Case {
        const char* what;
        std::string path;
        bool canCreate;
        bool opens;
    };
    // The order of the rows matters: the first needs A to be missing, the second creates A and
    // A\B, and the next two open what the second left behind.
    const Case cases[] = {
        {"missing, no create", kBase + "\\A", false, false},
        {"missing, create with parents", kBase + "\\A\\B", true, true},
        {"now existing, no create", kBase + "\\A\\B", false, true},
        {"leading backslash, no create", "\\" + kBase + "\\A", false, true},
        {"leading backslash, create", "\\" + kBase + "\\C", true, true},
    };
    for (const Case& c : cases) {
        // A new object for each row has no open key, so a path without a backslash counts from the
        // root key. A reused one would look below the key of the row before.
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        EXPECT_EQ(reg.OpenKey(c.path, c.canCreate), c.opens) << c.what;
        EXPECT_EQ(reg.CurrentKey() != nullptr, c.opens) << c.what;
        if (c.opens) {
            // CurrentPath is expected without the leading backslash, so both ways of writing a
            // path report the same text.
            std::string expected = c.path[0] == '\\' ? c.path.substr(1) : c.path;
            EXPECT_EQ(reg.CurrentPath(), expected) << c.what;
        }
    }
    EXPECT_TRUE(RawKeyExists(kBase + "\\A\\B"));
    EXPECT_TRUE(RawKeyExists(kBase + "\\C"));
}

TEST_F(RegistryTest, ARelativePathCountsFromTheOpenKey) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kBase, true));
    // kBase is open now and this path has no leading backslash, so both new levels must appear
    // below kBase.
    ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));
    EXPECT_EQ(reg.CurrentPath(), kBase + "\\Sub\\Deeper");
    EXPECT_TRUE(RawKeyExists(kBase + "\\Sub\\Deeper"));
    // From the open key again, and from the root with "\".
    EXPECT_FALSE(reg.OpenKey(kBase, false)) << "relative to ...\\Deeper there is no such key";
    // The same text that just failed is found once the backslash makes it count from
    // HKEY_CURRENT_USER.
    EXPECT_TRUE(reg.OpenKey("\\" + kBase, false));
    EXPECT_EQ(reg.CurrentPath(), kBase);
}

TEST_F(RegistryTest, StringsRoundTripAndOtherTypesAreRefused) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kBase, true));
    // Among the rows are a name with slashes, colons and spaces, data that ends in a backslash,
    // and bytes above 0x7F, none of which may be altered on the way.
    const std::pair<std::string, std::string> values[] = {
        {"DisplayName", "ORVEX Software"}, {"12/17/2024 3:04:05 PM", "BRDPK8,C:\\BRDPK8\\"}, {"", "default"},
        {"Empty", ""},                     {"High", "\xC4\xE9"}};
    for (const auto& [name, data] : values) {
        reg.WriteString(name, data);
        EXPECT_EQ(reg.ReadString(name), data) << name;
        // The raw read is needed beside ReadString: an error made the same way in writing and
        // reading would cancel out. It also pins the stored type to REG_SZ.
        EXPECT_EQ(RawString(kBase, name), data) << name;
        EXPECT_TRUE(reg.ValueExists(name)) << name;
    }
    // Reading a missing value raises nothing, so ValueExists is what tells it from a value stored
    // as empty text.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_FALSE(reg.ValueExists("Missing"));

    const DWORD number = 7;
    // The value is set with the raw call on TRegistry's own handle, which puts a REG_DWORD into
    // the very key that ReadString then looks in.
    ASSERT_EQ(RegSetValueExA(reg.CurrentKey(), "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    // A try block rather than EXPECT_THROW, because the message and the class name are checked
    // too; ADD_FAILURE catches the case where nothing is thrown.
    try {
        (void)reg.ReadString("Number");
        ADD_FAILURE() << "a DWORD value read as a string";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'Number'");
        EXPECT_STREQ(e.ClassName(), "ERegistryException");
    }
    // An empty value reads as empty text, whatever its type.
    ASSERT_EQ(RegSetValueExA(reg.CurrentKey(), "EmptyBinary", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(reg.ReadString("EmptyBinary"), "");
}

TEST_F(RegistryTest, ValueNamesAndDeletion) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kBase + "\\Installed Packages", true));
    for (const char* n : {"one", "two", "three"}) reg.WriteString(n, n);
    std::vector<std::string> names = reg.GetValueNames();
    // The registry promises no order for enumerated values, so the names are sorted before the
    // comparison, which puts "three" ahead of "two".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "two"}));
    EXPECT_TRUE(reg.DeleteValue("two"));
    // The second call finds nothing left to delete and must say so by its result, not by an
    // exception.
    EXPECT_FALSE(reg.DeleteValue("two"));
    EXPECT_EQ(reg.GetValueNames().size(), 2u);
    EXPECT_EQ(RawString(kBase + "\\Installed Packages", "two"), "<no value>");

    // The backslash is needed because "Installed Packages" is still open; without it X would be
    // created below that key.
    ASSERT_TRUE(reg.OpenKey("\\" + kBase + "\\X\\Y\\Z", true));
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    // With no key open, paths with and without the backslash both count from the root, so the two
    // forms must reach the same tree.
    EXPECT_TRUE(reg.KeyExists("\\" + kBase + "\\X\\Y"));
    EXPECT_TRUE(reg.KeyExists(kBase + "\\X\\Y\\Z"));
    EXPECT_TRUE(reg.DeleteKey(kBase + "\\X")) << "a key with subkeys goes whole";
    EXPECT_FALSE(RawKeyExists(kBase + "\\X"));
    EXPECT_FALSE(reg.KeyExists(kBase + "\\X"));
    EXPECT_FALSE(reg.DeleteKey(kBase + "\\X"));
    // The sibling key shows that the deletion stayed within X.
    EXPECT_TRUE(RawKeyExists(kBase + "\\Installed Packages"));
}

TEST_F(RegistryTest, WithoutAnOpenKeyValuesAreRefusedAndQueriesAnswerNothing) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_THROW(reg.WriteString("a", "b"), ERegistryException);
    EXPECT_THROW((void)reg.ReadString("a"), ERegistryException);
    EXPECT_FALSE(reg.ValueExists("a"));
    EXPECT_TRUE(reg.GetValueNames().empty());
    // An empty path or a lone backslash names no key below the root, so accepting it would aim the
    // deletion at HKEY_CURRENT_USER itself.
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_FALSE(reg.DeleteKey("\\"));
    EXPECT_FALSE(reg.OpenKeyReadOnly(kBase + "\\Nope"));
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites) {
    {
        // The writable object ends with this block, so everything after it goes through the
        // read-only key alone.
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kBase, true));
        reg.WriteString("v", "1");
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + kBase));
    EXPECT_EQ(reg.ReadString("v"), "1");
    try {
        reg.WriteString("v", "2");
        ADD_FAILURE() << "write through a read-only key";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for 'v'");
    }
    // Read raw to show that the refused write left the stored data as it was.
    EXPECT_EQ(RawString(kBase, "v"), "1");
}

}  // namespace
