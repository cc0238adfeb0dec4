// Host tests of the portable streams: the TStream helpers, and the memory and
// string streams' position, past-the-end and error rules.
#include "rtl/Stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// The length comes from Size, not from a terminator, so zero bytes in the contents take part in
// the comparison.
std::string Bytes(TCustomMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// A stream that accepts only a limited number of bytes, as a full disk would.
class TLimitedStream : public TStream {
public:
    explicit TLimitedStream(int32_t room) : m_room(room) {}
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        // Takes what still fits and reports that number: with room for 3 and "ab" stored, "cd"
        // adds only "c" and returns 1. The data is always appended; the position plays no part.
        const int32_t n = std::min(count, m_room - static_cast<int32_t>(m_data.size()));
        m_data.append(static_cast<const char*>(buffer), static_cast<size_t>(n));
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // Only what TStream::Size needs.
        if (origin == soEnd) m_position = static_cast<int64_t>(m_data.size()) + offset;
        else if (origin == soBeginning) m_position = offset;
        else m_position += offset;
        return m_position;
    }
    std::string m_data;

private:
    int32_t m_room;
    int64_t m_position = 0;
};

TEST(MemoryStream, ReadsBackWhatWasWrittenFromAnyPosition) {
    TMemoryStream s;
    s.WriteBuffer("hello world", 11);
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Position(), 11);
    s.SetPosition(6);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 5), 5);
    EXPECT_STREQ(buf, "world");
    // The end is at 11, so -5 lands on 6, and -6 from there on the start.
    EXPECT_EQ(s.Seek(-5, soEnd), 6);
    EXPECT_EQ(s.Seek(-6, soCurrent), 0);
    s.WriteBuffer("J", 1);  // overwrite inside keeps the rest
    EXPECT_EQ(Bytes(s), "Jello world");
}

TEST(MemoryStream, ReadPastTheEndReturnsOnlyWhatIsThere) {
    struct Case {
        int64_t position;
        int32_t ask;
        int32_t got;
    };
    // The source holds 4 bytes. Asking for 10 at position 2 gives the 2 that are left, a position
    // past the end gives none, and a negative request counts as nothing asked, where ReadBuffer
    // would raise.
    const Case cases[] = {{0, 4, 4}, {2, 10, 2}, {4, 1, 0}, {9, 3, 0}, {0, 0, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        TStringStream source("abcd");
        TMemoryStream s;
        s.LoadFromStream(source);
        s.SetPosition(c.position);
        char buf[16];
        EXPECT_EQ(s.Read(buf, c.ask), c.got) << "at " << c.position << " asking " << c.ask;
        // The position moves by what was delivered, not by what was asked, so past the end it
        // stays at 9.
        EXPECT_EQ(s.Position(), c.position + c.got) << "at " << c.position << " asking " << c.ask;
    }
}

TEST(MemoryStream, WriteAfterSeekingPastTheEndFillsTheGapWithZeros) {
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    EXPECT_EQ(s.Seek(5, soBeginning), 5);
    EXPECT_EQ(s.Size(), 2);  // seeking alone does not grow
    s.WriteBuffer("z", 1);
    // The length is given explicitly because the zeros would otherwise end the expected text after
    // "ab".
    EXPECT_EQ(Bytes(s), std::string("ab\0\0\0z", 6));
}

TEST(MemoryStream, SeekBeforeTheStartIsAStreamError) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    // The size is 3, so this target is -1. The INT64_MAX case below fails another way: 3 more than
    // it does not fit an int64_t.
    EXPECT_THROW(s.Seek(-4, soEnd), EStreamError);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
    EXPECT_THROW(s.Seek(INT64_MAX, soEnd), EStreamError);
    EXPECT_EQ(s.Position(), 3);  // a refused seek leaves the position alone
}

TEST(MemoryStream, ShortReadBufferRaisesEReadError) {
    TStringStream source("abc");
    TMemoryStream s;
    s.LoadFromStream(source);
    char buf[4];
    // Caught as the base Exception, so the test also shows that EReadError derives from it and
    // that ClassName still reports the actual type.
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(dynamic_cast<const EReadError*>(&e), nullptr);
        EXPECT_STREQ(e.ClassName(), "EReadError");
        EXPECT_EQ(e.Message(), "Stream read error");
    }
    // The failed ReadBuffer had already consumed the three bytes there were, so the position must
    // go back before they can be read again.
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));  // nothing asked at the end is no error
}

TEST(Stream, ShortWriteBufferRaisesEWriteError) {
    TLimitedStream s(3);
    EXPECT_NO_THROW(s.WriteBuffer("ab", 2));
    try {
        // Only one byte of room is left, so Write answers 1 for a request of 2, and WriteBuffer
        // turns that into the exception.
        s.WriteBuffer("cd", 2);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.ClassName(), "EWriteError");
        EXPECT_EQ(e.Message(), "Stream write error");
    }
    // The "c" that still fitted counts, since the failed call does not take it back.
    EXPECT_EQ(s.Size(), 3);  // the base Size works through Seek
}

TEST(Stream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
    TStringStream source("0123456789");
    // With the position at the end, a copy from the current place would have nothing to read, so
    // the full result proves the rewind.
    source.SetPosition(10);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 10);
    EXPECT_EQ(Bytes(dest), "0123456789");
}

