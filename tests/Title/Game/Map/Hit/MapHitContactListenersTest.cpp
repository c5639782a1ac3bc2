// The water and enemy-wall contact filters: which contacts between characters, map entities and
// other bodies stay and which pass through.
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Fixtures/MsbWriter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/Hit/ChrEnemyWallTestStandIn.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace MapHitContactListenersTest {

// A kit body whose user-data word leads to the user data's entity (or to none).
struct LinkedBody {
    class Owner : public PXEntity {
    public:
        hkpWorldObject* GetBody() const override { return nullptr; }
        void Use(PXUserData* data) { m_userData = data; }
    };
    explicit LinkedBody(PXUserData* data) : body(hkpRigidBodyCinfo{}) {
        link.owner = &owner;
        if (data != nullptr) owner.Use(data);
        body.setUserData(reinterpret_cast<std::uintptr_t>(&link));
    }
    hkpRigidBody body;
    Owner owner;
    PXEntityLink link;
};

// A collision part of the kind with the two passage bytes.
class HitPart {
public:
    HitPart(zk_int8 kind, zk_int8 a, zk_int8 b) : m_layout(ZKKR::GetDefaultHeap()) {
        ZKTest::MsbLayoutSpec plan;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0000B0", 3, 0, 0);
        ZKTest::MsbCollisionSpec hit;
        hit.kind = kind;
        hit.passage[0] = a;
        hit.passage[1] = b;
        part.typeData = ZKTest::MsbCollisionData(hit);
        plan.parts.push_back(part);
        plan.models.push_back(ZKTest::MsbModel(u"h0000B0", 3, 0));
        const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
        m_layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size()));
    }
    MsbPartEntry Part() const { return m_layout.GetPart(0); }

private:
    MsbData m_layout;
};

// Whether the contact of the two bodies stays (is not disabled) under the listener.
bool Stays(hkpContactListener& listener, LinkedBody& a, LinkedBody& b) {
    hkpContactPointProperties properties;
    hkpContactPointEvent event;
    event.m_bodies[0] = &a.body;
    event.m_bodies[1] = &b.body;
    event.m_contactPointProperties = &properties;
    listener.contactPointCallback(event);
    return !properties.isDisabled();
}

// Only the blocked character may not pass walls with passage bytes (2, -1).
const CharacterCtrl* g_blocked = nullptr;
bool BlockOne(const CharacterCtrl* character, zk_int8 a, zk_int8 b) {
    return !(character == g_blocked && a == 2 && b == -1);
}

TEST(MapHitContactListeners, EnemyWallsBlockOnlyTheCharactersThatMayNotPass) {
    ZKTest::RegisterGameModules();
    CharacterCtrl enemy(nullptr, 1, 1);
    CharacterCtrl other(nullptr, 2, 1);
    PXUserDataCharacterCtrl enemyData(&enemy);
    PXUserDataCharacterCtrl otherData(&other);
    const HitPart wallPart(30, 2, -1);
    const HitPart floorPart(0, 2, -1);
    MapEntity wall(nullptr, MapEntity::kKindCollision);
    wall.SetLayoutPartRecord(wallPart.Part());
    MapEntity floor(nullptr, MapEntity::kKindCollision);
    floor.SetLayoutPartRecord(floorPart.Part());
    MapEntity object(nullptr, MapEntity::kKindObject);
    PXUserDataMapEntity wallData(&wall);
    PXUserDataMapEntity floorData(&floor);
    PXUserDataMapEntity objectData(&object);
    LinkedBody toEnemy(&enemyData), toOther(&otherData), toWall(&wallData), toFloor(&floorData),
        toObject(&objectData), toNothing(nullptr);

    g_blocked = &enemy;
    SetChrEnemyWallTest(&BlockOne);
    MapHitEnemyWallContactListener listener;
    EXPECT_FALSE(CanPassCollision(&enemy, &wall));
    EXPECT_TRUE(CanPassCollision(&other, &wall));
    EXPECT_TRUE(CanPassCollision(&enemy, &floor));
    // Either body order.
    EXPECT_TRUE(Stays(listener, toEnemy, toWall));
    EXPECT_TRUE(Stays(listener, toWall, toEnemy));
    EXPECT_FALSE(Stays(listener, toOther, toWall));
    EXPECT_FALSE(Stays(listener, toEnemy, toFloor));
    EXPECT_FALSE(Stays(listener, toEnemy, toObject));
    EXPECT_FALSE(Stays(listener, toEnemy, toOther));
    EXPECT_FALSE(Stays(listener, toWall, toNothing));
    // Without the character code's answer every character passes.
    SetChrEnemyWallTest(nullptr);
    EXPECT_FALSE(Stays(listener, toEnemy, toWall));
    g_blocked = nullptr;
}

TEST(MapHitContactListeners, WaterLetsCharactersThroughAndStopsEverythingElse) {
    ZKTest::RegisterGameModules();
    CharacterCtrl character(nullptr, 1, 1);
    PXUserDataCharacterCtrl characterData(&character);
    MapEntity water(nullptr, MapEntity::kKindCollision);
    MapEntity object(nullptr, MapEntity::kKindObject);
    PXUserDataMapEntity waterData(&water);
    PXUserDataMapEntity objectData(&object);
    LinkedBody toCharacter(&characterData), toWater(&waterData), toObject(&objectData), toNothing(nullptr);

    MapHitWaterContactListener listener;
    EXPECT_FALSE(Stays(listener, toCharacter, toWater));
    EXPECT_FALSE(Stays(listener, toWater, toCharacter));
    EXPECT_TRUE(Stays(listener, toObject, toWater));
    EXPECT_TRUE(Stays(listener, toWater, toObject));
    EXPECT_TRUE(Stays(listener, toNothing, toWater));
}

}  // namespace MapHitContactListenersTest
