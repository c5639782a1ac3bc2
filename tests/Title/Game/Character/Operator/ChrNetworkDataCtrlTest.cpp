// The character's network data: the synchronisation record at its offsets, one angle convention
// for both ends, reading and applying a remote player's record, the type-55 and type-56 action
// messages with their change detectors, the one-off notices and the equipment notices of peers.
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrPacketWriter.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrNetworkDataCtrlTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;
using Bytes = std::vector<zk_uint8>;

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_int8 kLocalPlayer = 1;
constexpr zk_int8 kRemotePlayer = 2;
constexpr zk_int8 kEnemy = 14;

// The three readers take little-endian fields at a byte offset and do not check it against the
// length, so the caller has to pass an offset inside the message.
zk_int16 I16At(const Bytes& b, zk_size_t at) {
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(b.data() + at));
}
zk_int32 I32At(const Bytes& b, zk_size_t at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(b.data() + at));
}
zk_float32 F32At(const Bytes& b, zk_size_t at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(b.data() + at);
    zk_float32 f;
    // Copying the bits avoids reading a float through a pointer to bytes, which may be unaligned.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

GameFrameRecord Frame(zk_float32 dt = 1.0f / 30.0f) {
    GameFrameRecord frame;
    frame.frameTime = dt;
    return frame;
}

TEST(ChrSyncRecordTest, TheRecordIsWrittenAndReadFieldByFieldAtItsOffsets) {
    ChrSyncRecord::Fields fields;
    fields.position[0] = 1.5f;
    fields.position[1] = -2.25f;
    fields.position[2] = 100.0f;
    fields.facing[0] = 1.0f;  // yaw pi/2, level
    fields.facing[1] = 0.0f;
    fields.facing[2] = 0.0f;
    fields.syncState = 3;
    fields.moving = true;
    struct Case {
        zk_int32 hitPoints;
        zk_int32 sentHitPoints;
        zk_float32 lookPitch;
        zk_int8 sentPitch;
    };
    const Case cases[] = {
        {100000, 99999, -1.7f, -127},  // clamped both
        {-7, -7, 2.0f, 127},
        {-150000, -99999, 0.5f, 40},  // 0.5 * 127 / (pi/2) = 40.4
        {0, 0, -0.01f, 0},            // truncated towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        fields.hitPoints = c.hitPoints;
        fields.lookPitch = c.lookPitch;
        // The filler 0xEE has its top bit set, so bit 31 of the last word is 1 beforehand. Write
        // must leave it alone, which the check on packed >> 31 below confirms; a zero filler could
        // not show it being cleared.
        Bytes data(ChrSyncRecord::kSize, 0xEE);
        ChrSyncRecord::Write(fields, data.data());
        // The 20 bytes of a player sync object; bit 31 of the packed word is not the record's.
        EXPECT_EQ(F32At(data, 0), 1.5f);
        EXPECT_EQ(F32At(data, 4), -2.25f);
        EXPECT_EQ(F32At(data, 8), 100.0f);
        EXPECT_EQ(I16At(data, 12), 0);
        EXPECT_EQ(I16At(data, 14), 16383);  // pi/2 * 32767 / pi = 16383.5, truncated
        const zk_uint32 packed = ZKUT::LoadLittleEndian32(data.data() + 16);
        // Hit points take the low 20 bits in two's complement: -7 is stored as 0xFFFF9 and -99999
        // as 0xE7961. The clamp to 99999 keeps both signs well inside the 20-bit range.
        EXPECT_EQ(packed & 0xFFFFFu, static_cast<zk_uint32>(c.sentHitPoints) & 0xFFFFFu);
        EXPECT_EQ((packed >> 20) & 3u, 3u);
        EXPECT_EQ((packed >> 22) & 1u, 1u);
        // The look pitch occupies bits 23 to 30; the cast to a signed byte brings back its sign.
        EXPECT_EQ(static_cast<zk_int8>((packed >> 23) & 0xFFu), c.sentPitch);
        EXPECT_EQ(packed >> 31, 1u);

        ChrSyncState state;
        ASSERT_TRUE(ChrSyncRecord::Read(data.data(), data.size(), &state));
        EXPECT_EQ(state.position[2], 100.0f);
        EXPECT_EQ(state.hitPoints, c.sentHitPoints);
        EXPECT_EQ(state.GetSyncState(), 3);
        EXPECT_TRUE(state.IsMoving());
        // The moving flag 0x80 together with synchronisation state 3 shifted up by four, 0x30.
        EXPECT_EQ(state.flags, 0xB0);
        EXPECT_NEAR(state.lookPitch, c.sentPitch * (kPi / 2.0f) / 127.0f, 1e-6f);
        // 16383 decodes to slightly less than pi/2, about 0.00005 short, hence a wider tolerance
        // than for the pitch.
        EXPECT_NEAR(state.direction[0], 1.0f, 1e-4f);
        EXPECT_NEAR(state.direction[2], 0.0f, 1e-4f);
        EXPECT_EQ(state.direction[3], 0.0f);
    }
    // A short object holds no record; the state is left as it was.
    Bytes shortObject(ChrSyncRecord::kSize - 1, 0);
    ChrSyncState untouched;
    // A marker value that shows whether a refused read wrote to the state.
    untouched.hitPoints = 55;
    EXPECT_FALSE(ChrSyncRecord::Read(shortObject.data(), shortObject.size(), &untouched));
    // The stated size would be enough here, so the null pointer itself has to be refused.
    EXPECT_FALSE(ChrSyncRecord::Read(nullptr, 64, &untouched));
    EXPECT_EQ(untouched.hitPoints, 55);
}

TEST(ChrSyncRecordTest, BothEndsShareOneYawConventionSoPlusAndMinusPiAreOneDirection) {
    // Facing -Z: atan2(0, -1) is +pi, atan2(-0, -1) is -pi; both are sent as the largest value.
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(ChrSyncRecord::YawOf(0.0f, -1.0f)), 32767);
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(ChrSyncRecord::YawOf(-0.0f, -1.0f)), 32767);
    // Odd multiples of pi from either side, and pi rounded from double to float, must all meet at
    // the positive end. Were -pi sent as the smallest value, one direction would have two
    // encodings.
    for (zk_float32 a : {kPi, -kPi, 3.0f * kPi, -3.0f * kPi, static_cast<zk_float32>(M_PI)}) {
        EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(a), 32767) << a;
        EXPECT_EQ(ChrSyncRecord::QuantizeAngle8(a), 127) << a;
    }
    EXPECT_NEAR(ChrSyncRecord::DequantizeAngle16(32767), kPi, 1e-6f);
    EXPECT_NEAR(ChrSyncRecord::DequantizeAngle8(127), kPi, 1e-6f);
    // Just short of either end stays on its side; the quantum is truncated towards zero.
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(kPi - 0.001f), 32756);
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(-kPi + 0.001f), -32756);
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(-0.00005f), 0);
    // A whole turn wraps; anything that is not a number is sent as 0.
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(2.0f * kPi + 0.5f), ChrSyncRecord::QuantizeAngle16(0.5f));
    EXPECT_EQ(ChrSyncRecord::QuantizeAngle16(NAN), 0);
    // An infinite pitch is not clamped to 127 as a large finite one would be; it goes as 0.
    EXPECT_EQ(ChrSyncRecord::QuantizeLookPitch(INFINITY), 0);
    // Every angle comes back within one quantum of where it was sent from, in the same direction.
    for (zk_int32 i = -400; i <= 400; ++i) {
        // The step is 1/128, exact in binary, and the range ends at 3.125, just short of pi.
        const zk_float32 a = static_cast<zk_float32>(i) * 0.0078125f;
        const zk_float32 back = ChrSyncRecord::DequantizeAngle16(ChrSyncRecord::QuantizeAngle16(a));
        // The remainder by a full turn gives the shortest signed difference, so angles close to
        // +pi and -pi count as neighbours. The extra one percent in the limit below leaves room
        // for float rounding.
        const zk_float32 gap = std::remainder(a - back, 2.0f * kPi);
        EXPECT_LT(std::fabs(gap), kPi / 32767.0f * 1.01f) << a;
    }
    // The record's direction for a facing of -Z decodes to -Z.
    ChrSyncRecord::Fields fields;
    // Negative zero makes atan2 return -pi, so this sends the awkward side of the seam through the
    // whole path of Write and Read.
    fields.facing[0] = -0.0f;
    fields.facing[2] = -1.0f;
    Bytes data(ChrSyncRecord::kSize, 0);
    ChrSyncRecord::Write(fields, data.data());
    EXPECT_EQ(I16At(data, 14), 32767);
    ChrSyncState state;
    ASSERT_TRUE(ChrSyncRecord::Read(data.data(), data.size(), &state));
    EXPECT_NEAR(state.direction[0], 0.0f, 1e-5f);
    EXPECT_NEAR(state.direction[2], -1.0f, 1e-5f);
}

