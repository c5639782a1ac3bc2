/*
 * Drives the request cache through a real RPCSystemImpl: the tests send requests, answer what
 * reaches the recording socket and tell from the packet count whether a repeat was served locally.
 * StartCache hands the system a buffer owned by the fixture, and Ask then makes one full cycle of
 * send, pump and answer. A response travels under message id 0 with the request's own header
 * copied back, which is how it finds its status. One test swaps the memory store for the disk
 * store, and the key test checks the digest without a system.
 */
#include "Belko/common/src/Marn2Sv/RequestCache.h"

#include <gtest/gtest.h>

#include <thread>

#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"

namespace RPCSystemTest {

using Marn2Sv::RequestCache;
using Marn2Sv::RequestStatusEntityBase;
using Marn2Sv::RequestStatusForInternalDefault;

// A system on the recording socket whose requests pass the request cache.
class RequestCacheTest : public RPCSystemFixture {
protected:
    // The buffer is a member of this class and is gone by the time the base destructor runs, so
    // the system has to let go of it here. The base destructor destroys the client, and the system
    // with it, only after that.
    ~RequestCacheTest() override {
        system.Finalize();
        system.FinalizeMemoryCache();
    }
    // The fixture's disk store fails at start-up, leaving memory alone.
    void StartCache(zk_uint32 memorySize = sizeof(memory)) {
        Start();
        ASSERT_TRUE(system.InitializeMemoryCache(memory, memorySize));
        // Flushes and drops the start-up traffic, so the counts Ask takes from the socket cover
        // its own request alone.
        Pump();
        TakeSent();
    }
    struct Asked {
        zk_int32 result = -1;
        zk_int32 detail = -1;
        size_t sent = 0;
        Bytes header;  // of the request that went out, when one did
    };
    // Sends one request, pumps, and answers it (when it went out) with response.
    Asked Ask(zk_uint32 messageId, const Bytes& body, const Bytes& response) {
        // Two references are in play: the test's own from NewStatus and the one SendRequest leaves
        // in holder. Both are released at the end, once the outcome has been copied into asked.
        RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
        RequestStatusEntityBase* holder = nullptr;
        Asked asked;
        EXPECT_NE(0u, system.SendRequest(messageId, body.data(), static_cast<zk_uint32>(body.size()), status,
                                         &holder, nullptr));
        Pump();
        const std::vector<SentRequest> sent = TakeSent();
        asked.sent = sent.size();
        // On a cache hit nothing was sent and response goes unused, the status having been
        // completed during the pump. Otherwise Deliver completes it at once, with no further pump.
        if (!sent.empty()) {
            asked.header = sent[0].header;
            Deliver(0, sent[0].header, response);
        }
        // -2 marks a status that did not finish, apart from the -1 of a fresh status and the 3 of
        // a failed one.
        asked.result = status->GetState() == RequestStatusEntityBase::kDone ? status->GetResultCode() : -2;
        asked.detail = status->GetResultDetail();
        ZKUT::DropRef(holder);
        status->Unref();
        return asked;
    }
    // Pumps until the status is done; the disk store answers on its own thread.
    void PumpUntilDone(RequestStatusEntityBase* status) {
        // The bound ends the wait for an answer that does not come; the caller's checks on the
        // status then fail instead of the test hanging.
        for (int i = 0; i < 10000000 && status->GetState() != RequestStatusEntityBase::kDone; ++i) {
            system.Update(true);
            std::this_thread::yield();
        }
    }

