// The network AI manipulator: the event table and its sizes, events only from the enemy's owner,
// following the synchronised position (snapping at the radius, 50 m for kind 6000, and when stuck,
// never to a non-finite position), and a held death notice keeping events pending.
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace ChrNetAiManipulatorTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

constexpr zk_int8 kEnemyType = 6;
// The world's entry holds this id as it is, while the character's generatorOrigin holds it shifted
// up by eight bits, so 0x123 becomes 0x12300. Both sides must use the same id for the ownership
// lookup to find the entry.
constexpr zk_uint16 kGeneratorId = 0x123;

// An enemy at the origin facing +Z whose generator another machine owns, driven by its network AI
// manipulator.
class NetAiManipulatorTest : public ::testing::Test {
protected:
    void SetUp() override { Build(0); }
    // May run several times in one test: it drops the borrowed operator pointer, replaces the
    // character and leaves exactly one generator entry, so nothing from an earlier round carries
    // over.
    void Build(zk_int32 kind) {
        op = nullptr;
        character = std::make_unique<NetCharacter>(kEnemyType);
        character->status.kind = kind;
        character->generatorOrigin = static_cast<zk_int32>(kGeneratorId) << 8;
        character->Place({0.0f, 0.0f, 0.0f, 1.0f});
        world.enemies.entries.clear();
        world.enemies.entries.push_back({kGeneratorId, 1, false});
        // The operator is handed to the character through SetOperator; the fixture keeps a
        // borrowed pointer and deletes nothing itself.
        op = new OwnOperator<ChrNetAiManipulator>();
        ASSERT_TRUE(character->SetOperator(op));
        op->SetControlMode(0);
    }
    ChrNetAiManipulator* M() const { return op->Own(); }
    // Puts the state straight into the network data without a synchronisation object. Fields other
    // than position and flags keep their defaults.
    void Sync(zk_float32 x, zk_float32 y, zk_float32 z, zk_uint8 flags = 0) {
        ChrSyncState state;
        state.position[0] = x;
        state.position[1] = y;
        state.position[2] = z;
        state.flags = flags;
        op->GetNetworkData()->ReceiveGhostState(state);
    }
    // Byte 1 is the event type, and the length of the list is the size being tested.
    bool Event(std::vector<zk_uint8> bytes) {
        return M()->ReceiveEnemyEvent(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    void Frame(zk_float32 dt = 0.1f) { op->Update(GameTestSupport::Frame(dt)); }
    // A snap raises bit 4 of word 0, which event type 2 raises as well, so this tells of a snap
    // only in a test that sends no such event.
    bool Snapped() const { return M()->TestBit0(4); }

    // Declared before the character so that it is destroyed after it.
    NetWorld world;
    std::unique_ptr<NetCharacter> character;
    OwnOperator<ChrNetAiManipulator>* op = nullptr;
};

TEST_F(NetAiManipulatorTest, EventsOfTheirOwnSizeAreTakenAndEveryOtherSizeOrTypeIsIgnored) {
    // Indexed by event type; the sizes include the two leading bytes, so a size of 2 means an
    // event without payload.
    const zk_uint32 sizes[] = {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 12, 8, 4, 2, 2, 2, 2, 2};
    for (zk_uint32 type = 0; type < 22; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ChrNetAiManipulator::EventSize(type), sizes[type]);
        for (zk_uint32 size = 0; size <= 16; ++size) {
            std::vector<zk_uint8> bytes(size, 0);
            // Sizes 0 and 1 have no type byte to fill in; they must be refused for their length
            // alone.
            if (size > 1) bytes[1] = static_cast<zk_uint8>(type);
            EXPECT_EQ(M()->ReceiveEnemyEvent(bytes.data(), size), size == sizes[type]) << size;
        }
    }
    // 22 is the first type past the table and 255 the largest a byte can hold. Size 0 marks an
    // unknown type, so even a two-byte event of it is refused.
    for (zk_uint32 type : {22u, 31u, 255u}) {
        EXPECT_EQ(ChrNetAiManipulator::EventSize(type), 0u);
        EXPECT_FALSE(Event({0, static_cast<zk_uint8>(type)}));
    }
    EXPECT_FALSE(M()->ReceiveEnemyEvent(nullptr, 2));
}

TEST_F(NetAiManipulatorTest, ATargetEventOfTheWrongSizeChangesNothing) {
    EXPECT_FALSE(Event({0, 14, 1, 2, 3, 0, 0, 0}));
    ChrTargetInfo info;
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.value, 0);
    EXPECT_EQ(info.target.GetWord(), 0u);
    EXPECT_EQ(M()->GetState() & ChrNetAiManipulator::kStateEventPending, 0);
    // The whole one: kind, target, extra, value. The target is named by its online id, never taken
    // as a handle of this machine: one this machine does not know names nothing.
    EXPECT_TRUE(Event({0, 14, 5, 6, 7, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.value, 5);
    EXPECT_EQ(info.target.GetWord(), 0u);
    // The two small bytes land in swapped order: byte 4 (7) goes to word 0 and byte 3 (6) to word
    // 1.
    EXPECT_EQ(info.words[0], 7);
    EXPECT_EQ(info.words[1], 6);
    EXPECT_EQ(M()->GetPendingEvent(), 14);
    // A ladder event names kind 2 for side bit set, 3 otherwise; a mode event clears the target.
    EXPECT_TRUE(Event({0, 15, 0, 0, 9, 0, 0, 0}));
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.value, 3);
    EXPECT_EQ(info.target.GetWord(), 0u) << "no entity is known here by id 9";
    EXPECT_TRUE(Event({0, 16, 0x02, 0}));
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.value, 0);
    EXPECT_EQ(M()->GetModeByte(), 0x06);
}

