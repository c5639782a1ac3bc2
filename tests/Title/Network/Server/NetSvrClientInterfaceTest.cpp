// The client interface: its set-up over the client library and the ways it ends without a client,
// the feature interfaces it builds, its job builders, and the two pushes it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/RegulationDiffData.h"
#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"

namespace NetSvrClientInterfaceTest {

// Stores what it is given by value, so the records can still be checked after the push buffer has
// been emptied.
struct RecordingReceiver : INetSvrClientReceiver {
    void OnTextMessage(const NetSvrTextMessageRecord& record) override { texts.push_back(record); }
    // The parameter hides the member of the same name, hence this->.
    void OnRegulationDiff(const NetSvrRegulationDiffList& diffs) override { this->diffs.push_back(diffs); }
    std::vector<NetSvrTextMessageRecord> texts;
    std::vector<NetSvrRegulationDiffList> diffs;
};

// A game whose language setting the test chooses.
struct LanguageReader : INetSvrGameReader {
    // A raw setting, not yet a language code: 3 becomes code 4, which the text message test
    // depends on.
    zk_int32 setting = 3;
    zk_int32 GetLanguageSetting() override { return setting; }
};

class ClientInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { NetSvrQuery::SetGameReader(&reader); }
    void TearDown() override {
        // The interface goes while the game reader is still in place. A test that destroys it
        // earlier must set made to null, or it would be destroyed twice.
        DestroyClientInterface(made);
        NetSvrQuery::SetGameReader(nullptr);
    }
    NetSvrClientInterface* Create() {
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        // One heap serves for the four allocators. The client comes from the recording maker,
        // which keeps it in clients.made.
        made = CreateClientInterface(heap, heap, heap, heap, &clients.maker);
        return made;
    }

    ZKTest::RecordingNetClientMaker clients;
    LanguageReader reader;
    NetSvrClientInterface* made = nullptr;
};

TEST_F(ClientInterfaceTest, ASetUpClientHasItsCacheAndEveryFeatureInterfaceInitialised) {
    NetSvrClientInterface* client = Create();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->HasClient());
    EXPECT_EQ(client->GetClient(), clients.made);
    // Compared for equality, so a further bit would fail the test as well as a missing one.
    EXPECT_EQ(client->GetStateBits(), NetSvrClientInterface::kLibrarySetUp | NetSvrClientInterface::kClientInitialised |
                                          NetSvrClientInterface::kMemoryCacheRunning);
    EXPECT_EQ(clients.made->cacheBytes, 64000u);
    // Held by their common base, so a single loop can check that each was built, initialised and
    // can reach the client.
    const NetSvrFeatureInterfaceBase* features[] = {client->GetSummonSignInterface(), client->GetMirrorKnightSignInterface(),
                                                    client->GetBloodMessageInterface(), client->GetBloodstainInterface(),
                                                    client->GetGhostInterface(),        client->GetBreakInInterface(),
                                                    client->GetVisitorInterface()};
    for (const NetSvrFeatureInterfaceBase* feature : features) {
        ASSERT_NE(feature, nullptr);
        EXPECT_TRUE(feature->IsInitialised());
        EXPECT_EQ(feature->GetClient(), clients.made);  // through the place that holds the client
    }
    ASSERT_NE(client->GetPlayerInterface(), nullptr);
    EXPECT_EQ(client->GetPlayerInterface()->GetClient(), clients.made);
    ASSERT_NE(client->GetNotifyInterface(), nullptr);
    EXPECT_TRUE(client->GetNotifyInterface()->IsPushRegistered());
    ASSERT_NE(client->GetDuelMessageContainer(), nullptr);
    EXPECT_TRUE(client->GetDuelMessageContainer()->AreCallbacksRegistered());
    ASSERT_NE(client->GetPushBuffer(), nullptr);
    EXPECT_NE(client->GetVisitorInterface()->GetPushBuffer(), nullptr);

    // Sign type 14 is the mirror knight's; every other type the summon sign's.
    EXPECT_EQ(client->GetSignInterface(14), client->GetMirrorKnightSignInterface());
    EXPECT_TRUE(client->GetSignInterface(14)->IsMirrorKnight());
    for (zk_int32 type : {0, 2, 13, 15, -1}) EXPECT_EQ(client->GetSignInterface(type), client->GetSummonSignInterface()) << type;

    // The recording client is changed after the interface was built, so these answers must be
    // asked of the client each time and not remembered from set-up.
    clients.made->loggedIn = true;
    clients.made->playerId = 4242;
    EXPECT_TRUE(client->IsLoggedIn());
    EXPECT_EQ(client->GetPlayerId(), 4242u);
    EXPECT_TRUE(client->Logout());
    EXPECT_EQ(clients.made->logouts, 1);
}

