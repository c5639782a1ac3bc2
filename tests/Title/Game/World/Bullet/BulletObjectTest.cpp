// Bullets: life time, ids, the hit they register (layers, shape, growth), what happens when their
// hit strikes something (passing through, ending, impact effects) and when they are struck
// (bouncing, ending), child emissions (periodic, at the end, near the target, on impact) with the
// child damage values, lock-on records, the flying and trail effects, and where they stand.
#include <gtest/gtest.h>

#include "Fixtures/FakeTargets.h"

#include <cmath>
#include <vector>

#include "BulletTestSupport.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"
#include "Title/Source/Game/World/Bullet/BulletRenderer.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Fixtures/AiManagerProbe.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace BulletObjectTest {

using BulletTestSupport::BulletRow;
using namespace SfxEffectTestSupport;
using BulletTestSupport::DamageRow;

// Tests here make bullets straight from row data, move time on with Step, and deliver strikes by
// calling ApplyHit or ReceiveHit with damages built by Contact and Result. No collision has to
// take place, so each outcome depends on the row and the arguments alone.
class BulletTest : public BulletTestSupport::BulletWorldTest {
protected:
    // Bullets are unannounced unless a test asks otherwise. This matters for children: an
    // unannounced bullet leaves out those whose row is networked.
    BulletObject* Make(const BulletCreateInfo& info, zk_uint8 announce = 0) {
        BulletObject* bullet = bullets->CreateBullet(info, announce);
        EXPECT_NE(bullet, nullptr);
        return bullet;
    }
    // Compares addresses and does not look into the bullet, so it can be asked about one that the
    // manager has already removed.
    bool Alive(const BulletObject* bullet) const {
        for (const BulletObject* live : bullets->GetBullets())
            if (live == bullet) return true;
        return false;
    }
    // A damage landing on the target handle at the contact.
    static HitDamageInfo Contact(GameEntityHandle target, Vector4 position, Vector4 normal = {0, 1, 0, 0}) {
        HitDamageInfo info;
        info.target = target;
        info.contact.position = position;
        info.contact.normal = normal;
        // The flags tell the bullet which parts of the contact are filled in; both are set, as
        // position and normal are given here.
        info.contact.flags = PXBulletHitEvent::kHasPosition | PXBulletHitEvent::kHasNormal;
        return info;
    }
    // The kinds used below are 0 for a damage that took no effect, 1 for an ordinary hit and 5 for
    // one that bounces the bullet.
    static HitDamageResult Result(zk_int32 kind) {
        HitDamageResult result;
        result.kind = kind;
        return result;
    }
    // Walks all ids handed out so far, from 1 up to the next one, and skips those without a
    // request. Callers compare the count before and after a step and do not rely on its absolute
    // value.
    zk_int32 EmittersOf(zk_int32 bulletId) const {
        zk_int32 count = 0;
        for (zk_uint32 id = 1; id < emitters->GetNextId(); ++id) {
            const BulletEmitRequest* request = emitters->FindRequest(id);
            count += request && request->bulletParamId == bulletId;
        }
        return count;
    }
};

TEST_F(BulletTest, LifeIsTheRowsTimesTheScaleAndANegativeLifeNeverEnds) {
    Bullets({BulletRow(10).F32(72, 2.0f), BulletRow(11).F32(72, -1.0f)});
    BulletCreateInfo info = Info(10);
    // The life becomes 2.0 * 0.5 = 1 second. Three steps of 0.25 leave it at 0.75 and alive; the
    // fourth reaches the end.
    info.lifeScale = 0.5f;
    BulletObject* timed = Make(info);
    BulletObject* endless = Make(Info(11));
    Step(0.25f, 3);
    EXPECT_TRUE(Alive(timed));
    Step(0.25f);
    EXPECT_FALSE(Alive(timed));  // ended at 1 s and removed by the same update
    Step(0.25f, 100);
    EXPECT_TRUE(Alive(endless));
    EXPECT_TRUE(endless->IsActive());
}

TEST_F(BulletTest, ACreateInfoStartsFromItsDefaultsWithTheTargetsId) {
    MapEntity target;
    ZKTest::FakeMapTarget targetCtrl(&target);
    MapTargetComponent component(&targetCtrl);
    // The component is on the stack, while an entity frees the components it still has when it
    // goes. It is therefore taken out again at the end of the test.
    target.AddComponent(&component);
    ZKTest::RegisterTarget(game->GetTargetManager(), &targetCtrl);
    BulletCreateInfo info;
    info.systemGroup = 5;
    info.lifeScale = 3.0f;
    // Init must overwrite the group 5 and the scale 3.0 set just before, so a create info can be
    // used again without carrying over old values.
    info.Init(10, 20, &target);
    EXPECT_EQ(info.bulletParamId, 10);
    EXPECT_EQ(info.damageParamId, 20);
    EXPECT_EQ(info.targetId, game->GetTargetManager()->MakeHandle(&targetCtrl));
    EXPECT_NE(info.targetId, 0u);
    EXPECT_EQ(info.systemGroup, 0);
    EXPECT_EQ(info.lifeScale, 1.0f);
    EXPECT_EQ(info.motionFloat, -1.0f);
    EXPECT_EQ(info.launchEffect, 1);
    EXPECT_EQ(info.modifiers.id, -1);
    // Without a target the id has to fall back to 0, and not keep the one from the first call.
    info.Init(10, 20, nullptr);
    EXPECT_EQ(info.targetId, 0u);
    ZKTest::UnregisterTarget(game->GetTargetManager(), &targetCtrl);
    target.RemoveComponent(&component, false);
}

