// The network manipulator: warping when far away or stuck, steering towards the received position
// and facing, the request bits it raises, and the peer's 24-byte action record it decodes.
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrNetworkManipulatorTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_int8 kRemotePlayer = 2;
constexpr zk_int8 kGhost = 3;

// A remote player at the origin facing +Z, driven by its network manipulator, with its record
// arriving through the synchronisation manager.
class NetworkManipulatorTest : public ::testing::Test {
protected:
    void SetUp() override { Build(kRemotePlayer); }
    void Build(zk_int8 type) {
        character = std::make_unique<NetCharacter>(type);
        character->Place({0.0f, 0.0f, 0.0f, 1.0f});
        op = new OwnOperator<ChrNetworkManipulator>();
        ASSERT_TRUE(character->SetOperator(op));
        op->SetControlMode(0);
        NetPlayerTableTestSupport::ClearPlayers(world.players);
        world.AddPlayer(character.get(), 3);
    }
    ChrNetworkManipulator* M() const { return op->Own(); }
    // The peer's record: position and facing yaw (radians).
    void Receive(const Vector4& position, zk_float32 yaw = 0.0f, bool moving = false) {
        ChrSyncRecord::Fields fields;
        fields.position[0] = position.x;
        fields.position[1] = position.y;
        fields.position[2] = position.z;
        fields.facing[0] = std::sin(yaw);
        fields.facing[1] = 0.0f;
        fields.facing[2] = std::cos(yaw);
        fields.hitPoints = 100;
        fields.moving = moving;
        std::vector<zk_uint8> record(ChrSyncRecord::kSize, 0);
        ChrSyncRecord::Write(fields, record.data());
        world.DeliverSync(3, record);
    }
    void Frame(zk_float32 dt) {
        GameFrameRecord frame;
        frame.frameTime = dt;
        op->Update(frame);
    }

    NetWorld world;
    std::unique_ptr<NetCharacter> character;
    OwnOperator<ChrNetworkManipulator>* op = nullptr;
};

