/*
 * Checks the zlib compressor and decompressor, which write their output into a stream buffer given
 * at construction. Streams made by the compressor are inflated once by zlib itself, as an
 * independent reference, and elsewhere by the decompressor, whole or in pieces. The calls run in a
 * fixed order: Initialize, then any number of Compress or Decompress calls, then Finish. Failures
 * are checked twice, by the return value and by the captured log messages, and the buffers vary
 * between growable and fixed to reach the cases where output space runs out.
 */
#include "Belko/common/src/Compression/ZlibUtil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"

namespace ZlibUtilTest {

using Belko::Compression::ZlibCompressor;
using Belko::Compression::ZlibDecompressor;
typedef std::vector<zk_uint8> Bytes;

// Sends the log to a capture in place of the usual appenders. The appender comes from the log
// manager's allocator and is handed to the repository, so it is not deleted here.
struct Fixture {
    Fixture() {
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }
    // Taking the entries empties the log, so a call returns what was logged since the one before.
    // It also checks that the entries carry the compression category.
    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> messages;
        for (const auto& e : log.Take()) {
            EXPECT_EQ(e.category, u"Belko.Compression");
            messages.push_back(e.message);
        }
        return messages;
    }
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
};

Bytes Contents(const ZKIO::ZKStreamBuffer& buffer) {
    const zk_uint8* p = buffer.GetReadPointer();
    // A buffer without a read pointer counts as empty, which keeps a null pointer out of the range
    // constructor.
    return p == nullptr ? Bytes() : Bytes(p, p + buffer.GetUnreadSize());
}

// The reference inflate: window bits 13, the whole stream at once.
Bytes Inflate(const Bytes& stream, size_t expected) {
    // The 16 spare bytes let a stream that yields too much show up as a longer result.
    Bytes out(expected + 16);
    z_stream z = {};
    // 13 window bits are a window of 8192 bytes. zlib rejects a stream whose header asks for a
    // larger one, so this also limits what the compressor may use.
    EXPECT_EQ(inflateInit2(&z, 13), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END in a single call means that the stream is complete and its checksum matches the
    // output.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Runs one whole compression and returns the stream. The capacity and growable arguments shape the
// output buffer only; the input goes in with one call.
Bytes Deflate(const Bytes& plain, zk_uint32 capacity, bool growable) {
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(GetSystemHeapAllocator(), capacity, growable, 0);
    ZlibCompressor compressor(&buffer, GetSystemHeapAllocator());
    EXPECT_TRUE(compressor.Initialize());
    EXPECT_TRUE(compressor.Compress(plain.data(), static_cast<zk_uint32>(plain.size())));
    EXPECT_TRUE(compressor.Flush());
    EXPECT_TRUE(compressor.Finish());
    // Finish ends the initialised state, but the count of consumed bytes can still be read
    // afterwards.
    EXPECT_FALSE(compressor.IsInitialized());
    EXPECT_EQ(compressor.GetConsumed(), plain.size());
    return Contents(buffer);
}

// A repeatable sequence that compresses poorly: the same seed gives the same bytes. The seed wraps
// at 32 bits and bits 23 to 30 become the byte. Seed 3 turns into 3310558080, shifted right by 23
// that is 394, and the low eight bits give 138.
Bytes Noise(size_t n, zk_uint32 seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<zk_uint8>(seed >> 23);
    }
    return b;
}

TEST(ZlibUtil, CompressFlushFinishInflatesBackAndAFullGrowableBufferGivesTheSameBytes) {
    Fixture f;
    const Bytes abc = {'a', 'b', 'c'};
    EXPECT_EQ(Inflate(Deflate(abc, 256, true), 3), abc);
    const Bytes noise = Noise(20000, 3);
    const Bytes large = Deflate(noise, 64 * 1024, false);
    // Equal bytes prove that running out of space and growing does not alter the stream.
    EXPECT_EQ(Deflate(noise, 1, true), large);  // full after the first byte: grows as it goes
    EXPECT_EQ(Inflate(large, noise.size()), noise);
    EXPECT_TRUE(f.Messages().empty());
}

TEST(ZlibUtil, SecondInitialiseFailsAndKeepsTheFirstStream) {
    Fixture f;
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(GetSystemHeapAllocator(), 64, true, 0);
    ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
    ASSERT_TRUE(decompressor.Initialize());
    // The refused call must leave the running stream intact, which the decompression below then
    // shows.
    EXPECT_FALSE(decompressor.Initialize());
    EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"このデコンプレッサーは既に初期化済みです"});
    const Bytes plain = Noise(5000, 9);
    const Bytes stream = Deflate(plain, 16, true);
    // Piece by piece, as the packets bring it.
    for (size_t at = 0; at < stream.size(); at += 700) {
        // The last piece is whatever is left: 5000 bytes would go as seven pieces of 700 and one
        // of 100.
        const size_t n = std::min<size_t>(700, stream.size() - at);
        ASSERT_TRUE(decompressor.Decompress(stream.data() + at, static_cast<zk_uint32>(n)));
    }
    // The end is known as soon as the last piece has been read, before Finish is called.
    EXPECT_TRUE(decompressor.IsEnded());
    EXPECT_TRUE(decompressor.Finish());
    EXPECT_EQ(Contents(buffer), plain);
    EXPECT_TRUE(f.Messages().empty());
}

