// The ROM loader, the work buffer pool, the post-processor with its memory input stream, and the
// DCX interpreter.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/DCXFileInterpreter.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/VirtualMemoryInputStream.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SharedBufferHeap.h"
#include "ClassLibrary/Resource/ResourceTestSupport.h"

namespace FileLoaderTest {

using ZKRSD::TransferTask;

// The loaders' heap: their work buffers are large and would split the default heap around the
// small blocks other code keeps for good.
ZKKR::ZKAllocator* LoaderHeap() {
    // 8u << 20 is 8,388,608 bytes. The heap is built on the first call and then shared by the rigs
    // of later tests; being a function static, it outlives each Rig, so what a rig's members took
    // can be handed back in ~Rig.
    static ZKTest::SharedBufferHeap heap(8u << 20);
    return heap.get();
}

// Waits (yielding) until the condition holds; gives up after many rounds so a fault fails the test
// instead of hanging it.
template <class F>
bool WaitUntil(F condition) {
    // The limit counts rounds, not time, so it also works in the tests that install a manual
    // clock, where elapsed time would not move by itself.
    for (long i = 0; i < 20000000; ++i) {
        if (condition()) return true;
        std::this_thread::yield();
    }
    // One more look after the last yield, so a condition that came true during it still counts.
    return condition();
}

// The i / 251 term breaks the 256-byte cycle of i * 7. Without it byte 65536 would equal byte 0;
// with it byte 0 is 0 and byte 65536 is 261 & 0xFF = 5. A 64 KiB chunk that is repeated or lands
// in the wrong place therefore shows up in a comparison.
ZKTest::Bytes Pattern(size_t size) {
    ZKTest::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// What a task lends a loader, opened and read as the ROM loader's tasks do.
struct FileState : ResourceTestSupport::LoaderJob {
    using LoaderJob::LoaderJob;
    ZKRSD::FileOpenRequest Open() { return OpenRequest(0); }
    ZKRSD::FileReadRequest Read(void* destination, zk_uint32 count) { return ReadRequest(destination, count); }
};

// A loader, post-processor and pool on settings of the test's choosing, over a fresh "temp:".
struct Rig {
    // The same size goes into the settings table and into the pool, because a chunk handed to the
    // post-processor has to fit in one pool buffer. The pool comes first, then the post-processor
    // that uses it, then the loader that uses both. There is no cache writer and no cache device.
    // EXPECT is used since the ASSERT macros return from the function, which a constructor does
    // not allow.
    explicit Rig(zk_uint32 onceReadSize = 65536) : properties(ZKKR::GetDefaultHeap()) {
        properties.Set(u"Core.Resource.OnceReadSize", Wide(onceReadSize).c_str());
        EXPECT_TRUE(pool.Initialize(LoaderHeap(), onceReadSize, 4));
        EXPECT_TRUE(post.Initialize(LoaderHeap(), nullptr, &pool, &properties));
        EXPECT_TRUE(loader.Initialize(LoaderHeap(), &post, nullptr, &pool, nullptr, &properties));
    }
    ~Rig() {
        // The reverse of the set-up order: the loader posts to the post-processor, and both use
        // the pool's buffers, so the producer ends first and the pool last. One test finalizes the
        // loader itself beforehand, so a second Finalize has to be harmless.
        loader.Finalize();
        post.Finalize();
        pool.Finalize();
    }
    // Widening char by char is enough here because to_string gives plain ASCII digits.
    static std::u16string Wide(zk_uint32 value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    // Puts the file in the test folder and returns the path the loaders know it by. The name is
    // widened byte by byte, so it must be ASCII.
    std::u16string Write(const std::string& name, const ZKTest::Bytes& bytes) {
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
        return u"temp:/" + std::u16string(name.begin(), name.end());
    }
    // Opens the file through the loader and waits for the answer (the status word comes last).
    bool Open(FileState& file) {
        // The loader's thread answers by writing into the file's status words, so the FileState
        // must stay alive at least until Answered returns.
        loader.RequestOpen(file.Open());
        return Answered(file);
    }
    static bool Answered(FileState& file) {
        // Success appears in openStatus and failure in loaderStatus. Watching one of them alone
        // would spin through all the rounds whenever the answer came in the other.
        WaitUntil([&] {
            return file.openStatus.load() == TransferTask::kOpenSucceeded ||
                   file.loaderStatus.load() != TransferTask::kLoaderNone;
        });
        // Checked without a further wait: the outstanding byte must already be clear by the time
        // the status can be seen.
        EXPECT_EQ(file.outstanding.load(), 0);
        return file.openStatus.load() == TransferTask::kOpenSucceeded;
    }

    // Members are destroyed in reverse order, so the folder behind "temp:" goes last, after the
    // loader, post-processor, pool and settings that were set up over it.
    ZKTest::DiskTestFolder folder;
    ZKSY::SettingsTable properties;
    ZKRSD::WorkBufferPool pool;
    ZKRSD::PostProcessor post;
    ZKRSD::FileLoader loader;
};

// ---- Work buffer pool ---------------------------------------------------------------------------

TEST(WorkBufferPool, BuffersCarryTheirHeaderAndTheTaggedHeadCountsEveryChange) {
    ZKRSD::WorkBufferPool pool;
    ASSERT_TRUE(pool.Initialize(ZKKR::GetDefaultHeap(), 100, 4));
    // 100 bytes are rounded up to a multiple of 16, giving 112, and the 16-byte header in front
    // makes a stride of 128.
    EXPECT_EQ(pool.GetStride(), 112u + 16u);
    const zk_uint8* block = pool.GetBlock();
    for (zk_uint32 i = 0; i < 4; ++i) {
        zk_uint32 header[4];
        std::memcpy(header, block + i * pool.GetStride(), 16);
        EXPECT_EQ(header[0], 0x01234567u);
        EXPECT_EQ(header[1], 0x89ABCDEFu);
        // The third word links to the next free buffer, counted in units of 16 bytes from the
        // start of the block: with a stride of 128 the buffers stand at 0, 8, 16 and 24. The last
        // one holds 0xFFFFF, twenty set bits, as the end of the list.
        EXPECT_EQ(header[2], i < 3 ? (i + 1) * 8u : 0xFFFFFu);
        EXPECT_EQ(header[3], 0u);
    }
    EXPECT_EQ(pool.GetHead(), 0u);
    void* first = pool.Acquire();
    EXPECT_EQ(first, block + 16);
    // The low 20 bits of the head are the index of the first free buffer and the bits above count
    // changes. After one Acquire the head names the second buffer (8) and the count is 1.
    EXPECT_EQ(pool.GetHead(), 0x100000u | 8u);
    EXPECT_EQ(pool.GetUseCount(first), 1u);
    // The buffer now has two uses, so it takes two releases to bring it back to the list.
    pool.AddUse(first);
    pool.Release(first);
    EXPECT_EQ(pool.GetHead(), 0x100000u | 8u) << "a buffer with a use left stays out";
    pool.Release(first);
    // The index is 0 again, as it was before the first Acquire, but the count is 2. A thread that
    // still holds the old head value 0 can thus tell that the list has changed meanwhile.
    EXPECT_EQ(pool.GetHead(), 0x200000u);
    // Addresses that are not a buffer's data are ignored.
    int stranger = 0;
    pool.Release(&stranger);
    // The first buffer's data starts at block + 16, so this address lies inside the block, one
    // byte off. Being within the block is not enough for an address to be accepted.
    pool.Release(const_cast<zk_uint8*>(block) + 17);
    pool.Release(nullptr);
    EXPECT_EQ(pool.GetHead(), 0x200000u);
    pool.Finalize();
}

TEST(WorkBufferPool, RefusesEmptyAndUnindexableBlocks) {
    struct Case {
        zk_uint32 bufferSize;
        zk_uint32 count;
    };
    // An empty buffer would take a chunk into the next buffer's header; a block past 20-bit
    // indices could not be listed.
    for (const Case& c : {Case{0, 4}, Case{16, 0}, Case{0x7FFFFFF0u, 2}}) {
        // For the last case the stride is 0x7FFFFFF0 + 16 = 0x80000000. Two of those make 2^32
        // bytes, which wraps to 0 in 32 bits, and the second buffer would have index 0x8000000,
        // far above 0xFFFFF.
        ZKRSD::WorkBufferPool pool;
        EXPECT_FALSE(pool.Initialize(ZKKR::GetDefaultHeap(), c.bufferSize, c.count)) << c.bufferSize << "x" << c.count;
    }
}

TEST(WorkBufferPool, AcquireBlocksUntilABufferComesBack) {
    ZKRSD::WorkBufferPool pool;
    ASSERT_TRUE(pool.Initialize(ZKKR::GetDefaultHeap(), 16, 2));
    void* a = pool.Acquire();
    void* b = pool.Acquire();
    EXPECT_NE(a, b);
    std::atomic<void*> third{nullptr};
    std::thread waiter([&] { third.store(pool.Acquire()); });
    // Both buffers are out, so this holds whether or not the waiter has reached Acquire yet. The
    // join and the comparison with b below show that the release is what let it through.
    EXPECT_EQ(third.load(), nullptr);
    pool.Release(b);
    waiter.join();
    EXPECT_EQ(third.load(), b);
    // Many threads taking and returning buffers never lose one.
    std::vector<std::thread> workers;
    // The waiter's buffer is b again, so a and b are once more the two buffers in use and
    // releasing them fills the list.
    pool.Release(a);
    pool.Release(b);
    // Four threads share two buffers, so takers regularly meet an empty list and have to be woken
    // by another thread's release.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) pool.Release(pool.Acquire());
        });
    for (std::thread& w : workers) w.join();
    // Both buffers must come out again, and as two different ones: a lost buffer would block the
    // second Acquire, and one listed twice would make x equal y.
    void* x = pool.Acquire();
    void* y = pool.Acquire();
    EXPECT_NE(x, y);
    pool.Finalize();
}

// ---- Virtual memory input stream ----------------------------------------------------------------

TEST(VirtualMemoryInputStream, ReadsBufferAfterBufferWhileTheTotalCounts) {
    ZKRSD::VirtualMemoryInputStream stream;
    char out[8];
    // A closed stream answers -1, which keeps it apart from the 0 given below when an open stream
    // has used up its buffer. It also refuses a new buffer, since UpdateBuffer needs an open
    // stream.
    EXPECT_EQ(stream.Read(out, 4), -1);
    EXPECT_FALSE(stream.UpdateBuffer("xy", 2));
    ASSERT_TRUE(stream.Open("abcde", 5));
    EXPECT_FALSE(stream.Open("zz", 2));
    EXPECT_EQ(stream.Read(out, 0), 0);
    // This read also shows that the refused second Open left the first buffer in place. It asks
    // for 8 bytes and gets the 5 there are; the next read gives 0, which is no error but means
    // that the next buffer is due.
    EXPECT_EQ(stream.Read(out, 8), 5);
    EXPECT_EQ(stream.Read(out, 8), 0);
    EXPECT_EQ(stream.NotAtEnd(), 0);
    EXPECT_FALSE(stream.HasMoreData());
    ASSERT_TRUE(stream.UpdateBuffer("fgh", 3));
    // The remaining size concerns the current buffer alone, whereas the total runs on across
    // buffers: 5 from the first and 2 from the second make 7.
    EXPECT_EQ(stream.GetRemainingSize(), 3u);
    EXPECT_EQ(stream.Read(out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "fg");
    EXPECT_EQ(stream.GetTotalRead(), 7u);
    stream.Close();
    EXPECT_EQ(stream.Read(out, 1), -1);
    // One byte, the "h", was still unread when the stream was closed; Close drops it.
    EXPECT_EQ(stream.GetRemainingSize(), 0u);
    EXPECT_EQ(ZKTest::PanicText([&] { stream.Skip(1); }), "VirtualMemoryInputStream::Skip() is not implemented.");
}

// ---- DCX interpreter ----------------------------------------------------------------------------

TEST(DCXFileInterpreter, HeaderFormsGiveTheRangeAndTheUncompressedSize) {
    ZKRS::ZKResourceFileRequest request;
    request.start = 100;
    request.end = 0;
    ZKRSD::DCXFileInterpreter interpreter(1u << 20);
    ZKRS::InterpreterResult result;
    ASSERT_TRUE(interpreter.GetHeaderRange(result, request));
    // The header is 48 bytes long and starts where the request starts, so the range is 100 to 148.
    // Bit 0 of the flags says that this header still has to be read; ParseHeader clears it below.
    EXPECT_EQ(result.start, 100);
    EXPECT_EQ(result.end, 148);
    EXPECT_EQ(result.size, 48u);
    EXPECT_EQ(result.flags & 1, 1);

    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(Pattern(5000));
    result = ZKRS::InterpreterResult();
    // Bit 0 is set beforehand, as GetHeaderRange leaves it, so that the check below can see
    // ParseHeader clear it.
    result.flags = 1;
    ASSERT_TRUE(interpreter.ParseHeader(result, request, dcx.bytes.data()));
    EXPECT_EQ(result.start, 100);
    EXPECT_EQ(result.end, 0) << "the request's own range: end 0 still means the whole file";
    EXPECT_EQ(result.size, 5000u);
    EXPECT_EQ(result.flags & 1, 0);

    // DCP form: a = 0x20, g = 16, d = 0x105: end = start + ((0x20+16+11) & ~15) + ((0x105+15) & ~15).
    zk_uint8 dcp[48] = {'D', 'C', 'P', 0};
    // The multi-byte fields are big-endian: bytes 36 to 39 read 00 00 01 00 for the size 0x100,
    // and bytes 40 to 43 read 00 00 01 05 for d.
    dcp[11] = 0x20;
    dcp[29] = 16;
    std::memcpy(dcp + 32, "DCS", 4);
    dcp[38] = 0x01;  // size 0x100 at 36
    dcp[42] = 0x01;
    dcp[43] = 0x05;
    result = ZKRS::InterpreterResult();
    ASSERT_TRUE(interpreter.ParseHeader(result, request, dcp));
    // 0x20 + 16 + 11 = 59 rounds down to 48, and 0x105 + 15 = 276 rounds down to 272, so the end
    // is 100 + 48 + 272 = 420.
    EXPECT_EQ(result.end, 100 + 0x30 + 0x110);
    EXPECT_EQ(result.size, 0x100u);

    struct Bad {
        const char* what;
        size_t offset;
        zk_uint8 value;
    };
    for (const Bad& bad : {Bad{"version 0x10001", 5, 0x01}, Bad{"byte 27 not zero", 27, 'x'},
                           Bad{"not DCX", 0, 'Q'}}) {
        ZKTest::Bytes bytes(dcx.bytes.begin(), dcx.bytes.begin() + 48);
        // Offset 5 merely selects this branch. The whole version word is written, 00 01 00 01,
        // which is 0x10001 when read big-endian. The other cases change a single byte of a good
        // header.
        if (bad.offset == 5) {
            bytes[4] = 0, bytes[5] = 1, bytes[6] = 0, bytes[7] = 1;
        } else {
            bytes[bad.offset] = bad.value;
        }
        EXPECT_FALSE(interpreter.ParseHeader(result, request, bytes.data())) << bad.what;
    }
    // A size above the cap is refused rather than allocated.
    ZKRSD::DCXFileInterpreter small(4999);
    // The file unpacks to 5000 bytes, one more than this interpreter's cap, while the same header
    // passed under the cap of 1 << 20 above.
    EXPECT_FALSE(small.ParseHeader(result, request, dcx.bytes.data()));
}

TEST(DCXFileInterpreter, TheDefaultFactoryMakesOneOnlyForCompressedFlags) {
    ZKRS::DefaultInterpreterFactory factory;
    EXPECT_EQ(factory.CreateInterpreter(0x80), nullptr) << "no allocator yet";
    factory.Setup(ZKKR::GetDefaultHeap(), 1000);
    // Bit 0x80 asks for the interpreter and 0x7F lacks it. 0xFF has the bit and is refused all the
    // same, so testing the bit alone would not do.
    EXPECT_EQ(factory.CreateInterpreter(0xFF), nullptr);
    EXPECT_EQ(factory.CreateInterpreter(0x7F), nullptr);
    ZKRS::ZKResourceInterpreter* interpreter = factory.CreateInterpreter(0x81);
    ASSERT_NE(dynamic_cast<ZKRSD::DCXFileInterpreter*>(interpreter), nullptr);
    // The caller owns the interpreter and gives it back to the heap that was passed to Setup.
    ZKKR::DeleteObject(interpreter, ZKKR::GetDefaultHeap());
}

// ---- Loader -------------------------------------------------------------------------------------

TEST(FileLoader, OpensReadsInChunksAndCloses) {
    // The sizes stand around the 65536-byte chunk: one byte, one less than a chunk, exactly one,
    // one more, and 200000, which takes three full chunks (196608 bytes) and a last one of 3392.
    for (size_t size : {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200000)}) {
        Rig rig;
        const ZKTest::Bytes bytes = Pattern(size);
        FileState file(rig.Write("pattern.bin", bytes));
        ASSERT_TRUE(rig.Open(file)) << size;
        std::vector<zk_uint8> destination(size);
        rig.loader.RequestRead(file.Read(destination.data(), static_cast<zk_uint32>(size)));
        ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; })) << size;
        EXPECT_EQ(file.outstanding.load(), 0);
        EXPECT_EQ(destination, bytes) << size;
        EXPECT_EQ(file.loaderStatus.load(), TransferTask::kLoaderNone);
        // The read left the byte at 0, as checked above, so it is raised again for the close. The
        // request carries addresses of the file's members, so the file has to live until the close
        // is answered.
        file.outstanding.store(1);
        rig.loader.RequestClose(ZKRSD::FileCloseRequest{&file.path, &file.stream, &file.openStatus, &file.outstanding});
        ASSERT_TRUE(WaitUntil([&] { return file.openStatus.load() == TransferTask::kCloseSucceeded; }));
        EXPECT_FALSE(file.stream.IsOpen());
    }
}

