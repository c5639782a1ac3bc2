// The HDD loader and its cache writer on real threads: copies made from cache-write reads of
// either loader and served to the next cache open, paths being copied, blocked tags and their
// purge, a third file while two are being copied, failed reads, and idle-time reads.
#include "ClassLibrary/Resource/CacheableFileLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"
#include "ClassLibrary/Resource/ResourceTestSupport.h"

namespace CacheableFileLoaderTest {

using ZKRSD::CacheableFileLoader;
using ZKRSD::CacheWrite;
using ZKRSD::FileLoader;
using ZKRSD::TransferTask;

constexpr zk_uint32 kOnceRead = 4096;

// Status words are the loaders' only answers; a test waits for one by polling it, bounded.
bool WaitFor(const std::atomic<zk_uint32>& word, zk_uint32 value) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (word.load() != value) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

template <class Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 13 + (i >> 8));
    return bytes;
}

// What one task gives a loader, with a destination of its own for each read.
struct Job : ResourceTestSupport::LoaderJob {
    using LoaderJob::LoaderJob;
    ZKRSD::FileOpenRequest Open(zk_int32 mode) { return OpenRequest(mode); }
    ZKRSD::FileReadRequest Read(zk_int32 mode, zk_uint32 count, zk_int32 tag = -1, bool idleTime = false) {
        destination.assign(count, '\0');
        ZKRSD::FileReadRequest request = ReadRequest(destination.data(), count);
        request.readMode = mode;
        request.cacheTag = tag;
        request.idleTimeRead = idleTime ? 1 : 0;
        return request;
    }
    std::string destination;
};

// Both loaders, their work buffers and post-processor, and (with a device) the disk cache
// device, over a test folder behind "title:" and "temp:".
class CacheableFileLoaderTest : public ::testing::TestWithParam<bool> {
protected:
    CacheableFileLoaderTest() : table(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        table.Set(u"Core.Resource.UseSystemCache", u"true");
        table.Set(u"Core.Resource.OnceReadSize", u"4096");
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        ASSERT_TRUE(pool.Initialize(heap, kOnceRead, 4));
        ASSERT_TRUE(post.Initialize(heap, &hdd, &pool, &table));
        if (UsesDevice()) {
            device = new (heap) ZKRSD::CacheSystem();
            ASSERT_TRUE(device->OpenCacheFile(heap));
        }
        ASSERT_TRUE(hdd.Initialize(heap, !UsesDevice(), 1, &post, &pool, device, &table));
        ASSERT_TRUE(rom.Initialize(heap, &post, &hdd, &pool, device, &table));
    }
    void TearDown() override {
        rom.Finalize();
        hdd.Finalize();
        post.Finalize();
        pool.Finalize();
        if (device != nullptr) device->ReleaseCacheFile();
    }
    bool UsesDevice() const { return GetParam(); }

    // Opens the job's file with the loader in the mode; the open status or the loader status.
    zk_uint32 Open(FileLoader& loader, Job& job, zk_int32 mode) {
        loader.RequestOpen(job.Open(mode));
        EXPECT_TRUE(WaitUntil([&] { return job.openStatus.load() == TransferTask::kOpenSucceeded ||
                                           job.loaderStatus.load() != TransferTask::kLoaderNone; }));
        return job.openStatus.load() == TransferTask::kOpenSucceeded ? job.openStatus.load() : job.loaderStatus.load();
    }
    // Reads count bytes and waits for the read and its cache copy to end.
    void Read(FileLoader& loader, Job& job, zk_int32 mode, zk_uint32 count, zk_int32 tag = -1) {
        loader.RequestRead(job.Read(mode, count, tag));
        EXPECT_TRUE(WaitFor(job.readStatus, TransferTask::kReadComplete));
        EXPECT_TRUE(WaitFor(job.cacheWriteStatus, TransferTask::kReadComplete));
    }
    void Close(FileLoader& loader, Job& job) {
        loader.RequestClose(ZKRSD::FileCloseRequest{&job.path, &job.stream, &job.openStatus, &job.outstanding});
        EXPECT_TRUE(WaitFor(job.openStatus, 13));
    }
    // Reads the whole file through a loader in cache-write mode.
    void Fill(FileLoader& loader, const std::u16string& path, zk_uint32 size, zk_int32 tag = -1) {
        Job job(path);
        ASSERT_EQ(Open(loader, job, TransferTask::kReadFile), TransferTask::kOpenSucceeded);
        Read(loader, job, TransferTask::kReadFileFillCache, size, tag);
        Close(loader, job);
    }
    // A cache open of the path on the HDD loader: 12 when a copy is served, else 15.
    zk_uint32 CacheOpen(Job& job) { return Open(hdd, job, TransferTask::kReadCacheCopy); }
    bool IsCopied(const std::u16string& path) {
        if (device != nullptr) return device->Find(path.data(), path.size()) != nullptr;
        ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
        hdd.GetCacheFileName(path.c_str(), false, name);
        return folder.Exists(std::string(name.begin() + 6, name.end()));
    }
    // A chunk posted to the cache writer as a loader would post it, in a buffer of the pool.
    CacheWrite Chunk(Job& job, const std::string& bytes, bool first, bool last, zk_uint32 total, zk_int32 tag = -1) {
        void* buffer = pool.Acquire();
        std::memcpy(buffer, bytes.data(), bytes.size());
        return CacheWrite{buffer, &job.path, static_cast<zk_uint32>(bytes.size()), &job.cacheWriteStatus,
                          &job.loaderStatus, nullptr, 0, total, tag, static_cast<zk_uint8>(first ? 1 : 0),
                          static_cast<zk_uint8>(last ? 1 : 0)};
    }

