// Bullet and emitter packets: their sizes, every field at its offset with its extension, the
// launch direction as pitch and yaw, owners as network ids or raw map-object handles, the
// receivers' registration, and which senders may speak for which owners. Packets go through a
// loopback session whose other peer is this world, as peer 2.
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

#include "Fixtures/FakeTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BulletTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace BulletNetPacketsTest {

using BulletTestSupport::BulletRow;

// This one number is at once the local peer, the host and the driver of the owner character. A
// packet that comes back through the loopback therefore passes both the driver check and the host
// check; the refusals are tested by handing bodies to the receivers under peer 3.
constexpr zk_uint64 kPeerNumber = 2;
const ZKJT::JTPlayerDataHandle kPeer = NetSessionTestSupport::NetTestMember(kPeerNumber);

// Tests here work on both ends of one packet. A send writes the body into session.sent, the
// loopback hands it to the registered receivers, and these create the bullet or emitter in the
// same world. A test can so compare the raw bytes with what was built from them, but it must clear
// the managers when it wants counts to start from zero.
class PacketTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        SetNetManagerRegistry(&registry);
        registry.players = &players;
        NetSessionTestSupport::InstallSessionManager(&session);
        // The fake is its own other end, so a send is delivered back at once: one
        // SendEmitterPacket leaves one entry in session.sent and one emitter in the manager.
        session.peer = &session;
        session.localPeer = kPeer;
        session.hostPeer = kPeer;
        // Registering needs the session installed above, since Register returns false without one.
        // The packets sent by the tests would then reach no receiver.
        ASSERT_TRUE(bullets->GetPacketReceiver()->Register());
        ASSERT_TRUE(emitters->GetPacketReceiver()->Register());
        maps = game->GetMapManager();
        // Handles of map objects are resolved through the area in slot 0. It has to count as
        // loaded and point at the table AddMapObject fills, or GetMapEntity could not give the
        // entity back.
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &entityTable;
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        // Both rows have a life of -1 in the float at byte 72, which never runs out, so a bullet
        // stays in the manager until a test or TearDown clears it.
        Bullets({BulletRow(10).U8(46, 1).U8(47, 1).F32(72, -1.0f), BulletRow(11).U8(6, 4).F32(72, -1.0f)});
        owner = AddCharacter();
        target = AddCharacter();
        // The owner has network id 21 and is driven by this machine; the target has id 22 and is
        // driven by peer 3. The sender tests depend on the two having different drivers.
        Online(owner, 21, kPeerNumber);
        Online(target, 22, 3);
        targetCtrl = std::make_unique<ZKTest::FakeCharacterTarget>(target);
        ZKTest::RegisterTarget(game->GetTargetManager(), targetCtrl.get());
    }
    void TearDown() override {
        // The target manager holds a plain pointer to the fake target, which the fixture owns, so
        // it is taken out while the object still exists.
        ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
        emitters->Clear();
        bullets->Clear();
        // A failed assertion in SetUp returns before the map manager is fetched and leaves maps
        // null. Otherwise the slot is emptied here, because the area is a member of the fixture
        // and dies with it.
        if (maps) ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        BulletWorldTest::TearDown();
    }
    // Puts a character under a peer in the player table, and under its network id when the id is
    // positive. A negative id still gives a player entry, with the sign dropped (-7 is entered as
    // 7), but no reference, so packets cannot find the character by that id. An entity that is no
    // character is left alone.
    void Online(GameEntity* entity, zk_int32 id, zk_uint64 peer) {
        CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
        if (character == nullptr) return;
        // This machine's own characters are its local player's.
        if (NetSessionTestSupport::NetTestMember(peer) == session.GetOwnHandle()) tableGame.local = character;
        NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(peer), character,
                                                   static_cast<zk_int16>(id < 0 ? -id : id));
        if (id > 0) refs.Add(character, id);
    }
    // The object fires bullets (bullet row word non-zero), so its physics takes a collision group
    // of its own, which the slot hands its bullets.
    MapEntity* AddMapObject() {
        auto map = std::make_unique<MapEntity>();
        map->SetPartType(1);
        map->SetAreaSlot(0);
        // The index has to be the place the push_back below fills, so it is read before the push:
        // the first object gets 0, the second 1.
        map->SetIndex(static_cast<zk_int16>(entityTable.entries.size()));
        Matrix44 placed = Matrix44::Identity();
        placed.row[3] = Vector4{30, 0, 0, 1};
        map->SetMatrix(placed);
        // Components go back to the heap they came from with their entity.
        static const zk_uint8 kFiringRow[40] = {0, 0, 0, 0, 7};
        // The component is given a view of the row and not a copy made here; the row is static, so
        // it stays valid for as long as the component lives.
        auto* physics = new (ZKKR::GetDefaultHeap())
            MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000, {kFiringRow, sizeof(kFiringRow)});
        map->AddComponent(physics);
        map->AddComponent(new (ZKKR::GetDefaultHeap()) MapBulletSlotComponent());
        // Initialize is what takes the collision group. It is checked for being non-zero at once,
        // because later tests compare an emission's group with it and two zeros would match for
        // the wrong reason.
        EXPECT_TRUE(physics->Initialize());
        EXPECT_NE(physics->GetCollisionGroup(), 0);
        // The table gets a plain pointer while m_maps owns the entity. Moving the unique_ptr, or
        // growing the vector, does not move the entity, so the pointer and the returned one stay
        // good until the fixture goes.
        entityTable.entries.push_back(map.get());
        m_maps.push_back(std::move(map));
        return m_maps.back().get();
    }
    zk_uint32 TargetHandle() const { return game->GetTargetManager()->MakeHandle(targetCtrl.get()); }
    // Copies four bytes instead of casting the pointer, as a field need not be aligned in the
    // body. There is no bounds check: at + 4 must not exceed the body's size.
    static zk_int32 Int(const std::vector<zk_uint8>& body, zk_uint32 at) {
        zk_int32 v = 0;
        std::memcpy(&v, body.data() + at, 4);
        return v;
    }
    static zk_float32 Float(const std::vector<zk_uint8>& body, zk_uint32 at) {
        zk_float32 v = 0;
        std::memcpy(&v, body.data() + at, 4);
        return v;
    }
    // Gives the fields values that differ from one another and mostly from their defaults, so a
    // field written to the wrong place or left out shows. scales[1] is set to 3.0 to prove that it
    // does not travel.
    BulletEmitRequest OwnersRequest() const {
        BulletEmitRequest request;
        request.bulletParamId = 10;
        request.damageParamId = 5;
        request.owner = GameEntityHandle::FromCharacter(owner);
        request.target = TargetHandle();
        request.attachmentPointId = -5;
        request.shotFloat = 12.5f;
        request.unusedFloat = 0.25f;
        request.attribute = 0x21;
        request.keep = 1;
        request.scales[1] = 3.0f;
        request.modifiers.additive[4] = 7.0f;
        request.modifiers.rates[2] = 0.5f;
        request.modifiers.id = 1234;
        return request;
    }

    // The registry and the session are reached through globals that keep plain pointers to these
    // members, so TearDown must reset both globals before the fixture is destroyed.
    NetRegistryStandIn registry;
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame tableGame;
    NetSessionTestSupport::NetSessionManagerFake session;
    MapManager* maps = nullptr;
    MapAreaCtrl area;
    MapEntityTable entityTable;
    CharacterCtrlBase* owner = nullptr;
    CharacterCtrlBase* target = nullptr;
    std::unique_ptr<ZKTest::FakeCharacterTarget> targetCtrl;

