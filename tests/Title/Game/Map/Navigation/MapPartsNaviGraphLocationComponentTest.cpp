// A map piece's navigation location: refreshed every frame, keyed by its block's graph, placed at
// the entity when it has no model; the boss-dead sound slot class is known by name.
#include "Title/Source/Game/Map/Navigation/MapPartsNaviGraphLocationComponent.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"

namespace MapPartsNaviGraphLocationComponentTest {

// The position starts as four fives so that a call which left its output untouched would fail.
// With no entity to ask, the key is -1 and the point is the origin with w 1.
TEST(MapPartsNaviGraphLocationComponent, WithoutAnEntityKeysNothingAndSitsAtTheOrigin) {
    MapPartsNaviGraphLocationComponent location;
    EXPECT_EQ(location.GetLocationKey(), -1);
    Vector4 position{5.0f, 5.0f, 5.0f, 5.0f};
    location.GetLocationPosition(&position);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(position.w, 1.0f);
    EXPECT_TRUE(location.IsPiece());
}

// The key carries the area slot in its top byte over 0xFFFFFF, so slot 5 gives 0x05FFFFFF. Both
// key and position are read from the entity the component was added to.
TEST(MapPartsNaviGraphLocationComponent, RefreshesEveryFrameKeyedByTheBlockSlotAtTheEntity) {
    MapEntity entity(nullptr, MapEntity::kKindMapPiece);
    entity.SetAreaSlot(5);
    Matrix44 matrix = Matrix44::Identity();
    // The translation row gets w 0 on purpose: the w of 1 expected below can then not have been
    // copied from the matrix.
    matrix.row[3] = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    entity.SetMatrix(matrix);
    auto* location = new (ZKKR::GetDefaultHeap()) MapPartsNaviGraphLocationComponent();
    entity.AddComponent(location);

    EXPECT_EQ(location->GetLocationKey(), static_cast<zk_int32>(0x05FFFFFFu));
    // Twelve calls in a row must all refuse to skip, so an update thinned out to every second or
    // fourth frame would show up here.
    for (zk_int32 frame = 0; frame < 12; ++frame) EXPECT_FALSE(location->SkipUpdate()) << "frame " << frame;
    EXPECT_FALSE(location->IsStaticLocation());

    Vector4 position;
    location->GetLocationPosition(&position);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.w, 1.0f) << "a position, whatever the matrix row holds";

    // The slot changes after the component was attached and its key already read, so a key cached
    // at either moment would fail. Slot 41 is 0x29.
    entity.SetAreaSlot(41);
    EXPECT_EQ(location->GetLocationKey(), static_cast<zk_int32>(0x29FFFFFFu));
    entity.RemoveComponent(location, true);
}

TEST(MapPartsNaviGraphLocationComponent, KeyTakesTheLowSixBitsOfTheSlot) {
    EXPECT_EQ(MapNaviGraphKeyOfSlot(0), 0x00FFFFFF);
    // 0x45 is binary 100 0101; masked with 0x3F it leaves 5, the same key as slot 5. The largest
    // masked slot, 0x3F, keeps the key positive, so no slot can produce the -1 that means no key.
    EXPECT_EQ(MapNaviGraphKeyOfSlot(0x45), 0x05FFFFFF);
    EXPECT_EQ(MapNaviGraphKeyOfSlot(0x3F), 0x3FFFFFFF);
}

TEST(MapPartsNaviGraphLocationComponent, ClassesAreNamedAndLinked) {
    // Names and links come from the module's registration, which a test run on its own has not had.
    RegisterMapPartsNaviGraphLocationComponents();
    MapPartsNaviGraphLocationComponent location;
    EXPECT_STREQ(location.GetRuntimeClass()->GetName(), "MapPartsNaviGraphLocationComponent");
    EXPECT_TRUE(ZKRF::IsInChain(location.GetRuntimeClass(), ZKRF::GetRuntimeClassOf<NaviGraphLocationComponent>()));
    // This class is reached through its runtime class alone, without making an instance, so its
    // name and its link to the parent must come from the registration above.
    const ZKRF::ZKRuntimeClass* sfx = ZKRF::GetRuntimeClassOf<MapBossDeadObjSfxSlotComponent>();
    EXPECT_STREQ(sfx->GetName(), "MapBossDeadObjSfxSlotComponent");
    EXPECT_TRUE(ZKRF::IsInChain(sfx, ZKRF::GetRuntimeClassOf<MapSfxSlotComponent>()));
}

}  // namespace MapPartsNaviGraphLocationComponentTest
