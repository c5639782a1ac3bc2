// What the character body reads of a map hit from its layout: the collision kind of a collision
// part record as its parameter type, and the entity's map id in 16 bits.
#include <gtest/gtest.h>

#include "Fixtures/MapHitRecord.h"
#include "Title/Source/Game/Map/MapEntity.h"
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

}  // namespace ChrProxyMapPartsTest