TEST(ZlibUtil, FinishNeverInitialisedSucceedsAndUninitialisedWorkFails) {
    Fixture f;
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(GetSystemHeapAllocator(), 64, true, 0);
    ZlibCompressor compressor(&buffer, GetSystemHeapAllocator());
    ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
    // With nothing initialised there is nothing to end, so Finish succeeds silently. Compress and
    // Decompress do need the context and log one message each when it is missing.
    EXPECT_TRUE(compressor.Finish());
    EXPECT_TRUE(decompressor.Finish());
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_FALSE(compressor.Compress("x", 1));
    EXPECT_FALSE(decompressor.Decompress("x", 1));
    const std::u16string context = u"コンテキストが生成されていません. 根本的なメモリ不足の可能性があります.";
    EXPECT_EQ(f.Messages(), (std::vector<std::u16string>{context, context}));
    // A null allocator is accepted by the constructor and reported by Initialize, with a message
    // of its own.
    ZlibCompressor orphan(&buffer, nullptr);
    EXPECT_FALSE(orphan.Initialize());
    EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"コンストラクタで正しくアロケータが設定されていません"});
}

TEST(ZlibUtil, CorruptedBodyFailsNamingTheDataError) {
    Fixture f;
    Bytes stream = Deflate(Noise(3000, 5), 4096, true);
    stream[0] ^= 0xFF;  // the zlib header's check no longer holds
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(GetSystemHeapAllocator(), 4096, true, 0);
    ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
    ASSERT_TRUE(decompressor.Initialize());
    EXPECT_FALSE(decompressor.Decompress(stream.data(), static_cast<zk_uint32>(stream.size())));
    const std::vector<std::u16string> messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 tests for a prefix. The rest of the message is left open.
    EXPECT_EQ(messages[0].rfind(u"解凍処理失敗. err=Z_DATA_ERROR, msg=", 0), 0u);
}

TEST(ZlibUtil, InflatingPastWhatABufferThatCannotGrowHoldsOrPastTheEndFails) {
    Fixture f;
    const Bytes plain(10000, 'z');
    const Bytes stream = Deflate(plain, 64, true);
    {
        ZKIO::ZKStreamBuffer buffer;
        buffer.AttachAllocator(GetSystemHeapAllocator(), 5000, false, 0);
        ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
        ASSERT_TRUE(decompressor.Initialize());
        EXPECT_FALSE(decompressor.Decompress(stream.data(), static_cast<zk_uint32>(stream.size())));
        // Output stops at the capacity: 10000 bytes were due, but the write position stays within
        // 5000.
        EXPECT_LE(buffer.GetWritePosition(), 5000u);
        // Reading the messages here also clears them, so the count after the second case is its
        // own.
        EXPECT_EQ(f.Messages().size(), 1u);
    }
    ZKIO::ZKStreamBuffer buffer;
    buffer.AttachAllocator(GetSystemHeapAllocator(), 10000, false, 0);
    ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
    ASSERT_TRUE(decompressor.Initialize());
    Bytes padded = stream;
    // One byte beyond the end of the stream makes the call fail, although the full 10000 bytes
    // have already reached the buffer.
    padded.push_back(0);
    EXPECT_FALSE(decompressor.Decompress(padded.data(), static_cast<zk_uint32>(padded.size())));
    EXPECT_EQ(Contents(buffer), plain);
    EXPECT_EQ(f.Messages().size(), 1u);
}

// A buffer sized exactly for the inflated data is full before the stream's last bytes arrive;
// those bytes inflate to nothing and must still be read.
TEST(ZlibUtil, TheStreamsTailInflatesIntoAFullBufferThatCannotGrow) {
    Fixture f;
    // One input compresses very well and the other hardly at all, so the stream ends after very
    // different data.
    for (const Bytes& plain : {Bytes(10000, 'z'), Noise(3000, 7)}) {
        const Bytes stream = Deflate(plain, 64, true);
        // A zlib stream ends with a 4-byte checksum. Tails of 1 to 4 bytes cut within or just
        // before it, longer ones reach back into the compressed data.
        for (size_t tail = 1; tail <= 10; ++tail) {
            SCOPED_TRACE(testing::Message() << "size " << plain.size() << " tail " << tail);
            ZKIO::ZKStreamBuffer buffer;
            buffer.AttachAllocator(GetSystemHeapAllocator(), static_cast<zk_uint32>(plain.size()), false, 0);
            ZlibDecompressor decompressor(&buffer, GetSystemHeapAllocator());
            ASSERT_TRUE(decompressor.Initialize());
            const zk_uint32 head = static_cast<zk_uint32>(stream.size() - tail);
            // The buffer holds exactly the plain size, so a full buffer alone must not count as an
            // error here or in the next call.
            EXPECT_TRUE(decompressor.Decompress(stream.data(), head));
            EXPECT_TRUE(decompressor.Decompress(stream.data() + head, static_cast<zk_uint32>(tail)));
            EXPECT_TRUE(decompressor.Finish());
            EXPECT_EQ(Contents(buffer), plain);
            EXPECT_TRUE(f.Messages().empty());
        }
    }
}

}  // namespace ZlibUtilTest