// A character with network data and an operator whose manipulator serves every mode.
class NetworkDataTest : public ::testing::Test {
protected:
    // Creates a character with its operator and network data. Mode 1 lets the character send as
    // one driven on this machine; mode 0 stands for one driven elsewhere. A second call in a test
    // replaces the character, so data is fetched again from the new operator.
    void Build(zk_int8 type, zk_int32 mode = 1) {
        character = std::make_unique<NetCharacter>(type);
        auto* op = new OwnOperator<>();
        ASSERT_TRUE(character->SetOperator(op));
        op->SetControlMode(mode);
        data = op->GetNetworkData();
        ASSERT_NE(data, nullptr);
        // This id opens the player messages, as the bytes 34 12 00 00.
        world.AddOnlineId(character.get(), 0x1234);
        // The network index sits from bit 22 upwards, so it is 5 here. It is the first byte of the
        // non-player messages checked below.
        character->SetPlacement(static_cast<zk_int32>((5u << 22) | 0x0102u));
    }
    ChrManipulator* Manipulator() const { return character->GetOperator()->GetManipulator(); }
    // One frame's post-update; the ids of the given type sent in it.
    std::vector<zk_int32> Step(zk_int32 type) {
        character->GetOperator()->PostUpdate(Frame());
        return world.TakeIds(type);
    }
    // With entered set, the node also carries the flag of having just been entered, which start
    // messages such as ladder message 0 depend on. Without it the node is merely active.
    void SetNode(zk_int32 slot, bool entered) {
        character->motion.nodeStates[slot] = entered ? (kNodeStateActive | kNodeStateFlag) : kNodeStateActive;
    }
    void ClearNodes() { std::memset(character->motion.nodeStates, 0, sizeof character->motion.nodeStates); }
    // A remote player's record in its synchronisation object.
    void DeliverRecord(zk_int32 hitPoints, zk_uint8 syncState) {
        ChrSyncRecord::Fields fields;
        fields.position[0] = 3.0f;
        fields.hitPoints = hitPoints;
        fields.syncState = syncState;
        Bytes record(ChrSyncRecord::kSize, 0);
        ChrSyncRecord::Write(fields, record.data());
        world.DeliverSync(9, record);
    }

    // Outlives the character, which is declared after it and therefore destroyed first.
    NetWorld world;
    std::unique_ptr<NetCharacter> character;
    // Borrowed from the character's operator; it goes away with the character that Build replaces.
    ChrNetworkDataCtrl* data = nullptr;
};