    ZKTest::DiskTestFolder folder;
    ZKSY::SettingsTable table;
    ZKRSD::WorkBufferPool pool;
    ZKRSD::PostProcessor post;
    CacheableFileLoader hdd;
    FileLoader rom;
    ZKRSD::CacheSystem* device = nullptr;
};

// A file read in cache-write mode by the ROM loader is copied by the HDD loader; the next cache
// open serves the copy, and reading it gives the file. A read at an offset makes no copy.
TEST_P(CacheableFileLoaderTest, CacheWriteReadsLeaveCopiesForCacheOpens) {
    for (zk_uint32 size : {1u, kOnceRead, 2 * kOnceRead + 5}) {
        SCOPED_TRACE(size);
        const std::string name = "f" + std::to_string(size) + ".bin";
        const std::u16string path = u"title:/" + std::u16string(name.begin(), name.end());
        const std::string bytes = Pattern(size, static_cast<int>(size));
        folder.Write(name, bytes);
        Job missing(path);
        EXPECT_EQ(CacheOpen(missing), TransferTask::kLoaderOpenFailed);

        Fill(rom, path, size);
        ASSERT_TRUE(IsCopied(path));
        Job cached(path);
        ASSERT_EQ(CacheOpen(cached), TransferTask::kOpenSucceeded);
        EXPECT_EQ(cached.diskCacheEntry != nullptr, UsesDevice());
        Read(hdd, cached, TransferTask::kReadCacheCopy, size);
        EXPECT_EQ(cached.destination, bytes);
        Close(hdd, cached);
    }

    folder.Write("offset.bin", Pattern(100, 1));
    Job job(u"title:/offset.bin");
    ASSERT_EQ(Open(rom, job, TransferTask::kReadFile), TransferTask::kOpenSucceeded);
    ZKRSD::FileReadRequest request = job.Read(TransferTask::kReadFileFillCache, 50);
    request.fileOffset = 50;
    rom.RequestRead(request);
    ASSERT_TRUE(WaitFor(job.readStatus, TransferTask::kReadComplete));
    EXPECT_EQ(job.destination, Pattern(100, 1).substr(50));
    Close(rom, job);
    EXPECT_FALSE(IsCopied(u"title:/offset.bin"));
}

// While a path is being copied its cache open answers 15; once the copy ends it is served.
TEST_P(CacheableFileLoaderTest, APathBeingCopiedIsNotOpenedFromTheCache) {
    Job writer(u"title:/busy.bin");
    const std::string bytes = Pattern(6000, 3);
    hdd.PostCacheWrite(Chunk(writer, bytes.substr(0, 4096), true, false, 6000));
    Job early(u"title:/busy.bin");
    EXPECT_EQ(CacheOpen(early), TransferTask::kLoaderOpenFailed);
    EXPECT_EQ(writer.cacheWriteStatus.load(), 4u);
    hdd.PostCacheWrite(Chunk(writer, bytes.substr(4096), false, true, 6000));
    ASSERT_TRUE(WaitFor(writer.cacheWriteStatus, TransferTask::kReadComplete));
    Job late(u"title:/busy.bin");
    ASSERT_EQ(CacheOpen(late), TransferTask::kOpenSucceeded);
    Read(hdd, late, TransferTask::kReadCacheCopy, 6000);
    EXPECT_EQ(late.destination, bytes);
    Close(hdd, late);
}