TEST(Stream, CopyFromCountCopiesFromTheSourcePosition) {
    TStringStream source("0123456789");
    source.SetPosition(3);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 4), 4);
    EXPECT_EQ(Bytes(dest), "3456");
    // Starting at 3 and copying 4 leaves the source at 7 of 10, which is why the next request for
    // 4 must fail.
    EXPECT_EQ(source.Position(), 7);
    EXPECT_THROW(dest.CopyFrom(source, 4), EReadError);  // only 3 left
    EXPECT_THROW(dest.CopyFrom(source, -1), EReadError);
}

TEST(Stream, CopyFromMovesMoreThanOneChunk) {
    // The length is not a multiple of the 64 KiB chunk, so the copy has to repeat and then finish
    // with a short chunk.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    TStringStream source(big);
    TStringStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 200000);
    EXPECT_EQ(dest.DataString(), big);
}

TEST(MemoryStream, SetSizeCutsAndClampsThePosition) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    s.SetSize(2);
    // Writing left the position at 6; the cut to 2 brings it back to the new end.
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(Bytes(s), "ab");
    s.SetSize(4);
    // Growing again brings zeros, not the "cd" that was cut off.
    EXPECT_EQ(Bytes(s), std::string("ab\0\0", 4));
    EXPECT_THROW(s.SetSize(-1), EStreamError);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, GrowingBeyondTheAddressSpaceIsEOutOfMemory) {
    TMemoryStream s;
    s.Seek(INT64_MAX - 10, soBeginning);
    try {
        // The seek itself is allowed, since its target fits an int64_t. Adding 16 to INT64_MAX -
        // 10 overflows, so Write throws before it resizes anything and the size stays 0.
        s.Write("0123456789abcdef", 16);
        FAIL() << "no exception";
    } catch (const EOutOfMemory& e) {
        EXPECT_STREQ(e.ClassName(), "EOutOfMemory");
        EXPECT_EQ(e.Message(), "Out of memory");
    }
    EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, TakesAndHandsOverBytesWithoutCopying) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    // The storage address is the evidence: moving a vector keeps its buffer, while a copy would
    // sit elsewhere. It is checked on the way in and again on the way out.
    const uint8_t* where = bytes.data();
    TMemoryStream s(std::move(bytes));
    EXPECT_EQ(s.Memory(), where);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 0);
    std::vector<uint8_t> back = s.ReleaseBytes();
    EXPECT_EQ(back.data(), where);
    EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, SavesToAndLoadsFromOtherStreams) {
    TMemoryStream s;
    s.WriteBuffer("payload", 7);
    TStringStream out;
    s.SaveToStream(out);
    EXPECT_EQ(out.DataString(), "payload");
    EXPECT_EQ(s.Position(), 7);  // saving reads the memory, not the stream position

    TStringStream in("new");
    in.SetPosition(2);
    s.LoadFromStream(in);  // replaces, from the source's start
    EXPECT_EQ(Bytes(s), "new");
    EXPECT_EQ(s.Position(), 0);
}

TEST(StringStream, WritesInPlaceAndGrowsLikeAMemoryStream) {
    TStringStream s("hello world");
    s.SetPosition(6);
    s.WriteString("W");
    EXPECT_EQ(s.DataString(), "hello World");  // the tail is kept
    // The text has 11 characters, so this lands on 13; writing "!" makes the length 14, with zeros
    // at 11 and 12.
    s.Seek(2, soEnd);
    s.WriteString("!");
    EXPECT_EQ(s.DataString(), std::string("hello World\0\0!", 14));
    s.SetPosition(0);
    EXPECT_EQ(s.ReadString(5), "hello");
    // From position 5 of 14 only 9 characters remain, so a request for 100 returns those, and the
    // one after it returns nothing.
    EXPECT_EQ(s.ReadString(100), std::string(" World\0\0!", 9));
    EXPECT_EQ(s.ReadString(1), "");
    s.SetSize(5);
    EXPECT_EQ(s.DataString(), "hello");
    // The position was 14 and is pulled back by the cut.
    EXPECT_EQ(s.Position(), 5);
}

TEST(CustomMemoryStream, RefusesWritesItHasNoStorageFor) {
    // A stream over foreign memory, the way a resource stream is.
    class TView : public TCustomMemoryStream {
    public:
        // SetPointer is protected, so a derived class is needed to reach it. The const_cast only
        // satisfies its void* parameter: Write throws, so the literal is not modified.
        explicit TView(const char* text) { SetPointer(const_cast<char*>(text), static_cast<int64_t>(std::strlen(text))); }
    };
    TView v("abc");
    char buf[3];
    v.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    v.SetPosition(0);
    // The exception comes from Write itself, before WriteBuffer has a count to compare.
    EXPECT_THROW(v.WriteBuffer("x", 1), EStreamError);
    // TCustomMemoryStream does not override SetSize, so this reaches the refusal in TStream.
    EXPECT_THROW(v.SetSize(1), EStreamError);
    EXPECT_EQ(Bytes(v), "abc");
}

}  // namespace