TEST(FileLoader, FailuresAnswerThroughTheLoaderStatus) {
    Rig rig;
    // A missing file fails its open with 15.
    FileState missing(u"temp:/missing.bin");
    EXPECT_FALSE(rig.Open(missing));
    EXPECT_EQ(missing.loaderStatus.load(), TransferTask::kLoaderOpenFailed);
    // A read past the end (the empty file, or more than the file holds) is a short read: 17.
    for (size_t size : {size_t(0), size_t(10)}) {
        FileState file(rig.Write("short.bin", Pattern(size)));
        // Even the empty file opens without trouble; it is the read of 100 bytes, against the 0 or
        // 10 there are, that fails.
        ASSERT_TRUE(rig.Open(file));
        std::vector<zk_uint8> destination(100);
        rig.loader.RequestRead(file.Read(destination.data(), 100));
        ASSERT_TRUE(WaitUntil([&] { return file.loaderStatus.load() != TransferTask::kLoaderNone; }));
        EXPECT_EQ(file.loaderStatus.load(), TransferTask::kLoaderStreamError) << size;
        EXPECT_EQ(file.outstanding.load(), 0);
    }
    // With the stop bit set, a queued open ends with 18 and its outstanding byte cleared.
    rig.loader.RequestStop();
    // A stopping loader still answers what is queued to it, otherwise the task behind the request
    // would wait for an answer that does not come. This comes last in the test, as the loader
    // opens no more files after the stop.
    FileState stopped(rig.Write("stopped.bin", Pattern(10)));
    EXPECT_FALSE(rig.Open(stopped));
    EXPECT_EQ(stopped.loaderStatus.load(), TransferTask::kLoaderStopping);
    EXPECT_EQ(stopped.outstanding.load(), 0);
}