TEST_F(BulletTest, IdsAre24BitsAndNeverZero) {
    Bullets({BulletRow(10).F32(72, -1.0f)});
    // The largest 24 bit id is still used. The next would be 0 after masking, which stands for no
    // id, so counting goes on at 1.
    bullets->SetNextBulletId(0xFFFFFF);
    EXPECT_EQ(Make(Info(10))->GetBulletId(), 0xFFFFFFu);
    EXPECT_EQ(Make(Info(10))->GetBulletId(), 1u);
    bullets->SetNextBulletId(0x2345678);
    BulletObject* masked = Make(Info(10));
    // 0x2345678 loses the bits above the lowest 24 and becomes 0x345678. The handle word is that
    // id moved up by four bits with 3 in the low ones, 0x3456783.
    EXPECT_EQ(masked->GetBulletId(), 0x345678u);
    EXPECT_EQ(GameEntityHandle::FromBullet(masked).GetWord(), 0x3456783u);
    EXPECT_EQ(GameEntityHandle::FromBullet(masked).GetBullet(), masked);
    // A missing row makes nothing and uses no id.
    const zk_uint32 next = bullets->GetNextBulletId();
    // The row is looked up before an id is spent, so a failed creation leaves the counter as it
    // was.
    EXPECT_EQ(bullets->CreateBullet(Info(12), 0), nullptr);
    EXPECT_EQ(bullets->GetNextBulletId(), next);
}

// Bit 7 gives layer 27 and wins over bit 6, which gives 45; with neither the layer is 54. Bit 2
// leaves the layer alone but drops the system group, so 9 becomes 0.
TEST_F(BulletTest, TheHitsLayerComesFromBits7And6OfTheDamageRowsByte64) {
    struct Case {
        zk_uint8 flags;
        zk_uint8 passClass2;
        zk_int32 layer;
        zk_int32 systemGroup;
        zk_uint8 alternative;
    };
    // The third case differs from the first just in the bullet row's byte 177. When it is set the
    // layer stays 27, but the alternative layer and its second body are gone.
    const Case cases[] = {{0x80, 0, 27, 9, 1}, {0xC0, 0, 27, 9, 1}, {0x80, 1, 27, 9, 0},
                          {0x40, 0, 45, 9, 0}, {0x00, 0, 54, 9, 0}, {0x04, 0, 54, 0, 0}};
    zk_uint32 id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << int(c.flags));
        // A new id per case keeps the rows of the cases apart.
        ++id;
        Bullets({BulletRow(id).F32(72, 3.0f).U8(177, c.passClass2)});
        Damages({DamageRow(5).U8(64, c.flags).F32(52, 0.3f).I32(8, 77).I32(80, 1234)});
        BulletCreateInfo info = Info(static_cast<zk_int32>(id), 5, Vector4{1, 2, 3, 1});
        info.systemGroup = 9;
        info.attribute = 6;
        CharacterCtrlBase* shooter = AddCharacter();
        info.owner = shooter;
        BulletObject* bullet = Make(info);
        // Creating a bullet does not register its hit, so the id is 0 until the first update.
        EXPECT_EQ(bullet->GetHitId(), 0u);
        Step(0.1f);  // the first update registers the hit
        const AttackHitRecord* hit = hits->FindHit(bullet->GetHitId());
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->desc.layer, c.layer);
        EXPECT_EQ(hit->desc.systemGroup, c.systemGroup);
        // A rigid volume (no re-hit interval, no growth): the alternative layer takes a second body.
        ASSERT_NE(hit->volume, nullptr);
        EXPECT_EQ(hit->volume->GetSetup().hasSecondBody, c.alternative);
        // With the second body, the low 16 bits of the main body's filter hold 51, while the
        // record's own layer still says 27. Code that wants the layer of the hit must read the
        // record and not the volume.
        EXPECT_EQ(hit->volume->GetSetup().filterInfo & 0xFFFFu, c.alternative ? 51u : zk_uint32(c.layer));
        EXPECT_EQ(hit->desc.categoryBits, 0x1fu);
        // Two owners are kept: the hit itself belongs to the bullet, its group to the character
        // that shot it.
        EXPECT_EQ(hit->desc.owner, GameEntityHandle::FromBullet(bullet));
        EXPECT_EQ(hit->groupOwner, GameEntityHandle::FromCharacter(shooter));
        EXPECT_EQ(hit->desc.groupId, 77);
        EXPECT_EQ(hit->desc.attackAttributes[0], 6);
        // The lockout is the row's life of 3 seconds and not a value of the damage row.
        EXPECT_FLOAT_EQ(hit->lingeringLockout, 3.0f);
        EXPECT_EQ(hit->desc.shape.kind, 0);
        EXPECT_FLOAT_EQ(hit->desc.shape.radius, 0.3f);
        EXPECT_EQ(hit->userData, bullet->GetUserData());
        EXPECT_EQ(bullet->GetUserData()->GetEntity(), bullet);
        EXPECT_EQ(bullet->GetDamageRowValue(), 1234);
        // Ending the bullet's life unregisters its hit at once.
        const zk_uint32 hitId = bullet->GetHitId();
        bullet->End();
        Step(0.1f);
        EXPECT_EQ(hits->FindHit(hitId), nullptr);
    }
}

