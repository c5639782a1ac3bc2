// The water and enemy-wall contact filters: which contacts between characters, map entities and
// other bodies stay and which pass through.
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"

#include <gtest/gtest.h>

#include "Fixtures/GameInPlay.h"
#include "Fixtures/MsbWriter.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Game/Map/Hit/EnemyWallTestSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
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

// A game in play whose one enemy generator gives its characters zones 1 and 2.
class EnemyWallTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        generator = std::make_unique<EnemyWallTestSupport::ZonedGenerator>(game);
        enemy.generatorOrigin = generator->Origin();
        ASSERT_GE(enemy.generatorOrigin, 0);
    }
    void TearDown() override {
        generator.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    std::unique_ptr<EnemyWallTestSupport::ZonedGenerator> generator;
    // Made by the generator, and made by none (as the player is).
    CharacterCtrl enemy{nullptr, 1, 1};
    CharacterCtrl player{nullptr, 2, 1};
};

// A wall's passage bytes name two zones: it holds back a generated character whose generator
// lacks either of them (bytes outside 1 to 16 name no zone it can have); a character no
// generator made, or one whose generator is gone, passes every wall.
TEST_F(EnemyWallTest, AWallHoldsBackTheGeneratedCharactersWithoutBothItsZones) {
    struct Case {
        zk_int8 kind, a, b;
        bool enemyPasses;
    };
    const Case cases[] = {{30, 1, 2, true},  {30, 2, 1, true},  {30, 1, 1, true},   {30, 1, 3, false},
                          {30, 16, 2, false}, {30, 0, 1, false}, {30, -1, 2, false}, {30, 17, 1, false},
                          {0, 1, 3, true},    {40, 0, 0, true}};
    MapHitEnemyWallContactListener listener;
    PXUserDataCharacterCtrl enemyData(&enemy);
    PXUserDataCharacterCtrl playerData(&player);
    LinkedBody toEnemy(&enemyData), toPlayer(&playerData);
    const ChrProxyMapParts& parts = GetChrProxyMapParts();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " bytes " << int(c.a) << ", " << int(c.b));
        const HitPart part(c.kind, c.a, c.b);
        MapEntity wall(nullptr, MapEntity::kKindCollision);
        wall.SetLayoutPartRecord(part.Part());
        EXPECT_EQ(CanPassCollision(&enemy, &wall), c.enemyPasses);
        EXPECT_TRUE(CanPassCollision(&player, &wall));
        EXPECT_TRUE(CanPassCollision(nullptr, &wall));
        // The character body ignores only a wall it may pass.
        EXPECT_EQ(parts.IsIgnoredBy(&wall, &enemy), c.kind == 30 && c.enemyPasses);
        PXUserDataMapEntity wallData(&wall);
        LinkedBody toWall(&wallData);
        EXPECT_EQ(Stays(listener, toEnemy, toWall), !c.enemyPasses);
        EXPECT_EQ(Stays(listener, toWall, toEnemy), !c.enemyPasses) << "either body order";
        EXPECT_FALSE(Stays(listener, toPlayer, toWall));
        wall.SetLayoutPartRecord(MsbPartEntry());
    }

    // An enemy wall that is not a collision part, or a contact with no character or no map
    // entity in it, never holds.
    const HitPart wallPart(30, 1, 3);
    MapEntity object(nullptr, MapEntity::kKindObject);
    object.SetLayoutPartRecord(wallPart.Part());
    EXPECT_TRUE(CanPassCollision(&enemy, &object));
    MapEntity wall(nullptr, MapEntity::kKindCollision);
    wall.SetLayoutPartRecord(wallPart.Part());
    PXUserDataMapEntity wallData(&wall);
    PXUserDataMapEntity objectData(&object);
    LinkedBody toWall(&wallData), toObject(&objectData), toNothing(nullptr);
    EXPECT_FALSE(Stays(listener, toEnemy, toObject));
    EXPECT_FALSE(Stays(listener, toEnemy, toPlayer));
    EXPECT_FALSE(Stays(listener, toWall, toNothing));
    EXPECT_FALSE(Stays(listener, toWall, toObject));

    // With its generator's block gone the enemy passes too.
    generator.reset();
    EXPECT_TRUE(CanPassCollision(&enemy, &wall));
    object.SetLayoutPartRecord(MsbPartEntry());
    wall.SetLayoutPartRecord(MsbPartEntry());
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
