// The disk cache device: index keys, offsets of successive copies, failed and refused writes,
// node blocks, and the read-only operators it hands out.
#include "ClassLibrary/Resource/CacheSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/StreamTestData.h"

namespace CacheSystemTest {

using ZKRSD::CacheIndexNode;
using ZKRSD::CacheSystem;
using ZKRSD::CacheWriteRecord;
using ZKTest::PanicText;

std::vector<zk_uint8> Pattern(size_t size, zk_uint8 seed) { return ZKTest::RandomData(size, seed); }

class CacheSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = new (ZKKR::GetDefaultHeap()) CacheSystem();
        opened = cache->OpenCacheFile(ZKKR::GetDefaultHeap());
    }
    void TearDown() override {
        if (cache != nullptr) cache->ReleaseCacheFile();
    }

    // Writes the bytes as one copy of the path, in chunks of at most chunk bytes.
    CacheWriteRecord Store(const std::u16string& path, const std::vector<zk_uint8>& bytes, size_t chunk = 4096) {
        CacheWriteRecord record;
        EXPECT_EQ(cache->BeginWrite(path.data(), path.size(), static_cast<zk_uint32>(bytes.size()), record), 0);
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            const size_t n = std::min(chunk, bytes.size() - at);
            EXPECT_EQ(cache->Write(record, bytes.data() + at, static_cast<zk_uint32>(n)), 0);
        }
        cache->Commit(record);
        return record;
    }
    ZKIO::ZKFileOperator* Operator(const std::u16string& path) {
        return cache->CreateOperator(ZKTX::ZKWString(path.c_str()), path.c_str(), nullptr, nullptr, false);
    }
    struct OperatorDeleter {
        void operator()(ZKIO::ZKFileOperator* op) const { ZKKR::DeleteObject(op, op->GetAllocator()); }
    };
    typedef std::unique_ptr<ZKIO::ZKFileOperator, OperatorDeleter> OperatorPtr;

    ZKTest::DiskTestFolder folder;
    CacheSystem* cache = nullptr;
    bool opened = false;
};

// The key is the MD5 digest of the UTF-16LE units, as four little-endian words.
TEST_F(CacheSystemTest, KeyIsTheDigestOfTheUtf16Units) {
    const ZKRSD::CacheKey key = ZKRSD::MakeCacheKey(u"abc", 3);
    EXPECT_EQ(key.words[0], 0xcf7314ceu);
    EXPECT_EQ(key.words[1], 0xfdb3c680u);
    EXPECT_EQ(key.words[2], 0xc0dfe3a8u);
    EXPECT_EQ(key.words[3], 0x15c3ad06u);
}

TEST_F(CacheSystemTest, CopiesLieOneAfterAnotherAndReadBack) {
    ASSERT_TRUE(opened);
    EXPECT_TRUE(folder.Exists("cache.bin"));
    struct stat info;
    ASSERT_EQ(stat(folder.Native("cache.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::vector<zk_uint8> first = Pattern(70000, 1);
    const std::vector<zk_uint8> second = Pattern(300, 9);
    Store(u"title:/a.bin", first, 65536);
    Store(u"title:/b.bin", second);
    const CacheIndexNode* a = cache->Find(u"title:/a.bin", 12);
    const CacheIndexNode* b = cache->Find(u"title:/b.bin", 12);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->offset, 0u);
    EXPECT_EQ(a->size, 70000u);
    EXPECT_EQ(b->offset, 70000u);
    EXPECT_EQ(b->size, 300u);
    EXPECT_EQ(cache->Find(u"title:/c.bin", 12), nullptr);

    std::vector<zk_uint8> back(300);
    EXPECT_EQ(cache->Read(b, 0, back.data(), 300), 0);
    EXPECT_EQ(back, second);
    EXPECT_EQ(cache->Read(a, 69990, back.data(), 10), 0);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10, first.begin() + 69990));
    // Past the end of the cache file the read is short.
    EXPECT_EQ(cache->Read(b, 200, back.data(), 200), 1);
    // A read is held to its entry, though the next copy's bytes follow in the file.
    EXPECT_EQ(cache->Read(a, 69990, back.data(), 20), 1);
    EXPECT_EQ(cache->Read(a, 70001, back.data(), 0), 1);

    // The same path cached again is found at its later copy.
    const std::vector<zk_uint8> again = Pattern(10, 3);
    Store(u"title:/a.bin", again);
    const CacheIndexNode* newer = cache->Find(u"title:/a.bin", 12);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->offset, 70300u);
    EXPECT_EQ(newer->size, 10u);
}