TEST_F(NetworkDataTest, OnlyARemotePlayerKnownToTheOnlineLayerReadsItsRecord) {
    Build(kRemotePlayer, 0);
    ChrSyncState state;
    // No object for the player, or the player unknown.
    EXPECT_FALSE(data->ReadSync(&state));
    world.AddPlayer(character.get(), 9);
    EXPECT_FALSE(data->ReadSync(&state));
    // An object that never had data.
    EXPECT_FALSE(data->ReadSync(&state));
    DeliverRecord(400, 2);
    // The record is already delivered, so the refused read is due to the missing registry alone.
    // Putting the registry back makes the same read succeed.
    SetNetManagerRegistry(nullptr);
    EXPECT_FALSE(data->ReadSync(&state));
    SetNetManagerRegistry(&world.registry);
    ASSERT_TRUE(data->ReadSync(&state));
    EXPECT_EQ(state.hitPoints, 400);
    // The local player, an enemy and a ghost never read one.
    for (zk_int8 type : {kLocalPlayer, kEnemy, zk_int8(3)}) {
        NetCharacter other(type);
        // Declared after the character it is attached to, and so destroyed before it.
        ChrNetworkDataCtrl otherData;
        ASSERT_TRUE(otherData.Attach(&other));
        world.AddPlayer(&other, 9);
        DeliverRecord(400, 2);
        EXPECT_FALSE(otherData.ReadSync(&state)) << int(type);
    }
    EXPECT_FALSE(ChrNetworkDataCtrl().Attach(nullptr));
}

TEST_F(NetworkDataTest, ARemoteCharacterSendsNothingYetAppliesWhatItReceives) {
    Build(kRemotePlayer, 0);
    world.AddPlayer(character.get(), 9);
    // The NPC action and the dodge would produce messages 8 and 18 for a character driven here.
    // Without such states the empty session at the end would prove nothing.
    character->status.movementMode = 2;
    character->status.SetStatusFlag(ChrStatusFlag::NpcAction, true);
    SetNode(kNodeSlotDodge, true);
    struct Case {
        zk_int32 sent;
        zk_int32 applied;
    };
    // Clamped into the character's own range.
    for (const Case& c : {Case{400, 400}, Case{5000, 1000}, Case{-99999, -99999}}) {
        DeliverRecord(c.sent, 2);
        // Update fetches the record and applies it to the gauge and status. The mark of a new
        // record lasts until PostUpdate of the same frame clears it, so code that needs it must
        // run between the two.
        character->GetOperator()->Update(Frame());
        EXPECT_TRUE(data->HasSync());
        EXPECT_TRUE(data->HasNewSync());
        EXPECT_EQ(character->GetGaugeRecord()->hitPoints, c.applied);
        EXPECT_EQ(character->status.playerSyncState, 2);
        EXPECT_EQ(character->status.nonPlayerSyncState, 0);
        EXPECT_EQ(data->GetReceived().position[0], 3.0f);
        character->GetOperator()->PostUpdate(Frame());
        EXPECT_FALSE(data->HasNewSync());
    }
    EXPECT_TRUE(world.session.sent.empty());
    EXPECT_FALSE(world.LocalSyncWritten());
    // Once it had a record, a frame whose object reports no new data decodes the object again.
    world.SyncOf(9)->ClearReceiveCount();
    // The fetch depends on the object having held a record before, not on new data having arrived
    // in this frame.
    EXPECT_TRUE(data->ReceiveSync());
    // A phantom on an enemy body (ChrType column 3 is 0) is not a remote player and reads nothing.
    NetCharacter phantom(zk_int8(12));
    ChrNetworkDataCtrl phantomData;
    ASSERT_TRUE(phantomData.Attach(&phantom));
    // Listing the phantom under a player number that has a record leaves its type as the reason
    // for the refusal.
    world.AddPlayer(&phantom, 9);
    EXPECT_FALSE(phantomData.ReceiveSync());
}

TEST_F(NetworkDataTest, TheLocalPlayerWritesItsRecordIntoTheLocalObjectEveryFrame) {
    Build(kLocalPlayer);
    // A yaw of pi is the seam of the angle encoding and has to leave as 32767.
    character->Place({1.0f, 2.0f, 3.0f, 1.0f}, kPi);
    // The record's own limit of 99999 applies here, not the character's maximum.
    character->GetGaugeRecord()->hitPoints = 150000;
    character->status.playerSyncState = 1;
    character->status.movementMode = 1;
    character->status.lookPitch = -1.7f;
    character->GetOperator()->PostUpdate(Frame());
    ASSERT_TRUE(world.LocalSyncWritten());
    const Bytes local = world.LocalSync();
    ChrSyncState state;
    ASSERT_TRUE(ChrSyncRecord::Read(local.data(), local.size(), &state));
    EXPECT_EQ(state.position[1], 2.0f);
    EXPECT_EQ(state.hitPoints, 99999);
    EXPECT_EQ(state.GetSyncState(), 1);
    EXPECT_TRUE(state.IsMoving());
    EXPECT_NEAR(state.lookPitch, -kPi / 2.0f, 1e-6f);
    EXPECT_EQ(I16At(local, 14), 32767);
    // A network player (another machine's) writes nothing even when driven here.
    NetCharacter remote(kRemotePlayer);
    ChrNetworkDataCtrl remoteData;
    ASSERT_TRUE(remoteData.Attach(&remote));
    // Wipes the write of the local player above; otherwise the check below would still see it.
    world.sync.GetOwnObject()->Reset();
    remoteData.WriteSync();
    EXPECT_FALSE(world.LocalSyncWritten());
}

// An action controller that holds the test's damage controller.
class DamageHolder : public CharacterActionCtrl {
public:
    // The damage controller is borrowed, so it has to outlive the holder. The tests declare it
    // first for that reason.
    DamageHolder(CharacterCtrl* character, ChrDamageActionCtrl* damage)
        : CharacterActionCtrl(character), m_damage(damage) {}
    ChrDamageActionCtrl* GetDamageActionCtrl() const override { return m_damage; }

private:
    ChrDamageActionCtrl* m_damage;
};

