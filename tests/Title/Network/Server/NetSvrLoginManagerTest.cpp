// The game-server login manager on the online manager, its client on a remote-call system that
// only records: what the login hands the client library, the cool-down between attempts, how a
// failed login's code becomes the status, logout, the announcement lists and the character sync.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/WireWalker.h"
#include "Fixtures/WireWriter.h"
#include "Title/Network/Server/ScriptedRPCSystem.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrList.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrLoginManagerTestDetail {

// The request numbers by which RequestsOf picks one kind of request out of all that the scripted
// system recorded.
constexpr zk_uint32 kAnnounceRequest = 1004;
constexpr zk_uint32 kCharacterRequest = 950;
// Only passed through: the login test compares the text that reaches the client with this one.
const char kPem[] = "-----BEGIN RSA PUBLIC KEY-----\nMIIBCgKCAQEAtest\n-----END RSA PUBLIC KEY-----\n";

std::vector<WireWalker::Key> Keys(const std::vector<zk_uint8>& body) {
    std::vector<WireWalker::Key> keys;
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. A body that
    // cannot be walked fails the test, and the keys found so far are still returned.
    EXPECT_TRUE(WireWalker::Walk(body, &keys));
    return keys;
}

// A history of count entries whose jobs succeed at once; each evaluation answers (index, 10 *
// index) and is valid for even entries.
class RecordingHistory : public INetSvrLoginMessageHistory {
public:
    explicit RecordingHistory(zk_uint32 count) : m_count(count) {}
    zk_uint32 GetHistoryCount() override { return m_count; }
    INetSvrJob* MakeReEntryJob(zk_uint32 index) override {
        // Noted when the job is made, not when it runs, so the list shows the order of creation.
        reEntries.push_back(index);
        return NewSuccessJob();
    }
    INetSvrJob* MakeEvaluationJob(zk_uint32 index, NetSvrLoginEvaluationRecord* record) override {
        evaluations.push_back(index);
        // The record is filled at once, while the job made below fails. Index 2 gives 2, 20 and
        // valid, index 1 gives 1, 10 and not valid, so the flag and not the job's result decides
        // whether the entry is updated.
        record->first = index;
        record->second = 10 * index;
        record->valid = index % 2 == 0 ? 1 : 0;
        return NewFailJob(NetSvrJobResult::Failure());  // a failed step never fails the sync
    }
    void ApplyEvaluation(zk_uint32 index, zk_uint32 first, zk_uint32 second) override {
        applied.push_back({index, first, second});
    }
    std::vector<zk_uint32> reEntries, evaluations;
    std::vector<std::vector<zk_uint32>> applied;

private:
    zk_uint32 m_count;
};

}  // namespace NetSvrLoginManagerTestDetail

using namespace NetSvrLoginManagerTestDetail;

class NetSvrLoginManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(network.IsLive());
        NetSvrLoginSettings settings;
        settings.host = "127.0.0.1";
        // The array's size counts the terminating zero, which is not part of the key text and is
        // left off.
        settings.publicKeyPem.assign(kPem, kPem + sizeof kPem - 1);
        NetSvrSetLoginSettings(settings);
        // The maker must be in place before Initialize and Open. It fills rpc when the client is
        // made, which is why rpc is checked for null only after Open.
        maker = ZKTest::ScriptedClientMaker(&rpc);
        manager.SetClientMaker(&maker);
        ASSERT_TRUE(manager.Initialize(nullptr));
        ASSERT_TRUE(manager.Open());
        ASSERT_NE(rpc, nullptr);
        ASSERT_NE(manager.GetLoginManager(), nullptr);
    }
    void TearDown() override {
        manager.Close();
        manager.Finalize();
        // The login settings are global, so they are cleared to keep the key and host from
        // reaching the next test.
        NetSvrSetLoginSettings(NetSvrLoginSettings());
    }
    NetSvrLoginManager& Login() { return *manager.GetLoginManager(); }
    void Frames(int count, float seconds = 0.5f) {
        // At the default of half a second per frame, ten frames make up the five seconds of the
        // login cool-down.
        for (int i = 0; i < count; ++i) manager.Update(seconds);
    }
    // A login that succeeds as player 31.
    void LogIn() {
        // The player id has to be set before the login is finished. One frame lets the login job
        // reach the client and another takes in the answer. A failed ASSERT leaves only this
        // helper, and the calling test runs on.
        rpc->playerId = 31;
        ASSERT_TRUE(manager.StartLogin());
        Frames(1);
        ASSERT_FALSE(rpc->logins.empty());
        rpc->FinishLogin(0);
        Frames(1);
        ASSERT_EQ(manager.GetLoginStatus(), 1);
    }
    void FinishCharacterRequest(size_t index, zk_uint32 code, zk_uint32 newId) {
        std::vector<ZKTest::ScriptedRPCSystem::Sent*> sent = rpc->RequestsOf(kCharacterRequest);
        ASSERT_GT(sent.size(), index);
        // Code 0 answers with the new character id in field 1; with another code the body is
        // empty.
        ZKTest::ScriptedRPCSystem::Complete(sent[index]->status, code,
                                            code == 0 ? WireWriter::Body().VarintField(1, newId).Bytes()
                                                      : std::vector<zk_uint8>());
    }

    // Declared before the manager, which takes its allocator and the layer's address. Members are
    // destroyed in reverse order, so the manager goes first and both outlive it.
    ZKTest::NetworkHeapFixture network;
    ZKTest::FakeNetLayer layer;
    NetSvrManager manager{network.GetAllocator(), &layer};
    NetSvrClientMaker maker;
    ZKTest::ScriptedRPCSystem* rpc = nullptr;
};