TEST_F(ClientInterfaceTest, AFailedStepLeavesAnInterfaceWithoutAClientWhoseBuildersAnswerNull) {
    struct Case {
        const char* name;
        bool refuse;
        bool initialise;
    };
    // The first case stops before there is a client, so its initialise value plays no part. In the
    // second a client is made and refuses to initialise, and must then be given back. Either way
    // the caller gets an interface, not null.
    const Case cases[] = {{"no client made", true, true}, {"client initialise refused", false, false}};
    for (const Case& c : cases) {
        clients.refuse = c.refuse;
        clients.initializeResult = c.initialise;
        NetSvrClientInterface* client = Create();
        ASSERT_NE(client, nullptr) << c.name;
        EXPECT_FALSE(client->HasClient()) << c.name;
        // The library bit is gone as well: a failure in a later step also takes back the steps
        // that had worked.
        EXPECT_EQ(client->GetStateBits(), 0u) << c.name;
        EXPECT_EQ(clients.made, nullptr) << c.name;  // a client that was made went again
        EXPECT_EQ(client->GetNotifyInterface(), nullptr) << c.name;
        EXPECT_FALSE(client->IsLoggedIn()) << c.name;
        EXPECT_EQ(client->GetPlayerId(), 0u) << c.name;
        EXPECT_EQ(client->Connect(Marn2Sv::LoginParameters()), nullptr) << c.name;
        // Both lists are given, so the null answer comes from the lack of a client and not from a
        // missing list.
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> first, second;
        EXPECT_EQ(client->GetAnnounceMessageList(10, &first, &second), nullptr) << c.name;
        DestroyClientInterface(client);
        made = nullptr;
    }
}

TEST_F(ClientInterfaceTest, OnlyOneInterfaceAtATimeHoldsTheClientLibrary) {
    ASSERT_TRUE(Create()->HasClient());
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // A separate maker that is willing to make a client, as the third interface shows. The second
    // one fails only because the first still holds the library.
    ZKTest::RecordingNetClientMaker others;
    NetSvrClientInterface* second = CreateClientInterface(heap, heap, heap, heap, &others.maker);
    // Being second is no reason for a null interface; the caller has to ask HasClient().
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->HasClient());
    DestroyClientInterface(second);
    // Once the first is gone the next one gets it.
    DestroyClientInterface(made);
    made = nullptr;
    NetSvrClientInterface* third = CreateClientInterface(heap, heap, heap, heap, &others.maker);
    EXPECT_TRUE(third->HasClient());
    DestroyClientInterface(third);
}

TEST_F(ClientInterfaceTest, TheConnectJobLogsInWithItsCopyAndFailsToStartWhenLoginRefuses) {
    NetSvrClientInterface* client = Create();
    Marn2Sv::LoginParameters config;
    config.loginServerHost = "127.0.0.1";
    INetSvrJob* job = client->Connect(config);
    ASSERT_NE(job, nullptr);
    // Changed between making and starting the job. The login still uses the first host, so the job
    // works from its own copy and the caller's parameters need not outlive the call.
    config.loginServerHost = "changed";
    EXPECT_TRUE(job->Start());
    EXPECT_EQ(clients.made->logins, std::vector<std::string>{"127.0.0.1"});
    DestroyJob(job);

    clients.made->loginResult = false;
    job = client->Connect(config);
    // A job whose start is refused is finished at once with a start error and needs no update. The
    // caller still owns it and has to destroy it.
    EXPECT_FALSE(job->Start());
    EXPECT_TRUE(job->IsFinished());
    EXPECT_EQ(job->GetResult(), NetSvrJobResult::StartError(1));
    DestroyJob(job);

    // The announcement job needs both lists.
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> first;
    // Each list is left out in turn, so a check of just one of them would not pass.
    EXPECT_EQ(client->GetAnnounceMessageList(10, &first, nullptr), nullptr);
    EXPECT_EQ(client->GetAnnounceMessageList(10, nullptr, &first), nullptr);
}

