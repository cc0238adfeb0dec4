// The class library's streams: an abstract byte stream with a position, memory
// and string streams (portable), and on Win32 the handle, file and resource
// streams. Reads return what they got; ReadBuffer/WriteBuffer are the calls
// that insist on the full count and raise EReadError/EWriteError otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "rtl/Exception.h"

CL_DECLARE_EXCEPTION(EResNotFound, Exception);

// File open modes: one access value ORed with one share value, or fmCreate.
inline constexpr uint16_t fmCreate = 0xFFFF;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Reads up to count bytes at the position; returns how many came (0 at the end).
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Writes up to count bytes at the position; returns how many went.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Moves the position; returns the new position from the start.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    // The default asks Seek, and puts the position back.
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    // Reads exactly count bytes or raises EReadError("Stream read error").
    void ReadBuffer(void* buffer, int32_t count);
    // Writes exactly count bytes or raises EWriteError("Stream write error").
    void WriteBuffer(const void* buffer, int32_t count);
    // Copies count bytes from source's position; count 0 copies the whole source
    // from its start. Returns the bytes copied. A negative count is EReadError.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a block of memory someone else manages. Write is refused here;
// TMemoryStream adds growing storage.
class TCustomMemoryStream : public TStream {
public:
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return m_size; }

    const void* Memory() const noexcept { return m_memory; }
    void SaveToStream(TStream& dest) const;

protected:
    void SetPointer(void* memory, int64_t size) noexcept {
        m_memory = memory;
        m_size = size;
    }
    void* MutableMemory() const noexcept { return m_memory; }
    int64_t RawPosition() const noexcept { return m_position; }
    void SetRawPosition(int64_t position) noexcept { m_position = position; }

private:
    void* m_memory = nullptr;
    int64_t m_size = 0;
    // May lie past m_size: a later Write fills the gap with zeros.
    int64_t m_position = 0;
};

// A growable memory stream. Allocation failure raises EOutOfMemory.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    // Takes the bytes without copying them; the position starts at 0.
    explicit TMemoryStream(std::vector<uint8_t>&& data);

    int32_t Write(const void* buffer, int32_t count) override;
    void SetSize(int64_t newSize) override;

    void* Memory() noexcept { return MutableMemory(); }
    const void* Memory() const noexcept { return TCustomMemoryStream::Memory(); }
    void Clear() noexcept;
    // Replaces the contents with the whole of source (read from its start).
    void LoadFromStream(TStream& source);
    // Hands the bytes over and leaves the stream empty.
    std::vector<uint8_t> ReleaseBytes() noexcept;
#ifdef _WIN32
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
#endif

private:
    void Resize(int64_t newSize);

    std::vector<uint8_t> m_data;
};

// A stream over a string, read and written like a memory stream.
class TStringStream : public TStream {
public:
    explicit TStringStream(std::string data = {}) : m_data(std::move(data)) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(m_data.size()); }
    void SetSize(int64_t newSize) override;

    const std::string& DataString() const noexcept { return m_data; }
    // Reads up to count characters from the position.
    std::string ReadString(int32_t count);
    void WriteString(std::string_view text);

private:
    std::string m_data;
    int64_t m_position = 0;
};

#ifdef _WIN32
// A stream over a file handle it does not own. Read and Write answer 0 on a
// system failure, and Seek answers -1, as the class library's file calls do.
class THandleStream : public TStream {
public:
    explicit THandleStream(HANDLE handle) noexcept : m_handle(handle) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // Cuts or extends the file at newSize; a failure raises EOSError.
    void SetSize(int64_t newSize) override;

    HANDLE Handle() const noexcept { return m_handle; }

protected:
    void SetHandle(HANDLE handle) noexcept { m_handle = handle; }

private:
    HANDLE m_handle;
};

// A stream over a named file whose handle it owns and closes.
// fmCreate creates or truncates (EFCreateError on failure); any other mode opens
// an existing file with the access and share bits given (EFOpenError).
class TFileStream : public THandleStream {
public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;

    const std::string& FileName() const noexcept { return m_fileName; }

private:
    std::string m_fileName;
};

// A read-only stream over a resource of a module; a missing resource raises
// EResNotFound("Resource <name> not found"). The bytes stay the module's.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(HINSTANCE instance, const std::string& name, LPCSTR type);

    // Resources are mapped read-only: refuse with EStreamError.
    int32_t Write(const void* buffer, int32_t count) override;
    void SetSize(int64_t newSize) override;
};
#endif