TEST_F(NetworkDataTest, PlayerMessagesHaveTheirSizesAndTheirOrder) {
    ChrDamageActionCtrl damage;
    // One row is a state set up on a fresh character, then the message ids expected from a single
    // frame in their sending order, with the total size of each message. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*set)(NetCharacter&);
        std::vector<zk_int32> ids;
        std::vector<zk_size_t> sizes;
    };
    const Case cases[] = {
        {"ladder entered, side set",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotLadder] = 6;
             c.status.SetStatusFlag(ChrStatusFlag::LadderDashAllowed, true);
         },
         {0, 2},
         {12, 8}},
        {"message 8",
         [](NetCharacter& c) { c.status.SetStatusFlag(ChrStatusFlag::NpcAction, true); },
         {8},
         {8}},
        {"attack entered", [](NetCharacter& c) { c.motion.nodeStates[kNodeSlotAttack] = 6; }, {9}, {12}},
        {"attack with parameter A",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotAttack] = 6;
             // A parameter changes which message carries the attack instead of adding one: A gives
             // 14, B gives 11 and a throw gives 10, each in place of 9.
             c.status.attackParamA = 3;
         },
         {14},
         {12}},
        {"attack with parameter B",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotAttack] = 6;
             c.status.attackParamB = 3;
         },
         {11},
         {16}},
        {"throw attack",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotAttack] = 6;
             c.motion.throwAttackId = 77;
         },
         {10},
         {12}},
        {"attack kind 47 and cancel",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotAttack] = 2;
             // Both messages go out, 15 ahead of 13; the order of sending does not follow the ids.
             c.status.attackRequestKind = 47;
             c.status.SetStatusFlag(ChrStatusFlag::AttackCancel, true);
         },
         {15, 13},
         {8, 8}},
        {"guard while moving",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotGuardWhileMoving] = 2;
             c.status.guardSide = 2;
         },
         {16},
         {12}},
        {"dodge and step",
         [](NetCharacter& c) {
             // For a player the dodge wins and the step is dropped. A non-player character does
             // the reverse and sends just its step message.
             c.motion.nodeStates[kNodeSlotDodge] = 6;
             c.motion.nodeStates[kNodeSlotStep] = 6;
         },
         {18},
         {12}},
        {"step", [](NetCharacter& c) { c.motion.nodeStates[kNodeSlotStep] = 6; }, {19}, {12}},
        {"jump", [](NetCharacter& c) { c.motion.nodeStates[kNodeSlotJump] = 6; }, {20}, {20}},
        {"item use", [](NetCharacter& c) { c.motion.nodeStates[kNodeSlotItemUse] = 6; }, {21}, {12}},
        {"gesture and per-frame bits",
         [](NetCharacter& c) {
             c.motion.nodeStates[kNodeSlotGesture] = 6;
             // The gesture gives 23 and the three bits give 24, 25 and 28.
             c.motion.perFrameWords[0] = 1 | 2 | 16;
         },
         {23, 24, 25, 28},
         {8, 8, 8, 20}},
        {"hit-back before caught",
         [](NetCharacter& c) {
             // Both nodes are entered in the same frame and the hit-back suppresses message 33,
             // which the next row shows for the caught node alone.
             c.motion.nodeStates[kNodeSlotHitBack] = 6;
             c.motion.nodeStates[kNodeSlotCaught] = 6;
         },
         {27},
         {12}},
        {"caught", [](NetCharacter& c) { c.motion.nodeStates[kNodeSlotCaught] = 6; }, {33}, {16}},
        {"reaction",
         [](NetCharacter& c) {
             c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
             c.status.damageLatchByte = 1;
         },
         {26},
         {16}},
        {"movement and flag 16 and stagger",
         [](NetCharacter& c) {
             c.status.movementMode = 3;
             c.status.SetStatusFlag(ChrStatusFlag::QuickStop, true);
             // Message 29 follows 34 and 35 although its id is lower, so the stagger is examined
             // after the movement states.
             c.status.staggerByte = 4;
         },
         {34, 35, 29},
         {8, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new character for each row starts with its change detectors at zero, so no row sees an
        // edge left by the one before.
        Build(kLocalPlayer);
        DamageHolder holder(character.get(), &damage);
        character->SetActionCtrl(&holder);
        c.set(*character);
        character->GetOperator()->PostUpdate(Frame());
        std::vector<zk_int32> ids;
        std::vector<zk_size_t> sizes;
        for (const Bytes& b : world.Sent(ChrMotionPacketReceiver::kTypeEvent)) {
            // Byte 4 is the message id; the four bytes before it are the sender's online id.
            ids.push_back(b[4]);
            sizes.push_back(b.size());
            EXPECT_EQ(I32At(b, 0), 0x1234);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(sizes, c.sizes);
        // The local player's messages also go into the ghost recording, as records of kind 1.
        const std::vector<ChrPacketWriter::GhostRecord> ghosts = ChrPacketWriter::GhostRecords(world.ghosts.GetRecorder());
        EXPECT_EQ(ghosts.size(), ids.size());
        for (const ChrPacketWriter::GhostRecord& ghost : ghosts) EXPECT_EQ(ghost.kind, 1u);
        world.session.sent.clear();
        // The holder dies at the end of this round, so the character must let go of it first.
        character->SetActionCtrl(nullptr);
        world.ghosts.Clear();
    }
}

TEST_F(NetworkDataTest, PlayerMessagePayloadsAreTheWireLayout) {
    Build(kLocalPlayer);
    // References into the character stay valid because this test calls Build once. From here on
    // one character goes through several states, so nodes and sent messages are cleared between
    // the sections.
    ChrStatusRecord& s = character->status;
    ChrMotionStateRecord& m = character->motion;
    // Message 9: hand byte 0, follow-up clear, category 5; hand 3, weapon 9; size 2; attack id.
    s.handByte = 0;
    s.attackCategory = 5;
    s.attackHand = 3;
    s.weaponKind = 9;
    s.attackSizeValue = 2;
    m.attackIds[0] = 123456;
    SetNode(kNodeSlotAttack, true);
    character->GetOperator()->PostUpdate(Frame());
    std::vector<Bytes> sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    // Bit 0 is set for hand byte 0, bit 1 would be the follow-up, and the category starts at bit
    // 2: 1 + 20 = 21.
    EXPECT_EQ(sent[0][5], 1u | (5u << 2));
    // The hand takes the upper three bits and the weapon the lower five: 96 + 9 = 105.
    EXPECT_EQ(sent[0][6], (3u << 5) | 9u);
    EXPECT_EQ(sent[0][7], 2u);
    EXPECT_EQ(I32At(sent[0], 8), 123456);
    world.session.sent.clear();

    // Message 18: the dodge kind, the int8 yaw of the dodge vector and its length.
    ClearNodes();
    s.dodgeKind = 2;
    s.dodgeVector = {-3.0f, 0.0f, 0.0f, 0.0f};
    SetNode(kNodeSlotDodge, true);
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], 2u);
    EXPECT_EQ(static_cast<zk_int8>(sent[0][6]), -63);  // -pi/2 * 127 / pi = -63.5
    // The length of the vector is sent as a float beside the coarse yaw byte, so the distance
    // keeps its precision.
    EXPECT_EQ(F32At(sent[0], 8), 3.0f);
    world.session.sent.clear();

    // Message 20: the jump vector.
    ClearNodes();
    s.jumpVector = {0.5f, 4.0f, -1.0f, 0.0f};
    SetNode(kNodeSlotJump, true);
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(F32At(sent[0], 8), 0.5f);
    EXPECT_EQ(F32At(sent[0], 12), 4.0f);
    EXPECT_EQ(F32At(sent[0], 16), -1.0f);
    world.session.sent.clear();

    // Message 0: start bit for ladder start 0, and the ladder's handle word.
    ClearNodes();
    s.ladderStart = 0;
    s.ladderHandle = GameEntityHandle(0x00ABCDEFu);
    SetNode(kNodeSlotLadder, true);
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    // The bit is inverted with respect to the field: ladder start 0 is sent as 1.
    EXPECT_EQ(sent[0][5], 1u);
    EXPECT_EQ(I32At(sent[0], 8), 0x00ABCDEF);
    world.session.sent.clear();
    // Leaving the ladder sends message 1 with the end byte.
    ClearNodes();
    s.ladderEnd = 1;
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 1u);
    EXPECT_EQ(sent[0][5], 1u);
    world.session.sent.clear();

    // Message 28: the damage controller's reaction and the two yaws; facing -X makes x = pi/2.
    ChrDamageActionCtrl damage;
    damage.reactionState = 5;
    damage.reactionFlag = 1;
    damage.reactionAngle = kPi / 4.0f;
    damage.messageWords[2] = -9;
    DamageHolder holder(character.get(), &damage);
    character->SetActionCtrl(&holder);
    character->Place({0.0f, 0.0f, 0.0f, 1.0f}, -kPi / 2.0f);
    s.attackHand = 1;
    s.reactionGuardByte = 0;
    m.guardId = 4321;
    m.perFrameWords[0] = 16;
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 28u);
    // Reaction state 5 lies in the low bits with bits 4 and 5 set above it, 53 in all.
    EXPECT_EQ(sent[0][5], (1u << 5) | 5u | (1u << 4));
    EXPECT_EQ(I16At(sent[0], 6), 1);
    // Computed with the character's own calculator so that the expectation shares its sign
    // convention. With x at pi/2 the first yaw is 3pi/4, about 24575 once quantised, and the
    // second about 16383.
    const zk_float32 x = -character->calculator.GetSignedYawTo({0.0f, 0.0f, 1.0f, 0.0f}).x;
    EXPECT_EQ(I16At(sent[0], 8), ChrSyncRecord::QuantizeAngle16(kPi / 4.0f + x));
    EXPECT_EQ(I16At(sent[0], 10), ChrSyncRecord::QuantizeAngle16(x));
    // Guards against a yaw of zero on both sides, which would let the two comparisons above pass
    // without testing anything.
    EXPECT_NE(I16At(sent[0], 10), 0);
    EXPECT_EQ(I32At(sent[0], 12), 4321);
    EXPECT_EQ(I32At(sent[0], 16), -9);
    // The holder and its damage controller are locals, while the character lives on in the
    // fixture.
    character->SetActionCtrl(nullptr);
}