// The radius goes in a straight line from 0.2 to 1.0 over 2 seconds. After 0.5 seconds it is 0.2 +
// 0.8 * 0.5 / 2 = 0.4, and from 2 seconds on it stays 1.0.
TEST_F(BulletTest, AGrowingSphereHitWidensWithTimeAndStopsAtItsGrowthTime) {
    Bullets({BulletRow(10).F32(72, -1.0f).I32(0, 900)});
    Damages({DamageRow(5).F32(52, 0.2f).F32(116, 1.0f).F32(120, 2.0f)});
    BulletObject* bullet = Make(Info(10, 5));
    // The step that registers the hit counts as growth time as well, so the next one stands at 0.5
    // and not at 0.25 seconds.
    Step(0.25f);  // registers
    ASSERT_NE(bullet->GetHitId(), 0u);
    EXPECT_TRUE(bullet->IsGrowing());
    Step(0.25f);  // elapsed 0.5 s
    EXPECT_NEAR(bullet->GetHitShape().radius, 0.4f, 1e-6f);
    const AttackHitRecord* hit = hits->FindHit(bullet->GetHitId());
    ASSERT_NE(hit, nullptr);
    // The cast relies on the growth: a hit that grows is held by a phantom, one that keeps its
    // shape by a rigid volume.
    const PXBulletPhantom* phantom = static_cast<const PXBulletPhantom*>(hit->volume);
    EXPECT_NEAR(phantom->GetShapeDesc().radius, 0.4f, 1e-6f);
    // The flying effect grows with the hit: twice the start radius.
    const FFX::FXEffectInstance* flying = LastEffectOf(900);
    ASSERT_NE(flying, nullptr);
    EXPECT_NEAR(ScaleOf(flying).x, 2.0f, 1e-5f);
    EXPECT_NEAR(ScaleOf(flying).z, 2.0f, 1e-5f);
    Step(0.25f, 6);  // elapsed 2 s
    EXPECT_NEAR(bullet->GetHitShape().radius, 1.0f, 1e-6f);
    EXPECT_FALSE(bullet->IsGrowing());
    Step(0.25f);
    EXPECT_NEAR(bullet->GetHitShape().radius, 1.0f, 1e-6f);

    // From a radius of 0 the hit grows but the effect, which has no size to scale from, keeps it.
    Damages({DamageRow(6).F32(116, 1.0f).F32(120, 2.0f)});
    BulletObject* fromNothing = Make(Info(10, 6));
    Step(0.25f, 2);
    // From 0 to 1.0 over 2 seconds gives 0.25 after half a second. A scale would need a division
    // by the start radius of 0, so the effect stays at 1.
    EXPECT_NEAR(fromNothing->GetHitShape().radius, 0.25f, 1e-6f);
    EXPECT_EQ(ScaleOf(fromNothing->GetRenderer()->GetEffect().GetInstance()).x, 1.0f);
}

// The length goes from 1.0 to 3.0 in one second and is 2.0 at the half. Point A stays at the
// bullet and point B moves back along -z, so the front of the hit does not run ahead of the
// bullet.
TEST_F(BulletTest, AGrowingCapsuleLengthensBehindTheBullet) {
    Bullets({BulletRow(10).F32(72, -1.0f).I32(0, 900)});
    // Byte 101 bit 6: the flying effect keeps its size.
    Damages({DamageRow(5).U8(51, 1).F32(52, 0.1f).F32(56, 1.0f).F32(116, 3.0f).F32(120, 1.0f),
             DamageRow(6).U8(51, 1).F32(52, 0.1f).F32(56, 1.0f).F32(116, 3.0f).F32(120, 1.0f).U8(101, 0x40)});
    BulletObject* scaled = Make(Info(10, 5));
    BulletObject* kept = Make(Info(10, 6));
    Step(0.25f);
    Step(0.25f);  // elapsed 0.5: length 2
    for (BulletObject* bullet : {scaled, kept}) {
        EXPECT_EQ(bullet->GetHitShape().kind, 1);
        EXPECT_NEAR(bullet->GetHitShape().pointB[2], -2.0f, 1e-5f);
        EXPECT_EQ(bullet->GetHitShape().pointA[2], 0.0f);
    }
    // The length has doubled, yet the x scale is 2 / 30 and y stays 1, so a capsule's effect does
    // not take the plain ratio a sphere's does.
    EXPECT_NEAR(ScaleOf(scaled->GetRenderer()->GetEffect().GetInstance()).x, 2.0f / 30.0f, 1e-6f);
    EXPECT_EQ(ScaleOf(scaled->GetRenderer()->GetEffect().GetInstance()).y, 1.0f);
    EXPECT_EQ(ScaleOf(kept->GetRenderer()->GetEffect().GetInstance()).x, 1.0f);
}