TEST(FileLoader, ThrottleWaitsOnThePauseSignalUntilResumed) {
    Rig rig;
    EXPECT_EQ(std::string(rig.loader.GetThreadName()), "Core.Res.FileLoader");
    // With a time of 0 the throttled loader waits on the pause signal; with another time it sleeps
    // that many microseconds before a pass instead, as the next test shows with 500.
    rig.loader.SetThrottle(true, 0);
    FileState file(rig.Write("paused.bin", Pattern(10)));
    rig.loader.RequestOpen(file.Open());
    // The pause signal starts reset: nothing moves until the loaders are resumed.
    EXPECT_EQ(file.openStatus.load(), TransferTask::kOpenQueued);
    rig.loader.Pause(false);
    EXPECT_TRUE(Rig::Answered(file));
}

TEST(FileLoader, ThrottleSleepAndIdleTimeWaitsRunOnTheClock) {
    ZKKR::ZKManualClock clock;
    // The clock is set before the rig is made and taken away after the inner block, when the rig's
    // threads have ended. No loader thread can then still be using the local clock object once it
    // is gone.
    ZKKR::SetClock(&clock);
    {
        Rig rig;
        FileState file(rig.Write("idle.bin", Pattern(300)));
        ASSERT_TRUE(rig.Open(file));
        std::vector<zk_uint8> destination(300);
        // The three reads of 100 bytes carry on from one another in the open stream, which is why
        // together they must give Pattern(300) at the end.
        rig.loader.RequestRead(file.Read(destination.data(), 100));
        ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; }));
        const zk_uint64 readAt = rig.loader.GetLastReadTime();
        // An idle-time read waits a tenth of a second after the last read, a millisecond at a time.
        ZKRSD::FileReadRequest idle = file.Read(destination.data() + 100, 100);
        idle.idleTimeRead = 1;
        rig.loader.RequestRead(idle);
        ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; }));
        // A tenth of the frequency is a tenth of a second in ticks. Nothing in this test moves the
        // clock forward, so the time has to come from the loader's own sleeps.
        EXPECT_GE(clock.GetCounter() - readAt, clock.GetFrequency() / 10);
        EXPECT_EQ(rig.loader.GetLastReadTime(), readAt) << "an idle-time read does not count as a read";
        // (1, 500) sleeps before every pass: half a millisecond, rounded up by the clock.
        rig.loader.SetThrottle(true, 500);
        const zk_uint32 sleeps = clock.GetSleepCount();
        rig.loader.RequestRead(file.Read(destination.data() + 200, 100));
        ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; }));
        EXPECT_GT(clock.GetSleepCount(), sleeps);
        EXPECT_EQ(clock.GetLastSleepMilliseconds(), 1u);
        EXPECT_EQ(destination, Pattern(300));
    }
    ZKKR::SetClock(nullptr);
}