TEST_F(NetworkDataTest, TheChangeDetectorsStartAtZeroSoAStateAlreadyOnIsSentInTheFirstFrame) {
    // Driven by another machine while the states come on: nothing is sent and nothing remembered.
    Build(kLocalPlayer, 0);
    // Active but not freshly entered, so message 0 is absent from the list expected below.
    SetNode(kNodeSlotLadder, false);
    character->status.SetStatusFlag(ChrStatusFlag::LadderDashAllowed, true);
    SetNode(kNodeSlotGuardWhileMoving, false);
    character->status.guardSide = 1;
    character->status.staggerByte = 2;
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEvent).empty());
    // The first frame driven here sends each "on" message once.
    character->GetOperator()->SetControlMode(1);
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{2, 16, 29}));
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEvent).empty());
    // And the "off" messages when they end.
    character->status.SetStatusFlag(ChrStatusFlag::LadderDashAllowed, false);
    character->status.guardSide = 0;
    character->status.staggerByte = 0;
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{3, 17, 30}));
    // A chain ending inside the attack sends message 12 once.
    character->motion.attackChainWord = 1;
    // This frame lets the detector see the chain running; message 12 comes from its fall to zero
    // in the next one.
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEvent).empty());
    character->motion.attackChainWord = 0;
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{12}));
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEvent).empty());
}

TEST_F(NetworkDataTest, ALadderAttackIsSentOnItsFirstFrameAndThenOnlyForAFollowUpPress) {
    Build(kLocalPlayer);
    SetNode(kNodeSlotLadder, false);
    character->motion.attackActiveWord = 1;
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{9}));
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEvent).empty());
    // The press of bit 9 repeats the message although the attack word has not changed.
    Manipulator()->SetBit0(9, true);
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{9}));
    // With the press released, leaving the ladder is the one thing that can cause the repeat
    // further down. The attack word stays 1 throughout.
    Manipulator()->SetBit0(9, false);
    // Leaving the ladder forgets it: the next ladder attack is sent at once again.
    ClearNodes();
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{1}));
    SetNode(kNodeSlotLadder, false);
    EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEvent), (std::vector<zk_int32>{9}));
}