private:
    std::vector<std::unique_ptr<MapEntity>> m_maps;
};

// A body is accepted when its length is exactly that of its type: 180 bytes for 27, 20 + 180 = 200
// for 52 and 204 for 39. One byte less, or the size of another type, makes nothing.
TEST_F(PacketTest, OnlyEachTypesOwnSizeIsReceived) {
    BulletCreateInfo info = Info(10);
    info.owner = owner;
    BulletNetRecord bullet;
    ASSERT_TRUE(BulletPacketReceiver::WriteBody(info, 1.0f, 1, &bullet));
    // The buffer is longer than the 180 byte body, so the case that hands 200 bytes to type 27 has
    // something to copy; its last 20 bytes stay zero.
    zk_uint8 emitter[200] = {};
    ASSERT_TRUE(SendEmitterPacket(OwnersRequest()));
    std::memcpy(emitter, session.sent.back().body.data(), 180);
    // The send above already made an emitter through the loopback. It is removed so that the
    // counts below come from the case alone.
    emitters->Clear();
    struct Case {
        zk_uint8 type;
        zk_size_t size;
        zk_int32 emitters;
        zk_int32 bullets;
    };
    const Case cases[] = {{27, 180, 1, 0}, {27, 179, 0, 0}, {27, 200, 0, 0}, {52, 200, 1, 0}, {52, 180, 0, 0},
                          {39, 204, 0, 1}, {39, 203, 0, 0}, {39, 200, 0, 0}, {40, 204, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " " << c.size);
        const zk_uint8* body = c.type == 39 || c.type == 40 ? bullet.bytes : emitter;
        std::vector<zk_uint8> copy(body, body + c.size);
        if (c.type == 52) {
            // A placement in front of the emitter body.
            std::vector<zk_uint8> placed(20, 0);
            placed.insert(placed.end(), emitter, emitter + 180);
            // For size 180 this cuts the placed body short: the 20 placement bytes are followed by
            // just 160 bytes of the emitter.
            copy.assign(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(c.size));
        }
        // Both receivers are offered the packet whatever its type. This shows as well that each
        // leaves the other's types alone, and that type 40 is taken by neither.
        bullets->GetPacketReceiver()->OnReceivePacket(c.type, copy.data(), copy.size(), kPeer);
        emitters->GetPacketReceiver()->OnReceivePacket(c.type, copy.data(), copy.size(), kPeer);
        EXPECT_EQ(emitters->GetEmitterCount(), c.emitters);
        EXPECT_EQ(static_cast<zk_int32>(bullets->GetBullets().size()), c.bullets);
        emitters->Clear();
        bullets->Clear();
    }
}