// Drives the loader's chunk step on the test's thread.
class SteppedLoader : public ZKRSD::FileLoader {
public:
    // Sets the three members ReadChunk works with directly and does not call Initialize, so the
    // steps run on the caller's thread. The pool and post-processor are borrowed and must outlive
    // this loader. The chunk size must not exceed the pool's buffer size.
    SteppedLoader(ZKRSD::WorkBufferPool* pool, ZKRSD::PostProcessor* post, zk_uint32 onceReadSize) {
        m_workBuffers = pool;
        m_postProcessor = post;
        m_onceReadSize = onceReadSize;
    }
    using ZKRSD::FileLoader::LocalQueues;
    using ZKRSD::FileLoader::MapOpenFailure;
    using ZKRSD::FileLoader::ReadChunk;
    using ZKRSD::FileLoader::ServeIdleTimeRead;
    using ZKRSD::FileLoader::TakeWork;
    // The writer is borrowed too; a test whose writer dies before this loader sets it back to null
    // first.
    void SetCacheWriter(ZKRSD::CacheableFileLoader* writer) { m_cacheWriter = writer; }
};

// A pattern file opened by the loader thread, read chunk by chunk on the test's thread.
struct SteppedRead {
    // The rig's own loader opens the file, and the stepped loader then reads from the same stream.
    // The rig must be declared first, since the file's path and the loader's pointers come from
    // it, and the chunk size of 65536 matches the rig's default.
    SteppedRead(const std::string& name, zk_uint32 size)
        : file(rig.Write(name, Pattern(size))), loader(&rig.pool, &rig.post, 65536), destination(size) {
        EXPECT_TRUE(rig.Open(file));
        request = file.Read(destination.data(), size);
    }
    Rig rig;
    FileState file;
    SteppedLoader loader;
    std::vector<zk_uint8> destination;
    ZKRSD::FileReadRequest request;
};

// A cache writer whose last read is set by the test.
class ReadAtWriter : public ZKRSD::CacheableFileLoader {
public:
    // Writes the time straight into the member. The writer is not initialized in the test, which
    // needs nothing from it but this time.
    void SetLastReadTime(zk_uint64 time) { m_lastReadTime.store(time); }
};

TEST(FileLoader, IdleTimeReadsAlsoWaitOnTheCacheWritersLastRead) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    {
        SteppedRead s("idle-writer.bin", 100);
        ReadAtWriter writer;
        s.loader.SetCacheWriter(&writer);
        clock.AdvanceMilliseconds(1000);  // this loader read nothing for a second
        // A twentieth of the frequency is 50 ms. The second added just before also keeps this
        // unsigned subtraction from going below zero.
        writer.SetLastReadTime(clock.GetCounter() - clock.GetFrequency() / 20);
        SteppedLoader::LocalQueues local(ZKKR::GetDefaultHeap());
        s.request.idleTimeRead = 1;
        local.idleTime.push_back(s.request);
        // One call does one of two things: it sleeps a millisecond and leaves the request queued,
        // or it serves the request and takes it off the queue.
        s.loader.ServeIdleTimeRead(local);
        EXPECT_EQ(local.idleTime.size(), 1u) << "the cache writer read 50 ms ago";
        EXPECT_EQ(clock.GetLastSleepMilliseconds(), 1u);
        // With these 50 ms at least 100 ms have passed since the writer's read, so the next call
        // no longer has to wait.
        clock.AdvanceMilliseconds(50);
        s.loader.ServeIdleTimeRead(local);
        EXPECT_TRUE(local.idleTime.empty());
        EXPECT_EQ(s.file.readStatus.load(), TransferTask::kReadComplete);
        EXPECT_EQ(s.destination, Pattern(100));
        // The writer is declared after s and is therefore destroyed before it; the loader inside s
        // must not keep its address.
        s.loader.SetCacheWriter(nullptr);
    }
    ZKKR::SetClock(nullptr);
}

TEST(FileLoader, ChunksAnswerSevenUntilTheShortLastChunkAnswersEleven) {
    SteppedRead s("chunks.bin", 65537);
    // 65537 bytes are one full chunk and one byte. False means that more is to come. The progress
    // is kept in request.done, so the same request object has to be passed to the next call.
    EXPECT_FALSE(s.loader.ReadChunk(s.request));
    EXPECT_EQ(s.file.readStatus.load(), ZKRSD::FileLoader::kReadChunkDone);
    EXPECT_EQ(s.request.done, 65536u);
    EXPECT_TRUE(s.loader.ReadChunk(s.request));
    EXPECT_EQ(s.file.readStatus.load(), TransferTask::kReadComplete);
    EXPECT_EQ(s.destination, Pattern(65537));
}