TEST_F(NetworkDataTest, NonPlayerMessagesCarryTheNetworkIndexAndTheRememberedAttackNumber) {
    Build(kEnemy);
    // Dodge and step entered together: the step message only.
    SetNode(kNodeSlotDodge, true);
    SetNode(kNodeSlotStep, true);
    character->GetOperator()->PostUpdate(Frame());
    std::vector<Bytes> sent = world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent);
    ASSERT_EQ(sent.size(), 1u);
    // Network index 5, then event type 11, the step, without a payload.
    EXPECT_EQ(sent[0], (Bytes{5, 11}));
    world.session.sent.clear();
    ClearNodes();

    // Attack 5 requested; noticed in the frame the request already says 7: 5 is sent.
    character->status.enemyAttackHand = 2;
    character->status.attackRequestKind = 5;
    // This frame has no attack node, so nothing goes out, but request 5 is remembered for the
    // attack that starts next.
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEnemyEvent).empty());
    character->status.attackRequestKind = 7;
    SetNode(kNodeSlotAttack, true);
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent);
    ASSERT_EQ(sent.size(), 1u);
    // The number is sent less one in the low five bits with the hand above: 5 becomes 4 and the
    // byte is 64 + 4 = 68. The network AI manipulator splits its type 0 event the same way.
    EXPECT_EQ(sent[0], (Bytes{5, 0, (2u << 5) | 4u}));
    world.session.sent.clear();
    // Numbers 33 to 39 go as message 1 with four bits of number.
    ClearNodes();
    character->status.attackRequestKind = 35;
    character->motion.attackActiveWord = 1;
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent);
    ASSERT_GE(sent.size(), 1u);
    // 35 less one is 34, whose low four bits are 2; with hand 2 above them the byte is 32 + 2 =
    // 34.
    EXPECT_EQ(sent[0], (Bytes{5, 1, (2u << 4) | (34u & 15u)}));
    world.session.sent.clear();
    // Ends the attack and its request so that neither adds a message to the next section.
    character->motion.attackActiveWord = 0;
    character->status.attackRequestKind = 0;

    // Request bits and the ladder and damage messages with their sizes.
    Manipulator()->SetBit2(24, true);
    Manipulator()->SetBit1(16, true);
    Manipulator()->SetBit1(12, true);
    SetNode(kNodeSlotLadder, true);
    character->status.SetStatusFlag(ChrStatusFlag::LadderDashAllowed, true);
    character->status.damageLatchByte = 1;
    character->status.SetStatusFlag(ChrStatusFlag::GuardBreak, true);
    character->GetOperator()->PostUpdate(Frame());
    std::vector<zk_int32> ids;
    std::vector<zk_size_t> sizes;
    for (const Bytes& b : world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent)) {
        EXPECT_EQ(b[0], 5u);
        ids.push_back(b[1]);
        sizes.push_back(b.size());
    }
    EXPECT_EQ(ids, (std::vector<zk_int32>{6, 9, 12, 15, 17, 21}));
    EXPECT_EQ(sizes, (std::vector<zk_size_t>{2, 2, 2, 8, 2, 2}));
    world.session.sent.clear();
    // The damage message only on its rising edge; the ladder exit with the end byte (4 bytes).
    Manipulator()->ClearBits();
    ClearNodes();
    character->status.ladderEnd = 1;
    // The damage latch and the ladder flag are still set here, so the single message shows that
    // neither repeats while unchanged.
    character->GetOperator()->PostUpdate(Frame());
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{5, 16, 1, 0}));
    // No type-55 message ever, and nothing at all without a network index.
    EXPECT_TRUE(world.Sent(ChrMotionPacketReceiver::kTypeEvent).empty());
    world.session.sent.clear();
    // A placement of -1 gives no network index. The step entered next would otherwise send event
    // 11.
    character->SetPlacement(-1);
    SetNode(kNodeSlotStep, true);
    EXPECT_TRUE(Step(ChrMotionPacketReceiver::kTypeEnemyEvent).empty());
}

TEST_F(NetworkDataTest, OneOffNoticesAndWhoSendsThem) {
    Build(kLocalPlayer, 0);
    NetCharacter target(kEnemy, ZKKR::GetDefaultHeap(), 9);
    world.AddOnlineId(&target, -77);
    // Action ids go out whoever drives the character; the others only when driven here.
    data->SendActionId(31);
    data->SendLockTarget(&target);
    data->SendMessage6(4);
    data->SendTargetAction(&target, -2, 7, 8);
    std::vector<Bytes> sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x34, 0x12, 0, 0, 31, 0, 0, 0}));
    // Counts messages of every type, so a refused notice cannot have left under another one.
    EXPECT_EQ(world.session.sent.size(), 1u);
    world.session.sent.clear();

    character->GetOperator()->SetControlMode(1);
    data->SendLockTarget(&target);
    sent = world.Sent(ChrLockOnPacketReceiver::kTypePlayer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(I32At(sent[0], 0), 0x1234);
    EXPECT_EQ(I32At(sent[0], 4), -77);
    data->SendTargetAction(&target, -2, 7, 8);
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 16u);
    EXPECT_EQ(sent[0][4], 4u);
    // The target travels as its entity handle word here, whereas the lock-on message names it by
    // its online id, -77.
    EXPECT_EQ(static_cast<zk_uint32>(I32At(sent[0], 8)), GameEntityHandle::FromCharacter(&target).GetWord());
    EXPECT_EQ(I16At(sent[0], 12), -2);
    // The last two arguments arrive in reverse order, 8 before 7. The non-player form below keeps
    // them as they were passed.
    EXPECT_EQ(sent[0][14], 8u);
    EXPECT_EQ(sent[0][15], 7u);
    data->SendMessage5(0x01020304, 9, 10);
    // Compares the last message because the target action is still in the session. The id
    // 0x01020304 is stored low byte first.
    EXPECT_EQ(world.Sent(ChrMotionPacketReceiver::kTypeEvent).back(), (Bytes{0x34, 0x12, 0, 0, 5, 9, 10, 0, 4, 3, 2, 1}));
    world.session.sent.clear();

    // A non-player character: lock-on type 46, the weapon state as packet 65, message 14 on 56.
    Build(kEnemy);
    data->SendLockTarget(&target);
    sent = world.Sent(ChrLockOnPacketReceiver::kTypeCharacter);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 5u);
    data->SendWeaponSlot(5, 1);
    // Slot 5 stays in the low bits and the second argument sets bit 3, giving 13.
    EXPECT_EQ(world.Sent(ChrEquipPacketReceiver::kTypeEnemyState).back(), (Bytes{5, 8 | 5}));
    data->SendTargetAction(&target, 1, 2, 3);
    sent = world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 12u);
    EXPECT_EQ((Bytes{sent[0][0], sent[0][1], sent[0][2], sent[0][3], sent[0][4]}), (Bytes{5, 14, 1, 2, 3}));
    data->SendShortActionId(40);
    EXPECT_EQ(world.Sent(ChrMotionPacketReceiver::kTypeEnemyEvent).back(), (Bytes{5, 40}));
    // Without a session nothing leaves.
    world.session.sent.clear();
    NetSessionTestSupport::InstallSessionManager(nullptr);
    data->SendActionId(1);
    data->SendShortActionId(1);
    // Installed again before the check so that the rest of the fixture works with a session.
    NetSessionTestSupport::InstallSessionManager(&world.session);
    EXPECT_TRUE(world.session.sent.empty());
}