TEST_F(ClientInterfaceTest, TextMessagesInTheGamesLanguageReachTheReceiverAtTheNextDelivery) {
    NetSvrClientInterface* client = Create();
    RecordingReceiver receiver;
    const ZKUT::ZKDateTime date;
    // Setting 3 is code 4 (3 and 4 swap).
    ASSERT_EQ(NetSvrQuery::LanguageCode(), 4);
    // Dropped for good, not kept until a receiver is set: the count below is 2 and "before" never
    // arrives.
    client->OnTextMessagePush(ZKTX::ZKString("before"), date, 4, 1);  // no receiver yet: dropped
    client->SetReceiver(&receiver);
    client->OnTextMessagePush(ZKTX::ZKString("hello"), date, 4, 7);
    // Language 3 equals the raw setting but not its code 4. It would get through if the push were
    // compared with the setting instead of the code.
    client->OnTextMessagePush(ZKTX::ZKString("elsewhere"), date, 3, 8);
    client->OnTextMessagePush(ZKTX::ZKString("again"), date, 4, 9);
    // A push only fills the buffer. The receiver is called from DeliverPushes(), in order of
    // arrival, and a second delivery finds nothing left.
    EXPECT_TRUE(receiver.texts.empty());
    EXPECT_EQ(client->GetPushBuffer()->GetCount(), 2u);
    client->DeliverPushes();
    ASSERT_EQ(receiver.texts.size(), 2u);
    EXPECT_EQ(receiver.texts[0].text, u"hello");
    EXPECT_EQ(receiver.texts[0].value1, 1u);  // a wide text
    EXPECT_EQ(receiver.texts[0].value2, 7u);
    EXPECT_EQ(receiver.texts[1].text, u"again");
    client->DeliverPushes();
    EXPECT_EQ(receiver.texts.size(), 2u);

    // A language setting with no code drops every message.
    reader.setting = 11;
    // -1 made unsigned is 0xFFFFFFFF. Even that value must not count as a match when the setting
    // has no code.
    client->OnTextMessagePush(ZKTX::ZKString("lost"), date, static_cast<zk_uint32>(-1), 0);
    client->DeliverPushes();
    EXPECT_EQ(receiver.texts.size(), 2u);
}

TEST_F(ClientInterfaceTest, RegulationDifferencesGoStraightToTheReceiver) {
    NetSvrClientInterface* client = Create();
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::RegulationDiffData> diffs;
    diffs.resize(1);
    diffs[0].file_id = 3;
    diffs[0].version = 12;
    diffs[0].name = ZKTX::ZKString("regulation.bin");
    diffs[0].data.assign(4, 0xAB);
    // Not kept for later: the receiver set next gets one list, the one from the second push.
    // Unlike text messages, these need no DeliverPushes().
    client->OnRegulationDiffPush(diffs);  // no receiver: nothing
    RecordingReceiver receiver;
    client->SetReceiver(&receiver);
    client->OnRegulationDiffPush(diffs);
    ASSERT_EQ(receiver.diffs.size(), 1u);
    ASSERT_EQ(receiver.diffs[0].diffs.size(), 1u);
    EXPECT_EQ(receiver.diffs[0].diffs[0].fileName, "regulation.bin");
    // file_id 3 arrives as targetVersion and version 12 as baseVersion; the different numbers
    // would show a swap of the two.
    EXPECT_EQ(receiver.diffs[0].diffs[0].targetVersion, 3u);
    EXPECT_EQ(receiver.diffs[0].diffs[0].baseVersion, 12);
    EXPECT_EQ(receiver.diffs[0].diffs[0].bytes, std::vector<zk_uint8>(4, 0xAB));
}