TEST_F(NetSvrLoginManagerTest, TheLoginHandsTheBuiltInEntryTheSettingsAndTheUserTagToTheClient) {
    const NetSvrServerEntry* entry = Login().GetServerList()->GetEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::u16string(entry->name), u"Steam-Master固定設定");
    EXPECT_EQ(std::u16string(entry->host), u"127.0.0.1");
    EXPECT_EQ(std::u16string(entry->auxiliary), u" ");
    EXPECT_EQ(entry->port, 50001u);
    // The same four bytes come back below as the application version: 00 01 01 01 read as a
    // little-endian number is 0x01010100.
    const zk_uint8 options[4] = {0x00, 0x01, 0x01, 0x01};
    EXPECT_EQ(std::memcmp(entry->options, options, 4), 0);

    struct Settings : INetSvrGameReader {
        zk_int32 GetLanguageSetting() override { return 6; }
        zk_int32 GetRegionSetting() override { return 1; }
    } reader;
    // The reader is a local object, so the pointer must be taken back before the test ends.
    NetSvrQuery::SetGameReader(&reader);
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    // A name that differs from the user tag shows that the tag is the one used for the login. The
    // table may not exist, in which case this step is skipped.
    if (properties != nullptr) properties->Set(u"Network.UserName", u"property-name");
    layer.userTag = u"0110000100000aaa-and-more";  // cut to 16 bytes
    ASSERT_TRUE(manager.StartLogin());
    // Starting a login stores reason 0 with the layer at once, before a frame has passed.
    EXPECT_EQ(layer.storedReasons, std::vector<zk_int32>{0});
    Frames(1);
    ASSERT_EQ(rpc->logins.size(), 1u);
    const Marn2Sv::LoginParameters& config = rpc->logins[0];
    EXPECT_EQ(config.loginServerHost, "127.0.0.1");
    EXPECT_EQ(config.loginServerPort, 50001u);
    EXPECT_EQ(std::string(config.publicKeyPem.begin(), config.publicKeyPem.end()), kPem);
    // The client gets the whole tag. Only GetLoginUserName below cuts it to 16 bytes.
    EXPECT_EQ(config.userId, "0110000100000aaa-and-more");
    EXPECT_EQ(config.serverListText, " ");
    EXPECT_EQ(config.applicationVersion, 0x01010100ull);  // options 00 01 01 01, reserved 0
    EXPECT_EQ(config.waitLoginValues[0], 4u);  // region setting 1
    EXPECT_EQ(config.waitLoginValues[1], 7u);  // language setting 6
    EXPECT_EQ(config.waitLoginValues[2], 1u);               // fixed
    EXPECT_EQ(config.waitLoginFlag, 0);                     // no debug login
    NetSvrQuery::SetGameReader(nullptr);

    zk_uint8 name[NetSvrLoginManager::kUserNameBytes];
    Login().GetLoginUserName(name);
    // Seventeen bytes are compared: the sixteen kept characters and the zero after them.
    EXPECT_EQ(std::memcmp(name, "0110000100000aaa\0", 17), 0);
    layer.online = false;
    // While the layer is offline the name is cleared, so the tag from the call before does not
    // stay in the buffer.
    Login().GetLoginUserName(name);
    for (zk_uint8 byte : name) EXPECT_EQ(byte, 0);
    if (properties != nullptr) properties->Set(u"Network.UserName", u"");
}