// The short packets carry the network index in one byte: a character whose index does not fit
// sends none of them (its low byte would name another character); the lock-on word carries it all.
TEST_F(NetworkDataTest, AnIndexAboveOneByteSendsNoShortPacketAndTheWholeIndexInTheLockOn) {
    Build(kEnemy);
    NetCharacter target(kEnemy, ZKKR::GetDefaultHeap(), 9);
    world.AddOnlineId(&target, -77);
    // 255 is the largest index that fits in one byte. 261 has the low byte 5, so a cut index would
    // name the character with index 5.
    for (const zk_uint32 index : {255u, 256u + 5u}) {
        SCOPED_TRACE(index);
        world.session.sent.clear();
        character->SetPlacement(static_cast<zk_int32>((index << 22) | 0x0102u));
        ASSERT_EQ(ChrNetworkDataCtrl::GetNetworkIndex(character.get()), static_cast<zk_int32>(index));
        const bool fits = index <= 255;
        data->SendWeaponSlot(1, 0);
        EXPECT_EQ(world.Sent(ChrEquipPacketReceiver::kTypeEnemyState).size(), fits ? 1u : 0u);
        data->SendShortActionId(40);
        data->SendTargetAction(&target, 1, 2, 3);
        SetNode(kNodeSlotStep, true);
        // Step collects the two notices sent just above together with the frame's own step
        // message, hence three.
        EXPECT_EQ(Step(ChrMotionPacketReceiver::kTypeEnemyEvent).size(), fits ? 3u : 0u);
        data->SendLockTarget(&target);
        const std::vector<Bytes> lock = world.Sent(ChrLockOnPacketReceiver::kTypeCharacter);
        ASSERT_EQ(lock.size(), 1u);
        EXPECT_EQ(I32At(lock[0], 0), static_cast<zk_int32>(index));
    }
}

TEST_F(NetworkDataTest, ReceivedLockOnAndStatusNotices) {
    Build(kRemotePlayer, 0);
    NetCharacter target(kEnemy, ZKKR::GetDefaultHeap(), 9);
    data->ReceiveLockOn(&target, 3);
    EXPECT_EQ(character->target.lockOnTarget.GetWord(), ChrHandle().Assign(&target).GetWord());
    EXPECT_NE(character->target.requestFlags & ChrTargetRecord::kRequestLockOnTarget, 0u);
    EXPECT_TRUE(data->IsLockTargetRequested());
    EXPECT_EQ(data->GetLockTargetValue(), 3);
    // A value of 0 withdraws the request that the value 3 made.
    data->ReceiveLockOn(&target, 0);
    EXPECT_FALSE(data->IsLockTargetRequested());

}

// A status notice reaches the player game data of a player in the player list only, low byte.
TEST_F(NetworkDataTest, AReceivedStatusGoesToAListedPlayersGameData) {
    PlayerActionTestCharacter::PlayerCharacter player(kRemotePlayer);
    ChrNetworkDataCtrl playerData;
    ASSERT_TRUE(playerData.Attach(&player));
    // The two statuses differ in their low byte, 0x11 and 0x12, so a value stored too early would
    // show.
    playerData.ReceiveStatus(0x111);
    EXPECT_EQ(player.data.GetSyncedStatusByte(), 0) << "not in the player list";
    world.AddPlayer(&player, 2);
    playerData.ReceiveStatus(0x112);
    EXPECT_EQ(player.data.GetSyncedStatusByte(), 0x12);
    // A listed character that is not a player has no game data: nothing happens.
    Build(kRemotePlayer, 0);
    world.AddPlayer(character.get(), 3);
    // There is nothing to compare here; the call has to return normally for a listed character
    // without game data.
    data->ReceiveStatus(5);
    playerData.Detach();
}