// Looks at the sent bytes first and then converts the same body back, so an offset that is wrong
// in the same way on both sides is still caught by the first half.
TEST_F(PacketTest, BulletFieldsTravelAtTheirOffsetsWithTheirExtensions) {
    BulletCreateInfo info = Info(10, 5, Vector4{1, 2, 3, 1});
    info.owner = owner;
    info.targetId = TargetHandle();
    info.motionFloat = 12.5f;
    info.attachmentIndex = -3;
    info.attachmentPart = 200;
    info.attachmentPointId = -2;
    info.attribute = 0x21;
    info.suspension = 1;
    info.secondScale = 3.0f;
    info.thirdScale = 4.0f;
    info.systemGroup = 99;
    info.modifiers.additive[12] = 7.0f;
    info.modifiers.furtherRates[5] = 2.0f;
    info.modifiers.value16 = 0xBEEF;
    info.modifiers.byteB = 9;
    ASSERT_TRUE(SendBulletPacket(info));
    ASSERT_EQ(session.sent.size(), 1u);
    const std::vector<zk_uint8>& b = session.sent[0].body;
    ASSERT_EQ(b.size(), 204u);
    EXPECT_EQ(session.sent[0].type, 39);
    EXPECT_FLOAT_EQ(Float(b, 0), 1.0f);
    EXPECT_FLOAT_EQ(Float(b, 8), 3.0f);
    EXPECT_EQ(Int(b, 20), 21);  // the owner's network id
    EXPECT_EQ(Int(b, 24), 22);  // the target's
    EXPECT_EQ(Int(b, 28), 10);
    EXPECT_EQ(Int(b, 32), 5);
    EXPECT_FLOAT_EQ(Float(b, 36), 12.5f);
    EXPECT_FLOAT_EQ(Float(b, 40), 1.0f);
    // The index -3 travels as 16 bits with the low byte first, 0xFFFD as FD FF. The point id -2
    // has a single byte, FE, and must get its sign back on arrival.
    EXPECT_EQ(b[44], 0xFD);
    EXPECT_EQ(b[45], 0xFF);
    EXPECT_EQ(b[46], 200);
    EXPECT_EQ(b[47], 0xFE);
    EXPECT_EQ(b[48], 0);
    EXPECT_EQ(b[49], 0x21);
    EXPECT_EQ(b[50], 1);
    EXPECT_EQ(b[51], 1);
    // The modifiers start at byte 52 and fill the body to its end, 204 - 52 = 152 bytes.
    // additive[12] lies 12 * 4 = 48 bytes into them, at byte 100.
    EXPECT_FLOAT_EQ(Float(b, 52 + 48), 7.0f);
    EXPECT_FLOAT_EQ(Float(b, 52 + 128), 2.0f);

    // Through the loopback: the same bullet, made without announcing it again.
    ASSERT_EQ(bullets->GetBullets().size(), 1u);
    BulletCreateInfo back;
    BulletNetRecord record;
    std::memcpy(record.bytes, b.data(), 204);
    // Convert is called on a copy of the sent body, since the converted create info shows fields
    // that the finished bullet does not offer for reading.
    ASSERT_EQ(BulletPacketReceiver::Convert(record, kPeer, &back), BulletPacketReceiver::kConverted);
    EXPECT_EQ(back.owner, owner);
    EXPECT_EQ(back.targetId, TargetHandle());
    EXPECT_EQ(back.bulletParamId, 10);
    EXPECT_EQ(back.damageParamId, 5);
    EXPECT_FLOAT_EQ(back.motionFloat, 12.5f);
    EXPECT_EQ(back.attachmentIndex, -3);
    EXPECT_EQ(back.attachmentPart, 200);
    EXPECT_EQ(back.attachmentPointId, -2);
    EXPECT_EQ(back.attribute, 0x21);
    EXPECT_EQ(back.suspension, 1);
    EXPECT_EQ(back.launchEffect, 1);
    EXPECT_EQ(back.attachEntity, nullptr);
    // Scales that do not travel are 1.0 whatever the sender used; the group is the owner's.
    EXPECT_FLOAT_EQ(back.secondScale, 1.0f);
    EXPECT_FLOAT_EQ(back.thirdScale, 1.0f);
    // The sender's 99 is not in the packet. The owner here is a bare character base without a
    // collision group, so the receiver ends up with 0.
    EXPECT_EQ(back.systemGroup, 0);
    EXPECT_FLOAT_EQ(back.modifiers.additive[12], 7.0f);
    EXPECT_FLOAT_EQ(back.modifiers.furtherRates[5], 2.0f);
    EXPECT_EQ(back.modifiers.value16, 0xBEEF);
    EXPECT_EQ(back.modifiers.byteB, 9);
    EXPECT_NEAR(back.startTransform.row[3].y, 2.0f, 1e-6f);
    // A target the receiver does not know leaves the bullet without one.
    std::memset(record.bytes + 24, 0x7F, 4);
    // The four bytes at 24 now form an id that no character has. The conversion must still
    // succeed, with 0 as the target, and not drop the whole bullet.
    ASSERT_EQ(BulletPacketReceiver::Convert(record, kPeer, &back), BulletPacketReceiver::kConverted);
    EXPECT_EQ(back.targetId, 0u);
}