// Marks every byte from 1000 on enciphered (XOR 0x5A) and records what the loader fed it.
class FakeCipher : public ZKIO::ZKEncryptedBinderLightObjectInterface {
public:
    void UpdateDigest(const void* data, zk_uint32 size) override {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
        digested.insert(digested.end(), bytes, bytes + size);
    }
    // True as soon as the coming bytes reach past 1000, so for the first chunk (0 + 65536) as
    // well, although it begins with 1000 plain bytes. Decrypt skips those itself by comparing
    // positions.
    bool NeedsDecryption(zk_uint32 size) override { return position + size > 1000; }
    bool Decrypt(void* data, zk_uint32 size) override {
        zk_uint8* bytes = static_cast<zk_uint8*>(data);
        for (zk_uint32 i = 0; i < size; ++i)
            if (position + i >= 1000) bytes[i] ^= 0x5A;
        return true;
    }
    // The position moves here and not in the digest or decryption calls, so both see the same
    // range for one chunk.
    void Advance(zk_uint32 size) override { position += size; }
    zk_uint32 position = 0;
    ZKTest::Bytes digested;
};

// A task that only counts its steps and lends its decryption object.
class CountingTask : public TransferTask {
public:
    explicit CountingTask(ZKIO::ZKEncryptedBinderLightObjectInterface* cipher) { m_decryptionObject = cipher; }
    // The cipher belongs to the test. This body runs before the base class destructor, which
    // therefore finds null instead of an object it does not own.
    ~CountingTask() override { m_decryptionObject = nullptr; }
    void NotifyStarted() override {}
    void NotifyFinished() override {}
    void NotifyManager() override {}
    bool Step() override { return ++steps != 0; }  // called on the loader's or post-processor's thread
    bool SetupTransfer() override { return true; }
    bool Restart() override { return true; }
    bool IsStream() override { return false; }
    void HandOver() override {}
    // Atomic because the loader's or post-processor's thread counts while the test's thread polls.
    std::atomic<int> steps{0};
};

TEST(FileLoader, EncipheredRangesAreDecipheredInPlaceAfterTheDigestSawThem) {
    SteppedRead s("enciphered.bin", 70000);
    FakeCipher cipher;
    CountingTask task(&cipher);
    s.request.task = &task;
    // 70000 bytes take two rounds, 65536 and then 4464. The step count of 1 checked below shows
    // that the task is stepped at the end of the read and not after each chunk.
    while (!s.loader.ReadChunk(s.request)) {
    }
    ZKTest::Bytes expected = Pattern(70000);
    EXPECT_EQ(cipher.digested, expected) << "the digest runs over the bytes as read";
    // The bytes on disk are the plain pattern, so running them through the cipher changes
    // everything from 1000 on. A digest equal to the unchanged pattern means that it was fed
    // before Decrypt altered the buffer.
    for (size_t i = 1000; i < expected.size(); ++i) expected[i] ^= 0x5A;
    EXPECT_EQ(s.destination, expected);
    EXPECT_EQ(cipher.position, 70000u);
    EXPECT_EQ(task.steps.load(), 1) << "the task is stepped when its read completes";
}

TEST(FileLoader, OpenFailuresMapToLoaderStatus) {
    struct Case {
        zk_int32 streamError;
        zk_int32 result;
        zk_uint32 code;
    };
    // A result of -1 means try again later and leaves the code at 0; 1 is a final failure whose
    // code goes to the loader status. -18 is the one retried here, -21 gives 16, -4 gives 15, and
    // the remaining two share 17.
    for (const Case& c : {Case{-18, -1, 0}, Case{-21, 1, 16}, Case{-4, 1, 15}, Case{-1, 1, 17}, Case{-3, 1, 17}}) {
        zk_uint32 code = 0;
        EXPECT_EQ(SteppedLoader::MapOpenFailure(c.streamError, code), c.result) << c.streamError;
        EXPECT_EQ(code, c.code) << c.streamError;
    }
}

// Answers "busy" (stream error -18) to the first opens, then opens as the ROM loader does.
class BusyLoader : public ZKRSD::FileLoader {
public:
    zk_int32 DoOpen(const ZKRSD::FileOpenRequest& request, zk_uint32& resultCode) override {
        if (busyAnswers.load() > 0) {
            busyAnswers.fetch_sub(1);
            // Goes through the real mapping, which gives -1 for -18 and leaves resultCode alone,
            // so the loader treats the open just as it would a busy device.
            return MapOpenFailure(-18, resultCode);
        }
        return ZKRSD::FileLoader::DoOpen(request, resultCode);
    }
    // Counted down on the loader's thread and read by the test, hence atomic. Three answers mean
    // that the open succeeds at its fourth try.
    std::atomic<int> busyAnswers{3};
};

TEST(FileLoader, ABusyOpenStaysQueuedAheadOfLaterOpens) {
    Rig rig;
    BusyLoader loader;
    ASSERT_TRUE(loader.Initialize(LoaderHeap(), &rig.post, nullptr, &rig.pool, nullptr, &rig.properties));
    // The throttle is set before the requests, and Pause(false) comes after both are queued.
    loader.SetThrottle(true, 0);  // both opens go in one pass
    FileState first(rig.Write("first.bin", Pattern(4)));
    FileState second(rig.Write("second.bin", Pattern(4)));
    loader.RequestOpen(first.Open());
    loader.RequestOpen(second.Open());
    loader.Pause(false);
    // The test waits for the second file alone. If the busy open had been put behind it, the
    // second could be answered while the first was still queued, and the next check would fail.
    EXPECT_TRUE(Rig::Answered(second));
    EXPECT_EQ(first.openStatus.load(), TransferTask::kOpenSucceeded) << "the busy open was retried first";
    EXPECT_EQ(loader.busyAnswers.load(), 0);
    // The rig finalizes its own loader and not this one, whose thread must end while the files,
    // pool and post-processor still exist.
    loader.Finalize();
}

TEST(FileLoader, PriorityReadsGoFirstButNeverAheadOfASlotHolder) {
    Rig rig;
    SteppedLoader loader(&rig.pool, &rig.post, 65536);
    FileState file(u"temp:/unused.bin");
    // The count serves as a label to tell the requests apart in the queue. None of them is read,
    // so the null destination and the file that is not opened do no harm.
    const auto read = [&](zk_uint32 count, zk_uint8 priority, zk_uint32 decompressed) {
        ZKRSD::FileReadRequest request = file.Read(nullptr, count);
        request.priority = priority;
        request.decompressedSize = decompressed;
        return request;
    };
    SteppedLoader::LocalQueues local(ZKKR::GetDefaultHeap());
    loader.RequestRead(read(1, 0, 0));
    loader.RequestRead(read(2, 1, 0));
    loader.RequestRead(read(3, 1, 0));
    loader.TakeWork(local);
    // Priority reads 2 and 3 come first in the order they were posted, then the ordinary read 1,
    // although it was posted before them.
    ASSERT_EQ(local.ordinary.size(), 3u);
    EXPECT_EQ(local.ordinary[0].count, 2u);
    EXPECT_EQ(local.ordinary[1].count, 3u);
    EXPECT_EQ(local.ordinary[2].count, 1u);
    // A decompressing read under way holds a post-processor slot: new priority reads queue behind it.
    local.ordinary[0].decompressedSize = 100;
    // A non-zero done together with a decompressed size marks the read as under way.
    local.ordinary[0].done = 1;
    loader.RequestRead(read(4, 1, 100));
    loader.TakeWork(local);
    ASSERT_EQ(local.ordinary.size(), 4u);
    // Read 4 lands directly behind the slot holder and ahead of read 3. In front of the holder it
    // could end up waiting for a slot that is freed when the holder's read goes on.
    EXPECT_EQ(local.ordinary[0].count, 2u);
    EXPECT_EQ(local.ordinary[1].count, 4u);
}