// Keys chain in bucket word 0 modulo 1021, newest commit first; a find moves its node to the
// front, and every node of the chain stays reachable.
TEST_F(CacheSystemTest, ChainsOfOneBucketStayWhole) {
    ASSERT_TRUE(opened);
    std::vector<std::u16string> paths;
    std::vector<ZKRSD::CacheKey> keys;
    // Find several paths whose keys share bucket 0 modulo 1021 with the first.
    const zk_uint32 bucket = ZKRSD::MakeCacheKey(u"p0", 2).words[0] % CacheSystem::kBucketCount;
    for (int i = 0; paths.size() < 3 && i < 200000; ++i) {
        std::u16string path = u"p";
        for (char c : std::to_string(i)) path += static_cast<char16_t>(c);
        if (ZKRSD::MakeCacheKey(path.data(), path.size()).words[0] % CacheSystem::kBucketCount == bucket)
            paths.push_back(path);
    }
    ASSERT_EQ(paths.size(), 3u);
    for (size_t i = 0; i < paths.size(); ++i) Store(paths[i], Pattern(i + 1, 0));
    const CacheIndexNode* head = cache->GetBucketHead(bucket);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->size, 3u);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->size, 2u);
    const CacheIndexNode* oldest = cache->Find(paths[0].data(), paths[0].size());
    EXPECT_EQ(cache->GetBucketHead(bucket), oldest);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->size, 1u);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < paths.size(); ++i) {
            const CacheIndexNode* node = cache->Find(paths[i].data(), paths[i].size());
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->size, i + 1);
        }
    }
}

// A write that fails half-way is never indexed and its reservation is not reused; a reservation
// that would end past 4 GiB is refused before a byte is written.
TEST_F(CacheSystemTest, FailedAndRefusedWritesAreNotIndexed) {
    ASSERT_TRUE(opened);
    CacheWriteRecord record;
    ASSERT_EQ(cache->BeginWrite(u"half", 4, 8192, record), 0);
    const std::vector<zk_uint8> bytes = Pattern(4096, 5);
    EXPECT_EQ(cache->Write(record, bytes.data(), 4096), 0);
    {
        // The file may not grow past 4096 bytes: the second half fails with EFBIG.
        struct sigaction ignore = {}, previous = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous);
        rlimit limit, saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        limit = saved;
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(cache->Write(record, bytes.data(), 4096), 1);
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &previous, nullptr);
    }
    EXPECT_EQ(record.state, CacheWriteRecord::kFailed);
    // Later writes of the record do nothing; its commit indexes nothing.
    EXPECT_EQ(cache->Write(record, bytes.data(), 4096), 0);
    cache->Commit(record);
    EXPECT_EQ(record.state, CacheWriteRecord::kFailed);
    EXPECT_EQ(cache->Find(u"half", 4), nullptr);

    const CacheWriteRecord next = Store(u"next", Pattern(16, 1));
    EXPECT_EQ(next.begin, 8192u);
    EXPECT_NE(cache->Find(u"next", 4), nullptr);

    CacheWriteRecord big;
    EXPECT_EQ(cache->BeginWrite(u"big", 3, 0xFFFFFFFFu - 8208u, big), 0);
    CacheWriteRecord over;
    EXPECT_EQ(cache->BeginWrite(u"over", 4, 2, over), 1);
    EXPECT_EQ(over.state, CacheWriteRecord::kFailed);
    EXPECT_EQ(cache->GetAppendOffset(), 0xFFFFFFFFu);
    EXPECT_EQ(cache->Write(over, bytes.data(), 2), 0);
    cache->Commit(over);
    EXPECT_EQ(cache->Find(u"over", 4), nullptr);
}

TEST_F(CacheSystemTest, NodesComeFromBlocksOf128) {
    ASSERT_TRUE(opened);
    EXPECT_EQ(cache->GetBlockCount(), 0u);
    const zk_uint8 byte = 1;
    for (int i = 0; i < 129; ++i) {
        const std::u16string path = u"n" + std::u16string(1, static_cast<char16_t>(0x100 + i));
        CacheWriteRecord record;
        cache->BeginWrite(path.data(), path.size(), 1, record);
        cache->Write(record, &byte, 1);
        cache->Commit(record);
        EXPECT_EQ(cache->GetBlockCount(), i < 128 ? 1u : 2u) << i;
    }
    EXPECT_NE(cache->Find(u"n\u0100", 2), nullptr);
    EXPECT_NE(cache->Find(u"n\u0180", 2), nullptr);
}

// Without its file the cache finds nothing and every write fails.
TEST_F(CacheSystemTest, NoCacheFileFailsWrites) {
    cache->ReleaseCacheFile();
    folder.Disk()->SetTempFolder(folder.WideNative("missing/").c_str());
    cache = new (ZKKR::GetDefaultHeap()) CacheSystem();
    EXPECT_FALSE(cache->OpenCacheFile(ZKKR::GetDefaultHeap()));
    EXPECT_FALSE(cache->IsCacheFileOpen());
    CacheWriteRecord record;
    cache->BeginWrite(u"a", 1, 1, record);
    const zk_uint8 byte = 0;
    EXPECT_EQ(cache->Write(record, &byte, 1), 1);
    cache->Commit(record);
    EXPECT_EQ(cache->Find(u"a", 1), nullptr);
}

