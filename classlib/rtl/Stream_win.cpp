// The Win32 streams: over a file handle, over a named file (CreateFileA with
// the class library's mode bits), over a module's resource; and the memory
// stream's file load/save, which need TFileStream.
#include "rtl/Stream.h"

#include <iterator>

#include "rtl/SysUtils.h"

namespace {

// fmShareCompat and fmShareExclusive both mean "nobody else", as on NT.
constexpr DWORD kShareModes[] = {
    0,                                  // fmShareCompat
    0,                                  // fmShareExclusive
    FILE_SHARE_READ,                    // fmShareDenyWrite
    FILE_SHARE_WRITE,                   // fmShareDenyRead
    FILE_SHARE_READ | FILE_SHARE_WRITE  // fmShareDenyNone
};
constexpr DWORD kAccessModes[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};

HANDLE OpenForMode(const std::string& fileName, uint16_t mode) {
    // Read the error before anything else can overwrite it.
    if (mode == fmCreate) {
        HANDLE h = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
        }
        return h;
    }
    const unsigned access = mode & 0x000F;
    const unsigned share = (mode & 0x00F0) >> 4;
    if (access >= std::size(kAccessModes) || share >= std::size(kShareModes) || (mode & 0xFF00) != 0)
        throw EFOpenError("Cannot open file " + fileName);
    HANDLE h = CreateFileA(fileName.c_str(), kAccessModes[access], kShareModes[share], nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // The text users are shown: the path alone, without the system's reason.
    if (h == INVALID_HANDLE_VALUE) throw EFOpenError("Cannot open file " + fileName);
    return h;
}

}  // namespace

// ---- THandleStream ----

int32_t THandleStream::Read(void* buffer, int32_t count) {
    DWORD done = 0;
    if (count <= 0 || !ReadFile(m_handle, buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return static_cast<int32_t>(done);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    DWORD done = 0;
    if (count <= 0 || !WriteFile(m_handle, buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return static_cast<int32_t>(done);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    static_assert(soBeginning == FILE_BEGIN && soCurrent == FILE_CURRENT && soEnd == FILE_END);
    LONG high = static_cast<LONG>(offset >> 32);
    // INVALID_SET_FILE_POINTER is also a valid low part: only GetLastError tells.
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(m_handle, static_cast<LONG>(offset & 0xFFFFFFFF), &high, static_cast<DWORD>(origin));
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
    return (static_cast<int64_t>(high) << 32) | low;
}

void THandleStream::SetSize(int64_t newSize) {
    if (Seek(newSize, soBeginning) < 0) RaiseLastOSError();
    if (!SetEndOfFile(m_handle)) RaiseLastOSError();
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : THandleStream(OpenForMode(fileName, mode)), m_fileName(fileName) {}

TFileStream::~TFileStream() { CloseHandle(Handle()); }

// ---- TMemoryStream file helpers ----

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// ---- TResourceStream ----

TResourceStream::TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type) {
    HRSRC info = FindResourceA(instance, name.c_str(), type);
    HGLOBAL block = info ? LoadResource(instance, info) : nullptr;
    void* bytes = block ? LockResource(block) : nullptr;
    if (!bytes) throw EResNotFound("Resource " + name + " not found");
    // Resources live as long as the module and need no freeing on Win32.
    SetPointer(bytes, SizeofResource(instance, info));
}

int32_t TResourceStream::Write(const void*, int32_t) {
    throw EStreamError("Can't write to a read-only resource stream");
}

void TResourceStream::SetSize(int64_t) {
    throw EStreamError("Can't write to a read-only resource stream");
}