// The flight axis travels as two angles at bytes 12 and 16: pitch is its rise above the horizontal
// plane, yaw its turn from +z towards +x. For (0, -0.6, -0.8) the pitch is asin(-0.6), about
// -0.6435.
TEST_F(PacketTest, LaunchDirectionsTravelAsPitchAndYaw) {
    struct Case {
        Vector4 z;
        zk_float32 pitch;
        zk_float32 yaw;
    };
    const Case cases[] = {{{0, 1, 0, 0}, 1.5707964f, 0.0f},
                          {{1, 0, 0, 0}, 0.0f, 1.5707964f},
                          // Straight back: atan2 gives pi, which the wrap turns into -pi.
                          {{0, -0.6f, -0.8f, 0}, -0.6435011f, -3.1415927f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.z.x << " " << c.z.y << " " << c.z.z);
        // Without this sent[0] would still be the first case's packet.
        session.sent.clear();
        BulletCreateInfo info = Info(10);
        info.owner = owner;
        // Only the z row is replaced, so the matrix is no longer a proper rotation. That is enough
        // here, as the angles and the comparison below concern this row alone.
        info.startTransform.row[2] = c.z;
        ASSERT_TRUE(SendBulletPacket(info));
        const std::vector<zk_uint8>& b = session.sent[0].body;
        EXPECT_NEAR(Float(b, 12), c.pitch, 1e-6f);
        EXPECT_NEAR(Float(b, 16), c.yaw, 1e-6f);
        BulletNetRecord record;
        std::memcpy(record.bytes, b.data(), 204);
        BulletCreateInfo back;
        ASSERT_EQ(BulletPacketReceiver::Convert(record, kPeer, &back), BulletPacketReceiver::kConverted);
        EXPECT_NEAR(back.startTransform.row[2].x, c.z.x, 1e-5f);
        EXPECT_NEAR(back.startTransform.row[2].y, c.z.y, 1e-5f);
        EXPECT_NEAR(back.startTransform.row[2].z, c.z.z, 1e-5f);
    }
}

