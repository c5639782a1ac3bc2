// The character operator: initialisation and the network data it owns, the control modes and the
// manipulators they pick, the per-frame order, the input forwarders and what release gives back;
// and its runtime class.
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace CharacterOperatorTest {

using ChrInputTestSupport::CountingAllocator;
using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

GameFrameRecord Frame(zk_float32 dt) {
    GameFrameRecord frame;
    frame.frameTime = dt;
    return frame;
}

// A manipulator that keeps its input record and what its per-frame update saw.
class RecordingManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    void Update(const GameFrameRecord& frame) override {
        ++updates;
        lastFrameTime = frame.frameTime;
        const CharacterOperator* op = GetCharacter()->GetOperator();
        sawNewSync = op->GetNetworkData() != nullptr && op->GetNetworkData()->HasNewSync();
    }
    void Activate() override { ++shutdowns; }
    void SetInputBlock(zk_int32 index, bool on) override {
        blockIndex = index;
        blockOn = on;
    }
    ChrManipulatorInputRecord* GetInputRecord() const override { return &record; }
    mutable ChrManipulatorInputRecord record;
    zk_int32 updates = 0;
    zk_int32 shutdowns = 0;
    zk_float32 lastFrameTime = 0.0f;
    bool sawNewSync = false;
    zk_int32 blockIndex = -1;
    bool blockOn = false;
};

TEST(CharacterOperatorTest, APlainOperatorFailsToInitialiseAndMakesNoNetworkData) {
    CountingAllocator heap;
    NetCharacter character(1, &heap);
    auto* op = new CharacterOperator();
    EXPECT_FALSE(character.SetOperator(op));
    EXPECT_EQ(op->GetNetworkData(), nullptr);
    EXPECT_EQ(heap.live, 0);
    EXPECT_TRUE(op->IsLocallyDriven());
    EXPECT_TRUE(op->IsAuthoritative());
    EXPECT_EQ(character.GetManipulatorOwner(), nullptr);
    // Nor does one whose manipulator is not attached.
    auto* detached = new CharacterOperator();
    detached->SetManipulator(NewGameObject<ChrManipulator>(&heap, "ChrManipulator", &heap));
    EXPECT_FALSE(character.SetOperator(detached));
    EXPECT_EQ(detached->GetNetworkData(), nullptr);
    character.DropOperator();
    EXPECT_EQ(heap.live, 0);
}

TEST(CharacterOperatorTest, InitialisingTwiceMakesTheNetworkDataOnceAndReleaseGivesEverythingBack) {
    CountingAllocator heap;
    NetCharacter character(1, &heap);
    auto* op = new OwnOperator<RecordingManipulator>();
    ASSERT_TRUE(character.SetOperator(op));
    ChrNetworkDataCtrl* data = op->GetNetworkData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetOwner(), &character);
    EXPECT_EQ(character.GetManipulatorOwner(), data);
    const zk_int32 live = heap.live;  // manipulator, its request bits, the network data
    EXPECT_EQ(live, 3);
    zk_uint8 result = 0;
    EXPECT_TRUE(op->Initialize(&result));
    EXPECT_EQ(op->GetNetworkData(), data);
    EXPECT_EQ(heap.live, live);

    // Release shuts the manipulator down first, then gives back every block.
    RecordingManipulator* manipulator = op->Own();
    op->ShutdownManipulators();
    EXPECT_EQ(manipulator->shutdowns, 1);
    op->ReleaseManipulators();
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(op->GetManipulator(), nullptr);
    EXPECT_EQ(op->GetNetworkData(), nullptr);
    op->ReleaseManipulators();
    character.DropOperator();
    EXPECT_EQ(heap.live, 0);
}

TEST(CharacterOperatorTest, WithoutMemoryForTheNetworkDataInitialisationFailsAndLeavesNothing) {
    CountingAllocator heap;
    NetCharacter character(1, &heap);
    heap.allowed = 2;  // the manipulator and its bits, not the network data
    auto* op = new OwnOperator<RecordingManipulator>();
    EXPECT_FALSE(character.SetOperator(op));
    EXPECT_EQ(op->GetNetworkData(), nullptr);
    EXPECT_EQ(heap.live, 2);
    // A later try with memory succeeds with the same manipulator.
    heap.allowed = -1;
    zk_uint8 result = 0;
    EXPECT_TRUE(op->Initialize(&result));
    EXPECT_EQ(heap.live, 3);
    character.DropOperator();
    EXPECT_EQ(heap.live, 0);
}

