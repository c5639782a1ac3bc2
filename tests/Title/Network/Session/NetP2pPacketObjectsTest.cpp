/*
 * Runs the five peer-to-peer packet objects against a fake session manager, a fake enemy table and
 * recording game hooks. The packet registry creates the objects and registers them with the
 * session manager by type. Its send methods then build a body and pass it to that manager, while
 * Receive plays the manager's part and calls the registered object directly. What a packet causes
 * is read from three places: session.sent, enemies.applied and game. The registry needs an
 * installed session manager before Initialize, and the hooks need g_game to be set while they are
 * in place.
 */
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetSmallPacketWriter.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetP2pPacketObjectsTest {

using namespace NetSessionTestSupport;
typedef std::vector<std::uint8_t> Bytes;
namespace W = NetSmallPacketWriter;

// An enemy table of sync ids: which are tracked, driven here or unowned; every apply recorded.
class FakeEnemies : public INetAiPacketEnemies {
public:
    // The defaults describe an enemy that is tracked and owned by another member, the one case in
    // which a send both applies and goes out.
    struct Enemy {
        bool tracked = true;
        bool drivenLocally = false;
        bool unowned = false;
    };
    struct Applied {
        zk_uint8 type;
        Bytes body;
        bool fromNetwork;
    };
    // The count comes first because at() throws for an id that is not in the map; an unknown id is
    // simply not tracked.
    bool IsTrackedAndValid(zk_uint16 id) const override { return enemies.count(id) && enemies.at(id).tracked; }
    bool IsDrivenLocally(zk_uint16 id) const override { return enemies.count(id) && enemies.at(id).drivenLocally; }
    // Turned round compared with the two above: an unknown id answers true here, as it is invalid.
    bool IsUnownedOrInvalid(zk_uint16 id) const override { return !enemies.count(id) || enemies.at(id).unowned; }
    void ApplyAiPacket(zk_uint8 type, const zk_uint8 (&body)[12], bool fromNetwork) override {
        // The body is copied, since the reference need not outlive the call.
        applied.push_back({type, Bytes(body, body + 12), fromNetwork});
    }
    std::map<zk_uint16, Enemy> enemies;
    std::vector<Applied> applied;
};

// What reached the game: flags set and effects applied or cancelled.
struct GameRecord {
    std::vector<std::pair<zk_uint32, bool>> flags;
    // One entry for either hook; cancel tells which one was called.
    struct Effect {
        bool cancel;
        zk_int32 kind, target, effect;
        zk_uint32 word;
        float value;
    };
    std::vector<Effect> effects;
};
// The hooks are plain functions without a context argument, so they find the current record here.
// They do not check for null, so it must be set whenever they can be called.
GameRecord* g_game = nullptr;

void RecordFlag(zk_uint32 id, bool on) { g_game->flags.push_back({id, on}); }
void RecordApply(const ZKJT::JTPlayerDataHandle&, zk_int32 kind, zk_int32 target, zk_int32 effect, zk_uint32 word, zk_float32 value) {
    g_game->effects.push_back({false, kind, target, effect, word, value});
}
void RecordCancel(const ZKJT::JTPlayerDataHandle&, zk_int32 kind, zk_int32 target, zk_int32 effect, zk_uint32 word) {
    // Cancelling carries no value, so 0 is stored in its place.
    g_game->effects.push_back({true, kind, target, effect, word, 0.0f});
}

class NetP2pPackets : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry record and the session manager go in first, because Initialize fails
        // without a manager to register with.
        SetNetManagerRegistry(&registryRecord);
        InstallSessionManager(&session);
        g_game = &game;
        NetP2pPacketGameHooks hooks;
        hooks.setEventFlag = &RecordFlag;
        hooks.applySpEffect = &RecordApply;
        hooks.cancelSpEffect = &RecordCancel;
        NetSetP2pPacketGameHooks(hooks);
        packets.SetEnemies(&enemies);
        ASSERT_TRUE(packets.Initialize());
    }
    void TearDown() override {
        // Finalize comes while the session manager is still installed, as it unregisters its types
        // there.
        packets.Finalize();
        // The hooks are removed before g_game becomes null, so no hook can run without a record.
        NetSetP2pPacketGameHooks(NetP2pPacketGameHooks{});
        g_game = nullptr;
        InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    // The local player is member 1; naming member 2 as host leaves it a guest.
    void BecomeGuest() { session.hostPeer = NetTestMember(2); }
    // Calls the receiver without comparing the minimum state. An empty body is passed as null, and
    // the default sender 3 is neither the local player nor the host used for guests.
    void Receive(zk_uint8 type, const Bytes& body, zk_uint64 from = 3) {
        NetPacketReceiver* receiver = session.FindReceiver(type);
        // A failed ASSERT returns from this helper only; the test itself carries on.
        ASSERT_NE(receiver, nullptr);
        receiver->OnReceivePacket(type, body.empty() ? nullptr : body.data(), static_cast<zk_uint16>(body.size()),
                                  NetTestMember(from));
    }

    NetRegistryStandIn registryRecord;
    NetSessionManagerFake session;
    FakeEnemies enemies;
    GameRecord game;
    // Declared last and so destroyed first, while the session and the enemy table it points to
    // still exist.
    NetP2pPacketRegistry packets;
};