TEST(FileLoader, CacheWriteModeWithoutACacheWriterPanics) {
    SteppedRead s("mode2.bin", 10);
    s.request.readMode = TransferTask::kReadFileFillCache;
    // The stepped loader has no cache writer unless a test sets one, and the read starts at offset
    // 0, so this chunk would have to be copied for the cache.
    EXPECT_EQ(ZKTest::PanicText([&] { s.loader.ReadChunk(s.request); }), "m_pCacheManager is NULL...");
    // A read at a non-zero offset is no cache copy: it is read as a plain read.
    s.request = s.file.Read(s.destination.data(), 5);
    s.request.readMode = TransferTask::kReadFileFillCache;
    s.request.fileOffset = 5;
    EXPECT_TRUE(s.loader.ReadChunk(s.request));
    // ReadChunk takes the request by reference and changes the mode in it, so later chunks of the
    // same read would count as plain ones too. The read covers bytes 5 to 9, the end of the
    // 10-byte file.
    EXPECT_EQ(s.request.readMode, TransferTask::kReadFile);
    EXPECT_EQ(s.file.readStatus.load(), TransferTask::kReadComplete);
}

// ---- Post-processor -----------------------------------------------------------------------------

// A file posted to the post-processor unit by unit: its key, destination, status words and task.
struct PostedFile {
    // The posted units carry addresses of these members, so a PostedFile must stay where it is
    // until its last unit is answered. The 3000 bytes match the data of the tests that use it, and
    // outstanding starts at 1, as for a request in flight.
    ZKTX::ZKWString key;
    std::vector<zk_uint8> destination = std::vector<zk_uint8>(3000);
    std::atomic<zk_uint32> readStatus{0};
    std::atomic<zk_uint32> loaderStatus{TransferTask::kLoaderNone};
    std::atomic<zk_uint8> outstanding{1};
    CountingTask task{nullptr};
};

TEST(PostProcessor, DecompressesADcxFileReadInThreeChunks) {
    Rig rig;
    const ZKTest::Bytes plain = Pattern(150000);
    ZKTest::Bytes noisy = plain;
    // Mixes shifted bits of a multiplied index into the pattern, so the data repeats less and
    // compresses less well.
    for (size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<zk_uint8>(noisy[i] ^ ((i * 2654435761u) >> 13));
    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(noisy, ZKTest::DcxOptions{});
    // Chunks of a third of the file: three units.
    const zk_uint32 once = static_cast<zk_uint32>(dcx.bytes.size() / 3 + 1);
    ZKRSD::WorkBufferPool pool;
    ASSERT_TRUE(pool.Initialize(LoaderHeap(), once, 4));
    ZKRSD::PostProcessor post;
    ASSERT_TRUE(post.Initialize(LoaderHeap(), nullptr, &pool, &rig.properties));
    SteppedLoader loader(&pool, &post, once);
    FileState file(rig.Write("file.dcx", dcx.bytes));
    ASSERT_TRUE(rig.Open(file));
    std::vector<zk_uint8> destination(noisy.size());
    ZKRSD::FileReadRequest request = file.Read(destination.data(), static_cast<zk_uint32>(dcx.bytes.size()));
    // A non-zero decompressed size sends the chunks through the post-processor and not straight to
    // the destination.
    request.decompressedSize = static_cast<zk_uint32>(noisy.size());
    request.priority = 1;
    rig.loader.Finalize();  // the test steps the chunks itself
    // The request does not go through RequestRead in this test, so the queued state is set by
    // hand.
    file.readStatus.store(ZKRSD::FileLoader::kReadQueued);
    int chunks = 0;
    while (!loader.ReadChunk(request)) ++chunks;
    // The loop counts the calls that returned false; the last call returned true and adds one.
    EXPECT_EQ(chunks + 1, 3);
    // ReadChunk's true means that the last chunk has been read and posted. Decompression still
    // runs on another thread, so its end has to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; }));
    EXPECT_EQ(file.outstanding.load(), 0);
    EXPECT_EQ(file.loaderStatus.load(), TransferTask::kLoaderNone);
    EXPECT_EQ(destination, noisy);
    EXPECT_EQ(post.GetBusyDecompressionSlots(), 0u);
    post.Finalize();
    pool.Finalize();
}

TEST(PostProcessor, StopsAndRefusalsFreeTheSlot) {
    Rig rig;
    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(Pattern(100000));
    std::vector<zk_uint8> destination(100000);
    ZKTX::ZKWString key(u"file.dcx");
    std::atomic<zk_uint32> readStatus{0};
    std::atomic<zk_uint32> loaderStatus{TransferTask::kLoaderNone};
    std::atomic<zk_uint8> outstanding{1};
    // A first unit holding only part of the data starts the decompressor; an empty unit stops it.
    void* buffer = rig.pool.Acquire();
    std::memcpy(buffer, dcx.bytes.data(), 1000);
    rig.post.PostDecompression(ZKRSD::DecompressionUnit{buffer, &key, 1000, destination.data(), 100000, &readStatus,
                                                        &loaderStatus, nullptr, &outstanding});
    // The two waits together make sure that the worker has started and has given the first buffer
    // back. From then on it can go on only with a further unit, so the slot check below does not
    // race with the end of the file.
    ASSERT_TRUE(WaitUntil([&] { return readStatus.load() == ZKRSD::PostProcessor::kDecompressing; }));
    ASSERT_TRUE(WaitUntil([&] { return rig.pool.GetUseCount(buffer) == 0; }));
    EXPECT_EQ(rig.post.GetBusyDecompressionSlots(), 1u);
    // The stop has neither buffer nor bytes; the key ties it to the file it ends.
    rig.post.PostDecompression(ZKRSD::DecompressionUnit{nullptr, &key, 0, nullptr, 0, &readStatus, &loaderStatus,
                                                        nullptr, &outstanding});
    ASSERT_TRUE(WaitUntil([&] { return readStatus.load() == ZKRSD::PostProcessor::kStopped; }));
    EXPECT_EQ(outstanding.load(), 0);
    EXPECT_EQ(rig.post.GetBusyDecompressionSlots(), 0u);
    // A decompressor that cannot start (no DCX header) answers loader status 16 and frees the slot.
    buffer = rig.pool.Acquire();
    std::memset(buffer, 0x5A, 64);
    outstanding.store(1);
    rig.post.PostDecompression(ZKRSD::DecompressionUnit{buffer, &key, 64, destination.data(), 100000, &readStatus,
                                                        &loaderStatus, nullptr, &outstanding});
    ASSERT_TRUE(WaitUntil([&] { return loaderStatus.load() == ZKRSD::PostProcessor::kUndecodable; }));
    // These are read straight after the wait, so the worker has to be finished with the read
    // status, the outstanding byte, the buffer and the slot before the loader status shows the
    // failure.
    EXPECT_EQ(readStatus.load(), TransferTask::kReadComplete);
    EXPECT_EQ(outstanding.load(), 0);
    EXPECT_EQ(rig.pool.GetUseCount(buffer), 0u);
    EXPECT_EQ(rig.post.GetBusyDecompressionSlots(), 0u);
    EXPECT_EQ(ZKTest::PanicText([&] {
                  rig.post.PostDecompression(ZKRSD::DecompressionUnit{});
              }),
              "Decompressor task path is NULL");
}

TEST(PostProcessor, AFourthFileWaitsForASlotAndLosesNoUnit) {
    Rig rig;
    const ZKTest::Bytes plain = Pattern(3000);
    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(plain);
    const zk_uint32 half = static_cast<zk_uint32>(dcx.bytes.size() / 2);
    PostedFile files[4];
    auto post = [&](PostedFile& f, bool first) {
        void* buffer = rig.pool.Acquire();
        // The second unit takes whatever the first left, so an odd size loses nothing: 2001 bytes
        // are sent as 1000 and 1001.
        const zk_uint32 size = first ? half : static_cast<zk_uint32>(dcx.bytes.size()) - half;
        std::memcpy(buffer, dcx.bytes.data() + (first ? 0 : half), size);
        // Destination and size come with the first unit alone. The second is matched to the file
        // by its key and continues where the first ended.
        rig.post.PostDecompression(ZKRSD::DecompressionUnit{buffer, &f.key, size, first ? f.destination.data() : nullptr,
                                                            first ? 3000u : 0u, &f.readStatus, &f.loaderStatus,
                                                            nullptr, &f.outstanding});
    };
    for (PostedFile& f : files) post(f, true);  // the fourth finds every slot taken
    // A fifth file waiting for a slot is stopped: its chunk comes back and the stop is answered.
    PostedFile stopped;
    post(stopped, true);
    // The stop gets a status word of its own, so its answer cannot be confused with the states of
    // the unit posted before it.
    std::atomic<zk_uint32> stopWord{0};
    rig.post.PostDecompression(ZKRSD::DecompressionUnit{nullptr, &stopped.key, 0, nullptr, 0, &stopWord,
                                                        &stopped.loaderStatus, nullptr, &stopped.outstanding});
    ASSERT_TRUE(WaitUntil([&] { return stopWord.load() == ZKRSD::PostProcessor::kStopped; }));
    // The pool has four buffers and the fourth file's waiting unit may still hold one, so Acquire
    // in here may block until the worker returns another. When one of the first three files ends,
    // its slot goes to the fourth, whose two units must then be taken in order.
    for (PostedFile& f : files) post(f, false);
    for (PostedFile& f : files) {
        ASSERT_TRUE(WaitUntil([&] { return f.readStatus.load() == TransferTask::kReadComplete; }));
        EXPECT_EQ(f.loaderStatus.load(), TransferTask::kLoaderNone);
        EXPECT_EQ(f.destination, plain);
    }
}

// A removable medium: files in memory whose reads fail with the device's error from a byte on.
class MediumOperator : public ZKTest::FakeFileOperator {
public:
    MediumOperator(const ZKTX::ZKWString& path, ZKIO::ZKFileDevice* device, FileHandle* owner,
                   ZKKR::ZKAllocator* heap, ZKTest::FakeStore* store, zk_uint64 failAt, zk_int32 error)
        : FakeFileOperator(path, device, owner, heap, store), m_failAt(failAt), m_error(error) {}
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        // A read fails as a whole if it would pass failAt, and one that ends exactly there
        // succeeds. With failAt 70000 and chunks of 65536, the first chunk passes and a second
        // (65536 + 65536 = 131072) fails without delivering a byte.
        if (GetPosition() + size > m_failAt) {
            // The error is set before -1 is returned because -1 alone does not say why the read
            // failed; the loader status is derived from this value.
            SetError(m_error);
            return -1;
        }
        return FakeFileOperator::Read(buffer, size);
    }

private:
    zk_uint64 m_failAt;
    zk_int32 m_error;
};

