// The folder chain rules; see FolderChain.h.
#include "ui/FolderChain.h"

#include "rtl/SysUtils.h"

// Turns a full path into the rows of a folder chain and joins rows back into paths, by string work
// alone and without reading the disk.
std::string FolderPathForm(std::string_view fullPath) {
    const std::string drive = ExtractFileDrive(fullPath);
    std::string path(fullPath);
    // A root is shown with its backslash, everything below it without one.
    if (!drive.empty() && path.size() <= drive.size() + 1) return drive + "\\";
    while (path.size() > drive.size() + 1 && path.back() == '\\') path.pop_back();
    return path;
}

std::vector<std::string> SplitFolderChain(std::string_view fullPath) {
    const std::string drive = ExtractFileDrive(fullPath);
    std::vector<std::string> rows;
    if (drive.empty()) return rows;
    rows.push_back(drive + "\\");
    // The scan starts on the backslash after the drive. The empty part before it is skipped like
    // any other, so "C:\a\\b\" adds only "a" and "b".
    size_t start = drive.size();
    while (start < fullPath.size()) {
        size_t end = fullPath.find('\\', start);
        if (end == std::string_view::npos) end = fullPath.size();
        if (end > start) rows.emplace_back(fullPath.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

std::string FolderOfChainRow(const std::vector<std::string>& chain, size_t row) {
    if (chain.empty()) return {};
    std::string path = chain[0];
    // Row 0 skips the loop and gives the root; a row past the end gives the last folder.
    for (size_t i = 1; i <= row && i < chain.size(); ++i) {
        if (path.back() != '\\') path += '\\';
        path += chain[i];
    }
    return path;
}

std::string SubfolderPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // Only a root in FolderPathForm already ends in a backslash.
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    return path;
}