// Two files being copied hold both slots: a third is not copied, and every chunk still ends.
TEST_P(CacheableFileLoaderTest, AThirdFileWhileTwoAreCopiedIsNotCopied) {
    Job a(u"title:/a.bin"), b(u"title:/b.bin"), c(u"title:/c.bin");
    const std::string half = Pattern(100, 5);
    for (Job* job : {&a, &b, &c}) hdd.PostCacheWrite(Chunk(*job, half, true, false, 200));
    for (Job* job : {&a, &b, &c}) hdd.PostCacheWrite(Chunk(*job, half, false, true, 200));
    for (Job* job : {&a, &b, &c}) EXPECT_TRUE(WaitFor(job->cacheWriteStatus, TransferTask::kReadComplete));
    EXPECT_TRUE(IsCopied(u"title:/a.bin"));
    EXPECT_TRUE(IsCopied(u"title:/b.bin"));
    EXPECT_FALSE(IsCopied(u"title:/c.bin"));
    // Every buffer went back: all four can be taken again.
    std::vector<void*> buffers;
    for (int i = 0; i < 4; ++i) buffers.push_back(pool.Acquire());
    for (void* buffer : buffers) pool.Release(buffer);
}

// A failed read's empty chunk ends the copy with 18 and leaves no partial copy to be served.
TEST_P(CacheableFileLoaderTest, AFailedReadLeavesNoCopy) {
    Job job(u"title:/broken.bin");
    hdd.PostCacheWrite(Chunk(job, Pattern(4096, 1), true, false, 8192));
    CacheWrite stop = {nullptr, &job.path, 0, &job.cacheWriteStatus, &job.loaderStatus, nullptr, 0, 8192, -1, 0, 0};
    hdd.PostCacheWrite(stop);
    ASSERT_TRUE(WaitFor(job.cacheWriteStatus, TransferTask::kLoaderStopping));
    EXPECT_FALSE(IsCopied(u"title:/broken.bin"));
    Job open(u"title:/broken.bin");
    EXPECT_EQ(CacheOpen(open), TransferTask::kLoaderOpenFailed);
}

// Once the HDD loader's thread has ended, chunks the ROM loader still posts are answered at once.
TEST_P(CacheableFileLoaderTest, ChunksPostedAfterTheEndAreAnsweredAtOnce) {
    hdd.Finalize();
    Job job(u"title:/late.bin");
    CacheWrite last = Chunk(job, Pattern(10, 1), true, true, 10);
    EXPECT_EQ(pool.GetUseCount(last.buffer), 1u);
    hdd.PostCacheWrite(last);
    EXPECT_EQ(job.cacheWriteStatus.load(), TransferTask::kReadComplete);
    EXPECT_EQ(pool.GetUseCount(last.buffer), 0u);
    Job failed(u"title:/failed.bin");
    hdd.PostCacheWrite(
        CacheWrite{nullptr, &failed.path, 0, &failed.cacheWriteStatus, &failed.loaderStatus, nullptr, 0, 10, -1, 0, 0});
    EXPECT_EQ(failed.cacheWriteStatus.load(), TransferTask::kLoaderStopping);
    EXPECT_FALSE(IsCopied(u"title:/late.bin"));
}

INSTANTIATE_TEST_SUITE_P(Caches, CacheableFileLoaderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CacheDevice") : std::string("SystemCache");
                         });

// Blocked tags concern the system cache's registrations.
class CacheableFileLoaderTagTest : public CacheableFileLoaderTest {};

struct TagCall {
    std::atomic<int> calls{0};
    std::atomic<zk_int32> tag{0};
    std::atomic<bool> blocked{false};
    std::atomic<void*> argument{nullptr};
};
TagCall g_tagCall;
void RecordTagCall(zk_int32 tag, bool blocked, void* argument) {
    g_tagCall.tag = tag;
    g_tagCall.blocked = blocked;
    g_tagCall.argument = argument;
    g_tagCall.calls.fetch_add(1);
}

// A blocked tag writes nothing (its last chunk still ends with 11) and its earlier copies are
// purged while the loader is idle; unblocked, copies are made again.
TEST_P(CacheableFileLoaderTagTest, BlockedTagsWriteNothingAndArePurged) {
    // Room for 32 tag commands is made when the loader starts.
    EXPECT_GE(hdd.GetTagCommandCapacity(), 32u);
    const std::u16string kept = u"title:/kept.bin", purged = u"title:/purged.bin", refused = u"title:/refused.bin";
    for (const std::u16string& path : {kept, purged, refused}) {
        const std::string name(path.begin() + 7, path.end());
        folder.Write(name, Pattern(5000, 2));
    }
    Fill(rom, purged, 5000, 7);
    Fill(hdd, kept, 5000, 8);
    ASSERT_TRUE(IsCopied(purged));
    ASSERT_TRUE(IsCopied(kept));

    const zk_int32 tag = 7;
    const int before = g_tagCall.calls.load();
    int marker = 0;
    hdd.PostCacheTagCommand(&tag, true, &RecordTagCall, &marker);
    ASSERT_TRUE(WaitUntil([&] { return g_tagCall.calls.load() == before + 1; }));
    EXPECT_EQ(g_tagCall.tag.load(), 7);
    EXPECT_TRUE(g_tagCall.blocked.load());
    EXPECT_EQ(g_tagCall.argument.load(), &marker);
    EXPECT_TRUE(WaitUntil([&] { return !IsCopied(purged); }));
    EXPECT_TRUE(IsCopied(kept));

    Fill(rom, refused, 5000, 7);
    EXPECT_FALSE(IsCopied(refused));

    hdd.PostCacheTagCommand(&tag, false, &RecordTagCall, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return g_tagCall.calls.load() == before + 2; }));
    EXPECT_FALSE(g_tagCall.blocked.load());
    Fill(rom, refused, 5000, 7);
    EXPECT_TRUE(IsCopied(refused));
}