class MediumDevice : public ZKTest::FakeFileDevice {
public:
    explicit MediumDevice(zk_int32 media) : FakeFileDevice(&store) { mediaType = media; }
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool) override {
        ZKKR::ZKAllocator* where = heap != nullptr ? heap : ZKKR::GetDefaultHeap();
        MediumOperator* op = new (where) MediumOperator(path, this, owner, heap, &store, failAt, error);
        // The reference is added only once an operator exists, so a failed allocation leaves the
        // count unchanged.
        if (op != nullptr) AddRef();
        return op;
    }
    ZKTest::FakeStore store;
    // The largest 64-bit value lies beyond the end of any read here, so by default nothing fails.
    zk_uint64 failAt = ~zk_uint64(0);
    zk_int32 error = 0;
};

TEST(FileLoader, FilesOnAMountedMediumGoThroughTheRomLoader) {
    // A read that fails part-way ends with 16 when the medium was removed (-21), else 17, after the
    // chunks before it were answered.
    struct Case {
        zk_int32 media;
        zk_uint64 failAt;
        zk_int32 error;
        zk_uint32 loaderStatus;
    };
    for (const Case& c : {Case{1, ~zk_uint64(0), 0, TransferTask::kLoaderNone},
                          Case{2, 70000, ZKIO::kStreamErrorMediumRemoved, TransferTask::kLoaderStreamError21},
                          Case{1, 70000, ZKIO::kStreamErrorAccessDenied, TransferTask::kLoaderStreamError}}) {
        Rig rig;
        MediumDevice* medium = new (ZKKR::GetDefaultHeap()) MediumDevice(c.media);
        medium->failAt = c.failAt;
        medium->error = c.error;
        const ZKTest::Bytes bytes = Pattern(200000);
        medium->store.files[u"rom:/pattern.bin"] = std::string(bytes.begin(), bytes.end());
        ASSERT_TRUE(ZKIO::MountFileDevice(u"rom", medium, false));
        {
            ZKRSD::TransferTaskManager manager;
            ZKRSD::FileLoader* loader = manager.SelectLoader(u"rom:/pattern.bin", false);
            ASSERT_EQ(loader, manager.GetRomLoader()) << c.media;
            // SelectLoader hands out the manager's own loader, which has not been started; the
            // test initializes it with the rig's parts and so has to finalize it as well.
            ASSERT_TRUE(loader->Initialize(LoaderHeap(), &rig.post, nullptr, &rig.pool, nullptr, &rig.properties));
            FileState file(u"rom:/pattern.bin");
            loader->RequestOpen(file.Open());
            ASSERT_TRUE(Rig::Answered(file));
            std::vector<zk_uint8> destination(bytes.size());
            loader->RequestRead(file.Read(destination.data(), static_cast<zk_uint32>(bytes.size())));
            // A good read ends in readStatus and a failed one in loaderStatus, so both are
            // watched.
            ASSERT_TRUE(WaitUntil([&] {
                return file.readStatus.load() == TransferTask::kReadComplete ||
                       file.loaderStatus.load() != TransferTask::kLoaderNone;
            }));
            EXPECT_EQ(file.loaderStatus.load(), c.loaderStatus) << c.error;
            EXPECT_EQ(file.outstanding.load(), 0);
            if (c.error == 0) {
                EXPECT_EQ(destination, bytes);
            } else {
                // A failure leaves the read status as the last good chunk set it. The first 65536
                // bytes are in the destination and stay there.
                EXPECT_EQ(file.readStatus.load(), ZKRSD::FileLoader::kReadChunkDone) << "the first chunk was read";
                EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 65536, destination.begin()));
            }
            // The loader's thread ends first, then the stream and the handle are closed, and only
            // after this block is the device unmounted and deleted. The operator was made by the
            // device, so it has to be gone before the device is.
            loader->Finalize();
            file.stream.Close();
            file.handle.Close();
        }
        ZKIO::UnmountFileDevice(u"rom");
        ZKKR::DeleteObject(medium, ZKKR::GetDefaultHeap());
    }
}

