/*
 * Checks how the key-value store keeps, replaces, evicts and expires values in a 64-byte area, and
 * how its worker thread handles queued requests. The fixture runs the store on a manual clock that
 * starts at a fixed second, so expiry times are written as offsets from it and time moves when a
 * test says so. Small helpers wrap values in stream buffers for the store's calls. Initialize has
 * to succeed before values are stored, and the fixture shuts the store down at the end.
 */
#include "Belko/common/src/KeyValueStore/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/BufferHeap.h"

namespace KeyValueStoreTest {

using Belko::Client::KeyValueStore;

// File times count 100-nanosecond steps from 1601; this is the start of 1970 on that scale. A
// second is 10000000 steps, hence the factor in the fixture's constructor.
constexpr zk_uint64 kUnixEpochFileTime = 116444736000000000ull;
constexpr zk_uint32 kStart = 1700000000u;

// The bytes run upwards from the seed and wrap at 256, so keys from different seeds differ from
// the first byte on.
KeyValueStore::Key MakeKey(zk_uint8 seed) {
    KeyValueStore::Key key;
    for (int i = 0; i < 16; ++i) key.bytes[i] = static_cast<zk_uint8>(seed + i);
    return key;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    KeyValueStoreTest() : clock(1000, kUnixEpochFileTime + zk_uint64(kStart) * 10000000ull), heap(1 << 16), store(heap.get()) {
        ZKKR::SetClock(&clock);
    }
    ~KeyValueStoreTest() override {
        // The store stops while the manual clock is still installed, and the clock is taken out
        // before the member it points to is destroyed.
        store.Shutdown();
        ZKKR::SetClock(nullptr);
    }

    bool Put(const KeyValueStore::Key& key, const std::string& value, zk_uint32 expireAt) {
        std::vector<char> bytes(value.begin(), value.end());
        // One spare byte gives even an empty value a real block to attach.
        bytes.resize(bytes.size() + 1);
        ZKIO::ZKStreamBuffer stream;
        stream.AttachBlock(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        stream.Write(value.data(), static_cast<zk_uint32>(value.size()));
        return store.Store(key, &stream, expireAt);
    }
    // A failed load turns into a text that the tests do not store, so one comparison covers both
    // outcomes.
    std::string Get(const KeyValueStore::Key& key) {
        char bytes[128];
        ZKIO::ZKStreamBuffer stream;
        stream.AttachBlock(bytes, sizeof bytes);
        if (!store.Load(key, &stream)) return "<none>";
        return std::string(bytes, stream.GetUnreadSize());
    }
    // Tells whether the entry exists, not whether it is still valid: an expired entry is found
    // too.
    bool Has(zk_uint8 seed) {
        KeyValueStore::Entry entry;
        return store.FindEntry(MakeKey(seed), entry);
    }

    ZKKR::ZKManualClock clock;
    ZKTest::BufferHeap heap;
    KeyValueStore store;
    unsigned char area[64] = {};
};

TEST_F(KeyValueStoreTest, InitializeRefusesSizeZeroAndASecondCall) {
    EXPECT_FALSE(store.Initialize(area, 0));
    ASSERT_TRUE(store.Initialize(area, sizeof area));
    EXPECT_FALSE(store.Initialize(area, sizeof area));
}

TEST_F(KeyValueStoreTest, StoringAKeyTwiceKeepsTheSecondValueAndFreesTheFirstBlockBeforeAllocating) {
    ASSERT_TRUE(store.Initialize(area, sizeof area));
    // Each value takes more than half the area, so the second fits only once the first is gone.
    ASSERT_TRUE(Put(MakeKey(1), std::string(40, 'a'), kStart + 100));
    ASSERT_TRUE(Put(MakeKey(1), std::string(40, 'b'), kStart + 100));
    EXPECT_EQ(Get(MakeKey(1)), std::string(40, 'b'));
    EXPECT_EQ(store.GetEntryCount(), 1u);
}

TEST_F(KeyValueStoreTest, AFullStoreEvictsExpiredEntriesThenTheEarliestExpiryThenTheOldestReference) {
    ASSERT_TRUE(store.Initialize(area, sizeof area));  // room for four 16-byte values
    ASSERT_TRUE(Put(MakeKey(1), "later", kStart + 100));
    ASSERT_TRUE(Put(MakeKey(2), "expired", kStart + 1));
    ASSERT_TRUE(Put(MakeKey(3), "soon-old", kStart + 50));
    ASSERT_TRUE(Put(MakeKey(4), "soon-new", kStart + 50));
    clock.AdvanceMilliseconds(5000);
    EXPECT_EQ(Get(MakeKey(3)), "soon-old");  // referenced now: key 4 is now the older reference
    clock.AdvanceMilliseconds(5000);
    EXPECT_EQ(Get(MakeKey(4)), "soon-new");

    // The clock stands at kStart + 10, so key 2, which expired at kStart + 1, makes room.
    ASSERT_TRUE(Put(MakeKey(5), "new", kStart + 200));
    EXPECT_FALSE(Has(2));
    EXPECT_TRUE(Has(1) && Has(3) && Has(4));
    // Nothing has expired now. Keys 3 and 4 share the earliest expiry, kStart + 50, and key 3 was
    // last read at second 5 against second 10 for key 4, so key 3 goes.
    ASSERT_TRUE(Put(MakeKey(6), "new", kStart + 200));
    EXPECT_FALSE(Has(3));
    EXPECT_TRUE(Has(1) && Has(4));
    // Key 4 alone has the earliest expiry left, ahead of key 1 at kStart + 100.
    ASSERT_TRUE(Put(MakeKey(7), "new", kStart + 200));
    EXPECT_FALSE(Has(4));
    EXPECT_TRUE(Has(1));
}

TEST_F(KeyValueStoreTest, AValueLargerThanTheCapacityIsRefusedBeforeAnyEviction) {
    ASSERT_TRUE(store.Initialize(area, sizeof area));
    ASSERT_TRUE(Put(MakeKey(1), "kept", kStart - 10));  // already expired, so evictable
    // 65 bytes cannot fit into 64 whatever is evicted, so the store must refuse before it gives up
    // key 1.
    EXPECT_FALSE(Put(MakeKey(2), std::string(sizeof area + 1, 'x'), kStart + 100));
    EXPECT_TRUE(Has(1));
    EXPECT_FALSE(Has(2));
}

TEST_F(KeyValueStoreTest, AnExpiredEntryStillLoadsWhileIsAvailableReportsFalse) {
    ASSERT_TRUE(store.Initialize(area, sizeof area));
    ASSERT_TRUE(Put(MakeKey(1), "answer", kStart + 10));
    zk_uint32 size = 0;
    EXPECT_TRUE(store.IsAvailable(MakeKey(1), &size));
    EXPECT_EQ(size, 6u);
    // The clock now reads exactly kStart + 10: an entry counts as expired from the second of its
    // expiry on.
    clock.AdvanceMilliseconds(10000);
    EXPECT_FALSE(store.IsAvailable(MakeKey(1), &size));
    EXPECT_EQ(Get(MakeKey(1)), "answer");
    EXPECT_EQ(Get(MakeKey(9)), "<none>");
    store.Remove(MakeKey(1));
    EXPECT_EQ(Get(MakeKey(1)), "<none>");
}

TEST_F(KeyValueStoreTest, TheWorkerThreadRunsQueuedStoresAndLoadsInOrder) {
    // The third argument gives the store its worker thread; without it the asynchronous calls are
    // refused.
    ASSERT_TRUE(store.Initialize(area, sizeof area, 0x10000));
    char in[16] = {};
    ZKIO::ZKStreamBuffer value;
    value.AttachBlock(in, sizeof in);
    value.Write("async", 5);
    char outBytes[16] = {};
    ZKIO::ZKStreamBuffer out;
    out.AttachBlock(outBytes, sizeof outBytes);
    // The streams and their blocks must live until the requests complete, as the worker uses them
    // after the call returns. The load of key 1 can succeed only if the store queued before it has
    // run.
    Belko::Client::AsyncResultEntityForKeyValueStore* stored = store.StoreAsync(MakeKey(1), &value, kStart + 100);
    Belko::Client::AsyncResultEntityForKeyValueStore* loaded = store.LoadAsync(MakeKey(1), &out);
    // Shares the output stream with the load before it, so the final comparison also shows that a
    // failed load adds nothing.
    Belko::Client::AsyncResultEntityForKeyValueStore* missing = store.LoadAsync(MakeKey(2), &out);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(missing, nullptr);
    stored->WaitForCompletion();
    loaded->WaitForCompletion();
    missing->WaitForCompletion();
    // Results are read after the waits: 0 is success and 1 is failure.
    EXPECT_EQ(store.GetAsyncResult(stored), 0);
    EXPECT_EQ(store.GetAsyncResult(loaded), 0);
    EXPECT_EQ(store.GetAsyncResult(missing), 1);
    EXPECT_EQ(missing->GetResultCode(), KeyValueStore::kFailed);
    EXPECT_EQ(std::string(outBytes, out.GetUnreadSize()), "async");
    // The caller holds a reference to each returned result and has to drop it.
    stored->Unref();
    loaded->Unref();
    missing->Unref();
}

TEST_F(KeyValueStoreTest, WithoutAWorkerThreadTheAsynchronousFormsAreRefused) {
    ASSERT_TRUE(store.Initialize(area, sizeof area));
    char in[8] = {};
    ZKIO::ZKStreamBuffer value;
    value.AttachBlock(in, sizeof in);
    value.Write("x", 1);
    EXPECT_EQ(store.StoreAsync(MakeKey(1), &value, kStart + 100), nullptr);
    // A null result reads as failed, so the answer of a refused call can be passed on without a
    // check.
    EXPECT_EQ(store.GetAsyncResult(nullptr), 1);
}

}  // namespace KeyValueStoreTest