// Four row bytes open four kinds of target: 176 characters, 177 class 2, 178 class 5 and 179
// objects that let bullets pass. Each kind is tried against a row that has its byte, and the first
// three against one that does not.
TEST_F(BulletTest, APassingBulletFliesOnThroughWhatItsRowLetsItPass) {
    Bullets({BulletRow(10).F32(72, -1.0f).U8(176, 1).U8(178, 1),
             BulletRow(11).F32(72, -1.0f).U8(177, 2).U8(179, 1)});
    CharacterCtrlBase* character = AddCharacter();
    MapEntity wall;
    MapEntity stone;
    stone.materialClass = 5;
    MapEntity wood;
    wood.materialClass = 2;
    MapEntity grate;
    grate.letsBulletsPass = true;
    struct Case {
        const char* name;
        zk_int32 row;
        GameEntity* target;
        bool fliesOn;
    };
    const Case cases[] = {
        {"character, byte 176", 10, character, true},    {"class 5, byte 178", 10, &stone, true},
        {"class 2 without 177", 10, &wood, false},       {"a wall", 10, &wall, false},
        {"character without 176", 11, character, false}, {"class 2, byte 177", 11, &wood, true},
        {"bullet passing, byte 179", 11, &grate, true},  {"class 5 without 178", 11, &stone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A hit that does not pass ends the bullet, so each case starts with a new one.
        BulletObject* bullet = Make(Info(c.row));
        HitDamageInfo info = Contact(GameEntityHandle::FromEntity(c.target), Vector4{0, 0, 1, 1});
        HitDamageResult result = Result(1);
        EXPECT_EQ(bullet->ApplyHit(&info, c.target, &result), c.fliesOn);
        EXPECT_EQ(bullet->IsActive(), c.fliesOn);
        // The impact is stored even when the bullet flies on, so having an impact does not mean
        // that the bullet is over.
        EXPECT_TRUE(bullet->HasImpact());
        EXPECT_EQ(bullet->GetImpactPosition().z, 1.0f);
    }
    // The pass queries tell whether a pass byte is exactly 2.
    BulletObject* second = Make(Info(11));
    // Row 11 has 2 in byte 177 but 1 in byte 179. The 1 is enough to pass an object, yet it does
    // not count as mode 2.
    EXPECT_TRUE(BulletObject::IsClass2PassMode2(second));
    EXPECT_FALSE(BulletObject::IsCharacterPassMode2(second));
    EXPECT_FALSE(BulletObject::IsPassingObjectMode2(second));
    EXPECT_FALSE(BulletObject::IsClass1And5PassMode2(nullptr));
}

TEST_F(BulletTest, TheCollisionFilterDeclinesSpecialCollisionsByItsObjectByteAndOthersByBothClassBytes) {
    Bullets({BulletRow(10).F32(72, -1.0f).U8(179, 1), BulletRow(11).F32(72, -1.0f).U8(177, 1).U8(178, 2),
             BulletRow(12).F32(72, -1.0f).U8(177, 1), BulletRow(13).F32(72, -1.0f).U8(176, 1)});
    struct Case {
        zk_int32 row;
        bool special;
        bool ordinary;
    };
    // The collisions' damage component asks the default services, which ask the bullet.
    SetMapHitDamageServices(nullptr);
    MapHitDamageServices& services = GetMapHitDamageServices();
    // Special collisions ask byte 179 alone. Ordinary ones need 177 and 178 both non-zero: row 11
    // has 1 and 2 and ignores them, row 12 has just 177 and does not. Byte 176 plays no part.
    for (const Case& c : {Case{10, true, false}, Case{11, false, true}, Case{12, false, false},
                          Case{13, false, false}}) {
        SCOPED_TRACE(c.row);
        BulletObject* bullet = Make(Info(c.row));
        EXPECT_EQ(BulletObject::IgnoresSpecialHit(bullet), c.special);
        EXPECT_EQ(BulletObject::IgnoresMapHit(bullet), c.ordinary);
        const GameEntityHandle handle = GameEntityHandle::FromBullet(bullet);
        ASSERT_EQ(handle.GetBullet(), bullet);
        // The services are the way the map's damage code gets here, so they must give the same
        // answers as the bullet's own queries.
        EXPECT_EQ(services.BulletIgnoresHit(handle, true), c.special);
        EXPECT_EQ(services.BulletIgnoresHit(handle, false), c.ordinary);
        MapHitBullet found;
        ASSERT_TRUE(services.FindBullet(handle, &found));
        EXPECT_EQ(found.bulletParamId, c.row);
    }
    EXPECT_FALSE(BulletObject::IgnoresSpecialHit(nullptr));
    EXPECT_FALSE(BulletObject::IgnoresMapHit(nullptr));
}

// What a struck character's damage reaction reads of the bullet, through the default services:
// the bullet's row (its bytes 260 and 263 among them) while it flies, mode 2 once it has ended.
TEST_F(BulletTest, TheBulletRecordIsTheBulletsRowAndEndsInModeTwo) {
    // Row 10 sets the bytes that are read and row 11 leaves them at zero, so the values below can
    // be told from defaults.
    Bullets({BulletRow(10).F32(72, -1.0f).U8(260, 1).U8(263, 1).U8(303, 9), BulletRow(11).F32(72, -1.0f)});
    SetChrDamageServices(nullptr);
    const ChrDamageServices& services = GetChrDamageServices();
    struct Case {
        zk_int32 row;
        bool end;
        zk_int32 mode;
        zk_uint8 blockable;
        zk_uint8 reflectable;
    };
    for (const Case& c : {Case{10, false, 0, 1, 1}, Case{11, false, 0, 0, 0}, Case{10, true, 2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.end ? ", ended" : ""));
        BulletObject* bullet = Make(Info(c.row));
        ASSERT_NE(bullet, nullptr);
        // An ended bullet keeps its record. Just the mode changes from 0 to 2, and the row's bytes
        // can still be read.
        if (c.end) bullet->End();
        EXPECT_TRUE(services.HasBulletRecord(bullet));
        EXPECT_EQ(services.GetBulletRecordMode(bullet), c.mode);
        EXPECT_EQ(services.GetBulletRecordByte(bullet, 260), c.blockable);
        EXPECT_EQ(services.GetBulletRecordByte(bullet, 263), c.reflectable);
        // Valid offsets run from 0 to 303. One past the end and -1 both give 0 instead of reading
        // outside the row.
        EXPECT_EQ(services.GetBulletRecordByte(bullet, 303), c.row == 10 ? 9 : 0) << "the row's last byte";
        EXPECT_EQ(services.GetBulletRecordByte(bullet, 304), 0) << "past the row";
        EXPECT_EQ(services.GetBulletRecordByte(bullet, -1), 0);
    }
    // A bullet that never found its row, and no bullet, have no record.
    BulletObject bare(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(services.HasBulletRecord(&bare));
    EXPECT_EQ(services.GetBulletRecordByte(&bare, 260), 0);
    EXPECT_FALSE(services.HasBulletRecord(nullptr));
    EXPECT_EQ(services.GetBulletRecordByte(nullptr, 260), 0);
}

TEST_F(BulletTest, ACharacterPassingBulletStillEndsAtTheFirstWall) {
    Bullets({BulletRow(10).F32(72, -1.0f).U8(176, 1)});
    BulletObject* bullet = Make(Info(10));
    // Three characters in a row show that passing is not used up by the first one.
    for (zk_int32 i = 0; i < 3; ++i) {
        CharacterCtrlBase* character = AddCharacter();
        HitDamageInfo info = Contact(GameEntityHandle::FromEntity(character), Vector4{0, 0, 1, 1});
        HitDamageResult result = Result(1);
        EXPECT_TRUE(bullet->ApplyHit(&info, character, &result));
    }
    MapEntity wall;
    HitDamageInfo info = Contact(GameEntityHandle(), Vector4{0, 0, 4, 1});
    HitDamageResult result = Result(1);
    // ApplyHit ends the bullet but does not remove it; the manager drops it in the next update,
    // which is why a step comes before the check.
    EXPECT_FALSE(bullet->ApplyHit(&info, &wall, &result));
    Step(0.1f);
    EXPECT_FALSE(Alive(bullet));
    // A damage that took no effect changes nothing; kind 5 bounces the bullet instead.
    Bullets({BulletRow(10).F32(72, -1.0f).U8(176, 1).F32(268, 3.1415927f)});
    BulletObject* other = Make(Info(10));
    HitDamageResult none = Result(0);
    EXPECT_TRUE(other->ApplyHit(&info, &wall, &none));
    EXPECT_FALSE(other->HasImpact());
    HitDamageResult bounce = Result(5);
    // The return value is false although the bullet stays active. It says that the bullet does not
    // fly on along its path, not that it has ended. The turn of pi in the row brings the flight
    // axis from +z to -z.
    EXPECT_FALSE(other->ApplyHit(&info, &wall, &bounce));
    EXPECT_TRUE(other->IsActive());
    EXPECT_NEAR(other->GetMotion()->GetTransform().row[2].z, -1.0f, 1e-5f);
}

// An effect starts from the bullet's position and takes over only the coordinates its row asks
// for. With the bullet at (1, 2, 3) and the contact at (5, 6, 7), row 10 gives (1, 6, 3) and row
// 11 gives (5, 2, 7).
TEST_F(BulletTest, ImpactEffectsAndTheSecondImpactStandWhereTheRowPlacesThem) {
    // Row 10 takes the contact's y; row 11 its x and z and stands upright.
    Bullets({BulletRow(10).F32(72, -1.0f).I32(188, 501).I32(276, 502).U8(186, 1),
             BulletRow(11).F32(72, -1.0f).I32(188, 503).U8(187, 1).U8(209, 1)});
    MapEntity wall;
    const Vector4 contact{5.0f, 6.0f, 7.0f, 1.0f};
    const Vector4 normal{1.0f, 0.0f, 0.0f, 0.0f};
    BulletObject* first = Make(Info(10, 0, Vector4{1, 2, 3, 1}));
    HitDamageInfo info = Contact(GameEntityHandle(), contact, normal);
    HitDamageResult result = Result(1);
    first->ApplyHit(&info, &wall, &result);
    const FFX::FXEffectInstance* impact = LastEffectOf(501);
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(MatrixOf(impact).row[3].x, 1.0f);
    EXPECT_EQ(MatrixOf(impact).row[3].y, 6.0f);
    EXPECT_EQ(MatrixOf(impact).row[3].z, 3.0f);
    // The bullet's y axis turned onto the contact normal.
    EXPECT_NEAR(MatrixOf(impact).row[1].x, 1.0f, 1e-5f);
    EXPECT_EQ(EffectsOf(502), 0);

    BulletObject* upright = Make(Info(11, 0, Vector4{1, 2, 3, 1}));
    upright->ApplyHit(&info, &wall, &result);
    const FFX::FXEffectInstance* standing = LastEffectOf(503);
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(MatrixOf(standing).row[3].x, 5.0f);
    EXPECT_EQ(MatrixOf(standing).row[3].y, 2.0f);
    EXPECT_EQ(MatrixOf(standing).row[3].z, 7.0f);
    // Byte 209 keeps the effect's y axis upright, although the contact normal points along x.
    EXPECT_NEAR(MatrixOf(standing).row[1].y, 1.0f, 1e-5f);

    // The second impact plays in place of the first, at the contact.
    BulletObject* second = Make(Info(10, 0, Vector4{1, 2, 3, 1}));
    HitDamageResult secondResult = Result(1);
    secondResult.secondImpact = 1;
    second->ApplyHit(&info, &wall, &secondResult);
    ASSERT_EQ(EffectsOf(502), 1);
    // x is 5 here, while the same row's first impact kept the bullet's 1: the second impact does
    // not go by the row's placement bytes.
    EXPECT_EQ(MatrixOf(LastEffectOf(502)).row[3].x, 5.0f);
    // Still the one effect made by the first bullet, so the second impact did not play both.
    EXPECT_EQ(EffectsOf(501), 1);
}

TEST_F(BulletTest, ABouncingBulletBouncesOnceOffAnEqualStrikeAndIgnoresAWeakerOne) {
    // A bounce turns a quarter turn about the flight's own y axis and adds 5 to the speed.
    Bullets({BulletRow(10).F32(72, -1.0f).F32(76, 10.0f).F32(88, 100.0f).U8(262, 2).F32(268, 1.5707964f).F32(292, 5.0f),
             BulletRow(11).F32(72, -1.0f).U8(262, 1)});
    BulletCreateInfo info = Info(10, 7);
    // This id is the strength the strikes are measured against. 6 is weaker and does nothing; 7 is
    // equal and already bounces the bullet.
    info.modifiers.id = 7;
    info.targetId = 0x10001;
    BulletObject* bullet = Make(info);
    HitDamageInfo strike = Contact(GameEntityHandle(), Vector4{0, 0, 0, 1});
    strike.record.desc.damageParamId = 33;
    strike.record.modifiers.id = 6;
    HitDamageResult result;
    // Starts with a value that no outcome below gives, to show that ReceiveHit writes the kind
    // even when it ignores the strike.
    result.kind = 9;
    bullet->ReceiveHit(&result, &strike);
    EXPECT_EQ(result.kind, 0);
    EXPECT_NEAR(bullet->GetMotion()->GetTransform().row[2].z, 1.0f, 1e-6f);
    EXPECT_FALSE(bullet->WasStruck());

    strike.record.modifiers.id = 7;
    result.receiverValue = 5;
    bullet->ReceiveHit(&result, &strike);
    EXPECT_EQ(result.kind, 1);
    EXPECT_EQ(result.receiverValue, 0);
    EXPECT_TRUE(bullet->IsActive());
    // The quarter turn takes the axis from +z to +x, and the speed becomes 10 + 5 = 15 along it.
    const Vector4 z = bullet->GetMotion()->GetTransform().row[2];
    EXPECT_NEAR(z.x, 1.0f, 1e-5f);
    const Vector4 v = bullet->GetMotion()->GetVelocity();
    EXPECT_NEAR(v.x, 15.0f, 1e-4f);
    // The bounce gives up the target.
    EXPECT_EQ(bullet->GetMotion()->GetTargetHandle(), 0u);
    // Struck once: later strikes are ignored.
    bullet->ReceiveHit(&result, &strike);
    EXPECT_EQ(result.kind, 0);
    EXPECT_NEAR(bullet->GetMotion()->GetTransform().row[2].x, 1.0f, 1e-5f);

    // Reaction 1 ends the bullet.
    BulletObject* fragile = Make(Info(11));
    // The bullet that was already struck sets the kind back to 0 first, so the 1 checked
    // afterwards must come from the fragile one.
    bullet->ReceiveHit(&result, &strike);
    fragile->ReceiveHit(&result, &strike);
    EXPECT_EQ(result.kind, 1);
    EXPECT_FALSE(fragile->IsActive());
}

TEST_F(BulletTest, PeriodicChildrenComeAfterTheDelayAtMostOnceAFrame) {
    // Children every 0.5 s after a 1.0 s delay, and at the end of the 2.0 s life.
    Bullets({BulletRow(10).F32(72, 2.0f).I32(212, 20).I32(216, 5).U8(239, 1).U8(237, 1).F32(252, 1.0f).F32(
                 296, 0.5f),
             BulletRow(20).U8(46, 1).U8(47, 1)});
    Damages({DamageRow(5)});
    BulletObject* bullet = Make(Info(10));
    // The state waits as long as children may still come, and becomes done once the last ones are
    // out.
    EXPECT_EQ(bullet->GetChildState(), BulletObject::kChildWaiting);
    std::vector<zk_int32> emittedAt;
    // Eight frames of 0.25 seconds cover the whole life of 2 seconds. At frame 8 the periodic
    // emission and the one at the end of life fall together, and one child must come of it, not
    // two.
    for (zk_int32 frame = 1; frame <= 8; ++frame) {
        const zk_int32 before = EmittersOf(20);
        Step(0.25f);
        if (EmittersOf(20) > before) {
            EXPECT_EQ(EmittersOf(20) - before, 1);
            emittedAt.push_back(frame);
        }
    }
    // Elapsed 1.0 (frame 4), 1.5 (6) and 2.0 (8, the end of life too, once).
    EXPECT_EQ(emittedAt, (std::vector<zk_int32>{4, 6, 8}));
    EXPECT_FALSE(Alive(bullet));
}

// The row names three children as pairs of bullet and damage ids: 20 with 5, 21 with 6 and 22 with
// 5. Byte 236 lets them out on impact.
TEST_F(BulletTest, ChildRequestsCarryTheBulletAndTheChildDamageRowsValues) {
    Bullets({BulletRow(10)
                 .F32(72, -1.0f)
                 .I32(212, 20)
                 .I32(216, 5)
                 .I32(220, 21)
                 .I32(224, 6)
                 .I32(228, 22)
                 .I32(232, 5)
                 .U8(236, 1),
             BulletRow(20), BulletRow(21).U8(6, 1), BulletRow(22)});
    // Child damage row 5: kinds 5, 5 and 13 (ignored); row 6 exists too.
    Damages({DamageRow(5).I32(12, 10).I32(16, 20).I32(20, 40).U8(25, 5).U8(26, 5).U8(27, 13),
             DamageRow(6).I32(12, 3).U8(25, 1)});
    // The same bullet is tried with two owner types, because the type decides what happens to the
    // bullet's own modifiers: type 1 passes them on, type 14 starts from zeros.
    for (zk_int8 type : {zk_int8(14), zk_int8(1)}) {
        SCOPED_TRACE(::testing::Message() << "owner type " << int(type));
        CharacterCtrlBase* owner = AddCharacter(type);
        BulletCreateInfo info = Info(10);
        info.owner = owner;
        info.systemGroup = 4;
        info.attribute = 2;
        info.suspension = 1;
        info.attachmentPointId = 33;
        info.modifiers.additive[1] = 9.0f;
        info.modifiers.additive[5] = 1.0f;
        info.modifiers.additive[7] = 8.0f;
        BulletObject* bullet = Make(info);
        // The children get consecutive ids from here on, in the order of the row's pairs, so
        // firstId is child 20 and the one after it child 22.
        const zk_uint32 firstId = emitters->GetNextId();
        HitDamageInfo hit = Contact(GameEntityHandle(), Vector4{0, 0, 1, 1});
        HitDamageResult result = Result(1);
        MapEntity wall;
        bullet->ApplyHit(&hit, &wall, &result);
        EXPECT_EQ(bullet->GetChildState(), BulletObject::kChildDone);
        // Child 21 is networked and the bullet was not announced: two children.
        ASSERT_EQ(emitters->GetNextId() - firstId, 2u);
        const BulletEmitRequest* child = emitters->FindRequest(firstId);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->bulletParamId, 20);
        EXPECT_EQ(child->damageParamId, 5);
        EXPECT_EQ(child->owner, GameEntityHandle::FromBullet(bullet));
        EXPECT_EQ(child->systemGroup, 4);
        EXPECT_EQ(child->attribute, 2);
        // The bullet's suspension flag arrives in the request as keep.
        EXPECT_EQ(child->keep, 1);
        EXPECT_EQ(child->attachmentPointId, 33);
        EXPECT_EQ(emitters->FindRequest(firstId + 1)->bulletParamId, 22);
        if (type == 1) {
            // Column 3: only value 5 changes, to the sum of the kind-5 values.
            EXPECT_FLOAT_EQ(child->modifiers.additive[5], 30.0f);
            // Value 5 is replaced and not added to: the kind-5 entries 10 + 20 give 30, not 31
            // with the bullet's own 1. The 40 of kind 13 appears nowhere.
            EXPECT_FLOAT_EQ(child->modifiers.additive[1], 9.0f);
            EXPECT_FLOAT_EQ(child->modifiers.additive[7], 8.0f);
        } else {
            EXPECT_FLOAT_EQ(child->modifiers.additive[5], 30.0f);
            // These were 9 and 8 on the bullet. They are cleared for this owner, so the child's
            // damage comes from its row alone.
            EXPECT_FLOAT_EQ(child->modifiers.additive[1], 0.0f);
            EXPECT_FLOAT_EQ(child->modifiers.additive[7], 0.0f);
        }
        // The child emitter is from a bullet: its parent is the bullet's owner.
        const BulletEmitterCtrl* emitter = emitters->FindEmitter(firstId);
        ASSERT_NE(emitter, nullptr);
        EXPECT_TRUE(emitter->IsFromBullet());
        // The request's owner is the bullet, but the parent is the character behind it.
        EXPECT_EQ(emitter->GetParent(), GameEntityHandle::FromCharacter(owner));
    }
}

TEST_F(BulletTest, NearTheTargetABulletEmitsAndEnds) {
    // Closer than 2 units and within 0.3 radians of the flight axis.
    Bullets(
        {BulletRow(10).F32(72, -1.0f).I32(212, 20).I32(216, 5).U8(238, 1).F32(240, 2.0f).F32(244, 0.3f).F32(
             248, 0.5f),
         BulletRow(20)});
    Damages({DamageRow(5)});
    MapEntity target;
    ZKTest::FakeMapTarget targetCtrl(&target);
    ZKTest::RegisterTarget(game->GetTargetManager(), &targetCtrl);
    struct Case {
        const char* name;
        Vector4 at;
        bool emits;
    };
    // Distance and angle must both fit. (1, 0, 1) is about 1.41 units away, within 2, but 0.785
    // radians off the axis, beyond 0.3. The last case is 1 unit away at 0.25 radians and emits.
    const Case cases[] = {{"ahead and near", {0, 0, 1.5f, 1}, true},
                          {"ahead and far", {0, 0, 2.5f, 1}, false},
                          {"near but off the axis", {1.0f, 0, 1.0f, 1}, false},
                          {"near, at 0.25 radians", {std::sin(0.25f), 0, std::cos(0.25f), 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targetCtrl.targetPoint = c.at;
        BulletCreateInfo info = Info(10);
        info.targetId = game->GetTargetManager()->MakeHandle(&targetCtrl);
        BulletObject* bullet = Make(info);
        // Held here too: an ended bullet leaves the manager in the same update.
        bullet->AddReference();
        const zk_int32 before = EmittersOf(20);
        Step(0.1f);
        EXPECT_EQ(EmittersOf(20) - before, c.emits ? 1 : 0);
        EXPECT_EQ(bullet->IsActive(), !c.emits);
        EXPECT_EQ(Alive(bullet), !c.emits);
        // Emitting near the target is final: the state is done, so the end of the bullet brings no
        // second set of children.
        if (c.emits) EXPECT_EQ(bullet->GetChildState(), BulletObject::kChildDone);
        // For the cases that did not emit, this ends the bullet so that it leaves the manager in
        // the next step. The reference taken above is then the last use of it here and is given
        // back.
        bullet->End();
        Step(0.1f);
        GameObject::ReleaseReference(bullet);
    }
    ZKTest::UnregisterTarget(game->GetTargetManager(), &targetCtrl);
}

TEST_F(BulletTest, LockOnBulletsAreTargetsWhileTheyLive) {
    Bullets({BulletRow(BulletObject::kLockOnBulletOn).F32(72, -1.0f),
             BulletRow(BulletObject::kLockOnBulletOff).F32(72, -1.0f), BulletRow(10).F32(72, -1.0f)});
    // Every registered AI hears of the lock-on targets.
    ZKTest::RecordingAi ai(game->GetAiManager(), nullptr);
    BulletObject* on = Make(Info(BulletObject::kLockOnBulletOn));
    BulletObject* off = Make(Info(BulletObject::kLockOnBulletOff));
    BulletObject* plain = Make(Info(10));
    ASSERT_NE(on->GetTargetCtrl(), nullptr);
    ASSERT_NE(off->GetTargetCtrl(), nullptr);
    EXPECT_EQ(plain->GetTargetCtrl(), nullptr);
    // Both rows make a target; the word, 1 or 0, is what tells them apart. Any other row makes
    // none.
    EXPECT_EQ(on->GetTargetCtrl()->GetWord(), 1u);
    EXPECT_EQ(off->GetTargetCtrl()->GetWord(), 0u);
    EXPECT_EQ(on->GetTargetCtrl()->GetEntity(), on);
    EXPECT_EQ(GetEntityTargetCtrl(on), on->GetTargetCtrl());
    EXPECT_EQ(game->GetTargetManager()->GetCount(), 2u);
    EXPECT_EQ(ai.bullets, (std::vector<TargetBulletCtrl*>{on->GetTargetCtrl(), off->GetTargetCtrl()}));
    // An ended bullet releases its target at once for the AIs; the table drops it at its next
    // update.
    TargetCtrl* released = on->GetTargetCtrl();
    on->End();
    EXPECT_EQ(on->GetTargetCtrl(), nullptr);
    EXPECT_EQ(ai.bullets, std::vector<TargetBulletCtrl*>{off->GetTargetCtrl()});
    EXPECT_EQ(game->GetTargetManager()->GetCount(), 2u);
    EXPECT_FALSE(released->IsActive());
    EXPECT_EQ(released->GetEntity(), nullptr);
    game->GetTargetManager()->Update();
    EXPECT_EQ(game->GetTargetManager()->GetCount(), 1u);
    bullets->Clear();
    game->GetTargetManager()->Update();
    EXPECT_EQ(game->GetTargetManager()->GetCount(), 0u);
    EXPECT_TRUE(ai.bullets.empty());
    // One removal was told by End and one by Clear, so the AIs hear of both ways a bullet can go.
    EXPECT_EQ(ai.bulletsRemoved, 2);
}

TEST_F(BulletTest, TheFlyingEffectFollowsTheBulletAndEndsAsTheRowSays) {
    Bullets({BulletRow(10).I32(0, 900).F32(72, 0.5f).F32(76, 10.0f).F32(88, 10.0f), BulletRow(11).I32(0, 901).U8(184, 1).F32(72, 0.5f),
             BulletRow(12).I32(180, 902).F32(72, 0.5f)});
    Damages({DamageRow(5).I32(84, 950).F32(56, 2.0f)});
    BulletObject* fading = Make(Info(10, 5));
    BulletObject* atOnce = Make(Info(11));
    Make(Info(12));
    // The instances are fetched while the bullets live, since the checks after the end can no
    // longer get them from the bullets.
    const FFX::FXEffectInstance* flying = LastEffectOf(900);
    const FFX::FXEffectInstance* cut = LastEffectOf(901);
    const FFX::FXEffectInstance* trail = LastEffectOf(950);
    ASSERT_TRUE(flying && cut && trail);
    EXPECT_EQ(EffectsOf(902), 1);  // the launch effect
    // Category 0, drawn in the second view too.
    EXPECT_EQ(SfxRootOf(flying)->GetCategory(), 0);
    EXPECT_EQ(SfxRootOf(flying)->GetColourMode() & 4, 0);
    Step(0.25f);
    // Moved 2.5 units along +z; the trail stands the capsule length behind, facing the flight.
    EXPECT_NEAR(MatrixOf(flying).row[3].z, 2.5f, 1e-5f);
    EXPECT_NEAR(MatrixOf(trail).row[3].z, 0.5f, 1e-5f);
    // The flag comes from byte 184 of the row: 0 lets the effect fade out after its bullet, 1
    // stops it together with it.
    EXPECT_EQ(fading->GetRenderer()->GetEndAtOnce(), 0);
    EXPECT_EQ(atOnce->GetRenderer()->GetEndAtOnce(), 1);
    Step(0.25f);  // both end
    // The fading one ends 0.25 seconds later, fading all the while.
    const SfxTimedFadeList::Entry* fade = FadeOf(effects, flying);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->timeLeft, 0.25f);
    EXPECT_FLOAT_EQ(fade->duration, 0.25f);
    EXPECT_FALSE(IsGone(effects, flying));
    EXPECT_TRUE(IsGone(effects, cut));
    EXPECT_FALSE(IsEmitting(cut));
    // The trail is cleared at once when its bullet goes.
    EXPECT_TRUE(IsGone(effects, trail));
    EXPECT_EQ(trail->GetEntity()->handles, nullptr);
    // Without the effect system's switch nothing is made.
    effects->SetSwitchByte(0);
    // Counts the effects made so far. A bullet is still created below, so an unchanged count shows
    // that just its effects were left out.
    const zk_size_t made = GetSfxStandInControl().createdSfx.size();
    Make(Info(10, 5));
    EXPECT_EQ(GetSfxStandInControl().createdSfx.size(), made);
}

TEST_F(BulletTest, ABulletStandsWhereItsMotionIsAndAnAttachedOneFollowsItsEntity) {
    Bullets({BulletRow(10).F32(72, -1.0f).F32(76, 10.0f).F32(88, 10.0f)});
    BulletObject* shot = Make(Info(10, 0, Vector4{1, 2, 3, 1}));
    Step(0.1f);
    Matrix44 world;
    GetEntityWorldMatrix(&world, shot);
    // Starts at z 3 and flies 10 * 0.1 = 1 unit.
    EXPECT_NEAR(world.row[3].z, 4.0f, 1e-5f);
    EXPECT_EQ(BulletObject::CastFrom(static_cast<GameEntity*>(shot)), shot);

    MapEntity carrier;
    Matrix44 placed = Matrix44::Identity();
    placed.row[3] = Vector4{7, 8, 9, 1};
    carrier.SetMatrix(placed);
    BulletCreateInfo info = Info(10);
    info.attachEntity = &carrier;
    // Map entities resolve through the map manager's areas: without one the attached bullet keeps
    // its start transform.
    BulletObject* attached = Make(info);
    // The kind of motion is chosen by the presence of an entity to attach to, even if that entity
    // cannot be resolved afterwards. The row's speed of 10 has no effect on it then.
    EXPECT_EQ(attached->GetMotionKind(), BulletObject::kAttachMotion);
    Step(0.1f);
    EXPECT_EQ(attached->GetMatrix().row[3].x, 0.0f);
    // A bullet that rides on a character follows it.
    CharacterCtrl* character = SpawnCharacter(Vector4{4, 5, 6, 1}, 1);
    // The same create info is used again with just the entity changed, so the different result
    // below is due to the character being found.
    info.attachEntity = character;
    BulletObject* riding = Make(info);
    Step(0.1f);
    EXPECT_NEAR(riding->GetMatrix().row[3].x, 4.0f, 1e-5f);
    EXPECT_NEAR(riding->GetMatrix().row[3].y, 5.0f, 1e-5f);
}

}  // namespace BulletObjectTest
