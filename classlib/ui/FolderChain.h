// How a directory list shows a folder: the chain of folders from the drive's
// root down to the folder itself, each a row of its own, then the folder's
// subfolders one level deeper. Win32-free, so the path rules are tested on
// the host; the list box (FileCtrl.h) only reads the folders from disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The form a list reports a folder in: a full path without a trailing '\',
// except for a root ("C:\", "\\server\share\"), which keeps it.
std::string FolderPathForm(std::string_view fullPath);

// The rows of the chain: the root ("C:\" or "\\server\share\") first, then
// one name per folder below it. Empty parts ("C:\a\\b") are skipped. A path
// without a drive or share gives no rows.
std::vector<std::string> SplitFolderChain(std::string_view fullPath);

// The folder of row `row` (0-based) of a chain: the root for row 0, the root
// and the names down to that row otherwise, in FolderPathForm.
std::string FolderOfChainRow(const std::vector<std::string>& chain, size_t row);

// The full path of a subfolder `name` of `folder` (a path in FolderPathForm).
std::string SubfolderPath(std::string_view folder, std::string_view name);