// Keeps pairs in the order player, message, so the push {12, 900} must be heard as 12 and then
// 900.
struct RecordingRatings : INetSvrBloodMessageReceiver {
    std::vector<std::pair<zk_uint32, zk_uint32>> heard;
    void OnEvaluated(const NetSvrBloodMessageEvaluation& r) override { heard.push_back({r.playerId, r.messageId}); }
};

TEST_F(ClientInterfaceTest, BloodMessagePushesOfTypeZeroAreBufferedUntilDispatched) {
    NetSvrClientInterface* client = Create();
    ASSERT_NE(client, nullptr);
    NetSvrBloodMessageInterface* messages = client->GetBloodMessageInterface();
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->IsRegistered());
    const Marn2ClientLib::BloodMessageEvaluationPushRecord push{12, 900};
    // Of the four pushes only this one is kept. The others fail on one point each: the type, a
    // size one byte short, and a null record, which must be caught before it is read.
    messages->OnPush(Marn2ClientLib::Marn2BloodMessage::kEvaluationPush, &push, sizeof push);
    messages->OnPush(1, &push, sizeof push);                                                    // another type
    messages->OnPush(Marn2ClientLib::Marn2BloodMessage::kEvaluationPush, &push, sizeof push - 1);  // short
    messages->OnPush(Marn2ClientLib::Marn2BloodMessage::kEvaluationPush, nullptr, sizeof push);
    // Without a receiver the buffer stays as it is, unlike text messages, which are dropped. The
    // evaluation is delivered once a receiver is there and then removed.
    messages->DispatchPushes();  // no receiver yet: kept
    EXPECT_EQ(messages->GetPushBuffer().GetCount(), 1u);
    RecordingRatings ratings;
    messages->SetReceiver(&ratings);
    messages->DispatchPushes();
    EXPECT_EQ(ratings.heard, (std::vector<std::pair<zk_uint32, zk_uint32>>{{12, 900}}));
    EXPECT_EQ(messages->GetPushBuffer().GetCount(), 0u);
}

// A game whose network parameters list one area.
struct OneAreaReader : LanguageReader {
    // The bytes 10, 1, 0 and 0 make area 10010000, so that number is known to the requests below
    // and 10020000 is not.
    void GetMapRecords(std::vector<MapRecord>& out) override { out = {{0x0A010000u, 7}}; }
};

TEST_F(ClientInterfaceTest, BloodMessageRequestsNeedAClientAndAnAreaOfTheParameters) {
    OneAreaReader areas;
    // Takes the place of the fixture's reader. The pointer is static and areas is local to this
    // test, so the fixture's reader is put back before the test ends.
    NetSvrQuery::SetGameReader(&areas);
    NetSvrClientInterface* client = Create();
    ASSERT_NE(client, nullptr);
    NetSvrBloodMessageInterface* messages = client->GetBloodMessageInterface();
    const zk_int32 known = 10010000, unknown = 10020000;
    EXPECT_EQ(messages->RemoveBloodMessage(unknown, 0, 5), nullptr);
    INetSvrJob* job = messages->RemoveBloodMessage(known, 0, 5);
    ASSERT_NE(job, nullptr);
    DestroyJob(job);
    // The list request empties the caller's vector first, even when it is refused.
    std::vector<App_BloodMessageData> out(3);
    // The vector starts with three entries so that the emptying can be seen. A caller must not
    // count on keeping old results after a refused request.
    EXPECT_EQ(messages->GetBloodMessageList(unknown, {{1, 2, 3}}, 5, &out), nullptr);
    EXPECT_TRUE(out.empty());
    // App data that does not encode (a position far outside the area) makes no create request.
    NetSvrBloodMessageAppData far;
    far.position[0] = 5000.0f;
    zk_uint32 id = 0;
    // The area is a known one, so the null answer comes from the position that cannot be encoded.
    EXPECT_EQ(messages->CreateBloodMessage(known, 0, 1, far, &id), nullptr);
    NetSvrQuery::SetGameReader(&reader);
}

}  // namespace NetSvrClientInterfaceTest
