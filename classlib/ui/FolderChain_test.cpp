// The folder chain rules of the directory list, on the host.
#include "ui/FolderChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Checks the path rules with literal drive and share paths, so no disk is read. The tables pass
// the input on to the failure message, which names the case that broke.
TEST(FolderPathForm, KeepsTheRootsBackslashAndDropsAllOthersAtTheEnd) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\Program Files", "C:\\Program Files"},
        {"C:\\Program Files\\", "C:\\Program Files"},
        {"C:\\a\\b\\\\", "C:\\a\\b"},
        {"\\\\srv\\share", "\\\\srv\\share\\"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"\\\\srv\\share\\dir\\", "\\\\srv\\share\\dir"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderPathForm(c.in), c.out) << c.in;
}

TEST(SplitFolderChain, GivesTheRootThenOneRowPerFolder) {
    struct Case {
        const char* path;
        Rows rows;
    };
    // An empty part, in the middle or at the end, makes no row: "C:\a\\b\" gives three rows. A
    // path without a drive gives an empty chain, not a chain without a root.
    const Case cases[] = {
        {"C:\\", {"C:\\"}},
        {"C:\\Windows", {"C:\\", "Windows"}},
        {"C:\\Program Files\\Kit\\Samples", {"C:\\", "Program Files", "Kit", "Samples"}},
        {"C:\\a\\\\b\\", {"C:\\", "a", "b"}},
        {"\\\\srv\\share\\dir", {"\\\\srv\\share\\", "dir"}},
        {"relative\\dir", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFolderChain(c.path), c.rows) << c.path;
}

TEST(FolderOfChainRow, JoinsTheRowsDownToTheOneAskedFor) {
    // The chain has four rows, so row 3 must give back the whole path.
    const Rows chain = SplitFolderChain("C:\\Program Files\\Kit\\Samples");
    const char* expected[] = {"C:\\", "C:\\Program Files", "C:\\Program Files\\Kit",
                              "C:\\Program Files\\Kit\\Samples"};
    for (size_t row = 0; row < std::size(expected); ++row)
        EXPECT_EQ(FolderOfChainRow(chain, row), expected[row]) << "row " << row;
    // The share's root row already ends in a backslash, so joining row 1 must not add a second.
    EXPECT_EQ(FolderOfChainRow(SplitFolderChain("\\\\srv\\share\\dir"), 1), "\\\\srv\\share\\dir");
    // An empty chain has no root to start from and gives an empty string.
    EXPECT_EQ(FolderOfChainRow({}, 0), "");
}

TEST(SubfolderPath, AddsOneBackslashBetweenFolderAndName) {
    EXPECT_EQ(SubfolderPath("C:\\", "Windows"), "C:\\Windows");
    EXPECT_EQ(SubfolderPath("C:\\Windows", "system32"), "C:\\Windows\\system32");
    EXPECT_EQ(SubfolderPath("\\\\srv\\share\\", "dir"), "\\\\srv\\share\\dir");
}

}  // namespace
