// A collision's damage interface: which hits it takes, stops or ignores, the hit material, and
// the hit sound and bullet reaction it reports, over recording services.
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/MapHitRecord.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace MapHitDamageComponentTest {

// A damage row leads to its control row by number: SetRows files the damage bytes under 1000 and
// writes 77 into them, so a lookup has to read the link out of the row to reach the attack kind.
constexpr zk_int32 kDamageId = 1000;
constexpr zk_int32 kControlId = 77;

// Packs a handle with the kind in the low four bits and the id above it, so id 12 gives 0xC0 with
// the kind or-ed in. A kind above 15 would run into the id.
GameEntityHandle Handle(zk_uint32 kind, zk_uint32 id = 1) {
    return GameEntityHandle((id << 4) | kind);
}

// Stands in for the game behind the component. Answers come from the public fields, which a test
// sets before the hit, and the questions and effects that tests check are appended to vectors.
// Nothing clears those vectors between hits, so a test either clears them or counts on from the
// earlier entries.
class FakeServices : public MapHitDamageServices {
public:
    // The row pointers are kept to check identity, not to read through: they are compared with the
    // fake's own storage, which has to happen before SetRows stores the row again.
    struct Sound {
        const void* damageRow;
        const void* controlRow;
        MapHitMaterialValues values;
        zk_int32 strength;
        zk_float32 range;
    };

    MapHitRow FindDamageRow(zk_int32 id) override { return Row(damageRows, id); }
    MapHitRow FindControlRow(zk_int32 id) override { return Row(controlRows, id); }
    // An empty areaRow stands for no row at all and gives a null pointer, so a test drops the area
    // by clearing the vector.
    MapHitRow GetObserverAreaRow() override {
        return MapHitRow{areaRow.empty() ? nullptr : areaRow.data(), areaRow.size()};
    }
    bool FindBullet(GameEntityHandle attacker, MapHitBullet* out) override {
        // Only the handle's kind is checked, so a bullet handle with any id finds the one bullet.
        // On failure the output stays as the caller left it.
        if (!bulletExists || attacker.GetKind() != kGameEntityHandleBullet) return false;
        *out = bullet;
        return true;
    }
    bool BulletIgnoresHit(GameEntityHandle, bool special) override {
        // The question is recorded before it is answered, so a test can tell a bullet that was
        // never asked from one that agreed to the hit.
        askedSpecial.push_back(special);
        return special ? bulletIgnoresSpecial : bulletIgnoresMap;
    }
    bool FindCharacterPosition(GameEntityHandle attacker, Vector4* out) override {
        if (attacker.GetKind() != kGameEntityHandleCharacter) return false;
        *out = attackerPosition;
        return true;
    }
    zk_float32 GetHitHeightLimit() override { return heightLimit; }
    bool GetMaterialHitValues(zk_int32 material, MapHitMaterialValues* out) override {
        // The material is noted even when there are no values for it. In that case the output is
        // left untouched, and the caller's defaults remain in force.
        askedMaterials.push_back(material);
        if (!hasMaterialValues) return false;
        *out = materialValues;
        return true;
    }
    bool AsksForEffects(const HitDamageInfo&) override { return asksForEffects; }
    bool ReadHitMaterial(const HitDamageInfo&, zk_int32* material) override {
        if (!hasHitMaterial) return false;
        *material = hitMaterial;
        return true;
    }
    MapHitRayResult CastRay(const Vector4& from, const Vector4& displacement) override {
        // The ray is only recorded. The answer is the prepared one wherever the ray points, so the
        // tests check its start and displacement separately.
        rays.push_back({from, displacement});
        return ray;
    }
    void DispatchHitSound(const void* damageRow, const void* controlRow, const HitDamageInfo&,
                          const MapHitMaterialValues& values, zk_int32 strength, zk_float32 range) override {
        sounds.push_back({damageRow, controlRow, values, strength, range});
    }
    void AddBulletMapHit(const MapHitBulletRequest& request) override { bulletHits.push_back(request); }

    // A damage row (handled by collisions unless told otherwise) naming a control row with the
    // attack kind.
    void SetRows(zk_int8 attackKind, zk_uint8 hitFlags = 0x40, zk_uint8 overrides = 0,
                 zk_size_t bytes = 124) {
        // The row starts as zeros and each write below is guarded by the length, so that a test
        // can ask for a row that ends too early. With 101 bytes the last index is 100: byte 64 is
        // set but byte 101 does not exist. With 64 bytes both are missing.
        std::vector<zk_uint8> damage(bytes, 0);
        if (bytes >= 4) ZKUT::StoreLittleEndian32(damage.data(), static_cast<zk_uint32>(kControlId));
        if (bytes > 64) damage[64] = hitFlags;
        if (bytes > 101) damage[101] = overrides;
        damageRows[kDamageId] = damage;
        std::vector<zk_uint8> control(192, 0);
        // The attack kind is a signed byte at the start of the control row. The cast keeps its
        // bits, so -26 is stored as 0xE6 and must be read back as signed.
        control[0] = static_cast<zk_uint8>(attackKind);
        controlRows[kControlId] = control;
    }

    std::map<zk_int32, std::vector<zk_uint8>> damageRows, controlRows;
    std::vector<zk_uint8> areaRow;
    bool bulletExists = false;
    MapHitBullet bullet;
    bool bulletIgnoresSpecial = false, bulletIgnoresMap = false;
    std::vector<bool> askedSpecial;
    Vector4 attackerPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 heightLimit = 0.0f;
    bool hasMaterialValues = false;
    MapHitMaterialValues materialValues;
    std::vector<zk_int32> askedMaterials;
    bool asksForEffects = false;
    bool hasHitMaterial = true;
    zk_int32 hitMaterial = 5;
    MapHitRayResult ray;
    std::vector<std::pair<Vector4, Vector4>> rays;
    std::vector<Sound> sounds;
    std::vector<MapHitBulletRequest> bulletHits;

private:
    // Hands out a view into the map's own vector, without a copy. It holds until that row is set
    // again or the map is cleared. An unknown id gives an empty row, not an error.
    static MapHitRow Row(const std::map<zk_int32, std::vector<zk_uint8>>& rows, zk_int32 id) {
        auto it = rows.find(id);
        return it == rows.end() ? MapHitRow{} : MapHitRow{it->second.data(), it->second.size()};
    }
};

// A collision entity of the hit kind with the damage component (and, when asked, a slot table
// whose slot s variant 0 holds 100 + s) over the fake services.
class MapHitDamageTest : public ::testing::Test {
protected:
    void SetUp() override { SetMapHitDamageServices(&services); }
    // The installed pointer is global and the fake dies with the fixture, so it is taken out here.
    // Null brings back the default services, which the later tests in this program rely on.
    void TearDown() override { SetMapHitDamageServices(nullptr); }

    MapHitDamageComponent* Make(zk_int8 hitKind, bool slots = false) {
        // The old entity was given a part of the old record, so it is destroyed before the record
        // is replaced. The member order below gives the same sequence at the end of a test, since
        // record is declared before entity.
        entity.reset();
        record = std::make_unique<ZKTest::MapHitRecord>(hitKind);
        entity = std::make_unique<MapEntity>();
        entity->SetLayoutPartRecord(record->Part());
        if (slots) {
            // Sixteen slots of four bytes follow a four-byte start, which makes 4 + 16 * 4 = 68.
            // Slot 3 begins at byte 16 and holds 103 there; its other three bytes stay 0.
            slotRow.assign(68, 0);
            for (zk_int32 s = 0; s < 16; ++s) slotRow[4 + 4 * s] = static_cast<zk_uint8>(100 + s);
            entity->AddComponent(new (ZKKR::GetDefaultHeap())
                                     MapHitMaterialSlotComponent(slotRow.data(), slotRow.size()));
        }
        // Use the returned pointer only until the next Make, which destroys the entity the
        // component was added to.
        auto* damage = new (ZKKR::GetDefaultHeap()) MapHitDamageComponent();
        entity->AddComponent(damage);
        return damage;
    }

    // A hit on a map hit at height y with an upward normal (not a wall), from the attacker.
    static HitDamageInfo Hit(GameEntityHandle attacker = Handle(kGameEntityHandleCharacter),
                             zk_float32 y = 0.0f) {
        HitDamageInfo hit;
        hit.record.desc.damageParamId = kDamageId;
        hit.record.desc.owner = attacker;
        hit.target = GameEntityHandle::MakeMapHit(0, 3);
        hit.contact.position = {1.0f, y, 2.0f, 0.0f};
        hit.contact.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        // Both flags are needed for the position and normal to count. A test that wants a hit
        // without a point clears the flag and leaves the coordinates in place.
        hit.contact.flags = PXBulletHitEvent::kHasPosition | PXBulletHitEvent::kHasNormal;
        return hit;
    }

    static HitDamageResult Run(MapHitDamageComponent* damage, const HitDamageInfo& hit) {
        HitDamageResult result;
        // The result goes in with nonzero leftovers, so a test that finds zeros afterwards knows
        // that OnDamage cleared the fields rather than left them alone.
        result.kind = 7;
        result.receiverValue = 9;
        result.hasFlag = 1;
        damage->OnDamage(&result, &hit);
        return result;
    }

    FakeServices services;
    std::unique_ptr<ZKTest::MapHitRecord> record;
    std::unique_ptr<MapEntity> entity;
    std::vector<zk_uint8> slotRow;
};

TEST_F(MapHitDamageTest, RowsThatCollisionsDoNotTakeGiveResultKindZero) {
    MapHitDamageComponent* damage = Make(0);
    struct Case {
        const char* name;
        zk_uint8 hitFlags;
        zk_size_t damageBytes;
        bool hasRow;
    };
    // 0xBF is every bit except 0x40, so the first case shows that no other bit of byte 64 can
    // stand in for it. The two short rows end just before the byte they are named for, and both
    // are refused as a whole instead of having the missing byte read as 0.
    for (const Case& c : {Case{"without bit 0x40", 0xBF, 124, true}, Case{"no row", 0x40, 124, false},
                          Case{"row too short for byte 101", 0x40, 101, true},
                          Case{"row too short for byte 64", 0x40, 64, true}}) {
        SCOPED_TRACE(c.name);
        services.damageRows.clear();
        services.SetRows(10, c.hitFlags, 0, c.damageBytes);
        if (!c.hasRow) services.damageRows.clear();
        // Effects are asked for, so the empty sound list below is due to the refusal and not to
        // the effects being switched off.
        services.asksForEffects = true;
        const HitDamageResult result = Run(damage, Hit());
        EXPECT_EQ(result.kind, 0);
        EXPECT_EQ(result.receiverValue, 0);
        EXPECT_EQ(result.hasFlag, 0);
        EXPECT_FALSE(damage->CanBeHitBy(Hit()));
        EXPECT_TRUE(services.sounds.empty());
    }
    // A missing control row leaves the attack kind 0: an ordinary hit that is stopped.
    services.SetRows(26);
    // Attack kind 26 would give result kind 1 if its control row were found. The 3 below shows
    // that the damage row alone is enough for a hit to be taken.
    services.controlRows.clear();
    EXPECT_EQ(Run(damage, Hit()).kind, 3);
}

TEST_F(MapHitDamageTest, AttackKindsTwentySixTwentySevenAndFortyFiveAreHandledWithTheSpecialHitByte) {
    struct Case {
        zk_int8 attackKind;
        zk_int8 hitKind;
        zk_int32 kind;
        zk_uint8 special;
    };
    // Result kind 1 is a handled hit and 3 a stopped one. The special byte needs both halves:
    // attack kind 27 on hit kind 40 sets it, while 45 on hit kind 39 and 25 on hit kind 40 leave
    // it 0. The neighbours 25 and 44 and the negative -26 show that the kinds are matched exactly,
    // sign included.
    for (const Case& c : {Case{26, 0, 1, 0}, Case{27, 40, 1, 1}, Case{45, 40, 1, 1}, Case{45, 39, 1, 0},
                          Case{25, 40, 3, 0}, Case{-26, 0, 3, 0}, Case{44, 0, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << "attack kind " << static_cast<int>(c.attackKind) << ", hit kind "
                                        << static_cast<int>(c.hitKind));
        MapHitDamageComponent* damage = Make(c.hitKind);
        services.SetRows(c.attackKind);
        EXPECT_EQ(MapHitDamageComponent::GetAttackKind(Hit()), c.attackKind);
        EXPECT_EQ(damage->IsSpecialHit(), c.hitKind == 40);
        const HitDamageResult result = Run(damage, Hit());
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.receiverByte, c.special);
    }
    // A component on no map entity is never special.
    MapHitDamageComponent loose;
    // With no owner there is no hit kind to read, so the answer has to be false without following
    // a null entity.
    EXPECT_FALSE(loose.IsSpecialHit());
}

TEST_F(MapHitDamageTest, LowHitsFollowByteOneHundredOneBitFourOtherHitsBitEight) {
    MapHitDamageComponent* damage = Make(0);
    const GameEntityHandle character = Handle(kGameEntityHandleCharacter);
    const GameEntityHandle other = Handle(kGameEntityHandleGenerator);
    struct Case {
        const char* name;
        GameEntityHandle attacker;
        zk_float32 hitY;
        zk_float32 limit;
        bool hasPosition;
        bool wall;
        bool low;
    };
    // Height is measured from the attacker, who stands at y 0 here: a hit at 2 with limit 1 is
    // high, and one at exactly 1 is still low. The last case pairs a wall with an attacker that is
    // no character, which shows that the wall rule wins over the rule that such attackers hit low.
    for (const Case& c : {
             Case{"a character's hit above the limit is high", character, 2.0f, 1.0f, true, false, false},
             Case{"one at the limit is low", character, 1.0f, 1.0f, true, false, true},
             Case{"one below the attacker is low", character, -3.0f, 0.0f, true, false, true},
             Case{"a hit without a point is low", character, 2.0f, 1.0f, false, false, true},
             Case{"an attacker that is no character hits low", other, 2.0f, 1.0f, true, false, true},
             Case{"a wall hit is never low", other, -3.0f, 1.0f, true, true, false},
         }) {
        SCOPED_TRACE(c.name);
        services.heightLimit = c.limit;
        services.attackerPosition = {5.0f, 0.0f, 5.0f, 1.0f};
        HitDamageInfo hit = Hit(c.attacker, c.hitY);
        // Only the flag goes; the height of 2 stays in the contact. Code that read the position
        // without checking the flag would call this hit high and fail the case.
        if (!c.hasPosition) hit.contact.flags &= ~static_cast<zk_uint32>(PXBulletHitEvent::kHasPosition);
        if (c.wall) hit.contact.normal = {1.0f, 0.5f, 0.0f, 0.0f};
        // The values cover neither bit, each bit alone and both. 0xF3 sets every bit except those
        // two, so it must ignore nothing.
        for (zk_uint8 overrides : {0x00, 0x04, 0x08, 0x0C, 0xF3}) {
            SCOPED_TRACE(testing::Message() << "byte 101 " << static_cast<int>(overrides));
            services.SetRows(10, 0x40, overrides);
            // Each hit looks at one bit only. With 0x08 a low hit tests 0x08 & 0x04, which is 0,
            // and is stopped with kind 3; a high hit tests 0x08 & 0x08 and is ignored with kind 0.
            const bool ignored = (overrides & (c.low ? 0x04 : 0x08)) != 0;
            EXPECT_EQ(Run(damage, hit).kind, ignored ? 0 : 3);
        }
    }
}

TEST_F(MapHitDamageTest, BulletsThatDeclineTheCollisionDoNotHitIt) {
    const GameEntityHandle bullet = Handle(kGameEntityHandleBullet, 12);
    for (zk_int8 hitKind : {0, 40}) {
        SCOPED_TRACE(static_cast<int>(hitKind));
        MapHitDamageComponent* damage = Make(hitKind);
        services.SetRows(10);
        services.askedSpecial.clear();
        // Only the answer that belongs to this collision's kind declines. If the component passed
        // the wrong special argument, the bullet would agree and the refusals below would fail.
        services.bulletIgnoresSpecial = hitKind == 40;
        services.bulletIgnoresMap = hitKind == 0;
        // A bullet that is gone is not asked.
        services.bulletExists = false;
        // A bullet handle that finds no bullet does not block the hit; the damage row alone
        // decides.
        EXPECT_TRUE(damage->CanBeHitBy(Hit(bullet)));
        EXPECT_TRUE(services.askedSpecial.empty());
        services.bulletExists = true;
        EXPECT_FALSE(damage->CanBeHitBy(Hit(bullet)));
        EXPECT_EQ(Run(damage, Hit(bullet)).kind, 0);
        ASSERT_FALSE(services.askedSpecial.empty());
        EXPECT_EQ(services.askedSpecial.back(), hitKind == 40);
        // The other kind of collision it does take.
        services.bulletIgnoresSpecial = !services.bulletIgnoresSpecial;
        // With both answers swapped, the bullet declines only the kind this collision is not, so
        // the same hit is now accepted.
        services.bulletIgnoresMap = !services.bulletIgnoresMap;
        EXPECT_TRUE(damage->CanBeHitBy(Hit(bullet)));
    }
}

TEST_F(MapHitDamageTest, HandledHitsReportTheirSoundAndABulletsMapHit) {
    MapHitDamageComponent* damage = Make(0);
    // Attack kind 27 makes this a handled hit with result kind 1, and hit kind 0 keeps it from
    // being special.
    services.SetRows(27);
    const GameEntityHandle bullet = Handle(kGameEntityHandleBullet, 12);
    services.bulletExists = true;
    services.bullet.owner = 0x1234;
    services.bullet.hasTransform = true;
    services.bullet.rotation = {0.0f, 1.0f, 0.0f, 0.0f};
    services.bullet.bulletParamId = 31;

    // No effects asked: no sound, but the bullet still reacts (the material's values default to 1).
    EXPECT_EQ(Run(damage, Hit(bullet, 4.0f)).kind, 1);
    EXPECT_TRUE(services.sounds.empty());
    ASSERT_EQ(services.bulletHits.size(), 1u);
    // This refers into the vector, so it must be read before another request is added. The next
    // hit adds none.
    const MapHitBulletRequest& request = services.bulletHits[0];
    EXPECT_EQ(request.collision, GameEntityHandle::FromEntity(entity.get()));
    // The fake has no material values at this point, so the 1 comes from the defaults in
    // MapHitMaterialValues and not from the material that was asked about.
    EXPECT_EQ(request.value, 1);
    EXPECT_EQ(request.owner, 0x1234u);
    EXPECT_EQ(request.point.y, 4.0f);
    // Hit stores the position with w 0, so the 1 here shows that the request turns it into a
    // proper point rather than copying it as it is.
    EXPECT_EQ(request.point.w, 1.0f);
    EXPECT_EQ(request.rotation.y, 1.0f);
    // The bullet's row and the hit's material choose the effect it leaves.
    EXPECT_EQ(request.bulletParamId, 31);
    EXPECT_EQ(request.material, 5);
    EXPECT_EQ(services.askedMaterials.back(), 5);

    // With effects: the sound with the material's values, strength 0 for a handled hit.
    services.asksForEffects = true;
    services.hasMaterialValues = true;
    services.materialValues = MapHitMaterialValues{8, 9, 1};
    // The bullet still exists and still hits, but without a transform there is no rotation to
    // report, so the request count must stay at 1 while the sound goes out.
    services.bullet.hasTransform = false;
    EXPECT_EQ(Run(damage, Hit(bullet)).kind, 1);
    EXPECT_EQ(services.bulletHits.size(), 1u);  // no transform, no reaction
    ASSERT_EQ(services.sounds.size(), 1u);
    // The sound gets the very rows the services handed out. The pointers are compared here, before
    // the SetRows below stores the rows again.
    EXPECT_EQ(services.sounds[0].damageRow, services.damageRows[kDamageId].data());
    EXPECT_EQ(services.sounds[0].controlRow, services.controlRows[kControlId].data());
    EXPECT_EQ(services.sounds[0].values.first, 8);
    EXPECT_EQ(services.sounds[0].values.second, 9);
    EXPECT_EQ(services.sounds[0].values.flag, 1);
    EXPECT_EQ(services.sounds[0].strength, 0);
    EXPECT_EQ(services.sounds[0].range, 20.0f);

    // A stopped hit's sound has strength 2; a character's hit makes no bullet reaction.
    services.SetRows(10);
    // Without values from the material, the sound falls back to the defaults of 1 and 1 instead of
    // keeping the 8 and 9 of the hit before.
    services.hasMaterialValues = false;
    EXPECT_EQ(Run(damage, Hit()).kind, 3);
    ASSERT_EQ(services.sounds.size(), 2u);
    EXPECT_EQ(services.sounds[1].strength, 2);
    EXPECT_EQ(services.sounds[1].values.first, 1);
    EXPECT_EQ(services.sounds[1].values.second, 1);
    EXPECT_EQ(services.bulletHits.size(), 1u);
    // An ignored hit makes no sound.
    services.SetRows(10, 0x40, 0x04);
    // The default hit lies at y 0, level with the attacker and the limit of 0, so it is low and
    // bit 0x04 applies. Effects are still asked for, which leaves the ignored hit as the only
    // reason for silence.
    EXPECT_EQ(Run(damage, Hit()).kind, 0);
    EXPECT_EQ(services.sounds.size(), 2u);
}

TEST_F(MapHitDamageTest, SpecialHitsTakeTheObservedAreasMaterialWhenItHasOne) {
    MapHitDamageComponent* special = Make(40);
    services.areaRow.assign(40, 0);
    services.areaRow[18] = 7;
    EXPECT_EQ(special->GetHitMaterial(Hit()), 7);
    // Byte 18 of 0, a row too short for it or no row: the surface's own material.
    services.areaRow[18] = 0;
    EXPECT_EQ(special->GetHitMaterial(Hit()), 5);
    // Eighteen bytes end at index 17, one short of the byte that is read. They are filled with 9
    // so that reading a neighbouring byte would show up as material 9.
    services.areaRow.assign(18, 9);
    EXPECT_EQ(special->GetHitMaterial(Hit()), 5);
    services.areaRow.clear();
    EXPECT_EQ(special->GetHitMaterial(Hit()), 5);
    // An ordinary collision ignores the area's material.
    MapHitDamageComponent* plain = Make(0);
    // The same area row that gave 7 on the special collision above, so the different answer comes
    // from the hit kind alone.
    services.areaRow.assign(40, 0);
    services.areaRow[18] = 7;
    EXPECT_EQ(plain->GetHitMaterial(Hit()), 5);
}

TEST_F(MapHitDamageTest, HitMaterialsResolveSlotsWithThisCollisionsTable) {
    MapHitDamageComponent* damage = Make(0, true);
    // Material 243 means slot 3 of this collision's table, whose variant 0 holds 103. Material 12
    // lies below the slot ids and is returned unchanged even though a table is present.
    services.hitMaterial = 243;
    EXPECT_EQ(damage->GetHitMaterial(Hit()), 103);
    services.hitMaterial = 12;
    EXPECT_EQ(damage->GetHitMaterial(Hit()), 12);
    services.hasHitMaterial = false;
    EXPECT_EQ(damage->GetHitMaterial(Hit()), 0);
    // An unreadable material also ends as 0, but it must not be taken for a material read as 0:
    // only the latter looks behind the surface with a ray.
    EXPECT_TRUE(services.rays.empty());
}

TEST_F(MapHitDamageTest, MaterialZeroTakesTheMaterialBehindTheSurface) {
    MapHitDamageComponent* damage = Make(0, true);
    MapEntity other;
    services.hitMaterial = 0;
    HitDamageInfo hit = Hit(Handle(kGameEntityHandleCharacter), 2.0f);
    // The normal points to negative z, so the front of the surface at z 2 is the side with smaller
    // z. A ray that ignored the normal or went the wrong way would fail the checks below.
    hit.contact.normal = {0.0f, 0.0f, -1.0f, 0.0f};
    struct Case {
        const char* name;
        bool hit;
        bool collision;
        bool hasMaterial;
        zk_int32 material;
        zk_int32 expected;
    };
    // The entity behind has no slot table, yet its material 241 becomes 101, which is slot 1 in
    // the table of the collision that was struck. Anything that is no map entity, or whose
    // material cannot be read, gives 0 even though the prepared answer carries a 17.
    for (const Case& c :
         {Case{"a collision's slot id, by this table", true, true, true, 241, 101},
          Case{"a collision's own id", true, true, true, 17, 17},
          Case{"a collision whose material cannot be read", true, true, false, 17, 0},
          Case{"something else", true, false, true, 17, 0}, Case{"nothing", false, false, false, 17, 0}}) {
        SCOPED_TRACE(c.name);
        services.rays.clear();
        services.ray = MapHitRayResult{c.hit, c.collision ? &other : nullptr, c.hasMaterial, c.material};
        EXPECT_EQ(damage->GetHitMaterial(hit), c.expected);
        // Stops the test if no ray was cast, because the lines below index the first one. The list
        // is cleared for each case, so exactly one ray per lookup is proven.
        ASSERT_EQ(services.rays.size(), 1u);
        // From 0.3 in front of the surface to 0.7 behind it.
        const Vector4& from = services.rays[0].first;
        const Vector4& along = services.rays[0].second;
        EXPECT_FLOAT_EQ(from.x, 1.0f);
        EXPECT_FLOAT_EQ(from.y, 2.0f);
        EXPECT_FLOAT_EQ(from.z, 2.0f - 0.3f);
        // The ray starts at 2 - 0.3 = 1.7 and ends at 2.7, so it is one unit long and reaches
        // through the surface that was hit.
        EXPECT_FLOAT_EQ(from.z + along.z, 2.0f + 0.7f);
        EXPECT_FLOAT_EQ(along.x, 0.0f);
        EXPECT_FLOAT_EQ(along.y, 0.0f);
    }
}

TEST(MapHitDamageDefaults, WithoutAGameNoRowExistsAndTheMissingServicesAnswerNeutrally) {
    SetMapHitDamageServices(nullptr);
    MapHitDamageServices& services = GetMapHitDamageServices();
    EXPECT_EQ(services.FindDamageRow(kDamageId).data, nullptr);
    EXPECT_EQ(services.FindControlRow(kControlId).data, nullptr);
    EXPECT_EQ(services.GetObserverAreaRow().data, nullptr);
    MapHitBullet bullet;
    EXPECT_FALSE(services.FindBullet(Handle(kGameEntityHandleBullet), &bullet));
    EXPECT_FALSE(services.BulletIgnoresHit(Handle(kGameEntityHandleBullet), true));
    EXPECT_FALSE(services.BulletIgnoresHit(Handle(kGameEntityHandleBullet), false));
    EXPECT_EQ(services.GetHitHeightLimit(), 0.0f);
    MapHitMaterialValues values;
    EXPECT_FALSE(services.GetMaterialHitValues(3, &values));
    // The failed lookup leaves the output alone, so the default of 1 survives. The component
    // depends on this when a material has no values.
    EXPECT_EQ(values.first, 1);
    // A hit asks for its effects unless it is a secondary damage.
    HitDamageInfo hit;
    EXPECT_TRUE(services.AsksForEffects(hit));
    hit.primary = 0;
    EXPECT_FALSE(services.AsksForEffects(hit));
    hit.primary = 1;
    zk_int32 material = -1;
    EXPECT_FALSE(services.ReadHitMaterial(hit, &material));
    EXPECT_FALSE(services.CastRay({0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f}).hit);
    // No bullet manager takes the reaction.
    services.AddBulletMapHit(MapHitBulletRequest());

    MapHitDamageComponent damage;
    HitDamageResult result;
    // A stale 3 goes in, so the 0 afterwards shows that a hit whose damage row cannot be found
    // still writes its refusal into the result.
    result.kind = 3;
    hit.record.desc.damageParamId = kDamageId;
    damage.OnDamage(&result, &hit);
    EXPECT_EQ(result.kind, 0);
    // Either argument may be null; both calls must simply return.
    damage.OnDamage(nullptr, &hit);
    damage.OnDamage(&result, nullptr);
    EXPECT_EQ(result.kind, 0);
}

TEST(MapHitDamageDefaults, TheHitMaterialIsByteOneOfTheStruckMeshPiecesRecord) {
    SetMapHitDamageServices(nullptr);
    // A flat square of 20 by 20 at height 0, made of two triangles. The arrays are static, so they
    // outlive the mesh whether it copies them or points to them.
    static const float kVertices[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
    static const uint32_t kIndices[] = {0, 2, 1, 0, 3, 2};
    // Only byte 1 holds 42. The 7 before it and the zeros after it would expose a read from the
    // wrong offset.
    static const uint8_t kRecord[] = {7, 42, 0, 0};
    RegisterCustomMeshShapeClasses();
    CustomMeshParameter parameter;
    parameter.primitiveDataBuffer = {kRecord, 4};
    hkpTriangleMeshShape::TrianglesSubpart part;
    part.m_vertexBase = kVertices;
    // The stride is in bytes: three floats of four bytes for each vertex.
    part.m_vertexStriding = 12;
    part.m_numVertices = 4;
    part.m_indexBase = kIndices;
    part.m_numTriangles = 2;
    CustomParamStorageExtendedMeshShape* mesh = new CustomParamStorageExtendedMeshShape(11);
    ASSERT_TRUE(mesh->addTrianglesSubpart(part, &parameter));
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);
    hkpRigidBodyCinfo info;
    info.m_shape = tree;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    PXRigidBody floor;
    ASSERT_TRUE(floor.CreateBody(info));
    PXRigidBody ball;
    ball.CreateSphere(0.5f);

    MapHitDamageServices& services = GetMapHitDamageServices();
    HitDamageInfo hit;
    hit.contact.otherCollidable = floor.GetRigidBody()->getCollidable();
    hit.contact.shapeKey = 0;
    zk_int32 material = -1;
    EXPECT_TRUE(services.ReadHitMaterial(hit, &material));
    // The struck piece is found by way of the body's collidable and the shape key, through the
    // tree down to the mesh, and the 42 comes from the record attached to that piece.
    EXPECT_EQ(material, 42);
    const ZKTest::MapHitRecord record(0);
    MapEntity entity;
    entity.SetLayoutPartRecord(record.Part());
    auto* damage = new (ZKKR::GetDefaultHeap()) MapHitDamageComponent();
    entity.AddComponent(damage);
    // The component returns the same id unchanged, as 42 is neither 0, which would cast a ray, nor
    // one of the slot ids.
    EXPECT_EQ(damage->GetHitMaterial(hit), 42);
    // No shape key, no body, or a body that is no mesh: no material.
    hit.contact.shapeKey = -1;
    EXPECT_FALSE(services.ReadHitMaterial(hit, &material));
    EXPECT_EQ(damage->GetHitMaterial(hit), 0);
    hit.contact.shapeKey = 0;
    hit.contact.otherCollidable = nullptr;
    EXPECT_FALSE(services.ReadHitMaterial(hit, &material));
    // The sphere has a body and the key is valid again, so the failure comes from the shape, which
    // carries no piece records.
    hit.contact.otherCollidable = ball.GetRigidBody()->getCollidable();
    EXPECT_FALSE(services.ReadHitMaterial(hit, &material));
    entity.RemoveComponent(damage, true);
    // The bodies let go of their shapes first. Then the references held since the shapes were
    // created are dropped, the tree before the mesh it was built on.
    ball.ReleaseBody();
    floor.ReleaseBody();
    tree->removeReference();
    mesh->removeReference();
}

// The material hit values come from the character manager's material table.
class MapHitMaterialValuesTest : public BulletTestSupport::BulletWorldTest {};

TEST_F(MapHitMaterialValuesTest, AMaterialRowHoldingHitValuesGivesThemAndOthersGiveNone) {
    using ZKTest::ChrParamRow;
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    // A row needs its byte 12 to count. Row 1 gives 7 from byte 4, 12 from byte 8 and the flag 1
    // from byte 12. Row 3 has the 7 as well but ends at index 11, so it gives nothing.
    ASSERT_TRUE(tables.Install(ChrParamSlot::MaterialParam,
                               ZKTest::WriteChrParamTable({ChrParamRow(1, 16).I32(4, 7).I32(8, 12).U8(12, 1),
                                                           ChrParamRow(2, 16), ChrParamRow(3, 12).I32(4, 7),
                                                           ChrParamRow(4, 16).I32(8, 5)})));
    SetMapHitDamageServices(nullptr);
    MapHitDamageServices& services = GetMapHitDamageServices();
    struct Case {
        zk_int32 material;
        bool found;
        MapHitMaterialValues values;
    };
    // Row 2 holds no values, row 3 is too short for them, material 9 has no row; row 4's first
    // value may be 0.
    for (const Case& c : {Case{1, true, {7, 12, 1}}, Case{2, false, {}}, Case{3, false, {}}, Case{9, false, {}},
                          Case{4, true, {0, 5, 0}}}) {
        SCOPED_TRACE(c.material);
        // Declared afresh for each case, so that a failed lookup is compared with the untouched
        // defaults and not with the values of the row before.
        MapHitMaterialValues values;
        EXPECT_EQ(services.GetMaterialHitValues(c.material, &values), c.found);
        EXPECT_EQ(values.first, c.values.first);
        EXPECT_EQ(values.second, c.values.second);
        EXPECT_EQ(values.flag, c.values.flag);
    }
}

// Through the attack-hit manager and the game's damage tables: the component's answer is what the
// hit manager sees of a hit on a collision.
using HitTestSupport::HitWorldTest;

TEST_F(HitWorldTest, ACollisionTakesOnlyTheHitsItsDamageComponentAnswers) {
    Tables({DamageRow(5).U8(64, 0x40), DamageRow(6), DamageRow(7).U8(64, 0x40).U8(101, 0x04)});
    HitTestSupport::HitCharacter* attacker = AddCharacter();
    HitTestSupport::HitMapEntity* collision = AddMapEntity(2);
    // The entity's own scripted answer is set to 0, so a hit counted below has to come from the
    // damage component.
    collision->script.resultKind = 0;
    collision->AddComponent(new (ZKKR::GetDefaultHeap()) MapHitDamageComponent());
    const EventNotifyManager* notices = game->GetEventManager()->GetNotifyManager();
    ASSERT_NE(notices, nullptr);
    struct Case {
        zk_int32 damageParamId;
        bool taken;
    };
    // Row 5 is stopped; row 6 is not one for collisions; row 7 ignores low hits, and the attacker's
    // own height is low.
    for (const Case& c : {Case{5, true}, Case{6, false}, Case{7, false}}) {
        SCOPED_TRACE(c.damageParamId);
        // The count keeps growing over the cases, so each one compares with its own starting
        // value.
        const zk_uint32 before = notices->GetHitCount();
        const zk_uint32 id = Register(Request(attacker, c.damageParamId));
        Touch(id, collision, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
        // The touch is only registered above; the frame has to run before the notice count and the
        // hit target can be read.
        Frame(0.1f);
        // The hit reaches the entity in every case, also when it is refused, so a missing notice
        // means that the component said no and not that the contact was lost.
        EXPECT_FALSE(collision->script.received.empty());
        EXPECT_EQ(notices->GetHitCount(), before + (c.taken ? 1u : 0u));
        zk_float32 timer = 0.0f;
        EXPECT_EQ(hits->FindHitTarget(GameEntityHandle::FromEntity(attacker),
                                      GameEntityHandle::FromEntity(collision), id, &timer),
                  c.taken);
        // Takes the attack away before the next case registers its own, so that an earlier row
        // cannot add to the later counts.
        hits->Unregister(id, 0);
    }
}

TEST_F(HitWorldTest, TheCharacterManagersHitHeightLimitDecidesWhichCollisionHitsAreLow) {
    // Row 7 ignores low hits, row 8 high ones.
    Tables({DamageRow(7).U8(64, 0x40).U8(101, 0x04), DamageRow(8).U8(64, 0x40).U8(101, 0x08)});
    HitTestSupport::HitCharacter* attacker = AddCharacter();
    HitTestSupport::HitMapEntity* collision = AddMapEntity(2);
    collision->script.resultKind = 0;
    collision->AddComponent(new (ZKKR::GetDefaultHeap()) MapHitDamageComponent());
    SetMapHitDamageServices(nullptr);
    const EventNotifyManager* notices = game->GetEventManager()->GetNotifyManager();
    ASSERT_NE(notices, nullptr);
    Vector4 feet{0.0f, 0.0f, 0.0f, 1.0f};
    // The position is read from the character instead of being assumed, since the contact below
    // has to lie exactly 1.5 above it.
    attacker->GetPosition(&feet);
    struct Case {
        const char* name;
        zk_float32 limit;
        zk_int32 damageParamId;
        bool taken;
    };
    // The floor is struck 1.5 above the attacker's feet.
    for (const Case& c : {Case{"no limit: a high hit, which row 7 takes", 0.0f, 7, true},
                          Case{"no limit: a high hit, which row 8 ignores", 0.0f, 8, false},
                          Case{"a limit above the hit: a low hit, which row 7 ignores", 2.0f, 7, false},
                          Case{"a limit above the hit: a low hit, which row 8 takes", 2.0f, 8, true},
                          Case{"the hit at the limit is low", 1.5f, 7, false},
                          Case{"the hit just above the limit is high", 1.4f, 7, true}}) {
        SCOPED_TRACE(c.name);
        characters->SetHitHeightLimit(c.limit);
        // The service has to read the character manager's present value each time, since the limit
        // changes from case to case while the component stays the same.
        EXPECT_EQ(GetMapHitDamageServices().GetHitHeightLimit(), c.limit);
        const zk_uint32 before = notices->GetHitCount();
        const zk_uint32 id = Register(Request(attacker, c.damageParamId));
        Touch(id, collision, Vector4{feet.x + 1.0f, feet.y + 1.5f, feet.z, 1.0f});
        Frame(0.1f);
        EXPECT_EQ(notices->GetHitCount(), before + (c.taken ? 1u : 0u));
        hits->Unregister(id, 0);
    }
    characters->SetHitHeightLimit(0.0f);
}

}  // namespace MapHitDamageComponentTest