    alignas(16) zk_uint8 memory[4096];
};

TEST_F(RequestCacheTest, OnlyLongLivedSuccessfulAnswersAreKeptAndRepeatsAreAnsweredWithoutTraffic) {
    StartCache();
    struct Case {
        zk_uint32 result;
        zk_uint32 lifetime;
        bool kept;
        bool shortBody;
    };
    // The lifetime has to exceed 10: 10 is not kept, 11 is. A nonzero result is not kept even with
    // a lifetime of 100, and neither is a body too short for its own header.
    const Case cases[] = {
        {0, 10, false, false}, {0, 11, true, false},         {0, 0xFFFFFFFFu, true, false},
        {5, 100, false, false}, {0, 100, false, true},
    };
    zk_uint32 messageId = 50;
    for (const Case& c : cases) {
        Bytes response = ResponseBody(c.result, 7, c.lifetime, {1, 2}, {9, 9, 9});
        // The full body is 16 + 2 + 3 = 21 bytes. Cut to 17 it fails to read, which gives result
        // code 3 whatever result the header carries.
        if (c.shortBody) response.resize(17);  // the header announces 2 extra bytes that never come
        Lines();
        const Asked first = Ask(messageId, {1, 2, 3}, response);
        EXPECT_EQ(1u, first.sent) << messageId;
        EXPECT_EQ(c.shortBody ? 3 : static_cast<zk_int32>(c.result), first.result) << messageId;
        EXPECT_EQ(c.kept, Has(Lines(), u"キャッシュ領域を確保しました key=")) << messageId;
        const Asked second = Ask(messageId, {1, 2, 3}, response);
        EXPECT_EQ(c.kept ? 0u : 1u, second.sent) << messageId;
        EXPECT_EQ(first.result, second.result) << messageId;
        EXPECT_EQ(first.detail, second.detail) << messageId;
        EXPECT_EQ(c.kept, Has(Lines(), u"メモリキャッシュからデータを読み込みました")) << messageId;
        ++messageId;
    }
    // Other request bytes under a kept message id are another key.
    EXPECT_EQ(1u, Ask(51, {1, 2, 4}, ResponseBody(0, 0, 0, {}, {})).sent);
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RequestCacheTest, AnsweredRequestsNeverTimeOutLaterUnderTheirFirstId) {
    StartCache();
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    const Bytes body{4};
    const zk_uint32 first = system.SendRequest(9, body.data(), 1, status, &holder, nullptr);
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    zk_uint32 sentId;
    std::memcpy(&sentId, sent[0].header.data(), 4);
    EXPECT_EQ(first + 1, sentId);  // the cache's wrapper goes out under the next id
    // Result 0 with a lifetime of 60 meets the rule for keeping, so the second send of the same
    // body is a hit.
    Deliver(0, sent[0].header, ResponseBody(0, 4, 60, {}, {}));
    EXPECT_FALSE(system.IsPendingRequest(first));
    EXPECT_EQ(0u, system.GetPendingRequestCount());
    // A hit retires the first id as well.
    RequestStatusForInternalDefault* hit = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* hitHolder = nullptr;
    ASSERT_NE(0u, system.SendRequest(9, body.data(), 1, hit, &hitHolder, nullptr));
    Pump();
    EXPECT_TRUE(TakeSent().empty());
    // The default limit is 30 seconds, so 31 would expire a first id that was still registered and
    // turn its outcome into result 3 and detail 1.
    AdvanceSeconds(31);
    system.Update(false);
    for (RequestStatusForInternalDefault* s : {status, hit}) {
        EXPECT_EQ(0, s->GetResultCode());
        EXPECT_EQ(4, s->GetResultDetail());
        EXPECT_TRUE(s->IsSignalled());
    }
    ZKUT::DropRef(holder);
    ZKUT::DropRef(hitHolder);
    status->Unref();
    hit->Unref();
}

TEST_F(RequestCacheTest, ADiskStoreThatCannotStartOnlyWarnsAndTheMemoryStoreCarriesOn) {
    StartCache();
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::WARN),
                    u"ディスクキャッシュの初期化に失敗しました. ディスクキャッシュが無効化されます."));
    EXPECT_FALSE(system.GetRequestCache().IsDiskEnabled());
    EXPECT_EQ(1u, Ask(3, {1}, ResponseBody(0, 0, 100, {}, {})).sent);
    EXPECT_EQ(0u, Ask(3, {1}, ResponseBody(0, 0, 100, {}, {})).sent);
    EXPECT_EQ(0u, system.GetRequestCache().GetPendingStoreCount());
}

