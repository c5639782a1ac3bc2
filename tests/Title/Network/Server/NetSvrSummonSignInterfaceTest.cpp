/*
 * Tests NetSvrSummonSignInterface in both directions: jobs that send sign requests, and pushes
 * that wait in a buffer until DispatchPushes hands them to a receiver. A builder checks its input
 * and returns a job or null; the request goes out at Start, the tests answer its status by hand,
 * and the next Update gives the job its result. Pushes enter through a callback and leave grouped
 * by kind, in arrival order within each kind. A counting allocator shows that refused builders and
 * destroyed jobs leave no block behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/RecordingNetClient.h"
#include "Fixtures/RecordingSignClient.h"
#include "Fixtures/SummonSignBlobWriter.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"

namespace NetSvrSummonSignInterfaceTest {

// The one map number the game reader lists, so kMap + 1 serves as an unlisted one.
constexpr zk_uint32 kMap = 10010203;

// A game whose network parameters list one map.
struct OneMapReader : INetSvrGameReader {
    // Replaces whatever the list held, so a lookup of any other map finds nothing.
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{NetSvrQuery::MapIdFromNumber(kMap), 8}}; }
};

// The system heap, counting what the jobs take from it.
class CountingAllocator : public ZKKR::ZKAllocator {
public:
    // Counts calls that take a block. Comparing it with frees tells whether every block went back,
    // and comparing it with zero tells whether one was ever taken.
    zk_int32 allocations = 0;
    zk_int32 frees = 0;
    ZKKR::ZKAllocator* Heap() { return GetSystemHeapAllocator(); }
    zk_int32 GetHeapId() override { return Heap()->GetHeapId(); }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override { return Heap()->GetCapabilities(word, back); }
    zk_uint32 GetTotalSize() override { return Heap()->GetTotalSize(); }
    zk_uint32 GetFreeSize() override { return Heap()->GetFreeSize(); }
    zk_uint32 GetMaxFreeBlockSize() override { return Heap()->GetMaxFreeBlockSize(); }
    zk_uint32 GetAllocatedBlockCount() override { return Heap()->GetAllocatedBlockCount(); }
    zk_uint32 GetBlockSize(void* block) override { return Heap()->GetBlockSize(block); }
    void* Allocate(zk_size_t size) override {
        ++allocations;
        return Heap()->Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++allocations;
        return Heap()->AllocateAligned(size, alignment);
    }
    // Not counted, because a block that is resized is still one allocation and will be freed once.
    void* Reallocate(void* block, zk_size_t size) override { return Heap()->Reallocate(block, size); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override {
        return Heap()->ReallocateAligned(block, size, alignment);
    }
    void Free(void* block) override {
        // Freeing null releases nothing; counting it would upset the balance between allocations
        // and frees.
        if (block != nullptr) ++frees;
        Heap()->Free(block);
    }
    void FreeAll() override {}
    // The back variants go through this class's own front functions, so their blocks are counted
    // too, and only once.
    void* AllocateBack(zk_size_t size) override { return Allocate(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override { return AllocateAligned(size, alignment); }
    void* ReallocateBack(void* block, zk_size_t size) override { return Reallocate(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override {
        return ReallocateAligned(block, size, alignment);
    }
    void FreeBack(void* block) override { Free(block); }
    bool CheckHeap() override { return true; }
    bool IsAllocatedBlock(void* address) override { return Heap()->IsAllocatedBlock(address); }
    bool WalkBlocks(ZKKR::ZKHeapWalkRecord& record) override { return Heap()->WalkBlocks(record); }
    void Lock() override {}
    void Unlock() override {}
    void* CheckBlock(void* block) override { return block; }
};

// Only x varies, since it decides whether the record can be written: 2.5 can, 1024 cannot.
NetSvrSummonSignAppData SignData(zk_float32 x) {
    NetSvrSummonSignAppData data;
    data.position[0] = x;
    data.kind = 2;
    data.SetName(u"Tarkus", 6);
    return data;
}

// The answer of Parse is ignored, so an empty byte list gives a record without a session, which
// Write then refuses.
NetSvrSummonSignSessionAppData Session(std::vector<zk_uint8> bytes) {
    NetSvrSummonSignSessionAppData session;
    session.mapNumber = kMap;
    session.cellId = 41;
    session.session.Parse(bytes.data(), bytes.size());
    return session;
}

// Starts a job, answers its request and steps it to its end.
NetSvrJobResult RunToEnd(INetSvrJob* job, ZKTest::RecordingSignClient& signs) {
    // The recording client hands this status to the request that Start sends. It must be in
    // nextStatus before Start, and it is taken out again afterwards so that no later request gets
    // it.
    Marn2ClientLib::RequestStatusForDefault* status = ZKTest::NewRequestStatus();
    signs.nextStatus = status;
    EXPECT_TRUE(job->Start());
    signs.nextStatus = nullptr;
    // Sixteen zero bytes do as an answer for every kind of job here; the values the tests check
    // come from the recording client's fields.
    const zk_uint8 body[16] = {};
    const zk_uint8* data = body;
    zk_uint32 size = sizeof body;
    status->OnResponse(&data, &size);
    // The answer alone does not finish the job. It picks the answer up in Update, for which a
    // frame of zero length is enough.
    job->Update(0.0f);
    const NetSvrJobResult result = job->GetResult();
    // Gives back the status made above. The job stays with the caller, who still has to destroy
    // it.
    status->Release();
    return result;
}

// Game reader and job allocator are set globally but point at members of the fixture, so TearDown
// takes both back before the members are destroyed.
class NetSvrSummonSignInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetSvrQuery::SetGameReader(&reader);
        NetSvrSetJobAllocator(&counting);
    }
    void TearDown() override {
        NetSvrSetJobAllocator(nullptr);
        NetSvrQuery::SetGameReader(nullptr);
    }

    OneMapReader reader;
    CountingAllocator counting;
    ZKTest::SignRecordingNetClient client{ZKTest::NewUnthreadedSystem()};
    // The interface is given the address of a client pointer and not the client, so offline can be
    // a complete interface whose pointer happens to be null.
    Marn2ClientLib::Marn2Client* place = &client;
    Marn2ClientLib::Marn2Client* none = nullptr;
    NetSvrSummonSignInterface signs{GetSystemHeapAllocator(), &place};
    NetSvrSummonSignInterface offline{GetSystemHeapAllocator(), &none};
    Marn2Sv::MatchingParameter parameter{};
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo> cells;
    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo> valid;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> newSigns;
    zk_uint32 newSignId = 0;
};

// Each interface gets only one reason to refuse: signs has a client but is given an unlisted map,
// offline is given a listed map but has no client.
TEST_F(NetSvrSummonSignInterfaceTest, BuildersRefuseAnUnlistedMapOrNoClientWithoutAllocating) {
    const SUMMON_SIGN_ID unlisted{kMap + 1, 41, 7};
    const SUMMON_SIGN_ID listed{kMap, 41, 7};
    const Marn2Sv::SignInfo owner{5, 7};
    for (NetSvrSummonSignInterface* through : {&signs, &offline}) {
        const bool online = through == &signs;
        const SUMMON_SIGN_ID& id = online ? unlisted : listed;
        const zk_uint32 map = id.mapNumber;
        // Filled in every round, so the check below proves that the refused list call emptied both
        // outputs.
        valid.resize(1);
        newSigns.resize(1);
        EXPECT_EQ(through->CreateSummonSign(map, 41, parameter, 2, SignData(0.0f), &newSignId), nullptr) << online;
        EXPECT_EQ(through->UpdateSummonSign(id), nullptr) << online;
        EXPECT_EQ(through->RemoveSummonSign(id), nullptr) << online;
        EXPECT_EQ(through->RejectSummonSign(id, 5, 2), nullptr) << online;
        EXPECT_EQ(through->GetSummonSignList(map, cells, 20, parameter, true, true, &valid, &newSigns), nullptr) << online;
        EXPECT_TRUE(valid.empty() && newSigns.empty()) << online;  // emptied before anything else
        EXPECT_EQ(through->SummonSummonSign(map, 41, owner, Session({1})), nullptr) << online;
    }
    // Zero, and not merely balanced: both refusals come before a job block is taken.
    EXPECT_EQ(counting.allocations, 0);
    EXPECT_TRUE(client.signs.calls.empty());
}

// The map is listed and the client present, so the refusal comes from the data itself. A block may
// have been taken by then, which is why allocations are compared with frees and not with zero.
TEST_F(NetSvrSummonSignInterfaceTest, DataThatCannotBeWrittenLeavesNoJob) {
    // 1024 and beyond would wrap in the 16-bit position.
    EXPECT_EQ(signs.CreateSummonSign(kMap, 41, parameter, 2, SignData(1024.0f), &newSignId), nullptr);
    EXPECT_EQ(signs.SummonSummonSign(kMap, 41, {5, 7}, Session({})), nullptr);  // no session to send
    EXPECT_EQ(counting.allocations, counting.frees);
    // The list needs both outputs.
    EXPECT_EQ(signs.GetSummonSignList(kMap, cells, 20, parameter, true, true, &valid, nullptr), nullptr);
    EXPECT_EQ(signs.GetSummonSignList(kMap, cells, 20, parameter, true, true, nullptr, &newSigns), nullptr);
    EXPECT_EQ(counting.allocations, counting.frees);
}

TEST_F(NetSvrSummonSignInterfaceTest, EachJobSendsItsRequestWhenStarted) {
    parameter.level = 120;
    client.signs.newSignId = 9001;
    client.signs.validSign = {5, 7};
    INetSvrJob* create = signs.CreateSummonSign(kMap, 41, parameter, 3, SignData(2.5f), &newSignId);
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(client.signs.calls.empty());  // nothing goes out before the start
    EXPECT_TRUE(RunToEnd(create, client.signs).IsSuccess());
    EXPECT_EQ(newSignId, 9001u);
    std::vector<zk_uint8> blob;
    ASSERT_TRUE(NetSvrSummonSignAppData::Write(SignData(2.5f), blob));
    // The request carried exactly the bytes that Write makes from the same record.
    EXPECT_EQ(client.signs.data, blob);
    EXPECT_EQ(client.signs.parameter.level, 120u);
    DestroyJob(create);

    const SUMMON_SIGN_ID id{kMap, 41, 7};
    // All three jobs exist before the first one starts, which works because building a job sends
    // nothing.
    for (INetSvrJob* job : {signs.UpdateSummonSign(id), signs.RemoveSummonSign(id), signs.RejectSummonSign(id, 5, 1)}) {
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(RunToEnd(job, client.signs).IsSuccess());
        DestroyJob(job);
    }

    // The pair is the sign's owner and id, recorded below as \"5 7\" after map and cell.
    INetSvrJob* summon = signs.SummonSummonSign(kMap, 41, {5, 7}, Session({0xAB, 0xCD}));
    ASSERT_NE(summon, nullptr);
    EXPECT_TRUE(RunToEnd(summon, client.signs).IsSuccess());
    std::vector<zk_uint8> session;
    ASSERT_TRUE(NetSvrSummonSignSessionAppData::Write(Session({0xAB, 0xCD}), session));
    EXPECT_EQ(client.signs.data, session);
    DestroyJob(summon);

    cells.resize(1);
    cells[0].cell_id = 41;
    cells[0].max_count = 3;
    // The two flags differ, so a swap would show in the recorded call, where they appear as 0 and
    // 1.
    INetSvrJob* list = signs.GetSummonSignList(kMap, cells, 20, parameter, false, true, &valid, &newSigns);
    ASSERT_NE(list, nullptr);
    cells[0].cell_id = 99;  // the job sends its own copy
    EXPECT_TRUE(RunToEnd(list, client.signs).IsSuccess());
    EXPECT_EQ(valid.size(), 1u);
    EXPECT_EQ(newSigns.size(), 2u);
    ASSERT_EQ(client.signs.cells.size(), 1u);
    EXPECT_EQ(client.signs.cells[0].cell_id, 41u);
    DestroyJob(list);

    const std::vector<std::string> expected = {
        "CreateSign 10010203 41 3", "UpdateSign 10010203 41 7",         "RemoveSign 10010203 41 7",
        "RejectSign 10010203 41 7 5 1", "SummonSign 10010203 41 5 7", "GetSignList 10010203 20 0 1 0",
    };
    // Calls are recorded as they are sent, so this list also checks the order of the starts.
    EXPECT_EQ(client.signs.calls, expected);
    // Holds only because every job above was passed to DestroyJob first.
    EXPECT_EQ(counting.allocations, counting.frees);
}

// One list of strings for all kinds shows the order across kinds; summonses are also kept whole so
// that their session can be examined.
struct RecordingReceiver : INetSvrSummonSignReceiver {
    std::vector<std::string> seen;
    std::vector<NetSvrSummonSignSummonsRecord> summons;
    void OnSummons(const NetSvrSummonSignSummonsRecord& r) override {
        seen.push_back("summons " + std::to_string(r.signId));
        summons.push_back(r);
    }
    void OnRejection(const NetSvrSummonSignRejectionRecord& r) override {
        seen.push_back("rejection " + std::to_string(r.signId) + " " + std::to_string(r.rejectCode));
    }
    // Writes the sign id first, although the push record carries the player id first: {40, 21}
    // becomes \"removal 21 40\".
    void OnRemoval(const NetSvrSummonSignRemovalRecord& r) override {
        seen.push_back("removal " + std::to_string(r.signId) + " " + std::to_string(r.playerId));
    }
};

// The player id is derived from the sign id, so sign 1 comes from player 301. The user id has 20
// characters, four more than the summoner's 16 that are expected to arrive.
Marn2ClientLib::SignSummonPushRecord SummonsPush(zk_uint32 signId, const std::vector<zk_uint8>& sessionInfo) {
    Marn2ClientLib::SignSummonPushRecord push;
    push.player_id = 300 + signId;
    push.user_id.assign("0110000100000aaaTAIL");
    push.sign_id = signId;
    push.session_info.assign(sessionInfo.begin(), sessionInfo.end());
    return push;
}

// The kinds arrive mixed, beginning with a removal, yet come out as summonses, rejections,
// removals. The two summonses that cannot be read vanish without holding up those after them.
TEST_F(NetSvrSummonSignInterfaceTest, PushesComeOutByKindInArrivalOrder) {
    // Registers the callback with the sign client; before this there would be nothing to call.
    ASSERT_TRUE(signs.Initialize());
    EXPECT_TRUE(signs.IsPushRegistered());
    ASSERT_FALSE(client.signs.callback.IsEmpty());
    std::vector<zk_uint8> session;
    ASSERT_TRUE(NetSvrSummonSignSessionAppData::Write(Session({1, 2, 3}), session));
    std::vector<zk_uint8> wrongFormat = session;
    wrongFormat[0] = 5;

    const Marn2ClientLib::SignRejectPushRecord reject1{11, 0}, reject2{12, 2};
    const Marn2ClientLib::SignRemovePushRecord remove1{40, 21}, remove2{41, 22};
    const Marn2ClientLib::SignSummonPushRecord summons1 = SummonsPush(1, session), summons2 = SummonsPush(2, session);
    const Marn2ClientLib::SignSummonPushRecord unreadable = SummonsPush(3, wrongFormat);
    // Eleven bytes are one short of the session blob's head.
    const Marn2ClientLib::SignSummonPushRecord truncated = SummonsPush(4, std::vector<zk_uint8>(session.begin(), session.begin() + 11));
    auto& callback = client.signs.callback;
    callback(Marn2ClientLib::Marn2Sign::kRemovePush, &remove1, sizeof remove1);
    callback(Marn2ClientLib::Marn2Sign::kRejectPush, &reject1, sizeof reject1);
    callback(Marn2ClientLib::Marn2Sign::kSummonPush, &summons1, sizeof summons1);
    callback(Marn2ClientLib::Marn2Sign::kSummonPush, &unreadable, sizeof unreadable);
    callback(Marn2ClientLib::Marn2Sign::kSummonPush, &truncated, sizeof truncated);
    callback(Marn2ClientLib::Marn2Sign::kRemovePush, &remove2, sizeof remove2);
    callback(Marn2ClientLib::Marn2Sign::kRejectPush, &reject2, sizeof reject2);
    callback(Marn2ClientLib::Marn2Sign::kSummonPush, &summons2, sizeof summons2);
    // A record of another size than its kind's, and an unknown kind, are not read.
    callback(Marn2ClientLib::Marn2Sign::kRejectPush, &remove1, sizeof remove1 - 1);
    // The size is right for a rejection here, so the unknown kind alone has to keep the record
    // out.
    callback(static_cast<Marn2ClientLib::Marn2Sign::CallbackType>(3), &reject1, sizeof reject1);

    RecordingReceiver receiver;
    signs.DispatchPushes(receiver);
    const std::vector<std::string> expected = {"summons 1",     "summons 2",   "rejection 11 0",
                                               "rejection 12 2", "removal 21 40", "removal 22 41"};
    EXPECT_EQ(receiver.seen, expected);
    ASSERT_EQ(receiver.summons.size(), 2u);
    const NetSvrSummonSignSummonsRecord& first = receiver.summons[0];
    EXPECT_EQ(first.summonerPlayerId, 301u);
    // The 20 characters were cut to 16, dropping TAIL, and the text is still terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.summoner.bytes)), "0110000100000aaa");
    EXPECT_EQ(first.session.mapNumber, kMap);
    EXPECT_EQ(first.session.cellId, 41u);
    EXPECT_EQ(first.session.session.GetBytes(), std::vector<zk_uint8>({1, 2, 3}));

    // Dispatching consumes the pushes, so a second receiver sees none of them.
    RecordingReceiver again;
    signs.DispatchPushes(again);
    EXPECT_TRUE(again.seen.empty());
}

// One thread stores while the other flushes. StorePush is called with no lock held, whereas every
// FlushTo stands between Lock and Unlock, which is the caller's task.
TEST(NetSvrSummonSignPushBufferTest, PushesFromTheRemoteCallThreadAreNeitherLostNorRepeated) {
    NetSvrSummonSignPushNotifyBuffer buffer(GetSystemHeapAllocator());
    constexpr zk_uint32 kPushes = 300;
    std::thread remote([&buffer] {
        for (zk_uint32 i = 0; i < kPushes; ++i) {
            // Player i and sign 1000 + i make every removal unique, so a lost, repeated or
            // misplaced one can be recognised.
            const Marn2ClientLib::SignRemovePushRecord removal{i, 1000 + i};
            buffer.StorePush(NetSvrSummonSignPushNotifyBuffer::kRemovalPush, &removal, sizeof removal);
        }
    });
    RecordingReceiver receiver;
    // Runs while the thread is still storing, so the pushes may be taken in several portions.
    while (receiver.seen.size() < kPushes) {
        buffer.Lock();
        buffer.FlushTo(receiver);
        buffer.Unlock();
    }
    remote.join();
    // The loop stops as soon as 300 have come. This further flush, after the thread has ended,
    // would bring out any push that was handed over twice.
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.Unlock();
    ASSERT_EQ(receiver.seen.size(), kPushes);
    // Order has to hold across the portions as well, not just within one flush.
    for (zk_uint32 i = 0; i < kPushes; ++i)
        EXPECT_EQ(receiver.seen[i], "removal " + std::to_string(1000 + i) + " " + std::to_string(i));
}

// Follows the push path from the client interface down: CreateClientInterface makes the client and
// its sign interface, and serialized messages are then given to the sign client as if they had
// been received.
TEST(NetSvrSummonSignInterfaceSetUpTest, TheClientInterfacesSignInterfaceTakesTheSignClientsPushes) {
    ZKTest::RecordingNetClientMaker clients;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    NetSvrClientInterface* made = CreateClientInterface(heap, heap, heap, heap, &clients.maker);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(clients.made, nullptr);
    NetSvrSummonSignInterface* signs = made->GetSummonSignInterface();
    ASSERT_NE(signs, nullptr);
    // Already registered without a call to Initialize here; creating the client interface has done
    // it.
    EXPECT_TRUE(signs->IsPushRegistered());
    ASSERT_NE(signs->GetPushBuffer(), nullptr);
    // The same object is also reachable by index 2.
    EXPECT_EQ(made->GetSignInterface(2), signs);

    Marn2RequestMessage::EnsureDefaultInstances();
    Marn2RequestMessage::PushRequestRejectSign push(heap);
    push.set_request_id(924);
    push.mutable_sign_info()->set_player_id(5);
    push.mutable_sign_info()->set_sign_id(77);
    push.set_reject_code(1);
    push.set_user_id("u");
    // Sized by ByteSize first, because SerializeToArray needs room for the whole message.
    std::vector<zk_uint8> body(zk_size_t(push.ByteSize()), 0);
    ASSERT_TRUE(push.SerializeToArray(body.data(), int(body.size())));
    // OnPush belongs to the implementation class, hence the cast from the client that the maker
    // produced.
    auto* sign = static_cast<Marn2ClientLib::Marn2SignImpl*>(clients.made->GetSignClient());
    sign->OnPush(Marn2ClientLib::Marn2SignImpl::kPushRejectSign, body.data(), zk_uint32(body.size()));
    // The rejection is in the buffer as soon as OnPush returns, before anything is dispatched.
    EXPECT_EQ(signs->GetPushBuffer()->CountRejections(), 1u);
    RecordingReceiver receiver;
    signs->DispatchPushes(receiver);
    EXPECT_EQ(receiver.seen, std::vector<std::string>({"rejection 77 1"}));

    // A summons as the server sends it reaches the buffer with its session information decoded.
    const std::vector<zk_uint8> summons = ZKTest::SummonSignBlobWriter::SummonsPush(
        923, 301, 78, ZKTest::SummonSignBlobWriter::Session(kMap, 41, {1, 2}), "0110000100000aaa");
    sign->OnPush(Marn2ClientLib::Marn2SignImpl::kPushSummonSign, summons.data(), zk_uint32(summons.size()));
    // A fresh receiver, so that the rejection seen earlier cannot be mistaken for part of this
    // dispatch.
    RecordingReceiver second;
    signs->DispatchPushes(second);
    ASSERT_EQ(second.summons.size(), 1u);
    EXPECT_EQ(second.summons[0].summonerPlayerId, 301u);
    EXPECT_EQ(second.summons[0].session.cellId, 41u);
    EXPECT_EQ(second.summons[0].session.session.GetBytes(), std::vector<zk_uint8>({1, 2}));
    // The sign interface was obtained from made, so signs must not be used after this.
    DestroyClientInterface(made);
}

}  // namespace NetSvrSummonSignInterfaceTest