TEST_F(NetSvrLoginManagerTest, WithoutThePlatformOrTheSettingsNoLoginStarts) {
    layer.platformUp = false;
    EXPECT_FALSE(manager.StartLogin());
    layer.platformUp = true;
    NetSvrSetLoginSettings(NetSvrLoginSettings());  // no key
    EXPECT_FALSE(manager.StartLogin());
    Frames(2);
    EXPECT_TRUE(rpc->logins.empty());
    EXPECT_EQ(manager.GetLoginStatus(), 0);
    // A login that starts stores reason 0, so an empty list shows that both attempts were refused
    // before that step.
    EXPECT_TRUE(layer.storedReasons.empty());
}

TEST_F(NetSvrLoginManagerTest, AnAttemptWithinFiveSecondsOfTheLastWaitsOutTheRestBeforeItConnects) {
    ASSERT_TRUE(manager.StartLogin());
    Frames(1);
    // Code 1 is a plain failure and gives status 6. The failed attempt still counts for the
    // cool-down, which runs from its start.
    rpc->FinishLogin(1);
    Frames(1);
    ASSERT_EQ(manager.GetLoginStatus(), 6);
    Frames(2);  // 2.0 s after the first attempt
    ASSERT_TRUE(manager.StartLogin());
    // The full cool-down is 5.0 seconds. Since 2.0 have passed since the first attempt, the timer
    // before the second one runs for the remaining 3.0.
    EXPECT_FLOAT_EQ(Login().GetCoolDown(), 5.0f);
    Frames(5);  // 2.5 s of the 3.0 s timer
    EXPECT_EQ(rpc->logins.size(), 1u);
    // Now 3.5 seconds have passed, so the timer is over and the second login reaches the client.
    Frames(2);
    EXPECT_EQ(rpc->logins.size(), 2u);
    rpc->FinishLogin(1);
    Frames(12);  // 6.0 s after the second: at once
    ASSERT_TRUE(manager.StartLogin());
    Frames(1);
    EXPECT_EQ(rpc->logins.size(), 3u);
}