TEST_F(RequestCacheTest, AFullMemoryStoreEvictsTheEarliestExpiry) {
    // Room for two answers of 16 + 100 bytes.
    StartCache(256);
    const Bytes payload(100, 1);
    // Each answer takes 116 bytes, so two fill 232 of the 256 and a third does not fit. The second
    // expires first, after 20 seconds, and gives way although the first was stored before it.
    EXPECT_EQ(1u, Ask(1, {1}, ResponseBody(0, 0, 50, {}, payload)).sent);
    EXPECT_EQ(1u, Ask(2, {2}, ResponseBody(0, 0, 20, {}, payload)).sent);
    EXPECT_EQ(1u, Ask(3, {3}, ResponseBody(0, 0, 80, {}, payload)).sent);
    EXPECT_EQ(2u, system.GetRequestCache().GetMemoryStore().GetEntryCount());
    EXPECT_EQ(0u, Ask(1, {1}, ResponseBody(0, 0, 50, {}, payload)).sent);
    EXPECT_EQ(0u, Ask(3, {3}, ResponseBody(0, 0, 80, {}, payload)).sent);
    EXPECT_EQ(1u, Ask(2, {2}, ResponseBody(0, 0, 20, {}, payload)).sent);  // it was evicted
    // An answer larger than the whole store is refused without evicting anything.
    EXPECT_EQ(1u, Ask(4, {4}, ResponseBody(0, 0, 80, {}, Bytes(300, 2))).sent);
    // 16 + 300 = 316 bytes cannot fit in 256 even when the store is empty, so both entries stay.
    EXPECT_EQ(2u, system.GetRequestCache().GetMemoryStore().GetEntryCount());
    EXPECT_EQ(1u, Ask(4, {4}, ResponseBody(0, 0, 80, {}, Bytes(300, 2))).sent);
}

TEST_F(RequestCacheTest, WithoutAMemoryStoreTheDiskStoreAnswersRepeats) {
    ZKTest::DiskTestFolder folder;
    ZKTest::DiskTestFolder::Disk();
    // Has to come before Start, when the disk store is brought up; the fixture's constructor set
    // the capacity to 0.
    system.GetRequestCache().SetDiskCapacity(RequestCache::kDiskCapacity);
    Start();
    Pump();
    TakeSent();
    ASSERT_TRUE(system.GetRequestCache().IsDiskEnabled());
    EXPECT_EQ(1u, Ask(6, {6}, ResponseBody(0, 8, 100, {}, {5, 5})).sent);
    // The write finishes apart from the update loop: the wait lets it end, and the update after it
    // brings the pending count to 0.
    system.GetRequestCache().WaitForPendingStores();
    system.Update(false);
    EXPECT_EQ(0u, system.GetRequestCache().GetPendingStoreCount());
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    const Bytes body{6};
    Lines();
    ASSERT_NE(0u, system.SendRequest(6, body.data(), 1, status, &holder, nullptr));
    PumpUntilDone(status);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(0, status->GetResultCode());
    EXPECT_EQ(8, status->GetResultDetail());
    EXPECT_TRUE(Has(Lines(), u"ディスクキャッシュからデータを読み込みました"));
    EXPECT_EQ(0u, system.GetPendingRequestCount());
    // Past its lifetime the answer is asked for again.
    AdvanceSeconds(101);
    // The new answer has lifetime 0, so it is not stored again.
    EXPECT_EQ(1u, Ask(6, {6}, ResponseBody(0, 8, 0, {}, {})).sent);
    ZKUT::DropRef(holder);
    status->Unref();
    // The folder is a local and is destroyed before the fixture, so leaving this to the fixture's
    // destructor would be too late.
    system.Finalize();  // the store's file goes before its folder
}

TEST(RequestCacheKeyTest, KeyIsTheDigestOfTheLittleEndianIdThenTheBytes) {
    const zk_uint8 bytes[] = {0x01, 0x00, 0x00, 0x00, 'a', 'b'};
    zk_uint8 expected[16];
    ZKCR::ZKMD5::Compute(expected, bytes, sizeof bytes);
    const RequestCache::Key key = RequestCache::ComputeKey(1, bytes + 4, 2);
    EXPECT_EQ(0, std::memcmp(expected, key.bytes, 16));
    ZKCR::ZKMD5::Compute(expected, bytes, 4);
    // A null body of size 0 is valid and leaves the digest of the four id bytes.
    EXPECT_EQ(0, std::memcmp(expected, RequestCache::ComputeKey(1, nullptr, 0).bytes, 16));
}

}  // namespace RPCSystemTest
