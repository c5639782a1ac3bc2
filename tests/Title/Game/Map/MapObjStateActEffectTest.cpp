// Where a map object starts a state's effect: the dummy polygon it sits on and the target value
// its target kind stands for.
#include <gtest/gtest.h>

#include "Title/Source/Game/Map/MapObjStateActEffect.h"

namespace MapObjStateActEffectTest {

// Area goes in the top byte and block in the next, so MapId(10, 34) is 0x0A220000; the low 16 bits
// stay zero for a case to fill.
zk_int32 MapId(zk_int32 area, zk_int32 block) { return (area << 24) | (block << 16); }

TEST(MapObjStateActEffectTest, DummyPolygonByInstanceFlagAndTheFixedModel) {
    struct Case {
        zk_int32 modelId;
        zk_int32 mapId;
        zk_uint8 flags;
        zk_int32 dummyPolygon;
    };
    // 0xDF sets each bit except 0x20, so the first polygon must still win. OR-ing in 0x0102
    // changes only the low two bytes, which the fixed model's match ignores, and -1 has 0xFF as
    // both area and block, so it matches neither 10 nor 34.
    const Case cases[] = {
        {500, MapId(10, 34), 0x00, 11},
        {500, MapId(10, 34), 0x20, 22},    // bit 0x20 of byte 28: the second dummy polygon
        {500, MapId(10, 34), 0xDF, 11},
        {1900, MapId(10, 34), 0x00, 252},  // model 1900 in area 10, block 34: always 252
        {1900, MapId(10, 34) | 0x0102, 0x20, 252},
        {1900, MapId(10, 33), 0x00, 11},
        {1900, MapId(11, 34), 0x00, 11},
        {1901, MapId(10, 34), 0x00, 11},
        {1900, -1, 0x00, 11},
    };
    for (const Case& c : cases) {
        MapObjEffectOwner owner;
        owner.modelId = c.modelId;
        owner.mapId = c.mapId;
        owner.instanceFlags = c.flags;
        // 11 and 22 are the two polygons passed in, so 252 can only come from the model rule.
        EXPECT_EQ(ResolveMapObjEffectStart(owner, 11, 22, 2, 5, 0).dummyPolygon, c.dummyPolygon)
            << c.modelId << " " << c.mapId << " " << static_cast<int>(c.flags);
    }
}

TEST(MapObjStateActEffectTest, TargetKindsAndStartVariants) {
    const MapObjEffectOwner owner;
    // The same 7 is passed for each kind: 0 and 1 replace it with -1 and -2, and only kind 2 hands
    // it through.
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 0, 7, 0).targetValue, -1);
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 1, 7, 0).targetValue, -2);
    EXPECT_EQ(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 0).targetValue, 7);
    const MapObjEffectStart plain = ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 0);
    EXPECT_TRUE(plain.starts);
    EXPECT_FALSE(plain.withStartValue);
    const MapObjEffectStart valued = ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 1);
    EXPECT_TRUE(valued.starts);
    EXPECT_TRUE(valued.withStartValue);
    // Only the last argument differs from the calls above: 0 and 1 start the effect, 2 and 3 do
    // not.
    EXPECT_FALSE(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 2).starts);
    EXPECT_FALSE(ResolveMapObjEffectStart(owner, 1, 2, 2, 7, 3).starts);
}

}  // namespace MapObjStateActEffectTest
