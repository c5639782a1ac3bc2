/*
 * Runs the mirror-knight sign interface and its summon job against fakes that log each request as
 * one line of text, so a test compares strings instead of inspecting objects. The first fixture
 * hands the interface a fake client: a factory method returns a job, starting that job makes the
 * client call, and the recorder's newest line shows what was sent. Pushes travel the other way,
 * from the stored callback through the interface's buffer to a receiver. The second fixture drives
 * the summon job alone, through a fake game layer and replaceable multiplay hooks. Both fixtures
 * install pointers to their own members in global state, so each TearDown has to clear them before
 * those members die.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignSummonJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrMirrorKnightSignTestSupport {

// The mirror-knight sign client as the requests reach it: one line a call.
class RecordingKnightSign : public Marn2ClientLib::Marn2MirrorKnightSign {
public:
    zk_int32 CreateMirrorKnightSign(Status**, const Marn2Sv::MatchingParameter& parameter,
                                    const Marn2ClientLib::Marn2Vector<zk_uint8>& signData) override {
        // Only the level and the blob's size are logged, so the tests pin the length of the data
        // and not its contents.
        calls.push_back("Create level " + std::to_string(parameter.level) + " bytes " + std::to_string(signData.size()));
        return 0;
    }
    // No request runs behind this fake: the Status arguments stay unwritten throughout the class,
    // and the id is a fixed number.
    zk_int32 CreateMirrorKnightSignResult(Status*, zk_uint32* signId) override {
        *signId = 77;
        return 0;
    }
    zk_int32 UpdateMirrorKnightSign(Status**, zk_uint32 signId) override { return Note("Update", signId); }
    zk_int32 RemoveMirrorKnightSign(Status**, zk_uint32 signId) override { return Note("Remove", signId); }
    zk_int32 GetMirrorKnightSignList(Status**, zk_uint32 maxCount, const Marn2Sv::MatchingParameter&) override {
        return Note("List", maxCount);
    }
    zk_int32 GetMirrorKnightSignListResult(Status*, Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>*) override {
        return 0;
    }
    zk_int32 SummonMirrorKnightSign(Status**, zk_uint32 ownerPlayerId, zk_uint32 signId,
                                    const Marn2ClientLib::Marn2Vector<zk_uint8>& sessionInfo) override {
        calls.push_back("Summon " + std::to_string(ownerPlayerId) + " " + std::to_string(signId) + " bytes " +
                        std::to_string(sessionInfo.size()));
        return 0;
    }
    zk_int32 RejectMirrorKnightSign(Status**, zk_uint32 signId, zk_uint32 summoner, Marn2Sv::Marn2RejectCode code) override {
        calls.push_back("Reject " + std::to_string(signId) + " " + std::to_string(summoner) + " " + std::to_string(code));
        return 0;
    }
    // Counts every call, including one that passes an empty callback. Installing and later
    // clearing therefore gives 2, which the push test relies on.
    void SetCallback(Callback callback) override {
        this->callback = callback;
        ++callbackSets;
    }

    zk_int32 Note(const char* what, zk_uint32 value) {
        calls.push_back(std::string(what) + " " + std::to_string(value));
        return 0;
    }
    std::vector<std::string> calls;
    Callback callback;
    zk_int32 callbackSets = 0;
};

class KnightClient : public ZKTest::RecordingNetClient {
public:
    explicit KnightClient(Marn2Sv::RPCSystem* system) : RecordingNetClient(system) {}
    // Hands out the same recorder each time, so the log outlives any single job and can be read
    // from the client afterwards.
    Marn2ClientLib::Marn2MirrorKnightSign* GetMirrorKnightSignClient() override { return &knight; }
    RecordingKnightSign knight;
};

// One known map, 10020000.
struct OneMapReader : INetSvrGameReader {
    // The record packs the map number two decimal digits to a byte: 10, 02, 00, 00 become 0x0A,
    // 0x02, 0x00, 0x00. Maps such as 999 are absent from the list, which is what makes a sign id
    // on them unlisted.
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{0x0A020000u, 0}}; }
};

// Refuses every block.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // Both allocation forms have to be overridden, or an aligned request would still reach the
    // system heap and succeed.
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

class NetSvrMirrorKnightSignTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.IsInitialised());  // the client library is set up
        // The query keeps a pointer to a member of this fixture, so TearDown sets it back to null
        // before the member is destroyed.
        NetSvrQuery::SetGameReader(&maps);
    }
    void TearDown() override { NetSvrQuery::SetGameReader(nullptr); }

    // Starts the job (destroying it afterwards) and answers the client's last call.
    std::string Sent(INetSvrJob* job) {
        // A factory that refuses returns null. Turning that into text makes the comparison fail
        // with a readable message instead of dereferencing null.
        if (job == nullptr) return "no job";
        job->Start();
        DestroyJob(job);
        // The log is not cleared between calls, so this is the newest line of the whole test.
        // Consecutive expectations use different text, so a job that sent nothing would show up as
        // the previous line.
        return client.knight.calls.empty() ? "nothing" : client.knight.calls.back();
    }

    // Must stay the first member. The client below takes its system from the library's main
    // allocator and frees it there, and members are destroyed in reverse order, so the library
    // outlives the client.
    ZKTest::InitializedNetSvrManager library;
    OneMapReader maps;
    // The client's request manager owns the system and frees it to the library's main allocator.
    KnightClient client{::new (ZKKR::HeapNew(sizeof(Marn2Sv::RPCSystemImpl), alignof(Marn2Sv::RPCSystemImpl),
                                             Marn2ClientLib::GetMainAllocator())) Marn2Sv::RPCSystemImpl(false)};
    // The interface takes the address of a client pointer, not the client itself. This one leads
    // to the fake; the next is null and stands for being without a client.
    Marn2ClientLib::Marn2Client* place = &client;
    Marn2ClientLib::Marn2Client* none = nullptr;
    Marn2Sv::MatchingParameter parameter = {};
};

TEST_F(NetSvrMirrorKnightSignTest, OnlyTheSignIdTravelsAndOnlyTheCreateIgnoresTheMap) {
    NetSvrMirrorKnightSignInterface knights(GetSystemHeapAllocator(), &place);
    parameter.level = 40;
    NetSvrSummonSignAppData data;
    zk_uint32 newId = 0;
    // Map 999 is not listed and cell 5 is given: the create goes out all the same, without them.
    EXPECT_EQ(Sent(knights.CreateSummonSign(999, 5, parameter, 14, data, &newId)), "Create level 40 bytes 80");
    data.position[0] = 5000.0f;  // would wrap in the blob
    // Uses the listed map, so the null result comes from the position and not from the map.
    EXPECT_EQ(knights.CreateSummonSign(10020000, 5, parameter, 14, data, &newId), nullptr);

    const SUMMON_SIGN_ID listed{10020000, 5, 31};
    const SUMMON_SIGN_ID unlisted{999, 5, 31};
    EXPECT_EQ(Sent(knights.UpdateSummonSign(listed)), "Update 31");
    EXPECT_EQ(Sent(knights.RemoveSummonSign(listed)), "Remove 31");
    EXPECT_EQ(Sent(knights.RejectSummonSign(listed, 8, 2)), "Reject 31 8 2");
    // The same three requests with only the map changed. The map decides whether a job is made,
    // although the recorded lines above show that it is not sent.
    EXPECT_EQ(knights.UpdateSummonSign(unlisted), nullptr);
    EXPECT_EQ(knights.RemoveSummonSign(unlisted), nullptr);
    EXPECT_EQ(knights.RejectSummonSign(unlisted, 8, 2), nullptr);

    // The summon carries the session head and the session bytes; without a session no request.
    Marn2Sv::SignInfo owner;
    owner.player_id = 12;
    owner.sign_id = 34;
    NetSvrSummonSignSessionAppData session;
    // The session is still empty here; the same call succeeds once Parse has filled it.
    EXPECT_EQ(knights.CreateSummonMirrorKnightSignJob(owner, session), nullptr);
    const zk_uint8 bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(session.session.Parse(bytes, sizeof bytes));
    // 17 bytes are 12 of head plus the 5 parsed above.
    EXPECT_EQ(Sent(knights.CreateSummonMirrorKnightSignJob(owner, session)), "Summon 12 34 bytes 17");

    NetSvrMirrorKnightSignInterface offline(GetSystemHeapAllocator(), &none);
    EXPECT_EQ(offline.CreateSummonMirrorKnightSignJob(owner, session), nullptr);
    // Passes fresh sign data because the position in data would be refused by itself. This way the
    // null result can only come from the absent client.
    EXPECT_EQ(offline.CreateSummonSign(999, 5, parameter, 14, NetSvrSummonSignAppData(), &newId), nullptr);
    EXPECT_EQ(offline.UpdateSummonSign(listed), nullptr);
}

TEST_F(NetSvrMirrorKnightSignTest, AListWhoseJobCannotBeMadeLeavesTheOutputEmptyOneWithoutClientLeavesItAlone) {
    NetSvrMirrorKnightSignInterface knights(GetSystemHeapAllocator(), &place);
    NetSvrMirrorKnightSignInterface offline(GetSystemHeapAllocator(), &none);
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> signs(GetSystemHeapAllocator());
    // Two entries give the later checks something to lose: size 2 means the output was not
    // touched, size 0 means it was emptied.
    signs.resize(2);

    EXPECT_EQ(offline.CreateGetMirrorKnightSignListJob(5, parameter, &signs), nullptr);
    EXPECT_EQ(signs.size(), 2u);
    EXPECT_EQ(knights.CreateGetMirrorKnightSignListJob(5, parameter, nullptr), nullptr);

    RefusingAllocator refusing;
    // Null stands for the default allocator being in use, so the restore below puts back whichever
    // state was found.
    ZKKR::ZKAllocator* before = NetSvrJobAllocatorIsDefault() ? nullptr : NetSvrGetJobAllocator();
    NetSvrSetJobAllocator(&refusing);
    EXPECT_EQ(knights.CreateGetMirrorKnightSignListJob(5, parameter, &signs), nullptr);
    // Restored before the checks, because refusing is a local that must not stay installed past
    // this test and because the last request needs a working allocator.
    NetSvrSetJobAllocator(before);
    EXPECT_TRUE(signs.empty());
    // Zero capacity shows that the storage was given back too; clearing the elements alone would
    // keep it.
    EXPECT_EQ(signs.capacity(), 0u);

    EXPECT_EQ(Sent(knights.CreateGetMirrorKnightSignListJob(5, parameter, &signs)), "List 5");
}

TEST_F(NetSvrMirrorKnightSignTest, PushesAreBufferedUntilDispatchedAndTheCallbackIsEmptiedAtTheEnd) {
    struct Receiver : INetSvrSummonSignReceiver {
        std::vector<std::string> got;
        void OnSummons(const NetSvrSummonSignSummonsRecord& r) override { got.push_back("summons " + std::to_string(r.signId)); }
        void OnRejection(const NetSvrSummonSignRejectionRecord& r) override {
            got.push_back("rejection " + std::to_string(r.signId));
        }
        void OnRemoval(const NetSvrSummonSignRemovalRecord& r) override { got.push_back("removal " + std::to_string(r.signId)); }
    } receiver;
    {
        // The inner block ends the interface's life before the final checks, so its destructor has
        // already run when the callback count is read. The receiver is declared outside and
        // survives it.
        NetSvrMirrorKnightSignInterface knights(GetSystemHeapAllocator(), &place);
        ASSERT_TRUE(knights.Initialize());
        ASSERT_NE(knights.GetPushBuffer(), nullptr);
        EXPECT_EQ(client.knight.callbackSets, 1);

        Marn2ClientLib::SignRemovePushRecord removal;
        removal.sign_id = 4;
        Marn2ClientLib::SignRejectPushRecord rejection;
        rejection.sign_id = 3;
        // The removal arrives first, yet the receiver is expected to get the rejection first:
        // dispatch goes by kind of push, not by arrival.
        client.knight.callback(Marn2ClientLib::Marn2MirrorKnightSign::kRemovePush, &removal, sizeof removal);
        client.knight.callback(Marn2ClientLib::Marn2MirrorKnightSign::kRejectPush, &rejection, sizeof rejection);
        // A type the interface does not know. It carries the rejection record, so if it were taken
        // for a rejection a second "rejection 3" would appear in the result.
        client.knight.callback(Marn2ClientLib::Marn2MirrorKnightSign::CallbackType(7), &rejection, sizeof rejection);
        knights.DispatchPushes(receiver);
    }
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"rejection 3", "removal 4"}));
    EXPECT_EQ(client.knight.callbackSets, 2);  // emptied by the destructor
}

// The multiplayer layer as the summon job sees it.
struct SummonLayer : INetSvrSummonSignGame {
    bool prepares = true;
    std::vector<std::string> calls;
    bool PrepareSummonHost(const NetSvrPlayerIdentity& identity, zk_uint32 kind, zk_uint32 playerId, zk_uint32 areaValue,
                           zk_uint32 flag, const NetSvrSignPlacement* place) override {
        // The identity bytes are read as a C string, so they need a terminating zero after the 16
        // characters kept. The place may be null and is then logged as "none".
        calls.push_back("Prepare " + std::string(reinterpret_cast<const char*>(identity.bytes)) + " " + std::to_string(kind) +
                        " " + std::to_string(playerId) + " " + std::to_string(areaValue) + " " + std::to_string(flag) +
                        " " + (place != nullptr ? std::to_string(place->mapId) : "none"));
        return prepares;
    }
    void DropPendingSummon(const NetSvrPlayerIdentity& identity) override {
        calls.push_back("Drop " + std::string(reinterpret_cast<const char*>(identity.bytes)));
    }
    bool ShowNotice(zk_uint32 kind, zk_int32 number, const zk_wchar*) override {
        calls.push_back("Notice " + std::to_string(kind) + " " + std::to_string(number));
        return true;
    }
};

SummonLayer* g_layer = nullptr;

class NetSvrMirrorKnightSummonJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_layer = &layer;
        NetSvrSummonSignUtil::SetGame(&layer);
        NetSvrMultiplayHooks hooks;
        hooks.sessionState = [] { return 2; };
        hooks.holdsSession = [] { return true; };
        hooks.networkParamFloat = [](zk_uint32 offset, zk_float32* out) {
            *out = offset == 8 ? 30.0f : 0.0f;
            return true;
        };
        NetSvrSetMultiplayHooks(hooks);
        sign.ownerPlayerId = 12;
        sign.signId = 34;
        sign.identityText = "0110000100000aaabbbb";  // 20 characters: the identity keeps 16
        place.mapId = 10020000;
        slot.kind = 14;
        slot.value = 3;
    }
    void TearDown() override {
        NetSvrSetMultiplayHooks(NetSvrMultiplayHooks());
        NetSvrSummonSignUtil::SetGame(nullptr);
        g_layer = nullptr;
    }

    SummonLayer layer;
    NetSvrMirrorKnightSignRecord sign;
    NetSvrSignPlacement place;
    NetSvrSummonSlot slot;
};

TEST_F(NetSvrMirrorKnightSummonJobTest, AnEndedSlotStillAtStateZeroEndsTheJobThroughAbortAtTheNextUpdate) {
    // The job keeps the slot's address and reads it again later, so the slot must outlive it. The
    // null last argument is the missing client interface.
    NetSvrMirrorKnightSignSummonJob job(sign, place, &slot, nullptr);
    ASSERT_TRUE(job.Start());
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"Prepare 0110000100000aaa 14 12 3 1 10020000"}));
    job.Update(0.1f);  // session ready, no client interface: no child
    EXPECT_EQ(job.GetState(), kNetSvrJobFinished);
    EXPECT_EQ(job.GetResult(), NetSvrJobResult::Failure());
    EXPECT_EQ(layer.calls.back(), "Prepare 0110000100000aaa 14 12 3 1 10020000");  // no child: no failure notice

    // Both conditions are needed for an abort: ended must be set and state must still be 0. Each
    // of the other two rows breaks one of them.
    struct Case {
        const char* what;
        zk_uint8 ended;
        zk_uint32 state;
        bool aborted;
    } cases[] = {
        {"ended while waiting", 1, 0, true},
        {"ended after the owner answered", 1, 1, false},
        {"not ended", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.calls.clear();
        NetSvrMirrorKnightSignSummonJob waiting(sign, place, &slot, nullptr);
        // Clears what the previous case left in the shared slot, so every job starts from the same
        // state and sees the change only after Start.
        slot.ended = 0;
        slot.state = 0;
        ASSERT_TRUE(waiting.Start());
        slot.ended = c.ended;
        slot.state = c.state;
        // Still waiting for the host session, so only the continue test can end it.
        NetSvrMultiplayHooks hooks = NetSvrGetMultiplayHooks();
        // This edits a copy of the hooks, so the change takes effect only through the set call
        // that follows.
        hooks.sessionState = [] { return 0; };
        NetSvrSetMultiplayHooks(hooks);
        waiting.Update(0.1f);
        hooks.sessionState = [] { return 2; };
        NetSvrSetMultiplayHooks(hooks);
        if (c.aborted) {
            EXPECT_EQ(waiting.GetState(), kNetSvrJobFinished);
            EXPECT_EQ(waiting.GetResult(), NetSvrJobResult::Failure());
            // The abort path withdraws the pending summon. The failure for lack of a child, above,
            // leaves the Prepare line as the last call.
            EXPECT_EQ(layer.calls.back(), "Drop 0110000100000aaa");
        } else {
            EXPECT_EQ(waiting.GetState(), kNetSvrJobRunning);
            // While the job runs, the outcome follows the slot's state: 1 for the second case, 0
            // for the third.
            EXPECT_EQ(waiting.PollOutcome(), zk_int32(c.state));
        }
    }
}

TEST_F(NetSvrMirrorKnightSummonJobTest, RefusedHostingFailsAtOnceAndATimeOutShowsNotice54AndDrops) {
    layer.prepares = false;
    NetSvrMirrorKnightSignSummonJob refused(sign, place, &slot, nullptr);
    EXPECT_FALSE(refused.Start());
    EXPECT_TRUE(refused.IsFinished());

    layer.prepares = true;
    // Removes the refused attempt's Prepare line, since the final check compares the whole log.
    layer.calls.clear();
    NetSvrMirrorKnightSignSummonJob late(sign, place, &slot, nullptr);
    ASSERT_TRUE(late.Start());
    // The session hook still answers 2, so a smaller step would end the job as in the previous
    // test, with neither notice nor drop. Seeing both proves that the time limit is tested first.
    late.Update(31.0f);
    EXPECT_EQ(late.GetResult(), NetSvrJobResult::Failure());
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"Prepare 0110000100000aaa 14 12 3 1 10020000", "Notice 14 54",
                                                     "Drop 0110000100000aaa"}));
}

}  // namespace NetSvrMirrorKnightSignTestSupport