// Something other than a regular file in the cache file's place is not written through.
TEST_F(CacheSystemTest, CacheFileMustBeARegularFile) {
    cache->ReleaseCacheFile();
    ASSERT_EQ(unlink(folder.Native("cache.bin").c_str()), 0);
    ASSERT_EQ(mkfifo(folder.Native("cache.bin").c_str(), 0600), 0);
    cache = new (ZKKR::GetDefaultHeap()) CacheSystem();
    EXPECT_FALSE(cache->OpenCacheFile(ZKKR::GetDefaultHeap()));
    EXPECT_FALSE(cache->IsCacheFileOpen());
}

TEST_F(CacheSystemTest, OperatorsReadOneCopy) {
    ASSERT_TRUE(opened);
    const std::vector<zk_uint8> bytes = Pattern(1000, 2);
    Store(u"title:/x.bin", bytes);
    Store(u"title:/y.bin", Pattern(50, 4));
    EXPECT_EQ(Operator(u"title:/none.bin"), nullptr);
    const zk_int32 references = cache->GetReferenceCount();

    OperatorPtr op(Operator(u"title:/x.bin"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(cache->GetReferenceCount(), references + 1);
    EXPECT_EQ(op->GetAllocator(), ZKKR::GetDefaultHeap());
    EXPECT_EQ(op->GetSize(), 1000u);
    EXPECT_TRUE(op->IsFile());
    EXPECT_FALSE(op->CanWrite());
    EXPECT_TRUE(op->Open(ZKIO::kFileOpenRead));

    std::vector<zk_uint8> back(100);
    EXPECT_EQ(op->Read(back.data(), 100), 100);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
    OperatorPtr clone(op->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(cache->GetReferenceCount(), references + 2);
    EXPECT_EQ(clone->GetPosition(), 100u);
    EXPECT_EQ(clone->Read(back.data(), 100), 100);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin() + 100));

    const struct {
        zk_int64 offset;
        zk_int32 origin;
        zk_uint64 position;
    } seeks[] = {{-1, 0, 0}, {2000, 0, 1000}, {500, 0, 500}, {-100, 1, 400}, {-2000, 1, 0},
                 {10, 2, 1000}, {-10, 2, 990}, {-5000, 2, 0}};
    for (const auto& s : seeks) {
        EXPECT_TRUE(op->Seek(true, s.offset, s.origin));
        EXPECT_EQ(op->GetPosition(), s.position) << s.offset << " from " << s.origin;
    }
    EXPECT_FALSE(op->Seek(true, 0, 3));

    // A read past the entry's end stops at the end; at the end reads give -1, 0 bytes give 0.
    op->Seek(true, -10, 2);
    EXPECT_EQ(op->GetRemainingSize(), 10u);
    EXPECT_EQ(op->Read(back.data(), 100), 10);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10, bytes.end() - 10));
    EXPECT_TRUE(op->IsEndOfFile());
    EXPECT_EQ(op->GetRemainingSize(), 0u);
    EXPECT_EQ(op->Read(back.data(), 1), -1);
    op->Seek(true, 0, 0);
    EXPECT_EQ(op->Read(back.data(), 0), 0);

    clone.reset();
    op.reset();
    EXPECT_EQ(cache->GetReferenceCount(), references);
}

// Everything that would change or enumerate the copy panics with its own number.
TEST_F(CacheSystemTest, UnsupportedOperationsPanic) {
    ASSERT_TRUE(opened);
    Store(u"f", Pattern(4, 0));
    OperatorPtr op(Operator(u"f"));
    ASSERT_NE(op, nullptr);
    ZKIO::ZKFileOperator* o = op.get();
    ZKUT::ZKDateTime time;
    ZKIO::ZKFileEnumerator enumerator;
    zk_uint8 byte = 0;
    const struct {
        int code;
        std::function<void()> call;
    } cases[] = {
        {305, [&] { o->InitEnumerator(enumerator); }},
        {343, [&] { o->GetLastAccessTime(time); }},
        {356, [&] { o->GetLastWriteTime(time); }},
        {374, [&] { o->GetMaxSize(); }},
        {381, [&] { o->Truncate(); }},
        {420, [&] { o->SetReadOnly(true); }},
        {518, [&] { o->Write(&byte, 1); }},
        {531, [&] { o->GetReadAlignment(); }},
        {544, [&] { o->GetWriteAlignment(); }},
        {560, [&] { o->ReadAsync(&byte, 1); }},
        {576, [&] { o->WriteAsync(&byte, 1); }},
        {591, [&] { o->GetAsyncResult(nullptr, nullptr); }},
        {616, [&] { o->Delete(); }},
        {641, [&] { o->Probe(); }},
        {669, [&] { o->Rename(u"g"); }},
        {655, [&] { o->Rename("g"); }},
        {681, [&] { o->CreateDirectory(); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanicText(c.call), "cache error!!!(" + std::to_string(c.code) + ")");
    EXPECT_FALSE(o->Flush());
    EXPECT_EQ(o->GetError(), -2);
    EXPECT_TRUE(o->Exists());
    EXPECT_EQ(o->GetOpenMode(), 1u);
}

}  // namespace CacheSystemTest