TEST(PostProcessor, DecryptsChunkByChunkAndAFourthFileWaitsForASlot) {
    Rig rig;
    // The pass-through cipher shows where each chunk lands; the key names a registered kind.
    static const zk_uint8 kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const ZKRSD::DecryptionParameters parameters{u"NullCipher", u"Serial", kKey, 16};
    const ZKTest::Bytes plain = Pattern(3000);
    PostedFile files[4];
    std::vector<void*> buffers;
    const auto post = [&](PostedFile& f, bool first) {
        void* buffer = rig.pool.Acquire();
        buffers.push_back(buffer);
        // The split is uneven on purpose of the check: the second chunk carries no destination, so
        // its 2000 bytes land at 1000 only if the worker counts what it has written.
        const zk_uint32 offset = first ? 0 : 1000;
        const zk_uint32 size = first ? 1000 : 2000;
        std::memcpy(buffer, plain.data() + offset, size);
        ZKRSD::DecryptionUnit unit{};
        unit.buffer = buffer;
        unit.key = &f.key;
        unit.byteCount = size;
        unit.destination = first ? f.destination.data() : nullptr;
        unit.destinationSize = first ? 3000 : 0;
        unit.readStatus = &f.readStatus;
        unit.parameters = parameters;
        unit.loaderStatus = &f.loaderStatus;
        unit.task = &f.task;
        // The end is marked by a flag, and the outstanding byte is not cleared until the unit that
        // carries it has been handled.
        unit.lastChunk = first ? 0 : 1;
        unit.outstanding = &f.outstanding;
        rig.post.PostDecryption(unit);
    };
    // The first units take all four buffers. Three come back once they are decrypted, and the
    // fourth file's stays out while that file waits for a slot.
    for (PostedFile& f : files) post(f, true);
    for (int i = 0; i < 3; ++i) {
        PostedFile& f = files[i];
        // The step follows the decryption of a unit, so a count of 1 means that the first 1000
        // bytes are in place and can be compared.
        ASSERT_TRUE(WaitUntil([&] { return f.task.steps.load() == 1; })) << i;
        EXPECT_EQ(f.readStatus.load(), ZKRSD::PostProcessor::kDecrypting);
        EXPECT_EQ(f.outstanding.load(), 1) << "the file is not done before its last chunk";
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 1000, f.destination.begin()));
    }
    EXPECT_EQ(files[3].readStatus.load(), ZKRSD::PostProcessor::kDecryptionQueued) << "three files at a time";
    EXPECT_EQ(files[3].task.steps.load(), 0);
    // The fourth file's second unit may be posted while its first is still waiting, so the two
    // have to be kept in order.
    for (PostedFile& f : files) post(f, false);
    for (PostedFile& f : files) {
        // The worker marks the read complete before it steps the task for the last unit, so wait
        // for the step too rather than reading the count in between.
        ASSERT_TRUE(WaitUntil([&] {
            return f.readStatus.load() == TransferTask::kReadComplete && f.task.steps.load() == 2;
        })) << "stepped after every unit";
        EXPECT_EQ(f.outstanding.load(), 0);
        EXPECT_EQ(f.loaderStatus.load(), TransferTask::kLoaderNone);
        EXPECT_EQ(f.destination, plain);
    }
    for (void* buffer : buffers) EXPECT_EQ(rig.pool.GetUseCount(buffer), 0u);
    EXPECT_EQ(ZKTest::PanicText([&] { rig.post.PostDecryption(ZKRSD::DecryptionUnit{}); }),
              "Decrypt task path is NULL");
}

TEST(FileLoader, AFailedDecryptingReadGivesItsSlotBack) {
    Rig rig;
    SteppedLoader loader(&rig.pool, &rig.post, 65536);
    static const zk_uint8 kKey[16] = {};
    const ZKRSD::DecryptionParameters parameters{u"NullCipher", u"Serial", kKey, 16};
    const ZKTest::Bytes bytes = Pattern(70000);
    // Three reads that end short after their first chunk went to the decryptor: each frees its
    // slot, so a fourth file still finds one.
    for (int i = 0; i < 4; ++i) {
        const bool whole = i == 3;
        FileState file(rig.Write("file" + std::to_string(i) + ".bin", bytes));
        ASSERT_TRUE(rig.Open(file));
        // The first three reads ask for 140000 bytes of a 70000-byte file. The first chunk of
        // 65536 is posted to the decryptor, then the second finds 4464 bytes instead of 65536 and
        // the read ends short. The fourth asks for exactly what is there.
        std::vector<zk_uint8> destination(whole ? 70000 : 140000);
        ZKRSD::FileReadRequest request = file.Read(destination.data(), static_cast<zk_uint32>(destination.size()));
        request.decryption = parameters;
        file.readStatus.store(ZKRSD::FileLoader::kReadQueued);
        // The loop also ends on a failed read, since ReadChunk returns true whenever the read is
        // over, well or badly.
        while (!loader.ReadChunk(request)) {
        }
        if (!whole) {
            EXPECT_EQ(file.loaderStatus.load(), TransferTask::kLoaderStreamError) << i;
            continue;
        }
        // Three files can be decrypted at a time. Had the three failed reads kept their slots,
        // this one would not be given any, and the wait would run out and fail the test.
        ASSERT_TRUE(WaitUntil([&] { return file.readStatus.load() == TransferTask::kReadComplete; }));
        EXPECT_EQ(file.loaderStatus.load(), TransferTask::kLoaderNone);
        EXPECT_EQ(destination, bytes);
    }
}

}  // namespace FileLoaderTest