TEST_F(NetP2pPackets, RegistryHoldsFiveObjectsInWordsFiveToNineRegisteredFromStateTwo) {
    // The word is the object's place in the registry, the type is the id on the wire, and the size
    // is the body length in bytes.
    struct Row {
        zk_int32 word;
        zk_uint8 type;
        zk_uint16 size;
    };
    for (const Row& row : {Row{5, 32, 8}, Row{6, 41, 12}, Row{7, 42, 12}, Row{8, 43, 12}, Row{9, 48, 20}}) {
        NetP2pPacketBase* object = packets.GetObject(row.word);
        ASSERT_NE(object, nullptr) << row.word;
        EXPECT_EQ(object->GetTableIndex(), row.word);
        EXPECT_EQ(object->GetBodySize(), row.size);
        EXPECT_EQ(session.FindReceiver(row.type), object);
        // State 2 is enough to receive, one below the state 3 at which a checked batcher send is
        // allowed.
        EXPECT_EQ(session.minimumStates[row.type], 2);
    }
    // Words next to the range on both sides, and a negative one, give null and not a neighbouring
    // object.
    for (zk_int32 word : {-1, 0, 4, 10}) EXPECT_EQ(packets.GetObject(word), nullptr) << word;

    packets.Finalize();
    // The types are given back in word order.
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{32, 41, 42, 43, 48}));
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_EQ(packets.GetObject(5), nullptr);
    // Again: objects and registrations anew.
    EXPECT_TRUE(packets.Initialize());
    EXPECT_EQ(session.receivers.size(), 5u);
}

TEST_F(NetP2pPackets, RegistryNeedsASessionManager) {
    // SetUp has already initialized the registry, so it is emptied before the attempt without a
    // manager.
    packets.Finalize();
    InstallSessionManager(nullptr);
    EXPECT_FALSE(packets.Initialize());
    EXPECT_EQ(packets.GetObject(5), nullptr);
    // Senders and the update do nothing without one.
    packets.SendEventFlag(7, 1);
    packets.Update(0.1f);
    EXPECT_TRUE(session.sent.empty());
    // Put back so that TearDown finishes with the manager in place, as after any other test.
    InstallSessionManager(&session);
}

TEST_F(NetP2pPackets, EventFlagSendsItsIdAndStateWhenTheLocalPlayerIsReady) {
    packets.SendEventFlag(0x01020304u, 1);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, NetPacketId::kEventFlag);
    // Eight bytes, low byte first: the id 0x01020304 becomes 04 03 02 01, and the state takes a
    // 4-byte word of its own.
    EXPECT_EQ(session.sent[0].body, (Bytes{0x04, 0x03, 0x02, 0x01, 0x01, 0, 0, 0}));
    EXPECT_TRUE(session.sent[0].checked);
    // No single receiver is named: the packet is meant for all members.
    EXPECT_FALSE(session.sent[0].toPeer.IsValid());

    // An invalid local handle means that the local player is not ready, and the send is dropped
    // without an error.
    session.localPeer = ZKJT::JTPlayerDataHandle();
    packets.SendEventFlag(5, 1);
    EXPECT_EQ(session.sent.size(), 1u);
}

TEST_F(NetP2pPackets, ReceivedEventFlagTakesTheStateFromItsLowByte) {
    Receive(32, W::EventFlag(100, 1));
    Receive(32, W::EventFlag(101, 0));
    // Only the low byte counts.
    Receive(32, W::EventFlag(102, 0x100));
    Receive(32, W::EventFlag(103, 0xFF));
    // Short bodies are not read.
    Bytes shortBody = W::EventFlag(104, 1);
    // 7 of the 8 bytes: the body is refused as a whole, although the id and the low state byte are
    // present.
    shortBody.pop_back();
    Receive(32, shortBody);
    Receive(32, Bytes{});
    EXPECT_EQ(game.flags, (std::vector<std::pair<zk_uint32, bool>>{{100, true}, {101, false}, {102, false}, {103, true}}));
    // Setting a received flag does not send it on.
    EXPECT_TRUE(session.sent.empty());
}

