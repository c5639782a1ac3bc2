// What the character body reads of a map hit from its layout: the collision kind of a collision
// part record as its parameter type, and the entity's map id in 16 bits.
#include <gtest/gtest.h>

#include "Fixtures/MapHitRecord.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrProxyMapPartsTest {

TEST(ChrProxyMapParts, ACollisionPartAnswersItsKindAndAMapEntityItsMapId) {
    const ZKTest::MapHitRecord hitRecord(20);
    MapEntity hit;
    hit.SetLayoutPartRecord(hitRecord.Part());
    hit.SetMapId(0x0C011234);
    const ChrProxyMapParts& parts = GetChrProxyMapParts();
    EXPECT_EQ(parts.GetParamType(&hit), 20);
    EXPECT_EQ(parts.GetMapId(&hit), 0x1234);

    // No record, or a record of another part type: no parameter type.
    MapEntity bare;
    EXPECT_EQ(parts.GetParamType(&bare), -1);
    ZKTest::MsbLayoutSpec plan;
    plan.parts.push_back(ZKTest::MsbPart(u"m0000B0", 0, 0, 0));
    plan.models.push_back(ZKTest::MsbModel(u"m0000B0", 0, 0));
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData layout(ZKKR::GetDefaultHeap());
    ASSERT_EQ(layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    MapEntity piece;
    piece.SetLayoutPartRecord(layout.GetPart(0));
    EXPECT_EQ(parts.GetParamType(&piece), -1);
    EXPECT_EQ(parts.GetParamType(nullptr), -1);
    EXPECT_EQ(parts.GetMapId(nullptr), 0);
}

// Only an enemy wall is ever ignored, and only by the characters its passage test lets through
// (a character no generator made passes every wall; the generated ones are the enemy-wall tests').
TEST(ChrProxyMapParts, AnEnemyWallIsIgnoredByTheCharactersThatMayPassIt) {
    const ZKTest::MapHitRecord wallRecord(30);
    const ZKTest::MapHitRecord floorRecord(1);
    MapEntity wall(nullptr, MapEntity::kKindCollision);
    MapEntity floor(nullptr, MapEntity::kKindCollision);
    MapEntity piece(nullptr, MapEntity::kKindMapPiece);
    wall.SetLayoutPartRecord(wallRecord.Part());
    floor.SetLayoutPartRecord(floorRecord.Part());
    piece.SetLayoutPartRecord(wallRecord.Part());
    const ChrProxyMapParts& parts = GetChrProxyMapParts();
    EXPECT_TRUE(parts.IsIgnoredBy(&wall, nullptr));
    EXPECT_FALSE(parts.IsIgnoredBy(&floor, nullptr));
    EXPECT_FALSE(parts.IsIgnoredBy(&piece, nullptr)) << "not a collision part";
    EXPECT_FALSE(parts.IsIgnoredBy(nullptr, nullptr));
    for (MapEntity* each : {&wall, &floor, &piece}) each->SetLayoutPartRecord(MsbPartEntry());
}

TEST(ChrProxyMapParts, ACollisionsSlotMaterialIdsAnswerTheSlotsCurrentMaterial) {
    // Slot 241: variant 0 material 33, variant 1 material 44.
    zk_uint8 row[68] = {};
    row[4 + 4 * 1] = 33;
    row[4 + 4 * 1 + 1] = 44;
    MapEntity hit, plain;
    auto* slots = new (ZKKR::GetDefaultHeap()) MapHitMaterialSlotComponent(row, sizeof(row));
    hit.AddComponent(slots);
    ChrProxyMapParts& parts = GetChrProxyMapParts();
    parts.Clear();
    parts.Set(&hit).materialId = 241;
    parts.Set(&plain).materialId = 241;
    EXPECT_EQ(parts.GetMaterialId(&hit, 0), 33);
    slots->SetSlotVariant(241, 1);
    EXPECT_EQ(parts.GetMaterialId(&hit, 2), 44);
    EXPECT_EQ(parts.GetMaterialId(&hit, -1), -1);
    EXPECT_EQ(parts.GetMaterialId(&plain, 0), 241);
    parts.Set(&hit).materialId = 17;
    EXPECT_EQ(parts.GetMaterialId(&hit, 0), 17);
    parts.Clear();
}

}  // namespace ChrProxyMapPartsTest