TEST_F(NetAiManipulatorTest, OnlyTheOwnerSpeaksForTheEnemy) {
    // Owned here, or made without a generator: no other machine may send its events.
    world.enemies.entries[0].ownedHere = true;
    EXPECT_FALSE(Event({0, 10}));
    world.enemies.entries[0].ownedHere = false;
    EXPECT_TRUE(Event({0, 10}));
    // An origin of -1 means no generator. The refused event 11 must also leave the earlier event
    // 10 pending.
    character->generatorOrigin = -1;
    EXPECT_FALSE(Event({0, 11}));
    EXPECT_EQ(M()->GetPendingEvent(), 10);
}

TEST_F(NetAiManipulatorTest, EventsTurnIntoInputOnceAndAttackEventsCarryTheirIndices) {
    // The synchronised position equals the character's own and the moving flag is clear, so
    // following raises neither bit 4 of word 0 nor bit 5 of word 1, which events 2 and 10 are
    // checked by.
    Sync(0.0f, 0.0f, 0.0f);
    // Type 0 packs five bits of index under three bits of flag: 0xA7 is 101 00111, giving 5 and 7.
    // Type 1 splits its byte four and four, so 0x36 gives 3 and 6.
    EXPECT_TRUE(Event({0, 0, 0xA7}));
    EXPECT_EQ(M()->GetAiValueA(), 7);
    EXPECT_EQ(M()->GetStatusFlag(), 5);
    Frame();
    EXPECT_TRUE(M()->TestBit0(2));
    Frame();
    EXPECT_FALSE(M()->TestBit0(2)) << "an event acts once";
    EXPECT_TRUE(Event({0, 1, 0x36}));
    EXPECT_EQ(M()->GetAiValueB(), 6);
    EXPECT_EQ(M()->GetStatusFlag(), 3);
    Frame();
    EXPECT_TRUE(M()->TestBit0(3));

    struct Case {
        zk_uint8 type;
        zk_int32 group;
        zk_int32 bit;
    };
    // The group picks which of the four input words is tested. Type 17 comes last because its bit
    // is held and is looked at again after the loop.
    const Case cases[] = {{2, 0, 4},   {3, 0, 5},   {4, 0, 6},   {9, 1, 16},  {5, 2, 23},  {6, 2, 24},
                          {7, 2, 25},  {8, 2, 26},  {10, 1, 5},  {11, 1, 9},  {12, 1, 12}, {13, 1, 13},
                          {15, 2, 16}, {21, 3, 26}, {17, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<zk_uint8> bytes(ChrNetAiManipulator::EventSize(c.type), 0);
        bytes[1] = c.type;
        ASSERT_TRUE(Event(bytes));
        Frame();
        const bool raised = c.group == 0   ? M()->TestBit0(c.bit)
                            : c.group == 1 ? M()->TestBit1(c.bit)
                            : c.group == 2 ? M()->TestBit2(c.bit)
                                           : M()->TestBit3(c.bit);
        EXPECT_TRUE(raised);
    }
    // The hold flag stays until its clearing event; the one-shot bits are gone.
    Frame();
    EXPECT_TRUE(M()->TestBit1(1));
    EXPECT_FALSE(M()->TestBit2(26));
    EXPECT_TRUE(Event({0, 18}));
    EXPECT_EQ(M()->GetModeByte() & 0x08, 0);
    // 5 and 6 exclude each other.
    EXPECT_TRUE(Event({0, 5}));
    // No frame runs between the two events, so the second has to take back the bit of the first;
    // 0x20 alone remains.
    EXPECT_TRUE(Event({0, 6}));
    EXPECT_EQ(M()->GetOneShotBits(), 0x20);
}

TEST_F(NetAiManipulatorTest, AHeldDeathNoticeKeepsEventsPending) {
    Sync(0.0f, 0.0f, 0.0f);
    ChrNetActionRecord notice;
    notice.bytes[20] = 0x34;
    M()->ReceiveNetworkState(notice);
    EXPECT_TRUE(Event({0, 10}));
    Frame();
    EXPECT_TRUE(M()->TestBit3(25));
    // Bit 5 of word 1 is what event 10 raises once it acts; here it must wait behind the notice.
    EXPECT_FALSE(M()->TestBit1(5));
    EXPECT_NE(M()->GetState() & ChrNetAiManipulator::kStateEventPending, 0);
    ChrReceivedState death;
    M()->GetReceivedState(&death);
    EXPECT_EQ(death.value16, 0x34);
}

TEST_F(NetAiManipulatorTest, AnAttackSelectionAsksUntilTheStatusShowsItTaken) {
    Sync(0.0f, 0.0f, 0.0f);
    // 0x43 is 2 << 5 | 3, the same value 2 and index 3 that the status shows below once the
    // selection is taken.
    const zk_uint8 record = 0x43;
    M()->ReceiveAttackRecord(&record);
    EXPECT_TRUE(Event({0, 2}));
    Frame();
    EXPECT_TRUE(M()->TestBit0(2));
    EXPECT_FALSE(M()->TestBit0(4)) << "the selection stops the events";
    character->status.attackSelectedByte = 1;
    character->status.selectedAttackIndex = 3;
    character->status.selectedAttackValue = 2;
    // One frame both ends the request and lets the waiting event 2 act.
    Frame();
    EXPECT_FALSE(M()->TestBit0(2));
    EXPECT_TRUE(M()->TestBit0(4));
    EXPECT_EQ(M()->GetState() & ChrNetAiManipulator::kStateAttackPending, 0);
}

TEST_F(NetAiManipulatorTest, FarCharactersArePlacedAtOnceAndNearOnesMove) {
    struct Case {
        zk_int32 kind;
        zk_float32 distance;
        bool snaps;
    };
    // Exactly 10 m already snaps, so the radius itself counts as far.
    const Case cases[] = {{0, 12.0f, true}, {0, 10.0f, true}, {0, 9.0f, false},
                          {6000, 12.0f, false}, {6000, 49.0f, false}, {6000, 51.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.distance);
        Build(c.kind);
        EXPECT_EQ(M()->GetSnapRadius(), c.kind == 6000 ? 50.0f : 10.0f);
        Sync(c.distance, 0.0f, 0.0f, ChrSyncState::kFlagMoving);
        Frame(0.1f);
        EXPECT_EQ(Snapped(), c.snaps);
        const Vector4 target = M()->GetVector(2);
        // A near character gets a target halfway there after this 0.1 s frame: 9 m away gives 4.5.
        EXPECT_FLOAT_EQ(target.x, c.snaps ? c.distance : 0.5f * c.distance);
        EXPECT_TRUE(M()->TestBit1(4));
        // A snap ends the step before the moving flag is looked at.
        EXPECT_EQ(M()->TestBit1(5), !c.snaps);
    }
}

TEST_F(NetAiManipulatorTest, ACharacterWithoutProgressForASecondIsPlaced) {
    // 5 m lies inside the 10 m radius, so only the lack of progress can cause the snap.
    Sync(5.0f, 0.0f, 0.0f);
    // The character never moves: after the first commanded path every update counts as stuck.
    zk_int32 frames = 0;
    while (!Snapped() && frames < 20) {
        Frame(0.25f);
        ++frames;
    }
    EXPECT_TRUE(Snapped());
    // The first frame commands the path; the next four add 4 * 0.25 s, which reaches one second.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(M()->GetStuckTime(), 0.0f);
}

TEST_F(NetAiManipulatorTest, ANonFiniteSynchronisedPositionIsNotFollowed) {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    // Comparisons with NaN are false, so a radius check alone would take it for a near position.
    for (zk_float32 bad : {nan, inf, -inf}) {
        Sync(bad, 0.0f, 0.0f);
        Frame();
        EXPECT_FALSE(Snapped());
        EXPECT_FALSE(M()->TestBit1(4));
        const Vector4 target = M()->GetVector(2);
        EXPECT_TRUE(std::isfinite(target.x));
    }
}

TEST_F(NetAiManipulatorTest, TheFallRequestIsSentOnce) {
    Sync(0.0f, 0.0f, 0.0f);
    character->motion.nodeStates[kNodeSlotFalling] = kNodeStateActive;
    Frame();
    EXPECT_TRUE(M()->TestBit1(16));
    Frame();
    EXPECT_FALSE(M()->TestBit1(16));
    // Held back by the synchronised flags.
    Build(0);
    Sync(0.0f, 0.0f, 0.0f, 0x08);
    character->motion.nodeStates[kNodeSlotFalling] = kNodeStateActive;
    Frame();
    EXPECT_FALSE(M()->TestBit1(16));
}

}  // namespace ChrNetAiManipulatorTest
