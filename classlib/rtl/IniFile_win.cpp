// TMemIniFile's file side: load a named file at construction, save it whole.
#include "rtl/IniFile.h"

#include <windows.h>

#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

TMemIniFile::TMemIniFile(std::string fileName) : m_fileName(std::move(fileName)) {
    if (!FileExists(m_fileName)) return;
    TFileStream file(m_fileName, fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    if (size < 0 || size >= int64_t{1} << 30) throw EReadError(std::string(rtlmsg::ReadError));
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0) file.ReadBuffer(text.data(), static_cast<int32_t>(size));
    SetText(text);
}

void TMemIniFile::UpdateFile() const {
    // Written whole beside the file and moved over it only once complete: a
    // write that fails (a full disk, an I/O error) leaves the old file, with
    // what others recorded in it, as it was. The temporary file is not
    // flushed before the move: a flush can write back every file the
    // system still holds, and after an installation that is all its files,
    // which made a large one a third slower.
    const std::string text = Text();
    const std::string temporary = m_fileName + ".tmp";
    try {
        TFileStream file(temporary, fmCreate);
        if (!text.empty()) file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    } catch (...) {
        DeleteFileA(temporary.c_str());
        throw;
    }
    if (!MoveFileExA(temporary.c_str(), m_fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary.c_str());
        throw EFCreateError("Cannot create file \"" + m_fileName + "\". " + SysErrorMessage(error));
    }
}