// A file begun while its tag was blocked stays uncopied to its end, even when the tag is
// unblocked meanwhile; a failed read's empty chunk under a blocked tag still answers 18.
TEST_P(CacheableFileLoaderTagTest, AFileBegunBlockedStaysUncopied) {
    const zk_int32 tag = 3;
    const int before = g_tagCall.calls.load();
    hdd.PostCacheTagCommand(&tag, true, &RecordTagCall, nullptr);
    Job job(u"title:/late.bin"), failed(u"title:/failed.bin");
    hdd.PostCacheWrite(Chunk(job, Pattern(100, 1), true, false, 200, tag));
    hdd.PostCacheWrite(Chunk(failed, Pattern(100, 1), true, false, 200, tag));
    hdd.PostCacheWrite(
        CacheWrite{nullptr, &failed.path, 0, &failed.cacheWriteStatus, &failed.loaderStatus, nullptr, 0, 200, tag, 0, 0});
    ASSERT_TRUE(WaitFor(failed.cacheWriteStatus, TransferTask::kLoaderStopping));
    hdd.PostCacheTagCommand(&tag, false, &RecordTagCall, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return g_tagCall.calls.load() == before + 2; }));
    hdd.PostCacheWrite(Chunk(job, Pattern(100, 2), false, true, 200, tag));
    ASSERT_TRUE(WaitFor(job.cacheWriteStatus, TransferTask::kReadComplete));
    EXPECT_FALSE(IsCopied(u"title:/late.bin"));
}

INSTANTIATE_TEST_SUITE_P(Caches, CacheableFileLoaderTagTest, ::testing::Values(false));

// A copy whose tag is blocked half-way is abandoned: nothing of it is kept, its last chunk still
// answers 11, and its slot is free again for the next two files.
TEST_P(CacheableFileLoaderTest, BlockingATagMidCopyAbandonsTheCopy) {
    const zk_int32 tag = 5;
    Job copy(u"title:/halfway.bin"), barrier(u"title:/barrier.bin");
    const std::string half = Pattern(100, 6);
    hdd.PostCacheWrite(Chunk(copy, half, true, false, 200, tag));
    // Chunks are written in order: once this one-chunk file is done, the first half is written.
    hdd.PostCacheWrite(Chunk(barrier, half, true, true, 100));
    ASSERT_TRUE(WaitFor(barrier.cacheWriteStatus, TransferTask::kReadComplete));
    const int before = g_tagCall.calls.load();
    hdd.PostCacheTagCommand(&tag, true, &RecordTagCall, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return g_tagCall.calls.load() == before + 1; }));
    hdd.PostCacheWrite(Chunk(copy, half, false, true, 200, tag));
    ASSERT_TRUE(WaitFor(copy.cacheWriteStatus, TransferTask::kReadComplete));
    EXPECT_FALSE(IsCopied(u"title:/halfway.bin"));

    Job a(u"title:/next-a.bin"), b(u"title:/next-b.bin");
    for (Job* job : {&a, &b}) hdd.PostCacheWrite(Chunk(*job, half, true, false, 200));
    for (Job* job : {&a, &b}) hdd.PostCacheWrite(Chunk(*job, half, false, true, 200));
    for (Job* job : {&a, &b}) ASSERT_TRUE(WaitFor(job->cacheWriteStatus, TransferTask::kReadComplete));
    EXPECT_TRUE(IsCopied(u"title:/next-a.bin"));
    EXPECT_TRUE(IsCopied(u"title:/next-b.bin"));
}

// Idle-time reads queued to the HDD loader are served (after a tenth of a second without other
// reads), so a cache-fill task never waits for ever.
TEST_P(CacheableFileLoaderTagTest, IdleTimeReadsAreServed) {
    folder.Write("idle.bin", Pattern(5000, 4));
    Job job(u"title:/idle.bin");
    ASSERT_EQ(Open(hdd, job, TransferTask::kReadFile), TransferTask::kOpenSucceeded);
    hdd.RequestRead(job.Read(TransferTask::kReadFile, 5000, -1, true));
    ASSERT_TRUE(WaitFor(job.readStatus, TransferTask::kReadComplete));
    EXPECT_EQ(job.destination, Pattern(5000, 4));
    Close(hdd, job);
}

}  // namespace CacheableFileLoaderTest