TEST_F(NetworkManipulatorTest, AttachTakesTheCharactersPlaceAndWithoutDataOnlyTheRecordBitCanBeSet) {
    NetCharacter placed(kRemotePlayer);
    placed.Place({1.0f, 2.0f, 3.0f, 1.0f}, kPi / 2.0f);
    ChrNetworkManipulator manipulator(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(manipulator.Attach(nullptr));
    ASSERT_TRUE(manipulator.Attach(&placed));
    EXPECT_EQ(manipulator.GetReceivedPosition().z, 3.0f);
    EXPECT_EQ(manipulator.GetGroundPosition().y, 2.0f);
    EXPECT_EQ(manipulator.GetLastPosition().w, 1.0f);
    manipulator.Detach();

    // No data yet: every bit clear but the record-present bit, the vectors untouched.
    Frame(0.1f);
    for (zk_int32 bit = 0; bit < 32; ++bit) {
        EXPECT_FALSE(M()->TestBit0(bit) || M()->TestBit1(bit) || M()->TestBit2(bit) || M()->TestBit3(bit))
            << bit;
    }
    EXPECT_EQ(M()->GetVector(2).w, 1.0f);
    EXPECT_EQ(M()->GetVector(3).z, 1.0f);
    ChrNetActionRecord record;
    M()->ReceiveNetworkState(record);
    Frame(0.1f);
    EXPECT_TRUE(M()->TestBit3(ChrNetworkManipulator::kBitRecordPresent));
    EXPECT_FALSE(M()->TestBit3(4));
}

TEST_F(NetworkManipulatorTest, AFarPositionWarpsAtOnceAndANearOneChangesNothing) {
    // 31 units away: warped to the received position in the same frame.
    Receive({31.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.1f);
    EXPECT_TRUE(M()->TestBit1(ChrNetworkManipulator::kBitWarp));
    EXPECT_EQ(M()->GetVector(4).x, 31.0f);
    EXPECT_EQ(M()->GetVector(4).w, 1.0f);
    EXPECT_EQ(M()->GetStuckTimer(), 0.0f);
    // The target record's warp request warps to the ground position whatever the distance.
    Receive({5.0f, 0.0f, 0.0f, 1.0f});
    character->target.requestFlags = 0x4;
    Frame(0.1f);
    EXPECT_TRUE(M()->TestBit1(ChrNetworkManipulator::kBitWarp));
    EXPECT_EQ(M()->GetVector(4).x, 5.0f);
    character->target.requestFlags = 0;

    // Two units away and making no progress, the stuck timer runs; within 0.1 it keeps its value.
    Receive({2.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.25f);
    Frame(0.25f);
    const zk_float32 stuck = M()->GetStuckTimer();
    EXPECT_GT(stuck, 0.0f);
    Receive({0.05f, 0.0f, 0.05f, 1.0f});
    Frame(0.25f);
    EXPECT_FALSE(M()->TestBit1(ChrNetworkManipulator::kBitWarp));
    EXPECT_EQ(M()->GetStuckTimer(), stuck);
}

TEST_F(NetworkManipulatorTest, OneSecondWithoutProgressWarpsToTheGroundPosition) {
    Receive({4.0f, 1.0f, 0.0f, 1.0f});
    zk_int32 frames = 0;
    while (!M()->TestBit1(ChrNetworkManipulator::kBitWarp) && frames < 100) {
        Frame(0.1f);
        ++frames;
    }
    // The first frame has no segment of its own yet; ten frames without progress make a second.
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(M()->GetVector(4).x, 4.0f);
    EXPECT_EQ(M()->GetStuckTimer(), 0.0f);
    // Progress along the steering segment resets the timer.
    Frame(0.1f);
    EXPECT_GT(M()->GetStuckTimer(), 0.0f);
    const Vector4 target = M()->GetVector(2);
    character->Place({target.x, target.y, target.z, 1.0f});
    Frame(0.1f);
    EXPECT_EQ(M()->GetStuckTimer(), 0.0f);
}

TEST_F(NetworkManipulatorTest, SteeringBlendsTowardsTheTargetAndTakesAnOppositeFacingAtOnce) {
    // dt 0.25: k5 = k6 = 1, the target is the ground position itself.
    Receive({3.0f, 2.0f, -4.0f, 1.0f}, kPi);
    Frame(0.25f);
    const Vector4 target = M()->GetVector(2);
    EXPECT_FLOAT_EQ(target.x, 3.0f);
    EXPECT_FLOAT_EQ(target.y, 2.0f);
    EXPECT_FLOAT_EQ(target.z, -4.0f);
    EXPECT_EQ(target.w, 1.0f);
    // Exactly opposite the forward axis: the received direction at once.
    const Vector4 facing = M()->GetVector(3);
    EXPECT_NEAR(facing.x, 0.0f, 1e-6f);
    EXPECT_NEAR(facing.z, -1.0f, 1e-6f);
    EXPECT_NEAR(M()->GetVector(1).z, -1.0f, 1e-6f);
    // Moving: the forward axis is the move vector; climbing bits from below the target.
    EXPECT_EQ(M()->GetVector(0).z, 1.0f);
    EXPECT_TRUE(M()->TestBit3(0) && M()->TestBit3(1) && M()->TestBit3(4));
    EXPECT_FALSE(M()->TestBit3(5));

    // dt 0.1: x and z blend by 0.5, y by 0.6; a quarter turn blends by 0.6 and renormalises.
    Receive({2.0f, 1.0f, 0.0f, 1.0f}, kPi / 2.0f, true);
    Frame(0.1f);
    const Vector4 half = M()->GetVector(2);
    EXPECT_FLOAT_EQ(half.x, 1.0f);
    EXPECT_FLOAT_EQ(half.y, 0.6f);
    const Vector4 turned = M()->GetVector(3);
    EXPECT_NEAR(turned.x, 0.6f / std::sqrt(0.6f * 0.6f + 0.4f * 0.4f), 1e-4f);
    EXPECT_NEAR(turned.z, 0.4f / std::sqrt(0.6f * 0.6f + 0.4f * 0.4f), 1e-4f);
    EXPECT_EQ(turned.y, 0.0f);
    EXPECT_TRUE(M()->TestBit3(5));
    // Level and on a body whose teleport counter is 0: bit 3 instead of 1 and 0; arrived: no move.
    Receive({0.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.25f);
    EXPECT_TRUE(M()->TestBit3(3));
    EXPECT_FALSE(M()->TestBit3(1) || M()->TestBit3(0));
    EXPECT_EQ(M()->GetVector(0).z, 0.0f);
    character->proxy.RaiseTeleportCounter();
    Frame(0.25f);
    EXPECT_TRUE(M()->TestBit3(1));
    EXPECT_FALSE(M()->TestBit3(3));
}

TEST_F(NetworkManipulatorTest, ClimbingSetsTheVerticalBitsAndHeldCharactersAreNotSteered) {
    character->status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    Receive({0.0f, 3.0f, 0.0f, 1.0f});
    Frame(0.25f);
    EXPECT_TRUE(M()->TestBit1(2));
    EXPECT_FALSE(M()->TestBit1(3));
    EXPECT_TRUE(M()->TestBit3(0) && M()->TestBit3(1));
    character->Place({0.0f, 5.0f, 0.0f, 1.0f});
    Frame(0.25f);
    EXPECT_FALSE(M()->TestBit1(2));
    EXPECT_TRUE(M()->TestBit1(3));
    // Within 0.1 of the ground height neither.
    character->Place({0.0f, 3.05f, 0.0f, 1.0f});
    Frame(0.25f);
    EXPECT_FALSE(M()->TestBit1(2) || M()->TestBit1(3));
    character->status.SetStatusFlag(ChrStatusFlag::LadderAttached, false);

    // Held by the attribute byte, status byte F170 or status flag 89: targets read, no steering.
    const Vector4 before = M()->GetVector(2);
    for (zk_int32 held = 0; held < 3; ++held) {
        SCOPED_TRACE(held);
        character->attribute.byteC = held == 0 ? 1 : 0;
        character->status.byteF170 = held == 1 ? 1 : 0;
        character->status.SetStatusFlag(ChrStatusFlag::HeldByThrow, held == 2);
        Receive({40.0f, 0.0f, 0.0f, 1.0f});
        Frame(0.25f);
        EXPECT_FALSE(M()->TestBit1(ChrNetworkManipulator::kBitWarp));
        EXPECT_FALSE(M()->TestBit3(4));
        EXPECT_EQ(M()->GetVector(2).x, before.x);
        EXPECT_EQ(M()->GetReceivedPosition().x, 40.0f);
        EXPECT_EQ(M()->GetLastPosition().y, 3.05f);
    }
}

// The same character in a game whose map manager resolves the proxy's handles.
class NetworkManipulatorOnMapTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        net.SetUp();
    }
    void TearDown() override {
        net.character.reset();
        GameTest::TearDown();
    }
    class Net : public NetworkManipulatorTest {
    public:
        void TestBody() override {}
        using NetworkManipulatorTest::character;
        using NetworkManipulatorTest::Frame;
        using NetworkManipulatorTest::M;
        using NetworkManipulatorTest::Receive;
        using NetworkManipulatorTest::SetUp;
    };
    GameManagerImp* game = nullptr;
    Net net;
};

TEST_F(NetworkManipulatorOnMapTest, OnALiftTheCharacterKeepsItsOwnHeight) {
    auto& character = net.character;
    auto M = [this] { return net.M(); };
    auto Receive = [this](const Vector4& position) { net.Receive(position); };
    auto Frame = [this](zk_float32 dt) { net.Frame(dt); };
    ChrProxyTestMapArea area(game->GetMapManager(), 5);
    MapEntity lift;
    MapObjReactionComponent reaction;
    reaction.GetData().kind = 11;
    lift.AddComponent(&reaction);
    const GameEntityHandle liftHandle = area.Add(lift);
    // A map object keeps its reaction component.
    lift.SetKeptReactionComponent(&reaction);
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, liftHandle, 0, -1);
    character->Place({0.0f, 7.0f, 0.0f, 1.0f});
    Receive({1.0f, 2.0f, 1.0f, 1.0f});
    Frame(0.25f);
    EXPECT_EQ(M()->GetGroundPosition().y, 7.0f);
    EXPECT_EQ(M()->GetReceivedPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(M()->GetVector(2).y, 7.0f);
    // Another reaction kind is not a lift; a handle that does not resolve names nothing.
    reaction.GetData().kind = 18;
    Frame(0.25f);
    EXPECT_EQ(M()->GetGroundPosition().y, 2.0f);
    reaction.GetData().kind = 11;
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, GameEntityHandle::MakeMapHit(5, 9), 0, -1);
    Frame(0.25f);
    EXPECT_EQ(M()->GetGroundPosition().y, 2.0f);
    lift.RemoveComponent(&reaction, false);
}

TEST_F(NetworkManipulatorTest, AGhostFollowsItsVelocityAndYawRate) {
    Build(kGhost);
    // A ghost reads no synchronisation object; its playback hands over the state with a velocity
    // and a yaw rate.
    Receive({9.0f, 0.0f, 0.0f, 1.0f});
    Frame(0.5f);
    EXPECT_FALSE(character->GetOperator()->GetNetworkData()->HasSync());
    EXPECT_FALSE(M()->TestBit3(4));
    ChrSyncState state;
    state.position[0] = 9.0f;
    state.velocity[0] = 2.0f;
    state.yawRate = kPi;
    state.hitPoints = 60;
    character->GetOperator()->GetNetworkData()->ReceiveGhostState(state);
    EXPECT_EQ(character->GetGaugeRecord()->hitPoints, 60);
    Frame(0.5f);
    const Vector4 target = M()->GetVector(2);
    EXPECT_FLOAT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.w, 1.0f);
    // A half turn in a second, half a second: a quarter turn of the forward axis.
    const Vector4 facing = M()->GetVector(3);
    EXPECT_NEAR(std::fabs(facing.x), 1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    EXPECT_TRUE(M()->TestBit3(1) && M()->TestBit3(4));
    EXPECT_FALSE(M()->TestBit3(0) || M()->TestBit3(3));
}

TEST_F(NetworkManipulatorTest, TheActionRecordIsDecodedFieldByField) {
    ChrReceivedState state;
    state.yaw = 5.0f;
    M()->GetReceivedState(&state);
    EXPECT_EQ(state.character, nullptr);
    EXPECT_EQ(state.yaw, 0.0f);

    NetCharacter other(14, ZKKR::GetDefaultHeap(), 9);
    world.AddOnlineId(&other, 0x2001);
    zk_uint8 bytes[ChrNetActionRecord::kSize] = {};
    ZKUT::StoreLittleEndian32(bytes + 0, 0xDEADBEEF);
    ZKUT::StoreLittleEndian32(bytes + 4, 0x2001);
    ZKUT::StoreLittleEndian16(bytes + 14, static_cast<zk_uint16>(-16383));
    ZKUT::StoreLittleEndian32(bytes + 20,
                              0xABu | (0xCDu << 8) | (0x5Au << 16) | (5u << 24) | (2u << 27) | (6u << 29));
    ChrNetActionRecord record;
    EXPECT_FALSE(ChrNetActionRecord::FromBytes(bytes, sizeof bytes - 1, &record));
    ASSERT_TRUE(ChrNetActionRecord::FromBytes(bytes, sizeof bytes, &record));
    M()->ReceiveNetworkState(record);
    M()->GetReceivedState(&state);
    EXPECT_EQ(state.character, &other);
    EXPECT_NEAR(state.yaw, -kPi / 2.0f, 1e-4f);
    EXPECT_EQ(state.value16, 0xCDABu);
    EXPECT_EQ(state.value8, 0x5Au);
    EXPECT_EQ(state.values[0], 5u);
    EXPECT_EQ(state.values[1], 2u);
    EXPECT_EQ(state.values[2], 6u);
    // An id the online layer does not know, or an entity that is no character, names nobody.
    MapEntity notACharacter;
    world.AddOnlineId(&notACharacter, 0x2002);
    for (zk_int32 id : {0x2002, 0x7777}) {
        ZKUT::StoreLittleEndian32(record.bytes + 4, static_cast<zk_uint32>(id));
        M()->ReceiveNetworkState(record);
        M()->GetReceivedState(&state);
        EXPECT_EQ(state.character, nullptr) << id;
        EXPECT_EQ(state.values[2], 6u);
    }
}

}  // namespace ChrNetworkManipulatorTest