TEST_F(NetSvrLoginManagerTest, AFailedLoginsCodeAndTheServiceStatusGiveTheStatus) {
    struct Case {
        zk_uint32 code;
        zk_uint32 service;
        zk_int32 status;
    };
    // Code 5 gives status 3 and code 9 gives 2. Code 6 is decided by the service state: 0, 1, 2
    // and 3 give 4, 5, 6 and 2, and another value such as 7 keeps the status passed in, here 77.
    // Codes 1 and 3 give 6.
    const Case cases[] = {{5, 2, 3}, {9, 2, 2}, {6, 0, 4}, {6, 1, 5}, {6, 2, 6}, {6, 3, 2}, {6, 7, 77}, {1, 0, 6}, {3, 1, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(NetSvrLoginManager::StatusAfterFailure(c.code, c.service, 77), c.status) << c.code << "/" << c.service;

    // Through the job: maintenance while the service is not running. The base manager stays
    // offline, as before a first login, so the connection check leaves the failed status alone.
    layer.online = false;
    rpc->serviceState = 1;
    ASSERT_TRUE(manager.StartLogin());
    Frames(1);
    rpc->FinishLogin(6);
    Frames(1);
    EXPECT_EQ(manager.GetLoginStatus(), 5);
    // Ten frames are five seconds, so the cool-down is over and the second attempt connects in its
    // first frame.
    Frames(10);
    // State 7 has no status of its own, so the 5 of the attempt before is kept.
    rpc->serviceState = 7;  // leaves it
    ASSERT_TRUE(manager.StartLogin());
    Frames(1);
    rpc->FinishLogin(6);
    Frames(1);
    EXPECT_EQ(manager.GetLoginStatus(), 5);
}

TEST_F(NetSvrLoginManagerTest, LogoutEndsTheLoginAndBringsTheChartToNotLoggedIn) {
    LogIn();
    // State 0 is the chart's not-logged-in state, so the login must have moved it before the
    // logout can be seen to bring it back.
    EXPECT_NE(manager.GetStateChart().GetChart().state, 0u);
    zk_uint64 ids[2];
    manager.GetLoginIds(ids);
    EXPECT_EQ(ids[0], 31u);
    manager.ResetOnline();
    EXPECT_EQ(manager.GetLoginStatus(), 0);
    EXPECT_EQ(rpc->logouts, 1);
    EXPECT_EQ(manager.GetStateChart().GetChart().state, 0u);
}

TEST_F(NetSvrLoginManagerTest, AnnouncementsAreGivenOnlyWhileTheLastRequestSucceeded) {
    LogIn();
    ASSERT_TRUE(manager.StartAnnounceMessageList(10));
    Frames(1);
    std::vector<ZKTest::ScriptedRPCSystem::Sent*> sent = rpc->RequestsOf(kAnnounceRequest);
    ASSERT_EQ(sent.size(), 1u);
    // The request carries a single field, the 10 given to StartAnnounceMessageList.
    const std::vector<WireWalker::Key> keys = Keys(sent[0]->body);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value, 10u);
    // One announcement as it travels: three numbers in fields 1 to 3, then the title and the body
    // as text.
    const WireWriter::Body one = WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3)
                                     .BytesField(4, "title").BytesField(5, "body");
    ZKTest::ScriptedRPCSystem::Complete(
        sent[0]->status, 0,
        WireWriter::Body().MessageField(1, WireWriter::Body().MessageField(1, one)).MessageField(2, WireWriter::Body()).Bytes());
    Frames(1);
    ASSERT_TRUE(manager.GetAnnounceMessageListResult().IsSuccess());
    ASSERT_NE(Login().GetAnnounceMessages(), nullptr);
    ASSERT_NE(Login().GetAnnounceMessages2(), nullptr);
    // The sum leaves open which of the two lists took the message and demands only that it is in
    // exactly one of them.
    EXPECT_EQ(Login().GetAnnounceMessages()->size() + Login().GetAnnounceMessages2()->size(), 1u);

    ASSERT_TRUE(manager.StartAnnounceMessageList(10));
    EXPECT_EQ(Login().GetAnnounceMessages(), nullptr);  // starting empties them
    Frames(1);
    // Asked for again because the earlier list was made before the second request was sent.
    sent = rpc->RequestsOf(kAnnounceRequest);
    ASSERT_EQ(sent.size(), 2u);
    ZKTest::ScriptedRPCSystem::Complete(sent[1]->status, 1);
    Frames(1);
    EXPECT_FALSE(manager.GetAnnounceMessageListResult().IsSuccess());
    EXPECT_EQ(Login().GetAnnounceMessages(), nullptr);
    EXPECT_EQ(Login().GetAnnounceMessages2(), nullptr);
}

