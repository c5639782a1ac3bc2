/*
 * Checks the memory and disk storages behind the key-value store, first directly and then through
 * a store on disk. A shared template runs the same transfers on both and compares result codes,
 * where 0 is a complete transfer. Cases in which the two differ are checked in their own tests.
 * Streams over small fixed blocks serve as source and destination, so running short on either side
 * is easy to bring about.
 */
#include "Belko/common/src/KeyValueStore/CacheStorage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "Belko/common/src/KeyValueStore/KeyValueStore.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/BufferHeap.h"

namespace CacheStorageTest {

using Belko::Client::DiskCacheStorage;
using Belko::Client::RamCacheStorage;

// Converts character by character, which gives the right path as long as it is plain ASCII.
std::string NativePath(const DiskCacheStorage& storage) {
    const ZKTX::ZKWString& wide = storage.GetPath();
    return std::string(wide.data(), wide.data() + wide.size());
}

// The buffer works on the array inside the same object, so a Stream must stay where it was built.
// Text and room are limited to its 64 bytes.
struct Stream {
    explicit Stream(const std::string& text) {
        buffer.AttachBlock(bytes, sizeof bytes);
        buffer.Write(text.data(), static_cast<zk_uint32>(text.size()));
    }
    explicit Stream(zk_uint32 room) { buffer.AttachBlock(bytes, room); }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(buffer.GetReadPointer()), buffer.GetUnreadSize()); }
    char bytes[64] = {};
    ZKIO::ZKStreamBuffer buffer;
};

// Both storages answer the same codes for the same transfers.
template <class Storage>
void CheckTransfers(Storage& storage) {
    // Expects an area of 64 bytes, the size both callers initialise.
    Stream six("abcdef");
    EXPECT_EQ(storage.Write(10, 6, &six.buffer), 0);
    EXPECT_EQ(six.buffer.GetUnreadSize(), 0u);
    Stream short1("xy");
    EXPECT_EQ(storage.Write(20, 4, &short1.buffer), 2);  // the stream held fewer bytes
    Stream whole(64);
    EXPECT_EQ(storage.Read(10, 6, &whole.buffer), 0);
    EXPECT_EQ(whole.Text(), "abcdef");
    // Valid offsets run from 0 to 63. The next case starts inside, but 60 + 8 = 68 passes the end.
    // A null stream gives the same code 4.
    EXPECT_EQ(storage.Write(64, 1, &six.buffer), 4);   // offset outside
    EXPECT_EQ(storage.Write(60, 8, &six.buffer), 4);   // area ends outside
    EXPECT_EQ(storage.Read(0, 4, nullptr), 4);
    EXPECT_EQ(storage.Clear(10, 6), 0);
    Stream cleared(64);
    EXPECT_EQ(storage.Read(10, 2, &cleared.buffer), 0);
    EXPECT_EQ(cleared.Text(), std::string(2, '\0'));
}

TEST(CacheStorage, MemoryStorageMovesBytesWithinItsArea) {
    ZKTest::BufferHeap heap(4096);
    RamCacheStorage storage(heap.get());
    EXPECT_FALSE(storage.Initialize(nullptr, 0));
    ASSERT_TRUE(storage.Initialize(nullptr, 64));  // a buffer of its own
    EXPECT_FALSE(storage.Initialize(nullptr, 64));
    CheckTransfers(storage);
    Stream small(3);
    Stream six("abcdef");
    storage.Write(0, 6, &six.buffer);
    // The memory storage answers 2 for a short destination and the disk storage 3, so this case
    // stays out of the shared checks.
    EXPECT_EQ(storage.Read(0, 6, &small.buffer), 2);  // the destination had room for less
    EXPECT_EQ(small.Text(), "abc");
}

TEST(CacheStorage, DiskStorageIsAPrivateTemporaryFileDeletedWithTheStorage) {
    ZKTest::DiskTestFolder folder;
    ZKTest::DiskTestFolder::Disk();
    ZKTest::BufferHeap heap(1 << 18);  // room for the 64 KiB zero block
    std::string path;
    {
        DiskCacheStorage storage(heap.get());
        EXPECT_FALSE(storage.Initialize(0));
        ASSERT_TRUE(storage.Initialize(64));
        EXPECT_FALSE(storage.Initialize(64));
        // Kept outside the block, because the path is needed once the storage is gone.
        path = NativePath(storage);
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The file has its full size from the start, before anything is written.
        EXPECT_EQ(info.st_size, 64);
        CheckTransfers(storage);
        Stream small(3);
        EXPECT_EQ(storage.Read(0, 6, &small.buffer), 3);  // the destination had room for less
    }
    struct stat gone;
    EXPECT_NE(stat(path.c_str(), &gone), 0);
}

TEST(CacheStorage, AKeyValueStoreWithoutABufferKeepsItsValuesOnDisk) {
    ZKTest::DiskTestFolder folder;
    ZKTest::DiskTestFolder::Disk();
    ZKTest::BufferHeap heap(1 << 16);
    Belko::Client::KeyValueStore store(heap.get());
    // A null area makes the store keep its values on disk.
    ASSERT_TRUE(store.Initialize(nullptr, 256));
    Belko::Client::KeyValueStore::Key key = {};
    key.bytes[0] = 7;
    Stream value("cached answer");
    // An expiry near the top of the 32-bit range keeps the entry from expiring during the test.
    ASSERT_TRUE(store.Store(key, &value.buffer, 0xFFFFFFF0u));
    Belko::Client::KeyValueStore::Entry entry;
    ASSERT_TRUE(store.FindEntry(key, entry));
    EXPECT_LT(entry.offset, 256u);
    Stream out(64);
    ASSERT_TRUE(store.Load(key, &out.buffer));
    EXPECT_EQ(out.Text(), "cached answer");
    store.Shutdown();
}

TEST(CacheStorage, ADiskStoreWithoutATemporaryFolderFailsToStart) {
    ZKTest::DiskTestFolder folder;
    ZKTest::DiskTestFolder::Disk()->SetTempFolder(folder.WideNative("missing").c_str());
    ZKTest::BufferHeap heap(1 << 16);
    Belko::Client::KeyValueStore store(heap.get());
    EXPECT_FALSE(store.Initialize(nullptr, 256));
    // A failed start leaves the store uninitialised.
    EXPECT_FALSE(store.IsInitialized());
}

}  // namespace CacheStorageTest