TEST_F(PacketTest, EmittersTravelWithTheirRequestAndPlacement) {
    ASSERT_TRUE(SendEmitterPacket(OwnersRequest()));
    const std::vector<zk_uint8>& b = session.sent[0].body;
    ASSERT_EQ(b.size(), 180u);
    EXPECT_EQ(Int(b, 0), 21);
    EXPECT_EQ(Int(b, 4), 22);
    EXPECT_EQ(Int(b, 8), 10);
    EXPECT_EQ(Int(b, 12), 5);
    EXPECT_FLOAT_EQ(Float(b, 16), 12.5f);
    EXPECT_FLOAT_EQ(Float(b, 20), 0.25f);
    EXPECT_EQ(b[24], 0xFB);
    EXPECT_EQ(b[25], 0);
    EXPECT_EQ(b[26], 0x21);
    EXPECT_EQ(b[27], 1);
    ASSERT_EQ(emitters->GetEmitterCount(), 1);
    // Ids are handed out in sequence, so the newest emitter is the one just below the next id.
    const BulletEmitRequest* got = emitters->FindRequest(emitters->GetNextId() - 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->owner, GameEntityHandle::FromCharacter(owner));
    EXPECT_EQ(got->target, TargetHandle());
    EXPECT_EQ(got->attachmentPointId, -5);
    EXPECT_FLOAT_EQ(got->shotFloat, 12.5f);
    EXPECT_FLOAT_EQ(got->unusedFloat, 0.25f);
    EXPECT_EQ(got->attribute, 0x21);
    EXPECT_EQ(got->keep, 1);
    EXPECT_FLOAT_EQ(got->scales[1], 1.0f);
    EXPECT_FLOAT_EQ(got->modifiers.additive[4], 7.0f);
    EXPECT_FLOAT_EQ(got->modifiers.rates[2], 0.5f);
    EXPECT_EQ(got->modifiers.id, 1234);

    Matrix44 placed;
    const Vector4 at{4, 5, 6, 1};
    Matrix44::FromPositionYaw(&placed, &at, 0.5f);
    ASSERT_TRUE(SendAttachedEmitterPacket(OwnersRequest(), placed));
    // The placement takes the first 20 bytes, which moves the emitter body back by that much: the
    // owner's id, at 0 in the plain packet, is now at 20.
    ASSERT_EQ(session.sent[1].body.size(), 200u);
    EXPECT_EQ(Int(session.sent[1].body, 20), 21);
    const BulletEmitterCtrl* fixed = emitters->FindEmitter(emitters->GetNextId() - 1);
    ASSERT_NE(fixed, nullptr);
    ASSERT_TRUE(fixed->HasFixedTransform());
    for (zk_int32 r = 0; r < 4; ++r) {
        // The matrix is rebuilt from those 20 bytes and not copied, hence a tolerance in place of
        // equality.
        EXPECT_NEAR(fixed->GetFixedTransform().row[r].x, placed.row[r].x, 1e-5f) << r;
        EXPECT_NEAR(fixed->GetFixedTransform().row[r].z, placed.row[r].z, 1e-5f) << r;
    }
    // Owners that cannot travel send nothing.
    BulletEmitRequest ownerless = OwnersRequest();
    ownerless.owner = GameEntityHandle();
    EXPECT_FALSE(SendEmitterPacket(ownerless));
    ownerless.owner = GameEntityHandle(0x33);  // a bullet's handle
    EXPECT_FALSE(SendEmitterPacket(ownerless));
    // The two refused sends left no entry behind, so the count is still that of the two good ones.
    EXPECT_EQ(session.sent.size(), 2u);
}