TEST_F(NetSvrLoginManagerTest, ASyncUnderAStoredIdThatFailsRegistersANewCharacterAndStoresItInTheCurrentSlot) {
    LogIn();
    NetSvrSaveSlotIds& slots = layer.saveSlots;
    slots.currentSlot = 2;
    // Each slot tests one rule: slot 1 is in use without an id, slot 2 is the current one with
    // 700, and slot 3 has an id but is not in use. Only 500, 600 and 900 are left as the other
    // slots' ids.
    const bool inUse[6] = {true, true, true, false, true, true};
    const zk_uint32 ids[6] = {500, 0, 700, 800, 600, 900};
    for (int i = 0; i < 6; ++i) {
        slots.inUse[i] = inUse[i];
        slots.characterId[i] = ids[i];
    }
    ASSERT_TRUE(manager.StartLoginCharacterSync(false));
    EXPECT_EQ(manager.GetLoginCharacterSyncResult(), NetSvrJobResult::None());
    Frames(1);
    std::vector<ZKTest::ScriptedRPCSystem::Sent*> sent = rpc->RequestsOf(kCharacterRequest);
    ASSERT_EQ(sent.size(), 1u);
    // The stored id, then the other slots' ids: in use, non-zero, not the current slot.
    std::vector<zk_uint64> fields;
    // Packs field number and value into one number: field 1 with 700 becomes 1700 and field 2 with
    // 500 becomes 2500. This stays readable only while the ids are below 1000.
    for (const WireWalker::Key& key : Keys(sent[0]->body)) fields.push_back(key.number * 1000 + key.value);
    EXPECT_EQ(fields, (std::vector<zk_uint64>{1700, 2500, 2600, 2900}));
    // The server refuses the stored id 700, so the sync asks again with 0 in field 1, while the
    // other slots' ids are sent unchanged.
    FinishCharacterRequest(0, 1, 0);
    Frames(1);
    sent = rpc->RequestsOf(kCharacterRequest);
    ASSERT_EQ(sent.size(), 2u);
    fields.clear();
    for (const WireWalker::Key& key : Keys(sent[1]->body)) fields.push_back(key.number * 1000 + key.value);
    EXPECT_EQ(fields, (std::vector<zk_uint64>{1000, 2500, 2600, 2900}));
    FinishCharacterRequest(1, 0, 4242);
    Frames(2);
    EXPECT_TRUE(manager.GetLoginCharacterSyncResult().IsSuccess());
    EXPECT_EQ(Login().GetLoginCharacterId(), 4242u);
    // The current slot 2, the player id 31 from LogIn and the new character id are stored, once.
    EXPECT_EQ(layer.storedSlotIds, (std::vector<std::vector<zk_uint32>>{{2, 31, 4242}}));
}

TEST_F(NetSvrLoginManagerTest, ANewCharacterOrAnEmptySlotRegistersUnderZeroAlone) {
    LogIn();
    layer.saveSlots.currentSlot = 0;
    layer.saveSlots.inUse[0] = true;
    layer.saveSlots.characterId[0] = 700;
    RecordingHistory history(2);
    Login().SetMessageHistory(&history);
    // True asks for a new character, so the stored 700 is passed over and 0 is sent.
    ASSERT_TRUE(manager.StartLoginCharacterSync(true));
    Frames(1);
    std::vector<ZKTest::ScriptedRPCSystem::Sent*> sent = rpc->RequestsOf(kCharacterRequest);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Keys(sent[0]->body).at(0).value, 0u);
    EXPECT_TRUE(history.reEntries.empty());  // a new character has no history to bring up to date
    // The refused request already went out under 0, so there is no second try: the sync fails and
    // no id is stored.
    FinishCharacterRequest(0, 1, 0);
    Frames(2);
    EXPECT_FALSE(manager.GetLoginCharacterSyncResult().IsSuccess());
    EXPECT_EQ(rpc->RequestsOf(kCharacterRequest).size(), 1u);
    EXPECT_TRUE(layer.storedSlotIds.empty());
    // The history is a local object, so the manager must let go of it before the test ends.
    Login().SetMessageHistory(nullptr);

    layer.hasSaveSlots = false;
    EXPECT_FALSE(manager.StartLoginCharacterSync(false));
}

TEST_F(NetSvrLoginManagerTest, WithAHistoryTheSyncBringsEachEntryUpToDateAfterTheRegistration) {
    LogIn();
    layer.saveSlots.currentSlot = 0;
    RecordingHistory history(3);
    Login().SetMessageHistory(&history);
    ASSERT_TRUE(manager.StartLoginCharacterSync(false));
    // The jobs for the entries are made inside StartLoginCharacterSync, before a frame has run and
    // before the registration is answered.
    EXPECT_EQ(history.reEntries, (std::vector<zk_uint32>{0, 1, 2}));
    EXPECT_EQ(history.evaluations, (std::vector<zk_uint32>{0, 1, 2}));
    Frames(1);
    FinishCharacterRequest(0, 0, 77);
    // Frames enough for the three re-entry and the three evaluation jobs. The evaluation jobs
    // fail, and the sync succeeds all the same.
    Frames(12);
    EXPECT_TRUE(manager.GetLoginCharacterSyncResult().IsSuccess());
    // Only the answered (valid) records update their entries.
    EXPECT_EQ(history.applied, (std::vector<std::vector<zk_uint32>>{{0, 0, 0}, {2, 2, 20}}));
    Login().SetMessageHistory(nullptr);
}