// Tracking is asked first. An untracked id (4, or 9, which is not in the table) is applied here
// and not sent. A tracked one that nobody owns is dropped, one driven here is only applied, and
// one owned by another member is applied and sent.
TEST_F(NetP2pPackets, AiSendAppliesHereAndPassesOnOnlyForAnEnemySomeoneElseOwns) {
    enemies.enemies[1] = {};                              // owned by another member
    enemies.enemies[2] = {true, true, false};             // driven here
    enemies.enemies[3] = {true, false, true};             // nobody's
    enemies.enemies[4] = {false, false, false};           // not tracked
    struct Case {
        zk_uint16 id;
        bool applied;
        bool sent;
    };
    const zk_uint8 payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Id 9 would also answer true to IsUnownedOrInvalid, yet it is applied; with the two questions
    // in the other order it would be dropped like id 3.
    for (const Case& c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, false}, Case{4, true, false},
                          Case{9, true, false}}) {
        enemies.applied.clear();
        session.sent.clear();
        // The key's high half is not part of the sync id.
        packets.SendAiData(payload, 0xABCD0000u | c.id);
        EXPECT_EQ(enemies.applied.size(), c.applied ? 1u : 0u) << c.id;
        ASSERT_EQ(session.sent.size(), c.sent ? 1u : 0u) << c.id;
        const Bytes body{1, 2, 3, 4, 5, 6, 7, 8, static_cast<zk_uint8>(c.id), 0, 0xCD, 0xAB};
        if (c.applied) {
            EXPECT_EQ(enemies.applied[0].type, NetPacketId::kAiData);
            EXPECT_EQ(enemies.applied[0].body, body);
            // The flag tells the table that the value was made here and did not arrive in a
            // packet.
            EXPECT_FALSE(enemies.applied[0].fromNetwork);
        }
        if (c.sent) {
            EXPECT_EQ(session.sent[0].type, NetPacketId::kAiData);
            EXPECT_EQ(session.sent[0].body, body);
        }
    }
}

TEST_F(NetP2pPackets, AiFlagCarriesSixPayloadBytes) {
    enemies.enemies[1] = {};
    const zk_uint8 payload[8] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
    packets.SendAiFlag(payload, 1);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, NetPacketId::kAiFlag);
    // The two 0xEE bytes are left out and zeros fill their place, so the key still starts at
    // offset 8 of a 12-byte body.
    EXPECT_EQ(session.sent[0].body, (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 1, 0, 0, 0}));

    // Not a ready member: nothing, not even here.
    session.sent.clear();
    enemies.applied.clear();
    session.localPeer = ZKJT::JTPlayerDataHandle();
    packets.SendAiFlag(payload, 1);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_TRUE(enemies.applied.empty());
}

TEST_F(NetP2pPackets, ReceivedAiValuesGoToTheEnemyTableMarkedFromTheNetwork) {
    // The table is empty here, and the values are still handed over: unlike sending, receiving
    // does not ask first who owns the enemy.
    for (zk_uint8 type : {zk_uint8(41), zk_uint8(42), zk_uint8(43)}) Receive(type, W::Ai(7, 8, 5));
    ASSERT_EQ(enemies.applied.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(enemies.applied[i].type, 41 + i);
        EXPECT_EQ(enemies.applied[i].body, W::Ai(7, 8, 5));
        EXPECT_TRUE(enemies.applied[i].fromNetwork);
    }
    // Short bodies, and no enemy table, change nothing.
    Bytes shortBody = W::Ai(7, 8, 5);
    // One byte less than the 12 that ApplyAiPacket takes as a fixed array.
    shortBody.resize(11);
    Receive(42, shortBody);
    // With the table taken away a received packet has nowhere to go and is dropped.
    packets.SetEnemies(nullptr);
    Receive(42, W::Ai(7, 8, 5));
    EXPECT_EQ(enemies.applied.size(), 3u);
    // Received values are not sent on, so they cannot circle between members.
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(NetP2pPackets, SpEffectGoesToAllOrThroughTheHost) {
    // Kind 0 is an effect on a player and kind 1 one on an enemy; relay tells whether the packet
    // should ask the host to pass it on.
    struct Case {
        bool guest;
        bool toHost;
        zk_int32 kind;
        bool sent;
        bool relay;
    };
    const Case cases[] = {
        {false, false, 0, true, false}, {false, true, 1, true, false}, {false, true, 0, true, false},
        {true, false, 0, true, false},  {true, true, 1, true, true},
        // A guest asks the host to relay effects on enemies only.
        {true, true, 0, false, false},
    };
    for (const Case& c : cases) {
        session.hostPeer = c.guest ? NetTestMember(2) : NetTestMember(1);
        session.sent.clear();
        // The first argument is the operation, and 1 cancels. toHost makes a difference for a
        // guest only: a host that sets it sends to all members without the relay mark.
        packets.SendSpEffect(1, c.kind, 77, 5000, 0xDEADBEEFu, 2.5f, c.toHost);
        ASSERT_EQ(session.sent.size(), c.sent ? 1u : 0u) << c.guest << c.toHost << c.kind;
        if (!c.sent) continue;
        const NetSessionManagerFake::SentPacket& sent = session.sent[0];
        EXPECT_EQ(sent.type, NetPacketId::kSpEffect);
        EXPECT_EQ(sent.body, W::SpEffect(W::Control(c.kind, 1, c.relay ? W::kRelay : 0), 77, 5000, 0xDEADBEEFu, 2.5f));
        // A relay request goes to host member 2 alone, which then passes it on.
        if (c.relay) EXPECT_EQ(sent.toPeer, NetTestMember(2));
        else EXPECT_FALSE(sent.toPeer.IsValid());
    }
}

TEST_F(NetP2pPackets, HostRelaysAnEnemyEffectToAllButTheSenderAndAppliesIt) {
    Receive(48, W::SpEffect(W::Control(1, 0, W::kRelay), 12, 3000, 9, 1.5f), 3);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, NetPacketId::kSpEffect);
    // The sender is left out, or it would get its own effect back.
    EXPECT_EQ(session.sent[0].except, NetTestMember(3));
    EXPECT_TRUE(session.sent[0].checked);
    // The relay mark is cleared in the copy sent on. Guests drop packets that carry it, so a copy
    // with the mark would have no effect on them.
    EXPECT_EQ(session.sent[0].body, W::SpEffect(W::Control(1, 0), 12, 3000, 9, 1.5f));
    ASSERT_EQ(game.effects.size(), 1u);
    EXPECT_FALSE(game.effects[0].cancel);
    EXPECT_EQ(game.effects[0].kind, 1);
    EXPECT_EQ(game.effects[0].target, 12);
    EXPECT_EQ(game.effects[0].effect, 3000);
    EXPECT_EQ(game.effects[0].word, 9u);
    EXPECT_EQ(game.effects[0].value, 1.5f);
}