TEST(CharacterOperatorTest, ControlModesPickTheManipulatorAndKeepBoth) {
    CountingAllocator heap;
    NetCharacter character(6, &heap);
    NetWorld world;
    auto* op = new PlayerAiOperator();
    ASSERT_TRUE(character.SetOperator(op));
    ChrManipulator* ai = op->GetAiManipulator();
    ChrManipulator* network = op->GetNetworkManipulator();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(op->GetManipulator(), ai);
    EXPECT_TRUE(op->IsLocallyDriven() && op->IsAuthoritative());
    EXPECT_TRUE(character.GetOperatorModeFlag());

    struct Case {
        zk_int32 mode;
        ChrManipulator* current;
        bool locallyDriven;
        bool authoritative;
    };
    // Mode 3 (and any other) changes nothing.
    const Case cases[] = {{0, network, false, false}, {3, network, false, false}, {2, ai, true, false},
                          {-1, ai, true, false},      {1, ai, true, true},        {0, network, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        op->SetControlMode(c.mode);
        EXPECT_EQ(op->GetManipulator(), c.current);
        EXPECT_EQ(op->IsLocallyDriven(), c.locallyDriven);
        EXPECT_EQ(op->IsAuthoritative(), c.authoritative);
        EXPECT_EQ(character.IsRemotelyDriven(), !c.locallyDriven);
        // Both stay made and attached whichever drives.
        EXPECT_TRUE(ai->IsAttached());
        EXPECT_TRUE(network->IsAttached());
    }
    // Shutting down both forgets the current one; release gives back both and the network data.
    op->ShutdownManipulators();
    EXPECT_EQ(op->GetManipulator(), nullptr);
    character.DropOperator();
    EXPECT_EQ(heap.live, 0);
}

TEST(CharacterOperatorTest, TheEnemySynchronisationChoosesTheStartingMode) {
    NetWorld world;
    // The enemy manager's entry of the character's id (bit 0 synchronised, bit 2 handed over):
    // without one, or owned here, the AI drives; a synchronised enemy another machine owns follows
    // the network.
    struct Case {
        bool fromGenerator;
        bool hasEntry;
        zk_uint8 flags;
        bool ownedHere;
        zk_int32 mode;
    };
    const Case cases[] = {{false, true, 1, false, 1}, {true, false, 0, false, 1}, {true, true, 0, false, 1},
                          {true, true, 1, true, 1},   {true, true, 5, false, 0}, {true, true, 1, false, 0}};
    for (const Case& c : cases) {
        NetCharacter character(6);
        world.refs.Clear();
        world.AddOnlineId(&character, 0x1234);
        world.enemies.entries.clear();
        if (c.hasEntry) world.enemies.entries.push_back({0x1234, c.flags, c.ownedHere});
        const ChrAiInitRecord setup;
        auto* op = new PlayerAiOperator(nullptr, c.fromGenerator ? &setup : nullptr);
        ASSERT_TRUE(character.SetOperator(op));
        const ChrManipulator* expected = c.mode == 0 ? op->GetNetworkManipulator() : op->GetAiManipulator();
        EXPECT_EQ(op->GetManipulator(), expected) << c.mode;
        EXPECT_EQ(op->IsLocallyDriven(), c.mode != 0);
        EXPECT_EQ(op->IsAuthoritative(), c.mode == 1);
    }
}

TEST(CharacterOperatorTest, UpdateReadsTheSyncBeforeTheManipulatorAndPostUpdateSends) {
    NetWorld world;
    NetCharacter character(2);
    world.AddPlayer(&character, 4);
    auto* op = new OwnOperator<RecordingManipulator>();
    ASSERT_TRUE(character.SetOperator(op));
    ChrSyncRecord::Fields fields;
    fields.hitPoints = 321;
    std::vector<zk_uint8> record(ChrSyncRecord::kSize, 0);
    ChrSyncRecord::Write(fields, record.data());
    world.DeliverSync(4, record);
    op->Update(Frame(0.125f));
    EXPECT_EQ(op->Own()->updates, 1);
    EXPECT_EQ(op->Own()->lastFrameTime, 0.125f);
    EXPECT_TRUE(op->Own()->sawNewSync);
    EXPECT_EQ(character.GetGaugeRecord()->hitPoints, 321);
    op->PostUpdate(Frame(0.125f));
    EXPECT_FALSE(op->GetNetworkData()->HasNewSync());
    // Driven here (a network player never writes the local record, but it sends its actions).
    character.motion.nodeStates[kNodeSlotJump] = kNodeStateActive | kNodeStateFlag;
    op->PostUpdate(Frame(0.125f));
    EXPECT_EQ(world.Sent(ChrMotionPacketReceiver::kTypeEvent).size(), 1u);
    EXPECT_FALSE(world.LocalSyncWritten());
    // Without network data or a manipulator the steps do nothing.
    CharacterOperator plain;
    plain.Update(Frame(0.1f));
    plain.PostUpdate(Frame(0.1f));
}

TEST(CharacterOperatorTest, InputsGoToTheManipulatorAndReceivedDataToTheNetworkManipulator) {
    NetCharacter character(2);
    auto* op = new OwnOperator<RecordingManipulator>();
    ASSERT_TRUE(character.SetOperator(op));
    op->SetInputValues(5, -6);
    op->SetInputFlags(0x81);
    op->SetInputSwitch(19, true);
    EXPECT_EQ(op->Own()->record.requestValues[0], 5);
    EXPECT_EQ(op->Own()->record.requestValues[1], -6);
    EXPECT_EQ(op->Own()->record.requestFlag, 0x81);
    EXPECT_EQ(op->Own()->blockIndex, 19);
    EXPECT_TRUE(op->Own()->blockOn);
    // Without a manipulator nothing happens; without a network manipulator nothing is forwarded.
    CharacterOperator plain;
    plain.SetInputValues(1, 2);
    plain.SetInputFlags(1);
    plain.SetInputSwitch(0, true);
    const zk_uint8 packet[8] = {1, 2, 3, 4, 9, 0, 0, 0};
    EXPECT_FALSE(plain.ForwardActionPacket(packet, sizeof packet));
    EXPECT_FALSE(plain.ForwardShortActionPacket(packet, 2));
    EXPECT_FALSE(plain.ForwardNetworkData(packet));
    EXPECT_FALSE(plain.ForwardAttackRecord(packet));

    // A remote player's operator starts remotely driven and hands packets to its manipulator.
    NetCharacter remote(2);
    auto* remoteOp = new PlayerRemoteOperator();
    ASSERT_TRUE(remote.SetOperator(remoteOp));
    EXPECT_FALSE(remoteOp->IsLocallyDriven());
    EXPECT_TRUE(remote.IsRemotelyDriven());
    ASSERT_NE(remoteOp->GetNetworkData(), nullptr);
    auto* network = static_cast<PlayerNetworkManipulator*>(remoteOp->GetNetworkManipulator());
    ASSERT_EQ(network, remoteOp->GetManipulator());
    // An 8-byte event 9 is malformed and the record of type 1 is 16 bytes: neither changes the
    // received commands.
    EXPECT_TRUE(remoteOp->ForwardActionPacket(packet, sizeof packet));
    const zk_uint8 request[PlayerNetRequest::kSize] = {8, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_TRUE(remoteOp->ForwardNetworkData(request));
    EXPECT_EQ(network->GetPendingAction(), 0) << "the request took";
    EXPECT_EQ(network->GetTargetCommand().character.GetWord(), 5u);
    // A ghost gets the ghost manipulator.
    NetCharacter ghost(3);
    auto* ghostOp = new PlayerRemoteOperator();
    ASSERT_TRUE(ghost.SetOperator(ghostOp));
    EXPECT_NE(dynamic_cast<PlayerGhostManipulator*>(ghostOp->GetManipulator()), nullptr);
}

TEST(CharacterOperatorTest, ALocalPlayersFrameReachesItsRemoteCopyOnTheOtherMachine) {
    // Two machines over a loopback: what A's session sends, B's receives (kept, then handed on
    // with B's online layer installed).
    struct Inbox : NetPacketReceiver {
        void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle&) override {
            received.push_back({type, std::vector<zk_uint8>(body, body + size)});
        }
        std::vector<NetSessionTestSupport::NetSessionManagerFake::SentPacket> received;
    };
    NetWorld a;
    NetWorld b;
    Inbox inbox;
    ASSERT_TRUE(b.session.RegisterPacketReceiver(ChrMotionPacketReceiver::kTypeEvent, 2, &inbox));
    a.session.peer = &b.session;
    NetCharacter local(1);
    NetCharacter remote(2);
    a.AddOnlineId(&local, 7);
    b.AddOnlineId(&remote, 7);
    b.AddPlayer(&remote, 1);

    // On A: the local player, facing +X, jumps.
    SetNetManagerRegistry(&a.registry);
    NetSessionTestSupport::InstallSessionManager(&a.session);
    auto* localOp = new OwnOperator<>();
    ASSERT_TRUE(local.SetOperator(localOp));
    local.Place({5.0f, 0.0f, 2.0f, 1.0f}, 3.14159265f / 2.0f);
    local.GetGaugeRecord()->hitPoints = 640;
    local.status.jumpVector = {1.0f, 6.0f, 0.0f, 0.0f};
    local.motion.nodeStates[kNodeSlotJump] = kNodeStateActive | kNodeStateFlag;
    localOp->Update(Frame(0.25f));
    localOp->PostUpdate(Frame(0.25f));
    ASSERT_TRUE(a.LocalSyncWritten());
    // The online layer carries A's object to B as player 1's.
    b.DeliverSync(1, a.LocalSync());

    // On B: the remote copy reads the record, steers to it and gets the jump message.
    SetNetManagerRegistry(&b.registry);
    NetSessionTestSupport::InstallSessionManager(&b.session);
    auto* remoteOp = new PlayerRemoteOperator();
    ASSERT_TRUE(remote.SetOperator(remoteOp));
    remoteOp->Update(Frame(0.25f));
    EXPECT_EQ(remote.GetGaugeRecord()->hitPoints, 640);
    const ChrManipulator* steering = remoteOp->GetManipulator();
    EXPECT_FLOAT_EQ(steering->GetVector(2).x, 5.0f);
    EXPECT_FLOAT_EQ(steering->GetVector(2).z, 2.0f);
    EXPECT_NEAR(steering->GetVector(1).x, 1.0f, 1e-4f);
    EXPECT_FALSE(steering->TestBit1(ChrNetworkManipulator::kBitWarp));
    ASSERT_EQ(inbox.received.size(), 1u);
    for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : inbox.received) {
        EXPECT_EQ(packet.type, ChrMotionPacketReceiver::kTypeEvent);
        EXPECT_TRUE(remoteOp->ForwardActionPacket(packet.body.data(), static_cast<zk_uint32>(packet.body.size())));
    }
    const auto* network = static_cast<const PlayerNetworkManipulator*>(remoteOp->GetNetworkManipulator());
    EXPECT_EQ(inbox.received[0].body[4], 20u);
    EXPECT_EQ(network->GetPendingAction(), 20) << "the jump of the character's own peer is taken";
    // The remote copy is driven by A: it sends nothing of its own.
    remoteOp->PostUpdate(Frame(0.25f));
    EXPECT_TRUE(b.session.sent.empty());
    b.session.UnregisterPacketReceiver(ChrMotionPacketReceiver::kTypeEvent);
    SetNetManagerRegistry(nullptr);
}

TEST(CharacterOperatorTest, TheOperatorIsARuntimeClassOfItsOwnWithoutABase) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitlePhysicsModule();
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
    const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("CharacterOperator");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetBaseClass(), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"CharacterOperator"), cls);
    CharacterOperator op;
    EXPECT_EQ(op.GetRuntimeClass(), cls);
    // The derived operators answer the same class until they are given their own.
    PlayerRemoteOperator remote;
    EXPECT_EQ(remote.GetRuntimeClass(), cls);
}

}  // namespace CharacterOperatorTest