// A map object has no network id. Its handle word travels in the id's place and byte 25 is 1
// instead of 0 to tell the receiver how to read it.
TEST_F(PacketTest, AMapObjectsEmitterTravelsAsItsRawHandleAndOnlyFromTheHost) {
    MapEntity* map = AddMapObject();
    const zk_int32 group = map->FindComponent<MapBulletSlotComponent>()->GetCollisionGroup();
    ASSERT_NE(group, 0);
    const GameEntityHandle handle = GameEntityHandle::FromMapEntity(map);
    ASSERT_EQ(handle.GetMapEntity(), map);
    BulletEmitRequest request = OwnersRequest();
    request.owner = handle;
    ASSERT_TRUE(SendEmitterPacket(request));
    const std::vector<zk_uint8> body = session.sent[0].body;
    EXPECT_EQ(static_cast<zk_uint32>(Int(body, 0)), handle.GetWord());
    EXPECT_EQ(body[25], 1);
    ASSERT_EQ(emitters->GetEmitterCount(), 1);
    const BulletEmitRequest* got = emitters->FindRequest(emitters->GetNextId() - 1);
    EXPECT_EQ(got->owner, handle);
    // The group is not in the body; the receiver takes it from its own copy of the object, through
    // the bullet slot.
    EXPECT_EQ(got->systemGroup, group);
    // From a peer that is not the host, the same body is dropped.
    emitters->GetPacketReceiver()->OnReceivePacket(27, body.data(), body.size(), NetSessionTestSupport::NetTestMember(3));
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
}

// Bodies are handed straight to the receiver with a chosen sender. The refused cases each change
// one thing against an accepted one, so the cause of the refusal is plain.
TEST_F(PacketTest, ASenderSpeaksOnlyForWhatItDrives) {
    ASSERT_TRUE(SendEmitterPacket(OwnersRequest()));
    const std::vector<zk_uint8> body = session.sent[0].body;
    emitters->Clear();
    struct Case {
        const char* name;
        std::vector<zk_uint8> body;
        zk_uint64 sender;
        zk_int32 made;
    };
    std::vector<zk_uint8> targetsOwn = body;
    // Changes the low byte of the owner's id from 21 to 22, which names the character that peer 3
    // drives.
    targetsOwn[0] = 22;
    std::vector<zk_uint8> notFinite = body;
    const zk_float32 nan = std::nanf("");
    std::memcpy(notFinite.data() + 16, &nan, 4);
    std::vector<zk_uint8> hugeAdditive = body;
    const zk_float32 huge = 1e9f;
    // The modifiers start at byte 28 in this body, so this overwrites additive[0].
    std::memcpy(hugeAdditive.data() + 28, &huge, 4);
    std::vector<zk_uint8> unknownKind = body;
    unknownKind[25] = 7;
    const Case cases[] = {
        {"the driver", body, kPeerNumber, 1},
        {"another peer", body, 3, 0},
        {"the other character's driver for it", targetsOwn, 3, 1},
        {"a peer for a character it does not drive", targetsOwn, kPeerNumber, 0},
        {"a homing range that is not finite", notFinite, kPeerNumber, 0},
        {"an additive modifier beyond its bound", hugeAdditive, kPeerNumber, 0},
        {"an owner kind that does not travel", unknownKind, kPeerNumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emitters->GetPacketReceiver()->OnReceivePacket(27, c.body.data(), c.body.size(), NetSessionTestSupport::NetTestMember(c.sender));
        EXPECT_EQ(emitters->GetEmitterCount(), c.made);
        emitters->Clear();
    }
}

TEST_F(PacketTest, ReceiversRegisterTheirTypesInOrder) {
    // Set-up registered them: re-registering fails, and unregistering goes 52 then 27.
    EXPECT_FALSE(emitters->GetPacketReceiver()->Register());
    session.unregistered.clear();
    emitters->GetPacketReceiver()->Unregister();
    bullets->GetPacketReceiver()->Unregister();
    // The emitter receiver registers 27 and then 52 and gives them up in reverse order; the bullet
    // receiver has just 39.
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{52, 27, 39}));
    EXPECT_TRUE(session.receivers.empty());
    // A refused first type stops the second.
    session.refusedTypes = {27};
    EXPECT_FALSE(emitters->GetPacketReceiver()->Register());
    EXPECT_TRUE(session.receivers.empty());
    // A refused second type takes the first back: both or neither.
    session.refusedTypes = {52};
    EXPECT_FALSE(emitters->GetPacketReceiver()->Register());
    EXPECT_TRUE(session.receivers.empty());
    session.refusedTypes.clear();
    EXPECT_TRUE(bullets->GetPacketReceiver()->Register());
    // Without a session nothing registers and nothing is sent.
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(bullets->GetPacketReceiver()->Register());
    EXPECT_FALSE(SendEmitterPacket(OwnersRequest()));
    BulletCreateInfo info = Info(10);
    info.owner = owner;
    EXPECT_FALSE(SendBulletPacket(info));
    // Put back so that TearDown clears the managers with a session installed, as after the other
    // tests.
    NetSessionTestSupport::InstallSessionManager(&session);
}

}  // namespace BulletNetPacketsTest

