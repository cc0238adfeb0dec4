// The portable streams: the TStream helpers built on Read/Write/Seek, and the
// memory and string streams. Positions are 64-bit everywhere; a single Read or
// Write moves at most 2 GiB - 1, so the bulk helpers work in chunks.
#include "rtl/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Bounds the buffer of CopyFrom whatever the length of the copy: 200000 bytes go as three full
// chunks of 65536 and one of 3392.
constexpr int32_t kCopyChunk = 64 * 1024;
constexpr std::string_view kInvalidPosition = "Invalid stream position";

// Where a seek lands, or an EStreamError for a target before the start (or
// beyond what an int64 holds) instead of a stream in a state no Read can use.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
    int64_t base = 0;
    switch (origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = position; break;
    case soEnd: base = size; break;
    // A TSeekOrigin can hold a number outside its three names through a cast; it is refused here
    // instead of being taken as a seek from 0.
    default: throw EStreamError(std::string(kInvalidPosition));
    }
    int64_t target = 0;
    // Overflow is tested first, so target is looked at only when the sum is valid. A target past
    // the end passes: with size 3, offset 2 from the end gives 5, and the reads and writes deal
    // with it.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw EStreamError(std::string(kInvalidPosition));
    return target;
}

// How many of count bytes a read at position finds in size bytes.
int32_t Available(int64_t position, int64_t size, int32_t count) {
    // The position test also keeps size - position positive. At 9 in 4 bytes the difference would
    // be -5, which as a size_t would be an enormous copy length; here the answer is 0.
    if (count <= 0 || position >= size) return 0;
    return static_cast<int32_t>(std::min<int64_t>(count, size - position));
}

}  // namespace

// ---- TStream ----

int64_t TStream::Size() {
    // The position has to be fetched before the jump to the end replaces it, and the last Seek
    // restores it for the caller.
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {
    // A stream that cannot resize must say so, not pretend it did.
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
    // Read is called once and not repeated, so a short answer counts as failure even if more could
    // follow, and the bytes that came stay consumed. For count 0 Read is not called at all.
    if (count < 0 || (count != 0 && Read(buffer, count) != count))
        throw EReadError(std::string(rtlmsg::ReadError));
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
    // Bytes that a short Write accepted before the error stay in the stream.
    if (count < 0 || (count != 0 && Write(buffer, count) != count))
        throw EWriteError(std::string(rtlmsg::WriteError));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count < 0) throw EReadError(std::string(rtlmsg::ReadError));
    if (count == 0) {
        // Rewinding first works because Size leaves the position where it found it. An empty
        // source leaves count at 0, so the loop is skipped and 0 is returned.
        source.SetPosition(0);
        count = source.Size();
    }
    const int64_t total = count;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, kCopyChunk)));
    while (count > 0) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(count, kCopyChunk));
        // A source that runs out raises EReadError here, before the current chunk is written; the
        // chunks before it remain in the destination.
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    return total;
}

// ---- TCustomMemoryStream ----

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
    const int32_t n = Available(m_position, m_size, count);
    // The guard also keeps memcpy away from the null pointer of an empty stream.
    if (n > 0) {
        std::memcpy(buffer, static_cast<const uint8_t*>(m_memory) + m_position, static_cast<size_t>(n));
        m_position += n;
    }
    return n;
}

int32_t TCustomMemoryStream::Write(const void*, int32_t) {
    throw EStreamError(std::string(rtlmsg::WriteError));
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    // SeekTarget throws before the assignment, so a refused seek leaves the position unchanged.
    m_position = SeekTarget(offset, origin, m_position, m_size);
    return m_position;
}

void TCustomMemoryStream::SaveToStream(TStream& dest) const {
    const auto* p = static_cast<const uint8_t*>(m_memory);
    // WriteBuffer takes an int32_t, so a larger block goes in parts: 3 GiB as 2147483647 bytes and
    // then 1073741825. m_position is neither used nor moved.
    for (int64_t left = m_size; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
        dest.WriteBuffer(p, n);
        p += n;
        left -= n;
    }
}

// ---- TMemoryStream ----

TMemoryStream::TMemoryStream(std::vector<uint8_t>&& data) : m_data(std::move(data)) {
    // The base holds a bare pointer into m_data, so each change to the vector's storage must be
    // followed by SetPointer. It is set in the body because the base is constructed before m_data
    // exists.
    SetPointer(m_data.data(), static_cast<int64_t>(m_data.size()));
}