TEST_F(NetP2pPackets, SpEffectReceiveDropsWhatItMayNotApply) {
    struct Case {
        const char* what;
        bool guest;
        Bytes body;
    };
    Bytes shortBody = W::SpEffect(W::Control(0, 0), 1, 2, 3, 1.0f);
    // 19 of the 20 bytes, in a packet that would otherwise be valid.
    shortBody.resize(19);
    // Each body has a single reason to be dropped. The first is a valid enemy relay that the host
    // would accept, and it fails because the receiver is a guest.
    const Case cases[] = {
        {"relay to a guest", true, W::SpEffect(W::Control(1, 0, W::kRelay), 1, 2, 3, 1.0f)},
        {"relay of a player effect", false, W::SpEffect(W::Control(0, 0, W::kRelay), 1, 2, 3, 1.0f)},
        {"target kind 2", false, W::SpEffect(W::Control(2, 0), 1, 2, 3, 1.0f)},
        {"target kind 3", false, W::SpEffect(W::Control(3, 1), 1, 2, 3, 1.0f)},
        {"operation 2", false, W::SpEffect(W::Control(0, 2), 1, 2, 3, 1.0f)},
        {"short body", false, shortBody},
    };
    for (const Case& c : cases) {
        // The role is set on each pass, because the guest case would otherwise carry over to the
        // ones after it.
        session.hostPeer = c.guest ? NetTestMember(2) : NetTestMember(1);
        Receive(48, c.body);
        EXPECT_TRUE(game.effects.empty()) << c.what;
        EXPECT_TRUE(session.sent.empty()) << c.what;
    }
}

TEST_F(NetP2pPackets, SpEffectWithoutRelayIsAppliedOrCancelledOnAnyMember) {
    BecomeGuest();
    // Operation 0 applies. The target is signed, and -2 must come out unchanged.
    Receive(48, W::SpEffect(W::Control(0, 0), -2, 100, 4, 3.0f));
    // Operation 1 cancels; the 3.0 in the body is not used, as the cancel hook has no parameter
    // for it.
    Receive(48, W::SpEffect(W::Control(1, 1), 8, 101, 5, 3.0f));
    ASSERT_EQ(game.effects.size(), 2u);
    EXPECT_FALSE(game.effects[0].cancel);
    EXPECT_EQ(game.effects[0].kind, 0);
    EXPECT_EQ(game.effects[0].target, -2);
    EXPECT_EQ(game.effects[0].value, 3.0f);
    EXPECT_TRUE(game.effects[1].cancel);
    EXPECT_EQ(game.effects[1].kind, 1);
    EXPECT_EQ(game.effects[1].effect, 101);
    EXPECT_TRUE(session.sent.empty());
}

}  // namespace NetP2pPacketObjectsTest