TEST_F(NetworkDataTest, EquipmentNoticesNeedTheirWholeBodyAndHandAndIdInRange) {
    Build(kRemotePlayer, 0);
    ChrAsmTestCtrl appearance;
    character->SetEquipData(&appearance.GetEquipData());
    character->SetAppearance(&appearance);
    Bytes body(16, 0);
    body[4] = 0x2A;
    body[5] = 0x2B;
    // 12345 is 0x3039, so bytes 4 and 5 now hold 0x39 and 0x30. The same body serves the three
    // notices, which read these bytes as a byte, a pair or a weapon id.
    ZKUT::StoreLittleEndian32(body.data() + 4, 12345);
    body[8] = 1;
    for (zk_size_t size = 0; size <= body.size(); ++size) {
        SCOPED_TRACE(size);
        // The least size reaches the last byte used, and the greatest is that rounded up to four:
        // 5 to 8 for the byte, 6 to 8 for the pair, 9 to 12 for the slot. A longer body is refused
        // like a short one.
        EXPECT_EQ(data->ApplyEquipByte(body.data(), size), size >= 5 && size <= 8);
        EXPECT_EQ(data->ApplyEquipPair(body.data(), size), size >= 6 && size <= 8);
        EXPECT_EQ(data->ApplyEquipSlot(body.data(), size), size >= 9 && size <= 12);
    }
    EXPECT_EQ(appearance.networkByte, body[4]);
    EXPECT_TRUE(appearance.networkByteChanged);
    EXPECT_EQ(appearance.networkPair[0], body[4]);
    EXPECT_EQ(appearance.networkPair[1], body[5]);
    // The weapon id is the override of the hand of byte 8, as packet 59 applies it.
    EXPECT_EQ(appearance.GetEquipData().GetOverrideWeaponId(1), 12345);
    struct Case {
        zk_uint8 hand;
        zk_int32 id;
        bool applied;
    };
    // Hands 0 and 1 are accepted; -1 is the lowest weapon id that passes and -2 is refused.
    for (const Case& c : {Case{0, 6000000, true}, Case{1, 5, true}, Case{1, -1, true}, Case{2, 1, false},
                          Case{255, 1, false}, Case{0, -2, false}}) {
        ZKUT::StoreLittleEndian32(body.data() + 4, static_cast<zk_uint32>(c.id));
        body[8] = c.hand;
        EXPECT_EQ(data->ApplyEquipSlot(body.data(), 9), c.applied) << int(c.hand) << " " << c.id;
        if (c.applied) EXPECT_EQ(appearance.GetEquipData().GetOverrideWeaponId(c.hand), c.id) << int(c.hand);
    }
    // The last row tried to store -2 for hand 0; the earlier id has to survive that refusal.
    EXPECT_EQ(appearance.GetEquipData().GetOverrideWeaponId(0), 6000000);
    EXPECT_FALSE(data->ApplyEquipSlot(nullptr, 9));
    // Without equipment data or an appearance there is nothing to apply to.
    character->SetEquipData(nullptr);
    character->SetAppearance(nullptr);
    EXPECT_FALSE(data->ApplyEquipByte(body.data(), 8));
    EXPECT_FALSE(data->ApplyEquipPair(body.data(), 8));
    EXPECT_FALSE(data->ApplyEquipSlot(body.data(), 12));
}

TEST_F(NetworkDataTest, TheSnapshotHoldsPositionFacingHitPointsAndFlags) {
    Build(kLocalPlayer);
    character->Place({4.0f, 5.0f, 6.0f, 1.0f}, 0.0f);
    character->status.SetStatusFlag(ChrStatusFlag::Falling, true);
    character->status.playerSyncState = 3;
    ChrPhysicalProxyTestAccess::SetGrounded(character->proxy, true);
    ChrNetSnapshot snapshot;
    data->FillSnapshot(&snapshot);
    EXPECT_EQ(snapshot.position[2], 6.0f);
    EXPECT_EQ(snapshot.forward[2], 1.0f);
    EXPECT_EQ(snapshot.hitPoints, 100);
    // 0x30 is synchronisation state 3 shifted up by four. With no hit points and no ground
    // contact, 0x01 and 0x04 disappear below while 0x02 for falling remains.
    EXPECT_EQ(snapshot.flags, 0x01 | 0x02 | 0x04 | 0x30);
    for (zk_uint8 b : snapshot.reserved) EXPECT_EQ(b, 0);
    character->GetGaugeRecord()->hitPoints = 0;
    ChrPhysicalProxyTestAccess::SetGrounded(character->proxy, false);
    // The same snapshot is filled again, so the flags have to be set afresh and not added to the
    // old ones.
    data->FillSnapshot(&snapshot);
    EXPECT_EQ(snapshot.flags, 0x02 | 0x30);
}

// The item hold's falling edge is sent only for an item the game's inventory holds.
class NetworkDataItemTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        // The base class sets up the game first. The network world is held by pointer so that it
        // can be created after that and removed before the base class takes the game down.
        HandleWorldTest::SetUp();
        world = std::make_unique<NetWorld>();
        character = std::make_unique<NetCharacter>(kLocalPlayer);
        auto* op = new OwnOperator<>();
        ASSERT_TRUE(character->SetOperator(op));
        op->SetControlMode(1);
        world->AddOnlineId(character.get(), 0x1234);
    }
    void TearDown() override {
        // Reverse order of SetUp: the character goes while the network world still exists.
        character.reset();
        world.reset();
        HandleWorldTest::TearDown();
    }
    // Holds, then lets go of, the item: the ids of the event messages sent as it is let go.
    std::vector<zk_int32> LetGo(zk_int32 itemId) {
        character->status.itemId = itemId;
        character->status.SetStatusFlag(ChrStatusFlag::ItemHold, true);
        character->GetOperator()->PostUpdate(Frame());
        // Discards what the start of the hold sent, so the result holds just the messages of the
        // release. The first frame is needed for the detector to see the hold at all.
        world->TakeIds(ChrMotionPacketReceiver::kTypeEvent);
        character->status.SetStatusFlag(ChrStatusFlag::ItemHold, false);
        character->GetOperator()->PostUpdate(Frame());
        return world->TakeIds(ChrMotionPacketReceiver::kTypeEvent);
    }
    std::unique_ptr<NetWorld> world;
    std::unique_ptr<NetCharacter> character;
};

TEST_F(NetworkDataItemTest, TheItemHoldsEndIsSentOnlyForAnItemHeld) {
    // Both items are set up for the inventory but only 70 is put into it. Item 71 goes through the
    // same hold and release and must send nothing, so being known is not enough.
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {70, 71});
    ASSERT_TRUE(held.IsReady());
    ASSERT_TRUE(held.Hold(70, 2));
    EXPECT_EQ(LetGo(70), (std::vector<zk_int32>{22}));
    EXPECT_TRUE(LetGo(71).empty());
}

}  // namespace ChrNetworkDataCtrlTest