void TMemoryStream::Resize(int64_t newSize) {
    // A size the address space cannot hold is an allocation failure, not a wrap-around.
    if (newSize < 0 || static_cast<uint64_t>(newSize) > m_data.max_size())
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    try {
        // New bytes are value-initialised to zero, which is what fills the gap when a write starts
        // past the old end.
        m_data.resize(static_cast<size_t>(newSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    } catch (const std::length_error&) {
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    }
    // The resize may have moved the storage. This comes last, so when the allocation fails the old
    // pointer and size still match m_data.
    SetPointer(m_data.data(), newSize);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t position = RawPosition();
    int64_t end = 0;
    if (__builtin_add_overflow(position, count, &end)) throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    // Grows only when the write passes the end, so an overwrite inside keeps the tail. With size
    // 2, position 5 and count 1, end is 6 and bytes 2 to 4 become zeros.
    if (end > Size()) Resize(end);
    // The pointer must be fetched after Resize, which may have replaced the block.
    std::memcpy(static_cast<uint8_t*>(MutableMemory()) + position, buffer, static_cast<size_t>(count));
    SetRawPosition(end);
    return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError(std::string(kInvalidPosition));
    Resize(newSize);
    // Unlike Seek, a resize does not leave the position past the end: at 6, a cut to 2 moves it to
    // 2.
    if (RawPosition() > newSize) SetRawPosition(newSize);
}

void TMemoryStream::Clear() noexcept {
    // Swapping with a temporary gives the allocation back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_data);
    SetPointer(nullptr, 0);
    SetRawPosition(0);
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const int64_t size = source.Size();
    // The old contents are given up here, so a source that fails in the loop below does not bring
    // them back.
    Resize(size);
    auto* p = static_cast<uint8_t*>(MutableMemory());
    for (int64_t left = size; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
        source.ReadBuffer(p, n);
        p += n;
        left -= n;
    }
    SetRawPosition(0);
}

std::vector<uint8_t> TMemoryStream::ReleaseBytes() noexcept {
    std::vector<uint8_t> out = std::move(m_data);
    m_data = {};
    // The block now belongs to the returned vector, so the base must drop its pointer to it.
    SetPointer(nullptr, 0);
    SetRawPosition(0);
    return out;
}

// ---- TStringStream ----

int32_t TStringStream::Read(void* buffer, int32_t count) {
    const int32_t n = Available(m_position, Size(), count);
    if (n > 0) {
        std::memcpy(buffer, m_data.data() + m_position, static_cast<size_t>(n));
        m_position += n;
    }
    return n;
}

int32_t TStringStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    int64_t end = 0;
    if (__builtin_add_overflow(m_position, count, &end)) throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    // SetSize pulls back a position past the new size, but count is positive and end therefore
    // lies beyond m_position, so the write position survives the call.
    if (end > Size()) SetSize(end);
    std::memcpy(m_data.data() + m_position, buffer, static_cast<size_t>(count));
    m_position = end;
    return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
    m_position = SeekTarget(offset, origin, m_position, Size());
    return m_position;
}

void TStringStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError(std::string(kInvalidPosition));
    if (static_cast<uint64_t>(newSize) > m_data.max_size())
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    try {
        m_data.resize(static_cast<size_t>(newSize), '\0');
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    } catch (const std::length_error&) {
        throw EOutOfMemory(std::string(rtlmsg::OutOfMemory));
    }
    if (m_position > newSize) m_position = newSize;
}

std::string TStringStream::ReadString(int32_t count) {
    const int32_t n = Available(m_position, Size(), count);
    // substr throws when its start exceeds the length, so a position past the end is lowered to
    // the size for this call. n is then 0 and m_position itself stays where it was.
    std::string out = m_data.substr(static_cast<size_t>(std::min<int64_t>(m_position, Size())), static_cast<size_t>(n));
    m_position += n;
    return out;
}

void TStringStream::WriteString(std::string_view text) {
    // A string_view can be longer than one WriteBuffer call can take, hence the loop; empty text
    // writes nothing.
    for (size_t done = 0; done < text.size();) {
        const auto n = static_cast<int32_t>(std::min<size_t>(text.size() - done, std::numeric_limits<int32_t>::max()));
        WriteBuffer(text.data() + done, n);
        done += static_cast<size_t>(n);
    }
}