namespace BulletNetPacketsTest {

TEST_F(PacketTest, LocalEmissionsTakeTheOwnersGroupTypeAndTheTargetsObject) {
    // A full character: its collision group and its team byte through the remap its record names.
    CharacterCtrl* shooter = SpawnCharacter({0.0f, 0.0f, 0.0f, 1.0f}, 1);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->GetAttributeRecord(), nullptr);
    shooter->SetCollisionSystemGroup(0x55);
    // The first team the first remap moves, so the remap shows.
    zk_uint8 team = 0;
    while (team < 26 && ChrAttributeTable::GetEffectiveAttribute(team, 1, 0) == team) ++team;
    const zk_uint8 remapped = static_cast<zk_uint8>(ChrAttributeTable::GetEffectiveAttribute(team, 1, 0));
    // If the remap left the team as it was, the check of the request's attribute below would pass
    // without any remap being applied.
    ASSERT_NE(remapped, team);
    shooter->GetAttributeRecord()->teamByte = team;
    shooter->GetAttributeRecord()->firstRemapFlag = 1;
    MapEntity* map = AddMapObject();
    ZKTest::FakeMapTarget mapTarget(map);
    ZKTest::RegisterTarget(game->GetTargetManager(), &mapTarget);
    map->AddComponent(new (ZKKR::GetDefaultHeap()) MapTargetComponent(&mapTarget));
    const GameEntityHandle character = GameEntityHandle::FromCharacter(shooter);
    const GameEntityHandle object = GameEntityHandle::FromMapEntity(map);
    // A bare character base carries neither.
    const BulletEmitOwnerInfo bare = MakeEmitOwnerInfo(GameEntityHandle::FromCharacter(owner));
    EXPECT_TRUE(bare.valid);
    EXPECT_EQ(bare.collisionGroup, 0);
    EXPECT_EQ(bare.ownerType, 0);

    // One id serves as both the bullet row and the damage row, and the result is the new emitter's
    // id, with 0 meaning that nothing was made.
    const zk_uint32 fromCharacter = EmitBulletSameIds(character, object, 10);
    ASSERT_NE(fromCharacter, 0u);
    const BulletEmitRequest* request = emitters->FindRequest(fromCharacter);
    EXPECT_EQ(request->bulletParamId, 10);
    EXPECT_EQ(request->damageParamId, 10);
    EXPECT_EQ(request->owner, character);
    EXPECT_EQ(request->systemGroup, 0x55);
    EXPECT_EQ(request->attribute, remapped);
    EXPECT_EQ(request->target, game->GetTargetManager()->MakeHandle(&mapTarget));

    HitDamageModifiers modifiers;
    modifiers.additive[1] = 4.0f;
    const zk_uint32 fromObject = EmitBulletFromHandles(object, GameEntityHandle(), 10, 0, modifiers, 0);
    ASSERT_NE(fromObject, 0u);
    request = emitters->FindRequest(fromObject);
    EXPECT_EQ(request->systemGroup, map->FindComponent<MapBulletSlotComponent>()->GetCollisionGroup());
    // An object has no attribute record to take a team from; its emissions carry 25 instead.
    EXPECT_EQ(request->attribute, 25);
    EXPECT_EQ(request->target, 0u);
    EXPECT_FLOAT_EQ(request->modifiers.additive[1], 4.0f);
    // A target without a target object, and owners of no kind that emits.
    EXPECT_EQ(
        emitters->FindRequest(EmitBulletSameIds(object, GameEntityHandle::FromCharacter(owner), 10))->target,
        0u);
    EXPECT_EQ(EmitBulletSameIds(GameEntityHandle(), object, 10), 0u);
    EXPECT_EQ(EmitBulletSameIds(GameEntityHandle(0x33), object, 10), 0u);
    EXPECT_FALSE(MakeEmitOwnerInfo(GameEntityHandle()).valid);

    // mapTarget lives on this function's stack, so the manager must give it up before the test
    // returns.
    ZKTest::UnregisterTarget(game->GetTargetManager(), &mapTarget);
}

}  // namespace BulletNetPacketsTest
