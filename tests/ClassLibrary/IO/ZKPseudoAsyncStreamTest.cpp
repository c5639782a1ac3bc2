/*
 * Tests the exact-transfer layer that the pseudo-asynchronous base classes build on plain Read and
 * Write, using small fakes with a fixed budget of bytes. ReadExact and WriteExact finish before
 * they return and keep the count, which GetLastResult then hands out with a pending count of 0. A
 * kept count of 0 is answered with false. A third fake, which takes nothing, checks that padding
 * cannot loop forever.
 */
#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ZKPseudoAsyncStreamTest {

// Serves `available` bytes of 'r', then answers -1.
class CountingInput : public ZKIO::ZKPseudoAsyncInputStream {
public:
    explicit CountingInput(zk_uint32 available) : m_available(available) {}
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        // This test comes before the one for exhaustion, so an empty request answers 0 even when
        // no bytes are left.
        if (size == 0) return 0;
        if (m_available == 0) return -1;
        const zk_uint32 n = std::min(size, m_available);
        std::memset(buffer, 'r', n);
        m_available -= n;
        return static_cast<zk_int32>(n);
    }
    bool HasMoreData() override { return m_available != 0; }
    zk_uint32 GetRemainingSize() override { return m_available; }
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }

private:
    zk_uint32 m_available;
};

// Takes up to `room` bytes.
class CountingOutput : public ZKIO::ZKPseudoAsyncOutputStream {
public:
    explicit CountingOutput(zk_uint32 room) : m_room(room) {}
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    // The data is ignored. Lack of room shows only in the short count, since GetError stays 0.
    zk_uint32 Write(const void*, zk_uint32 size) override {
        const zk_uint32 n = std::min(size, m_room);
        m_room -= n;
        return n;
    }
    zk_uint32 GetWritableSize() override { return m_room; }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }

private:
    zk_uint32 m_room;
};

// A seekable sink that takes nothing and reports no error.
class StuckOutput : public ZKIO::ZKSeekableOutputStream {
public:
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void*, zk_uint32) override {
        // Counting the calls lets the test tell one refused attempt from repeated tries.
        ++writes;
        return 0;
    }
    zk_uint32 GetWritableSize() override { return 0; }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void*, zk_uint32) override { return false; }
    bool Seek(zk_int64, zk_int32) override { return false; }
    // Position 5 is no multiple of 8, so padding has 3 bytes to write. At 0 or 8 there would be
    // nothing to write and the test would prove nothing.
    zk_uint64 GetPosition() override { return 5; }
    void SetTruncateOnClose(bool) override {}
    int writes = 0;
};

TEST(ZKPseudoAsyncInputStream, ExactReadsCompleteAtOnce) {
    // The budget of 6 gives the three outcomes in turn: 4 of 4, then 2 of 4, then -1.
    CountingInput stream(6);
    char out[8];
    zk_uint32 pending = 99, count = 99;
    EXPECT_EQ(stream.GetAsyncAlignment(), 1u);
    EXPECT_EQ(stream.GetAsyncGranularity(), 1u);
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));  // nothing read yet
    EXPECT_TRUE(stream.ReadExact(out, 0));
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
    EXPECT_TRUE(stream.ReadExact(out, 4));
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(stream.ReadExact(out, 4));  // 2 of 4
    // The second pointer may be null; the partial read still counts as a result because its count
    // is 2.
    EXPECT_TRUE(stream.GetLastResult(&pending, nullptr));
    EXPECT_FALSE(stream.ReadExact(out, 4));  // -1: kept as 0
    // Both variables are set back to 99, so the checks below show that a refused query writes to
    // neither.
    pending = count = 99;
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 99u);
    EXPECT_EQ(count, 99u);
}

TEST(ZKPseudoAsyncOutputStream, ExactWritesCompleteAtOnce) {
    CountingOutput stream(6);
    zk_uint32 pending = 99, count = 99;
    EXPECT_EQ(stream.GetAsyncAlignment(), 1u);
    EXPECT_EQ(stream.GetAsyncGranularity(), 1u);
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
    EXPECT_TRUE(stream.WriteExact("abcd", 4));
    // The pending pointer is required, unlike the count. This refusal does not use up the result:
    // the next query still returns the 4.
    EXPECT_FALSE(stream.GetLastResult(nullptr, &count));  // no place for the pending count
    EXPECT_EQ(count, 99u);
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(stream.WriteExact("abcd", 4));  // 2 of 4
    EXPECT_TRUE(stream.GetLastResult(&pending, &count));
    EXPECT_EQ(count, 2u);
    // The room is now 6 - 4 - 2 = 0, so the kept count becomes 0 and replaces the earlier 2. The
    // query below therefore answers false.
    EXPECT_FALSE(stream.WriteExact("abcd", 4));  // nothing taken
    EXPECT_FALSE(stream.GetLastResult(&pending, &count));
}

TEST(ZKSeekableOutputStream, PaddingEndsWhenAWriteTakesNothing) {
    StuckOutput stream;
    EXPECT_EQ(stream.PadToAlignment(8, 0), 0u);
    // One call only: with no error to look at, the zero count itself has to end the loop.
    EXPECT_EQ(stream.writes, 1);
}

}  // namespace ZKPseudoAsyncStreamTest
