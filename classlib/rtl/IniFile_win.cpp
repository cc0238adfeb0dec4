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
    const std::string text = Text();
    TFileStream file(m_fileName, fmCreate);
    if (!text.empty()) file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}
